/*
 * Runs three small games that hand catalogue parts to the local player: a paid wheel, a paid run
 * of gift boxes and a game of matching cards. Prizes are fresh copies of catalogue entries, handed
 * over through UserOperations, after which the user is saved. The wheel settles its purchase
 * before the strip moves, the gift game gathers gifts in playerGifts and pays them on collection,
 * and the card game pays once two opened cards match. Clips, delays and button listeners drive the
 * steps, so flags such as picking and dealt hold back input between them.
 */
#include "game/minigames/MiniGames.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/util/ListExtension.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::MiniGames {

using Data::Item;
using Data::Rarity;
using User::Coin;
using User::UserOperations;

namespace {

// The caller gets a record of its own instead of the catalogue's entry. The hash is made last, on
// the record that Restore hands back.
template <class T>
std::shared_ptr<T> FreshCopy(const T& entry) {
    auto fresh = entry.Copy()->Restore().record;
    fresh->CreateHWHash();
    return fresh;
}

// f(kind) for the owned kind whose catalogue category is `category`.
template <class F>
bool WithKindOfCategory(const Data::HWCategory& category, F&& f) {
    // The visitor has no way to stop the walk, so this flag lets f run for the first matching kind
    // and skips the rest.
    bool found = false;
    Data::ForEachOwnedKind([&](const auto& kind) {
        if (!found && *kind.category == category) {
            found = true;
            f(kind);
        }
    });
    return found;
}

// A fresh copy of a uniformly drawn catalogue entry of the category that passes `keep`; null
// when none does.
template <class Pred>
std::shared_ptr<Item> DrawEntry(const Data::HWCategory& category, Pred keep) {
    // Each kind has its own record type, so the typed list lives inside the generic lambda and the
    // result leaves it as an Item. It stays null when no kind matches.
    std::shared_ptr<Item> out;
    WithKindOfCategory(category, [&](const auto& kind) {
        std::vector<std::shared_ptr<typename std::decay_t<decltype(kind)>::Type>> candidates;
        for (const auto& e : *std::decay_t<decltype(kind)>::inCatalogue)
            if (e && keep(*e)) candidates.push_back(e);
        // Range leaves out its upper bound, so 3 candidates give index 0, 1 or 2; an empty list
        // has no valid index and must return first.
        if (candidates.empty()) return;
        out = FreshCopy(*candidates[size_t(rig::Random::Range(0, int(candidates.size())))]);
    });
    return out;
}

void PlayClip(rig::GameObject* go, const char* clip) {
    if (!go) return;
    if (auto* a = go->GetComponent<rig::Animation>()) a->Play(clip);
}

std::shared_ptr<Caseworks::User::User> Player() {
    return Caseworks::User::DataBaseController::localUser();
}

void NotEnoughMoney() {
    PopupDialog::Show(PopupType::Error,
                      LanguageTranslator::TranslateByKey("popupErrorNotEnoughMoney"));
}

void Interactable(const rig::Ref<rig::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* b = go->GetComponent<rig::Button>()) b->SetInteractable(on);
}

