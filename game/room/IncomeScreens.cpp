/*
 * Runs the screens through which the player earns: the work-table overlay and its set-up window,
 * the mining room with its rack, and the quantum room with its research cards. Most handlers
 * follow one path: fetch the local player, call an income rule that changes the record, then show
 * its answer or save and redraw. Table mining works on a copy of the computer that ticks in a
 * coroutine and reaches the record at withdrawal, while the rack's totals are recomputed from the
 * record every second. Window callbacks fetch the player and look things up again when they fire,
 * because the lists may have changed while a window was open. The registration at the end binds
 * the components and their button methods to names.
 */
#include "game/room/IncomeScreens.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/ServerTime.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/room/MainController.h"
#include "game/room/PCCaseController.h"
#include "game/room/SellPCController.h"
#include "game/user/DataBaseController.h"

namespace Caseworks::Income {

using Caseworks::User::DataBaseController;
using Caseworks::User::SkillType;

namespace {

// The service clock, or the device clock while the service has not started (a room scene
// loaded on its own).
rig::DateTime ServiceNow() {
    // A default-constructed DateTime stands for a service clock that has not started; taken as a
    // real time it would lie far behind any stored one.
    const rig::DateTime now = ServerTime::Now();
    return now == rig::DateTime() ? rig::DateTime::Now() : now;
}

std::shared_ptr<Caseworks::User::User> Player() {
    return DataBaseController::localUser();
}

// Read anew for each pass or forecast, so a skill gained while a computer mines counts from the
// next tick. Without a player or a skill record the value is 0.
float MiningSkill() {
    auto u = Player();
    return u && u->skills ? u->skills->GetSkillAmount(SkillType::Mining) : 0.0f;
}

// This and Show skip a reference that is unset or whose object is gone, so a scene may leave out
// labels and panels without the callers checking.
void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (auto* p = t.get()) p->SetText(s);
}
void Show(const rig::Ref<rig::GameObject>& g, bool on) {
    if (auto* p = g.get()) p->SetActive(on);
}
void ErrorPopup(const char* key) {
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey(key));
}
// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
rig::Transform* CanvasTransform() {
    auto* canvas = rig::GameObject::Find("Canvas");
    return canvas ? canvas->transform() : nullptr;
}
void ClearChildren(rig::GameObject* parent) {
    if (!parent) return;
    // Destroyed at once rather than later: InstantiatePC takes a box with no children as free, and
    // GenerateShop calls it straight after this clearing.
    for (auto* child : parent->transform()->Children())
        rig::Object::DestroyImmediate(child->gameObject());
}
// Looks for the button on the object itself, then on its child "Lot", and does nothing when
// neither has one. Old listeners are dropped first, so wiring the same button again does not make
// one click act twice.
void OnClick(rig::GameObject* go, std::function<void()> fn) {
    if (!go) return;
    auto* button = go->GetComponent<rig::Button>();
    if (!button) {
        if (auto* t = go->transform()->Find("Lot"))
            button = t->gameObject()->GetComponent<rig::Button>();
    }
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(fn));
}
// A computer without a case is labelled by its hash: "PC ab12" for the hash ab12, or just "PC "
// when it has none.
std::string CaseLabel(const PC& pc) {
    return pc.pcCase ? pc.pcCase->ShortName() : std::string("PC ") + pc.hwHash.value_or("");
}

}  // namespace

// ---- the work table

MiningController* MiningController::Overlay() {
    // Looks for an overlay in three steps: by name in the scene, by name under the canvas, then a
    // new one from the prefab. The result is null when there is no canvas or prefab, so callers
    // check it.
    if (auto* go = rig::GameObject::Find("MiningInfoPanel"))
        if (auto* c = go->GetComponent<MiningController>()) return c;
    auto* canvas = CanvasTransform();
    // A hidden overlay (after a withdrawal) is found under the canvas and used again.
    if (auto* t = canvas ? canvas->Find("MiningInfoPanel") : nullptr)
        if (auto* c = t->gameObject()->GetComponent<MiningController>()) return c;
    auto tpl = rig::Resources::Load<rig::GameObject>("Prefabs/MiningInfoPanel");
    if (!canvas || !tpl) return nullptr;
    auto* go = rig::GameObject::Instantiate(tpl, canvas);
    // Both lookups above go by this name; without it the next call would miss this overlay and
    // make a second one.
    go->SetName("MiningInfoPanel");
    return go->template GetComponent<MiningController>();
}

// Resumes a run stored in the player's record when the scene comes up. MiningHandler::StartMining
// may already have given the overlay a run, and the first check keeps that one instead of building
// another from the record.
void MiningController::Start() {
    if (run_) return;
    auto user = Player();
    if (user) {
        auto& pcs = user->GetInventory()->pc;
        for (std::size_t i = 0; i < pcs.size(); ++i) {
            // The first active computer in inventory order takes the table; with none the overlay
            // hides itself.
            if (pcs[i] && pcs[i]->miningInfo.active) {
                InitializeMining(static_cast<int>(i));
                StartMining();
                return;
            }
        }
    }
    gameObject()->SetActive(false);
}

