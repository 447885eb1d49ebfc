/*
 * Drives the companies scene from the shared tree in CompaniesController::localCompaniesSystem: it
 * loads the tree once, then shows either the list of companies to join or buy or the local
 * player's own company. Rebuild makes that choice and runs again after a join, a leave or a member
 * change, while Update redraws the timers about once a second. Panels are emptied and rebuilt from
 * the tree or from a fresh read rather than patched. Writes go through CompaniesController,
 * CompanyInventory, CompanyPrize and CompanyChat. Callbacks that may end after the screen is gone
 * hold a copy of alive_ and test it before they touch the screen.
 */
#include "game/companies/CompaniesScreen.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/companies/CompanyPrize.h"
#include "game/companies/CompanyViews.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/shops/InventoryScreen.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using namespace Caseworks::Companies;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using rig::GameObject;

namespace {

// Price of an ownerless company in company gems. Join passes it negated, as a change of -30, both
// to the check before the write and to the charge after it, so the two cannot drift apart.
constexpr int kBuyPrice = 30;

// Short form of the translation lookup, used for the labels and messages of this screen.
std::string Tr(const std::string& key) {
    return LanguageTranslator::TranslateByKey(key);
}

// Translates the key and puts a, b and c in place of {0}, {1} and {2}, at every occurrence. With a
// = "300" and b = "300", a text "{0} of {1}" becomes "300 of 300". A mark whose argument was not
// passed is replaced by nothing, so it does not reach the player.
std::string Fill(const std::string& key, const std::string& a, const std::string& b = "",
                 const std::string& c = "") {
    std::string s = Tr(key);
    const std::string args[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so an argument that itself contains the
        // mark being replaced cannot make this loop endless.
        for (size_t at = s.find(mark); at != std::string::npos;
             at = s.find(mark, at + args[i].size()))
            s.replace(at, mark.size(), args[i]);
    }
    return s;
}

// A missing object or one without a Text is passed over, so callers need not test the scene
// references they hand in.
void SetText(GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<rig::Text>()) t->SetText(text);
}

// Looks the label up by its child name under go; a row that has no such child simply goes without
// the text.
void SetText(GameObject* go, const char* child, const std::string& text) {
    if (!go) return;
    if (rig::Transform* t = go->transform()->Find(child)) SetText(t->gameObject(), text);
}

void Show(const rig::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Replaces the button's listeners instead of adding to them, so wiring the same button twice still
// gives one action per tap.
void OnClick(GameObject* go, std::function<void()> action) {
    if (!go) return;
    if (auto* b = go->GetComponent<rig::Button>()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

// Points and rewards are shown without decimals, rounded and not cut: 1249.6 gives "1250".
std::string Whole(float v) {
    return fmt::format("{:.0f}", v);
}

// NetworkTime() returns a reference to the clock function and the second pair of parentheses calls
// it, so a clock put there by a test is used here too. A default DateTime means that the trusted
// time is not known yet, and callers test for it before they count anything.
rig::DateTime Now() {
    return CompanyInvestmentHandler::NetworkTime()();
}

}  // namespace

// Leaves nothing but the loading panel visible until the tree has been read; Loaded then decides
// what appears.
void CompaniesScreen::Start() {
    Show(ErrorPanel, false);
    Show(ListPanel, false);
    Show(CompanyPanel, false);
    Show(ResultPanel, false);
    Show(BattleViewPanel, false);
    Show(RatingPanel, false);
    Show(CoinsPanel, false);
    Show(DepositPanel, false);
    Show(LoadingPanel, true);
    // The template is hidden itself, and BuildList switches on each copy it makes of it.
    if (RowTemplate) RowTemplate->SetActive(false);
    // The flag is shared, not copied: OnDestroy sets it to false and every callback holding it
    // sees that. The callback must test it before using `this`, since the screen may have been
    // destroyed while the read was running.
    auto alive = alive_;
    CompaniesController::Load(Now(), [this, alive](bool ok) {
        if (*alive) Loaded(ok);
    });
}

// Takes one of three ways: a failed read ends on the error panel, a version mismatch goes back to
// the main room, and otherwise the listeners are set and the view is built. The version is tested
// before any listener is registered, so a refused tree leaves nothing to undo.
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
    // The handle is kept because OnDestroy needs it to take this callback off the controller's
    // list again.
    investAction_ = CompaniesController::OnInvestValueChange([this, alive] {
        if (*alive) RefreshBattle();
    });
    Rebuild();
    // DisplayBattleResult settles the result and marks it viewed on this device, so the same
    // result does not come up at the next start of the screen.
    const auto& result = CompaniesController::localCompaniesSystem->battleResult;
    if (result && !result->IsViewed()) DisplayBattleResult(*result);
}

// Works from the tree in memory and reads nothing from the server. Being a member of some company
// is what decides between the two panels, so it has to run after every change of membership.
void CompaniesScreen::Rebuild() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree) return;
    // Null when the local player belongs to no company. The pointer leads into the shared tree, so
    // it is used at once and not kept.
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
    // Goes from the last child to the first, so that removing one does not shift the indexes still
    // to be visited.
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
        // The tap comes long after this loop, so the handlers capture a copy of the name and not a
        // reference into the tree. Join looks the company up again by that name.
        const std::string n = name;
        if (rig::Transform* join = row->transform()->Find("Join"))
            OnClick(join->gameObject(), [this, n] { Join(n, false); });
        if (rig::Transform* buy = row->transform()->Find("Buy")) {
            // A company that has an owner cannot be bought, so its row offers joining alone.
            buy->gameObject()->SetActive(!company.HasOwner());
            OnClick(buy->gameObject(), [this, n] { Join(n, true); });
        }
    }
}

