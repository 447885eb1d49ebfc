#include "game/shops/ShopComponents.h"

#include "engine/GameObject.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/ui/OnlineShopController.h"
#include "game/core/ui/RayCastController.h"

namespace Caseworks::Shops {

void OnlineShopController::Start() {
    ::OnlineShopController::opened = true;
    RayCastController::DisableRayCasts();
}

void OnlineShopController::OnDestroy() {
    ::OnlineShopController::opened = false;
}

void OnlineShopController::Close() {
    ::OnlineShopController::opened = false;
    RayCastController::EnableRayCasts();
    rig::Object::Destroy(gameObject());
}

void OwnShopFreeUpgradeController::Close() {
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("FreeUpgradePanelHide")) return;
    rig::Object::Destroy(gameObject());
}

void ProductBoxController::OnMouseDown() {
    pressed = true;
}

void ProductBoxController::OnMouseUp() {
    const bool wasPressed = pressed;
    pressed = false;
    if (wasPressed && onMouseClick && RayCastController::RayCastsEnabled) onMouseClick();
}

void ShopComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<OnlineShopController>();
    Methods::Register<OnlineShopController>("Close", &OnlineShopController::Close);
    ComponentTypes::Register<OwnShopFreeUpgradeController>();
    Methods::Register<OwnShopFreeUpgradeController>("Close", &OwnShopFreeUpgradeController::Close);
    ComponentTypes::Register<ProductBoxController>();
}

}  // namespace Caseworks::Shops
