/*
 * Opens the online shop from other screens and gives the player that screen back afterwards. Each
 * handler opens the window first, picks a category and then sets the window's onClose, which the
 * shop runs as it closes. The two software shortcuts hide their panel only once that callback is
 * in place. The callbacks hold rig::Ref handles and look them up again when they run, because the
 * panel or the window may be gone by then.
 */
#include "game/shops/OSSelection.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/catalogue/HWCategory.h"
#include "game/core/ui/RayCastController.h"
#include "game/os/SoftwareController.h"
#include "game/shops/InventoryMenuController.h"
#include "game/shops/OnlineShop.h"
#include "game/workshop/BuildingController.h"

using Caseworks::Data::HWCategory;

namespace {

// The tab row of the shop window (the scene's first one when the window has none).
InventoryMenuController* TabRow(OnlineShopController* shop) {
    // The window's own row comes first, since the scene-wide search could return a row that
    // belongs to another screen.
    if (shop)
        if (auto* row = shop->gameObject()->GetComponentInChildren<InventoryMenuController>())
            return row;
    return rig::GameObject::FindObjectOfType<InventoryMenuController>();
}

}  // namespace

SoftwareController* OSSelection::ShowingPanel() const {
    if (auto* own = GetComponent<SoftwareController>()) return own;
    return rig::GameObject::FindObjectOfType<SoftwareController>();
}

// SelectCategory fills the list but leaves the tab row alone, so the matching tab is highlighted
// here as a separate step.
OnlineShopController* OSSelection::OpenOnSoftware(SoftwareController* panel) {
    OnlineShopController* shop = OnlineShopController::Open();
    if (!shop) return nullptr;
    shop->SelectCategory(HWCategory::OS.name);
    if (auto* row = TabRow(shop)) row->SetActive(HWCategory::OS.name);
    (void)panel;
    return shop;
}

void OSSelection::OpenShopForOS() {
    SoftwareController* panel = ShowingPanel();
    OnlineShopController* shop = OpenOnSoftware(panel);
    if (!shop || !panel) return;
    rig::Ref<SoftwareController> back(panel);
    rig::Ref<OnlineShopController> window(shop);
    // Close moves the callback into a local before calling it, so clearing onClose in here does
    // not destroy the closure that is running.
    shop->onClose = [back, window] {
        if (auto* w = window.get()) w->onClose = nullptr;
        SoftwareController* p = back.get();
        if (!p) return;  // the computer went away meanwhile
        p->gameObject()->SetActive(true);
        p->SetState(SoftwareState::SelectionWindowsPackage);
        // Close switches taps on 3D objects on just before it runs this callback, so they have to
        // be switched off again here.
        RayCastController::DisableRayCasts();
    };
    // Hiding comes last: if the shop did not open, the early return above leaves the panel on
    // screen.
    panel->gameObject()->SetActive(false);
}

void OSSelection::OpenShopForOSProgram() {
    SoftwareController* panel = ShowingPanel();
    OnlineShopController* shop = OpenOnSoftware(panel);
    if (!shop || !panel) return;
    rig::Ref<SoftwareController> back(panel);
    rig::Ref<OnlineShopController> window(shop);
    shop->onClose = [back, window] {
        if (auto* w = window.get()) w->onClose = nullptr;
        if (SoftwareController* p = back.get()) p->gameObject()->SetActive(true);
        RayCastController::DisableRayCasts();
    };
    panel->gameObject()->SetActive(false);
}

// The shop lists hard disks and SSDs only together under the drives category, so either workshop
// name maps to that one; passing "HDD" or "SSD" style names through unchanged would give an empty
// list.
std::string OSSelection::ShopCategoryFor(const std::string& workshopCategory) {
    if (workshopCategory == HWCategory::SSD.name || workshopCategory == HWCategory::HDD.name)
        return HWCategory::DRIVES.name;
    return workshopCategory;
}

void OSSelection::OpenShopFor3DBuilding() {
    OnlineShopController* shop = OnlineShopController::Open();
    if (!shop) return;
    BuildingController* bc = BuildingController::Instance.get();
    const std::string category =
        ShopCategoryFor(bc ? bc->activeCategory.name : HWCategory::PCCase.name);
    shop->SelectCategory(category);
    // The shop switched taps on 3D objects on as it closed, and the workshop needs them on
    // (its cover and its fitted parts answer taps), so they stay on.
    rig::Ref<OnlineShopController> window(shop);
    shop->onClose = [window] {
        if (auto* w = window.get()) w->onClose = nullptr;
    };
}