// Uses one index for two lists, the case objects in the scene and the computers in the inventory,
// so both must be in the same order. Each list is checked against its own size, as one may be
// shorter.
void MiningController::InitializeMining(int pcIndex) {
    PCID = pcIndex;
    // The mining computer holds the work table; every other case goes back to its waypoint.
    for (std::size_t i = 0; i < TableController::pcCases.size(); ++i)
        if (auto* go = TableController::pcCases[i].get())
            if (auto* c = go->GetComponent<PCCaseController>())
                if (static_cast<int>(i) != pcIndex)
                    c->SetState(PCCaseController::State::NativePosition);
    if (pcIndex >= 0 && pcIndex < static_cast<int>(TableController::pcCases.size()))
        if (auto* go = TableController::pcCases[static_cast<std::size_t>(pcIndex)].get())
            if (auto* c = go->GetComponent<PCCaseController>())
                c->SetState(PCCaseController::State::Mining);
    auto user = Player();
    if (!user) return;
    auto& pcs = user->GetInventory()->pc;
    if (pcIndex < 0 || pcIndex >= static_cast<int>(pcs.size()) || !pcs[pcIndex]) return;
    // The run deep-copies the computer, so wear and profit build up apart from the player's record
    // until Withdraw. The record must therefore hold its start time and performance before this
    // line.
    run_ = std::make_shared<TableMiningRun>(*pcs[pcIndex], ranges);
}

void MiningController::StartMining() {
    if (!run_) return;
    gameObject()->SetActive(true);
    Show(smokingEffect, false);
    // A loop left from an earlier start would tick the same run as the new one, adding two seconds
    // of profit and wear for each second.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Mine());
    // Withdraw disables the button, and the overlay is used again, so each start has to enable it.
    if (auto* b = withdrawButton.get()) b->SetInteractable(true);
}

// Settles the time since the stored start once, then adds a second's worth per wait. The loop has
// no end of its own: Withdraw stops it before dropping run_, which the loop uses unchecked.
rig::Routine MiningController::Mine() {
    run_->CatchUp(rig::DateTime::Now(), MiningSkill());
    DisplayInfo();
    while (true) {
        // The wait comes before the tick because CatchUp has already paid up to now.
        co_await rig::Wait{1.0f};
        run_->Tick(MiningSkill());
        // Smoke is only ever switched on here; it stays until StartMining or Withdraw clears it.
        if (run_->smoking) Show(smokingEffect, true);
        DisplayInfo();
    }
}

void MiningController::DisplayInfo() {
    if (!run_) return;
    if (auto* i = perfomanceImage.get()) i->SetFillAmount(run_->activePC->miningInfo.perfomance);
    SetText(hashRateText, fmt::format("{:.3f} TH/s", run_->profitTick / THValue));
    SetText(profitText, fmt::format("{:.6f}", run_->profit));
    // Wear is held in percent and the slider takes a fraction, so 40 becomes 0.4. Setting it
    // without notification keeps the display from acting like a player's drag.
    if (auto* s = videoCardsWearSlider.get()) s->SetValueWithoutNotify(run_->averageWear / 100.0f);
}

// Ends the run in a fixed order: stop the loop, mark the copy inactive, let the rule pay and write
// the copy back, save, then drop the run. A second call finds no run and does nothing, so one run
// is not paid twice.
void MiningController::Withdraw() {
    if (!run_) return;
    if (auto* b = withdrawButton.get()) b->SetInteractable(false);
    if (routine_) StopCoroutine(routine_);
    // Set before the copy is written back; a computer saved as active would be picked up by Start
    // and mine again.
    run_->activePC->miningInfo.active = false;
    // Kept as a string of its own for finding the computer after the withdrawal, since its index
    // may differ from PCID by then.
    const std::string hash = run_->activePC->hwHash.value_or("");
    if (auto user = Player()) {
        WithdrawTableMining(*user, *run_);
        DataBaseController::SaveLocalUser();
        // The computer, found by its hash (the list may have changed since the start), stays
        // on the table with its context menu.
        const auto& pcs = user->GetInventory()->pc;
        for (std::size_t i = 0; i < pcs.size() && i < TableController::pcCases.size(); ++i)
            if (pcs[i] && pcs[i]->hwHash.value_or("") == hash)
                if (auto* go = TableController::pcCases[i].get())
                    if (auto* c = go->GetComponent<PCCaseController>();
                        c && c->Is(PCCaseController::State::Mining))
                        c->SetState(PCCaseController::State::OnTable);
    }
    // With no run, Overlay()->Run() tells the set-up window that there is nothing to settle, and
    // Start may look for an active computer again.
    run_.reset();
    Show(smokingEffect, false);
    // When the hide clip plays, the object is left active for it; otherwise it is hidden at once.
    // Either way it is not destroyed, so Overlay can find it again.
    if (auto* anim = GetComponent<rig::Animation>(); anim && anim->Play("MiningInfoPanelHide"))
        return;
    gameObject()->SetActive(false);
}

// Close is the counterpart that turns ray casts back on, so the window has to be left through it.
void MiningHandler::Awake() {
    RayCastController::DisableRayCasts();
}

void MiningHandler::Initialize(int pcIndex) {
    PCID = pcIndex;
    auto user = Player();
    if (!user) return;
    auto& pcs = user->GetInventory()->pc;
    if (pcIndex < 0 || pcIndex >= static_cast<int>(pcs.size()) || !pcs[pcIndex]) return;
    // Forecasts run on a copy, so moving the slider leaves the player's computer as it is.
    // StartMining goes back to the record through PCID.
    activePC_ = pcs[pcIndex]->Copy();
    CalculatePredictions();
}

