#pragma once
// The screens of the income rules (IncomeRules.h): the work table's mining window and
// overlay, the mining room, its per-computer window, the quantum room, its 3D computers and
// its research cards. Each reads the local player record, calls the rules, saves and shows
// the answer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/room/IncomeRules.h"

namespace Caseworks::Income {

// ---- the work table

// The mining overlay "MiningInfoPanel" under "Canvas": a working copy of the computer on the
// table, caught up from its start time, then one second's worth per second of game time.
class MiningController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "MiningController";
    rig::Ref<rig::Image> perfomanceImage;
    rig::Ref<rig::Text> hashRateText, profitText;
    rig::Ref<rig::Slider> videoCardsWearSlider;
    rig::Ref<rig::Button> withdrawButton;
    rig::Ref<rig::GameObject> smokingEffect;  // the overlay's own sign of a worn-out card
    // The effects on the mining computer's case: made from their templates under it at
    // EffectsPosition when mining starts, gone at the withdrawal.
    rig::Ref<rig::GameObject> WorkingEffectPrefab, SmokingEffectPrefab;
    rig::Ref<rig::GameObject> InstantiatedWorkingEffect, InstantiatedSmokingEffect;
    glm::vec3 EffectsPosition{0.0f};
    MiningRanges ranges;
    float THValue = Data::Mining::TH;
    int PCID = -1;

    // When the scene starts and nothing mines yet, the lowest-indexed computer whose record is
    // active is resumed; without one the overlay hides itself.
    void Start() override;
    void InitializeMining(int pcIndex);
    void StartMining();
    void Withdraw();
    void DisplayInfo();
    const TableMiningRun* Run() const { return run_.get(); }

    template <class V>
    void Fields(V& v) {
        v("perfomanceImage", perfomanceImage);
        v("hashRateText", hashRateText);
        v("profitText", profitText);
        v("videoCardsWearSlider", videoCardsWearSlider);
        v("withdrawButton", withdrawButton);
        v("smokingEffect", smokingEffect);
        v("WorkingEffectPrefab", WorkingEffectPrefab);
        v("SmokingEffectPrefab", SmokingEffectPrefab);
        v("EffectsPosition", EffectsPosition);
        v("THValue", THValue);
    }

    // The overlay of the running scene: "MiningInfoPanel", made under "Canvas" from its
    // template when the scene has none.
    static MiningController* Overlay();

private:
    rig::Routine Mine();
    void DestroyEffects();
    // Shared, so that the overlay can be copied from its template (which has none).
    std::shared_ptr<TableMiningRun> run_;
    rig::Coroutine routine_;
};

// The set-up window "MiningHandlerPanel" for the computer on the table.
class MiningHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "MiningHandler";
    rig::Ref<rig::Slider> perfomanceSlider;
    rig::Ref<rig::Text> estimatedEarningsText, perfomanceValue, FullCycleTimeValue,
        WearOfVideoCardsValue;
    rig::Ref<rig::Button> StartButton;
    rig::Ref<rig::GameObject> noVideoCardNotice;  // shown for a computer without video cards
    MiningRanges ranges;
    int PCID = -1;
    float perfomance = 0.5f;
    TablePredictions predictions;

    void Awake() override;
    void Initialize(int pcIndex);
    void SetNewPerfomanceValue(float value);
    void CalculatePredictions();
    void StartMining();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("perfomanceSlider", perfomanceSlider);
        v("estimatedEarningsText", estimatedEarningsText);
        v("perfomanceValue", perfomanceValue);
        v("FullCycleTimeValue", FullCycleTimeValue);
        v("WearOfVideoCardsValue", WearOfVideoCardsValue);
        v("StartButton", StartButton);
        v("noVideoCardNotice", noVideoCardNotice);
    }

private:
    std::shared_ptr<PC> activePC_;
};

// ---- the mining room

