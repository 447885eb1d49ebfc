/*
 * Opens a detail card and sets it up in a fixed order: the window is created, its controller fills
 * in the item, the action is stored, the controls of the mode are switched and a price is written
 * if there is one. The constructors differ only in what they pass to Open. The mode functions are
 * static and work on the card they are given, so an open card can be switched to another mode.
 */
#include "game/catalogue/ui/HWContextMenu.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/core/ui/PrefabsController.h"

namespace {

void Switch(rig::GameObject* card, const char* control, bool on) {
    CardParts::SetActive(card, std::string("HWContextMenuPanel/") + control, on);
}

// Shows exactly the given controls.
void Only(rig::GameObject* card, std::initializer_list<const char*> shown) {
    // Walks all ten controls, so those not named are hidden whatever the previous mode left on.
    // The string_view makes this a comparison of text, not of pointers.
    for (const char* c : HWContextMenu::kControls) {
        bool on = false;
        for (const char* s : shown) on = on || std::string_view(s) == c;
        Switch(card, c, on);
    }
}

}  // namespace

HWContextMenu::HWContextMenu(const Caseworks::Data::Item& item, HWContextMenuMode mode,
                             std::function<void()> submitButtonAction) {
    std::optional<float> price;
    if (mode == HWContextMenuMode::Purchase) price = item.factoryPrice;
    // The lambda holds item by reference, which is enough because Open calls it before returning.
    Open([&](HWContextMenuController& c) { c.GenerateHWContextMenu(item); },
         std::move(submitButtonAction), true, mode, price);
}

void HWContextMenu::Open(const std::function<void(HWContextMenuController&)>& fill,
                         std::function<void()> action, bool storeAction, HWContextMenuMode mode,
                         std::optional<float> price) {
    card_ = PrefabsController::GetUI("HWContextMenu");
    auto* controller = card_ ? card_->GetComponent<HWContextMenuController>() : nullptr;
    // On this path card() may still give a window that was opened but not filled.
    if (!controller) {
        rig::Debug::LogError("The window HWContextMenu has no HWContextMenuController");
        return;
    }
    fill(*controller);
    // Without storeAction the controller keeps the action it came with; with it, even an empty
    // action replaces that one.
    if (storeAction) controller->submitButtonAction = std::move(action);
    GenerateHWContextMode(card_, mode);
    // The optional is tested, not the amount, so a price of 0 is written too.
    if (price)
        CardParts::SetText(card_, "HWContextMenuPanel/BuyButton/Text",
                           "$" + Caseworks::Data::FormatFixed(*price, 2));
}

void HWContextMenu::GenerateHWContextMode(rig::GameObject* card, HWContextMenuMode mode) {
    switch (mode) {
        case HWContextMenuMode::Inventory:
            Only(card, {"SellButton"});
            break;
        // Building leaves the controls as the window has them.
        case HWContextMenuMode::Building:
            break;
        case HWContextMenuMode::BuildingSelect:
            Switch(card, "SellButton", false);
            Switch(card, "OKButton", false);
            Switch(card, "BuyButton", false);
            SelectMode(card);
            Only(card, {"SelectButton"});
            break;
        case HWContextMenuMode::BuildingDeselect:
            Switch(card, "SellButton", false);
            Switch(card, "OKButton", false);
            Switch(card, "BuyButton", false);
            DeselectMode(card);
            Only(card, {"DeselectButton"});
            break;
        case HWContextMenuMode::Purchase:
            Only(card, {"BuyButton", "Quantity"});
            break;
        case HWContextMenuMode::Overview:
            Only(card, {"OKButton"});
            break;
        case HWContextMenuMode::GetInWheel:
            Only(card, {"WheelButton"});
            break;
        case HWContextMenuMode::Santa:
            Only(card, {"SantaButton"});
            break;
        case HWContextMenuMode::CompanyWithdraw:
            Only(card, {"Withdraw"});
            break;
        case HWContextMenuMode::CompanyDeposit:
            Only(card, {"Deposit"});
            break;
        default:
            break;  // a value outside the ten changes nothing
    }
}

// Swaps just this pair and leaves the other eight controls alone, unlike Only.
void HWContextMenu::SelectMode(rig::GameObject* card) {
    Switch(card, "SelectButton", true);
    Switch(card, "DeselectButton", false);
}

void HWContextMenu::DeselectMode(rig::GameObject* card) {
    Switch(card, "SelectButton", false);
    Switch(card, "DeselectButton", true);
}
