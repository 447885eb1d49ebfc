#include "game/companies/CompaniesScreen.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "game/companies/CompanyPrize.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using namespace Caseworks::Companies;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using rig::GameObject;

namespace {

constexpr int kBuyPrice = 30;

std::string Tr(const std::string& key) {
    return LanguageTranslator::TranslateByKey(key);
}

std::string Fill(const std::string& key, const std::string& a, const std::string& b = "",
                 const std::string& c = "") {
    std::string s = Tr(key);
    const std::string args[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = s.find(mark); at != std::string::npos;
             at = s.find(mark, at + args[i].size()))
            s.replace(at, mark.size(), args[i]);
    }
    return s;
}

void SetText(GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<rig::Text>()) t->SetText(text);
}

void SetText(GameObject* go, const char* child, const std::string& text) {
    if (!go) return;
    if (rig::Transform* t = go->transform()->Find(child)) SetText(t->gameObject(), text);
}

void Show(const rig::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void OnClick(GameObject* go, std::function<void()> action) {
    if (!go) return;
    if (auto* b = go->GetComponent<rig::Button>()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

std::string Whole(float v) {
    return fmt::format("{:.0f}", v);
}

rig::DateTime Now() {
    return CompanyInvestmentHandler::NetworkTime()();
}

}  // namespace

void CompaniesScreen::Start() {
    Show(ErrorPanel, false);
    Show(ListPanel, false);
    Show(CompanyPanel, false);
    Show(ResultPanel, false);
    Show(LoadingPanel, true);
    if (RowTemplate) RowTemplate->SetActive(false);
    auto alive = alive_;
    CompaniesController::Load(Now(), [this, alive](bool ok) {
        if (*alive) Loaded(ok);
    });
}

void CompaniesScreen::Loaded(bool ok) {
    Show(LoadingPanel, false);
    if (!ok) {
        Show(ErrorPanel, true);
        return;
    }
    if (!CompaniesController::VersionGateMessage().empty()) {
        PopupDialog::Show(
            PopupType::Error,
            Fill("companyUpdate", CompaniesController::localCompaniesSystem->actualVersion));
        Close();
        return;
    }
    auto alive = alive_;
    CompaniesController::SetInvestsEvents();
    investAction_ = CompaniesController::OnInvestValueChange([this, alive] {
        if (*alive) RefreshBattle();
    });
    Rebuild();
    const auto& result = CompaniesController::localCompaniesSystem->battleResult;
    if (result && !result->IsViewed()) {
        const CompanyBattleResults shown = *result;
        const float paid = CompaniesController::SettleViewedResult(shown);
        std::string text =
            Fill("companyResultWinner", shown.GetWinnerCompany(), Whole(shown.reward));
        if (paid > 0) text += "\n" + Fill("companyResultReward", fmt::format("{:.5f}", paid));
        SetText(ResultText.get(), text);
        Show(ResultPanel, true);
    }
}

void CompaniesScreen::Rebuild() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree) return;
    const Company* own = tree->GetUserCompany(CompaniesController::OwnHash());
    Show(ListPanel, own == nullptr);
    Show(CompanyPanel, own != nullptr);
    if (own)
        ShowCompany(*own);
    else
        BuildList();
}

