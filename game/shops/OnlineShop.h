#pragma once
// The hardware online shop window ("OnlineShopPanel"): the entries of one catalogue category
// at their factory price in dollars, one card each, narrowed by the category's filter panel.
// Entries of the four ordinary rarities are bought one unit at a time with the card's buy
// button, or 1 to 99 units at once from the detail card the card opens; Exclusive and
// Innovation entries lead to the fortune wheel, Santa entries to the Santa game, Quantum
// entries offer nothing. Every unit bought is a new owned copy of the catalogue entry with its
// own hash in the player's inventory in use, through the record's checked operations. Inside
// the building workshop the same part also goes into the workshop's working inventory and the
// workshop's part list is rebuilt, so it can be used in the build at once.
//
// The card list is built one card per frame behind the loader; a new listing (a second tab
// or a filter submitted while one is being built) stops the earlier one first, so the list
// never holds the cards of two listings. One window serves the room, the workshop, the
// operating system's shortcuts and the requirement help: each opening is a new window, and an
// opener that must get its screen back sets onClose.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/catalogue/ui/OnlineShopState.h"

class OnlineShopController : public rig::MonoBehaviour {
public:
    static constexpr const char* kAlias = "OnlineShopPanel";

    Caseworks::Data::HWCategory activeCategory{"NONE"};
    Caseworks::Data::HWFilter activeFilters;
    std::string NoItemPanelMainText = "{0} IS NOT IN THE SHOP";
    std::string NoItemPanelText =
        "So far there is no {0} in the store. Wait for it to appear or look in the WORLD SHOP";
    rig::Ref<rig::GameObject> HWListContent, ScreenPanel, NoItemPanel, FiltersButton, HWListLoader,
        cardPrefab, Filters, balanceText, hintPanel, comingLaterPrefab;
    std::function<void()> onClose;

    template <class V>
    void Fields(V& v) {
        v("NoItemPanelMainText", NoItemPanelMainText);
        v("NoItemPanelText", NoItemPanelText);
        v("HWListContent", HWListContent);
        v("ScreenPanel", ScreenPanel);
        v("NoItemPanel", NoItemPanel);
        v("FiltersButton", FiltersButton);
        v("HWListLoader", HWListLoader);
        v("cardPrefab", cardPrefab);
        v("Filters", Filters);
        v("balanceText", balanceText);
        v("hintPanel", hintPanel);
        v("comingLaterPrefab", comingLaterPrefab);
    }

    // Opens a new shop window under "Canvas" through the window registry; null (logged) when
    // the registry has no template for it.
    static OnlineShopController* Open();

    void Start() override;
    // The window gone by any way: the part views no longer see the shop open.
    void OnDestroy() override;
    // Shows the category of that name (one of HWCategory::AllCategories) with every filter
    // key at all values; a name outside them changes nothing.
    void SelectCategory(const std::string& name);
    // Opens the filter panel for the category on show; its submission lists the category
    // again through the chosen filter.
    void FilterButton();
    void Close();
    void ShowBalance();
    // The small "coming later" notice, for a window of the game not made yet.
    void ShowComingLater();
    // The entries the shop lists for a category through a filter, in the order of the cards.
    static std::vector<std::shared_ptr<Caseworks::Data::Item>> Listed(
        const std::string& category, const Caseworks::Data::HWFilter& filter);
    // Whether a listing is still making cards.
    bool Listing() const { return listing_.IsRunning(); }

    void SetPurchaseResultLoading() {}
    void SetPurchaseResultSuccess();
    void SetPurchaseResultNoMoney();

private:
    void StartListing();
    rig::Routine GenerateHWList(Caseworks::Data::HWCategory category);
    rig::Coroutine listing_;
    rig::Ref<rig::GameObject> filterPanel_;
};

class ShopFlex : public FlexHWButton {
public:
    rig::Ref<rig::Button> buyBtn;
    rig::Ref<rig::Text> buyBtnText, nameText;
    // Told after every purchase that went through (the window shows the new balance).
    std::function<void()> onBought;

    template <class V>
    void Fields(V& v) {
        FlexHWButton::Fields(v);
        v("buyBtn", buyBtn);
        v("buyBtnText", buyBtnText);
        v("nameText", nameText);
    }

    using FlexHWButton::Init;
    // Shows the entry and wires both buttons by its rarity; afterClick is what the wheel and
    // Santa routes run once they have opened their window (the shop's Close).
    void Init(const std::shared_ptr<Caseworks::Data::Item>& entry,
              std::function<void()> afterClick);
    void ButtonsDueToRarity(std::function<void()> afterClick);
    void OnItemClick(std::function<void()> additionalAction) override;

    // One unit for dollars: false (the "NoMoney" notice) when the balance is short.
    bool Buy();
    // `quantity` units for dollars in one payment: false, and nothing bought, when the
    // balance does not cover them all.
    bool BuyQuantity(int quantity);
    // One new owned copy of the entry with its own hash, in the catalogue's state; null for a
    // kind the shop does not sell.
    std::shared_ptr<Caseworks::Data::Item> NewCopy() const;

    static void SetPurchaseResultSuccess();
    static void SetPurchaseResultNoMoney();

private:
    bool BuyUnits(int quantity);
    void OpenWheel(const std::function<void()>& afterClick);
    void OpenSanta(const std::function<void()>& afterClick);
};

class ShopsComponents {
public:
    static void Register();
};