void SetActive(const rig::Ref<rig::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

template <class C>
void SetActiveOf(const rig::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void DestroyChildren(rig::GameObject* parent) {
    if (!parent) return;
    for (rig::Transform* t : parent->transform()->Children())
        rig::Object::DestroyImmediate(t->gameObject());
}

}  // namespace

// ---- the fortune wheel

Rarity FortuneWheelController::RarityFor(int r) {
    // For r from 0 to 100, 0..50 give Rare, 51..75 UnReal, 76..90 Exclusive and 91..100
    // Innovation. With r = 80 the walk goes 30, 5, -10 and stops at Exclusive.
    static const std::vector<std::pair<Rarity, int>> weights = {{Rarity::Rare, 50},
                                                                {Rarity::UnReal, 25},
                                                                {Rarity::Exclusive, 15},
                                                                {Rarity::Innovation, 10}};
    for (const auto& [rarity, weight] : weights) {
        r -= weight;
        if (r < 1) return rarity;
    }
    // Reached when r is above 100, the sum of the weights.
    return Rarity::Innovation;
}

// Picks filler tiles, not the prize. The category is drawn before the entry, so a fitting entry in
// a small category comes up more often: one of 2 gets half of its category's share, one of 20 a
// twentieth.
std::shared_ptr<Item> FortuneWheelController::GenerateRandomItem() const {
    const auto supported = supportedRarities;
    auto keep = [&](const Item& e) {
        return std::find(supported.begin(), supported.end(), e.rarity) != supported.end();
    };
    // Every category equally likely; one without a supported entry is drawn again (bounded).
    for (int tries = 0; tries < 100; ++tries)
        if (auto part = DrawEntry(Data::HWCategory::GetRandomCategory(), keep)) return part;
    return nullptr;
}

// Rolls category and rarity separately, then looks for an entry that has both. There is no second
// roll: the result is null when no such entry exists or the rarity is not supported, and Buy then
// refuses the spin.
std::shared_ptr<Item> FortuneWheelController::DrawPrize() const {
    Data::HWCategory category = Data::HWCategory::GetFortuneWheelRandomCategory();
    const Rarity rarity = RarityFor(rig::Random::Range(0, 101));
    rig::Debug::Log("FortuneRoll");
    // Innovation discards the category drawn above and picks among three: VC with chance 1/2,
    // PCCase with 1/2 * 1/4 = 1/8, and CPU with the remaining 3/8.
    if (rarity == Rarity::Innovation) {
        if (rig::Random::Range(0, 2) == 1)
            category = Data::HWCategory::VC;
        else if (rig::Random::Range(0, 4) == 0)
            category = Data::HWCategory::PCCase;
        else
            category = Data::HWCategory::CPU;
    }
    const auto supported = supportedRarities;
    return DrawEntry(category, [&](const Item& e) {
        return e.rarity == rarity &&
               std::find(supported.begin(), supported.end(), e.rarity) != supported.end();
    });
}

// The new tile goes to the end of the strip, which Roll relies on when it moves the prize from the
// last index. A null part adds no tile.
void FortuneWheelController::AddTile(const std::shared_ptr<Item>& part) {
    if (!overviewFlexPrefab || !WheelContent || !part) return;
    rig::GameObject* tile =
        rig::GameObject::Instantiate(overviewFlexPrefab.get(), WheelContent->transform(), false);
    tile->SetActive(true);
    if (auto* flex = tile->GetComponent<FlexHWButton>()) flex->Init(part);
}

// The strip's tiles side by side, in child order, from its left edge.
static void LayoutStrip(rig::GameObject* content) {
    if (!content) return;
    constexpr float kPitch = 190;
    const auto tiles = content->transform()->Children();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (auto* rt = dynamic_cast<rig::RectTransform*>(tiles[i])) {
            // The anchors sit at the left edge, half way up, so x counts from there: tile 0 goes
            // to 95, tile 1 to 285 and tile 2 to 475.
            rt->SetAnchorMin({0, 0.5f});
            rt->SetAnchorMax({0, 0.5f});
            rt->SetAnchoredPosition({kPitch * float(i) + kPitch / 2, 0});
        }
}

// Shows five filler tiles, the same number Roll keeps before it extends the strip. Ray casts are
// disabled here and enabled again by Close.
void FortuneWheelController::Start() {
    DestroyChildren(WheelContent.get());
    for (int i = 0; i < 5; ++i) AddTile(GenerateRandomItem());
    LayoutStrip(WheelContent.get());
    RayCastController::DisableRayCasts();
}

// Covers the time from payment to the end of the spin, when a second purchase and closing must
// both be blocked.
void FortuneWheelController::SetLocked(bool locked) {
    Interactable(BuyButton, !locked);
    Interactable(CloseButton, !locked);
    if (BuyButton)
        if (auto* loading = BuyButton->GetComponent<ButtonLoading>()) {
            if (locked)
                loading->StartLoading();
            else
                loading->StopLoading();
        }
}

bool FortuneWheelController::Buy() {
    auto user = Player();
    if (!user || UserOperations::Balance(*user, Coin::BTC) < wheelPrice ||
        !UserOperations::CanPay(*user, Coin::BTC, wheelPrice)) {
        NotEnoughMoney();
        return false;
    }
    // The prize is drawn before the price is taken: a spin that cannot win takes nothing.
    auto prize = DrawPrize();
    if (!prize) {
        rig::Debug::LogError("The fortune wheel has no prize of the drawn kind");
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("wheelNoPrize"));
        return false;
    }
    // Price and prize go into one call, so a successful result settles the purchase and the
    // animation that follows is display.
    if (auto bought = UserOperations::BuyPart(*user, Coin::BTC, wheelPrice, prize); !bought) {
        rig::Debug::LogError(std::string("The spin was refused: ") +
                             User::RefusalName(bought.refusal));
        return false;
    }
    User::DataBaseController::SaveLocalUser();
    // Locking must come before Roll: without a playable clip Roll calls EndRolling at once, and a
    // lock set afterwards would have nothing to lift it.
    SetLocked(true);
    Roll(prize);
    return true;
}

void FortuneWheelController::Roll(const std::shared_ptr<Item>& prize) {
    lastPrize = prize;
    // The callback holds its own shared pointer, so the prize stays alive until the spin ends,
    // whatever lastPrize points to by then.
    onEndAnimation = [prize] { HWContextMenu(*prize, HWContextMenuMode::Overview, nullptr); };
    if (WheelContent) {
        rig::Transform* strip = WheelContent->transform();
        // Removing from the front keeps the last five tiles of the earlier strip as the start of
        // the new one. The loop needs childCount to drop at once, hence DestroyImmediate.
        while (strip->childCount() > 5)
            rig::Object::DestroyImmediate(strip->GetChild(0)->gameObject());
        while (strip->childCount() < kStripLength - 1) AddTile(GenerateRandomItem());
        AddTile(prize);
        // The count confirms that the prize is at the last index before it is moved to its fixed
        // place. Layout follows child order, so it has to come after this move.
        if (strip->childCount() == kStripLength)
            strip->GetChild(kStripLength - 1)->SetSiblingIndex(kPrizePosition);
        LayoutStrip(WheelContent.get());
    }
    rig::Debug::Log("The wheel gives " + prize->ShortName());
    const bool fast = FasterButtonSwitcher && FasterButtonSwitcher->Value;
    auto* anim = Wheel ? Wheel->GetComponent<rig::Animation>() : nullptr;
    // When a clip starts, the end is left to FortuneWheelHandler, which calls EndRolling or
    // EndFastRolling. With no Animation or a clip that does not play, the spin ends here, so the
    // buttons are not left locked.
    if (!anim || !anim->Play(fast ? "RollFaster" : "Roll")) EndRolling();
}