// The window for one computer: performance, forecast, start or stop.
class PCMineController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "PCMineController";
    rig::Ref<rig::Text> CaseName, PerformanceText, FullCycleTimeText, VideocardsWearText,
        EstimatedEarningsText;
    rig::Ref<rig::Slider> PerformanceSlider;
    rig::Ref<rig::GameObject> StartPanel, StopPanel;

    void Initialize(std::shared_ptr<PC> pc, std::function<void(float)> onSubmit);
    void GenerateUI();
    void OnSlider(float) { GenerateUI(); }
    void StartMining();
    void StopMining();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("CaseName", CaseName);
        v("PerformanceText", PerformanceText);
        v("FullCycleTimeText", FullCycleTimeText);
        v("VideocardsWearText", VideocardsWearText);
        v("EstimatedEarningsText", EstimatedEarningsText);
        v("PerformanceSlider", PerformanceSlider);
        v("StartPanel", StartPanel);
        v("StopPanel", StopPanel);
    }

private:
    rig::Routine Refresh();
    std::shared_ptr<PC> activePC_;
    std::function<void(float)> onSubmit_;
    rig::Coroutine refresh_;
};

class MiningRoomController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "MiningRoomController";
    float shopCost = 1000;
    int requiredLvl = 1;
    std::vector<rig::Ref<rig::GameObject>> RoomElements;
    std::vector<rig::Ref<rig::GameObject>> ProductBoxes;
    std::vector<rig::Color> ShopLevelColors;
    std::vector<rig::Ref<rig::Image>> UIShopLevelElements;
    rig::Ref<rig::Text> UIShopLevel, UIRoomName, MiningRateText, ProfitText, UpgradePrice, AdsLeft,
        RequiredLevel;
    rig::Ref<rig::Slider> VideoCardsWearSlider;
    rig::Ref<rig::GameObject> LotsPanel, UILotPrefab, UIAddPrefab, PCSelectPanel, PCMinePanel,
        FreeUpgradePanel, MainPanel, PromotionPanel, BuyButton, FreeButton, RackModelPrefab;
    rig::Ref<rig::Button> CloseButton;
    rig::Ref<rig::Animation> LevelUp;
    // How a case model is fitted into a rack place: its scale there, and where its bottom
    // goes in the place's space.
    float rackCaseScale = 1;
    glm::vec3 rackCaseOffset{0.0f};

    void Start() override;
    void GenerateShop();
    void GeneratePromotionUI();
    void GenerateMainUI();
    void Purchase();
    void WithdrawProfit();
    // 250 reputation a level.
    int GetUpgradePrice() const;
    // The upgrade button: the price paid, then UpgradeRoom.
    void UpgradeRoomButton();
    // The room one level up on screen: its next decoration, the level bounce, saved.
    void UpgradeRoom();
    // The computer picker under "Canvas"; the choice opens the computer's mining window.
    void OpenAddFlow();
    // The add flow's choice: the computer at that index of the inventory.
    void ChooseComputer(int inventoryIndex);
    void OpenTakeBack(int rackIndex);
    void InstantiatePC(const PC& pc);
    MiningTotals Totals() const { return totals_; }

    template <class V>
    void Fields(V& v) {
        v("shopCost", shopCost);
        v("requiredLvl", requiredLvl);
        v("RoomElements", RoomElements);
        v("ProductBoxes", ProductBoxes);
        v("ShopLevelColors", ShopLevelColors);
        v("UIShopLevelElements", UIShopLevelElements);
        v("UIShopLevel", UIShopLevel);
        v("UIRoomName", UIRoomName);
        v("MiningRateText", MiningRateText);
        v("ProfitText", ProfitText);
        v("VideoCardsWearSlider", VideoCardsWearSlider);
        v("UpgradePrice", UpgradePrice);
        v("AdsLeft", AdsLeft);
        v("RequiredLevel", RequiredLevel);
        v("LotsPanel", LotsPanel);
        v("UILotPrefab", UILotPrefab);
        v("UIAddPrefab", UIAddPrefab);
        v("PCSelectPanel", PCSelectPanel);
        v("PCMinePanel", PCMinePanel);
        v("FreeUpgradePanel", FreeUpgradePanel);
        v("MainPanel", MainPanel);
        v("PromotionPanel", PromotionPanel);
        v("BuyButton", BuyButton);
        v("FreeButton", FreeButton);
        v("RackModelPrefab", RackModelPrefab);
        v("CloseButton", CloseButton);
        v("LevelUp", LevelUp);
        v("rackCaseScale", rackCaseScale);
        v("rackCaseOffset", rackCaseOffset);
    }

