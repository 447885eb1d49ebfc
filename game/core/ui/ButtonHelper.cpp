/*
 * Each method copies one stored value into its target and does nothing when that target is unset.
 * The image and the text share the same pair of colours, so changing ActiveColor or IdleColor
 * affects both.
 */
#include "game/core/ui/ButtonHelper.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonHelper::SetActiveSprite() {
    if (rig::Image* i = targetImage.get()) i->sprite = ActiveSprite;
}

void ButtonHelper::SetIdleSprite() {
    if (rig::Image* i = targetImage.get()) i->sprite = IdleSprite;
}

void ButtonHelper::SetActiveImageColor() {
    if (rig::Image* i = targetImage.get()) i->color = ActiveColor;
}

void ButtonHelper::SetIdleImageColor() {
    if (rig::Image* i = targetImage.get()) i->color = IdleColor;
}

void ButtonHelper::SetActiveTextColor() {
    if (rig::Text* t = targetText.get()) t->color = ActiveColor;
}

void ButtonHelper::SetIdleTextColor() {
    if (rig::Text* t = targetText.get()) t->color = IdleColor;
}
