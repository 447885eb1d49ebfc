#pragma once
// The companies screen (its own scene, "Companies", opened from the room): the 17 companies
// with their member counts, joining and buying one, and for a member his company: its emblem
// name, members and cups, the running battle (the player's and the leading company's totals,
// the time left, the two invest buttons) and the battle view with every company's points,
// leaving, the company chat, the shared inventory, the members with their search, the daily
// prize and the result of the last battle, shown and paid once; for everyone the all-time
// rating of the companies and the company-gem panel. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/companies/CompaniesController.h"
#include "game/companies/CompanyChat.h"
#include "game/companies/CompanyInventory.h"

class CompaniesScreen : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "CompaniesScreen";
    static constexpr const char* kSceneName = "Companies";
    static constexpr int kMainRoom = 1;

    rig::Ref<rig::GameObject> LoadingPanel, ErrorPanel, ListPanel, ListContent, RowTemplate,
        CompanyPanel, CompanyName, MembersIndicator, CupsIndicator, NoBattlePanel, StatusPanel,
        StatusText, TimeLeft, InvestRating, InvestGem, LeaveButton, MessagesText, InputFieldMessage,
        SendButton, PrizeButton, PrizeText, ResultPanel, ResultRatingsContent, ResultRow,
        WinnerCompanyIcon, WinnerName, WinnerReward, RewardPanel, RewardValue, ChatPanel,
        InventoryPanel, InventoryContent, InventoryLoading, DepositPanel, DepositContent,
        NoInventory, InventoryCard, MembersPanel, MembersContent, MemberRow, MembersSearch,
        BattleViewPanel, RatingsContent, BattleRow, ViewCompanyName, ViewCompanyScore,
        ViewLeaderName, ViewLeaderScore, ViewTimeLeft, ViewBattlePrize, ViewLoading, RatingPanel,
        RatingPanelContent, RatingRow, RatingGoldValue, RatingSilverValue, RatingBronzeValue,
        RatingGoldIcon, RatingSilverIcon, RatingBronzeIcon, CoinsPanel, CoinsBalance, CoinPieces,
        CoinPiecesProgress, FreePieces;

    template <class V>
    void Fields(V& v) {
        v("LoadingPanel", LoadingPanel);
        v("ErrorPanel", ErrorPanel);
        v("ListPanel", ListPanel);
        v("ListContent", ListContent);
        v("RowTemplate", RowTemplate);
        v("CompanyPanel", CompanyPanel);
        v("CompanyName", CompanyName);
        v("MembersIndicator", MembersIndicator);
        v("CupsIndicator", CupsIndicator);
        v("NoBattlePanel", NoBattlePanel);
        v("StatusPanel", StatusPanel);
        v("StatusText", StatusText);
        v("TimeLeft", TimeLeft);
        v("InvestRating", InvestRating);
        v("InvestGem", InvestGem);
        v("LeaveButton", LeaveButton);
        v("MessagesText", MessagesText);
        v("InputFieldMessage", InputFieldMessage);
        v("SendButton", SendButton);
        v("PrizeButton", PrizeButton);
        v("PrizeText", PrizeText);
        v("ResultPanel", ResultPanel);
        v("ResultRatingsContent", ResultRatingsContent);
        v("ResultRow", ResultRow);
        v("WinnerCompanyIcon", WinnerCompanyIcon);
        v("WinnerName", WinnerName);
        v("WinnerReward", WinnerReward);
        v("RewardPanel", RewardPanel);
        v("RewardValue", RewardValue);
        v("ChatPanel", ChatPanel);
        v("InventoryPanel", InventoryPanel);
        v("InventoryContent", InventoryContent);
        v("InventoryLoading", InventoryLoading);
        v("DepositPanel", DepositPanel);
        v("DepositContent", DepositContent);
        v("NoInventory", NoInventory);
        v("InventoryCard", InventoryCard);
        v("MembersPanel", MembersPanel);
        v("MembersContent", MembersContent);
        v("MemberRow", MemberRow);
        v("MembersSearch", MembersSearch);
        v("BattleViewPanel", BattleViewPanel);
        v("RatingsContent", RatingsContent);
        v("BattleRow", BattleRow);
        v("ViewCompanyName", ViewCompanyName);
        v("ViewCompanyScore", ViewCompanyScore);
        v("ViewLeaderName", ViewLeaderName);
        v("ViewLeaderScore", ViewLeaderScore);
        v("ViewTimeLeft", ViewTimeLeft);
        v("ViewBattlePrize", ViewBattlePrize);
        v("ViewLoading", ViewLoading);
        v("RatingPanel", RatingPanel);
        v("RatingPanelContent", RatingPanelContent);
        v("RatingRow", RatingRow);
        v("RatingGoldValue", RatingGoldValue);
        v("RatingSilverValue", RatingSilverValue);
        v("RatingBronzeValue", RatingBronzeValue);
        v("RatingGoldIcon", RatingGoldIcon);
        v("RatingSilverIcon", RatingSilverIcon);
        v("RatingBronzeIcon", RatingBronzeIcon);
        v("CoinsPanel", CoinsPanel);
        v("CoinsBalance", CoinsBalance);
        v("CoinPieces", CoinPieces);
        v("CoinPiecesProgress", CoinPiecesProgress);
        v("FreePieces", FreePieces);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Bound to the scene's buttons.
    void Close();
    void MakeRatingInvest();
    void MakeGemInvest();
    void Leave();
    void SendMessage();
    void CollectPrize();
    void CloseResult();
    // A settled battle not yet shown on this device: the winner, the prize pool, every
    // company's points in the result's order, and the player's share when he is paid one
    // (paid and marked viewed here, so at most once).
    void DisplayBattleResult(const Caseworks::Companies::CompanyBattleResults& result);
    void OpenInventory();
    void OpenChat();
    void OpenMembers();
    void CloseMembers();
    void SearchMembers(std::string text);
    void OpenDepositPanel();
    void CloseDepositPanel();
    void OpenBattleViewPanel();
    void CloseBattleViewPanel();
    void OpenRatingPanel();
    void CloseRatingPanel();
    void OpenCoinsPanel();
    void CloseCoinsPanel();
    void FreePiecesClick();

    // Cards in the company view at which the deposit panel no longer opens.
    static constexpr int ItemsLimit = 6;

private:
    void Loaded(bool ok);
    void Rebuild();
    void BuildList();
    void ShowCompany(const Caseworks::Companies::Company& company);
    void RefreshBattle();
    void RefreshChat();
    void RefreshPrize();
    void Join(const std::string& company, bool buy);
    void Invest(Caseworks::Companies::InvestKind kind);
    void GenerateInventoryMenu();
    void GenerateDepositPanel();
    void GenerateMembers(const std::string& search);
    void GenerateBattleView();
    void BattleViewCountdown();
    void GenerateRatingPanel();
    void GenerateCoinsPanel();
    void Moved(Caseworks::Companies::InventoryMove move, bool deposit);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Caseworks::Companies::CompaniesController::InvestAction investAction_;
    std::unique_ptr<Caseworks::Companies::CompanyChat> chat_;
    std::string chatCompany_;
    bool busy_ = false;
    float tick_ = 0;
    int shownItems_ = 0;
    int inventoryLoads_ = 0;  // the company view's reloads, so only the last one fills it
};

// The companies screen's component types and methods (CompaniesComponents registers them).
class CompaniesScreenComponents {
public:
    static void Register();
};