void FortuneWheelController::EndRolling() {
    SetLocked(false);
    // Taking the callback out before running it means that a second end signal unlocks again but
    // does not open the prize menu twice.
    if (auto end = std::exchange(onEndAnimation, nullptr)) end();
}

void FortuneWheelController::EndFastRolling() {
    EndRolling();
}

void FortuneWheelController::Free() {
    // There is no advertising service: nothing is offered and nothing is locked.
    if (!GameController::InternetIsAvailable()) {
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("noInternetError"));
        return;
    }
    rig::Debug::Log("No advertisement is offered");
}

void FortuneWheelController::Close() {
    RayCastController::EnableRayCasts();
    // Once the hide clip starts, the object is left alive for it; destroying it here is the
    // fallback when no clip plays.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("FortuneWheelHide")) return;
    rig::Object::Destroy(gameObject());
}

void FortuneWheelHandler::EndRolling() {
    if (controller) controller->EndRolling();
}

void FortuneWheelHandler::EndFastRolling() {
    if (controller) controller->EndFastRolling();
}

// ---- the Santa gift game

const SantaGameController::SantaGift* SantaGameController::SelectRandomGift(
    const std::vector<SantaGift>& list) {
    // Nothing is drawn here: the first gift with a positive chance is taken, so the order of the
    // list decides. Pick passes realGiftList, which has already been mixed.
    for (const SantaGift& g : list)
        if (g.chance > 0) return &g;
    // Without a positive chance the highest value is taken, and the strict comparison keeps the
    // earlier of two equals. An empty list gives null.
    const SantaGift* best = nullptr;
    for (const SantaGift& g : list)
        if (!best || g.chance > best->chance) best = &g;
    return best;
}

std::vector<SantaGameController::SantaGift> SantaGameController::StageSource(int stage) const {
    std::vector<SantaGift> out;
    for (const SantaGift& g : SantaGifts) {
        if (g.key == SantaGiftKey::MONITOR_2) continue;  // it would pay nothing
        const int k = static_cast<int>(g.key);
        // Stage 0 offers keys up to 5 and LOOSE; later stages add the rest. Keys are compared as
        // numbers, so reordering the enum changes what the first page offers.
        if (stage == 0 && !(k <= 5 || g.key == SantaGiftKey::LOOSE)) continue;
        out.push_back(g);
    }
    return out;
}

bool SantaGameController::CanDeal() const {
    // Two stages are enough to test, as StageSource treats later ones like 1. A page needs four
    // distinct keys, so five gifts that share three keys fail.
    for (int stage : {0, 1}) {
        std::set<int> keys;
        for (const SantaGift& g : StageSource(stage)) keys.insert(static_cast<int>(g.key));
        if (keys.size() < 4) return false;
    }
    return true;
}

void SantaGameController::Start() {
    playerGifts.clear();
    RayCastController::DisableRayCasts();
    // The listeners hold a Ref and test it when clicked, so a click that comes after this object
    // is gone does nothing.
    rig::Ref<SantaGameController> self(this);
    if (BuyButton)
        BuyButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Buy();
        });
    if (TakeButton)
        TakeButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->GenerateResultPanel();
        });
    if (LeaveButton)
        LeaveButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Restart();
        });
    SetActive(StartPanel, true);
    SetActive(GamePanel, false);
    SetActive(ResultPanel, false);
}

bool SantaGameController::Buy() {
    auto user = Player();
    if (!user || UserOperations::Balance(*user, Coin::BTC) < StartPrice ||
        !UserOperations::CanPay(*user, Coin::BTC, StartPrice)) {
        NotEnoughMoney();
        return false;
    }
    // Checked before payment, so a gift list that cannot fill a page costs the player nothing.
    if (!CanDeal()) {
        rig::Debug::LogError("The Santa game's gift list cannot make a page of four gifts");
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("santaNoGifts"));
        return false;
    }
    UserOperations::Pay(*user, Coin::BTC, StartPrice);
    // Saved at once: leaving the game does not give the entry back.
    User::DataBaseController::SaveLocalUser();
    SetActive(StartPanel, false);
    SetActive(GamePanel, true);
    SetActive(PrizePanel, false);
    if (Keyboard) Keyboard->SetInteractable(true);
    if (ProgressBar) ProgressBar->SetFillAmount(ActiveKeyboardClicks / KeybordClicksToGift);
    if (ProgressText)
        ProgressText->SetText(
            std::to_string(int(ActiveKeyboardClicks / KeybordClicksToGift * 100)) + "%");
    return true;
}

