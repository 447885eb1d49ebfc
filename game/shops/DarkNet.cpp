/*
 * Sells rare catalogue parts for a share of their factory price, at the risk that the shipment is
 * lost. DarkNetInfo holds the offers and the single shipment under way and is kept in PlayerPrefs
 * as JSON; DarkNetHandler shares one loaded copy, which the DarkNetController window reaches
 * through Info(). Buying takes the money and fixes both outcome and arrival time at once, so the
 * wait only reveals them. ShippingProcessor asks Shipping once a second and, when the shipment is
 * due, calls ApplyIfDue, which hands over the part or drops it and frees the market for another
 * purchase.
 */
#include "game/shops/DarkNet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {

using Data::Item;
using Data::Rarity;
using User::UserOperations;

namespace {

// A fresh owned copy of a catalogue entry: its catalogue state, wear 100, a new hash.
template <class T>
std::shared_ptr<T> FreshCopy(const T& entry) {
    // The copy needs a hash of its own because Buy removes an offer by hwHash: two parts in one
    // list with the same hash would both go.
    auto fresh = entry.Restore().record;
    fresh->CreateHWHash();
    return fresh;
}

// The candidates of a kind: eligible rarities, short names not yet offered in its list.
template <class Kind>
std::vector<std::shared_ptr<typename Kind::Type>> Candidates(const Data::ItemStack& offers,
                                                             const Kind&) {
    // Duplicates are told by name, since FreshCopy gives each offer a new hash that no longer
    // points back to its catalogue entry. The result holds the catalogue's own shared entries, so
    // a caller must copy one before offering it.
    std::set<std::string> taken;
    for (const auto& offer : offers.*Kind::inStack)
        if (offer) taken.insert(offer->ShortName());
    std::vector<std::shared_ptr<typename Kind::Type>> out;
    for (const auto& entry : *Kind::inCatalogue)
        if (entry && DarkNetInfo::Offered(entry->rarity) && !taken.count(entry->ShortName()))
            out.push_back(entry);
    return out;
}

// f(kind) for the owned kind at `index` in offer order (case .. cooler, then the paste).
template <class F>
void WithOwnedKind(int index, F&& f) {
    // Each kind has its own type, so an index is turned into a kind by counting through the visit.
    // f must compile for every kind although it runs for one at most; an index out of range calls
    // nothing.
    int i = 0;
    Data::ForEachOwnedKind([&](const auto& kind) {
        if (i++ == index) f(kind);
    });
}

bool ParseStamp(const std::string& text, rig::DateTime& out) {
    return rig::DateTime::TryParse(text, out);
}

void SetText(const rig::Ref<rig::Text>& t, const std::string& text) {
    if (t) t->SetText(text);
}

void Show(const rig::Ref<rig::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

template <class C>
void ShowOf(const rig::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

// ---- the market's record

int DarkNetInfo::SuccessChance(Rarity rarity) {
    // Whole percent, compared in Buy with a draw from 0 to 99: for UnReal the 40 values 0 to 39
    // succeed. An unlisted rarity gives 0, and no draw is below that.
    switch (rarity) {
        case Rarity::UnReal:
            return 40;
        case Rarity::Exclusive:
            return 20;
        case Rarity::Santa:
            return 10;
        case Rarity::Innovation:
            return 5;
        default:
            return 0;
    }
}

float DarkNetInfo::PriceShare(Rarity rarity) {
    switch (rarity) {
        case Rarity::UnReal:
            return 0.5f;
        case Rarity::Exclusive:
            return 0.3f;
        case Rarity::Santa:
            return 0.2f;
        case Rarity::Innovation:
            return 0.15f;
        default:
            return 0;
    }
}

float DarkNetInfo::Price(const Item& part, bool faster) {
    // The surcharge is a tenth of the factory price whatever the rarity. At a factory price of
    // 1000 an UnReal part costs 500, or 600 with faster shipping.
    return part.factoryPrice * PriceShare(part.rarity) + (faster ? 0.1f * part.factoryPrice : 0.0f);
}

rig::DateTime DarkNetInfo::Read(const std::string& text) {
    rig::DateTime t;
    // Unreadable text counts as the present moment, so callers get a usable time and need no error
    // path.
    if (!ParseStamp(text, t)) return rig::DateTime::Now();
    return t;
}

DarkNetInfo DarkNetInfo::Load() {
    if (rig::PlayerPrefs::HasKey(kPreference)) {
        if (auto info = JSON::TryFrom<DarkNetInfo>(rig::PlayerPrefs::GetString(kPreference))) {
            // Times that cannot be read would leave a shipment that never ends: it is due now.
            rig::DateTime t;
            // t only receives the parsed value and is not used. One bad stamp resets both, since a
            // start and an end are only meaningful as a pair.
            if (!ParseStamp(info->DestinationStartTime, t) ||
                !ParseStamp(info->DestinationTime, t)) {
                info->DestinationStartTime = info->DestinationTime = Stamp(rig::DateTime::Now());
            }
            return *info;
        }
        rig::Debug::LogWarning("The stored dark-net market cannot be read: a new one starts");
    }
    DarkNetInfo fresh;
    // Adds a single offer; both callers in DarkNetHandler follow Load with TopUp, which adds the
    // rest.
    fresh.AddItem();
    return fresh;
}

void DarkNetInfo::Save() const {
    rig::PlayerPrefs::SetString(kPreference, JSON::To(*this));
}

bool DarkNetInfo::AddItem() {
    // The kinds with a candidate; the draw is uniform over the ten and drawn again while it
    // falls on a kind without one, so it must know there is one.
    std::vector<int> open;
    // The candidate list has a different type for each kind, so only the index is remembered and
    // the list is built again after the draw.
    for (int i = 0; i < 10; ++i)
        WithOwnedKind(i, [&](const auto& kind) {
            if (!Candidates(availableItems, kind).empty()) open.push_back(i);
        });
    if (open.empty()) return false;
    int drawn = rig::Random::Range(0, 10);
    // With only kinds 2 and 7 open, a draw hits two times in ten on average, and both kinds are
    // equally likely however many candidates each has.
    while (std::find(open.begin(), open.end(), drawn) == open.end())
        drawn = rig::Random::Range(0, 10);
    WithOwnedKind(drawn, [&](const auto& kind) {
        // availableItems has not changed since the first pass, so the list of an open kind is not
        // empty and the random index stays in range.
        const auto candidates = Candidates(availableItems, kind);
        const auto& entry =
            candidates[static_cast<size_t>(rig::Random::Range(0, int(candidates.size())))];
        (availableItems.*std::decay_t<decltype(kind)>::inStack).push_back(FreshCopy(*entry));
    });
    Save();
    return true;
}

void DarkNetInfo::TopUp() {
    // AddItem returns false once no kind has an unoffered name left, and without the break the
    // loop would then never end. The market can thus hold fewer than kOffers.
    while (Count() < kOffers)
        if (!AddItem()) break;
    Save();
}

// Numbers the offers as one flat list, kind after kind: with two parts in the first kind and three
// in the second, index 3 is the second part of the second kind. Past the end it gives null, which
// the window reads as no next offer. Positions shift when an offer is bought or added.
std::shared_ptr<Item> DarkNetInfo::Offer(int index) const {
    if (index < 0) return nullptr;
    std::shared_ptr<Item> found;
    int i = 0;
    Data::ForEachOwnedKind([&](const auto& kind) {
        for (const auto& part : availableItems.*std::decay_t<decltype(kind)>::inStack) {
            if (!found && i == index) found = part;
            ++i;
        }
    });
    return found;
}

User::OpResult DarkNetInfo::Buy(User::User& user, int index, bool faster, float delay) {
    // This shared pointer keeps the part alive after its removal from the list below, so its
    // rarity can still be read for the draw.
    const auto offer = Offer(index);
    // The refusals come before any change to the market, with payment last, so a refused purchase
    // leaves the offers and the shipment as they were.
    if (ItemIsPending || !offer || !Offered(offer->rarity)) return User::Refusal::NoPart;
    rig::Debug::Log("BUYING");
    if (auto paid = UserOperations::Pay(user, User::Coin::USD, Price(*offer, faster)); !paid)
        return paid;
    pendingItem = Data::ItemStack{};
    Data::WithKindOf(offer, [&](const auto& kind, const auto& typed) {
        auto& list = availableItems.*std::decay_t<decltype(kind)>::inStack;
        (pendingItem.*std::decay_t<decltype(kind)>::inStack).push_back(typed->Copy());
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& p) { return p && p->hwHash == offer->hwHash; }),
                   list.end());
    });
    ItemIsPending = true;
    Save();
    const rig::DateTime now = rig::DateTime::Now();
    DestinationStartTime = Stamp(now);
    const int r = rig::Random::Range(0, 100);
    // Shipping floors the delay in the same way, so for a successful shipment the countdown and
    // the stored end agree.
    const double whole = std::floor(std::max(0.0f, delay));
    if (r < SuccessChance(offer->rarity)) {
        DestinationCompleted = true;
        DestinationTime = Stamp(now.AddSeconds(whole));
    } else {
        DestinationCompleted = false;
        // A lost shipment ends early, within the first 70% of the delay: with a delay of 600
        // seconds and f at 0.5 it is due after 300.
        const float f = rig::Random::Range(0.0f, 0.7f);
        DestinationTime = Stamp(now.AddSeconds(std::floor(double(f) * std::max(0.0f, delay))));
    }
    DestinationFaster = faster;
    DestinationImproved = false;
    Save();
    return {};
}

