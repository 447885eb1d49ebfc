#pragma once
// The hardware online shop window ("OnlineShopPanel"): the parts of one catalogue category
// at their factory price in dollars, one card each, bought one unit at a time with the
// card's buy button. Every unit bought is a new owned copy of the catalogue entry with its
// own hash, added to the player's inventory in use; the player record is saved. Inside the
// building workshop the same part also goes into the workshop's working inventory and the
// workshop's open part list is rebuilt, so it can be used in the build at once.
//
// So far the shop has its category tabs, the card list and the buy button; the filter
// panel, the quantity purchase on the detail card and the routes of the fortune-wheel and
// Santa entries come with the rest of the shops (those cards show their rarity's notice).

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/ui/OnlineShopState.h"

class OnlineShopController : public rig::MonoBehaviour {
public:
    Caseworks::Data::HWCategory activeCategory{"NONE"};
    std::string NoItemPanelMainText = "{0} IS NOT IN THE SHOP";
    std::string NoItemPanelText =
        "So far there is no {0} in the store. Wait for it to appear or look in the WORLD SHOP";
    rig::Ref<rig::GameObject> HWListContent, ScreenPanel, NoItemPanel, FiltersButton, HWListLoader,
        cardPrefab, balanceText, hintPanel;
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
        v("balanceText", balanceText);
        v("hintPanel", hintPanel);
    }

    void Start() override;
    // The window gone by any way: the part views no longer see the shop open.
    void OnDestroy() override;
    void SelectCategory(const std::string& name);
    void Close();
    void ShowBalance();

private:
    void GenerateHWList();
};

class ShopFlex : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Button> itemBtn, buyBtn;
    rig::Ref<rig::Text> buyBtnText;
    std::shared_ptr<Caseworks::Data::Item> Item;

    template <class V>
    void Fields(V& v) {
        v("itemBtn", itemBtn);
        v("buyBtn", buyBtn);
        v("buyBtnText", buyBtnText);
    }

    void Init(const std::shared_ptr<Caseworks::Data::Item>& entry,
              std::function<void()> afterClick);
    // One unit for dollars: false (the "NoMoney" notice) when the balance is short.
    bool Buy();
    // One new owned copy of the entry bought for `price` dollars into the player's inventory
    // in use (and, in the workshop, into its working inventory); the copy, or null for a kind
    // not sold or a purchase refused.
    std::shared_ptr<Caseworks::Data::Item> AddToInventory(float price);

private:
    std::function<void()> afterClick_;
};

class ShopsComponents {
public:
    static void Register();
};
