// The dark-net market (offers, shipping outcomes on a seeded generator and a stepped device
// clock, the clock moved back, the window), the coin exchange (amounts, refusals and rounding)
// and the innovation box (its rest, its prizes, its refusals), on the shipped catalogue.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/ui/InputField.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/shops/DarkNet.h"
#include "game/shops/Exchanging.h"
#include "game/shops/InnovationBox.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {
namespace {

using Data::Rarity;
using User::Coin;

// Gives each test a player at level 20 and no market in memory. The window helpers return null or
// a marker text for something missing, so a test can fail with a message instead of crashing.
class MarketTest : public testing::ShopsTest {
protected:
    // The market hangs on a static pointer that outlives a test. Without the reset, a test could
    // see the offers or the pending shipment of the one before it.
    void SetUp() override {
        ShopsTest::SetUp();
        DarkNetHandler::localDarkNetInfo.reset();
        // High enough that the market sells. The test of the locked window lowers the level again
        // after this.
        user->stats->usrLvl.SetLevel(20);
    }
    // Drops the market before the base class takes its own state down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        DarkNetHandler::localDarkNetInfo.reset();
        ShopsTest::TearDown();
    }
    // Opens the window by its alias and lets one frame pass before its component is read.
    // EXPECT_TRUE only records a failure and carries on, so the return guards against null itself,
    // and callers assert the result before using it.
    template <class T>
    T* OpenWindow(const std::string& alias) {
        rig::GameObject* w = PrefabsController::OpenUI(alias);
        EXPECT_TRUE(w) << alias;
        Frames(1);
        return w ? w->GetComponent<T>() : nullptr;
    }
    static std::string TextOf(const rig::Ref<rig::Text>& t) { return t ? t->text() : "<none>"; }
    // Reads the message of the last dialog in the open list. The result is empty when no dialog is
    // open or the dialog has no such child, so an expected message then fails the comparison.
    static std::string LastPopup() {
        auto open = PopupDialog::OpenDialogs();
        if (open.empty()) return "";
        auto* m = open.back()->transform()->Find("Window/Message");
        return m ? m->gameObject()->GetComponent<rig::Text>()->text() : "";
    }
    static std::string LastPopupHeader() {
        auto open = PopupDialog::OpenDialogs();
        if (open.empty()) return "";
        auto* m = open.back()->transform()->Find("Window/Header");
        return m ? m->gameObject()->GetComponent<rig::Text>()->text() : "";
    }
    // Counts over all the kinds that ForEachPart visits, so a test need not know which list a part
    // went into.
    int InventoryParts() const {
        int n = 0;
        Data::ForEachPart(*user->inventory, [&](const auto&, const auto&) { ++n; });
        return n;
    }
};

// ---- the dark-net market

TEST_F(MarketTest, ANewMarketOffersTenDistinctRarePartsAndKeepsThemStored) {
    // With nothing stored, the call to Info below has to make a market instead of loading one.
    EXPECT_FALSE(rig::PlayerPrefs::HasKey(DarkNetInfo::kPreference));
    DarkNetInfo& info = DarkNetHandler::Info();
    EXPECT_EQ(info.Count(), DarkNetInfo::kOffers);
    // The kind's inStack is a pointer to member that selects its list inside availableItems. The
    // set of names starts anew for each kind, so only two offers of the same kind may not share a
    // name.
    Data::ForEachOwnedKind([&](const auto& kind) {
        std::set<std::string> names;
        for (const auto& offer : info.availableItems.*std::decay_t<decltype(kind)>::inStack) {
            EXPECT_TRUE(DarkNetInfo::Offered(offer->rarity)) << offer->ShortName();
            EXPECT_TRUE(names.insert(offer->ShortName()).second)
                << "two offers of one category share " << offer->ShortName();
            EXPECT_EQ(offer->hwHash.size(), 5u);
        }
    });
    // What is stored reads back as the same market.
    const auto stored = JSON::TryFrom<DarkNetInfo>(rig::PlayerPrefs::GetString("DarkNet"));
    ASSERT_TRUE(stored);
    // Comparing the JSON texts covers all the stored fields and the order of the offers at once.
    EXPECT_EQ(JSON::To(*stored), JSON::To(info));

    // An unreadable stored text starts a new market with one offer.
    rig::PlayerPrefs::SetString("DarkNet", "{not json");
    EXPECT_EQ(DarkNetInfo::Load().Count(), 1);
}

