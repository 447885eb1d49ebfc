#pragma once
// Scales a transform while the pointer is pressed on the object, and restores it on release.

#include <glm/vec3.hpp>

#include "engine/ui/EventSystem.h"

class ButtonScaler : public rig::MonoBehaviour,
                     public rig::IPointerDownHandler,
                     public rig::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "ButtonScaler";
    rig::Ref<rig::Transform> button;
    glm::vec3 scaleFactor{0.95f, 0.95f, 1.0f};
    glm::vec3 cachedScale{1.0f};

    void Start() override;
    void OnPointerDown(rig::PointerEventData& e) override;
    void OnPointerUp(rig::PointerEventData& e) override;
    template <class V>
    void Fields(V& v) {
        v("button", button);
        v("scaleFactor", scaleFactor);
    }
};
