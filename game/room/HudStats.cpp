/*
 * Keeps the room's counters, flying icons and player panel in step with the local player record.
 * Each frame the controller compares its shown values with the record, steps them toward it, makes
 * icons for rising ones and writes the texts; the icons then travel on their own. The panel is
 * filled on request instead, and its community code runs through a chain of database callbacks:
 * read the player's node, claim a free code if there is none, store it, then keep and show it. The
 * record is the shared state: the display code reads it, while AddExp and the code callbacks
 * change it.
 */
#include "game/room/HudStats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/online/GameServicesManager.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "services/CloudDatabase.h"

using Caseworks::User::DataBaseController;

namespace {

// Gives the local player only when stats and currency are both present, so callers test one
// pointer and can then read either part. DisplayDiscordKey needs neither and asks for the user
// directly.
std::shared_ptr<Caseworks::User::User> Player() {
    auto user = DataBaseController::localUser();
    return user && user->stats && user->currency ? user : nullptr;
}

// Returns the target itself once it is within maxDelta. This exact landing is what lets Run
// compare floats with == to tell that a counter has arrived.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Cubic ease with t held to 0..1. The icons pass their current position as from in each frame, so
// a call closes a share of the gap still left: speed 10 over 0.016 s gives t = 0.16 and a share of
// 3 * 0.0256 - 2 * 0.0041, about 0.069.
float SmoothStep(float from, float to, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (3 * c * c - 2 * c * c * c);
}

void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (rig::Text* p = t.get()) p->SetText(s);
}

}  // namespace

// ---------------------------------------------------------------- flying icons

void VisualStatsElement::Start() {
    rect = dynamic_cast<rig::RectTransform*>(transform());
    if (rig::RectTransform* r = rect.get(); r && randomizePosition) {
        const float a = rig::Random::Range(0.3f, 0.7f);
        const float b = rig::Random::Range(0.3f, 0.7f);
        // Both corners start from the same random point, and the upper one is offset by the
        // destination's size, so the icon has its final size from the start. With a = 0.4 and a
        // destination from 0.8 to 0.9 in x, it begins at 0.4 to 0.5.
        r->SetAnchorMin({a, b});
        r->SetAnchorMax(glm::vec2(a, b) + (maxB - minB));
    }
    if (randomizeSpeed) speed = rig::Random::Range(8.0f, 13.0f);
    // Applies the stored type again, which gives an icon that was never passed through
    // SpawnElements its sprite too.
    SetType(visualStatsElementType);
}

void VisualStatsElement::Update() {
    rig::RectTransform* r = rect.get();
    if (!animationStarted || !r) return;
    const float t = speed * rig::Time::deltaTime();
    const glm::vec2 lo = r->anchorMin();
    const glm::vec2 hi = r->anchorMax();
    r->SetAnchorMin({SmoothStep(lo.x, minB.x, t), SmoothStep(lo.y, minB.y, t)});
    r->SetAnchorMax({SmoothStep(hi.x, maxB.x, t), SmoothStep(hi.y, maxB.y, t)});
    // The easing creeps up on its destination, so arrival is judged with a margin of 0.01 of the
    // parent's width, on the right edge alone. animationEnded keeps the ending from being started
    // again in later frames, while the icon goes on moving during its hide clip.
    if (r->anchorMax().x + 0.01f >= maxB.x && !animationEnded) EndAnimation();
}

// The type's number is the index into elementTypeSprites. The type is stored even when there is no
// image or the list is too short; the picture then stays as it was.
void VisualStatsElement::SetType(VisualStatsElementType type) {
    visualStatsElementType = type;
    const auto index = static_cast<size_t>(type);
    if (auto* image = GetComponent<rig::Image>(); image && index < elementTypeSprites.size())
        image->sprite = elementTypeSprites[index];
}

void VisualStatsElement::StartAnimation() {
    animationStarted = true;
}

