// Mining results and forecasts at points worked out by hand: an hour, a day, a clock set
// back, ten years away; and applying a result with and without the balance.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/Clock.h"
#include "engine/testing/TestSupport.h"
#include "game/pcmodel/LocalPlayerHooks.h"
#include "game/pcmodel/Mining.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// MakeCard sets no factory price, and earnings depend on it, so each mining test states price and
// wear itself. Tests that tell two cards apart pass a second hash.
std::shared_ptr<VideoCard> Card(float price, float wear, std::string hash = "vc001") {
    auto card = MakeCard();
    card->factoryPrice = price;
    card->wear = wear;
    card->hwHash = std::move(hash);
    return card;
}

class MiningTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc = MakeCompletePC();
        // Mining counts as running since start, so the time given to At is exactly the period a
        // result covers.
        pc.miningInfo = MiningInfo(true, start);
        pc.miningInfo.perfomance = 0.5f;  // MT 7200 s, PF 1.6
    }
    // The hooks are shared by the whole program, and one test stores a lambda that refers to its
    // own local variable. Without the reset it would outlive that variable and also reach the next
    // test.
    void TearDown() override { LocalPlayerHooks::Reset(); }

    rig::DateTime At(double seconds) const { return start.AddSeconds(seconds); }

    // Members are built in the order they are declared, so the zone is already UTC when start, a
    // local time, is created.
    rig::testing::ZoneScope zone{"UTC"};
    rig::testing::LogCapture logs;
    const rig::DateTime start{2026, 3, 1, 12, 0, 0, 0, rig::DateTimeKind::Local};
    PC pc;
};

// About 1.14e-5 per second. The rate grows in line with the price, so a card of 1000 earns twice
// this; over a new card's 7200 s it adds up to 1.6 x 500 / 9750, about 0.082.
constexpr float kRateAt05 = 1.6f * 500 / 7200 / 9750;  // bitcoin per second, price 500

TEST_F(MiningTest, InactiveMiningEarnsNothingAndCopiesTheCards) {
    pc.videoCards = {Card(500, 80)};
    pc.miningInfo.active = false;
    // A whole day at full skill would pay well if the time were counted, so zero here comes from
    // the inactive flag alone.
    const PCMiningResult r = GetMiningResult(pc, 1, At(86400));
    EXPECT_EQ(r.profit, 0);
    EXPECT_EQ(r.profitTick, 0);
    ASSERT_EQ(r.videocards.size(), 1u);
    EXPECT_NE(r.videocards[0], pc.videoCards[0]);  // a copy
    EXPECT_EQ(r.videocards[0]->hwHash, "vc001");
    EXPECT_EQ(r.videocards[0]->wear, 80);
}

TEST_F(MiningTest, AnHourAtHalfPerformanceHalvesANewCard) {
    pc.videoCards = {Card(500, 100), Card(1000, 30, "vc002")};
    const PCMiningResult r = GetMiningResult(pc, 0, At(3600));
    // The first card earns the whole hour and keeps mining; the second (life 30 / (100 /
    // 7200) = 2160 s) wears out within it and earns for its life only.
    EXPECT_NEAR(r.profit, kRateAt05 * 3600 + 2 * kRateAt05 * 2160, 2e-8);
    // The tick is what the cards still working after the period earn per second. The second card
    // has worn out, so only the first one's rate is left.
    EXPECT_NEAR(r.profitTick, kRateAt05, 1e-11);
    // A life of 7200 s loses 100 / 7200 of wear per second, so an hour takes 50.
    EXPECT_FLOAT_EQ(r.videocards[0]->wear, 50);
    // The same loss of 50 would bring this card to -20; wear stops at 0.
    EXPECT_FLOAT_EQ(r.videocards[1]->wear, 0);
    EXPECT_FLOAT_EQ(pc.videoCards[0]->wear, 100);  // the computer is unchanged

    // The full Mining skill pays half as much again.
    EXPECT_NEAR(GetMiningResult(pc, 1, At(3600)).profit, 1.5f * r.profit, 2e-8);
}

// The boundary case: life is 50 / (100 / 7200) = 3600 s, just the length of the period. The card
// is paid for the full hour, but the tick looks at the wear left afterwards, which is 0.
TEST_F(MiningTest, ACardWornExactlyInThePeriodStopsTicking) {
    pc.videoCards = {Card(500, 50)};
    const PCMiningResult r = GetMiningResult(pc, 0, At(3600));  // loss 50 = its wear
    EXPECT_FLOAT_EQ(r.videocards[0]->wear, 0);
    EXPECT_EQ(r.profitTick, 0);
    EXPECT_NEAR(r.profit, kRateAt05 * 3600, 2e-8);
}

TEST_F(MiningTest, ADayPaysWhatTheForecastPromised) {
    pc.videoCards = {Card(500, 100), Card(800, 70, "vc002")};
    // The performance passed here must equal the one SetUp stores in the computer, since the
    // result reads it from there. The forecast covers the cards' remaining lives, 7200 s and 5040
    // s, and both end well within the day.
    const MiningPredictions forecast = CalculateMiningPredictions(pc, 0.5f, 0.4f);
    const PCMiningResult day = GetMiningResult(pc, 0.4f, At(86400));
    EXPECT_NEAR(day.profit, forecast.estimatedEarnings, 1e-6f * forecast.estimatedEarnings);
    EXPECT_EQ(day.profitTick, 0);
    EXPECT_EQ(day.videocards[0]->wear, 0);
    EXPECT_EQ(day.videocards[1]->wear, 0);
}