// Checks what can be told locally, then hands the write to the controller, which reports through
// `done`. The early returns come before busy_ is set, so a refused attempt does not lock the
// screen.
void CompaniesScreen::Join(const std::string& name, bool buy) {
    if (busy_ || !CompaniesController::localCompaniesSystem) return;
    const Company* c = CompaniesController::localCompaniesSystem->GetCompany(name);
    auto user = DataBaseController::localUser();
    if (!c || !user) return;
    const int members = static_cast<int>(c->participants.size());
    // With 300 slots, a company of 299 members can still be joined and one of 300 is refused here,
    // before anything is written.
    if (!buy && members >= CompaniesController::CompanySlots) {
        PopupDialog::Show(PopupType::Error,
                          Fill("companyFull", std::to_string(members),
                               std::to_string(CompaniesController::CompanySlots)));
        return;
    }
    // Asks whether the balance would bear a change of -30; nothing is taken at this point.
    if (buy && !UserOperations::CanChangeCompanyGems(*user, -kBuyPrice)) {
        PopupDialog::Show(PopupType::Error, Tr("notifyNoMoney"));
        return;
    }
    // Blocks a second join, purchase or leave until this one has ended; Leave tests the same flag.
    // It is cleared in `done` on success and on failure alike.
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
            // The user is fetched again instead of reusing the one from the check, as time has
            // passed while the writes were running.
            if (auto u = DataBaseController::localUser()) {
                UserOperations::ChangeCompanyGems(*u, -kBuyPrice);
                DataBaseController::SaveLocalUser();
            }
        }
        // The player now belongs to a company in the tree, so this swaps the list for the company
        // panel.
        Rebuild();
    };
    if (buy)
        CompaniesController::BuyCompany(name, done);
    else
        CompaniesController::JoinToCompany(name, done);
}

// Fills the company panel from the tree and then refreshes the chat, the battle and the prize. It
// runs again after member changes, so it must not disturb what is already open.
void CompaniesScreen::ShowCompany(const Company& company) {
    SetText(CompanyName.get(), company.name);
    SetText(MembersIndicator.get(),
            fmt::format("{} / {}", company.participants.size(), CompaniesController::CompanySlots));
    SetText(CupsIndicator.get(), std::to_string(company.stats.cups));
    const CompanyParticipant* own = company.Find(CompaniesController::OwnHash());
    // The controller refuses to let an owner leave, so he is not offered the button.
    Show(LeaveButton, !own || own->role != CompanyParticipantRole::Owner);
    // The chat is opened once per company. When a member change rebuilds the same company the name
    // is equal and the open chat stays, while another name replaces it. Leave clears the name, so
    // joining the same company again opens a new chat.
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

// Redraws the battle part of the company panel. It is called on each tick of Update, after an
// investment and whenever the controller reports changed investments, so it has to be repeatable
// at any moment.
void CompaniesScreen::RefreshBattle() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree) return;
    const Company* own = tree->GetUserCompany(CompaniesController::OwnHash());
    if (!own) return;
    const auto& battle = tree->battle;
    // Running needs a started battle, a known time and an end not yet passed, the end moment
    // itself still counting. The unknown time is ruled out first, since a default DateTime
    // compared with the end would tell nothing.
    const bool running =
        battle.battleStarted && Now() != rig::DateTime() && Now() <= battle.EndTime();
    // A started battle whose time left cannot be told yet is not shown as no battle.
    const bool waiting = battle.battleStarted && Now() == rig::DateTime();
    if (CompanyPanel) {
        // The button follows battleStarted alone, so the ranking can be opened even while the time
        // left is unknown.
        if (rig::Transform* t = CompanyPanel->transform()->Find("Battle/BattleViewButton"))
            t->gameObject()->SetActive(battle.battleStarted);
        if (rig::Transform* t = CompanyPanel->transform()->Find("Battle/BattleWaitTime"))
            t->gameObject()->SetActive(waiting);
    }
    // Returns at once while the battle view is closed; while it is open, this keeps its ranking in
    // step with the tree.
    GenerateBattleView();
    Show(NoBattlePanel, !running && !waiting);
    Show(StatusPanel, running);
    Show(InvestRating, running);
    Show(InvestGem, running);
    if (!running) return;
    // The status line takes three values: the own company's name, its points, and the first entry
    // of the rating with its points. The last stays blank when the rating is empty.
    const auto rating = tree->GetCompaniesRating();
    SetText(StatusText.get(), Fill("companyStatus", own->name, Whole(own->GetSummaryInvests()),
                                   rating.empty() ? ""
                                                  : rating.front().companyName + " " +
                                                        Whole(rating.front().summaryRating)));
    SetText(TimeLeft.get(), CountdownText(battle.EndTime() - Now()));
}