void SantaGameController::TypeLine() {
    if (!Code || pattern.empty()) return;
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t end = pattern.find('\n', at);
        lines.push_back(
            pattern.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // After the last line the index is left one past the end and wraps on the next call: three
    // lines are typed as 0, 1, 2, 0.
    if (activePatternLine_ >= lines.size()) activePatternLine_ = 0;
    // The screen keeps its last six lines.
    std::string text = Code->text().empty() ? lines[activePatternLine_++]
                                            : Code->text() + "\n" + lines[activePatternLine_++];
    while (std::count(text.begin(), text.end(), '\n') > 5) text.erase(0, text.find('\n') + 1);
    Code->SetText(text);
}

void SantaGameController::KeyboardClick() {
    if (!GamePanel || !GamePanel->activeSelf() || (Keyboard && !Keyboard->interactable())) return;
    TypeLine();
    ActiveKeyboardClicks += 1;
    // The counter restarts as the page opens, so the display below drops back. With a target of
    // 10, the ninth click shows 90% and the tenth shows the gifts and 0%.
    if (KeybordClicksToGift <= ActiveKeyboardClicks) {
        ActiveKeyboardClicks = 0;
        ShowGiftPanel();
    }
    const float share = KeybordClicksToGift > 0 ? ActiveKeyboardClicks / KeybordClicksToGift : 0;
    if (ProgressBar) ProgressBar->SetFillAmount(share);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", double(share) * 100);
    if (ProgressText) ProgressText->SetText(buf);
}

void SantaGameController::ShowGiftPanel() {
    SetActive(PrizePanel, true);
    SetActive(PrizesHeader, true);
    SetActive(PrizesAttention, true);
    SetActive(PrizeButtonsContent, true);
    SetActive(MoreChanceHeader, false);
    SetActive(MoreChanceContent, false);
    if (Keyboard) Keyboard->SetInteractable(false);
    // Taking the gifts is offered from stage 1 on, because the stage rises after a win and there
    // is nothing to take before that.
    SetActiveOf(TakeButton, ActiveStage > 0);
    if (ActiveStage == 0) SetActive(PrizesAttention, false);

    const std::vector<SantaGift> source = StageSource(ActiveStage);
    std::vector<SantaGift> drawn;
    std::set<int> keys;
    // Draws with a key already seen are discarded until four distinct gifts are found. The guard
    // ends the search when the source has too few keys, and drawn then stays shorter.
    for (int guard = 0; drawn.size() < 4 && guard < 10000 && !source.empty(); ++guard) {
        const SantaGift& g = source[size_t(rig::Random::Range(0, int(source.size())))];
        if (keys.insert(static_cast<int>(g.key)).second) drawn.push_back(g);
    }
    // From stage 1 on, a slot picked at random gives up its gift to LooseGift, so the page offers
    // three of the four gifts drawn.
    if (ActiveStage > 0 && drawn.size() == 4) drawn[size_t(rig::Random::Range(0, 4))] = LooseGift;
    for (size_t i = 0; i < GiftBoxes.size() && i < drawn.size(); ++i)
        if (GiftBoxes[i])
            if (rig::Transform* img = GiftBoxes[i]->transform()->Find("Image"))
                img->gameObject()->GetComponent<rig::Image>()->sprite = drawn[i].sprite;
    // The boxes show the drawn order while realGiftList gets a mixed one, so the picture on a box
    // does not tell what it holds. Pick works on realGiftList.
    demonstrativeGiftList = drawn;
    realGiftList = ListExtension::Mix(drawn);
    rig::Ref<SantaGameController> self(this);
    for (size_t i = 0; i < GiftBoxes.size(); ++i) {
        rig::Button* box = GiftBoxes[i].get();
        if (!box) continue;
        // Every page makes the boxes tappable again, whatever the last page did.
        box->SetInteractable(true);
        // The boxes are reused from page to page, so without this a tap would run one listener for
        // each page shown so far.
        box->onClick.RemoveAllListeners();
        // The index comes from the object's name, not its place in GiftBoxes, so the names must be
        // numbers that match the places. atoi turns a name without a leading number into 0.
        const int index = std::atoi(box->gameObject()->name().c_str());
        box->onClick.AddListener([self, index] {
            if (auto* c = self.get()) c->SelectGift(index);
        });
    }
}

void SantaGameController::SelectGift(int index) {
    // The flag stays set until the coroutine clears it, so taps during its waits are ignored. The
    // range check lets Pick index realGiftList without testing again.
    if (picking || index < 0 || index >= int(realGiftList.size())) return;
    picking = true;
    StartCoroutine(Pick(index));
}

// Settles the result first and then fits the boxes to it: a key is chosen, the list is mixed until
// the tapped box holds it, and display and bookkeeping follow.
rig::Routine SantaGameController::Pick(int index) {
    const SantaGift* target = SelectRandomGift(realGiftList);
    // The key is copied out because target points into realGiftList, which the mixing below
    // replaces.
    SantaGiftKey key = target ? target->key : SantaGiftKey::LOOSE;
    // The chance of forcing LOOSE grows with the stage: 0.10 at stage 0, 0.15 at 1, 0.20 at 2 and
    // 0.25 from 3 on. It takes effect when the page holds a LOOSE gift.
    const float p = 0.1f + std::min(0.05f * ActiveStage, 0.15f);
    const bool hasLoose =
        std::any_of(realGiftList.begin(), realGiftList.end(),
                    [](const SantaGift& g) { return g.key == SantaGiftKey::LOOSE; });
    if (rig::Random::value() < p && hasLoose) key = SantaGiftKey::LOOSE;
    // After 1000 mixes the loop gives up, and whatever gift then lies at the tapped index is the
    // one won, since the result is read from the list.
    for (int guard = 0; realGiftList[size_t(index)].key != key && guard < 1000; ++guard)
        realGiftList = ListExtension::Mix(realGiftList);
    SetActiveOf(TakeButton, false);
    for (size_t i = 0; i < GiftBoxes.size() && i < realGiftList.size(); ++i) {
        if (!GiftBoxes[i]) continue;
        if (rig::Transform* img = GiftBoxes[i]->transform()->Find("Image"))
            img->gameObject()->GetComponent<rig::Image>()->sprite = realGiftList[i].sprite;
        GiftBoxes[i]->SetInteractable(false);
    }
    if (size_t(index) < GiftBoxes.size() && GiftBoxes[size_t(index)])
        PlayClip(GiftBoxes[size_t(index)]->gameObject(), "GiftShow");
    co_await rig::Wait{1.0f};
    for (size_t i = 0; i < GiftBoxes.size(); ++i)
        if (int(i) != index && GiftBoxes[i]) PlayClip(GiftBoxes[i]->gameObject(), "GiftShow");
    // A copy, so it stays valid across the waits below even if the list is replaced.
    const SantaGift won = realGiftList[size_t(index)];
    if (won.key == SantaGiftKey::LOOSE) {
        rig::Debug::Log("The Santa box was empty");
        co_await rig::Wait{1.0f};
        picking = false;
        // With more than three ads used the game restarts. Otherwise the panel for another chance
        // opens, and the gifts won so far are kept.
        if (AdsUsed > 3) {
            Restart();
            co_return;
        }
        SetActive(PrizesHeader, false);
        SetActive(PrizesAttention, false);
        SetActive(PrizeButtonsContent, false);
        SetActive(MoreChanceHeader, true);
        SetActive(MoreChanceContent, true);
        co_return;
    }
    // Gifts are merged by key: winning 2 and then 3 of one key leaves a single entry with quantity
    // 5.
    auto same = std::find_if(playerGifts.begin(), playerGifts.end(),
                             [&](const SantaGift& g) { return g.key == won.key; });
    if (same != playerGifts.end())
        same->quantity += won.quantity;
    else
        playerGifts.push_back(won);
    GenerateGiftsPanel();
    rig::Debug::Log("The Santa box held gift " + std::to_string(int(won.key)));
    // The keyboard stays disabled and the stage unchanged for three seconds, while the opened
    // boxes are in view.
    co_await rig::Wait{3.0f};
    SetActive(PrizePanel, false);
    if (Keyboard) Keyboard->SetInteractable(true);
    ActiveStage += 1;
    picking = false;
}

void SantaGameController::GenerateGiftsPanel() {
    DestroyChildren(PlayerGiftsContentPanel.get());
    if (!PlayerGiftPrefab || !PlayerGiftsContentPanel) return;
    for (const SantaGift& g : playerGifts) {
        rig::GameObject* entry = rig::GameObject::Instantiate(
            PlayerGiftPrefab.get(), PlayerGiftsContentPanel->transform(), false);
        entry->SetActive(true);
        if (rig::Transform* q = entry->transform()->Find("Quantity"))
            q->gameObject()->GetComponent<rig::Text>()->SetText("x " +
                                                                Data::FormatGeneral(g.quantity));
        if (rig::Transform* t = entry->transform()->Find("Thumb"))
            t->gameObject()->GetComponent<rig::Image>()->sprite = g.spriteThumb;
    }
}

// Ends the run without paying: the gifts stay in playerGifts until the collect button is pressed.
// Switching off the game panel also makes KeyboardClick ignore further clicks.
void SantaGameController::GenerateResultPanel() {
    SetActive(GamePanel, false);
    SetActive(ResultPanel, true);
    DestroyChildren(ResultGiftsContent.get());
    if (ResultGiftPrefab && ResultGiftsContent)
        for (const SantaGift& g : playerGifts) {
            rig::GameObject* entry = rig::GameObject::Instantiate(
                ResultGiftPrefab.get(), ResultGiftsContent->transform(), false);
            entry->SetActive(true);
            if (rig::Transform* t = entry->transform()->Find("Thumb"))
                t->gameObject()->GetComponent<rig::Image>()->sprite = g.spriteThumb;
        }
    if (ResultCollectButton) {
        ResultCollectButton->onClick.RemoveAllListeners();
        rig::Ref<SantaGameController> self(this);
        ResultCollectButton->onClick.AddListener([self] {
            auto* c = self.get();
            if (!c) return;
            // Payment comes first, since Close may destroy this object.
            c->WithdrawPrizes();
            c->Close();
        });
    }
}

void SantaGameController::PayParts(User::User& user, SantaGiftKey key, float quantity) {
    // A refused part is logged and passed over, so the remaining ones are still added.
    auto add = [&](const std::shared_ptr<Item>& part) {
        if (!part) return;
        if (auto added = UserOperations::AddPart(user, part); !added)
            rig::Debug::LogError(std::string("A Santa gift could not be added: ") +
                                 User::RefusalName(added.refusal));
    };
    if (key == SantaGiftKey::EXITEMS) {
        // While the quantity is above the count: a category, then an Exclusive entry of it.
        int count = 0;
        // The comparison is made in float, so a quantity of 2.5 gives three parts, at counts 0, 1
        // and 2. Draws of HDD or of a category without an Exclusive entry do not raise the count,
        // but they use up the guard.
        for (int guard = 0; quantity > float(count) && guard < 10000; ++guard) {
            const Data::HWCategory category = Data::HWCategory::GetRandomCategory();
            if (category == Data::HWCategory::HDD) continue;
            auto part =
                DrawEntry(category, [](const Item& e) { return e.rarity == Rarity::Exclusive; });
            if (!part) continue;
            add(part);
            ++count;
        }
        return;
    }
    const Data::HWCategory* category = key == SantaGiftKey::SANTA_CASE ? &Data::HWCategory::PCCase
                                       : key == SantaGiftKey::SANTA_VIDEOCARD
                                           ? &Data::HWCategory::VC
                                       : key == SantaGiftKey::SANTA_TG ? &Data::HWCategory::TG
                                                                       : nullptr;
    if (!category) return;
    // Here the quantity is cut to a whole number, so 2.5 gives two parts, and 1000 is the ceiling.
    for (int i = 0; i < int(quantity) && i < 1000; ++i) {
        std::shared_ptr<Item> part;
        WithKindOfCategory(*category, [&](const auto& kind) {
            for (const auto& e : *std::decay_t<decltype(kind)>::inCatalogue)
                if (e && e->rarity == Rarity::Santa) {
                    // The first Santa entry of the category is used for each part, but copied
                    // anew, so two parts of one gift are separate records.
                    part = FreshCopy(*e);
                    break;
                }
        });
        if (!part) {
            rig::Debug::LogError("The catalogue has no Santa part for a Santa gift");
            return;
        }
        add(part);
    }
}

void SantaGameController::WithdrawPrizes() {
    rig::Debug::Log("Santa gifts paid: " + std::to_string(playerGifts.size()));
    auto user = Player();
    if (!user) return;
    // Emptying playerGifts before paying makes a second call pay nothing. The user is checked
    // first, so without one the gifts stay where they are.
    std::vector<SantaGift> pile = std::exchange(playerGifts, {});
    Rewards::PayGifts(*user, pile);
    for (const SantaGift& g : pile) PayParts(*user, g.key, g.quantity);
    User::DataBaseController::SaveLocalUser();
    if (rig::GameObject* sc = rig::GameObject::Find("Scene Controller"))
        if (auto* room = sc->GetComponent<MainController>()) room->GenerateRoom();
}

// Asks the room for a new Santa panel and drops this one together with playerGifts; gifts not yet
// collected are not paid on this path.
void SantaGameController::Restart() {
    rig::GameObject* sc = rig::GameObject::Find("Scene Controller");
    if (auto* room = sc ? sc->GetComponent<MainController>() : nullptr) room->OpenSantaGamePanel();
    rig::Object::Destroy(gameObject());
}

void SantaGameController::Close() {
    RayCastController::EnableRayCasts();
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("SantaGameHide")) return;
    rig::Object::Destroy(gameObject());
}

