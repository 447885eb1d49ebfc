/*
 * Sells one random part of a qualifying rarity for one gem and shows a one-minute countdown after
 * a purchase. Start reads the time of the last opening from the preferences and starts a coroutine
 * that, once a second, shows either the buttons or the time left. Buy draws the part, pays for it,
 * saves the record and the new time, stops the countdown and shows the prize. Close turns the
 * buttons and ray casts back on.
 */
#include "game/shops/InnovationBox.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {

using Data::Rarity;

namespace {

// The results are the catalogue's own entries, not copies, so a caller must copy one before
// changing it or giving it to the player.
template <class Kind>
std::vector<std::shared_ptr<typename Kind::Type>> Qualifying(const Kind&) {
    std::vector<std::shared_ptr<typename Kind::Type>> out;
    for (const auto& entry : *Kind::inCatalogue)
        if (entry && InnovationBoxController::Qualifies(entry->rarity)) out.push_back(entry);
    return out;
}

// Turns an index known at run time into the kind's own type by counting through the owned kinds.
// An index past the last kind calls nothing.
template <class F>
void WithOwnedKind(int index, F&& f) {
    int i = 0;
    Data::ForEachOwnedKind([&](const auto& kind) {
        if (i++ == index) f(kind);
    });
}

}  // namespace

// A list of rarities rather than a threshold: one added to the enumeration stays out of the box
// until it is named here.
bool InnovationBoxController::Qualifies(Rarity rarity) {
    return rarity == Rarity::Rare || rarity == Rarity::UnReal || rarity == Rarity::Exclusive ||
           rarity == Rarity::Innovation;
}

// Draws the category first and the part second, so each open category is equally likely however
// many parts it has. With categories 0 and 3 open, a drawn 7 is drawn again; if 0 holds two parts
// and 3 holds ten, each part has a chance of 1/4 or 1/20. The redraw can end because an empty list
// has already returned null.
std::shared_ptr<Data::Item> InnovationBoxController::GeneratePrize() {
    std::vector<int> open;
    for (int i = 0; i < 10; ++i)
        WithOwnedKind(i, [&](const auto& kind) {
            if (!Qualifying(kind).empty()) open.push_back(i);
        });
    if (open.empty()) return nullptr;
    int drawn = rig::Random::Range(0, 10);
    while (std::find(open.begin(), open.end(), drawn) == open.end())
        drawn = rig::Random::Range(0, 10);
    std::shared_ptr<Data::Item> out;
    WithOwnedKind(drawn, [&](const auto& kind) {
        const auto entries = Qualifying(kind);
        const auto& entry =
            entries[static_cast<size_t>(rig::Random::Range(0, int(entries.size())))];
        // The player's part is a copy with a hash of its own, so the shared catalogue entry keeps
        // its state.
        auto fresh = entry->Copy()->Restore().record;
        fresh->CreateHWHash();
        out = fresh;
    });
    return out;
}

// An empty label is the signal that the box is ready, which Tick relies on. After 15 seconds the
// label is "00:45"; past one minute it is empty.
std::string InnovationBoxController::TimerLabel(rig::TimeSpan elapsed) {
    if (elapsed.TotalMinutes() > 1.0) return "";
    const rig::TimeSpan left = rig::TimeSpan::FromMinutes(1) - elapsed;
    return "00:" + std::to_string(left.Seconds());
}

// With no stored time, or one that cannot be read, the answer lies an hour back, well past the
// one-minute wait, so the box is ready at once.
rig::DateTime InnovationBoxController::StoredLastTime() {
    const rig::DateTime anHourAgo = rig::DateTime::Now().AddHours(-1);
    if (!rig::PlayerPrefs::HasKey(kPreference)) return anHourAgo;
    rig::DateTime stored;
    if (!rig::DateTime::TryParse(rig::PlayerPrefs::GetString(kPreference), stored)) {
        rig::Debug::LogWarning("The innovation box's stored time cannot be read: the box is ready");
        return anHourAgo;
    }
    return stored;
}

