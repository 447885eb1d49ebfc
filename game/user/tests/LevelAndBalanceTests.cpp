// Level, rewards and order limits; balance rounding and refusals; skills.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using testing::UserTest;

// Gives the level tests their own suite name on the shared fixture. The currency and skill tests
// below use plain TEST, as they build their objects directly and need no local user.
class LevelTest : public UserTest {};

TEST_F(LevelTest, LevelFollowsExperience) {
    struct Case {
        int64_t exp;
        int32_t level;
    };
    // Pairs such as 499 and 500 pin both sides of a threshold. The values fit a level n that
    // starts at 250 * n * (n - 1): level 3 at 1500, level 10 at 22500, level 20 at 95000.
    for (const Case& c : {Case{0, 1}, Case{499, 1}, Case{500, 2}, Case{1499, 2}, Case{1500, 3},
                          Case{3000, 4}, Case{22500, 10}, Case{95000, 20}}) {
        UserLevel level;
        level.AddEXP(c.exp);
        EXPECT_EQ(level.Level(), c.level) << c.exp;
    }
}

TEST_F(LevelTest, LevelUpsPayTheReachedLevelAndRaiseTheOrderLimit) {
    struct Case {
        const char* what;
        int64_t startExp;
        int64_t add;
        int64_t exp;
        int32_t oldLevel, newLevel;  // 0, 0: no level-up
        int32_t rep;
        float usd, btc;
        int32_t limit;
    };
    const float kUsd = 500, kBtc = 0;  // a new record's balances
    // Rewards go by the level reached, not by the levels crossed: 0 to 3000 passes levels 2 and 3
    // but pays the level 4 amounts once. The order limit is 5 at level 2 and 7 at level 4, and
    // stands at 12 from level 11 on in these cases.
    for (const Case& c : {
             Case{"one step", 0, 500, 500, 1, 2, 150, 300, 0.05f, 5},
             Case{"several levels pay only the last", 0, 3000, 3000, 1, 4, 250, 500, 0.09f, 7},
             Case{"level 11 pays nothing", 22500, 5000, 27500, 10, 11, 0, 0, 0, 12},
             Case{"no entry above 22, limit 12", 85500, 41000, 126500, 19, 23, 0, 0, 0, 12},
             Case{"inside a level", 600, 100, 700, 0, 0, 0, 0, 0, 3},
             Case{"at the cap the level holds", 95000, 20000, 104999, 0, 0, 0, 0, 0, 3},
             Case{"at the cap down to 0", 95000, -200000, 0, 0, 0, 0, 0, 0, 3},
             Case{"below the cap never under 0", 100, -5000, 0, 0, 0, 0, 0, 0, 3},
         }) {
        // Every case needs a new record, since rewards from an earlier one would shift the
        // expected balances, reputation and limit.
        DataBaseController::ResetState();
        auto user = NewLocalUser();
        auto& level = user->stats->usrLvl;
        // The start, without paying for it.
        level = UserLevel();
        // With no local user set, the starting experience has nobody to pay. That is why the case
        // starting at 600, already level 2, still expects the new record's limit of 3.
        DataBaseController::SetLocalUser(nullptr);
        level.AddEXP(c.startExp);
        DataBaseController::SetLocalUser(user);

        std::vector<std::pair<int32_t, int32_t>> ups;
        std::vector<int64_t> changes;
        // The listeners are added after the start, so they record only the change under test.
        level.OnLevelUp.Add([&](int32_t a, int32_t b) { ups.emplace_back(a, b); });
        level.OnExpChange.Add([&](int64_t amount) { changes.push_back(amount); });
        level.AddEXP(c.add);

        SCOPED_TRACE(c.what);
        EXPECT_EQ(level.EXP(), c.exp);
        if (c.newLevel) {
            // Exactly one call is expected even when several levels are crossed, carrying the
            // first and the last level, such as 1 and 4.
            ASSERT_EQ(ups.size(), 1u);
            EXPECT_EQ(ups[0], std::make_pair(c.oldLevel, c.newLevel));
        } else {
            EXPECT_TRUE(ups.empty());
        }
        // Listeners get the amount asked for, not the amount gained: at the cap 20000 is reported
        // although the experience rises by only 9999, from 95000 to 104999.
        EXPECT_EQ(changes, std::vector<int64_t>{c.add});
        EXPECT_EQ(user->stats->reputation, 100 + c.rep);
        EXPECT_FLOAT_EQ(user->currency->USD(), kUsd + c.usd);
        EXPECT_NEAR(user->currency->BTC(), kBtc + c.btc, 1e-5);
        EXPECT_EQ(user->orders->concurrentOrdersLimit, c.limit);
    }
}

TEST_F(LevelTest, SettingTheLevelLandsOnItsFirstPoint) {
    auto user = NewLocalUser();
    user->stats->usrLvl.SetLevel(7);
    // Level 7 starts at 10500 and level 8 at 14000, which leaves 3500 to go. The 200 added below
    // are then counted from the start of level 7.
    EXPECT_EQ(user->stats->usrLvl.EXP(), 10500);
    EXPECT_EQ(user->stats->usrLvl.ExpToNextLevel(), 3500);
    user->stats->usrLvl.AddEXP(200);
    EXPECT_EQ(user->stats->usrLvl.CurrentLevelExp(), 200);
}