void CompaniesScreen::BuildList() {
    if (!ListContent || !RowTemplate) return;
    for (int i = ListContent->transform()->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(ListContent->transform()->GetChild(i)->gameObject());
    auto& tree = *CompaniesController::localCompaniesSystem;
    for (auto& [name, company] : tree.companies) {
        GameObject* row = GameObject::Instantiate(RowTemplate.get(), ListContent->transform());
        row->SetName(name);
        row->SetActive(true);
        SetText(row, "Name", name);
        SetText(
            row, "Members",
            fmt::format("{} / {}", company.participants.size(), CompaniesController::CompanySlots));
        const std::string n = name;
        if (rig::Transform* join = row->transform()->Find("Join"))
            OnClick(join->gameObject(), [this, n] { Join(n, false); });
        if (rig::Transform* buy = row->transform()->Find("Buy")) {
            buy->gameObject()->SetActive(!company.HasOwner());
            OnClick(buy->gameObject(), [this, n] { Join(n, true); });
        }
    }
}

void CompaniesScreen::Join(const std::string& name, bool buy) {
    if (busy_ || !CompaniesController::localCompaniesSystem) return;
    const Company* c = CompaniesController::localCompaniesSystem->GetCompany(name);
    auto user = DataBaseController::localUser();
    if (!c || !user) return;
    const int members = static_cast<int>(c->participants.size());
    if (!buy && members >= CompaniesController::CompanySlots) {
        PopupDialog::Show(PopupType::Error,
                          Fill("companyFull", std::to_string(members),
                               std::to_string(CompaniesController::CompanySlots)));
        return;
    }
    if (buy && !UserOperations::CanChangeCompanyGems(*user, -kBuyPrice)) {
        PopupDialog::Show(PopupType::Error, Tr("notifyNoMoney"));
        return;
    }
    busy_ = true;
    auto alive = alive_;
    auto done = [this, alive, buy](bool ok) {
        if (!*alive) return;
        busy_ = false;
        if (!ok) {
            PopupDialog::Show(PopupType::Error, Tr("companyJoinFailed"));
            return;
        }
        // Charged only once both writes are confirmed.
        if (buy) {
            if (auto u = DataBaseController::localUser()) {
                UserOperations::ChangeCompanyGems(*u, -kBuyPrice);
                DataBaseController::SaveLocalUser();
            }
        }
        Rebuild();
    };
    if (buy)
        CompaniesController::BuyCompany(name, done);
    else
        CompaniesController::JoinToCompany(name, done);
}

void CompaniesScreen::ShowCompany(const Company& company) {
    SetText(CompanyName.get(), company.name);
    SetText(MembersIndicator.get(),
            fmt::format("{} / {}", company.participants.size(), CompaniesController::CompanySlots));
    SetText(CupsIndicator.get(), std::to_string(company.stats.cups));
    const CompanyParticipant* own = company.Find(CompaniesController::OwnHash());
    Show(LeaveButton, !own || own->role != CompanyParticipantRole::Owner);
    if (chatCompany_ != company.name) {
        chatCompany_ = company.name;
        chat_ = std::make_unique<CompanyChat>(company.name, 50);
        auto alive = alive_;
        chat_->Open([this, alive] {
            if (*alive) RefreshChat();
        });
    }
    RefreshChat();
    RefreshBattle();
    RefreshPrize();
}

void CompaniesScreen::RefreshBattle() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree) return;
    const Company* own = tree->GetUserCompany(CompaniesController::OwnHash());
    if (!own) return;
    const auto& battle = tree->battle;
    const bool running =
        battle.battleStarted && Now() != rig::DateTime() && Now() <= battle.EndTime();
    Show(NoBattlePanel, !running);
    Show(StatusPanel, running);
    Show(InvestRating, running);
    Show(InvestGem, running);
    if (!running) return;
    const auto rating = tree->GetCompaniesRating();
    SetText(StatusText.get(), Fill("companyStatus", own->name, Whole(own->GetSummaryInvests()),
                                   rating.empty() ? ""
                                                  : rating.front().companyName + " " +
                                                        Whole(rating.front().summaryRating)));
    SetText(TimeLeft.get(), CountdownText(battle.EndTime() - Now()));
}

void CompaniesScreen::RefreshChat() {
    if (!chat_ || !MessagesText) return;
    std::string text;
    const auto& rows = chat_->Rows();
    const size_t from = rows.size() > 8 ? rows.size() - 8 : 0;
    for (size_t i = from; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (!text.empty()) text += "\n";
        text += (r.own ? Tr("companyChatYou") : r.message.user.userName) + ": " + r.message.message;
    }
    SetText(MessagesText.get(), text.empty() ? Tr("companyChatEmpty") : text);
}

void CompaniesScreen::RefreshPrize() {
    // Without the trusted time nothing is counted: the button waits.
    const bool known = Now() != rig::DateTime();
    const bool ready = known && CompanyPrize::IsReady(Now());
    if (auto* b = PrizeButton ? PrizeButton->GetComponent<rig::Button>() : nullptr)
        b->SetInteractable(ready);
    SetText(PrizeText.get(), ready   ? Tr("companyPrizeCollect")
                             : known ? CompanyPrize::TimerText(Now())
                                     : Tr("companyPrizeWaitTime"));
}

void CompaniesScreen::Update() {
    tick_ += rig::Time::deltaTime();
    if (tick_ < 1) return;
    tick_ = 0;
    if (CompanyPanel && CompanyPanel->activeSelf()) {
        RefreshBattle();
        RefreshPrize();
    }
}

void CompaniesScreen::OnDestroy() {
    *alive_ = false;
    if (investAction_) CompaniesController::RemoveInvestAction(investAction_);
    if (chat_) chat_->Close();
}

void CompaniesScreen::Close() {
    rig::SceneManager::LoadScene(kMainRoom);
}