TEST_F(MarketTest, TheTopUpEndsWhenNoEligiblePartIsLeft) {
    // A catalogue with two eligible parts in all: the market offers those two and stops.
    Data::ForEachOwnedKind([&](const auto& kind) {
        // The kind's inCatalogue points at the shared catalogue list itself, so erasing here
        // changes what the market can draw from.
        auto& list = *std::decay_t<decltype(kind)>::inCatalogue;
        std::erase_if(list, [](const auto& e) { return DarkNetInfo::Offered(e->rarity); });
    });
    for (Rarity r : {Rarity::UnReal, Rarity::Innovation}) {
        // The part is a copy, so the catalogue's own entry keeps its model and rarity. At least
        // one CPU of a rarity that is not offered must have survived the erasing, or front() would
        // have nothing to return.
        auto cpu = std::make_shared<Data::CPU>(*Data::HardWareDB::cpus.front());
        cpu->model = "TEST " + std::to_string(int(r));
        cpu->rarity = r;
        Data::HardWareDB::cpus.push_back(cpu);
    }
    DarkNetInfo info;
    // The count starts at zero and can only reach two, below kOffers. The top-up therefore has to
    // end because no further part can be added, not because the market is full.
    info.TopUp();
    EXPECT_EQ(info.Count(), 2);
    EXPECT_FALSE(info.AddItem());
}

// One purchase: the seed fixes the draws, the rarity sets both the chance and the share of the
// price, and the faster flag selects the short delay and its surcharge.
struct ShippingCase {
    uint32_t seed;
    Rarity rarity;
    bool faster;
};

// Each case predicts the draws, buys, and then steps the clock up to the end of the shipment. The
// market is new in every round while the player stays the same, so the balance is set again and
// the inventory is compared with a count taken in that round.
TEST_F(MarketTest, AShipmentsOutcomeAndEndFollowTheDrawAndItsRarity) {
    const float normal = 600, fast = 120;
    for (const ShippingCase& c : std::vector<ShippingCase>{{1, Rarity::UnReal, false},
                                                           {2, Rarity::UnReal, true},
                                                           {3, Rarity::Exclusive, false},
                                                           {4, Rarity::Santa, false},
                                                           {5, Rarity::Innovation, true},
                                                           {6, Rarity::UnReal, false},
                                                           {7, Rarity::UnReal, false},
                                                           {8, Rarity::Exclusive, true}}) {
        SCOPED_TRACE(c.seed);
        DarkNetInfo info;
        auto part = std::make_shared<Data::VideoCard>(*Data::HardWareDB::videoCards.front());
        part->rarity = c.rarity;
        part->factoryPrice = 1000;
        part->hwHash = "OFFER";
        info.availableItems.vc.push_back(part);
        user->currency->usd = 2000;
        const float delay = c.faster ? fast : normal;

        // The draws the purchase will make.
        rig::Random::InitState(c.seed);
        // The order matters: the whole number decides the outcome and the fraction shortens a
        // failed shipment. Seeding again afterwards makes Buy draw the same two numbers, so a
        // change in the order or number of draws inside Buy breaks this prediction.
        const int r = rig::Random::Range(0, 100);
        const float f = rig::Random::Range(0.0f, 0.7f);
        rig::Random::InitState(c.seed);
        const rig::DateTime bought = rig::DateTime::Now();
        ASSERT_TRUE(info.Buy(*user, 0, c.faster, delay));

        // The comparison is strict: with a chance of 40, the draws 0 to 39 succeed and 40 fails.
        const bool success = r < DarkNetInfo::SuccessChance(c.rarity);
        EXPECT_EQ(info.DestinationCompleted, success);
        EXPECT_TRUE(info.ItemIsPending);
        EXPECT_EQ(info.DestinationFaster, c.faster);
        EXPECT_EQ(info.Count(), 0);
        ASSERT_EQ(info.pendingItem.vc.size(), 1u);
        EXPECT_EQ(info.pendingItem.vc[0]->hwHash, "OFFER");
        // A successful shipment takes the whole delay, a failed one ends after the drawn fraction
        // of it. With f = 0.5 and a delay of 600 the loss shows after 300 seconds; with f = 0.004
        // and a delay of 120 the product 0.48 is floored to 0.
        const double wait = success ? std::floor(delay) : std::floor(double(f) * delay);
        EXPECT_NEAR((DarkNetInfo::Read(info.DestinationTime) - bought).TotalSeconds(), wait, 1e-3);
        // The price paid is the one on the button.
        const float price = DarkNetInfo::Price(*part, c.faster);
        // The surcharge of 100 is added after the share is taken. An UnReal part with a factory
        // price of 1000 costs 500, or 600 with faster shipping, which leaves 1500 or 1400 of the
        // 2000.
        EXPECT_FLOAT_EQ(price, 1000 * DarkNetInfo::PriceShare(c.rarity) + (c.faster ? 100 : 0));
        EXPECT_FLOAT_EQ(user->currency->usd, 2000 - price);

        // A second purchase while it travels changes nothing.
        info.availableItems.vc.push_back(part);
        // The offer was put back first because the purchase had emptied the list. The refusal
        // therefore comes from the pending shipment and not from a missing offer.
        EXPECT_FALSE(info.Buy(*user, 0, false, normal));
        EXPECT_FLOAT_EQ(user->currency->usd, 2000 - price);

        // Not before its time; then the part arrives with its hash, or is lost.
        const int before = InventoryParts();
        // With a wait of 0 the step of wait - 1 would be negative and move the clock back, so the
        // check just before the end is skipped.
        if (wait >= 1) {  // a failure under a second is due at once
            clock->Advance(std::chrono::duration<double>(wait - 1));
            EXPECT_FALSE(info.Shipping(delay).due);
            EXPECT_FALSE(info.ApplyIfDue(*user));
            clock->Advance(std::chrono::seconds(1));
        }
        // The clock now stands exactly at the end, and that moment already counts as due.
        EXPECT_TRUE(info.Shipping(delay).due);
        // The optional tells three cases apart: empty while nothing is due, true for a part that
        // arrived and false for one that was lost.
        EXPECT_EQ(info.ApplyIfDue(*user), std::optional<bool>(success));
        EXPECT_FALSE(info.ItemIsPending);
        EXPECT_EQ(InventoryParts(), before + (success ? 1 : 0));
        if (success) {
            // An arrived part is appended, so it is the last of its list. Its hash shows that it
            // is the very unit that was offered.
            EXPECT_EQ(user->inventory->vc.back()->hwHash, "OFFER");
        }
        EXPECT_EQ(User::UserOperations::CheckInvariants(*user), "");
    }
}