DarkNetInfo::Progress DarkNetInfo::Shipping(float delay) {
    Progress p;
    if (!ItemIsPending) return p;
    const rig::DateTime now = rig::DateTime::Now();
    rig::DateTime start = Read(DestinationStartTime);
    rig::DateTime end = Read(DestinationTime);
    if (now < start) {
        // The clock went back: the shipment goes back with it, so the wait left stays what
        // it was and never exceeds the delay.
        const rig::TimeSpan back = start - now;
        start = now;
        // With a start of 12:00, an end of 12:10 and a clock now at 11:50, the pair becomes 11:50
        // and 12:00, so ten minutes remain.
        end = end - back;
        DestinationStartTime = Stamp(start);
        DestinationTime = Stamp(end);
        Save();
    }
    const double whole = std::floor(std::max(0.0f, delay));
    const double elapsed = (now - start).TotalSeconds();
    // Time left and progress are measured against the full delay, not the stored end, so the
    // display does not give a loss away. With a delay of 600 and a loss after 300 seconds, due
    // turns true while 300 seconds and a half-full bar still show.
    p.secondsLeft = std::clamp(whole - elapsed, 0.0, whole);
    p.progress = delay > 0 ? std::clamp(elapsed / delay, 0.0, 1.0) : 1.0;
    p.due = now >= end;
    return p;
}

