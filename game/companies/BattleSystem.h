#pragma once
// The one-to-one benchmark battle's screens. The battle window ("BattlePanel"): connecting,
// entry with the fee and the reward, the search, the opponent's card and the confirmation,
// the kit with its countdown, and the result. The overlay (BattleMiniPanelController) goes
// with the player through the main room and the workshop while he builds, with the time left
// and the Finish button. BattleLock shows its object only in battle mode, or only outside it.
//
// The fee is paid when the server starts the battle (UserOperations::StartBattle, which
// refuses a start the balance no longer covers: the window then leaves the battle), and the
// record is saved at once; the reward is paid on a win. Main thread only.
//
// This folder may include what is below it: the player record, the room and the shops.

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/time/TimeService.h"
#include "game/user/records/companies/BattleService.h"

class BattleSystem : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BattleSystem";

    rig::Ref<rig::Text> UserName;
    rig::Ref<rig::Image> UserIcon;
    rig::Ref<rig::Text> UserLevel;
    rig::Ref<rig::Text> OwnWinsCount;
    rig::Ref<rig::GameObject> OwnHistoryContent;
    rig::Ref<rig::Text> QueryInfo;
    rig::Ref<rig::Text> OponentUserName;
    rig::Ref<rig::Image> OponentUserIcon;
    rig::Ref<rig::Text> OponentUserLevel;
    rig::Ref<rig::Text> OponentWinsCount;
    rig::Ref<rig::GameObject> OpponentHistoryContent;
    rig::Ref<rig::Button> Free;
    rig::Ref<rig::Button> Buy;
    rig::Ref<rig::Button> Find;
    rig::Ref<rig::Button> Confirm;
    rig::Ref<rig::GameObject> MainFrame;
    rig::Ref<rig::GameObject> LoadingFrame;
    rig::Ref<rig::GameObject> OponentFrame;
    rig::Ref<rig::GameObject> OwnFrame;
    rig::Ref<rig::GameObject> BattleCanvas;
    rig::Ref<rig::GameObject> ResultLoadingPanel;
    rig::Ref<rig::GameObject> ResultPanel;
    rig::Ref<rig::GameObject> Lightning;
    rig::Ref<rig::Text> OwnScore;
    rig::Ref<rig::Text> OponentScore;
    rig::Ref<rig::GameObject> OwnResult;
    rig::Ref<rig::GameObject> OponentResult;
    rig::Ref<rig::Button> CloseButton;
    rig::Ref<rig::Button> Continue;
    rig::Ref<rig::GameObject> ConnectionLoadingPanel;
    rig::Ref<rig::GameObject> ConnectionFailedPanel;
    rig::Ref<rig::Button> ConnectionRetryButton;
    rig::Ref<rig::GameObject> Inventory;
    rig::Ref<rig::Text> TimeCounter;
    rig::Ref<rig::GameObject> InventoryContent;
    rig::Ref<rig::Text> InventoryOwnUserName;
    rig::Ref<rig::Text> InventoryOpponentUserName;
    rig::Ref<rig::Button> InventoryStartButton;
    rig::Ref<rig::Text> ResultOwnUserName;
    rig::Ref<rig::Text> ResultOpponentUserName;
    rig::Ref<rig::Text> RewardText;
    rig::Ref<rig::Text> BTCPriceText;
    rig::Ref<rig::Image> biggerNGon;
    rig::Ref<rig::Image> smallerNGon;
    rig::Ref<rig::GameObject> LVL;
    TimeService::TimerPtr connectionTimer;

    static inline float REWARD = 0.5f;
    static inline float BTCPRICE = 0.2f;
    static inline std::shared_ptr<BattleMiniUser> lastOpponentUser;

    void Start() override;
    void OnDestroy() override;
    void InitBattleSystem();
    void GenerateOwnInformation();
    void GenerateResultLoadingPanel();
    void GenerateResultPanel();
    void StartMatchSearch();
    void GenerateOponentInformation(const BattleMiniUser& card);
    void GenerateOponentInformation();
    void ShowFrame(rig::GameObject* frame);
    void Close();

    // Reads a value of an incoming message as the text of its token: a string as its content,
    // anything else as its JSON.
    static std::string TokenText(const rig::serial::Json& value);

    template <class V>
    void Fields(V& v) {
        v("UserName", UserName);
        v("UserIcon", UserIcon);
        v("UserLevel", UserLevel);
        v("OwnWinsCount", OwnWinsCount);
        v("OwnHistoryContent", OwnHistoryContent);
        v("QueryInfo", QueryInfo);
        v("OponentUserName", OponentUserName);
        v("OponentUserIcon", OponentUserIcon);
        v("OponentUserLevel", OponentUserLevel);
        v("OponentWinsCount", OponentWinsCount);
        v("OpponentHistoryContent", OpponentHistoryContent);
        v("Free", Free);
        v("Buy", Buy);
        v("Find", Find);
        v("Confirm", Confirm);
        v("MainFrame", MainFrame);
        v("LoadingFrame", LoadingFrame);
        v("OponentFrame", OponentFrame);
        v("OwnFrame", OwnFrame);
        v("BattleCanvas", BattleCanvas);
        v("ResultLoadingPanel", ResultLoadingPanel);
        v("ResultPanel", ResultPanel);
        v("Lightning", Lightning);
        v("OwnScore", OwnScore);
        v("OponentScore", OponentScore);
        v("OwnResult", OwnResult);
        v("OponentResult", OponentResult);
        v("CloseButton", CloseButton);
        v("Continue", Continue);
        v("ConnectionLoadingPanel", ConnectionLoadingPanel);
        v("ConnectionFailedPanel", ConnectionFailedPanel);
        v("ConnectionRetryButton", ConnectionRetryButton);
        v("Inventory", Inventory);
        v("TimeCounter", TimeCounter);
        v("InventoryContent", InventoryContent);
        v("InventoryOwnUserName", InventoryOwnUserName);
        v("InventoryOpponentUserName", InventoryOpponentUserName);
        v("InventoryStartButton", InventoryStartButton);
        v("ResultOwnUserName", ResultOwnUserName);
        v("ResultOpponentUserName", ResultOpponentUserName);
        v("RewardText", RewardText);
        v("BTCPriceText", BTCPriceText);
        v("biggerNGon", biggerNGon);
        v("smallerNGon", smallerNGon);
        v("LVL", LVL);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(UserName);
        map.Remap(UserIcon);
        map.Remap(UserLevel);
        map.Remap(OwnWinsCount);
        map.Remap(OwnHistoryContent);
        map.Remap(QueryInfo);
        map.Remap(OponentUserName);
        map.Remap(OponentUserIcon);
        map.Remap(OponentUserLevel);
        map.Remap(OponentWinsCount);
        map.Remap(OpponentHistoryContent);
        map.Remap(Free);
        map.Remap(Buy);
        map.Remap(Find);
        map.Remap(Confirm);
        map.Remap(MainFrame);
        map.Remap(LoadingFrame);
        map.Remap(OponentFrame);
        map.Remap(OwnFrame);
        map.Remap(BattleCanvas);
        map.Remap(ResultLoadingPanel);
        map.Remap(ResultPanel);
        map.Remap(Lightning);
        map.Remap(OwnScore);
        map.Remap(OponentScore);
        map.Remap(OwnResult);
        map.Remap(OponentResult);
        map.Remap(CloseButton);
        map.Remap(Continue);
        map.Remap(ConnectionLoadingPanel);
        map.Remap(ConnectionFailedPanel);
        map.Remap(ConnectionRetryButton);
        map.Remap(Inventory);
        map.Remap(TimeCounter);
        map.Remap(InventoryContent);
        map.Remap(InventoryOwnUserName);
        map.Remap(InventoryOpponentUserName);
        map.Remap(InventoryStartButton);
        map.Remap(ResultOwnUserName);
        map.Remap(ResultOpponentUserName);
        map.Remap(RewardText);
        map.Remap(BTCPriceText);
        map.Remap(biggerNGon);
        map.Remap(smallerNGon);
        map.Remap(LVL);
    }

