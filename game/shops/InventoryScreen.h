#pragma once
// The inventory screen (its own scene, "Inventory"): the loose parts and programs of the
// player's inventory in use, one category at a time, narrowed by the category's hardware
// filter and by a rarity bar, each owned entry on a card of its own. Tapping a card opens its
// detail card in inventory mode, whose Sell opens the sale panel ("HWSellPanel"); confirming
// there sells the part through the record's checked operations and rebuilds the list.
// Assembled computers never appear. Leaving loads the main room. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/ui/FlexHWButton.h"

// One owned entry on the inventory screen; its tap leads to the sale.
class InventoryFlex : public FlexHWButton {
public:
    rig::Ref<rig::Animation> mark;
    bool marked = false;

    template <class V>
    void Fields(V& v) {
        FlexHWButton::Fields(v);
        v("mark", mark);
    }

    using FlexHWButton::Init;
    // Shows the item (its own image in the rarity colour) and gives the card's button one
    // action: OnItemClick with afterItemClick. itemsCount and the two presses do nothing.
    void Init(std::shared_ptr<Caseworks::Data::Item> item, int itemsCount,
              std::function<void()> onLongPress, std::function<void()> onShortPress,
              std::function<void()> afterItemClick);
    // Opens the detail card in inventory mode; its Sell opens the sale panel. A kind the
    // sale does not know opens nothing.
    void OnItemClick(std::function<void()> additionalAction) override;
    void ToggleMark();
    void SetSelectedQuantity() {}

    // The inventory list a kind is sold from, by the item's type name; "" when none.
    static std::string SaleList(const Caseworks::Data::Item& item);
    // The dollars a sale pays: the item's resale price in whole cents.
    static float SalePrice(const Caseworks::Data::Item& item);
    // Sells one owned item: it leaves its list, its price is earned, then `after` runs.
    static bool SellItem(const std::shared_ptr<Caseworks::Data::Item>& item,
                         const std::function<void()>& after);
};

// The sale panel: the item again with its price on the Sell control; confirming sells once.
class HWSellController : public rig::MonoBehaviour {
public:
    static constexpr const char* kAlias = "HWSellPanel";

    std::function<void()> onSell;
    float price = 0;
    rig::Ref<rig::GameObject> HWPanel, SellButton, CancelButton;

    template <class V>
    void Fields(V& v) {
        v("HWPanel", HWPanel);
        v("SellButton", SellButton);
        v("CancelButton", CancelButton);
    }

    void Generate(const std::shared_ptr<Caseworks::Data::Item>& item, std::function<void()> action);
    void Generate(rig::GameObject* card, float shownPrice, std::function<void()> action);
    void OnSell(std::function<void()> action) { onSell = std::move(action); }
    // Runs the sale once: the Sell control is disabled after it, and the panel closes.
    void Sell();
    void Close();

private:
    void ShowPrice(float value);
};

class InventoryController;

// The rarity bar: one colour button per rarity and an ALL button.
class InventoryRaritySelector : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> colorButtonPrefab, ColorsPanel, ButtonAll;
    rig::Ref<InventoryController> Inventory;
    std::vector<rig::Ref<rig::GameObject>> ButtonList;

    template <class V>
    void Fields(V& v) {
        v("colorButtonPrefab", colorButtonPrefab);
        v("ColorsPanel", ColorsPanel);
        v("ButtonAll", ButtonAll);
        v("Inventory", Inventory);
    }

    void Start() override;
    void ShowRarity(Caseworks::Data::Rarity rarity, rig::GameObject* button);
    void ShowRarity(rig::GameObject* button);
    void ButtonAllPressed();
    void HideCheck(rig::GameObject* button);
    // The bar back at ALL, as after every rebuild of the list.
    void ResetToAll();

private:
    void CheckOnly(rig::GameObject* button);
};

class InventoryController : public rig::MonoBehaviour {
public:
    static constexpr const char* kSceneName = "Inventory";
    static constexpr int kMainRoom = 1;

    rig::Ref<rig::GameObject> CloseButton, ItemsContent, EmptyInventoryPanel, cardPrefab,
        FiltersButton, filterPanel, filterList;
    // The filter panel's template: without a filterPanel in the scene, the screen places one
    // (hidden) under "Canvas" when it starts.
    rig::Ref<rig::GameObject> filtersPrefab;
    rig::Ref<InventoryRaritySelector> RaritySelector;
    Caseworks::Data::HWCategory activeCategory{"NONE"};
    Caseworks::Data::HWFilter activeFilters;
    std::vector<rig::Ref<InventoryFlex>> spawnedItems;

    template <class V>
    void Fields(V& v) {
        v("CloseButton", CloseButton);
        v("ItemsContent", ItemsContent);
        v("EmptyInventoryPanel", EmptyInventoryPanel);
        v("cardPrefab", cardPrefab);
        v("FiltersButton", FiltersButton);
        v("filterPanel", filterPanel);
        v("filterList", filterList);
        v("filtersPrefab", filtersPrefab);
        v("InventoryRaritySelector", RaritySelector);
    }

    void Start() override;
    void SetCategory(const std::string& name);
    void DisplayItemsForCategory(const Caseworks::Data::HWCategory& category);
    void FilterButton();
    void Close();
    void ClearInventory();
    void ShowItemsByRarity(Caseworks::Data::Rarity rarity);
    void ShowItemsByRarity(const rig::Color& color);
    void ShowAllItems();

private:
    void InitFilterPanel(const Caseworks::Data::HWCategory& category);
    void CountHidden(int hidden);
    bool closing_ = false;
};

// Lays out a card list and makes it as tall as its cards, so it scrolls to the last one.
void FitToCards(rig::GameObject* content);

class InventoryComponents {
public:
    static void Register();
};