std::optional<bool> DarkNetInfo::ApplyIfDue(User::User& user) {
    // An empty result means nothing was settled, unlike false, which means the shipment was lost.
    // Because the pending flag is cleared below, a second call ends here and cannot deliver the
    // part again.
    if (!ItemIsPending || rig::DateTime::Now() < Read(DestinationTime)) return std::nullopt;
    const bool success = DestinationCompleted;
    if (success) {
        Data::ForEachPart(pendingItem, [&](const auto&, const auto& part) {
            auto added = UserOperations::AddPart(user, part);
            if (added.refusal == User::Refusal::PartAlreadyHeld) {
                // A part of that hash is the player's already: this one gets its own.
                part->CreateHWHash();
                added = UserOperations::AddPart(user, part);
            }
            if (!added)
                rig::Debug::LogError(std::string("The shipment could not be delivered: ") +
                                     User::RefusalName(added.refusal));
        });
    }
    ItemIsPending = false;
    pendingItem = Data::ItemStack{};
    Save();
    return success;
}

std::string DarkNetInfo::Countdown(double seconds) {
    // Rounds down and treats a negative time as zero. Minutes do not carry into hours: 3725
    // seconds reads 62:05.
    const long long total = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    return buf;
}

// ---- the handler

void DarkNetHandler::Start() {
    localDarkNetInfo = std::make_shared<DarkNetInfo>(DarkNetInfo::Load());
    localDarkNetInfo->TopUp();
}

