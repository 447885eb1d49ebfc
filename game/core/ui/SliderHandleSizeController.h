#pragma once
// Grows a slider's handle with its value: scale 1 at the minimum, 2 at the maximum.

#include <algorithm>

#include "engine/ui/Selectable.h"

class SliderHandleSizeController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SliderHandleSizeController";
    rig::Ref<rig::Slider> slider;

    void OnValueChanged(float) {
        rig::Slider* s = slider.get();
        if (!s) return;
        float span = s->maxValue() - s->minValue();
        float t = span != 0 ? (s->value() - s->minValue()) / span : 0.0f;
        float k = std::clamp(1 + t, 1.0f, 2.0f);
        if (rig::RectTransform* h = s->handleRect.get()) h->SetLocalScale(glm::vec3(k));
    }
    template <class V>
    void Fields(V& v) {
        v("slider", slider);
    }
};
