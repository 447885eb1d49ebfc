/*
 * Offers and pays the daily reward, with the player's dailyReward record deciding whether one is
 * due and which step comes next. Initialize fetches the time and arms Check, which opens the
 * window and passes that same time to Generate. Generate keeps it in activeDateTime, and Collect
 * tests and stamps the record with it, so Generate must run before a collect can pay.
 */
#include "game/orders/DailyRewardWindow.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/PCCase.h"
#include "game/core/time/TimeService.h"
#include "game/core/time/TimeUtility.h"
#include "game/core/ui/PrefabsController.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::DailyReward;
using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::SkillType;
using Caseworks::User::UserOperations;

void DailyRewardWindow::Initialize() {
    rig::Debug::Log("initialized");
    // The hook is set only when the time arrives, and it captures that one value: later checks in
    // the session compare against it, not against a running clock.
    TimeUtility::GetNetworkTime(
        [](rig::DateTime now) { MainController::onUpdateDescription = [now] { Check(now); }; });
}

bool DailyRewardWindow::Check(const rig::DateTime& now) {
    auto user = DataBaseController::localUser();
    if (!user || !user->tutorialPassed) return false;
    UserOperations::Edit(*user, [&](Caseworks::User::User& u) {
        // An existing record is kept, so its step and last collect time survive repeated checks.
        if (u.dailyReward) return;
        u.dailyReward = std::make_shared<DailyReward>();
        u.dailyReward->lastCollectTime = DailyReward::Stamp(now.AddDays(-1));
    });
    if (!user->dailyReward->AvailableToCollect(now)) return false;
    // The window waits until the main scene is active, so the true returned below means that a
    // reward is due, not that the window is already open.
    TimeService::WaitUntil(
        [] { return rig::SceneManager::GetActiveScene().name == "Main"; },
        [now] {
            rig::GameObject* w = nullptr;
            // If the panel cannot be opened, w stays null and nothing is generated or paid, so the
            // reward remains due for a later check.
            try {
                w = PrefabsController::OpenUI("DailyRewardPanel");
            } catch (const std::exception& e) {
                rig::Debug::LogError(std::string("[DailyRewardPanel] ") + e.what());
            }
            if (auto* c = w ? w->GetComponent<DailyRewardWindow>() : nullptr) c->Generate(now);
        });
    return true;
}

void DailyRewardWindow::Pay(Caseworks::User::User& user, int step) {
    switch (step) {
        case 0:
            UserOperations::Earn(user, Coin::USD, 700);
            break;
        case 1:
            UserOperations::Earn(user, Coin::BTC, 0.3);
            break;
        case 2:
            UserOperations::Edit(user, [](Caseworks::User::User& u) {
                if (!u.skills) return;
                // Two rounds over four skills make eight upgrade calls, two for each skill.
                for (int round = 0; round < 2; ++round)
                    for (SkillType s : {SkillType::Mining, SkillType::Overclocking,
                                        SkillType::SoftwareInstalling, SkillType::Spreading})
                        u.skills->UpdgradeSkill(s);
            });
            break;
        case 3: {
            bool changed = false;
            UserOperations::Edit(user, [&](Caseworks::User::User& u) {
                // Only prefab ids up to 2 are replaced: id 2 becomes 3 with a limit of 240, while
                // id 3 is left untouched and changed stays false, which also skips rebuilding the
                // room.
                if (!u.property || u.property->monitor.prefabId > 2) return;
                u.property->monitor.prefabId = 3;
                u.property->monitor.frequencyLimit = 240;
                changed = true;
            });
            if (changed)
                if (rig::GameObject* scene = rig::GameObject::Find("Scene Controller"))
                    if (auto* room = scene->GetComponent<MainController>()) room->GenerateRoom();
            break;
        }
        case 4: {
            // A catalogue without the case gives nothing; the cycle still moves on.
            auto found = Caseworks::Data::PCCase::Find("APPLE", "MAC PRO");
            if (!found) {
                rig::Debug::LogWarning("The daily reward's case is not in the catalogue");
                break;
            }
            auto restored = found->Restore();
            auto pcCase = restored.record->CreateHWHash();
            UserOperations::ReceivePart(user, pcCase);
            break;
        }
        default:
            break;
    }
}