void SantaKeyboardHandler::Click() {
    if (gameController) gameController->KeyboardClick();
}

// ---- the memory game

void CoronaGameController::Start() {
    RayCastController::DisableRayCasts();
    rig::Ref<CoronaGameController> self(this);
    // Listeners are added here and not in RestartGame, so a replay does not stack a second one on
    // a card. The index is captured by value because the click comes after the loop has ended.
    for (size_t i = 0; i < Cards.size(); ++i) {
        if (!Cards[i]) continue;
        if (auto* b = Cards[i]->GetComponent<rig::Button>())
            b->onClick.AddListener([self, i] {
                if (auto* c = self.get()) c->CardClick(int(i));
            });
    }
    RestartGame();
}

void CoronaGameController::RestartGame() {
    CardsOpenedIndexes.clear();
    CardsOpened = 0;
    // Shuts out CardClick until GeneratePrizes has dealt again.
    dealt = false;
    for (const auto& card : Cards) {
        if (!card) continue;
        PlayClip(card.get(), "CardHide");
        Interactable(card, false);
    }
    if (ResultPanel)
        for (rig::Transform* t : ResultPanel->transform()->Children())
            t->gameObject()->SetActive(false);
    rig::Ref<CoronaGameController> self(this);
    TimeService::Delay(0.5f, [self] {
        if (auto* c = self.get()) c->GeneratePrizes();
    });
}