void MiningHandler::SetNewPerfomanceValue(float value) {
    perfomance = value;
    CalculatePredictions();
}

// Runs after Initialize and after each slider change. Before a computer is set it returns early
// and the labels keep their text.
void MiningHandler::CalculatePredictions() {
    if (!activePC_) return;
    predictions = PredictTableMining(*activePC_, perfomance, MiningSkill(), ranges);
    SetText(perfomanceValue, predictions.perfomanceValue);
    SetText(FullCycleTimeValue, predictions.FullCycleTime);
    SetText(WearOfVideoCardsValue, predictions.WearOfVideoCards);
    SetText(estimatedEarningsText, fmt::format("{:.5f}", predictions.estimatedEarnings));
}

// Starts mining on the record first, then hands it to the overlay. The range check is repeated
// because the inventory may have changed since Initialize.
void MiningHandler::StartMining() {
    auto user = Player();
    if (!user) return;
    auto& pcs = user->GetInventory()->pc;
    if (PCID < 0 || PCID >= static_cast<int>(pcs.size()) || !pcs[PCID]) return;
    // A reference to the list slot, not a copy of the pointer: if settling the previous run below
    // swaps the computer in this slot, the new mining data goes to the one now held there.
    auto& pc = pcs[PCID];
    // A computer that came with a task belongs to a customer and may not be worn by mining; this
    // is the refusal the rack gives as CustomersPC.
    if (pc->source == Data::HWSourceType::GivenByTask) {
        ErrorPopup("popupErrorMiningAnotherPC");
        return;
    }
    auto* overlay = MiningController::Overlay();
    // One computer mines on the table at a time: one already running is settled first.
    if (overlay && overlay->Run()) overlay->Withdraw();
    if (auto* b = StartButton.get()) b->SetInteractable(false);
    // The whole mining record is replaced, so the performance has to be assigned after it. Both
    // must be set before InitializeMining copies the computer.
    pc->miningInfo = Data::MiningInfo(true, rig::DateTime::Now());
    pc->miningInfo.perfomance = perfomance;
    // Saved before the overlay is touched: even without an overlay the computer is stored as
    // active with its start time, and MiningController::Start can take it up from there.
    DataBaseController::SaveLocalUser();
    if (overlay) {
        overlay->gameObject()->SetActive(true);
        overlay->InitializeMining(PCID);
        overlay->StartMining();
    }
    if (pc->hwHash)
        if (auto* os = rig::GameObject::Find(*pc->hwHash)) rig::Object::Destroy(os);
    Close();
}

// Gives the ray casts back before the hide clip, so the room answers clicks while the window
// fades. The window is destroyed here only when no clip plays.
void MiningHandler::Close() {
    RayCastController::EnableRayCasts();
    if (auto* anim = GetComponent<rig::Animation>(); anim && anim->Play("MiningHandlerHide"))
        return;
    rig::Object::Destroy(gameObject());
}

// ---- the mining room

void PCMineController::Initialize(std::shared_ptr<PC> pc, std::function<void(float)> onSubmit) {
    // One callback serves both buttons: StartMining and StopMining each call it, and the opener
    // decides what it does.
    activePC_ = std::move(pc);
    onSubmit_ = std::move(onSubmit);
    GenerateUI();
}

// Shows one of two faces, chosen by whether the computer is mining. An idle one shows a forecast
// that follows the slider; a mining one shows a locked slider, what is left of its cycle and the
// profit so far.
void PCMineController::GenerateUI() {
    if (!activePC_) return;
    SetText(CaseName, CaseLabel(*activePC_));
    auto* slider = PerformanceSlider.get();
    const bool mining = activePC_->miningInfo.active;
    Show(StartPanel, !mining);
    Show(StopPanel, mining);
    if (mining) {
        const float p = activePC_->miningInfo.perfomance;
        if (slider) {
            slider->SetValueWithoutNotify(p);
            slider->SetInteractable(false);
        }
        // The wear up to now is applied to a copy, and the forecast made from that copy, so time
        // and wear describe the remainder. The rack's computer keeps its stored state until it is
        // taken back or withdrawn.
        auto left = activePC_->Copy();
        Data::ApplyMiningResult(*left, Data::GetMiningResult(*activePC_->Copy()), false);
        auto pred = Data::CalculateMiningPredictions(*left, p);
        SetText(PerformanceText, fmt::format("{:.0f}%", p * 100));
        SetText(FullCycleTimeText, pred.FullCycleTime);
        SetText(VideocardsWearText, pred.WearOfVideoCards);
        SetText(EstimatedEarningsText,
                fmt::format("{:.5f}", Data::GetMiningResult(*activePC_).profit));
        // Refresh calls this method every second; without the check each pass would start one more
        // refresh loop.
        if (!refresh_) refresh_ = StartCoroutine(Refresh());
    } else {
        // Without a slider the window works at half performance, "50%", the same default that
        // StartMining submits.
        const float p = slider ? slider->value() : 0.5f;
        if (slider) slider->SetInteractable(true);
        auto pred = Data::CalculateMiningPredictions(*activePC_, p);
        SetText(PerformanceText, fmt::format("{:.0f}%", p * 100));
        SetText(FullCycleTimeText, pred.FullCycleTime);
        SetText(VideocardsWearText, pred.WearOfVideoCards);
        SetText(EstimatedEarningsText, fmt::format("{:.5f}", pred.estimatedEarnings));
    }
}