void DailyRewardWindow::Start() {
    if (rig::Button* b = CollectButton.get()) {
        rig::Ref<DailyRewardWindow> self(this);
        b->onClick.AddListener([self] {
            if (DailyRewardWindow* w = self.get()) w->Collect();
        });
    }
}

// An index outside the configured values gives 0, so a short list empties the bar instead of
// reading past its end.
float DailyRewardWindow::ProgressAt(int index) const {
    if (index < 0 || index >= static_cast<int>(ProgressValues.size())) return 0;
    return ProgressValues[index];
}

// Lights the first `reached` tiles: with 2, tiles 0 and 1 are active and the rest idle.
void DailyRewardWindow::ShowTiles(int reached) {
    for (int i = 0; i < static_cast<int>(Blocks.size()); ++i)
        if (rig::GameObject* block = Blocks[i].Block.get())
            if (auto* img = block->GetComponent<rig::Image>())
                img->sprite = i < reached ? Blocks[i].Active : Blocks[i].Idle;
}

// Shows the state before today's reward, then moves on after a second. At step 2 the bar starts at
// ProgressValues[1] with tiles 0 and 1 lit; the delayed call then aims it at ProgressValues[2],
// lights tile 2 and shakes it. At step 0 the bar starts empty.
void DailyRewardWindow::Generate(const rig::DateTime& now) {
    activeDateTime = now;
    auto user = DataBaseController::localUser();
    const int step = user && user->dailyReward ? user->dailyReward->activeStep : 0;
    const float start = step > 0 ? ProgressAt(step - 1) : 0;
    rig::Image* bar = ProgressValue.get();
    SmoothFillAmount* filler = bar ? bar->gameObject()->GetComponent<SmoothFillAmount>() : nullptr;
    if (bar) bar->SetFillAmount(start);
    // The filler gets the same start as the bar, so the two agree until the delayed call sets the
    // new target.
    if (filler) filler->Value = start;
    ShowTiles(step);
    rig::Ref<DailyRewardWindow> self(this);
    TimeService::Delay(1.0f, [self, step] {
        DailyRewardWindow* w = self.get();
        if (!w) return;
        rig::Image* img = w->ProgressValue.get();
        if (SmoothFillAmount* f =
                img ? img->gameObject()->GetComponent<SmoothFillAmount>() : nullptr)
            f->Value = w->ProgressAt(step);
        w->ShowTiles(step + 1);
        if (step >= 0 && step < static_cast<int>(w->Blocks.size()))
            if (rig::GameObject* block = w->Blocks[step].Block.get())
                if (auto* anim = block->GetComponent<rig::Animation>())
                    anim->Play("BlockRewardShake");
    });
}

void DailyRewardWindow::Collect() {
    // The window goes only when its hide clip ends: taps until then find it collected.
    if (collected_) return;
    collected_ = true;
    if (rig::Button* b = CollectButton.get()) b->SetInteractable(false);
    auto user = DataBaseController::localUser();
    // A reward another window already paid for this time stamp is not paid again.
    if (user && user->dailyReward && user->dailyReward->AvailableToCollect(activeDateTime)) {
        // Read before the record is collected, so that Pay gets the step the window showed. The
        // record is collected even when Pay had nothing to give.
        const int step = user->dailyReward->activeStep;
        Pay(*user, step);
        UserOperations::Edit(
            *user, [&](Caseworks::User::User& u) { u.dailyReward->Collect(activeDateTime); });
    }
    Close();
}

void DailyRewardWindow::Close() {
    auto* anim = GetComponent<rig::Animation>();
    if (!anim || !anim->Play("DailyRewardHide")) rig::Object::Destroy(gameObject());
}
