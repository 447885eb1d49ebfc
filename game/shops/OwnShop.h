#pragma once
// The player's own shop (scene "OwnShop", build index 8): bought for dollars, named and given
// a logo, then computers are listed at a chosen price on its stands and in its list, and the
// shop rises in levels bought with reputation. The record is User::ownShop; every change goes
// through UserOperations and is saved with the record.
//
//  - OwnShopController: the scene: the 3D shop (logo, name, decorations, stands) and the
//    promotion, setup and main panels;
//  - PCSellController: the sale panel ("PCSellPanel"): one computer, its parts, its instant
//    price and how likely a typed price is to sell; it lists, reprices or takes back;
//  - OwnShopProcessController: the simulated buyers, one loop for the whole run in every
//    scene: every RequestTimeDelay seconds of game time one random listing is bought with the
//    probability of its affordability, paid into the balance.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PC.h"
#include "game/pcmodel/PCFigures.h"

namespace Caseworks::Shops {

class OwnShopController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OwnShopController";
    static constexpr int kSceneIndex = 8;

    float shopCost = 5000;
    std::vector<rig::Ref<rig::GameObject>> OwnShopElements, ProductBoxes;
    rig::Ref<rig::GameObject> ShopLogos;
    rig::Ref<rig::Text> ShopName, UIShopName, UIShopLevel, UITotalEarnedMoney, UIShopReputation,
        UpgradePrice;
    std::vector<rig::Color> ShopLevelColors;
    std::vector<rig::Ref<rig::Image>> UIShopLevelElements;
    std::vector<rig::Ref<rig::GameObject>> PCPrefabs;
    rig::Ref<rig::GameObject> LotsPanel, UIAddPrefab, UILotPrefab, SellButton, UpgradeButton,
        LevelUp, CloseButton, MainPanel, PromotionPanel, SetupPanel, BuyButton, LogosGrid,
        StartButton, PCSelectPanel, PCSellPanel, FreeUpgradePanel, lockedByLvl;
    rig::Ref<rig::InputField> ShopNameInputField;
    int requiredLvl = 10;

    template <class V>
    void Fields(V& v) {
        v("shopCost", shopCost);
        v("OwnShopElements", OwnShopElements);
        v("ProductBoxes", ProductBoxes);
        v("ShopLogos", ShopLogos);
        v("ShopName", ShopName);
        v("UIShopName", UIShopName);
        v("ShopLevelColors", ShopLevelColors);
        v("UIShopLevelElements", UIShopLevelElements);
        v("UIShopLevel", UIShopLevel);
        v("UITotalEarnedMoney", UITotalEarnedMoney);
        v("UIShopReputation", UIShopReputation);
        v("PCPrefabs", PCPrefabs);
        v("LotsPanel", LotsPanel);
        v("UIAddPrefab", UIAddPrefab);
        v("UILotPrefab", UILotPrefab);
        v("SellButton", SellButton);
        v("UpgradeButton", UpgradeButton);
        v("UpgradePrice", UpgradePrice);
        v("LevelUp", LevelUp);
        v("CloseButton", CloseButton);
        v("MainPanel", MainPanel);
        v("PromotionPanel", PromotionPanel);
        v("SetupPanel", SetupPanel);
        v("BuyButton", BuyButton);
        v("ShopNameInputField", ShopNameInputField);
        v("LogosGrid", LogosGrid);
        v("StartButton", StartButton);
        v("PCSelectPanel", PCSelectPanel);
        v("PCSellPanel", PCSellPanel);
        v("FreeUpgradePanel", FreeUpgradePanel);
        v("requiredLvl", requiredLvl);
        v("lockedByLvl", lockedByLvl);
    }

    void Start() override;

    void GenerateShop();
    void InstantiateLot(const Data::PCLot& lot);
    void GeneratePromotionUI();
    void GenerateSetupUI();
    void GenerateMainUI();
    int GetUpgradePrice() const;
    void SellPC();
    void UpgradeShopButton();
    void UpgradeShop();

    // The sale panel's actions, as the shop binds them (public for tests).
    void ListPC(const std::shared_ptr<Data::PC>& pc, float price);
    void EditLot(const std::string& hwHash, float price);
    void StopLot(const std::string& hwHash, bool fromStand);

private:
    void OpenSellPanel(const std::string& hwHash, bool fromStand);
    rig::GameObject* UnderCanvas(const rig::Ref<rig::GameObject>& tpl);
    void Close();
    bool closing_ = false;
};

class PCSellController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "PCSellController";

    std::shared_ptr<Data::PC> activePC;
    std::function<void(float)> onSell, onEdit;
    std::function<void()> onStop;
    std::vector<rig::Color> EstimatedAffordabilityColors;
    rig::Ref<rig::Image> CaseIcon, AffordabilityIndicator;
    rig::Ref<rig::GameObject> HWListPanel, SellButton, EditButton, StopButton, MBLinePrefab,
        CPULinePrefab, RAMLinePrefab, GPULinePrefab, DiskLinePrefab, PSLinePrefab, CoolerLinePrefab,
        OtherPrefab;
    rig::Ref<rig::InputField> PriceInputField;
    rig::Ref<rig::Text> InstantlyPrice;

    template <class V>
    void Fields(V& v) {
        v("EstimatedAffordabilityColors", EstimatedAffordabilityColors);
        v("CaseIcon", CaseIcon);
        v("HWListPanel", HWListPanel);
        v("SellButton", SellButton);
        v("EditButton", EditButton);
        v("StopButton", StopButton);
        v("PriceInputField", PriceInputField);
        v("InstantlyPrice", InstantlyPrice);
        v("AffordabilityIndicator", AffordabilityIndicator);
        v("MBLinePrefab", MBLinePrefab);
        v("CPULinePrefab", CPULinePrefab);
        v("RAMLinePrefab", RAMLinePrefab);
        v("GPULinePrefab", GPULinePrefab);
        v("DiskLinePrefab", DiskLinePrefab);
        v("PSLinePrefab", PSLinePrefab);
        v("CoolerLinePrefab", CoolerLinePrefab);
        v("OtherPrefab", OtherPrefab);
    }

    void Start() override;
    // Sale mode: the computer and the action that lists it at the typed price.
    void Initialize(std::shared_ptr<Data::PC> pc, std::function<void(float)> sell);
    // Listing mode: the listing's computer, repricing and taking back.
    void Initialize(const Data::PCLot& lot, std::function<void(float)> edit,
                    std::function<void()> stop);
    void OnPriceChange();
    void Sell();
    void Edit();
    void Stop();
    void Close();

    // The typed price: none when the field is empty, not a number or negative.
    std::optional<float> TypedPrice() const;

private:
    void BuildView(std::optional<float> listed);
};

class OwnShopProcessController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OwnShopProcessController";
    // Told after each sale; the shop scene sets it to refresh its views.
    static inline std::function<void()> onPurchase;
    float RequestTimeDelay = 10;

    template <class V>
    void Fields(V& v) {
        v("RequestTimeDelay", RequestTimeDelay);
    }

    void Start() override;
    rig::Routine ProcessUpdator();
    // One sale of the listing with that hash: paid, gone, saved, "SoldItem" shown.
    void Purchase(const std::string& hwHash);
    // One buying attempt: a random listing bought with its affordability's probability.
    void Attempt();
};

class OwnShopComponents {
public:
    static void Register();
};

}  // namespace Caseworks::Shops