rig::Routine PCMineController::Refresh() {
    while (true) {
        co_await rig::Wait{1.0f};
        GenerateUI();
    }
}

// The callback and the slider value are taken before Close, which may destroy the window and its
// members. Submitting last also lets the callback rebuild the room or show a popup once this
// window is on its way out.
void PCMineController::StartMining() {
    auto submit = onSubmit_;
    const float p = PerformanceSlider.get() ? PerformanceSlider.get()->value() : 0.5f;
    if (activePC_ && activePC_->hwHash)
        if (auto* os = rig::GameObject::Find(*activePC_->hwHash)) rig::Object::Destroy(os);
    Close();
    if (submit) submit(p);
}

// Keeps the order of StartMining. The value is passed because the callback's type asks for one;
// the take-back callback ignores it.
void PCMineController::StopMining() {
    auto submit = onSubmit_;
    const float p = PerformanceSlider.get() ? PerformanceSlider.get()->value() : 0.5f;
    Close();
    if (submit) submit(p);
}

void PCMineController::Close() {
    // Stopped first, since the window can outlive this call while its hide clip plays and would go
    // on refreshing.
    if (refresh_) StopCoroutine(refresh_);
    if (auto* anim = GetComponent<rig::Animation>(); anim && anim->Play("PCSellPanelHide")) return;
    rig::Object::Destroy(gameObject());
}

void MiningRoomController::Start() {
    if (auto* b = CloseButton.get()) {
        b->onClick.RemoveAllListeners();
        // The listener holds a reference that turns null with the button rather than a raw
        // pointer. The scene loads asynchronously, so the button is disabled to keep a second
        // click from loading it again.
        rig::Ref<rig::Button> ref(b);
        b->onClick.AddListener([ref] {
            rig::SceneManager::LoadSceneAsync("Main");
            if (auto* p = ref.get()) p->SetInteractable(false);
        });
    }
    // Drawn before the purchase is checked, so the room behind the promotion panel shows its
    // elements too.
    GenerateShop();
    auto user = Player();
    if (user && user->miningRoom && user->miningRoom->status.bought) {
        GenerateMainUI();
        StartCoroutine(MiningProcess());
    } else {
        GeneratePromotionUI();
    }
}

void MiningRoomController::GeneratePromotionUI() {
    Show(MainPanel, false);
    Show(PromotionPanel, true);
    auto user = Player();
    if (!user) return;
    SetText(AdsLeft, std::to_string(user->miningRoom->status.adsLeft));
    OnClick(BuyButton.get(), [this] { Purchase(); });
    // The required level itself is enough: with 5 required, level 4 is locked and 5 is not. While
    // locked, both ways of getting the room are hidden and the level label is filled.
    const bool locked = user->stats->usrLvl.Level() < requiredLvl;
    SetText(RequiredLevel,
            locked ? fmt::format("{} {}", LanguageTranslator::TranslateByKey("Level"), requiredLvl)
                   : "");
    Show(BuyButton, !locked);
    Show(FreeButton, !locked);
}

void MiningRoomController::Purchase() {
    auto user = Player();
    if (!user) return;
    const RoomAnswer a = BuyMiningRoom(*user, shopCost);
    if (a != RoomAnswer::Done) return Popup(a);
    DataBaseController::SaveLocalUser();
    GenerateMainUI();
}

// Lack of reputation opens the free-upgrade panel instead of a text popup. For the rest, an empty
// key means there is nothing to say, which the test of its first character catches.
void MiningRoomController::Popup(RoomAnswer answer) {
    if (answer == RoomAnswer::NotEnoughReputation) {
        if (auto* tpl = FreeUpgradePanel.get())
            rig::GameObject::Instantiate(tpl, CanvasTransform())->SetActive(true);
        return;
    }
    if (*PopupKey(answer)) ErrorPopup(PopupKey(answer));
}

// Rebuilds the whole panel from the record, so it has to run after every change to the rack, the
// level or the limit.
void MiningRoomController::GenerateMainUI() {
    Show(MainPanel, true);
    Show(PromotionPanel, false);
    auto user = Player();
    if (!user) return;
    const auto& room = *user->miningRoom;
    const int level = room.parameters.roomLevel;
    if (!ShopLevelColors.empty()) {
        // Colours repeat when the levels outnumber them: with three colours, levels 1, 2, 3 and 4
        // take indexes 1, 2, 0 and 1. Adding the size before the second remainder keeps the index
        // in range even for a negative level.
        const rig::Color c = ShopLevelColors[static_cast<std::size_t>(
            ((level % static_cast<int>(ShopLevelColors.size())) + ShopLevelColors.size()) %
            ShopLevelColors.size())];
        for (auto& img : UIShopLevelElements)
            if (auto* i = img.get()) i->SetColor(c);
    }
    SetText(UIShopLevel, std::to_string(level));
    SetText(UIRoomName, Upper(user->userName));
    auto* lots = LotsPanel.get();
    ClearChildren(lots);
    if (lots) {
        for (std::size_t i = 0; i < room.miningPC.size(); ++i) {
            if (!UILotPrefab.get()) break;
            auto* lot = rig::GameObject::Instantiate(UILotPrefab.get(), lots->transform());
            lot->SetActive(true);
            if (auto* t = lot->GetComponentInChildren<rig::Text>())
                t->SetText(CaseLabel(*room.miningPC[i]));
            // The tile remembers a position in the rack, which holds because the tiles are rebuilt
            // when the rack changes; OpenTakeBack checks the range again.
            const int index = static_cast<int>(i);
            OnClick(lot, [this, index] { OpenTakeBack(index); });
        }
        // One "add" tile per free place: a limit of 4 with 3 computers gives one. A rack at or
        // over its limit gives none, as the loop then does not start.
        const int free = room.parameters.pcLimit - static_cast<int>(room.miningPC.size());
        for (int i = 0; i < free && UIAddPrefab.get(); ++i) {
            auto* add = rig::GameObject::Instantiate(UIAddPrefab.get(), lots->transform());
            add->SetActive(true);
            OnClick(add, [this] { OpenAddFlow(); });
        }
    }
    SetText(UpgradePrice, std::to_string(MiningRoomUpgradePrice(room)));
}