TEST_F(MarketTest, TheSuccessChanceIsTheRarityTable) {
    // Over many seeded draws the share of successes matches the chance.
    for (Rarity rarity : {Rarity::UnReal, Rarity::Exclusive, Rarity::Santa, Rarity::Innovation}) {
        // Each round buys from its own market, since a pending shipment would refuse the next
        // purchase. The factory price of zero keeps the player's balance out of it.
        int successes = 0;
        const int n = 2000;
        for (int i = 0; i < n; ++i) {
            DarkNetInfo info;
            auto part = std::make_shared<Data::RAM>(*Data::HardWareDB::RAMs.front());
            part->rarity = rarity;
            part->factoryPrice = 0;
            info.availableItems.ram.push_back(part);
            ASSERT_TRUE(info.Buy(*user, 0, false, 10));
            successes += info.DestinationCompleted;
        }
        const double p = DarkNetInfo::SuccessChance(rarity) / 100.0;
        // The tolerance is four standard errors. For p = 0.4 and n = 2000 one is about 0.011, so a
        // share between roughly 0.356 and 0.444 passes. For a chance of 0 or 100 the tolerance is
        // zero and the share must match exactly.
        EXPECT_NEAR(successes / double(n), p, 4 * std::sqrt(p * (1 - p) / n)) << int(rarity);
    }
    // Too few dollars: nothing changes.
    DarkNetInfo info;
    auto part = std::make_shared<Data::RAM>(*Data::HardWareDB::RAMs.front());
    part->rarity = Rarity::UnReal;
    part->factoryPrice = 1000;
    info.availableItems.ram.push_back(part);
    // The UnReal part costs half of 1000, so this is one cent below the price of 500.
    user->currency->usd = 499.99f;
    // The snapshot of the whole market would reveal a removed offer, a pending part or a changed
    // time after the refusal.
    const std::string before = JSON::To(info);
    EXPECT_EQ(info.Buy(*user, 0, false, 600).refusal, User::Refusal::NotEnoughMoney);
    EXPECT_EQ(JSON::To(info), before);
    EXPECT_FLOAT_EQ(user->currency->usd, 499.99f);
}