// Joins the newest messages into one text, one line each, oldest first.
void CompaniesScreen::RefreshChat() {
    if (!chat_ || !MessagesText) return;
    std::string text;
    const auto& rows = chat_->Rows();
    // Shows at most the last eight rows: 11 rows start at index 3 and show 3 to 10. The sizes are
    // unsigned, so with 5 rows a plain 5 - 8 would wrap to a huge number; the test gives 0
    // instead.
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
    // The time is tested first, so IsReady is not asked about a time that is not known.
    const bool ready = known && CompanyPrize::IsReady(Now());
    if (auto* b = PrizeButton ? PrizeButton->GetComponent<rig::Button>() : nullptr)
        b->SetInteractable(ready);
    // Three texts in this order: ready to collect, the time left until then, and waiting for the
    // trusted time.
    SetText(PrizeText.get(), ready   ? Tr("companyPrizeCollect")
                             : known ? CompanyPrize::TimerText(Now())
                                     : Tr("companyPrizeWaitTime"));
}

// Gathers frame times and refreshes when they reach a second. The sum restarts at zero and drops
// the rest, so frames of 0.6 s refresh at 1.2 s and then count afresh, and one long pause causes a
// single refresh instead of several.
void CompaniesScreen::Update() {
    tick_ += rig::Time::deltaTime();
    if (tick_ < 1) return;
    tick_ = 0;
    if (CompanyPanel && CompanyPanel->activeSelf()) {
        RefreshBattle();
        RefreshPrize();
    }
    // Stands outside the test above because the battle view has its own panel and checks for
    // itself whether it is open.
    BattleViewCountdown();
}

void CompaniesScreen::OnDestroy() {
    *alive_ = false;
    // The controller's list of callbacks is static and outlives this screen, so the entry has to
    // be taken off by hand.
    if (investAction_) CompaniesController::RemoveInvestAction(investAction_);
    if (chat_) chat_->Close();
}

void CompaniesScreen::Close() {
    rig::SceneManager::LoadScene(kMainRoom);
}

// The controller checks the caps and the balance and does the paying; this shows how it ended. A
// refusal carries a translation key as its message. The battle part is redrawn either way, and the
// status label blinks only for an investment that went through.
void CompaniesScreen::Invest(InvestKind kind) {
    auto alive = alive_;
    CompaniesController::Invest(kind, [this, alive](InvestOutcome o) {
        if (!*alive) return;
        if (!o.ok) PopupDialog::Show(PopupType::Error, Tr(o.message));
        RefreshBattle();
        if (o.ok && StatusText)
            if (auto* a = StatusText->GetComponent<rig::Animation>()) a->Play("StatusScoreBlink");
    });
}

// This and MakeGemInvest take no argument, so that Register can bind each to a name of its own.
void CompaniesScreen::MakeRatingInvest() {
    Invest(InvestKind::Reputation);
}

void CompaniesScreen::MakeGemInvest() {
    Invest(InvestKind::Gem);
}

// Shares busy_ with Join, so a leave and a join cannot run at the same time.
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
        // Chat and name are dropped together. If the name stayed, ShowCompany would take the chat
        // for open when the player joins the same company again.
        if (chat_) chat_->Close();
        chat_.reset();
        chatCompany_.clear();
        Rebuild();
    });
}

