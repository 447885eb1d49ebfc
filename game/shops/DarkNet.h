#pragma once
// The dark-net market ("DarkNetPanel"): up to ten rare parts (UnReal, Exclusive, Santa,
// Innovation) offered at a share of their factory price. Buying one pays at once and starts a
// shipment timed by the device clock; whether it arrives is drawn at the purchase by the
// part's rarity. When its time is up (checked while the window is open) the part joins the
// inventory ("SUCCESS") or is lost ("FAILED"). A surcharge buys the shorter delay.
//
// The market keeps its own state, outside the player record, in the preference "DarkNet"
// (DarkNetInfo as JSON). An unreadable stored text starts a new market. The offers are topped
// up to ten when a scene with a DarkNetHandler starts (and by the window, should it open
// before any handler loaded the state); the top-up ends early when no eligible part is left.
//
// Device time may be moved back while a shipment is under way: the remaining wait then never
// grows beyond the chosen delay (the shipment's times move back with the clock), and the
// countdown never reads below zero or above the delay. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {

class DarkNetInfo {
public:
    static constexpr const char* kPreference = "DarkNet";
    static constexpr int kOffers = 10;

    Data::ItemStack availableItems;
    bool ItemIsPending = false;
    bool DestinationImproved = false;
    bool DestinationFaster = false;
    std::string DestinationStartTime = Stamp(rig::DateTime::Now());
    std::string DestinationTime = Stamp(rig::DateTime::Now());
    bool DestinationCompleted = false;
    Data::ItemStack pendingItem;

    template <class V>
    void Fields(V& v) {
        v("availableItems", availableItems);
        v("ItemIsPending", ItemIsPending);
        v("DestinationImproved", DestinationImproved);
        v("DestinationFaster", DestinationFaster);
        v("DestinationStartTime", DestinationStartTime);
        v("DestinationTime", DestinationTime);
        v("DestinationCompleted", DestinationCompleted);
        v("pendingItem", pendingItem);
    }

    // The stored market; a new one with one offer (saved) when there is none or its text
    // cannot be read.
    static DarkNetInfo Load();
    void Save() const;
    // Adds one offer (a fresh owned copy of an eligible catalogue part whose short name no
    // offer of its category has) and saves; false, adding nothing, when no category has one.
    bool AddItem();
    // Offers up to kOffers, then saves.
    void TopUp();
    int Count() const { return availableItems.ItemsCount(); }

    // The success chance (percent) and price share of a rarity; 0 for one never offered.
    static int SuccessChance(Data::Rarity rarity);
    static float PriceShare(Data::Rarity rarity);
    static bool Offered(Data::Rarity rarity) { return SuccessChance(rarity) > 0; }
    // What the offer costs: factoryPrice x share, plus 0.1 x factoryPrice when faster.
    static float Price(const Data::Item& part, bool faster);

    // The offer at `index` (lists in the order case, board, processor, memory, video card,
    // HDD, SSD, supply, cooler, paste), or null.
    std::shared_ptr<Data::Item> Offer(int index) const;

    // Buys the offer at `index`: pays its price in dollars, moves it into transit (removing
    // every offer with its hash), draws the outcome (r in 0..99 below the rarity's chance
    // succeeds; a failure ends after a share f in [0, 0.7] of the delay) and saves the market.
    // `delay` is the chosen speed's delay in seconds. Nothing changes when a shipment is under
    // way, the index names no offer or the dollars are short (then the answer says why).
    User::OpResult Buy(User::User& user, int index, bool faster, float delay);

    // The shipment's state at `now`, for the countdown: seconds left of the chosen delay
    // (0 .. delay) and the progress (0 .. 1). When the clock has been moved back past the
    // shipment's start, the times move back with it first (and the market is saved).
    struct Progress {
        double secondsLeft = 0;
        double progress = 0;
        bool due = false;
    };
    Progress Shipping(float delay);
    // Applies a due shipment: a success adds the part (same hash) to the inventory in use; the
    // transit is cleared and the market saved either way. The outcome, or nothing when no
    // shipment is due.
    std::optional<bool> ApplyIfDue(User::User& user);

    // "mm:ss" of a count of seconds (minutes padded to two digits, more than 99 shown whole).
    static std::string Countdown(double seconds);

    static std::string Stamp(const rig::DateTime& time) {
        return time.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK");
    }
    static rig::DateTime Read(const std::string& text);
};

