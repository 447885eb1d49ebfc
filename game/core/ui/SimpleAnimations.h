#pragma once
// Fades the canvas group of its object in (0) or out (1) with a smooth step per frame.

#include "engine/Component.h"
#include "engine/ui/Canvas.h"

class SimpleAnimations : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SimpleAnimations";
    static constexpr int ShowingForwardAnimationName = 0;
    static constexpr int ShowingBackAnimationName = 1;

    float animationSpeed = 10;
    bool isShowingForward = false;
    bool isShowingBack = false;

    void StartAnimation(int animationIndex);
    void StopAllAnimations() { isShowingForward = isShowingBack = false; }
    static float SmoothStep(float from, float to, float t);

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("animationSpeed", animationSpeed);
    }
};