void InnovationBoxController::Start() {
    rig::Ref<InnovationBoxController> self(this);
    if (FreeButton)
        FreeButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Free();
        });
    if (BuyButton)
        BuyButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Buy();
        });
    // The time and the flag are set before the coroutine starts, because its loop tests the flag
    // and its Tick reads the time.
    LastTimeOpened = StoredLastTime();
    timerRunning_ = true;
    StartCoroutine(Timer());
    RayCastController::DisableRayCasts();
}

void InnovationBoxController::Tick() {
    const rig::DateTime now = rig::DateTime::Now();
    // Without this the wait would grow by the whole step back: opened at 12:00 with the clock now
    // at 11:00, it would last 61 minutes instead of one. Only the time in memory moves; the
    // preference keeps the old one.
    if (now < LastTimeOpened) LastTimeOpened = now;  // the clock went back
    const std::string label = TimerLabel(now - LastTimeOpened);
    const bool ready = label.empty();
    if (FreeButton) FreeButton->gameObject()->SetActive(ready);
    if (BuyButton) BuyButton->gameObject()->SetActive(ready);
    if (TimerText) {
        TimerText->gameObject()->SetActive(!ready);
        if (!ready) TimerText->SetText(label);
    }
}

rig::Routine InnovationBoxController::Timer() {
    while (timerRunning_) {
        Tick();
        co_await rig::Wait{1.0f};
    }
}

void InnovationBoxController::SetButtons(bool interactable) {
    if (FreeButton) FreeButton->SetInteractable(interactable);
    if (BuyButton) BuyButton->SetInteractable(interactable);
    if (auto* own = GetComponent<rig::Button>()) own->SetInteractable(interactable);
}

void InnovationBoxController::Free() {
    SetButtons(false);
    if (FreeButton)
        if (auto* loading = FreeButton->gameObject()->GetComponent<ButtonLoading>())
            loading->StartLoading();
}

bool InnovationBoxController::Buy() {
    using User::UserOperations;
    auto user = User::DataBaseController::localUser();
    if (!user || !user->stats || !UserOperations::CanPayGems(*user, 1)) {
        PopupDialog::Show(PopupType::Error, kNoCoins);
        return false;
    }
    // Drawn before the payment, so an empty catalogue costs no gem.
    auto drawn = GeneratePrize();
    if (!drawn) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("innovationBoxEmpty"));
        return false;
    }
    if (auto bought = UserOperations::BuyPartWithGems(*user, 1, drawn); !bought) {
        rig::Debug::LogError(std::string("The innovation box could not open: ") +
                             User::RefusalName(bought.refusal));
        return false;
    }
    // Reached only after the payment succeeded; the earlier returns leave the buttons, the stored
    // time and the countdown as they were.
    SetButtons(false);
    User::DataBaseController::SaveLocalUser();
    LastTimeOpened = rig::DateTime::Now();
    rig::PlayerPrefs::SetString(kPreference, LastTimeOpened.ToString());
    // Ends the loop in Timer; otherwise its next Tick would show the countdown text again over the
    // opened box.
    timerRunning_ = false;
    if (TimerText) TimerText->gameObject()->SetActive(false);
    prize = drawn;
    if (HWIcon) HWIcon->sprite = prize->IconSprite();
    if (ShortName) ShortName->SetText(prize->ShortName());
    const rig::Color colour = prize->RarityColor();
    if (HWButtonColor) HWButtonColor->SetColor(colour);
    if (FadeImage) FadeImage->SetColor(colour);
    rig::Debug::Log("The innovation box gave " + prize->ShortName());
    if (auto* a = GetComponent<rig::Animation>()) a->Play("InnovationBoxOpen");
    return true;
}

void InnovationBoxController::Close() {
    SetButtons(true);
    RayCastController::EnableRayCasts();
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("InnovationBoxHide")) return;
    rig::Object::Destroy(gameObject());
}

void InnovationBoxComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<InnovationBoxController>();
    // Free and Buy are not registered by name, as Start connects them to their buttons.
    Methods::Register<InnovationBoxController>("Close", &InnovationBoxController::Close);
}

}  // namespace Caseworks::Shops
