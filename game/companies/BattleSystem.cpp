/*
 * Drives a battle as a chain of socket callbacks and timers: the window connects, searches and
 * confirms, and the server's start message then charges the fee and sets the finish time. Building
 * goes on in the main scene under an overlay that outlives the window, so what both need sits in
 * BattleService: the session, the panel and the battle flag. Finish sends the score, and the
 * result handler set up by Execute reopens the window if it is gone, then settles reward and
 * record. Callbacks hold a rig::Ref and check it, since their target may be destroyed before they
 * run.
 */
#include "game/companies/BattleSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/companies/BattleWS.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/TextCountScaler.h"
#include "game/pcmodel/PCFigures.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using Json = rig::serial::Json;

namespace {

constexpr int kMainScene = 1;

// A reference that resolves to null is skipped here and in the helpers below, so callers need not
// check each widget.
void SetText(const rig::Ref<rig::Text>& text, const std::string& value) {
    if (rig::Text* t = text.get()) t->SetText(value);
}

void Show(const rig::Ref<rig::GameObject>& object, bool on) {
    if (rig::GameObject* o = object.get()) o->SetActive(on);
}

template <class B>
void ShowButton(const rig::Ref<B>& button, bool on) {
    if (B* b = button.get()) b->gameObject()->SetActive(on);
}

// Replaces the listeners instead of adding one. Start runs again on a connection retry, and
// without the removal one click would then run its action twice.
void OnClick(const rig::Ref<rig::Button>& button, std::function<void()> action) {
    if (rig::Button* b = button.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

// Works byte by byte, so in the C locale only ASCII letters change and the bytes of other UTF-8
// characters pass through. The unsigned char parameter matters: std::toupper is undefined for
// negative values.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The whole text must be one decimal number that fits an int: "12" gives 12, while "12a", " 12",
// "3.5", an empty text and an overflowing number give nullopt.
std::optional<int> ReadInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

BattleService* Battle() {
    return BattleService::GetInstance();
}

// Null while there is no service or Execute has not yet created the socket; callers check for it.
BattleWS* WS() {
    BattleService* s = Battle();
    return s ? s->WS.get() : nullptr;
}

// The status's child: the status with its first letter in upper case.
void ShowStatus(const rig::Ref<rig::GameObject>& holder, const std::string& status) {
    rig::GameObject* o = holder.get();
    if (!o) return;
    std::string name = status;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // The loop switches every child, so "winner" leaves only the child "Winner" on. A status that
    // matches no child leaves them all off and is logged.
    bool found = false;
    for (rig::Transform* child : o->transform()->Children()) {
        const bool match = child->gameObject()->name() == name;
        child->gameObject()->SetActive(match);
        found = found || match;
    }
    if (!found) rig::Debug::LogWarning("[BattleSystem] No result view for the status " + status);
}

}  // namespace

std::string BattleTimeLeft(const rig::DateTime& now, const rig::DateTime& finish) {
    // The clamp keeps a passed finish at zero instead of a negative time. Minutes do not roll over
    // into hours: 125 seconds give 02:05 and 3700 give 61:40.
    const long long left = std::max(0LL, static_cast<long long>((finish - now).TotalSeconds()));
    return fmt::format("{:02}:{:02}", left / 60, left % 60);
}

// Lets a field arrive either plain or wrapped in a string: 5 and "5" both come out as 5, and an
// object reads the same as its text form.
std::string BattleSystem::TokenText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// ---------------------------------------------------------------- the window

void BattleSystem::Start() {
    // Also the retry path after a failed connection, so each step here must bear being run again
    // on the same window.
    Show(LVL, false);
    ShowButton(Free, true);
    ShowButton(Buy, true);
    // Hides the entry buttons just shown, unless a battle is already active; they come back in
    // Opened.
    InitBattleSystem();
    REWARD = 0.5f;
    BTCPRICE = 0.2f;
    // The opponent's header stays hidden until a card fills it in GenerateOponentInformation.
    if (rig::Text* t = OponentUserName.get())
        if (rig::Transform* header = t->transform()->parent())
            header->gameObject()->SetActive(false);
    GenerateOwnInformation();
    rig::Ref<BattleSystem> self(this);
    OnClick(CloseButton, [self] {
        if (BattleSystem* w = self.get()) w->Close();
    });
    SetText(RewardText, fmt::format("{:.1f}", REWARD));
    SetText(BTCPriceText, fmt::format("{:.4f}", BTCPRICE));
}

void BattleSystem::OnDestroy() {
    TimeService::Timer::Kill(connectionTimer);
    TimeService::Timer::Kill(countdown_);
}

void BattleSystem::InitBattleSystem() {
    rig::Ref<BattleSystem> self(this);
    OnClick(Continue, [self] {
        if (BattleSystem* w = self.get()) w->Leave();
    });
    // A window opened during a battle must not connect again or start the failure timer. Continue
    // is wired above this check because the result screen needs it.
    if (BattleService::IsBattleActive) return;
    ShowButton(Free, false);
    ShowButton(Buy, false);
    Show(ConnectionFailedPanel, false);
    Show(ConnectionLoadingPanel, true);
    TimeService::Timer::Kill(connectionTimer);
    // Gives the connection six seconds before the failure panel with its retry button appears;
    // Opened stops this timer. A timer left from an earlier try is killed first, or it could
    // report failure during the new one.
    connectionTimer = TimeService::Delay(6.0f, [self] {
        BattleSystem* w = self.get();
        if (!w) return;
        Show(w->ConnectionLoadingPanel, false);
        Show(w->ConnectionFailedPanel, true);
    });
    OnClick(ConnectionRetryButton, [self] {
        if (BattleSystem* w = self.get()) w->Start();
    });
    if (BattleWS* ws = WS())
        ws->SocketInit([self] {
            if (BattleSystem* w = self.get()) w->Opened();
        });
}

// Can also come after the six seconds have run out, so it hides the failure panel as well as the
// loading one. Of the two entry buttons only Buy returns.
void BattleSystem::Opened() {
    TimeService::Timer::Kill(connectionTimer);
    ShowButton(Buy, true);
    Show(ConnectionLoadingPanel, false);
    Show(ConnectionFailedPanel, false);
    rig::Ref<BattleSystem> self(this);
    OnClick(Buy, [self] {
        BattleSystem* w = self.get();
        auto user = DataBaseController::localUser();
        if (!w || !user || !user->currency) return;
        // Only a gate before the search: nothing is charged here. The balance may change while
        // waiting, so StartBattle decides again in GameStart.
        if (UserOperations::Balance(*user, Caseworks::User::Coin::BTC) < BTCPRICE) return;
        w->StartMatchSearch();
    });
    // The bar around Confirm stays hidden until Lobby has an opponent to confirm, and the click
    // hides it again so that it cannot be pressed twice.
    if (rig::Button* c = Confirm.get()) {
        if (rig::Transform* bar = c->transform()->parent()) bar->gameObject()->SetActive(false);
    }
    OnClick(Confirm, [self] {
        BattleSystem* w = self.get();
        if (!w) return;
        if (rig::Button* c = w->Confirm.get())
            if (rig::Transform* bar = c->transform()->parent()) bar->gameObject()->SetActive(false);
        w->ShowFrame(w->ResultLoadingPanel.get());
        // ShowFrame has just hidden the opponent's card with the other frames, so it must be
        // turned on afterwards to stand beside the loading panel.
        Show(w->OponentFrame, true);
        if (BattleWS* ws = WS())
            ws->Confirm([self](const Json& message) {
                if (BattleSystem* w2 = self.get()) w2->GameStart(message);
            });
    });
}

void BattleSystem::StartMatchSearch() {
    ShowFrame(LoadingFrame.get());
    BattleWS* ws = WS();
    if (!ws) return;
    rig::Ref<BattleSystem> self(this);
    ws->QueryInfo([self](const Json& message) {
        BattleSystem* w = self.get();
        if (!w || !message.contains("args")) return;
        // A count that is not an integer leaves the label as it was.
        if (auto n = ReadInt(TokenText(message["args"])))
            SetText(w->QueryInfo,
                    LanguageTranslator::TranslateOr("battlePeopleInQuery", "People in query: ") +
                        std::to_string(*n));
    });
    ws->Query([self](const Json& message) {
        if (BattleSystem* w = self.get()) w->Lobby(message);
    });
}

// Handles the match found by the search. A message without a readable opponent is dropped before
// anything changes, so the window goes on showing the search.
void BattleSystem::Lobby(const Json& message) {
    if (!message.contains("opponent")) return;
    auto card = JSON::TryFrom<BattleMiniUser>(TokenText(message["opponent"]));
    if (!card) {
        rig::Debug::LogWarning("[BattleSystem] A lobby whose opponent is not a card was dropped");
        return;
    }
    ShowFrame(OponentFrame.get());
    if (rig::Button* c = Confirm.get())
        if (rig::Transform* bar = c->transform()->parent()) bar->gameObject()->SetActive(true);
    if (BattleService* s = Battle()) {
        // Each match gets a new session. A result left from the previous battle would otherwise
        // make the result handler drop the new one as a duplicate.
        s->ActiveSession = std::make_shared<BattleSession>();
        s->ActiveSession->opponent = *card;
    }
    GenerateOponentInformation(*card);
}

// Begins the paid part of the battle. It needs the session made by Lobby and ignores the message
// without it. Duration and kit are both checked before StartBattle, so an unreadable message
// leaves the battle without costing the fee.
void BattleSystem::GameStart(const Json& message) {
    BattleService* service = Battle();
    auto user = DataBaseController::localUser();
    if (!service || !user || !service->ActiveSession || !message.contains("derivedData") ||
        !message.contains("duration"))
        return;
    const auto duration = ReadInt(TokenText(message["duration"]));
    auto kit = std::make_shared<Caseworks::Data::ItemStack>();
    rig::serial::ReadOptions typed;
    typed.form = rig::serial::Form::Classified;
    // The kit comes from outside: only the game's own part records are read, and a kit with
    // any failure is refused whole.
    const bool read = rig::serial::FromText(TokenText(message["derivedData"]), *kit, typed);
    if (!duration || *duration <= 0 || !read) {
        rig::Debug::LogError("[BattleSystem] The battle's kit or duration cannot be read; leaving");
        Leave();
        return;
    }
    const auto started = UserOperations::StartBattle(*user, BTCPRICE, *kit);
    if (!started) {
        rig::Debug::LogWarning(std::string("[BattleSystem] The battle cannot start: ") +
                               Caseworks::User::RefusalName(started.refusal));
        Leave();
        return;
    }
    // The one deadline for both the window's countdown and the overlay, taken from the local
    // clock: a duration of 600 ends ten minutes from now.
    service->ActiveSession->finishTime = rig::DateTime::Now().AddSeconds(*duration);
    // A result that comes while this window still stands is shown in it.
    service->BattlePanel = gameObject();
    rig::Ref<BattleSystem> self(this);
    // A repeated start message would otherwise leave two intervals writing the same label.
    TimeService::Timer::Kill(countdown_);
    countdown_ = TimeService::Interval(
        1.0f,
        [self] {
            BattleSystem* w = self.get();
            BattleService* s = BattleService::instance();
            if (!w || !s || !s->ActiveSession) return;
            SetText(w->TimeCounter,
                    BattleTimeLeft(rig::DateTime::Now(), s->ActiveSession->finishTime));
        },
        false);  // first at once
    if (rig::GameObject* content = InventoryContent.get())
        for (const auto& item : user->GetInventory()->Items()) {
            rig::GameObject* tile =
                PrefabsController::GetUI("FlexHWButton_Overview", content->transform());
            if (auto* flex = tile ? tile->GetComponent<OverviewFlex>() : nullptr)
                flex->Init(std::vector<std::shared_ptr<Caseworks::Data::Item>>{item});
        }
    // Keeps the loading panel up for a second and a half before the kit replaces it.
    TimeService::Delay(1.5f, [self] {
        if (BattleSystem* w = self.get()) w->ShowKit();
    });
}

void BattleSystem::ShowKit() {
    Show(ResultLoadingPanel, false);
    Show(Inventory, true);
    Show(Lightning, false);
    Show(OwnFrame, false);
    rig::Ref<BattleSystem> self(this);
    OnClick(InventoryStartButton, [self] {
        BattleSystem* w = self.get();
        if (!w) return;
        // The window's countdown ends here; the overlay runs its own timer against the same finish
        // time.
        TimeService::Timer::Kill(w->countdown_);
        if (rig::GameObject* canvas = w->BattleCanvas.get()) {
            // A copy is used because the original canvas belongs to this window and goes with its
            // scene. It must be marked to survive before the load begins.
            rig::GameObject* overlay = rig::GameObject::Instantiate(canvas);
            overlay->SetActive(true);
            rig::Object::DontDestroyOnLoad(overlay);
        }
        rig::SceneManager::LoadSceneAsync(kMainScene);
    });
}

// The order matters. EndBattle depends on the battle flag, so clearing the flag first would skip
// it. The flag must in turn be off before the scene loads, because BattleLock objects read it as
// they wake.
void BattleSystem::Leave() {
    if (BattleWS* ws = WS()) ws->Disconnect();
    if (auto user = DataBaseController::localUser(); user && BattleService::IsBattleActive)
        UserOperations::EndBattle(*user);
    BattleService::IsBattleActive = false;
    if (BattleMiniPanelController* overlay = BattleMiniPanelController::GetInstance())
        overlay->Close();
    rig::SceneManager::LoadScene(kMainScene);
}

void BattleSystem::Close() {
    // Closing after the start would leave battle mode on with no result to come: it ends the
    // battle as Continue does, and a battle left before its result is a loss (the server gives
    // the opponent the win; the fee stays paid).
    if (BattleService::IsBattleActive) {
        BattleService* s = BattleService::instance();
        // With a result present the handler has already recorded the win or loss, so counting a
        // loss here would enter the battle twice.
        if (s && s->ActiveSession && !s->ActiveSession->result) BattleStats::Load().Loose().Save();
        Leave();
        return;
    }
    // Before the start no fee has been paid and no battle mode is on, so dropping the connection
    // and the window is enough.
    if (BattleWS* ws = WS()) ws->Disconnect();
    rig::Object::Destroy(gameObject());
}

void BattleSystem::ShowHistory(rig::GameObject* content, const std::vector<bool>& history) {
    if (!content) return;
    const auto marks = content->transform()->Children();
    // A win is drawn at full alpha, and a loss or a missing entry at half: a history of win, loss
    // over four marks gives 1, 0.5, 0.5, 0.5. A child without a CanvasGroup is skipped but still
    // uses up its place.
    for (size_t i = 0; i < marks.size(); ++i) {
        auto* group = marks[i]->gameObject()->GetComponent<rig::CanvasGroup>();
        if (!group) continue;
        // Entries past the marks shown are left out.
        group->alpha = i < history.size() && history[i] ? 1.0f : 0.5f;
    }
}

void BattleSystem::GenerateOwnInformation() {
    auto user = DataBaseController::localUser();
    if (!user) return;
    SetText(UserName, Upper(user->userName));
    SetText(InventoryOwnUserName, Upper(user->userName));
    if (rig::Image* icon = UserIcon.get())
        icon->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Persons/" + std::to_string(user->avatarId));
    // A player without stats is shown at level 1.
    SetText(UserLevel, std::to_string(user->stats ? user->stats->usrLvl.Level() : 1));
    const BattleStats stats = BattleStats::Load();
    SetText(OwnWinsCount, std::to_string(stats.winsCount));
    ShowHistory(OwnHistoryContent.get(), stats.Latest());
}

void BattleSystem::GenerateOponentInformation(const BattleMiniUser& card) {
    SetText(OponentUserName, Upper(card.userName));
    SetText(ResultOpponentUserName, Upper(card.userName));
    SetText(InventoryOpponentUserName, Upper(card.userName));
    if (rig::Image* icon = OponentUserIcon.get())
        icon->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Persons/" + std::to_string(card.avatarId));
    SetText(OponentUserLevel, card.level);
    if (rig::Text* t = OponentUserName.get())
        if (rig::Transform* header = t->transform()->parent())
            header->gameObject()->SetActive(true);
    SetText(OponentWinsCount, std::to_string(card.winsCount));
    ShowHistory(OpponentHistoryContent.get(), card.gameHistory);
    // Kept in a static so that a window opened later for the result can show the card without
    // having seen the lobby. The overload below passes this very object in as card; that works
    // because the copy is made before the old one is released, and card is not used after this
    // line.
    lastOpponentUser = std::make_shared<BattleMiniUser>(card);
}

void BattleSystem::GenerateOponentInformation() {
    if (lastOpponentUser) GenerateOponentInformation(*lastOpponentUser);
}

// Switches between the exclusive frames; null hides them all. Inventory, OwnFrame and Lightning
// are not among them, so callers handle those themselves.
void BattleSystem::ShowFrame(rig::GameObject* frame) {
    Show(MainFrame, false);
    Show(LoadingFrame, false);
    Show(OponentFrame, false);
    Show(ResultLoadingPanel, false);
    Show(ResultPanel, false);
    if (frame) frame->SetActive(true);
}

// The waiting view between sending the score and getting the result. Scores and statuses are
// hidden, as a window may still hold earlier ones, and the opponent comes from the stored card.
void BattleSystem::GenerateResultLoadingPanel() {
    Show(Lightning, false);
    ShowFrame(ResultLoadingPanel.get());
    Show(OponentFrame, true);
    Show(Inventory, false);
    for (auto* t : {OwnScore.get(), OponentScore.get()})
        if (t) t->gameObject()->SetActive(false);
    Show(OwnResult, false);
    Show(OponentResult, false);
    ShowButton(CloseButton, false);
    GenerateOponentInformation();
}

// Reads everything from the session, so the handler must store the result there first; without one
// the window stays unchanged.
void BattleSystem::GenerateResultPanel() {
    BattleService* service = BattleService::instance();
    if (!service || !service->ActiveSession || !service->ActiveSession->result) return;
    const BattleSessionResult& r = *service->ActiveSession->result;
    Show(Lightning, false);
    Show(ResultLoadingPanel, false);
    Show(ResultPanel, true);
    for (auto* t : {OwnScore.get(), OponentScore.get()})
        if (t) t->gameObject()->SetActive(true);
    Show(OwnResult, true);
    Show(OponentResult, true);
    if (auto user = DataBaseController::localUser())
        SetText(ResultOwnUserName, Upper(user->userName));
    auto count = [](const rig::Ref<rig::Text>& text, int target) {
        rig::Text* t = text.get();
        if (!t) return;
        // Where a scaler is present it receives the target, and a scale of zero is raised to 1.
        // The final number is written in either case, so the label is right without a scaler too.
        if (auto* scaler = t->gameObject()->GetComponent<TextCountScaler>()) {
            scaler->TargetCount = target;
            if (scaler->Scale == 0) scaler->Scale = 1;
        }
        t->SetText(std::to_string(target));
    };
    count(OwnScore, r.ownScore);
    count(OponentScore, r.opponentScore);
    ShowStatus(OwnResult, r.ownStatus);
    ShowStatus(OponentResult, r.opponentStatus);
    // Continue takes the place of Close, so the way out of a finished battle goes through Leave.
    ShowButton(CloseButton, false);
    ShowButton(Continue, true);
}

// ---------------------------------------------------------------- the service

namespace {

// A failure to open is logged and turned into null, so the result handler can still settle the
// battle without a window. BattlePanel is overwritten even then, which drops a reference to an
// older window.
BattleSystem* OpenBattlePanel(BattleService& service) {
    rig::GameObject* window = nullptr;
    try {
        window = PrefabsController::OpenUI("BattlePanel");
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("[BattleService] ") + e.what());
    }
    service.BattlePanel = window;
    return window ? window->GetComponent<BattleSystem>() : nullptr;
}

}  // namespace

void BattleService::Execute() {
    WS = std::make_shared<BattleWS>();
    rig::Ref<BattleService> self(this);
    // The handler belongs to the service and not to a window, because the result usually concerns
    // a player who has since moved to another scene.
    WS->OnResult([self](const Json& message) {
        BattleService* s = self.get();
        if (!s) return;
        // Done before the checks, so the overlay goes away even when the result itself is dropped.
        if (BattleMiniPanelController* overlay = BattleMiniPanelController::GetInstance())
            overlay->Close();
        if (!s->ActiveSession) {
            rig::Debug::LogWarning("[BattleService] A result without a battle was dropped");
            return;
        }
        // Keeps one battle from paying its reward or changing the record twice.
        if (s->ActiveSession->result) {
            rig::Debug::LogWarning("[BattleService] A second result of one battle was dropped");
            return;
        }
        auto score = [&](const char* key) {
            return message.contains(key) ? ReadInt(BattleSystem::TokenText(message[key]))
                                         : std::nullopt;
        };
        // A missing or non-string status becomes empty, which is settled below as a loss.
        auto status = [&](const char* key) {
            return message.contains(key) && message[key].is_string()
                       ? message[key].get<std::string>()
                       : std::string();
        };
        const auto own = score("ownScore"), other = score("opponentScore");
        if (!own || !other) {
            rig::Debug::LogWarning(
                "[BattleService] A result whose scores are not numbers was dropped");
            return;
        }
        auto result = std::make_shared<BattleSessionResult>();
        result->ownScore = *own;
        result->opponentScore = *other;
        result->ownStatus = status("ownStatus");
        result->opponentStatus = status("opponentStatus");
        s->ActiveSession->result = result;

        // The window that started the battle is reused if it still stands. Otherwise a new one
        // opens and is first put into the waiting view, which hides the entry screens and fills in
        // the opponent.
        rig::GameObject* panel = s->BattlePanel.get();
        BattleSystem* window = panel ? panel->GetComponent<BattleSystem>() : nullptr;
        if (!window) {
            window = OpenBattlePanel(*s);
            if (window) window->GenerateResultLoadingPanel();
        }
        if (window) window->GenerateResultPanel();

        BattleStats stats = BattleStats::Load();
        // Only the exact text "winner" pays the reward; every other status counts as a loss. The
        // player record is saved after the payment so that the new balance is kept.
        if (result->ownStatus == "winner") {
            stats.Win();
            if (auto user = DataBaseController::localUser())
                UserOperations::Earn(*user, Caseworks::User::Coin::BTC, BattleSystem::REWARD);
            DataBaseController::SaveLocalUser();
        } else {
            stats.Loose();
        }
        stats.Save();
    });
}

// Opens the waiting view first, then sends the score of the first computer in the inventory. The
// overlay shows its Finish button only once a computer exists. The cast cuts off the fraction, so
// a sum of 87.9 is sent as 87.
void BattleService::Finish() {
    BattleSystem* window = OpenBattlePanel(*this);
    if (window) window->GenerateResultLoadingPanel();
    auto user = DataBaseController::localUser();
    if (!user || !WS) return;
    const auto& computers = user->GetInventory()->pc;
    if (computers.empty() || !computers.front()) return;
    const Caseworks::Data::PC& pc = *computers.front();
    const float sum = Caseworks::Data::GetBenchmarkEvaluation(pc).GetSumm();
    WS->Score(static_cast<int>(sum), JSON::ToClassified(pc));
}

void BattleService::OnDestroy() {
    if (WS) WS->Disconnect();
}

// ---------------------------------------------------------------- the overlay

void BattleMiniPanelController::Start() {
    Instance = this;
    rig::Ref<BattleMiniPanelController> self(this);
    if (rig::Button* b = FinishButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            BattleMiniPanelController* o = self.get();
            if (!o) return;
            // Finish goes first, since Close destroys the object this overlay hangs on.
            if (BattleService* s = BattleService::GetInstance()) s->Finish();
            o->Close();
        });
    }
    timeTimer = TimeService::Interval(
        1.0f,
        [self] {
            if (BattleMiniPanelController* o = self.get()) o->Tick();
        },
        false);  // first at once
}