TEST(CurrencyTest, BalancesRoundDown) {
    Currency c;
    c.SetUSD(10.129f);
    EXPECT_FLOAT_EQ(c.USD(), 10.12f);
    c.SetBTC(0.123456f);
    EXPECT_FLOAT_EQ(c.BTC(), 0.12345f);
    int changes = 0;
    c.onQBTCChange = [&] { ++changes; };
    c.SetQBTC(1.2345f);
    EXPECT_FLOAT_EQ(c.QBTC(), 1.234f);
    EXPECT_EQ(changes, 1);
}

TEST(CurrencyTest, WithdrawalsCutDownWithoutLosingWhatSinglePrecisionRoundedAway) {
    struct Case {
        const char* what;
        float balance;
        float amount;
        float after;
    };
    // In single precision 0.01f - 0.002f is about 0.0079999997, and a plain cut to five decimals
    // would give 0.00799. The third case checks that digits really beyond the fifth are still
    // dropped.
    for (const Case& c :
         {Case{"0.01 - 0.002", 0.01f, 0.002f, 0.008f}, Case{"0.3 - 0.1", 0.3f, 0.1f, 0.2f},
          Case{"a real sixth decimal is cut", 0.0100009f, 0.002f, 0.008f},
          Case{"1 - 0.00001", 1.0f, 0.00001f, 0.99999f}}) {
        Currency btc;
        btc.SetBTC(c.balance);
        ASSERT_TRUE(btc.WithdrawBTC(c.amount)) << c.what;
        EXPECT_FLOAT_EQ(btc.BTC(), c.after) << c.what;
    }
    Currency usd;
    // The same trap in dollars: the nearest float to 10.2 lies just below it, so a plain cut would
    // lose a cent and show 10.19.
    usd.SetUSD(10.3f);
    ASSERT_TRUE(usd.WithdrawUSD(0.1f));
    EXPECT_FLOAT_EQ(usd.USD(), 10.2f);
}

TEST(CurrencyTest, WithdrawalsRefuseWhatTheBalanceCannotPay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float balance;
        float amount;
        bool ok;
        float after;
    };
    // A refusal must return false and leave the balance alone. NaN needs its own case because
    // every ordered comparison with it is false, so a lone "amount > balance" test would let it
    // through.
    for (const Case& c :
         {Case{"more than held", 9.99f, 10, false, 9.99f}, Case{"all of it", 9.99f, 9.99f, true, 0},
          Case{"negative would add money", 5, -100, false, 5}, Case{"NaN", 5, nan, false, 5},
          Case{"infinity", 5, inf, false, 5}, Case{"minus infinity", 5, -inf, false, 5}}) {
        Currency usd;
        usd.SetUSD(c.balance);
        EXPECT_EQ(usd.WithdrawUSD(c.amount), c.ok) << c.what;
        EXPECT_FLOAT_EQ(usd.USD(), c.after) << c.what;
        Currency btc;
        btc.SetBTC(c.balance);
        EXPECT_EQ(btc.WithdrawBTC(c.amount), c.ok) << c.what;
        EXPECT_FLOAT_EQ(btc.BTC(), c.after) << c.what;
        Currency qbtc;
        qbtc.SetQBTC(c.balance);
        EXPECT_EQ(qbtc.WithdrawQBTC(c.amount, false), c.ok) << c.what;
        // The tolerance is one QBTC step, since 9.99 as a float lies slightly below its decimal
        // value and may be cut to 9.989.
        EXPECT_NEAR(qbtc.QBTC(), c.after, 1e-3) << c.what;
    }
    Currency q;
    q.SetQBTC(1);
    // The amount is cut before it is subtracted. Cutting the difference instead, 0.9995, would
    // leave 0.999.
    EXPECT_TRUE(q.WithdrawQBTC(0.0005f));
    EXPECT_FLOAT_EQ(q.QBTC(), 1) << "the amount rounds down to nothing";

    Currency kept;
    // A setter given NaN or infinity returns false and keeps the old value, here a new record's
    // 500 dollars and 0 BTC.
    EXPECT_FALSE(kept.SetUSD(nan));
    EXPECT_FALSE(kept.SetBTC(inf));
    EXPECT_FLOAT_EQ(kept.USD(), 500);
    EXPECT_FLOAT_EQ(kept.BTC(), 0);
}

TEST(SkillsTest, StepsStayWithinTheirRange) {
    Skills skills;
    skills.SetSkillStep(SkillType::Mining, 20);
    // Upgrading from step 20 changes nothing, so a skill at its top stays there.
    skills.UpdgradeSkill(SkillType::Mining);
    EXPECT_EQ(skills.GetStep(SkillType::Mining), 20);
    skills.SetSkillStep(SkillType::Building, 0);
    // A step below the range is raised to 1, which for Building is also the maximum.
    EXPECT_EQ(skills.GetStep(SkillType::Building), 1);
    EXPECT_TRUE(skills.IsMaximumSkill(SkillType::Building));
    skills.SetSkillStep(SkillType::Overclocking, 5);
    EXPECT_FLOAT_EQ(skills.GetSkillAmount(SkillType::Overclocking), 0.25f);
    // One unfinished skill is enough for a false answer, even with Mining and Building at their
    // top.
    EXPECT_FALSE(skills.SkillsCompleted());
    skills.CompleteAllSkills();
    EXPECT_TRUE(skills.SkillsCompleted());
}

}  // namespace
}  // namespace Caseworks::User