// The field is emptied only after the message was sent, so a failed one stays there and can be
// sent again.
void CompaniesScreen::SendMessage() {
    auto* field = InputFieldMessage ? InputFieldMessage->GetComponent<rig::InputField>() : nullptr;
    if (!field || !chat_) return;
    const std::string text = field->text();
    auto alive = alive_;
    chat_->Send(text, [this, alive](bool ok) {
        if (!*alive) return;
        // Looked up anew, as the field found before sending may no longer be there when the answer
        // comes.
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
    // The outcome holds either the part won or the translation key of the reason why there is
    // none.
    const auto outcome = CompanyPrize::Collect(own->name, Now());
    if (outcome.part)
        PopupDialog::Show(PopupType::Info, Fill("companyPrizeGot", outcome.part->ShortName()));
    else
        PopupDialog::Show(PopupType::Error, Tr(outcome.message));
    // Runs after both outcomes, so the button and its timer show the state after the attempt
    // without waiting for the next tick.
    RefreshPrize();
}

// Inventory and chat take turns: opening one hides the other. The inventory is read anew each time
// it is opened.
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
// Destroys the children immediately, because callers fill the same content within the same call
// and OpenDepositPanel takes the number of children for the number of cards.
void Clear(const rig::Ref<GameObject>& content) {
    if (!content) return;
    for (rig::Transform* child : content->transform()->Children())
        rig::Object::DestroyImmediate(child->gameObject());
}
}  // namespace

namespace {

void SetSprite(GameObject* go, const std::string& path) {
    if (!go) return;
    if (auto* img = go->GetComponent<rig::Image>())
        img->sprite = rig::Resources::Load<rig::Sprite>(path);
}

// Gives null for a missing parent or child, so the result can go straight into SetText or
// SetSprite, which accept null.
GameObject* Child(GameObject* go, const char* path) {
    if (!go) return nullptr;
    rig::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Shows a panel that a hide clip may have faded out before.
void OpenPanel(const rig::Ref<GameObject>& panel) {
    if (!panel) return;
    // A hide clip still playing would go on fading the panel that is being opened, so it is
    // stopped before the alpha is restored.
    if (auto* a = panel->GetComponent<rig::Animation>()) a->Stop();
    if (auto* g = panel->GetComponent<rig::CanvasGroup>()) g->alpha = 1;
    panel->SetActive(true);
}

// Plays the panel's hide clip, which ends it hidden; without the clip it is hidden at once.
void HidePanel(const rig::Ref<GameObject>& panel, const char* clip) {
    // A panel that is already hidden is left alone, so closing it twice does no harm.
    if (!panel || !panel->activeSelf()) return;
    if (auto* a = panel->GetComponent<rig::Animation>(); a && a->Play(clip)) return;
    panel->SetActive(false);
}

// Sets a label and plays its blink when the text is a new one.
void SetTextBlinking(const rig::Ref<GameObject>& go, const std::string& text) {
    auto* t = go ? go->GetComponent<rig::Text>() : nullptr;
    if (!t) return;
    // Compared before the text is set. The battle view is rebuilt about once a second, and without
    // this test its labels would blink every time.
    if (t->text() != text)
        if (auto* a = go->GetComponent<rig::Animation>()) a->Play("CompanyValuesBlink");
    t->SetText(text);
}

// The company's name is appended to this path as it stands, so a logo is found only when its
// sprite bears exactly that name.
const char* kWhiteLogos = "Sprites/Inventory/ManufacturersWhite/";

// One company of a battle ranking: place, logo (the leader's in white, the others' dimmed),
// name, points and the leader's background.
void FillBattleRow(GameObject* row, const RankingRow& r, int place) {
    SetText(row, "Place", std::to_string(place));
    SetText(row, "CompanyName", r.companyName);
    SetText(row, "CompanyImpact", r.points);
    if (GameObject* icon = Child(row, "CompanyIcon")) {
        SetSprite(icon, kWhiteLogos + r.companyName);
        if (auto* img = icon->GetComponent<rig::Image>())
            img->color = r.leader ? rig::Color(1, 1, 1, 1) : rig::Color(0.55f, 0.6f, 0.68f, 1);
    }
    if (GameObject* back = Child(row, "LeaderBackground")) back->SetActive(r.leader);
}

}  // namespace

// ---- the shared inventory

namespace {
// A part card of the inventory screen for `item`; a tap runs `onTap`.
GameObject* AddPartCard(const rig::Ref<GameObject>& prefab, const rig::Ref<GameObject>& content,
                        const std::shared_ptr<Caseworks::Data::Item>& item, int index,
                        std::function<void()> onTap) {
    GameObject* go = GameObject::Instantiate(prefab.get(), content->transform());
    go->SetActive(true);
    go->SetName("Card " + std::to_string(index));
    if (auto* card = go->GetComponent<InventoryFlex>()) {
        // Init comes before the listeners are replaced, so that a tap on the card runs onTap and
        // nothing else.
        card->Init(item, 0, nullptr, nullptr, nullptr);
        if (rig::Button* b = card->itemBtn.get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(std::move(onTap));
        }
    }
    return go;
}
}  // namespace

// Empties the view, then reads the company's inventory and adds a card per item when the read
// ends. A tap on a card opens the context menu, its choice starts the withdrawal, and Moved
// rebuilds the view afterwards.
void CompaniesScreen::GenerateInventoryMenu() {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own || !InventoryContent || !InventoryCard) return;
    // A copy, since the callbacks below run later and must not depend on a pointer into the tree.
    const std::string company = own->name;
    Clear(InventoryContent);
    shownItems_ = 0;
    Show(InventoryLoading, true);
    // Numbers the reads so that the newest wins. If read 1 is still on its way when read 2 starts,
    // the counter stands at 2; read 1 then finds 1 != 2 and is dropped, and its cards do not
    // double those of read 2.
    const int load = ++inventoryLoads_;
    auto alive = alive_;
    CompanyInventory::Load(
        company, [this, alive, company, load](std::optional<Caseworks::Data::ItemStack> stack,
                                              bool present) {
            if (!*alive || load != inventoryLoads_) return;  // a later reload fills the view
            Show(InventoryLoading, false);
            if (!stack) return;  // a failed read leaves the view empty
            const auto items = CompanyInventory::CompanyViewItems(*stack);
            // An absent inventory node and one without anything to show look the same to the
            // player.
            Show(NoInventory, !present || items.empty());
            for (const auto& item : items) {
                AddPartCard(
                    InventoryCard, InventoryContent, item, shownItems_++, [this, company, item] {
                        // The flag is taken again at the tap and tested after both the menu and
                        // the withdrawal, as the screen may be closed during either wait.
                        auto alive2 = alive_;
                        HWContextMenu(*item, HWContextMenuMode::CompanyWithdraw,
                                      [this, alive2, company, item] {
                                          if (!*alive2) return;
                                          CompanyInventory::Withdraw(
                                              company, item, [this, alive2](InventoryMove m) {
                                                  if (*alive2) Moved(m, false);
                                              });
                                      });
                    });
            }
            FitToCards(InventoryContent.get());
        });
}

// Takes the number of cards now in the view as the fill level and lets DepositPanelOpens compare
// it with ItemsLimit. The panel is not opened at all when there is no room for a further item.
void CompaniesScreen::OpenDepositPanel() {
    const int cards = InventoryContent ? InventoryContent->transform()->childCount() : 0;
    if (!DepositPanelOpens(cards, ItemsLimit)) {
        PopupDialog::Show(PopupType::Error, Tr("companyInventoryFull"));
        return;
    }
    OpenPanel(DepositPanel);
    GenerateDepositPanel();
}

void CompaniesScreen::CloseDepositPanel() {
    HidePanel(DepositPanel, "DepositPanelHide");
}

// Builds the cards from the local player's own inventory, so unlike GenerateInventoryMenu it waits
// for no read and needs no load counter.
void CompaniesScreen::GenerateDepositPanel() {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own || !DepositContent || !InventoryCard) return;
    const std::string company = own->name;
    Clear(DepositContent);
    auto user = DataBaseController::localUser();
    if (!user || !user->GetInventory()) return;
    Caseworks::Data::ItemStack mine;
    // The assignment through the base class copies just the part lists; os and osP lie outside
    // them and follow one by one.
    static_cast<Caseworks::Data::PartLists&>(mine) = *user->GetInventory();
    mine.os = user->GetInventory()->os;
    mine.osP = user->GetInventory()->osP;
    int index = 0;
    for (const auto& item : CompanyInventory::DepositItems(mine)) {
        AddPartCard(InventoryCard, DepositContent, item, index++, [this, company, item] {
            auto alive = alive_;
            HWContextMenu(*item, HWContextMenuMode::CompanyDeposit, [this, alive, company, item] {
                if (!*alive) return;
                CompanyInventory::Deposit(company, item, [this, alive](InventoryMove m) {
                    if (*alive) Moved(m, true);
                });
            });
        });
    }
    FitToCards(DepositContent.get());
}