void CoronaGameController::GeneratePrizes() {
    CardsOpenedIndexes.clear();
    ActivePrizes.clear();
    static const std::vector<const Data::HWCategory*> categories = {
        &Data::HWCategory::CPU, &Data::HWCategory::VC, &Data::HWCategory::PCCase};
    auto aboveRare = [](const Item& e) { return static_cast<int>(e.rarity) > int(Rarity::Rare); };
    // A draw from a category with no entry above Rare is repeated with a newly drawn category, up
    // to 100 draws in total.
    for (int prize = 0, guard = 0; prize < 3 && guard < 100; ++guard) {
        auto part = DrawEntry(*categories[size_t(rig::Random::Range(0, 3))], aboveRare);
        if (!part) continue;
        auto stack = std::make_shared<Data::ItemStack>();
        // The part goes into the stack's list for its own kind, so PartOf and IsWin can tell the
        // kind by which list is filled.
        Data::WithKindOf(part, [&](const auto& kind, const auto& typed) {
            (stack.get()->*std::decay_t<decltype(kind)>::inStack).push_back(typed);
        });
        ActivePrizes.push_back(stack);
        ++prize;
    }
    // Returning here leaves dealt false, so taps on the cards stay without effect until a restart
    // deals successfully.
    if (ActivePrizes.size() < 3) {
        rig::Debug::LogError("The memory game has no prizes to deal");
        ActivePrizes.clear();
        return;
    }
    // The copy is needed because a vector cannot insert its own range into itself. Pointers are
    // copied, so three prizes become six entries and the two cards of a pair share one stack.
    const auto once = ActivePrizes;
    ActivePrizes.insert(ActivePrizes.end(), once.begin(), once.end());
    ActivePrizes = ListExtension::Mix(ActivePrizes);
    // Card i shows ActivePrizes[i]. IsWin and WithdrawPrize depend on this when they use card
    // indexes to look up prizes.
    for (size_t i = 0; i < Cards.size() && i < ActivePrizes.size(); ++i) {
        rig::GameObject* card = Cards[i].get();
        if (!card || !hwButtonPrefab) continue;
        if (rig::Transform* old = card->transform()->Find("HWButton"))
            rig::Object::DestroyImmediate(old->gameObject());
        rig::GameObject* shown =
            rig::GameObject::Instantiate(hwButtonPrefab.get(), card->transform(), false);
        // The fixed name is how the next deal and DestroyPrizes find this part again.
        shown->SetName("HWButton");
        shown->SetActive(true);
        shown->transform()->SetSiblingIndex(0);
        if (auto* flex = shown->GetComponent<FlexHWButton>()) flex->Init(PartOf(*ActivePrizes[i]));
        if (auto* b = shown->GetComponent<rig::Button>()) b->SetInteractable(false);
        // The card takes the taps, not the part shown on it.
        for (auto* g : shown->GetComponentsInChildren<rig::Graphic>(true)) g->raycastTarget = false;
        // The deal is ready: the cards can be turned.
        Interactable(Cards[i], true);
    }
    dealt = true;
}

