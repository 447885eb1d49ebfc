/*
 * Each call walks the whole list and writes one stored colour per element; image and text are
 * checked separately, so an element may have just one of them.
 */
#include "game/core/ui/ButtonStatesHandler.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonStatesHandler::SetActiveState() {
    for (auto& e : elements) {
        if (rig::Image* i = e.image.get()) i->color = e.activeColor;
        if (rig::Text* t = e.text.get()) t->color = e.activeColor;
    }
}

void ButtonStatesHandler::SetIdleState() {
    for (auto& e : elements) {
        if (rig::Image* i = e.image.get()) i->color = e.idleColor;
        if (rig::Text* t = e.text.get()) t->color = e.idleColor;
    }
}