// Ends a withdrawal or a deposit: it tells the player about a failure and rebuilds the views. Done
// needs no message because the rebuilt cards show it.
void CompaniesScreen::Moved(InventoryMove move, bool deposit) {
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
    if (move == InventoryMove::Busy) return;  // the move on its way rebuilds when it ends
    // The views are rebuilt after failures too, since an item that is gone or no longer held must
    // not stay on show. The deposit panel, being local, comes first, and the company's inventory
    // is read again.
    if (deposit) GenerateDepositPanel();
    GenerateInventoryMenu();
    if (deposit) CloseDepositPanel();
}

// ---- members

void CompaniesScreen::OpenMembers() {
    Show(MembersPanel, true);
    // The search field is emptied to match the full list built below; otherwise an old search text
    // would stand above unfiltered rows.
    if (auto* f = MembersSearch ? MembersSearch->GetComponent<rig::InputField>() : nullptr)
        f->SetText("");
    GenerateMembers("");
}

void CompaniesScreen::CloseMembers() {
    Show(MembersPanel, false);
}

// Filters anew from the whole member list for every text, so shortening the search brings rows
// back.
void CompaniesScreen::SearchMembers(std::string text) {
    GenerateMembers(text);
}

// Builds a row per matching member, with the buttons the local player has rights to. The list
// comes from the tree, so changes are seen once the controller has updated it.
void CompaniesScreen::GenerateMembers(const std::string& search) {
    auto& tree = CompaniesController::localCompaniesSystem;
    const Company* own = tree ? tree->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
    if (!own || !MembersContent || !MemberRow) return;
    Clear(MembersContent);
    const std::string company = own->name;
    for (const auto& member : CompaniesController::ListMembers(*own, search)) {
        GameObject* row = GameObject::Instantiate(MemberRow.get(), MembersContent->transform());
        row->SetActive(true);
        row->SetName(member.user.userHash);
        SetText(row, "Name", member.user.userName);
        SetSprite(Child(row, "Avatar"), "Sprites/Avatars/" + std::to_string(member.user.avatarId));
        SetText(row, "Role",
                Tr(member.role == CompanyParticipantRole::Owner   ? "companyRoleOwner"
                   : member.role == CompanyParticipantRole::Moder ? "companyRoleModer"
                                                                  : "companyRoleParticipant"));
        // Asked for each row separately, because the rights depend on the target's role as well as
        // on the player's own.
        const MemberRights rights = CompaniesController::RightsOver(
            *own, CompaniesController::OwnHash(), member.user.userHash);
        const std::string hash = member.user.userHash;
        auto alive = alive_;
        // After a change the list is shown whole again.
        auto after = [this, alive](bool ok) {
            // A failure still rebuilds the list, after a message, so the rows show what the tree
            // holds now.
            if (!*alive) return;
            if (!ok) PopupDialog::Show(PopupType::Error, Tr("companyMemberFailed"));
            if (auto* f = MembersSearch ? MembersSearch->GetComponent<rig::InputField>() : nullptr)
                f->SetText("");
            GenerateMembers("");
            // The company panel behind the list shows the member count and the leave button, which
            // a kick or a new role can change.
            Rebuild();
        };
        // Shows or hides one button of the row and wires it. It captures by reference because it
        // runs within this pass of the loop, whereas the actions it stores run later and so hold
        // copies of company, hash and after.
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
    FitToCards(MembersContent.get());
}

// ---- the battle view

void CompaniesScreen::OpenBattleViewPanel() {
    if (!CompaniesController::localCompaniesSystem) return;
    // Has to come before GenerateBattleView, which returns without drawing while the panel is
    // inactive.
    OpenPanel(BattleViewPanel);
    Show(ViewLoading, true);
    auto alive = alive_;
    CompaniesController::UpdateInvests([this, alive] {
        if (!*alive) return;
        Show(ViewLoading, false);
        GenerateBattleView();
    });
    GenerateBattleView();
    BattleViewCountdown();
}

void CompaniesScreen::CloseBattleViewPanel() {
    HidePanel(BattleViewPanel, "BattleViewHide");
}

// Rebuilds the ranking and the labels around it from the tree. It is called from several places,
// open view or not, so the test for an active panel keeps it from doing unseen work.
void CompaniesScreen::GenerateBattleView() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree || !BattleViewPanel || !BattleViewPanel->activeSelf() || !RatingsContent ||
        !BattleRow)
        return;
    Clear(RatingsContent);
    const auto rows = BattleRankingRows(*tree);
    int place = 0;
    for (const RankingRow& r : rows) {
        GameObject* row = GameObject::Instantiate(BattleRow.get(), RatingsContent->transform());
        row->SetActive(true);
        row->SetName(r.companyName);
        // The increment comes first, so places start at 1.
        FillBattleRow(row, r, ++place);
    }
    FitToCards(RatingsContent.get());
    const Company* own = tree->GetUserCompany(CompaniesController::OwnHash());
    SetTextBlinking(ViewCompanyName, own ? own->name : "");
    SetTextBlinking(ViewCompanyScore, own ? Whole(own->GetSummaryInvests()) : "");
    SetTextBlinking(ViewLeaderName, rows.empty() ? "" : rows.front().companyName);
    SetTextBlinking(ViewLeaderScore, rows.empty() ? "" : rows.front().points);
    SetText(ViewBattlePrize.get(), Fill("companyViewPrize", Whole(tree->battle.rewardBTC)));
}