TEST_F(MarketTest, AClockMovedBackNeverLengthensTheWaitBeyondTheDelay) {
    DarkNetInfo info;
    auto part = std::make_shared<Data::CPU>(*Data::HardWareDB::cpus.front());
    part->rarity = Rarity::UnReal;
    part->factoryPrice = 10;
    info.availableItems.cpu.push_back(part);
    ASSERT_TRUE(info.Buy(*user, 0, false, 600));
    // The test sets no seed of its own, so the shipment may fail and end early. The real wait is
    // read back from the two stored times instead of being taken as 600.
    const double wait =
        (DarkNetInfo::Read(info.DestinationTime) - DarkNetInfo::Read(info.DestinationStartTime))
            .TotalSeconds();
    clock->Advance(std::chrono::seconds(100));
    auto p = info.Shipping(600);
    // The seconds left are expected to follow the delay of 600 passed in, whatever the outcome, so
    // 100 seconds later 500 remain. Progress is a fraction, here about 0.167, not a percentage.
    EXPECT_DOUBLE_EQ(p.secondsLeft, 500);
    EXPECT_NEAR(p.progress, 100.0 / 600, 1e-9);

    // Back by a day: what was waited cannot be told any more, so the wait starts again from
    // now, never longer than it was.
    clock->Advance(std::chrono::hours(-24));
    // The clock now stands before the start of the shipment. The 100 seconds already waited are
    // given up and the full 600 are shown again.
    p = info.Shipping(600);
    EXPECT_DOUBLE_EQ(p.secondsLeft, 600);
    EXPECT_FALSE(p.due);
    const auto saved = JSON::TryFrom<DarkNetInfo>(rig::PlayerPrefs::GetString("DarkNet"));
    ASSERT_TRUE(saved);
    // Asking for the state has a side effect here: the moved end is also written to storage, so a
    // restart continues with the new times and not the old ones.
    EXPECT_EQ(saved->DestinationTime, info.DestinationTime);
    // The real wait runs again in full from the moved clock: one second before its end the
    // shipment is not due, at its end it is.
    clock->Advance(std::chrono::duration<double>(wait - 1));
    EXPECT_FALSE(info.Shipping(600).due);
    clock->Advance(std::chrono::seconds(1));
    EXPECT_TRUE(info.Shipping(600).due);
}

// Fractions are cut, not rounded, so 59.9 gives "00:59". A negative time shows as zero, and
// minutes run on past the hour: 6000 seconds are "100:00".
TEST_F(MarketTest, TheCountdownPadsMinutesAndSeconds) {
    for (const auto& [seconds, text] :
         std::vector<std::pair<double, std::string>>{{245, "04:05"},
                                                     {725, "12:05"},
                                                     {0, "00:00"},
                                                     {59.9, "00:59"},
                                                     {-3, "00:00"},
                                                     {6000, "100:00"}})
        EXPECT_EQ(DarkNetInfo::Countdown(seconds), text) << seconds;
}

