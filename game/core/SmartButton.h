#pragma once
// Raises onMouseDown and onMouseUp when the pointer is pressed on and released from it.

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

class SmartButton : public rig::MonoBehaviour,
                    public rig::IPointerDownHandler,
                    public rig::IPointerUpHandler {
public:
    rig::UIEvent<> onMouseDown;
    rig::UIEvent<> onMouseUp;

    void OnPointerDown(rig::PointerEventData&) override { onMouseDown.Invoke(); }
    void OnPointerUp(rig::PointerEventData&) override { onMouseUp.Invoke(); }
    // Replaces both events by new empty ones (bindings from templates included).
    void RemoveAllListeners() {
        onMouseDown = rig::UIEvent<>();
        onMouseUp = rig::UIEvent<>();
    }
    void OnCloned(const rig::CloneMap& map) override {
        onMouseDown.Remap(map);
        onMouseUp.Remap(map);
    }

    template <class V>
    void Fields(V& v) {
        v("onMouseDown", onMouseDown);
        v("onMouseUp", onMouseUp);
    }
};