TEST_F(MiningTest, AClockSetBackEarnsAndWearsNothing) {
    pc.videoCards = {Card(500, 100)};
    // A negative period counts as no time at all: no earnings are taken back and no wear is
    // restored. The card is still sound, so its tick goes on.
    const PCMiningResult r = GetMiningResult(pc, 0, At(-3 * 86400));
    EXPECT_EQ(r.profit, 0);
    EXPECT_FLOAT_EQ(r.videocards[0]->wear, 100);
    EXPECT_NEAR(r.profitTick, kRateAt05, 1e-11);
}

TEST_F(MiningTest, YearsAwayPayTheCardsLivesOnly) {
    pc.videoCards = {Card(500, 100)};
    const PCMiningResult r = GetMiningResult(pc, 0, At(10.0 * 365 * 86400));
    // Paid time is limited by the life of the card, 7200 s, however long the player was away.
    EXPECT_NEAR(r.profit, kRateAt05 * 7200, 2e-8);
    EXPECT_EQ(r.videocards[0]->wear, 0);
}

TEST_F(MiningTest, TheDeviceClockDrivesTheDefaultForm) {
    // The order matters: the manual clock must be in place before StartMining reads the time, and
    // it moves on only after that, which makes the period exactly an hour.
    auto clock = std::make_shared<rig::ManualClock>();
    rig::Clock::Set(clock);
    pc.miningInfo.StartMining();  // now, keeping performance 0.5
    pc.videoCards = {Card(500, 100)};
    clock->Advance(std::chrono::seconds(3600));
    // The form without a skill and a time takes the skill from this hook and the present from the
    // clock.
    LocalPlayerHooks::miningSkillAmount = [] { return 0.0f; };
    const PCMiningResult r = GetMiningResult(pc);
    // TearDown resets only the hooks, so the clock has to be given back here.
    rig::Clock::Set(nullptr);
    EXPECT_NEAR(r.profit, kRateAt05 * 3600, 2e-8);
    EXPECT_FLOAT_EQ(r.videocards[0]->wear, 50);
}

TEST_F(MiningTest, ForecastTexts) {
    struct Case {
        float perfomance;
        std::vector<float> wears;
        const char* cycle;
        const char* wear;
    };
    // A full cycle lasts 3600 s at performance 1, 7200 s at 0.5, 9000 s at 0.25 and 10800 s at 0.
    // Remaining wear shortens it: 50% of 7200 s reads "01:00". The wear text is the average of the
    // cards cut to a whole number, and without cards both texts show zero.
    const Case cases[] = {
        {1, {100}, "01:00", "100%"},
        {0, {100}, "03:00", "100%"},
        {0.5f, {50}, "01:00", "50%"},
        {0.25f, {100}, "02:30", "100%"},
        {0.5f, {99.4f, 100}, "02:00", "99%"},  // 99.7 truncated
        {0.5f, {}, "00:00", "0%"},
    };
    for (const Case& c : cases) {
        pc.videoCards.clear();
        for (float w : c.wears) pc.videoCards.push_back(Card(500, w));
        const MiningPredictions p = CalculateMiningPredictions(pc, c.perfomance, 0);
        EXPECT_EQ(p.FullCycleTime, c.cycle) << c.perfomance;
        EXPECT_EQ(p.WearOfVideoCards, c.wear) << c.perfomance;
    }
    pc.videoCards.clear();
    EXPECT_EQ(CalculateMiningPredictions(pc, 0.5f, 0).estimatedEarnings, 0);
    // Performance 1: MT 3600 s, PF 1.3; a new card earns 1.3 x 500 / 9750 in its hour.
    pc.videoCards = {Card(500, 100)};
    EXPECT_NEAR(CalculateMiningPredictions(pc, 1, 0).estimatedEarnings, 1.3f * 500 / 9750, 1e-7);
    // At performance 0 the factor is 1.9, so one life earns about 0.097 against 0.067 at
    // performance 1, but it takes three hours instead of one.
    EXPECT_NEAR(CalculateMiningPredictions(pc, 0, 0).estimatedEarnings, 1.9f * 500 / 9750, 1e-7);
}

TEST_F(MiningTest, ApplyTakesOverTheCardsAndPaysWhenAsked) {
    pc.videoCards = {Card(500, 100)};
    PCMiningResult r = GetMiningResult(pc, 0, At(3600));
    // A value no payment here can have, so an untouched balance differs from a payment of 0.
    float paid = -1;
    LocalPlayerHooks::addBTC = [&](float amount) { paid = amount; };

    ApplyMiningResult(pc, r, false);
    EXPECT_EQ(paid, -1);
    ASSERT_EQ(pc.videoCards.size(), 1u);
    EXPECT_FLOAT_EQ(pc.videoCards[0]->wear, 50);
    EXPECT_NE(pc.videoCards[0], r.videocards[0]);  // copies, not the result's objects
    EXPECT_TRUE(pc.miningInfo.active);

    // Changing the result after it was applied must not reach the computer; the second call then
    // takes over the new wear of 20.
    r.videocards[0]->wear = 20;
    ApplyMiningResult(pc, r, true);
    EXPECT_FLOAT_EQ(paid, r.profit);
    EXPECT_FLOAT_EQ(pc.videoCards[0]->wear, 20);
}

TEST_F(MiningTest, APayoutWithNowhereToGoChangesNothing) {
    pc.videoCards = {Card(500, 100)};
    const PCMiningResult r = GetMiningResult(pc, 0, At(3600));
    // No balance hook is set in this test. The refusal has to come before the cards are replaced,
    // or the card would drop to 50 without any payment.
    ApplyMiningResult(pc, r, true);
    EXPECT_FLOAT_EQ(pc.videoCards[0]->wear, 100);
    EXPECT_TRUE(logs.Contains("Mining payout refused"));
}

}  // namespace
}  // namespace Caseworks::Data