void CompaniesScreen::Invest(InvestKind kind) {
    auto alive = alive_;
    CompaniesController::Invest(kind, [this, alive](InvestOutcome o) {
        if (!*alive) return;
        if (!o.ok) PopupDialog::Show(PopupType::Error, Tr(o.message));
        RefreshBattle();
    });
}

void CompaniesScreen::MakeRatingInvest() {
    Invest(InvestKind::Reputation);
}

void CompaniesScreen::MakeGemInvest() {
    Invest(InvestKind::Gem);
}

void CompaniesScreen::Leave() {
    if (busy_) return;
    busy_ = true;
    auto alive = alive_;
    CompaniesController::LeaveFromCompany([this, alive](bool ok) {
        if (!*alive) return;
        busy_ = false;
        if (!ok) {
            PopupDialog::Show(PopupType::Error, Tr("companyLeaveFailed"));
            return;
        }
        if (chat_) chat_->Close();
        chat_.reset();
        chatCompany_.clear();
        Rebuild();
    });
}

void CompaniesScreen::SendMessage() {
    auto* field = InputFieldMessage ? InputFieldMessage->GetComponent<rig::InputField>() : nullptr;
    if (!field || !chat_) return;
    const std::string text = field->text();
    auto alive = alive_;
    chat_->Send(text, [this, alive](bool ok) {
        if (!*alive) return;
        auto* f = InputFieldMessage ? InputFieldMessage->GetComponent<rig::InputField>() : nullptr;
        if (ok) {
            if (f) f->SetText("");
        } else {
            PopupDialog::Show(PopupType::Error, Tr("companyChatFailed"));
        }
    });
}

void CompaniesScreen::CollectPrize() {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own) return;
    const auto outcome = CompanyPrize::Collect(own->name, Now());
    if (outcome.part)
        PopupDialog::Show(PopupType::Info, Fill("companyPrizeGot", outcome.part->ShortName()));
    else
        PopupDialog::Show(PopupType::Error, Tr(outcome.message));
    RefreshPrize();
}

void CompaniesScreen::OpenInventory() {
    Show(ChatPanel, false);
    Show(InventoryPanel, true);
    GenerateInventoryMenu();
}

void CompaniesScreen::OpenChat() {
    Show(InventoryPanel, false);
    Show(ChatPanel, true);
}