void MiningRoomController::GenerateShop() {
    auto user = Player();
    const int level = user ? user->miningRoom->parameters.roomLevel : 0;
    // Level 3 shows elements 0, 1 and 2; UpgradeRoomButton relies on the same rule when it reveals
    // index level - 1.
    for (std::size_t i = 0; i < RoomElements.size(); ++i)
        Show(RoomElements[i], static_cast<int>(i) < level);
    // All boxes are emptied before any is filled, because each computer goes to the first box
    // without children.
    for (auto& box : ProductBoxes) ClearChildren(box.get());
    if (!user) return;
    for (const auto& pc : user->miningRoom->miningPC)
        if (pc) InstantiatePC(*pc);
}

// Puts the model into the first empty box and stops. When every box is taken the computer is not
// drawn, though it still counts in the rack and its totals.
void MiningRoomController::InstantiatePC(const PC& pc) {
    for (auto& box : ProductBoxes) {
        auto* b = box.get();
        if (!b || b->transform()->childCount() > 0) continue;
        rig::GameObject* tpl = nullptr;
        // The case's own model comes first; a computer without a case, or whose model cannot be
        // loaded, gets the general rack model.
        if (pc.pcCase)
            tpl = rig::Resources::Load<rig::GameObject>(
                fmt::format("Prefabs/BodyTypes/{}", pc.pcCase->prefabIndex));
        rig::GameObject* model = nullptr;
        if (tpl)
            model = rig::GameObject::Instantiate(tpl, b->transform());
        else if (auto* fallback = RackModelPrefab.get())
            model = rig::GameObject::Instantiate(fallback, b->transform());
        if (model) model->SetActive(true);
        return;
    }
}

// Recomputes the totals from the stored start times rather than adding to a running sum, so a late
// tick loses nothing, and showing them pays nothing. The wait comes last so the figures appear at
// once.
rig::Routine MiningRoomController::MiningProcess() {
    while (true) {
        if (auto user = Player()) {
            totals_ = RackTotals(*user->miningRoom, MiningSkill(), rig::DateTime::Now());
            SetText(ProfitText, fmt::format("{:.5f}", totals_.profit));
            SetText(MiningRateText, fmt::format("{:.3f} TH/s", totals_.rate / Data::Mining::TH));
            if (auto* s = VideoCardsWearSlider.get())
                s->SetValueWithoutNotify(totals_.averageWear / 100);
        }
        co_await rig::Wait{1.0f};
    }
}

void MiningRoomController::WithdrawProfit() {
    if (auto user = Player()) WithdrawAllFromRack(*user, rig::DateTime::Now());
}

void MiningRoomController::UpgradeRoomButton() {
    auto user = Player();
    if (!user) return;
    const RoomAnswer a = UpgradeMiningRoom(*user);
    if (a != RoomAnswer::Done) return Popup(a);
    // Read after the rule has raised it: going from 2 to 3 reveals RoomElements[2]. Levels beyond
    // the list still count but have no element to show.
    const int level = user->miningRoom->parameters.roomLevel;
    if (static_cast<int>(RoomElements.size()) >= level) {
        if (auto* e = RoomElements[level - 1].get()) {
            e->SetActive(true);
            if (auto* anim = e->GetComponent<rig::Animation>()) anim->Play("RoomObjectAppear");
        }
    }
    if (auto* anim = LevelUp.get()) {
        // Stopped first so that a quick second upgrade plays the bounce from its beginning.
        anim->Stop();
        anim->Play("LevelUpBounce");
    }
    GenerateMainUI();
    DataBaseController::SaveLocalUser();
}

void MiningRoomController::OpenAddFlow() {
    auto* canvas = CanvasTransform();
    if (!PCSelectPanel.get() || !canvas) return;
    auto* go = rig::GameObject::Instantiate(PCSelectPanel.get(), canvas, false);
    go->SetName(PCSelectPanel->name());
    go->SetActive(true);
    auto* picker = go->GetComponent<PCSelectController>();
    if (!picker) return;
    // The picker's callback may fire after the room is gone, so it holds a reference it can test
    // instead of a bare this.
    rig::Ref<MiningRoomController> self(this);
    picker->Initialize([self](std::shared_ptr<PC> pc) {
        MiningRoomController* room = self.get();
        auto user = Player();
        if (!room || !user || !pc) return;
        const auto& pcs = user->GetInventory()->pc;
        // The picker answers with a computer, while ChooseComputer wants an inventory index, so
        // the hash is matched against the current list. A computer no longer there opens nothing.
        for (std::size_t i = 0; i < pcs.size(); ++i)
            if (pcs[i] && pcs[i]->hwHash == pc->hwHash)
                return room->ChooseComputer(static_cast<int>(i));
    });
}

