/*
 * Turns a press and release on a 3D box into one action, closes the free-upgrade window through
 * its animation, and registers both types so that scene data can reach them by name.
 */
#include "game/shops/ShopComponents.h"

#include "engine/GameObject.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/core/ui/RayCastController.h"

namespace Caseworks::Shops {

void OwnShopFreeUpgradeController::Close() {
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("FreeUpgradePanelHide")) return;
    rig::Object::Destroy(gameObject());
}

void ProductBoxController::OnMouseDown() {
    pressed = true;
}

void ProductBoxController::OnMouseUp() {
    const bool wasPressed = pressed;
    // Cleared before the action runs, so one press gives at most one click, even when the release
    // is ignored because ray casts are off.
    pressed = false;
    if (wasPressed && onMouseClick && RayCastController::RayCastsEnabled) onMouseClick();
}

void ShopComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<OwnShopFreeUpgradeController>();
    Methods::Register<OwnShopFreeUpgradeController>("Close", &OwnShopFreeUpgradeController::Close);
    ComponentTypes::Register<ProductBoxController>();
}

}  // namespace Caseworks::Shops
