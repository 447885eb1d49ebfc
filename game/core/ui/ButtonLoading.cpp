/*
 * Switches the button and its children together, then treats the loading object as the exception.
 */
#include "game/core/ui/ButtonLoading.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonLoading::StartLoading() {
    if (auto* b = GetComponent<rig::Button>()) b->SetInteractable(false);
    for (rig::Transform* t : transform()->Children()) t->gameObject()->SetActive(false);
    // Must follow the loop, which has just hidden this child with the others.
    if (rig::Transform* l = transform()->Find(LoadingObjectName)) l->gameObject()->SetActive(true);
}

void ButtonLoading::StopLoading() {
    if (auto* b = GetComponent<rig::Button>()) b->SetInteractable(true);
    for (rig::Transform* t : transform()->Children()) t->gameObject()->SetActive(true);
    if (rig::Transform* l = transform()->Find(LoadingObjectName)) l->gameObject()->SetActive(false);
}