void MiningRoomController::ChooseComputer(int inventoryIndex) {
    auto user = Player();
    if (!user) return;
    const auto& pcs = user->GetInventory()->pc;
    if (inventoryIndex < 0 || inventoryIndex >= static_cast<int>(pcs.size())) return;
    auto pc = pcs[inventoryIndex];
    // The callback keeps the computer itself, not its index, because the inventory may shift while
    // the window is open. AddToRack gives the final answer on money, space and ownership, and the
    // room is redrawn and saved only when it is Done.
    OpenMineWindow(pc, [this, pc](float p) {
        auto u = Player();
        if (!u) return;
        const RoomAnswer a = AddToRack(*u, pc, p, rig::DateTime::Now());
        if (a != RoomAnswer::Done) return Popup(a);
        GenerateMainUI();
        GenerateShop();
        DataBaseController::SaveLocalUser();
    });
}

void MiningRoomController::OpenTakeBack(int rackIndex) {
    auto user = Player();
    if (!user) return;
    const auto& rack = user->miningRoom->miningPC;
    if (rackIndex < 0 || rackIndex >= static_cast<int>(rack.size())) return;
    auto pc = rack[rackIndex];
    // The hash, not the rack position, goes into the callback, so the right computer is taken back
    // even if the rack has changed in the meantime.
    const std::string hash = pc->hwHash.value_or("");
    OpenMineWindow(pc, [this, hash](float) {
        auto u = Player();
        if (!u) return;
        const RoomAnswer a = TakeBackFromRack(*u, hash, rig::DateTime::Now());
        if (a != RoomAnswer::Done) return Popup(a);
        DataBaseController::SaveLocalUser();
        GenerateMainUI();
        GenerateShop();
    });
}

// Shared by adding and taking back. Nothing here tells the window which it is: it picks its start
// or stop face from the computer's mining flag, and the callback decides the effect.
PCMineController* MiningRoomController::OpenMineWindow(std::shared_ptr<PC> pc,
                                                       std::function<void(float)> onSubmit) {
    auto* tpl = PCMinePanel.get();
    if (!tpl) return nullptr;
    auto* go = rig::GameObject::Instantiate(tpl, CanvasTransform());
    go->SetName("PCMinePanel");
    go->SetActive(true);
    auto* w = go->GetComponent<PCMineController>();
    if (w) w->Initialize(std::move(pc), std::move(onSubmit));
    return w;
}

// ---- the quantum room

namespace {
// Just the addresses are used, as keys for adding and removing listeners; the values mean nothing.
// Two separate variables keep the two controllers from removing each other's listener.
int kQuantumControllerKey, kQuantumUpgradeKey;  // the level-up listeners' identities
}

void InvestmentBranchController::Awake() {
    if (auto* b = upgrade.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { Upgrade(); });
    }
}

// Called again on each redraw of the main panel, so it replaces the branch and callback and
// refreshes the card in full.
void InvestmentBranchController::Init(const InvestmentBranch& b, std::function<void()> cb) {
    investmentBranch = b;
    onUpgrade = std::move(cb);
    SetView();
}

void InvestmentBranchController::SetView() {
    SetText(branch, Upper(investmentBranch.name));
    auto sprite = [](const std::string& path) -> const rig::Sprite* {
        if (path.empty()) return nullptr;
        return rig::Resources::Load<rig::Sprite>(path);
    };
    if (auto* i = icon.get()) i->sprite = sprite(investmentBranch.icon);
    if (auto* i = possibleItem1.get()) i->sprite = sprite(investmentBranch.possibleItem1);
    if (auto* i = possibleItem2.get()) i->sprite = sprite(investmentBranch.possibleItem2);
    SetText(upgradePrice, fmt::format("{} QBTC", investmentBranch.upgradePrice.price));
    auto user = Player();
    const int steps = user ? BranchSteps(*user->quantumRoom, investmentBranch.name) : 0;
    // The cast keeps the fraction, so 3 steps of 4 give 0.75 instead of 0, and the lower bound of
    // 1 avoids dividing by zero for a branch without steps.
    const float fill =
        static_cast<float>(steps) / static_cast<float>(std::max(1, investmentBranch.maxSteps));
    // An untouched branch still shows a 2% sliver. A completed one returns to it too, because its
    // steps start again from 0.
    if (auto* p = progress.get()) p->SetFillAmount(fill == 0 ? 0.02f : fill);
}

// Every refusal is shown as lack of money. After a paid step the record is saved before onUpgrade
// and SetView read it back, so the balance and the bar show the new state.
void InvestmentBranchController::Upgrade() {
    auto user = Player();
    if (!user) return;
    const BranchStep r = BuyBranchStep(*user, investmentBranch);
    if (r.answer != RoomAnswer::Done) {
        Notifications::NoMoney();
        return;
    }
    if (r.completed) ShowRewards(r.rewards);
    DataBaseController::SaveLocalUser();
    if (onUpgrade) onUpgrade();
    SetView();
    Notifications::SuccessPurchase();
}