// Runs when the view is opened and on each tick of Update. Once the battle's end has passed, the
// view closes by itself.
void CompaniesScreen::BattleViewCountdown() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree || !BattleViewPanel || !BattleViewPanel->activeSelf()) return;
    const rig::DateTime now = Now();
    if (now == rig::DateTime()) {  // no countdown without the trusted time
        SetText(ViewTimeLeft.get(), Tr("companyPrizeWaitTime"));
        return;
    }
    const rig::DateTime end = tree->battle.EndTime();
    if (now > end) HidePanel(BattleViewPanel, "BattleViewHide");
    SetText(ViewTimeLeft.get(), CountdownText(end - now));
}

// ---- the all-time rating

void CompaniesScreen::OpenRatingPanel() {
    if (!CompaniesController::localCompaniesSystem) return;
    OpenPanel(RatingPanel);
    GenerateRatingPanel();
}

void CompaniesScreen::CloseRatingPanel() {
    HidePanel(RatingPanel, "RatingPanelHide");
}

// Fills the all-time rating with a row per company and then the three places of the podium.
void CompaniesScreen::GenerateRatingPanel() {
    auto& tree = CompaniesController::localCompaniesSystem;
    if (!tree || !RatingPanelContent || !RatingRow) return;
    Clear(RatingPanelContent);
    const auto rows = TotalRankingRows(*tree);
    int place = 0;
    for (const RankingRow& r : rows) {
        // A ranking row carries the name and the points but neither cups nor members, so the
        // company itself is looked up for these. One that is not found is skipped before the place
        // is raised, so the numbering has no gap.
        const Company* company = tree->GetCompany(r.companyName);
        if (!company) continue;
        GameObject* row = GameObject::Instantiate(RatingRow.get(), RatingPanelContent->transform());
        row->SetActive(true);
        row->SetName(r.companyName);
        SetText(row, "Place", std::to_string(++place));
        SetSprite(Child(row, "CompanyIcon"), kWhiteLogos + r.companyName);
        SetText(row, "CompanyName", r.companyName);
        SetText(row, "Rating", std::to_string(company->stats.summaryReputation));
        SetText(row, "Cups", std::to_string(company->stats.cups));
        GameObject* ownerPanel = Child(row, "OwnerPanel");
        // Hidden first and shown again only when an owner turns up among the members, so an
        // ownerless company has no owner panel.
        if (ownerPanel) ownerPanel->SetActive(false);
        for (const auto& [hash, member] : company->participants) {
            if (member.role != CompanyParticipantRole::Owner || !ownerPanel) continue;
            ownerPanel->SetActive(true);  // with several owners the last one stays
            SetSprite(Child(ownerPanel, "OwnerIcon"),
                      "Sprites/Avatars/" + std::to_string(member.user.avatarId));
            SetText(ownerPanel, "OwnerNickname", member.user.userName);
        }
    }
    FitToCards(RatingPanelContent.get());
    // The two arrays run in the same order, gold, silver, bronze, so that index i stands for the
    // same place in both and in the ranking.
    const rig::Ref<GameObject>* values[] = {&RatingGoldValue, &RatingSilverValue,
                                            &RatingBronzeValue};
    const rig::Ref<GameObject>* icons[] = {&RatingGoldIcon, &RatingSilverIcon, &RatingBronzeIcon};
    for (size_t i = 0; i < 3; ++i) {
        // With two companies, index 2 fails 2 < 2: the bronze value is blanked and its icon is
        // left as it is.
        const bool has = i < rows.size();
        SetText(values[i]->get(), has ? rows[i].points : "");
        if (has) SetSprite(icons[i]->get(), kWhiteLogos + rows[i].companyName);
    }
}

