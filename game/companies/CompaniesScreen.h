#pragma once
// The companies screen (its own scene, "Companies", opened from the room): the 17 companies
// with their member counts, joining and buying one, and for a member his company: its emblem
// name, members and cups, the running battle (the player's and the leading company's totals,
// the time left, the two invest buttons), leaving, the company chat, the daily prize and the
// result of the last battle, shown and paid once. Main thread only.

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
        SendButton, PrizeButton, PrizeText, ResultPanel, ResultText, ChatPanel, InventoryPanel,
        InventoryContent, DepositContent, NoInventory, WithdrawRow, DepositRow, MembersPanel,
        MembersContent, MemberRow;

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
        v("ResultText", ResultText);
        v("ChatPanel", ChatPanel);
        v("InventoryPanel", InventoryPanel);
        v("InventoryContent", InventoryContent);
        v("DepositContent", DepositContent);
        v("NoInventory", NoInventory);
        v("WithdrawRow", WithdrawRow);
        v("DepositRow", DepositRow);
        v("MembersPanel", MembersPanel);
        v("MembersContent", MembersContent);
        v("MemberRow", MemberRow);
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
    void OpenInventory();
    void OpenChat();
    void OpenMembers();
    void CloseMembers();

    // Cards the company view shows at most; at this many the deposit is refused.
    static constexpr int ItemsLimit = 4;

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
    void GenerateMembers();
    void Moved(Caseworks::Companies::InventoryMove move);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Caseworks::Companies::CompaniesController::InvestAction investAction_;
    std::unique_ptr<Caseworks::Companies::CompanyChat> chat_;
    std::string chatCompany_;
    bool busy_ = false;
    float tick_ = 0;
    int shownItems_ = 0;
};

// The companies screen's component types and methods (CompaniesComponents registers them).
class CompaniesScreenComponents {
public:
    static void Register();
};
