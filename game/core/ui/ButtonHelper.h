#pragma once
// Swaps a target image's sprite or colour and a target text's colour between an active
// and an idle value (bound to button events in templates).

#include "engine/ui/Graphic.h"

class ButtonHelper : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ButtonHelper";
    rig::Ref<rig::Image> targetImage;
    rig::Ref<rig::Text> targetText;
    const rig::Sprite* ActiveSprite = nullptr;
    const rig::Sprite* IdleSprite = nullptr;
    rig::Color ActiveColor = rig::Color::white();
    rig::Color IdleColor = rig::Color::white();

    void SetActiveSprite();
    void SetIdleSprite();
    void SetActiveImageColor();
    void SetIdleImageColor();
    void SetActiveTextColor();
    void SetIdleTextColor();
    template <class V>
    void Fields(V& v) {
        v("targetImage", targetImage);
        v("targetText", targetText);
        v("ActiveSprite", ActiveSprite);
        v("IdleSprite", IdleSprite);
        v("ActiveColor", ActiveColor);
        v("IdleColor", IdleColor);
    }
};