void InvestmentBranchController::ShowRewards(
    const std::vector<std::shared_ptr<Data::Item>>& rewards) {
    auto* canvas = CanvasTransform();
    auto tpl = rig::Resources::Load<rig::GameObject>("Prefabs/ResearchRewardPanel");
    if (!canvas || !tpl) return;
    auto* panel = rig::GameObject::Instantiate(tpl, canvas);
    panel->SetName("RewardPanel");
    // The panel has two text slots, Item0 and Item1, matching the two parts a finished branch
    // gives; with fewer rewards the remaining slot keeps its prefab text.
    for (std::size_t i = 0; i < rewards.size() && i < 2; ++i) {
        if (auto* t = panel->transform()->Find(fmt::format("MainPanel/BG/Item{}", i)))
            if (auto* text = t->gameObject()->GetComponent<rig::Text>())
                text->SetText(rewards[i]->ShortName());
    }
    // The background takes the rarity colour of the first reward only.
    if (!rewards.empty())
        if (auto* bg = panel->transform()->Find("MainPanel/BG"))
            if (auto* img = bg->gameObject()->GetComponent<rig::Image>())
                img->SetColor(rewards[0]->RarityColor());
}

void QuantumRoomController::Start() {
    investments_ = InvestmentsDB::Load();
    if (auto* b = closeButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([] { rig::SceneManager::LoadSceneAsync("Main"); });
    }
    auto user = Player();
    if (!user) return;
    // This callback holds a bare this, so OnDestroy has to clear it; the currency belongs to the
    // player and outlives the scene.
    user->currency->onQBTCChange = [this] { QBTCValue(); };
    auto& room = *user->quantumRoom;
    if (room.isBought) {
        // True from level 11, the last one: there is nothing left to buy, so the button goes and
        // no level-up listener is needed.
        if (room.Level() > kQuantumMaxLevel - 1) {
            Show(rig::Ref<rig::GameObject>(roomUpgradeBtn.get() ? roomUpgradeBtn.get()->gameObject()
                                                                : nullptr),
                 false);
        } else {
            rig::Ref<rig::Animation> anim = levelPanel;
            room.AddActionOnLVLUp(&kQuantumControllerKey, [anim] {
                if (auto* a = anim.get()) a->Play();
            });
        }
        // Payment must come before the new entry time is written. The time away counts from the
        // later of the two stored times: leaving at 10:00 and returning at 10:30 gives 30 minutes,
        // but with the entry written first it would give about none.
        PayQuantumTimeAway(*user, ServiceNow());
        WriteStoredTime(kEnteredTimeKey, ServiceNow());
        DataBaseController::SaveLocalUser();
        StartIncome();
    } else {
        GeneratePromotionUI();
    }
    Show(promotionPanel, !room.isBought);
    Show(mainPanel, room.isBought);
}

// Reached from Start for an owned room and from Purchase for a new one. The flag started_ keeps it
// to one income loop per controller, as a second would pay double.
void QuantumRoomController::StartIncome() {
    if (auto* b = roomUpgradeBtn.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { Upgrade(); });
    }
    GenerateMainUI();
    // Set before the coroutine starts, since the loop tests it first.
    mineQBTC = true;
    if (!started_) {
        started_ = true;
        StartCoroutine(MineQBTC());
    }
}

// Pays after each full minute of real time. Level and rate are read at payment, so an upgrade
// counts from the next one: level 3 pays 0.02 + 0.01 x 2 = 0.04.
rig::Routine QuantumRoomController::MineQBTC() {
    while (mineQBTC) {
        co_await rig::WaitRealtime{60.0f};
        auto user = Player();
        // Tested again because the room may have closed during the wait; continue then leads back
        // to the loop's condition, which ends it.
        if (!user || !mineQBTC) continue;
        user->currency->SetQBTC(user->currency->QBTC() +
                                QuantumRatePerMinute(user->quantumRoom->Level()));
        SetText(qubitcionsValueTxt, fmt::format("{:.3f}", user->currency->QBTC()));
    }
}

// Ends the income loop and writes the exit time, from which the next visit counts its time away.
// The save also keeps what the minutes in the room have paid, as the loop does not save.
void QuantumRoomController::OnDestroy() {
    mineQBTC = false;
    auto user = Player();
    if (!user) return;
    if (user->quantumRoom->isBought) {
        user->quantumRoom->RemoveActionOnLVLUp(&kQuantumControllerKey);
        WriteStoredTime(kExitedTimeKey, ServiceNow());
        DataBaseController::SaveLocalUser();
    }
    user->currency->onQBTCChange = nullptr;
}

void QuantumRoomController::GeneratePromotionUI() {
    SetText(requiredLvlTxt, std::to_string(requiredLvl));
    SetText(roomPriceTxt, fmt::format("$ {}", roomPrice));
    if (auto* b = buyButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { Purchase(); });
    }
    auto user = Player();
    // Without a player the room counts as locked, so the level panel shows instead of the buy
    // button.
    const bool allowed = user && user->stats->usrLvl.Level() >= requiredLvl;
    Show(buyButtonObject, allowed);
    Show(requiredLvlPanel, !allowed);
}

void QuantumRoomController::Purchase() {
    auto user = Player();
    if (!user) return;
    if (BuyQuantumRoom(*user, roomPrice) != RoomAnswer::Done) {
        Notifications::NoMoney();
        return;
    }
    DataBaseController::SaveLocalUser();
    // The purchase counts as an entry, giving the time-away rule a starting point for a room that
    // had none.
    WriteStoredTime(kEnteredTimeKey, ServiceNow());
    Notifications::SuccessPurchase();
    StartIncome();
    Show(promotionPanel, false);
    Show(mainPanel, true);
}

