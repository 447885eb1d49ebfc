/*
 * Moves the fill of the image on its own object toward Value, starting each frame from the current
 * fill, so the movement slows as the gap closes.
 */
#pragma once
// Eases an image's fill amount toward Value every frame.

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "game/core/ui/SimpleAnimations.h"

class SmoothFillAmount : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SmoothFillAmount";
    rig::Ref<rig::Image> image;
    float Value = 0;
    float speed = 1;

    void Start() override { image = rig::Ref<rig::Image>(GetComponent<rig::Image>()); }
    void Update() override {
        // With speed 1 and a 0.1 s frame, t = 0.1 eases to 0.028 of the remaining gap. SmoothStep
        // clamps t, so a long frame cannot overshoot Value.
        if (rig::Image* i = image.get())
            i->SetFillAmount(SimpleAnimations::SmoothStep(i->fillAmount(), Value,
                                                          rig::Time::deltaTime() * speed));
    }
    void OnCloned(const rig::CloneMap& map) override { map.Remap(image); }

    template <class V>
    void Fields(V& v) {
        v("Value", Value);
        v("speed", speed);
    }
};