namespace {
void Clear(const rig::Ref<GameObject>& content) {
    if (!content) return;
    for (rig::Transform* child : content->transform()->Children())
        rig::Object::DestroyImmediate(child->gameObject());
}

// Lays a list out at once, so its new rows have their places before the next tap.
void Relayout(const rig::Ref<GameObject>& content) {
    if (!content) return;
    if (auto* rt = dynamic_cast<rig::RectTransform*>(content->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}
}  // namespace

void CompaniesScreen::GenerateInventoryMenu() {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own || !InventoryContent || !DepositContent || !WithdrawRow || !DepositRow) return;
    const std::string company = own->name;
    Clear(InventoryContent);
    Clear(DepositContent);
    shownItems_ = 0;
    auto alive = alive_;
    CompanyInventory::Load(
        company,
        [this, alive, company](std::optional<Caseworks::Data::ItemStack> stack, bool present) {
            if (!*alive || !stack) return;
            const auto items = CompanyInventory::CompanyViewItems(*stack);
            Show(NoInventory, !present || items.empty());
            for (const auto& item : items) {
                if (shownItems_ >= ItemsLimit) break;
                GameObject* row =
                    GameObject::Instantiate(WithdrawRow.get(), InventoryContent->transform());
                row->SetActive(true);
                SetText(row, "ShortName", item->ShortName());
                if (rig::Transform* b = row->transform()->Find("Action"))
                    OnClick(b->gameObject(), [this, company, item] {
                        auto alive2 = alive_;
                        CompanyInventory::Withdraw(company, item, [this, alive2](InventoryMove m) {
                            if (*alive2) Moved(m);
                        });
                    });
                ++shownItems_;
            }
            Relayout(InventoryContent);
        });
    auto user = DataBaseController::localUser();
    if (!user || !user->GetInventory()) return;
    Caseworks::Data::ItemStack mine;
    static_cast<Caseworks::Data::PartLists&>(mine) = *user->GetInventory();
    mine.os = user->GetInventory()->os;
    mine.osP = user->GetInventory()->osP;
    int shown = 0;
    for (const auto& item : CompanyInventory::DepositItems(mine)) {
        if (shown++ >= ItemsLimit) break;
        GameObject* row = GameObject::Instantiate(DepositRow.get(), DepositContent->transform());
        row->SetActive(true);
        SetText(row, "ShortName", item->ShortName());
        if (rig::Transform* b = row->transform()->Find("Action"))
            OnClick(b->gameObject(), [this, company, item] {
                if (shownItems_ >= ItemsLimit) {
                    PopupDialog::Show(PopupType::Error, Tr("companyInventoryFull"));
                    return;
                }
                auto alive2 = alive_;
                CompanyInventory::Deposit(company, item, [this, alive2](InventoryMove m) {
                    if (*alive2) Moved(m);
                });
            });
    }
    Relayout(DepositContent);
}

void CompaniesScreen::Moved(InventoryMove move) {
    switch (move) {
        case InventoryMove::Done:
        case InventoryMove::Busy:
            break;
        case InventoryMove::Gone:
            PopupDialog::Show(PopupType::Error, Tr("companyInventoryGone"));
            break;
        case InventoryMove::InBattle:
            PopupDialog::Show(PopupType::Error, Tr("companyInventoryInBattle"));
            break;
        case InventoryMove::NotHeld:
        case InventoryMove::Failed:
            PopupDialog::Show(PopupType::Error, Tr("companyInventoryFailed"));
            break;
    }
    GenerateInventoryMenu();
}

void CompaniesScreen::OpenMembers() {
    Show(MembersPanel, true);
    GenerateMembers();
}

void CompaniesScreen::CloseMembers() {
    Show(MembersPanel, false);
}

void CompaniesScreen::GenerateMembers() {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own || !MembersContent || !MemberRow) return;
    Clear(MembersContent);
    const std::string company = own->name;
    int shown = 0;
    for (const auto& member : CompaniesController::ListMembers(*own, "")) {
        if (shown++ >= 8) break;
        GameObject* row = GameObject::Instantiate(MemberRow.get(), MembersContent->transform());
        row->SetActive(true);
        row->SetName(member.user.userHash);
        SetText(row, "Name", member.user.userName);
        SetText(row, "Role",
                Tr(member.role == CompanyParticipantRole::Owner   ? "companyRoleOwner"
                   : member.role == CompanyParticipantRole::Moder ? "companyRoleModer"
                                                                  : "companyRoleParticipant"));
        const MemberRights rights = CompaniesController::RightsOver(
            *own, CompaniesController::OwnHash(), member.user.userHash);
        const std::string hash = member.user.userHash;
        auto alive = alive_;
        auto after = [this, alive](bool ok) {
            if (!*alive) return;
            if (!ok) PopupDialog::Show(PopupType::Error, Tr("companyMemberFailed"));
            GenerateMembers();
            Rebuild();
        };
        auto wire = [&](const char* child, bool on, std::function<void()> action) {
            rig::Transform* t = row->transform()->Find(child);
            if (!t) return;
            t->gameObject()->SetActive(on);
            OnClick(t->gameObject(), std::move(action));
        };
        wire("Kick", rights.kick, [company, hash, after] {
            CompaniesController::KickParticipant(company, hash, after);
        });
        wire("Promote", rights.promote, [company, hash, after] {
            CompaniesController::SetRole(company, hash, CompanyParticipantRole::Moder, after);
        });
        wire("Demote", rights.demote, [company, hash, after] {
            CompaniesController::SetRole(company, hash, CompanyParticipantRole::Participant, after);
        });
    }
    Relayout(MembersContent);
}

void CompaniesScreen::CloseResult() {
    Show(ResultPanel, false);
}

void CompaniesScreenComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<CompaniesScreen>();
    Methods::Register<CompaniesScreen>("Close", &CompaniesScreen::Close);
    Methods::Register<CompaniesScreen>("MakeRatingInvest", &CompaniesScreen::MakeRatingInvest);
    Methods::Register<CompaniesScreen>("MakeGemInvest", &CompaniesScreen::MakeGemInvest);
    Methods::Register<CompaniesScreen>("Leave", &CompaniesScreen::Leave);
    Methods::Register<CompaniesScreen>("SendMessage", &CompaniesScreen::SendMessage);
    Methods::Register<CompaniesScreen>("CollectPrize", &CompaniesScreen::CollectPrize);
    Methods::Register<CompaniesScreen>("CloseResult", &CompaniesScreen::CloseResult);
    Methods::Register<CompaniesScreen>("OpenInventory", &CompaniesScreen::OpenInventory);
    Methods::Register<CompaniesScreen>("OpenChat", &CompaniesScreen::OpenChat);
    Methods::Register<CompaniesScreen>("OpenMembers", &CompaniesScreen::OpenMembers);
    Methods::Register<CompaniesScreen>("CloseMembers", &CompaniesScreen::CloseMembers);
}