void QuantumRoomController::Upgrade() {
    auto user = Player();
    if (!user) return;
    const RoomAnswer a = UpgradeQuantumRoom(*user);
    if (a == RoomAnswer::NotEnoughMoney) {
        Notifications::NoMoney();
        return;
    }
    // Refusals other than lack of money pass without a message, and nothing is saved or redrawn.
    if (a != RoomAnswer::Done) return;
    DataBaseController::SaveLocalUser();
    Notifications::SuccessPurchase();
    GenerateMainUI();
    // Start applies the same test; here it hides the button as soon as the last level is bought.
    if (user->quantumRoom->Level() > kQuantumMaxLevel - 1)
        if (auto* b = roomUpgradeBtn.get()) b->gameObject()->SetActive(false);
}

void QuantumRoomController::GenerateMainUI() {
    auto user = Player();
    if (!user) return;
    const int level = user->quantumRoom->Level();
    SetText(roomLvlTxt, std::to_string(level));
    QBTCValue();
    SetText(qubitcionsIncomeTxt, fmt::format("{:.3f} QBTC / m", QuantumRatePerMinute(level)));
    // The price shown is that of the next step from the current level: 2500 + 500 x 2 = 3500 at
    // level 3.
    SetText(roomUpgradeValueTxt, std::to_string(QuantumUpgradePrice(level)));
    std::size_t i = 0;
    // Branches and cards are paired by position, and whichever list is longer has its surplus
    // ignored. An unset card still uses up its position, so the following branches stay with their
    // own cards.
    for (const auto& b : investments_) {
        if (i >= investmentBranches.size()) break;
        if (auto* card = investmentBranches[i].get()) {
            card->Init(b, [this] {
                if (auto u = Player())
                    SetText(qubitcionsValueTxt, fmt::format("{}", u->currency->QBTC()));
            });
        }
        ++i;
    }
}

void QuantumRoomController::QBTCValue() {
    if (auto user = Player())
        SetText(qubitcionsValueTxt, fmt::format("{:.3f}", user->currency->QBTC()));
}

// Listens for level-ups whether or not the room is owned. In a room not yet bought the objects
// stay as the scene set them until a level-up is reported.
void QuantumUpgradeController::Start() {
    auto user = Player();
    if (!user) return;
    if (user->quantumRoom->isBought) {
        Show(particles, true);
        SetObjectsActiveToLvl();
    }
    // Captures a reference that can be tested, so a level-up reported after this object is gone
    // has no effect. The key is the one OnDestroy removes.
    user->quantumRoom->AddActionOnLVLUp(&kQuantumUpgradeKey,
                                        [ref = rig::Ref<QuantumUpgradeController>(this)] {
                                            if (auto* c = ref.get()) {
                                                Show(c->particles, true);
                                                c->SetObjectsActiveToLvl();
                                            }
                                        });
}

void QuantumUpgradeController::OnDestroy() {
    if (auto user = Player()) user->quantumRoom->RemoveActionOnLVLUp(&kQuantumUpgradeKey);
}

// Level 4 shows objects 0 to 3 and hides the rest; without a player the level counts as 0 and all
// are hidden.
void QuantumUpgradeController::SetObjectsActiveToLvl() {
    auto user = Player();
    const int level = user ? user->quantumRoom->Level() : 0;
    for (std::size_t i = 0; i < quantumPC.size(); ++i)
        Show(quantumPC[i], static_cast<int>(i) < level);
}

// ---- registration

void IncomeComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The main room's Mine button opens the set-up window for the computer on the table.
    MainController::initializeMiningHandler = [](rig::GameObject* w, int pcIndex) {
        // A missing window, or one without the handler, is ignored.
        if (auto* h = w ? w->GetComponent<MiningHandler>() : nullptr) h->Initialize(pcIndex);
    };
    // The names are plain strings that the compiler does not check against the methods. Renaming a
    // method leaves its string as it is, and whatever finds it by name depends on the exact
    // spelling, "SetNewPerfomanceValue" included.
    ComponentTypes::Register<MiningController>();
    Methods::Register<MiningController>("Withdraw", &MiningController::Withdraw);
    ComponentTypes::Register<MiningHandler>();
    Methods::Register<MiningHandler>("SetNewPerfomanceValue",
                                     &MiningHandler::SetNewPerfomanceValue);
    Methods::Register<MiningHandler>("StartMining", &MiningHandler::StartMining);
    Methods::Register<MiningHandler>("Close", &MiningHandler::Close);
    ComponentTypes::Register<PCMineController>();
    Methods::Register<PCMineController>("StartMining", &PCMineController::StartMining);
    Methods::Register<PCMineController>("StopMining", &PCMineController::StopMining);
    Methods::Register<PCMineController>("Close", &PCMineController::Close);
    Methods::Register<PCMineController>("OnSlider", &PCMineController::OnSlider);
    ComponentTypes::Register<MiningRoomController>();
    Methods::Register<MiningRoomController>("WithdrawProfit",
                                            &MiningRoomController::WithdrawProfit);
    Methods::Register<MiningRoomController>("UpgradeRoomButton",
                                            &MiningRoomController::UpgradeRoomButton);
    ComponentTypes::Register<InvestmentBranchController>();
    ComponentTypes::Register<QuantumRoomController>();
    ComponentTypes::Register<QuantumUpgradeController>();
}

}  // namespace Caseworks::Income