// Covers the three kinds that GeneratePrizes deals. A category added there needs a branch here and
// in IsWin, or its prizes come out as null and cannot win.
std::shared_ptr<Item> CoronaGameController::PartOf(const Data::ItemStack& stack) {
    if (!stack.cpu.empty()) return stack.cpu.front();
    if (!stack.vc.empty()) return stack.vc.front();
    if (!stack.pcCase.empty()) return stack.pcCase.front();
    return nullptr;
}

void CoronaGameController::CardClick(int index) {
    // Once two cards are open, CardsOpened stays above 1 until RestartGame, so a third cannot be
    // turned during the wait or after the result.
    if (!dealt || CardsOpened > 1 || index < 0 || index >= int(Cards.size())) return;
    // Without this, a card tapped twice would match itself.
    if (std::find(CardsOpenedIndexes.begin(), CardsOpenedIndexes.end(), index) !=
        CardsOpenedIndexes.end())
        return;
    OpenCard(index);
}

void CoronaGameController::OpenCard(int index) {
    if (index < 0 || index >= int(Cards.size())) return;
    PlayClip(Cards[size_t(index)].get(), "CardShow");
    CardsOpenedIndexes.push_back(index);
    CardsOpened += 1;
    // Testing for exactly 2 schedules one evaluation per round, and the wait keeps the second card
    // in view before the others turn.
    if (CardsOpened == 2) {
        rig::Ref<CoronaGameController> self(this);
        TimeService::Delay(2.0f, [self] {
            if (auto* c = self.get()) c->Evaluate();
        });
    }
}