// ---- the company gems

void CompaniesScreen::OpenCoinsPanel() {
    OpenPanel(CoinsPanel);
    if (GameObject* free = FreePieces.get())
        if (auto* b = free->GetComponent<rig::Button>()) {
            // The panel can be opened many times; without the removal every opening would add
            // another listener and one tap would run several.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { FreePiecesClick(); });
        }
    GenerateCoinsPanel();
}

void CompaniesScreen::CloseCoinsPanel() {
    HidePanel(CoinsPanel, "CompanyCoinsPanelHide");
}

void CompaniesScreen::FreePiecesClick() {
    // Free pieces are not given yet: the button only shows that it has been asked.
    if (GameObject* free = FreePieces.get())
        if (auto* loading = free->GetComponent<ButtonLoading>()) loading->StartLoading();
}

void CompaniesScreen::GenerateCoinsPanel() {
    auto user = DataBaseController::localUser();
    // A missing user or missing stats count as zero gems, so the panel can still be drawn.
    const float gems = user && user->stats ? user->stats->companyGems : 0.0f;
    // Splits the one amount into the balance, the pieces and the fill of the progress image.
    const CoinsView view = CoinsViewOf(gems);
    SetText(CoinsBalance.get(), view.balance);
    SetText(CoinPieces.get(), view.pieces);
    if (auto* img = CoinPiecesProgress ? CoinPiecesProgress->GetComponent<rig::Image>() : nullptr)
        img->SetFillAmount(view.fill);
}

