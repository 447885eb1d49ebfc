/*
 * Fades a canvas group by easing its current alpha part of the remaining way each frame.
 * StartAnimation sets the starting alpha and one direction flag; Update acts on that flag and
 * clears it at the end.
 */
#include "game/core/ui/SimpleAnimations.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

float SimpleAnimations::SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    t = 3 * t * t - 2 * t * t * t;
    return from + (to - from) * t;
}

void SimpleAnimations::StartAnimation(int animationIndex) {
    // Both flags are cleared first, so an index that matches neither constant just stops a running
    // fade.
    StopAllAnimations();
    auto* group = GetComponent<rig::CanvasGroup>();
    if (animationIndex == ShowingForwardAnimationName) {
        if (group) group->alpha = 0;
        isShowingForward = true;
    } else if (animationIndex == ShowingBackAnimationName) {
        if (group) group->alpha = 1;
        isShowingBack = true;
    }
}

void SimpleAnimations::Update() {
    auto* group = GetComponent<rig::CanvasGroup>();
    if (!group) return;
    // At speed 10 a 0.02 s frame gives t = 0.2, which SmoothStep eases to 0.104 of the remaining
    // gap.
    float t = animationSpeed * rig::Time::deltaTime();
    if (isShowingForward) {
        group->alpha = SmoothStep(group->alpha, 1, t);
        // Partial steps only approach 1, so the last 0.005 is snapped to let the fade end.
        if (group->alpha >= 0.995f) {
            group->alpha = 1;
            isShowingForward = false;
        }
    } else if (isShowingBack) {
        group->alpha = SmoothStep(group->alpha, 0, t);
        if (group->alpha <= 0.005f) {
            group->alpha = 0;
            isShowingBack = false;
        }
    }
}
