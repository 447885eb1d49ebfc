// The income rules at points worked out by hand: table mining caught up after an hour, a
// day, a year and a clock set back, then ticked; withdrawal by hash; the mining room's
// purchase, rack and upgrades with enough and too little; the quantum room's time away;
// a research branch paid at its last step.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/room/IncomeRules.h"
#include "game/room/tests/IncomeFixture.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Income {
namespace {

using testing::IncomeTest;

constexpr float kRate = 1.6f * 9750 / 7200 / 9750;  // bitcoin a second, price 9750, p 0.5

TEST_F(IncomeTest, TableMiningCatchesUpTheTimeAwayAndNeverTakesBack) {
    struct Case {
        const char* name;
        double away;   // seconds since the start
        float profit;  // bitcoin after the catch-up
        float wear;    // of the one card
        float tick;    // rate still earning
    };
    const Case cases[] = {
        {"an hour", 3600, 3600 * kRate, 50, kRate},
        {"a day: the card ran out and is paid its whole life", 86400, 7200 * kRate, 0, 0},
        {"a year", 365.0 * 86400, 7200 * kRate, 0, 0},
        {"clock set back a day", -86400, 0, 100, kRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pc = Computer("tab01", {{9750, 100}});
        pc->miningInfo = Data::MiningInfo(true, Now());
        pc->miningInfo.perfomance = 0.5f;
        TableMiningRun run(*pc);
        run.CatchUp(Now().AddSeconds(c.away), 0);
        EXPECT_FLOAT_EQ(run.MiningTime, 7200);
        EXPECT_FLOAT_EQ(run.Profitability, 1.6f);
        EXPECT_NEAR(run.profit, c.profit, 1e-4f);
        EXPECT_NEAR(run.activePC->videoCards[0]->wear, c.wear, 1e-3f);
        EXPECT_NEAR(run.profitTick, c.tick, 1e-9f);
        EXPECT_EQ(pc->videoCards[0]->wear, 100) << "the player's record keeps its wear";
    }
}

TEST_F(IncomeTest, TableMiningTicksOneSecondEachAndSmokesWhenACardIsOut) {
    auto pc = Computer("tab02", {{9750, 100}});
    pc->miningInfo = Data::MiningInfo(true, Now());
    pc->miningInfo.perfomance = 0.5f;
    TableMiningRun run(*pc);
    run.CatchUp(Now().AddSeconds(7199), 0.5f);  // Mining skill 10 of 20: everything x 1.25
    EXPECT_NEAR(run.profit, 7199 * kRate * 1.25f, 1e-4f);
    // The last second (or two, by float rounding) brings the card to 0; then it smokes.
    int ticks = 0;
    while (!run.smoking && ticks < 5) {
        run.Tick(0.5f);
        ++ticks;
    }
    EXPECT_TRUE(run.smoking);
    EXPECT_LE(ticks, 3);
    EXPECT_EQ(run.activePC->videoCards[0]->wear, 0);
    EXPECT_NEAR(run.profit, 7200 * kRate * 1.25f, 2 * kRate);
    const float paid = run.profit;
    run.Tick(0.5f);
    EXPECT_EQ(run.profit, paid);
    EXPECT_EQ(run.profitTick, 0);
}

// Time the device clock moves on while the game runs is paid as time away is; a clock that
// keeps pace with the ticks, or goes back, pays one second a tick.
TEST_F(IncomeTest, TableMiningTicksPayTheClockTimeBeyondTheirSecond) {
    struct Case {
        const char* name;
        double clockAtTick;  // seconds since the start when the tick runs
        float profit;        // bitcoin after the catch-up of 60 s and the tick
        float wear;
        bool smoking;
    };
    const Case cases[] = {
        {"the clock kept pace", 61, 61 * kRate, 100 - 61 / 72.0f, false},
        {"the clock went back", 10, 61 * kRate, 100 - 61 / 72.0f, false},
        {"ten minutes passed", 660, 660 * kRate, 100 - 660 / 72.0f, false},
        {"a day passed: the card is paid its whole life", 86400, 7200 * kRate, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pc = Computer("tab04", {{9750, 100}});
        pc->miningInfo = Data::MiningInfo(true, Now());
        pc->miningInfo.perfomance = 0.5f;
        TableMiningRun run(*pc);
        run.CatchUp(Now().AddSeconds(60), 0);
        run.Tick(Now().AddSeconds(c.clockAtTick), 0);
        EXPECT_NEAR(run.profit, c.profit, 1e-4f);
        EXPECT_NEAR(run.activePC->videoCards[0]->wear, c.wear, 1e-3f);
        EXPECT_EQ(run.smoking, c.smoking);
    }
    // Paid once: the tick after the jump pays one second.
    auto pc = Computer("tab05", {{9750, 100}});
    pc->miningInfo = Data::MiningInfo(true, Now());
    pc->miningInfo.perfomance = 0.5f;
    TableMiningRun run(*pc);
    run.CatchUp(Now(), 0);
    run.Tick(Now().AddSeconds(600), 0);
    run.Tick(Now().AddSeconds(601), 0);
    EXPECT_NEAR(run.profit, 601 * kRate, 1e-4f);
}

TEST_F(IncomeTest, TablePredictionsHalveQuantumCardsAndShowTheCycle) {
    auto pc = Computer("tab03", {{9750, 50}});
    auto p = PredictTableMining(*pc, 0.5f, 0);
    EXPECT_EQ(p.FullCycleTime, "01:00");
    EXPECT_EQ(p.WearOfVideoCards, "50%");
    EXPECT_EQ(p.perfomanceValue, "50%");
    EXPECT_NEAR(p.estimatedEarnings, 3600 * kRate, 1e-4f);
    pc->videoCards[0]->rarity = Data::Rarity::Quantum;
    EXPECT_NEAR(PredictTableMining(*pc, 0.5f, 0).estimatedEarnings, 1800 * kRate, 1e-4f);
}

TEST_F(IncomeTest, WithdrawalWritesBackTheComputerByItsHashNotItsPlace) {
    auto& pcs = user->GetInventory()->pc;
    auto other = Computer("oth01", {{9750, 100}});
    auto miner = Computer("min01", {{9750, 100}});
    pcs = {other, miner};
    miner->miningInfo = Data::MiningInfo(true, Now());
    miner->miningInfo.perfomance = 0.5f;
    TableMiningRun run(*miner);
    run.CatchUp(Now().AddSeconds(3600), 0);
    // Meanwhile the first computer was sold: the miner is now at index 0.
    pcs.erase(pcs.begin());
    const float btc = user->currency->BTC();
    EXPECT_TRUE(WithdrawTableMining(*user, run));
    ASSERT_EQ(pcs.size(), 1u);
    EXPECT_EQ(pcs[0]->hwHash, "min01");
    EXPECT_FALSE(pcs[0]->miningInfo.active);
    EXPECT_NEAR(pcs[0]->videoCards[0]->wear, 50, 1e-3f);
    EXPECT_NEAR(user->currency->BTC(), btc + 3600 * kRate, 1e-4f);

    // Gone altogether (given to a customer): the profit is paid, no computer is overwritten.
    pcs = {other};
    EXPECT_FALSE(WithdrawTableMining(*user, run));
    EXPECT_EQ(pcs[0]->hwHash, "oth01");
    EXPECT_EQ(pcs[0]->videoCards[0]->wear, 100);
}

TEST_F(IncomeTest, MiningRoomPurchaseAndUpgradesWithEnoughAndTooLittle) {
    auto& room = *user->miningRoom;
    EXPECT_FALSE(room.status.bought);
    EXPECT_EQ(room.status.adsLeft, 4);
    user->currency->SetUSD(999.99f);
    EXPECT_EQ(BuyMiningRoom(*user, 1000), RoomAnswer::NotEnoughMoney);
    EXPECT_FALSE(room.status.bought);
    EXPECT_FLOAT_EQ(user->currency->USD(), 999.99f);
    user->currency->SetUSD(1500);
    EXPECT_EQ(BuyMiningRoom(*user, 1000), RoomAnswer::Done);
    EXPECT_TRUE(room.status.bought);
    EXPECT_FLOAT_EQ(user->currency->USD(), 500);

    user->stats->reputation = 2500;
    const int prices[] = {250, 500, 750, 1000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(MiningRoomUpgradePrice(room), prices[i]);
        EXPECT_EQ(room.parameters.pcLimit, 5);
        EXPECT_EQ(UpgradeMiningRoom(*user), RoomAnswer::Done);
    }
    EXPECT_EQ(room.parameters.roomLevel, 5);
    EXPECT_EQ(room.parameters.pcLimit, 10);
    EXPECT_EQ(user->stats->reputation, 0);
    EXPECT_EQ(UpgradeMiningRoom(*user), RoomAnswer::NotEnoughReputation);
    EXPECT_EQ(room.parameters.roomLevel, 5);
    EXPECT_EQ(user->stats->reputation, 0);
}

TEST_F(IncomeTest, TheRackTakesComputersPaysTheTimeAwayAndGivesThemBack) {
    auto& pcs = user->GetInventory()->pc;
    auto rig1 = Computer("rig01", {{9750, 100}, {9750, 100}});
    auto bare = Computer("bare1", {});
    auto job = Computer("job01", {{9750, 100}});
    job->source = Data::HWSourceType::GivenByTask;
    pcs = {rig1, bare, job};
    EXPECT_EQ(AddToRack(*user, bare, 0.5f, Now()), RoomAnswer::NoVideoCards);
    EXPECT_EQ(AddToRack(*user, job, 0.5f, Now()), RoomAnswer::CustomersPC);
    EXPECT_EQ(pcs.size(), 3u);
    EXPECT_EQ(AddToRack(*user, rig1, 0.5f, Now()), RoomAnswer::Done);
    EXPECT_EQ(pcs.size(), 2u);
    ASSERT_EQ(user->miningRoom->miningPC.size(), 1u);

    Advance(3600);
    auto totals = RackTotals(*user->miningRoom, 0, Now());
    EXPECT_NEAR(totals.profit, 2 * 3600 * kRate, 1e-4f);
    EXPECT_NEAR(totals.rate, 2 * kRate, 1e-9f);
    EXPECT_NEAR(totals.averageWear, 50, 1e-3f);

    // Withdraw all: paid, and mining on from now with the worn cards.
    const float btc = user->currency->BTC();
    WithdrawAllFromRack(*user, Now());
    EXPECT_NEAR(user->currency->BTC(), btc + 2 * 3600 * kRate, 1e-4f);
    EXPECT_NEAR(RackTotals(*user->miningRoom, 0, Now()).profit, 0, 1e-9f);

    // The main room is full (capacity 2, two computers): the rack keeps it.
    EXPECT_EQ(TakeBackFromRack(*user, "rig01", Now()), RoomAnswer::RoomFull);
    EXPECT_EQ(user->miningRoom->miningPC.size(), 1u);
    pcs.pop_back();
    Advance(1800);
    EXPECT_EQ(TakeBackFromRack(*user, "rig01", Now()), RoomAnswer::Done);
    EXPECT_TRUE(user->miningRoom->miningPC.empty());
    ASSERT_EQ(pcs.back()->hwHash, "rig01");
    EXPECT_FALSE(pcs.back()->miningInfo.active);
    EXPECT_NEAR(pcs.back()->videoCards[0]->wear, 25, 1e-3f);
    EXPECT_NEAR(user->currency->BTC(), btc + 2 * 5400 * kRate, 1e-3f);
}

TEST_F(IncomeTest, AComputerMiningOnTheTableIsPaidBeforeItMovesIntoTheRack) {
    auto pc = Computer("tab04", {{9750, 100}});
    user->GetInventory()->pc = {pc};
    pc->miningInfo = Data::MiningInfo(true, Now());
    pc->miningInfo.perfomance = 0.5f;
    Advance(3600);
    const float btc = user->currency->BTC();
    EXPECT_EQ(AddToRack(*user, pc, 0.5f, Now()), RoomAnswer::Done);
    EXPECT_NEAR(user->currency->BTC(), btc + 3600 * kRate, 1e-4f);
    EXPECT_NEAR(pc->videoCards[0]->wear, 50, 1e-3f);
    EXPECT_NEAR(RackTotals(*user->miningRoom, 0, Now()).profit, 0, 1e-9f);
}

TEST_F(IncomeTest, QuantumTimeAwayCountsFromTheLaterStoredTimeAndNeverBackwards) {
    const rig::DateTime now = Now();
    struct Case {
        const char* name;
        std::optional<double> entered, exited;  // minutes before now
        double minutes;
    };
    const Case cases[] = {
        {"neither stored", std::nullopt, std::nullopt, 0},
        {"left 90 minutes ago", 200, 90, 90},
        {"killed inside: the entry counts", 30, 500, 30},
        {"a day", 1500, 1440, 1440},
        {"a year", 525700, 525600, 525600},
        {"clock set back behind the exit", 200, -60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](std::optional<double> m) -> std::optional<rig::DateTime> {
            if (!m) return std::nullopt;
            return now.AddSeconds(-*m * 60);
        };
        EXPECT_NEAR(QuantumMinutesAway(at(c.entered), at(c.exited), now), c.minutes, 1e-6);
    }

    // Paid at the level's rate through the stored keys: level 3, 90 minutes, 3.6 QBTC.
    user->quantumRoom->isBought = true;
    user->quantumRoom->SetLVL(3);
    WriteStoredTime(kEnteredTimeKey, now.AddSeconds(-200 * 60));
    WriteStoredTime(kExitedTimeKey, now.AddSeconds(-90 * 60));
    user->currency->SetQBTC(1);
    EXPECT_NEAR(PayQuantumTimeAway(*user, now), 3.6f, 1e-4f);
    EXPECT_FLOAT_EQ(user->currency->QBTC(), 4.6f);
    // A clock behind the stored exit takes nothing; a damaged text counts as missing.
    EXPECT_EQ(PayQuantumTimeAway(*user, now.AddSeconds(-3 * 3600)), 0);
    // A damaged text counts as missing, that is as now: nothing is paid, nothing taken.
    rig::PlayerPrefs::SetString(kExitedTimeKey, "not a date");
    EXPECT_EQ(PayQuantumTimeAway(*user, now), 0);
    EXPECT_FLOAT_EQ(user->currency->QBTC(), 4.6f);
}

TEST_F(IncomeTest, QuantumRoomPurchaseAndUpgradesUpToLevelEleven) {
    auto& room = *user->quantumRoom;
    int heard = 0;
    room.AddActionOnLVLUp(&heard, [&] { ++heard; });
    room.AddActionOnLVLUp(&heard, [&] { heard += 100; });  // the same listener: once
    user->currency->SetUSD(999);
    EXPECT_EQ(BuyQuantumRoom(*user, 1000), RoomAnswer::NotEnoughMoney);
    EXPECT_FALSE(room.isBought);
    user->currency->SetUSD(1000 + 47500);
    EXPECT_EQ(BuyQuantumRoom(*user, 1000), RoomAnswer::Done);
    EXPECT_EQ(room.LVL(), 1);
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(QuantumUpgradePrice(level), 2500 + 500 * (level - 1));
        EXPECT_EQ(UpgradeQuantumRoom(*user), RoomAnswer::Done) << level;
    }
    EXPECT_EQ(room.LVL(), 11);
    EXPECT_FLOAT_EQ(user->currency->USD(), 0);  // 2500 + 3000 + ... + 7000 = 47500
    EXPECT_EQ(UpgradeQuantumRoom(*user), RoomAnswer::NotFound);
    EXPECT_EQ(heard, 11);
    room.RemoveActionOnLVLUp(&heard);
    EXPECT_EQ(room.LevelUpListenerCount(), 0u);
}

TEST_F(IncomeTest, QuantumUpgradeRefusedWithTooLittleMoneyChangesNothing) {
    user->quantumRoom->isBought = true;
    user->quantumRoom->SetLVL(2);
    user->currency->SetUSD(2999.99f);
    EXPECT_EQ(UpgradeQuantumRoom(*user), RoomAnswer::NotEnoughMoney);
    EXPECT_EQ(user->quantumRoom->LVL(), 2);
    EXPECT_FLOAT_EQ(user->currency->USD(), 2999.99f);
}

// The branches' enumerator: before the first until the first step, one at a time, past the
// last it stays; reading it off the list throws; Reset starts over.
TEST_F(IncomeTest, TheBranchEnumeratorStepsInOrderAndRefusesToReadOffTheList) {
    const auto db = InvestmentsDB::Load();
    ASSERT_EQ(db.Count(), 4u);
    auto e = db.GetEnumerator();
    EXPECT_THROW(e.Current(), std::logic_error);
    std::vector<std::string> names;
    while (e.MoveNext()) names.push_back(e.Current().name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Medicine", "Robotics", "Aerospace", "Biochemistry"}));
    EXPECT_THROW(e.Current(), std::logic_error);
    EXPECT_FALSE(e.MoveNext());
    e.Reset();
    EXPECT_THROW(e.Current(), std::logic_error);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().name, "Medicine");

    InvestmentsDB none;
    auto empty = none.GetEnumerator();
    EXPECT_FALSE(empty.MoveNext());
    EXPECT_THROW(empty.Current(), std::logic_error);
}

TEST_F(IncomeTest, AResearchBranchPaysItsTwoPartsAtItsLastStepAndStartsAgain) {
    auto db = InvestmentsDB::Load();
    ASSERT_EQ(db.Count(), 4u);
    std::vector<std::string> names;
    for (const auto& b : db) {
        names.push_back(b.name);
        ASSERT_GE(b.rewardItemsID.size(), 2u) << b.name;
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(Data::HardWareDB::GetItem(b.rewardItemsID[i]), nullptr) << b.rewardItemsID[i];
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Medicine", "Robotics", "Aerospace", "Biochemistry"}));

    InvestmentBranch branch = db.investmentBranches[0];
    branch.maxSteps = 5;
    branch.upgradePrice.price = 1.2345f;
    user->currency->SetQBTC(10);
    const std::size_t partsBefore =
        user->inventory->vc.size() + user->inventory->cpu.size() + user->inventory->ram.size() +
        user->inventory->mb.size() + user->inventory->pcCase.size() + user->inventory->cool.size() +
        user->inventory->ssd.size() + user->inventory->hdd.size() + user->inventory->ps.size();
    for (int step = 1; step <= 4; ++step) {
        auto r = BuyBranchStep(*user, branch);
        EXPECT_FALSE(r.completed);
        EXPECT_EQ(BranchSteps(*user->quantumRoom, branch.name), step);
    }
    EXPECT_NEAR(user->currency->QBTC(), 10 - 4 * 1.234f, 1e-4f);
    auto last = BuyBranchStep(*user, branch);
    EXPECT_TRUE(last.completed);
    ASSERT_EQ(last.rewards.size(), 2u);
    EXPECT_EQ(BranchSteps(*user->quantumRoom, branch.name), 0);
    const std::size_t partsAfter =
        user->inventory->vc.size() + user->inventory->cpu.size() + user->inventory->ram.size() +
        user->inventory->mb.size() + user->inventory->pcCase.size() + user->inventory->cool.size() +
        user->inventory->ssd.size() + user->inventory->hdd.size() + user->inventory->ps.size();
    EXPECT_EQ(partsAfter, partsBefore + 2);

    // Too little: nothing changes. An unknown reward is skipped, not a crash.
    user->currency->SetQBTC(1);
    EXPECT_EQ(BuyBranchStep(*user, branch).answer, RoomAnswer::NotEnoughMoney);
    EXPECT_EQ(BranchSteps(*user->quantumRoom, branch.name), 0);
    branch.maxSteps = 1;
    branch.upgradePrice.price = 0.5f;
    branch.rewardItemsID = {"NOBODY NOTHING", branch.rewardItemsID[1]};
    branch.name = "Genetics";  // not a key of the record: made, not a crash
    auto odd = BuyBranchStep(*user, branch);
    EXPECT_TRUE(odd.completed);
    EXPECT_EQ(odd.rewards.size(), 1u);
    EXPECT_TRUE(logs->Contains("NOBODY NOTHING"));
}

}  // namespace
}  // namespace Caseworks::Income
