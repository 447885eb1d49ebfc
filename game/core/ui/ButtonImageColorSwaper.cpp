/*
 * Both state methods go through one tint step, which looks up the button, child and image afresh
 * on each call and silently does nothing when one is missing.
 */
#include "game/core/ui/ButtonImageColorSwaper.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonImageColorSwaper::Apply(rig::Color c) {
    auto* b = GetComponent<rig::Button>();
    if (!b || !b->interactable()) return;
    if (rig::Transform* child = transform()->Find(imageName))
        if (auto* img = child->gameObject()->GetComponent<rig::Image>()) img->color = c;
}

void ButtonImageColorSwaper::SetIdleState() {
    Apply(idleColor);
}

void ButtonImageColorSwaper::SetActiveState() {
    Apply(activeColor);
}