TEST_F(MarketTest, TheWindowSellsAnOfferShipsItAndShowsTheResult) {
    // The market is put in place before the window opens, so that the window shows these two
    // offers and not generated ones.
    DarkNetHandler::localDarkNetInfo = std::make_shared<DarkNetInfo>();
    DarkNetInfo& info = *DarkNetHandler::localDarkNetInfo;
    for (int i = 0; i < 2; ++i) {
        auto part = std::make_shared<Data::PCCase>(*Data::HardWareDB::PCCases.front());
        part->rarity = Rarity::UnReal;
        part->factoryPrice = 1000;
        part->model = "MODEL" + std::to_string(i);
        part->hwHash = "CASE" + std::to_string(i);
        info.availableItems.pcCase.push_back(part);
    }
    user->currency->usd = 1000;
    auto* w = OpenWindow<DarkNetController>("DarkNetPanel");
    ASSERT_TRUE(w);
    // Half of the factory price of 1000, followed by the chance of success.
    EXPECT_EQ(TextOf(w->BuyText), "$500 | 40%");
    EXPECT_EQ(TextOf(w->HWHeader), "MODEL0");
    EXPECT_EQ(TextOf(w->ShippingTime), "10:00");
    // An arrow is shown only where there is an offer to go to: the first of two has no previous
    // one and, after the press below, the second has no next one.
    EXPECT_TRUE(w->NextButton->gameObject()->activeSelf());
    EXPECT_FALSE(w->PreviousButton->gameObject()->activeSelf());
    Press(w->NextButton->gameObject());
    EXPECT_EQ(TextOf(w->HWHeader), "MODEL1");
    EXPECT_FALSE(w->NextButton->gameObject()->activeSelf());
    EXPECT_TRUE(w->PreviousButton->gameObject()->activeSelf());
    Press(w->FasterShippingButton->gameObject());
    // Faster shipping adds 100 to the price and cuts the delay from 600 to 120 seconds; the chance
    // stays the same.
    EXPECT_EQ(TextOf(w->BuyText), "$600 | 40%");
    EXPECT_EQ(TextOf(w->ShippingTime), "02:00");
    EXPECT_TRUE(w->Check->activeSelf());

    // Seed 1's first draw: whichever it is, the window shows what the market decided.
    rig::Random::InitState(1);
    Press(w->BuyButton->gameObject());
    EXPECT_FLOAT_EQ(user->currency->usd, 400);
    EXPECT_TRUE(w->ShippingPanel->activeSelf());
    EXPECT_FALSE(w->BuyButton->gameObject()->activeSelf());
    EXPECT_FALSE(w->LeftPanel->activeSelf());
    EXPECT_EQ(info.Count(), 1);
    const bool success = info.DestinationCompleted;
    // Taken from the market itself, because a failed shipment ends earlier than the delay on
    // display.
    const double wait =
        (DarkNetInfo::Read(info.DestinationTime) - rig::DateTime::Now()).TotalSeconds();
    Frames(2);
    // The label starts from the whole fast delay even when the shipment will fail sooner, so it
    // does not give the outcome away.
    EXPECT_EQ(TextOf(w->ShippingTimeLeft), "02:00");
    // The extra second and a half carries the window past the end, so that it has frames in which
    // to notice that the shipment is due.
    Seconds(static_cast<float>(wait) + 1.5f);
    EXPECT_TRUE(w->ShippingResultPanel->activeSelf());
    EXPECT_FALSE(w->ShippingPanel->activeSelf());
    EXPECT_EQ(TextOf(w->ShippingResultStatus), success ? "SUCCESS" : "FAILED");
    EXPECT_EQ(user->inventory->pcCase.size(), success ? 1u : 0u);
    EXPECT_FALSE(info.ItemIsPending);
}

TEST_F(MarketTest, BelowItsLevelTheMarketShowsButDoesNotSell) {
    user->stats->usrLvl.SetLevel(3);
    // Ample money, so that a purchase that does not happen is due to the level and not to the
    // balance.
    user->currency->usd = 100000;
    auto* w = OpenWindow<DarkNetController>("DarkNetPanel");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->lockedByLvl->gameObject()->activeSelf());
    EXPECT_FALSE(w->BuyButton->gameObject()->activeSelf());
    EXPECT_FALSE(w->NextButton->gameObject()->activeSelf());
    // The buttons are hidden, so the handlers are called directly: they have to check the level
    // themselves and not rely on the hidden buttons.
    w->Buy();
    w->NextItem();
    EXPECT_FALSE(DarkNetHandler::Info().ItemIsPending);
    EXPECT_EQ(w->ActiveItemId, 0);
    EXPECT_FLOAT_EQ(user->currency->usd, 100000);
}