DarkNetInfo& DarkNetHandler::Info() {
    // Loading on first use lets the window work even if its Start runs before the handler's. The
    // handler's Start replaces the object, so a reference from here must not be kept across
    // frames.
    if (!localDarkNetInfo) {
        localDarkNetInfo = std::make_shared<DarkNetInfo>(DarkNetInfo::Load());
        localDarkNetInfo->TopUp();
    }
    return *localDarkNetInfo;
}

// ---- the window

bool DarkNetController::Locked() const {
    auto user = User::DataBaseController::localUser();
    // Without a player record the level counts as 0. A level equal to requiredLvl is enough to
    // open the market.
    const int level = user && user->stats ? user->stats->usrLvl.Level() : 0;
    return level < requiredLvl;
}

void DarkNetController::Start() {
    DarkNetInfo& info = DarkNetHandler::Info();
    ActiveItemId = 0;
    ShowOffer(0);
    ShowOf(PreviousButton, false);
    ShowOf(NextButton, static_cast<bool>(info.Offer(1)));
    rig::Ref<DarkNetController> self(this);
    if (NextButton)
        NextButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->NextItem();
        });
    if (PreviousButton)
        PreviousButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->PreviousItem();
        });
    // Has to follow ShowOffer, because it puts the part in transit in place of the offer. A
    // shipment bought earlier resumes here even when the level lock below hides the buttons.
    if (info.ItemIsPending) ShowShipping();
    if (Locked()) {
        if (lockedByLvl) {
            lockedByLvl->gameObject()->SetActive(true);
            lockedByLvl->Init(requiredLvl);
        }
        ShowOf(NextButton, false);
        ShowOf(PreviousButton, false);
        ShowOf(BuyButton, false);
        ShowOf(FasterShippingButton, false);
    } else if (lockedByLvl) {
        lockedByLvl->gameObject()->SetActive(false);
    }
}

void DarkNetController::Update() {
    if (FadeColor)
        FadeColor->SetColor(
            rig::Color::Lerp(FadeColor->GetColor(), MetaColor, ColorTransitionSpeed));
    if (ShippingProgress) {
        // Eases the bar towards its target by a smoothstep of the frame time: a frame of 0.05
        // seconds gives t = 0.5 and closes half the gap, and one of 0.1 seconds or longer closes
        // all of it.
        const float t = std::clamp(10.0f * rig::Time::deltaTime(), 0.0f, 1.0f);
        const float s = t * t * (3 - 2 * t);
        const float from = ShippingProgress->fillAmount();
        ShippingProgress->SetFillAmount(from + (ShippingProgressValue - from) * s);
    }
}

void DarkNetController::ShowOffer(int index) {
    GenerateItem(DarkNetHandler::Info().Offer(index));
}