void CompaniesScreen::DisplayBattleResult(const CompanyBattleResults& result) {
    // The argument may refer into the shared tree, so a copy is shown and settled.
    const CompanyBattleResults shown = result;
    const std::string winner =
        shown.companiesRating.empty() ? "" : shown.companiesRating.front().companyName;
    if (GameObject* icon = WinnerCompanyIcon.get()) SetSprite(icon, kWhiteLogos + winner);
    SetText(WinnerName.get(), Fill("companyResultWinner", winner));
    SetText(WinnerReward.get(), Fill("companyViewPrize", Whole(shown.reward)));
    if (ResultRatingsContent && ResultRow) {
        Clear(ResultRatingsContent);
        int place = 0;
        for (const RankingRow& r : ResultRankingRows(shown)) {
            GameObject* row =
                GameObject::Instantiate(ResultRow.get(), ResultRatingsContent->transform());
            row->SetActive(true);
            row->SetName(r.companyName);
            FillBattleRow(row, r, ++place);
        }
        FitToCards(ResultRatingsContent.get());
    }
    // Showing the result is also what pays it: this pays the player's share, marks the result
    // viewed and returns the amount. It gives 0 when there is nothing to pay, and the reward panel
    // is then hidden.
    const float paid = CompaniesController::SettleViewedResult(shown);
    Show(RewardPanel, paid > 0);
    // Five decimals, because a share can be far below one: 0.00123 is shown as such, while Whole
    // would make it "0".
    if (paid > 0) SetText(RewardValue.get(), Fill("companyResultReward", fmt::format("{:.5f}", paid)));
    Show(ResultPanel, true);
}

void CompaniesScreen::CloseResult() {
    HidePanel(ResultPanel, "BattleResultPanelHide");
}

// Makes the component and its methods known by name. The names are plain text, so the compiler
// does not notice when one no longer matches what refers to it; a renamed method should keep its
// registered name or have both changed together.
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
    // The one method here that takes an argument, the search text.
    Methods::Register<CompaniesScreen>("SearchMembers", &CompaniesScreen::SearchMembers);
    Methods::Register<CompaniesScreen>("OpenDepositPanel", &CompaniesScreen::OpenDepositPanel);
    Methods::Register<CompaniesScreen>("CloseDepositPanel", &CompaniesScreen::CloseDepositPanel);
    Methods::Register<CompaniesScreen>("OpenBattleViewPanel",
                                       &CompaniesScreen::OpenBattleViewPanel);
    Methods::Register<CompaniesScreen>("CloseBattleViewPanel",
                                       &CompaniesScreen::CloseBattleViewPanel);
    Methods::Register<CompaniesScreen>("OpenRatingPanel", &CompaniesScreen::OpenRatingPanel);
    Methods::Register<CompaniesScreen>("CloseRatingPanel", &CompaniesScreen::CloseRatingPanel);
    Methods::Register<CompaniesScreen>("OpenCoinsPanel", &CompaniesScreen::OpenCoinsPanel);
    Methods::Register<CompaniesScreen>("CloseCoinsPanel", &CompaniesScreen::CloseCoinsPanel);
    Methods::Register<CompaniesScreen>("FreePiecesClick", &CompaniesScreen::FreePiecesClick);
}