TEST_F(MarketTest, AWindowOpenedDuringAShipmentCountsDownFromTheSavedTimes) {
    DarkNetHandler::Info();
    DarkNetInfo& info = DarkNetHandler::Info();
    user->currency->usd = 100000;
    // Looks for a seed whose first draw lies below the chance of this offer, then seeds again so
    // that Buy makes the same draw. The loop has no upper bound and ends only because the chance
    // is above zero.
    for (uint32_t seed = 1;; ++seed) {  // a shipment that succeeds
        rig::Random::InitState(seed);
        if (rig::Random::Range(0, 100) < DarkNetInfo::SuccessChance(info.Offer(0)->rarity)) {
            rig::Random::InitState(seed);
            break;
        }
    }
    // Kept before the purchase, which takes the offer out of the list.
    const std::string hash = info.Offer(0)->hwHash;
    ASSERT_TRUE(info.Buy(*user, 0, false, 600));
    clock->Advance(std::chrono::seconds(245));
    // Reloaded from storage, as a new start of the game would.
    DarkNetHandler::localDarkNetInfo.reset();
    // Load can only find the shipment because Buy has stored it. The reference info belongs to the
    // market dropped above and must not be used from here on.
    DarkNetHandler::localDarkNetInfo = std::make_shared<DarkNetInfo>(DarkNetInfo::Load());
    auto* w = OpenWindow<DarkNetController>("DarkNetPanel");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ShippingPanel->activeSelf());
    // 600 less 245 leaves 355 seconds, or 05:55. The frame that passes on opening takes it just
    // below that, and cutting the fraction gives 05:54.
    EXPECT_EQ(TextOf(w->ShippingTimeLeft), "05:54");  // 245 s and a frame gone
    rig::Object::Destroy(w->gameObject());
    Frames(1);
    // Closed past its end: the next opening shows the result at once.
    clock->Advance(std::chrono::minutes(30));
    w = OpenWindow<DarkNetController>("DarkNetPanel");
    ASSERT_TRUE(w);
    EXPECT_EQ(TextOf(w->ShippingResultStatus), "SUCCESS");
    // The offer was generated, so its kind is not known here. Any of the lists may hold the part,
    // and the search below finds it by its hash.
    ASSERT_FALSE(user->inventory->pcCase.empty() && user->inventory->mb.empty() &&
                 user->inventory->cpu.empty() && user->inventory->ram.empty() &&
                 user->inventory->vc.empty() && user->inventory->hdd.empty() &&
                 user->inventory->ssd.empty() && user->inventory->ps.empty() &&
                 user->inventory->cool.empty() && user->inventory->tg.empty());
    bool found = false;
    Data::ForEachPart(*user->inventory,
                      [&](const auto&, const auto& p) { found |= p->hwHash == hash; });
    EXPECT_TRUE(found);
}

// ---- the coin exchange

struct ExchangeCase {
    const char* typed;
    const char* shown;     // the dollar field while typing
    const char* afterEnd;  // the amount field after editing ends ("" to skip)
    bool exchanged;
    // Both balances are compared as JSON text, which checks the stored form exactly and without a
    // tolerance.
    const char* usd;  // the balances afterwards
    const char* btc;
};

TEST_F(MarketTest, TheExchangeCreditsTheAmountTimesTheRateAndRefusesBadAmounts) {
    // A leading point and a decimal comma are both accepted. Digits after the fifth decimal are
    // cut: 0.123456 counts as 0.12345, which gives 1234.50 dollars and leaves 0.37655 coins. The
    // amount 2 shows the worth of the 0.5 owned, but is refused as typed; only after editing ends
    // is it lowered to 0.50000 and exchanged.
    for (const ExchangeCase& c :
         std::vector<ExchangeCase>{{".25", "2500.00", "0.25000", true, "3000.0", "0.25"},
                                   {"0,3", "3000.00", "0.30000", true, "3500.0", "0.2"},
                                   {"0.1", "1000.00", "", true, "1500.0", "0.4"},
                                   {"0.123456", "1234.50", "", true, "1734.5", "0.37655"},
                                   {"2", "5000.00", "", false, "500.0", "0.5"},
                                   {"-0.1", "0.00", "", false, "500.0", "0.5"},
                                   {"abc", "0.00", "", false, "500.0", "0.5"},
                                   {"0", "0.00", "", false, "500.0", "0.5"},
                                   {"2", "5000.00", "0.50000", true, "5500.0", "0.0"}}) {
        SCOPED_TRACE(c.typed);
        user->currency->usd = 500;
        user->currency->btc = 0.5f;
        auto* x = OpenWindow<ExchangingController>("ExchangingPanel");
        ASSERT_TRUE(x);
        // The reference turns false once the window is destroyed, so it can be tested below where
        // the plain pointer x could not.
        rig::Ref<rig::GameObject> window(x->gameObject());
        EXPECT_FALSE(x->BTCToUSD_ExchangeButton->interactable());
        EXPECT_EQ(TextOf(x->ExchangeRate_BTCToUSD), "10000");
        EXPECT_EQ(TextOf(x->BTCBalance), "0.50000");
        x->BTCToUSD_BTC->SetText(c.typed);
        EXPECT_EQ(x->BTCToUSD_USD->text(), c.shown);
        // Typing any text enables the button, even "abc". Whether the amount is acceptable is
        // decided only when the exchange is made.
        EXPECT_TRUE(x->BTCToUSD_ExchangeButton->interactable());
        if (*c.afterEnd) {
            // SetText only types, so the end of editing, which rewrites the amount in its final
            // form, is called separately.
            x->OnEndEdit();
            EXPECT_EQ(x->BTCToUSD_BTC->text(), c.afterEnd);
        }
        // A dollar amount typed into the dollar field is never what is credited.
        x->BTCToUSD_USD->SetText("99999.00");
        // The credit is worked out from the coin field, so the false dollar amount just typed has
        // no effect on the balances checked below.
        const bool made = x->ExchangeBTCToUSD();
        EXPECT_EQ(made, c.exchanged);
        EXPECT_EQ(JSON::To(user->currency->usd), c.usd);
        EXPECT_EQ(JSON::To(user->currency->btc), c.btc);
        if (!c.exchanged) {
            EXPECT_EQ(LastPopupHeader(), "Insufficient funds");
            EXPECT_EQ(LastPopup(), "You don't have enough money to exchange");
        }
        Seconds(0.5f);
        EXPECT_EQ(static_cast<bool>(window), !c.exchanged) << "a made exchange closes the window";
        // A refusal leaves the window and its notice open. Both are removed here so that the next
        // case starts with a new window and no old dialog.
        if (window) rig::Object::DestroyImmediate(window.get());
        for (auto* d : PopupDialog::OpenDialogs()) rig::Object::DestroyImmediate(d);
        Frames(1);
    }
    // Whether a window closed itself or was destroyed, taps must be on again after the last case.
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
}

