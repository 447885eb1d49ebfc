/*
 * A press sets scaleFactor as the absolute scale, not a multiple of the current one; release
 * restores the scale read once in Start.
 */
#include "game/core/ui/ButtonScaler.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonScaler::Start() {
    if (rig::Transform* t = button.get()) cachedScale = t->localScale();
}

void ButtonScaler::OnPointerDown(rig::PointerEventData&) {
    if (rig::Transform* t = button.get()) t->SetLocalScale(scaleFactor);
}

void ButtonScaler::OnPointerUp(rig::PointerEventData&) {
    if (rig::Transform* t = button.get()) t->SetLocalScale(cachedScale);
}