void DarkNetController::GenerateItem(const std::shared_ptr<Item>& part) {
    shown_ = part;
    SetText(ShippingTime, DarkNetInfo::Countdown(DestinationTime));
    FasterDestinationEnabled = false;
    HigherChanceEnabled = false;
    Show(Check, false);
    if (!part) {
        // Every offer bought: nothing to show until the offers are topped up.
        Show(LeftPanel, false);
        Show(RightPanel, false);
        ShowOf(BuyButton, false);
        SetText(HWHeader, "");
        return;
    }
    const std::string name = part->ShortName();
    const auto blank = name.find(' ');
    // Drops the first word of the name, so "Brand X5" is shown as "X5"; a name without a blank is
    // shown whole.
    SetText(HWHeader, blank == std::string::npos ? name : name.substr(blank + 1));
    if (HWIcon) HWIcon->sprite = part->IconSprite();
    SetText(BuyText, "$" + Data::FormatGeneral(DarkNetInfo::Price(*part, false)) + " | " +
                         std::to_string(DarkNetInfo::SuccessChance(part->rarity)) + "%");
    const rig::Color colour = part->RarityColor();
    MetaColor = colour;
    if (Indicator) Indicator->SetColor(colour);
    if (BuyButton)
        if (auto* img = BuyButton->gameObject()->GetComponent<rig::Image>()) img->SetColor(colour);
    if (RatingProgressImage) RatingProgressImage->SetFillAmount(part->rating / 5.0f);
    float wear = 100;
    // Only Hardware carries wear; another kind of part keeps the 100 above and shows a full bar.
    if (auto* hw = dynamic_cast<const Data::Hardware*>(part.get())) wear = hw->wear;
    if (WearProgressImage) WearProgressImage->SetFillAmount(wear / 100.0f);

    rig::Ref<DarkNetController> self(this);
    if (BuyButton) {
        // This method runs again for each part shown, so old listeners have to go first. Left in
        // place they would pile up, and two on the faster-shipping button would cancel each other
        // out.
        BuyButton->onClick.RemoveAllListeners();
        BuyButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Buy();
        });
    }
    if (OverviewButton) {
        OverviewButton->onClick.RemoveAllListeners();
        OverviewButton->onClick.AddListener([self] {
            auto* c = self.get();
            if (!c || !c->shown_) return;
            HWContextMenu(*c->shown_, HWContextMenuMode::Overview, nullptr);
        });
    }
    if (FasterShippingButton) {
        FasterShippingButton->onClick.RemoveAllListeners();
        FasterShippingButton->onClick.AddListener([self] {
            if (auto* c = self.get()) c->ToggleFaster();
        });
        FasterShippingButton->SetInteractable(true);
    }
    // Off and on again: the appearance animations start over.
    for (rig::GameObject* go :
         {HWIcon ? HWIcon->gameObject() : nullptr, LeftPanel.get(), RightPanel.get()}) {
        if (!go) continue;
        go->SetActive(false);
        go->SetActive(true);
    }
}

float DarkNetController::ShownPrice() const {
    return shown_ ? DarkNetInfo::Price(*shown_, FasterDestinationEnabled) : 0.0f;
}

void DarkNetController::RefreshSteps() {
    // Start hid the step buttons for a locked player, and returning here keeps them hidden.
    if (Locked()) return;
    DarkNetInfo& info = DarkNetHandler::Info();
    ShowOf(NextButton, static_cast<bool>(info.Offer(ActiveItemId + 1)));
    ShowOf(PreviousButton, ActiveItemId > 0);
}

void DarkNetController::NextItem() {
    // Repeats the conditions that hide the button, because the method is also registered by name
    // and can be called without it.
    if (shipping_ || Locked() || !DarkNetHandler::Info().Offer(ActiveItemId + 1)) return;
    ++ActiveItemId;
    ShowOffer(ActiveItemId);
    RefreshSteps();
}

void DarkNetController::PreviousItem() {
    if (shipping_ || Locked() || ActiveItemId <= 0) return;
    --ActiveItemId;
    ShowOffer(ActiveItemId);
    RefreshSteps();
}

void DarkNetController::ToggleFaster() {
    if (shipping_ || !shown_) return;
    FasterDestinationEnabled = !FasterDestinationEnabled;
    Show(Check, FasterDestinationEnabled);
    SetText(ShippingTime, DarkNetInfo::Countdown(FasterDestinationEnabled ? FasterDestinationTime
                                                                          : DestinationTime));
    // Only the price follows the choice of shipping; the chance depends on rarity alone.
    SetText(BuyText, "$" + Data::FormatGeneral(ShownPrice()) + " | " +
                         std::to_string(DarkNetInfo::SuccessChance(shown_->rarity)) + "%");
}