TEST_F(MarketTest, QuickAmountsAddDoubleFillAndClearWithinTheBalance) {
    user->currency->btc = 0.5f;
    auto* x = OpenWindow<ExchangingController>("ExchangingPanel");
    ASSERT_TRUE(x);
    // The buttons are addressed by their position in the row: 0 adds 0.01, 1 adds 0.1, 2 doubles,
    // 3 fills in the balance and 4 clears. Reordering them in the prefab changes what these
    // indexes press.
    auto option = [&](int i) {
        Press(x->AdditionOptions->transform()->GetChild(i)->gameObject());
        return x->BTCToUSD_BTC->text();
    };
    EXPECT_EQ(option(0), "0.01000");  // +0,01
    EXPECT_EQ(option(1), "0.11000");  // +0,1
    EXPECT_EQ(option(2), "0.22000");  // X2
    EXPECT_EQ(option(2), "0.44000");
    // Doubling 0.44 would give 0.88, so the amount is held at the 0.5 owned.
    EXPECT_EQ(option(2), "0.50000");  // never beyond the balance
    EXPECT_EQ(x->BTCToUSD_USD->text(), "5000.00");
    EXPECT_EQ(option(4), "0.00000");  // 0
    EXPECT_EQ(option(3), "0.50000");  // MAX
}

// ---- the innovation box

TEST_F(MarketTest, TheBoxOpensForAGemAndRestsAMinute) {
    // Exactly one gem, so the first opening uses it up and the second has to be refused.
    user->stats->companyGems = 1.0f;
    auto* box = OpenWindow<InnovationBoxController>("InnovationBoxPanel");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->BuyButton->gameObject()->activeSelf()) << "no stored time: ready at once";
    EXPECT_FALSE(box->TimerText->gameObject()->activeSelf());
    Press(box->BuyButton->gameObject());
    ASSERT_TRUE(box->prize);
    EXPECT_FLOAT_EQ(user->stats->companyGems, 0.0f);
    EXPECT_EQ(InventoryParts(), 1);
    EXPECT_TRUE(rig::PlayerPrefs::HasKey("InnovationBoxLastTime"));
    EXPECT_EQ(TextOf(box->ShortName), box->prize->ShortName());
    // No gem left: refused, nothing changes.
    EXPECT_FALSE(box->Buy());
    // The refusal names the missing coins although the rest has just begun as well.
    EXPECT_EQ(LastPopup(), "You have not enough coins");
    EXPECT_EQ(InventoryParts(), 1);
    box->Close();
    Seconds(0.5f);

    struct Rest {
        double after;
        const char* timer;  // "" for ready
    };
    // The label counts down from 60 and does not pad the seconds: after 53 seconds 7 are left,
    // shown as "00:7". At exactly 60 the box still rests with "00:0"; it is ready only once more
    // than a minute has passed.
    for (const Rest& r :
         std::vector<Rest>{{29.5, "00:30"}, {53, "00:7"}, {60, "00:0"}, {60.5, ""}}) {
        SCOPED_TRACE(r.after);
        EXPECT_EQ(InnovationBoxController::TimerLabel(rig::TimeSpan::FromSeconds(r.after)),
                  r.timer);
    }
}