// Loads the market when its scene starts and tops the offers up to ten.
class DarkNetHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "DarkNetHandler";
    static inline std::shared_ptr<DarkNetInfo> localDarkNetInfo;
    static inline const bool kReset =
        rig::ProcessState::OnReset("DarkNetHandler", [] { localDarkNetInfo.reset(); });

    void Start() override;
    // The market in memory, loaded (and topped up) when no handler has loaded it yet.
    static DarkNetInfo& Info();

    template <class V>
    void Fields(V&) {}
};

class DarkNetController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "DarkNetController";

    rig::Color MetaColor = rig::Color::white();
    rig::Color ShippingCanceledColor{0.85f, 0.2f, 0.2f, 1};
    float ColorTransitionSpeed = 0.1f;
    int ActiveItemId = 0;
    bool FasterDestinationEnabled = false;
    bool HigherChanceEnabled = false;
    float DestinationTime = 600;
    float FasterDestinationTime = 120;
    float ShippingProgressValue = 0;
    rig::Ref<rig::GameObject> Check;
    rig::Ref<rig::Image> HWIcon;
    rig::Ref<rig::Image> FadeColor;
    rig::Ref<rig::Button> PreviousButton, NextButton;
    rig::Ref<LockedByLvlHandler> lockedByLvl;
    rig::Ref<rig::GameObject> LeftPanel;
    rig::Ref<rig::Button> OverviewButton;
    rig::Ref<rig::Image> RatingProgressImage, WearProgressImage;
    rig::Ref<rig::GameObject> RightPanel;
    rig::Ref<rig::Text> HWHeader;
    rig::Ref<rig::Image> Indicator;
    rig::Ref<rig::Button> FasterShippingButton, BuyButton;
    rig::Ref<rig::Text> BuyText, ShippingTime;
    rig::Ref<rig::GameObject> ShippingPanel;
    rig::Ref<rig::Text> ShippingTimeLeft, ShippingState;
    rig::Ref<rig::Image> ShippingProgress;
    rig::Ref<rig::GameObject> ShippingResultPanel;
    rig::Ref<rig::Text> ShippingResultStatus;
    int requiredLvl = 15;

    template <class V>
    void Fields(V& v) {
        v("MetaColor", MetaColor);
        v("ShippingCanceledColor", ShippingCanceledColor);
        v("ColorTransitionSpeed", ColorTransitionSpeed);
        v("DestinationTime", DestinationTime);
        v("FasterDestinationTime", FasterDestinationTime);
        v("Check", Check);
        v("HWIcon", HWIcon);
        v("FadeColor", FadeColor);
        v("PreviousButton", PreviousButton);
        v("NextButton", NextButton);
        v("lockedByLvl", lockedByLvl);
        v("LeftPanel", LeftPanel);
        v("OverviewButton", OverviewButton);
        v("RatingProgressImage", RatingProgressImage);
        v("WearProgressImage", WearProgressImage);
        v("RightPanel", RightPanel);
        v("HWHeader", HWHeader);
        v("Indicator", Indicator);
        v("FasterShippingButton", FasterShippingButton);
        v("BuyButton", BuyButton);
        v("BuyText", BuyText);
        v("ShippingTime", ShippingTime);
        v("ShippingPanel", ShippingPanel);
        v("ShippingTimeLeft", ShippingTimeLeft);
        v("ShippingState", ShippingState);
        v("ShippingProgress", ShippingProgress);
        v("ShippingResultPanel", ShippingResultPanel);
        v("ShippingResultStatus", ShippingResultStatus);
        v("requiredLvl", requiredLvl);
    }

    void Start() override;
    void Update() override;
    // Shows an offer (or the part in transit).
    void GenerateItem(const std::shared_ptr<Data::Item>& part);
    void NextItem();
    void PreviousItem();
    void ToggleFaster();
    void Buy();
    void ShowShipping();
    void Close();
    // The price shown on the Buy button for the offer on show.
    float ShownPrice() const;

private:
    rig::Routine ShippingProcessor();
    void ShowOffer(int index);
    void RefreshSteps();
    bool Locked() const;

    std::shared_ptr<Data::Item> shown_;
    bool shipping_ = false;
};

struct DarkNetComponents {
    static void Register();
};

}  // namespace Caseworks::Shops