void VisualStatsElement::EndAnimation() {
    animationEnded = true;
    auto* anim = GetComponent<rig::Animation>();
    // When the hide clip plays, the object is left alive for it; without an animation or the clip
    // the icon is destroyed at once, so it cannot stay on screen.
    if (!anim || !anim->Play(kHideClip)) rig::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- the counters

void VisualStatsController::Start() {
    // The counters begin at the record's values, so opening the room sets off no run. With no
    // player yet they keep their present values, and Update runs them from there once a player
    // exists.
    auto user = Player();
    if (!user) return;
    activeUSD = user->currency->USD();
    activeBTC = user->currency->BTC();
    activeREP = user->stats->reputation;
    activeEXP = static_cast<float>(user->stats->usrLvl.CurrentLevelExp());
    DisplayValues();
}

// Steps one counter and handles what goes with it: an icon while rising, the lit panel, and the
// delayed hiding on landing. A counter already at its target returns at once, so a landing starts
// HideLater once and not in each idle frame.
float VisualStatsController::Run(float shown, float target, float speed, bool wholeUnits,
                                 const rig::Ref<rig::GameObject>& extraPanel,
                                 VisualStatsElementType type) {
    if (shown == target) return shown;
    const bool rising = shown < target;
    if (rising) SpawnElements(1, type);
    float next = MoveTowards(shown, target, speed * rig::Time::deltaTime());
    if (wholeUnits) {
        // At least one unit a frame toward the target, so a falling counter lands too.
        next = rising ? std::ceil(next) : std::floor(next);
        if (rising ? next > target : next < target) next = target;
    }
    if (rig::GameObject* panel = extraPanel.get()) panel->SetActive(true);
    if (next == target) StartCoroutine(HideLater(extraPanel));
    return next;
}

rig::Routine VisualStatsController::HideLater(rig::Ref<rig::GameObject> panel) {
    co_await rig::Wait{2.0f};
    // The panel is looked up again after the wait, since it may have gone in those two seconds. It
    // is switched off directly only if the hide clip cannot play.
    if (rig::GameObject* p = panel.get()) {
        auto* anim = p->GetComponent<rig::Animation>();
        if (!anim || !anim->Play(kExtraHideClip)) p->SetActive(false);
    }
}

void VisualStatsController::Update() {
    auto user = Player();
    if (!user) return;
    // Experience is counted inside the level, so its target can drop when the level goes up; Run
    // then counts down without making icons.
    const auto& level = user->stats->usrLvl;
    activeREP = static_cast<int>(Run(
        static_cast<float>(activeREP), static_cast<float>(user->stats->reputation),
        ReputationTransitionSpeed, true, ReputationExtraPanel, VisualStatsElementType::Reputation));
    activeEXP =
        Run(activeEXP, static_cast<float>(level.CurrentLevelExp()), ExperienceTransitionSpeed, true,
            ExperienceExtraPanel, VisualStatsElementType::Experience);
    activeUSD = Run(activeUSD, user->currency->USD(), DollarsTransitionSpeed, false,
                    DollarsExtraPanel, VisualStatsElementType::Dollar);
    activeBTC = Run(activeBTC, user->currency->BTC(), BitcoinTransitionSpeed, false,
                    BitcoinExtraPanel, VisualStatsElementType::Bitcoin);
    DisplayValues();
}

void VisualStatsController::SpawnElements(int count, VisualStatsElementType type) {
    // Without a template or a layer nothing is made or counted, and the counters still run.
    rig::GameObject* tpl = visualStatsElement.get();
    rig::GameObject* layer = userStatsLayer.get();
    if (!tpl || !layer) return;
    for (int i = 0; i < count; ++i) {
        rig::GameObject* icon = rig::GameObject::Instantiate(tpl, layer->transform(), false);
        ++spawned_;
        if (auto* element = icon->GetComponent<VisualStatsElement>()) {
            element->SetType(type);
            element->visualStatsController = this;
        }
    }
}

// Writes the shown values, not the record's, so the texts follow the run. Bitcoin gets five
// decimals because its steps are far smaller than the other counters'.
void VisualStatsController::DisplayValues() {
    SetText(ReputationValue, std::to_string(activeREP));
    SetText(ExperienceValue, fmt::format("{:.0f}", activeEXP));
    SetText(DollarsValue, fmt::format("{:.2f}", activeUSD));
    SetText(BitcoinValue, fmt::format("{:.5f}", activeBTC));
}

// Changes only the record; the next Update finds the targets moved and runs the counters toward
// them.
void VisualStatsController::AddExp() {
    auto user = Player();
    if (!user) return;
    user->stats->reputation += 130;
    user->stats->usrLvl.AddEXP(250);
}

// ---------------------------------------------------------------- the player panel

void InformationPanelController::GenerateInfoPanel() {
    auto user = Player();
    if (!user) return;
    const auto& lvl = user->stats->usrLvl;
    const int level = lvl.Level();
    if (rig::Image* img = userLevelImage.get()) {
        GameController* gc = GameController::GetGameControllerInstance();
        img->color = gc ? gc->UserLevelColor(level) : GameController::NeutralColor();
    }
    SetText(userLevelName,
            LanguageTranslator::TranslateByKey("Level") + " " + std::to_string(level));
    SetText(reputationValue, std::to_string(user->stats->reputation));
    const long long current = lvl.CurrentLevelExp();
    // The bar takes a fraction from 0 to 1: 300 of 1200 gives 0.25. A width of 0 would divide by
    // zero, so it gives an empty bar.
    const long long width = lvl.ExpToNextLevel();
    SetText(expValue, std::to_string(current) + " / " + std::to_string(width));
    if (rig::Slider* s = expIndicator.get())
        s->SetValue(width > 0 ? static_cast<float>(current) / static_cast<float>(width) : 0.0f);
    SetText(dollarsValue, "$" + fmt::format("{}", user->currency->USD()));
    SetText(bitcoinValue, fmt::format("{:.5f}", user->currency->BTC()));
}

void InformationPanelController::ShowCode(const std::string& code) {
    SetText(discordKey, code.empty() ? std::string("NONE") : code);
}

namespace {

using PanelRef = rig::Ref<InformationPanelController>;
using UserPtr = std::shared_ptr<Caseworks::User::User>;

// Puts the technical reason in the log and a translated message before the player. The record's
// discordKey is left as it was.
void CodeNotStored(const std::string& why) {
    rig::Debug::LogError("The community code could not be stored: " + why);
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("hudCodeNotSaved"));
}

// Draws a code, claims it while it is free, then writes it to the player's own node; only
// then is it the player's.
void ClaimCode(PanelRef panel, UserPtr user, std::shared_ptr<rig::CloudDatabase> db, std::string id,
               int attemptsLeft) {
    // Each taken code calls ClaimCode again with one attempt fewer, so this ends the chain when
    // kCodeAttempts draws have all been taken.
    if (attemptsLeft <= 0) {
        CodeNotStored("every code drawn was taken");
        return;
    }
    const std::string code =
        EditorHelper::createDiscordKey(InformationPanelController::kCodeLength);
    rig::DatabaseReference claim =
        db->GetReference(InformationPanelController::kClaimsNode).Child(code);
    claim.RunTransaction(
        [](std::optional<nlohmann::json>& value) {
            // Returning false leaves the existing claim alone. The result then arrives with
            // success set but committed not set, which below means draw again, whereas a failed
            // request ends the attempt.
            if (value) return false;  // someone holds it
            value = true;
            return true;
        },
        [panel, user, db, id, code, claim, attemptsLeft](const rig::DatabaseResult& r) {
            if (!r.success) {
                CodeNotStored(r.error);
                return;
            }
            if (!r.committed) {
                ClaimCode(panel, user, db, id, attemptsLeft - 1);
                return;
            }
            db->GetReference(InformationPanelController::kCodesNode)
                .Child(id)
                .SetValueAsync(code, [panel, user, code, claim](const rig::DatabaseResult& w) {
                    if (!w.success) {
                        claim.RemoveValueAsync();  // the code is free again
                        CodeNotStored(w.error);
                        return;
                    }
                    // The record is updated and saved even if the panel has closed meanwhile: the
                    // captured user keeps the record alive, and only the display depends on the
                    // panel.
                    user->discordKey = code;
                    DataBaseController::SaveLocalUser();
                    if (InformationPanelController* p = panel.get()) p->ShowCode(code);
                });
        });
}

}  // namespace