TEST_F(MarketTest, AReopenedBoxShowsItsCountdownAndAnUnreadableTimeCountsAsNone) {
    user->stats->companyGems = 3;
    // Stores an opening 20 seconds ago, as if the player had closed the window and come back.
    rig::PlayerPrefs::SetString("InnovationBoxLastTime",
                                rig::DateTime::Now().AddSeconds(-20).ToString());
    auto* box = OpenWindow<InnovationBoxController>("InnovationBoxPanel");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->BuyButton->gameObject()->activeSelf());
    EXPECT_TRUE(box->TimerText->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(box->TimerText), "00:39");  // 20 s and a frame gone
    // Longer than the 40 seconds that were left; the open window has to bring its button back by
    // itself.
    Seconds(41.5f);
    EXPECT_TRUE(box->BuyButton->gameObject()->activeSelf());
    rig::Object::DestroyImmediate(box->gameObject());

    // A clock moved back an hour: the rest counts from now, a minute at most.
    rig::PlayerPrefs::SetString("InnovationBoxLastTime",
                                rig::DateTime::Now().AddHours(1).ToString());
    box = OpenWindow<InnovationBoxController>("InnovationBoxPanel");
    EXPECT_EQ(TextOf(box->TimerText), "00:0");
    // A little over a minute is enough, although the stored time lies an hour ahead. Without the
    // limit the box would stay shut for more than an hour.
    Seconds(62);
    EXPECT_TRUE(box->BuyButton->gameObject()->activeSelf());
    rig::Object::DestroyImmediate(box->gameObject());

    rig::PlayerPrefs::SetString("InnovationBoxLastTime", "27.12.2026 10:00");
    box = OpenWindow<InnovationBoxController>("InnovationBoxPanel");
    // A text that does not read as a time is treated like no stored time, so the box is ready at
    // once.
    EXPECT_TRUE(box->BuyButton->gameObject()->activeSelf());
}

TEST_F(MarketTest, PrizesAreOfTheBoxsRaritiesWithTheirOwnHashes) {
    std::set<std::string> hashes;
    std::set<Rarity> seen;
    // Enough draws that each of the box's four rarities should turn up; the comparison after the
    // loop fails if one is missing or another appears.
    for (int i = 0; i < 400; ++i) {
        auto prize = InnovationBoxController::GeneratePrize();
        ASSERT_TRUE(prize);
        EXPECT_TRUE(InnovationBoxController::Qualifies(prize->rarity)) << prize->ShortName();
        EXPECT_TRUE(hashes.insert(prize->hwHash).second);
        seen.insert(prize->rarity);
        // Only Hardware carries wear. For a prize of another type the cast gives null and the
        // check is skipped.
        if (auto* hw = dynamic_cast<const Data::Hardware*>(prize.get())) {
            EXPECT_EQ(hw->wear, 100);
        }
    }
    EXPECT_EQ(seen, (std::set<Rarity>{Rarity::Rare, Rarity::UnReal, Rarity::Exclusive,
                                      Rarity::Innovation}));

    // A catalogue without such parts: the box says so and keeps the gem.
    Data::ForEachOwnedKind([&](const auto& kind) {
        // Empties the shared catalogue of everything the box could give, so the purchase below
        // finds no prize.
        auto& list = *std::decay_t<decltype(kind)>::inCatalogue;
        std::erase_if(list,
                      [](const auto& e) { return InnovationBoxController::Qualifies(e->rarity); });
    });
    user->stats->companyGems = 2;
    auto* box = OpenWindow<InnovationBoxController>("InnovationBoxPanel");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->Buy());
    // The gem must not be taken before a prize is found, or the player would pay for nothing.
    EXPECT_FLOAT_EQ(user->stats->companyGems, 2);
    EXPECT_EQ(LastPopup(), "The box is empty: no part of its rarities is on sale.");
}

}  // namespace
}  // namespace Caseworks::Shops