private:
    rig::Routine MiningProcess();
    void Popup(RoomAnswer answer);
    PCMineController* OpenMineWindow(std::shared_ptr<PC> pc, std::function<void(float)> onSubmit);
    MiningTotals totals_;
};

// ---- the quantum room

class InvestmentBranchController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "InvestmentBranchController";
    rig::Ref<rig::Button> upgrade;
    rig::Ref<rig::Image> progress, icon, possibleItem1, possibleItem2;
    rig::Ref<rig::Text> branch, upgradePrice;
    InvestmentBranch investmentBranch;
    std::function<void()> onUpgrade;

    void Awake() override;
    void Init(const InvestmentBranch& b, std::function<void()> onUpgrade);
    void SetView();
    void Upgrade();

    template <class V>
    void Fields(V& v) {
        v("upgrade", upgrade);
        v("progress", progress);
        v("icon", icon);
        v("possibleItem1", possibleItem1);
        v("possibleItem2", possibleItem2);
        v("branch", branch);
        v("upgradePrice", upgradePrice);
    }

private:
    void ShowRewards(const std::vector<std::shared_ptr<Data::Item>>& rewards);
};

class QuantumRoomController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "QuantumRoomController";
    int requiredLvl = 1;
    float roomPrice = 5000;
    rig::Ref<rig::GameObject> promotionPanel, mainPanel, requiredLvlPanel, buyButtonObject;
    rig::Ref<rig::Text> requiredLvlTxt, roomPriceTxt, roomLvlTxt, qubitcionsValueTxt,
        qubitcionsIncomeTxt, roomUpgradeValueTxt;
    rig::Ref<rig::Button> buyButton, roomUpgradeBtn, closeBtn;
    rig::Ref<rig::Animation> levelPanel;
    std::vector<rig::Ref<InvestmentBranchController>> investmentBranches;
    bool mineQBTC = false;
    InvestmentsDB investments;  // the research branches, read when the scene starts
    // When the player last entered and left the bought room, as stored under kEnteredTimeKey
    // and kExitedTimeKey.
    rig::DateTime enteredTime, exitedTime;

    void Start() override;
    void OnDestroy() override;
    void GeneratePromotionUI();
    void GenerateMainUI();
    void QBTCValue();
    void Purchase();
    void Upgrade();

    template <class V>
    void Fields(V& v) {
        v("requiredLvl", requiredLvl);
        v("roomPrice", roomPrice);
        v("promotionPanel", promotionPanel);
        v("mainPanel", mainPanel);
        v("requiredLvlPanel", requiredLvlPanel);
        v("buyButtonObject", buyButtonObject);
        v("requiredLvlTxt", requiredLvlTxt);
        v("roomPriceTxt", roomPriceTxt);
        v("roomLvlTxt", roomLvlTxt);
        v("qubitcionsValueTxt", qubitcionsValueTxt);
        v("qubitcionsIncomeTxt", qubitcionsIncomeTxt);
        v("roomUpgradeValueTxt", roomUpgradeValueTxt);
        v("buyButton", buyButton);
        v("roomUpgradeBtn", roomUpgradeBtn);
        v("closeBtn", closeBtn);
        v("levelPanel", levelPanel);
        v("investmentBranches", investmentBranches);
    }

private:
    rig::Routine MineQBTC();
    void StartIncome();
    bool started_ = false;
};

// One more 3D quantum computer per room level.
class QuantumUpgradeController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "QuantumUpgradeController";
    std::vector<rig::Ref<rig::GameObject>> quantumPC;
    rig::Ref<rig::GameObject> particles;

    void Start() override;
    void OnDestroy() override;
    void SetObjectsActiveToLvl();

    template <class V>
    void Fields(V& v) {
        v("quantumPC", quantumPC);
        v("particles", particles);
    }
};

class IncomeComponents {
public:
    // The screens' component types and methods.
    static void Register();
};

}  // namespace Caseworks::Income