void DarkNetController::Buy() {
    if (shipping_ || Locked()) return;
    auto user = User::DataBaseController::localUser();
    if (!user) return;
    DarkNetInfo& info = DarkNetHandler::Info();
    const bool faster = FasterDestinationEnabled;
    // ActiveItemId must be the position of the offer on show, or another part than the one seen
    // would be bought; the step methods therefore change it and call ShowOffer together.
    const auto bought =
        info.Buy(*user, ActiveItemId, faster, faster ? FasterDestinationTime : DestinationTime);
    // Too few dollars: the button does nothing.
    if (!bought) return;
    ShowShipping();
}

void DarkNetController::ShowShipping() {
    DarkNetInfo& info = DarkNetHandler::Info();
    std::shared_ptr<Item> inTransit;
    Data::ForEachPart(info.pendingItem, [&](const auto&, const auto& part) {
        if (!inTransit) inTransit = part;
    });
    // Must come before the lines below: it switches LeftPanel on, clears the check mark and wires
    // the faster-shipping button, which a shipment needs set differently.
    GenerateItem(inTransit);
    // From here on the step, toggle and buy methods return at once, and no method here sets it
    // back.
    shipping_ = true;
    ShowOf(PreviousButton, false);
    ShowOf(NextButton, false);
    ShowOf(BuyButton, false);
    Show(LeftPanel, false);
    Show(ShippingPanel, true);
    if (FasterShippingButton) {
        FasterShippingButton->onClick.RemoveAllListeners();
        FasterShippingButton->SetInteractable(!info.DestinationFaster);
        if (info.DestinationFaster) FasterShippingButton->SetInteractable(false);
    }
    Show(Check, info.DestinationFaster);
    StartCoroutine(ShippingProcessor());
}

rig::Routine DarkNetController::ShippingProcessor() {
    while (true) {
        // Fetched anew on each pass rather than held across the wait, since the handler may have
        // replaced the object meanwhile.
        DarkNetInfo& info = DarkNetHandler::Info();
        if (!info.ItemIsPending) co_return;
        // The delay itself is not stored, so it is chosen again from DestinationFaster and must
        // match the one Buy passed. A different value would change the countdown and the bar, but
        // not when the shipment is due.
        const float delay = info.DestinationFaster ? FasterDestinationTime : DestinationTime;
        const DarkNetInfo::Progress p = info.Shipping(delay);
        SetText(ShippingTimeLeft, DarkNetInfo::Countdown(p.secondsLeft));
        ShippingProgressValue = static_cast<float>(p.progress);
        if (p.due) {
            Show(ShippingPanel, false);
            Show(ShippingResultPanel, true);
            auto user = User::DataBaseController::localUser();
            std::optional<bool> outcome;
            if (user) outcome = info.ApplyIfDue(*user);
            const bool success = outcome.value_or(false);
            SetText(ShippingResultStatus, success ? "SUCCESS" : "FAILED");
            // Sets only the target colour; Update fades FadeColor towards it.
            if (!success) MetaColor = ShippingCanceledColor;
            rig::Debug::Log(success ? "The dark-net shipment arrived"
                                    : "The dark-net shipment was lost");
            co_return;
        }
        co_await rig::Wait{1.0f};
    }
}

void DarkNetController::Close() {
    // If the hide animation plays, the window is not destroyed here; Destroy is the way out when
    // there is no such animation to play.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("OnlineShopHide")) return;
    rig::Object::Destroy(gameObject());
}

void DarkNetComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<DarkNetHandler>();
    ComponentTypes::Register<DarkNetController>();
    // These can be called by name; Buy and ToggleFaster are reached through the listeners that
    // GenerateItem adds.
    Methods::Register<DarkNetController>("Close", &DarkNetController::Close);
    Methods::Register<DarkNetController>("NextItem", &DarkNetController::NextItem);
    Methods::Register<DarkNetController>("PreviousItem", &DarkNetController::PreviousItem);
}

}  // namespace Caseworks::Shops