void InformationPanelController::DisplayDiscordKey() {
    auto user = DataBaseController::localUser();
    if (!user) return;
    // Without a sign-in there is no id to look up, so the code kept in the record is shown, or
    // NONE.
    if (!GameServicesManager::IsAuthenticated()) {
        ShowCode(user->discordKey.value_or(""));
        return;
    }
    const std::string id = GameServicesManager::GetUserID();
    // CheckKey answers with the reason a key is unfit and with an empty text when it is fit. The
    // id becomes a node name, so it is tested before the path is built.
    if (const std::string bad = rig::CloudDatabase::CheckKey(id); !bad.empty()) {
        rig::Debug::LogError("The games-services id cannot name a cloud node: " + bad);
        return;
    }
    auto db = rig::CloudDatabase::DefaultInstance();
    if (!db) return;
    PanelRef self(this);
    db->GetReference(kCodesNode)
        .Child(id)
        .GetValueAsync([self, user, db, id](const rig::DatabaseResult& r) {
            // A failed read must not go on to ClaimCode: the player may already have a code, and a
            // new one would replace it.
            if (!r.success) {
                rig::Debug::LogError("The community code could not be read: " + r.error);
                return;
            }
            // The cloud's code wins over the one in the record, which is overwritten and saved.
            if (r.snapshot.Exists()) {
                const std::string code = r.snapshot.StringValue();
                user->discordKey = code;
                if (InformationPanelController* p = self.get()) p->ShowCode(code);
                DataBaseController::SaveLocalUser();
                return;
            }
            ClaimCode(self, user, db, id, kCodeAttempts);
        });
}

// ---------------------------------------------------------------- registration

void HudComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<VisualStatsElement>();
    // These names are how methods can be called as text; the icon's appear clip starts its flight
    // through StartAnimation, so renaming one here breaks such callers.
    Methods::Register<VisualStatsElement>("StartAnimation", &VisualStatsElement::StartAnimation);
    Methods::Register<VisualStatsElement>("EndAnimation", &VisualStatsElement::EndAnimation);
    ComponentTypes::Register<VisualStatsController>();
    Methods::Register<VisualStatsController>("DisplayValues",
                                             &VisualStatsController::DisplayValues);
    ComponentTypes::Register<InformationPanelController>();
    Methods::Register<InformationPanelController>("GenerateInfoPanel",
                                                  &InformationPanelController::GenerateInfoPanel);
    Methods::Register<InformationPanelController>("DisplayDiscordKey",
                                                  &InformationPanelController::DisplayDiscordKey);
}