void BattleMiniPanelController::Tick() {
    BattleService* s = BattleService::instance();
    if (!s || !s->ActiveSession) return;
    const rig::DateTime now = rig::DateTime::Now();
    SetText(Timer, BattleTimeLeft(now, s->ActiveSession->finishTime));
    auto user = DataBaseController::localUser();
    // Finish is offered only in battle mode with at least one computer in the inventory, and is
    // hidden again if that stops being so.
    const bool built = user && BattleService::IsBattleActive && !user->GetInventory()->pc.empty();
    if (rig::Button* b = FinishButton.get()) b->gameObject()->SetActive(built);
    // Running out of time only removes the overlay; no score is sent from here.
    if (now > s->ActiveSession->finishTime) Close();
}

void BattleMiniPanelController::OnDestroy() {
    TimeService::Timer::Kill(timeTimer);
    // A newer overlay may already have registered itself, and its entry must not be cleared by the
    // old one going away.
    if (Instance.get() == this) Instance = nullptr;
}

// Reached from the button, the timer, the result handler and Leave. The timer is stopped before
// the destruction so that it does not tick on a dying object.
void BattleMiniPanelController::Close() {
    TimeService::Timer::Kill(timeTimer);
    rig::Transform* parent = transform()->parent();
    rig::Object::Destroy(parent ? parent->gameObject() : gameObject());
}

// ---------------------------------------------------------------- the lock

void BattleLock::Apply() {
    // The two flags are compared for equality: Active true shows the object during a battle, false
    // outside one. Changes of the battle flag are not watched; the object follows them at its next
    // Awake or OnEnable, as after a scene load.
    if (rig::GameObject* o = gameObject()) o->SetActive(BattleService::IsBattleActive == Active);
}
