#pragma once
// Raises onMouseDown and onMouseUp when the pointer is pressed on and released from it.

#include "engine/scene/UIEvent.h"
#include "engine/ui/EventSystem.h"

class SmartButton : public rig::MonoBehaviour,
                    public rig::IPointerDownHandler,
                    public rig::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "SmartButton";
    rig::UIEvent<> onMouseDown;
    rig::UIEvent<> onMouseUp;

    void OnPointerDown(rig::PointerEventData&) override { onMouseDown.Invoke(); }
    void OnPointerUp(rig::PointerEventData&) override { onMouseUp.Invoke(); }
    // Replaces both events by new empty ones (bindings from templates included).
    void RemoveAllListeners() {
        onMouseDown = rig::UIEvent<>();
        onMouseUp = rig::UIEvent<>();
    }
    template <class V>
    void Fields(V& v) {
        v("onMouseDown", onMouseDown);
        v("onMouseUp", onMouseUp);
    }
};
