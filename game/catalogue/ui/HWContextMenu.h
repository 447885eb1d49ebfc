#pragma once
// The opener of the hardware detail card. Each constructor opens a fresh copy of the
// window "HWContextMenu" under the canvas, has its view fill it for the part, hands it the
// caller's action, shows the controls of the mode and, for purchases, writes the price on
// the buy button. The opener keeps no state; card() is the card it opened.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/HWProduct.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/ui/HWContextMenuController.h"

namespace rig {
class GameObject;
}

// The control set of a card; stored as a 32-bit integer.
enum class HWContextMenuMode : int {
    Inventory = 0,
    Building = 1,
    BuildingSelect = 2,
    BuildingDeselect = 3,
    Purchase = 4,
    Overview = 5,
    GetInWheel = 6,
    Santa = 7,
    CompanyWithdraw = 8,
    CompanyDeposit = 9
};

// The twelve part record types a card is opened for by type.
template <class T>
concept CardPart =
    std::same_as<T, Caseworks::Data::PCCase> || std::same_as<T, Caseworks::Data::MotherBoard> ||
    std::same_as<T, Caseworks::Data::CPU> || std::same_as<T, Caseworks::Data::VideoCard> ||
    std::same_as<T, Caseworks::Data::RAM> || std::same_as<T, Caseworks::Data::HDD> ||
    std::same_as<T, Caseworks::Data::SSD> || std::same_as<T, Caseworks::Data::PowerSupply> ||
    std::same_as<T, Caseworks::Data::Cooler> || std::same_as<T, Caseworks::Data::ThermalGrease> ||
    std::same_as<T, Caseworks::Data::OS> || std::same_as<T, Caseworks::Data::OSProgram>;

class HWContextMenu {
public:
    // The ten controls under the card's "HWContextMenuPanel".
    static constexpr const char* kControls[10] = {
        "SellButton",  "SelectButton", "DeselectButton", "OKButton", "BuyButton",
        "WheelButton", "SantaButton",  "Deposit",        "Withdraw", "Quantity"};

    // Family 1: no action.
    template <CardPart T>
    HWContextMenu(const T& part, HWContextMenuMode hWContextMenuMode) {
        Open([&](HWContextMenuController& c) { c.GenerateHWContextMenu(part); }, nullptr, false,
             hWContextMenuMode, std::nullopt);
    }
    // Family 2: with the caller's action.
    template <CardPart T>
    HWContextMenu(const T& part, HWContextMenuMode hWContextMenuMode,
                  std::function<void()> submitButtonAction) {
        Open([&](HWContextMenuController& c) { c.GenerateHWContextMenu(part); },
             std::move(submitButtonAction), true, hWContextMenuMode, std::nullopt);
    }
    // Family 3: a shop offer, always Purchase, priced at the offer's price.
    template <CardPart T>
    HWContextMenu(const Caseworks::Data::HWProduct<T>& product,
                  std::function<void()> submitButtonAction) {
        Open([&](HWContextMenuController& c) { c.GenerateHWContextMenu(*product.hardWare); },
             std::move(submitButtonAction), true, HWContextMenuMode::Purchase, product.price);
    }
    // Family 4: any record; in Purchase mode priced at its factory price.
    HWContextMenu(const Caseworks::Data::Item& item, HWContextMenuMode hWContextMenuMode,
                  std::function<void()> submitButtonAction);

    rig::GameObject* card() const { return card_; }

    static void GenerateHWContextMode(rig::GameObject* hwContextMenu,
                                      HWContextMenuMode hWContextMenuMode);
    static void SelectMode(rig::GameObject* hwContextMenu);
    static void DeselectMode(rig::GameObject* hwContextMenu);

private:
    void Open(const std::function<void(HWContextMenuController&)>& fill,
              std::function<void()> action, bool storeAction, HWContextMenuMode mode,
              std::optional<float> price);
    rig::GameObject* card_ = nullptr;
};
