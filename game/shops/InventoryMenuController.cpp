/*
 * Gathers the buttons on the row's direct children at wake-up, or at start if none were found
 * then, and later switches their press state and tint by comparing object names.
 */
#include "game/shops/InventoryMenuController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

void InventoryMenuController::Awake() {
    CollectTabs();
}

void InventoryMenuController::Start() {
    if (menuButtons.empty()) CollectTabs();
}

void InventoryMenuController::CollectTabs() {
    menuButtons.clear();
    for (rig::Transform* child : transform()->Children())
        if (auto* b = child->gameObject()->GetComponent<rig::Button>()) menuButtons.emplace_back(b);
}

void InventoryMenuController::SetActive(const std::string& name) {
    for (const auto& ref : menuButtons) {
        rig::Button* b = ref.get();
        if (!b) continue;
        const bool current = b->gameObject()->name() == name;
        b->SetInteractable(!current);
        rig::Transform* t = b->transform();
        // The press state is set by now, so a tab without children still switches and merely has
        // no tint to change.
        if (t->childCount() == 0) continue;
        if (auto* image = t->GetChild(0)->gameObject()->GetComponent<rig::Image>())
            image->color = current ? ActiveColor : IdleColor;
    }
}
