#pragma once
// What the rooms below use of the shops, until the shops' own screens are made: the
// free-upgrade window and the clickable 3D product box that stands in a rack or on a shop
// shelf (the online shop window is OnlineShop.h). The rooms reach these through scene data and
// window aliases only. Main thread only.

#include <functional>

#include "engine/Component.h"
#include "engine/render/PointerEvents.h"

namespace Caseworks::Shops {

// The window shown when the reputation is short for an upgrade; closing it is all it does.
class OwnShopFreeUpgradeController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OwnShopFreeUpgradeController";
    // Plays "FreeUpgradePanelHide" (whose end removes the window); without the clip the
    // window is destroyed at once.
    void Close();
};

// A 3D box that answers a tap: a press on its collider marks it; the release runs
// onMouseClick when the box was pressed, the action is set and taps on 3D objects are on.
class ProductBoxController : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    static constexpr const char* kTypeName = "ProductBoxController";
    std::function<void()> onMouseClick;
    bool pressed = false;

    void OnMouseDown() override;
    void OnMouseUp() override;
};

class ShopComponents {
public:
    // The component types and the methods their windows bind.
    static void Register();
};

}  // namespace Caseworks::Shops