private:
    void Opened();
    void Lobby(const rig::serial::Json& message);
    void GameStart(const rig::serial::Json& message);
    void ShowKit();
    void Leave();
    static void ShowHistory(rig::GameObject* content, const std::vector<bool>& history);
    TimeService::TimerPtr countdown_;
};

class BattleMiniPanelController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BattleMiniPanelController";
    static inline rig::Ref<BattleMiniPanelController> Instance;

    rig::Ref<rig::Text> Timer;
    rig::Ref<rig::Button> FinishButton;
    TimeService::TimerPtr timeTimer;

    static BattleMiniPanelController* GetInstance() { return Instance.get(); }

    void Start() override;
    void OnDestroy() override;
    // Destroys the overlay canvas (the object above the controller) and stops its timer.
    void Close();

    template <class V>
    void Fields(V& v) {
        v("Timer", Timer);
        v("FinishButton", FinishButton);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Timer);
        map.Remap(FinishButton);
    }

private:
    void Tick();
};

class BattleLock : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BattleLock";
    bool Active = false;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }

    template <class V>
    void Fields(V& v) {
        v("Active", Active);
    }

private:
    void Apply();
};

// "mm:ss" of the time from now to `finish` (00:00 once it has passed).
std::string BattleTimeLeft(const rig::DateTime& now, const rig::DateTime& finish);

class CompaniesComponents {
public:
    static void Register();
};