bool CoronaGameController::IsWin() const {
    if (CardsOpenedIndexes.size() < 2) return false;
    const size_t a = size_t(CardsOpenedIndexes[0]), b = size_t(CardsOpenedIndexes[1]);
    if (a >= ActivePrizes.size() || b >= ActivePrizes.size()) return false;
    const Data::ItemStack& A = *ActivePrizes[a];
    const Data::ItemStack& B = *ActivePrizes[b];
    // The kinds must agree before hashes are compared, so a CPU beside a VC loses. The two cards
    // of a pair point to one stack, so their hashes are equal.
    if (!A.cpu.empty()) return !B.cpu.empty() && B.cpu[0]->hwHash == A.cpu[0]->hwHash;
    if (!A.vc.empty()) return !B.vc.empty() && B.vc[0]->hwHash == A.vc[0]->hwHash;
    if (!A.pcCase.empty()) return !B.pcCase.empty() && B.pcCase[0]->hwHash == A.pcCase[0]->hwHash;
    return false;
}

void CoronaGameController::Evaluate() {
    // Turns the cards the player left closed. They are not added to CardsOpenedIndexes, whose
    // first entries IsWin and WithdrawPrize still read.
    for (size_t i = 0; i < Cards.size(); ++i)
        if (std::find(CardsOpenedIndexes.begin(), CardsOpenedIndexes.end(), int(i)) ==
            CardsOpenedIndexes.end())
            PlayClip(Cards[i].get(), "CardShow");
    const bool win = IsWin();
    if (win) WithdrawPrize();
    // The panel's children are told apart by name: Success or Fail is shown, and children with
    // other names are hidden.
    if (ResultPanel)
        for (rig::Transform* t : ResultPanel->transform()->Children())
            t->gameObject()->SetActive(t->gameObject()->name() == (win ? "Success" : "Fail"));
    rig::Debug::Log(win ? "The memory game is won" : "The memory game is lost");
    rig::Ref<CoronaGameController> self(this);
    TimeService::Delay(1.0f, [self] {
        if (auto* c = self.get()) PlayClip(c->InfoPanel.get(), "InfoResult");
    });
}

void CoronaGameController::WithdrawPrize() {
    auto user = Player();
    if (!user || CardsOpenedIndexes.empty()) return;
    // One card of the matching pair is enough, so the part is added once. The win itself has been
    // tested by Evaluate.
    const size_t first = size_t(CardsOpenedIndexes[0]);
    if (first >= ActivePrizes.size()) return;
    if (auto part = PartOf(*ActivePrizes[first])) {
        if (auto added = UserOperations::AddPart(*user, part); !added)
            rig::Debug::LogError(std::string("The memory game's prize could not be added: ") +
                                 User::RefusalName(added.refusal));
    }
    User::DataBaseController::SaveLocalUser();
}

void CoronaGameController::DestroyPrizes() {
    for (const auto& card : Cards)
        if (card)
            if (rig::Transform* t = card->transform()->Find("HWButton"))
                rig::Object::DestroyImmediate(t->gameObject());
}

void CoronaGameController::Close() {
    DestroyPrizes();
    RayCastController::EnableRayCasts();
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("CoronaGameHide")) return;
    rig::Object::Destroy(gameObject());
}

void CoronaGameHandler::Restart() {
    if (gameController) gameController->RestartGame();
}

// Makes components and methods available by name. Buttons that get their listeners in Start, such
// as the gift boxes and the cards, have no entry here.
void MiniGamesComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<FortuneWheelController>();
    Methods::Register<FortuneWheelController>("Buy", &FortuneWheelController::Buy);
    Methods::Register<FortuneWheelController>("Free", &FortuneWheelController::Free);
    Methods::Register<FortuneWheelController>("Close", &FortuneWheelController::Close);
    ComponentTypes::Register<FortuneWheelHandler>();
    Methods::Register<FortuneWheelHandler>("EndRolling", &FortuneWheelHandler::EndRolling);
    Methods::Register<FortuneWheelHandler>("EndFastRolling", &FortuneWheelHandler::EndFastRolling);
    ComponentTypes::Register<SantaGameController>();
    Methods::Register<SantaGameController>("Close", &SantaGameController::Close);
    ComponentTypes::Register<SantaKeyboardHandler>();
    Methods::Register<SantaKeyboardHandler>("Click", &SantaKeyboardHandler::Click);
    ComponentTypes::Register<CoronaGameController>();
    Methods::Register<CoronaGameController>("Close", &CoronaGameController::Close);
    ComponentTypes::Register<CoronaGameHandler>();
    Methods::Register<CoronaGameHandler>("Restart", &CoronaGameHandler::Restart);
}

}  // namespace Caseworks::MiniGames
