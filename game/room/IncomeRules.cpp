/*
 * Works out what mining computers and the quantum room earn, and carries out the purchases, moves
 * and upgrades around them. Earnings come from the time between a stored date and the now passed
 * in; for mining, each card's wear limits how long it earns. The table run works on its own copy
 * of a computer and reaches the player only through WithdrawTableMining, while the rack's
 * computers are settled in place. Purchases and moves check first, then pay or settle, then change
 * the record inside UserOperations::Edit, and report through RoomAnswer. A settled stretch of time
 * must be closed with a new start date or by stopping the mining, or it would be counted again.
 */
#include "game/room/IncomeRules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/time/ServerTime.h"
#include "game/pcmodel/PCFigures.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Income {

using Caseworks::User::Coin;
using Caseworks::User::UserOperations;
using Data::Rarity;

// Linear between the two ends: 0 gives minValue, 1 gives maxValue, and 2 to 6 at 0.25 gives 3. The
// value is not clamped, so one outside 0..1 lands outside the range.
float SelectValueFromRange(float minValue, float maxValue, float value) {
    return minValue + (maxValue - minValue) * value;
}

namespace {

std::string TwoDigits(int v) {
    return v < 10 ? fmt::format("0{}", v) : fmt::format("{}", v);
}

// Hours and minutes of a length in seconds, with the rest dropped: 3725 s gives 01:02. Negative
// lengths count as 0.
std::string CycleLabel(float seconds) {
    const auto span = rig::TimeSpan::FromSeconds(std::trunc(std::max(0.0f, seconds)));
    return TwoDigits(span.Hours()) + ":" + TwoDigits(span.Minutes());
}

// A start date that cannot be read, or one later than now, gives 0, so a bad date or a clock set
// back never yields negative earnings.
double ExactSecondsSince(const Data::MiningInfo& info, const rig::DateTime& now) {
    rig::DateTime start;
    if (!rig::DateTime::TryParse(info.startDateTime.value, start)) return 0;
    const double s = (now - start).TotalSeconds();
    return s > 0 ? s : 0.0;
}

// A player without skills counts as 0, which turns the bonus factor 1 + 0.5 * skill into 1.
float Skill(const User& user) {
    return user.skills ? user.skills->GetSkillAmount(Caseworks::User::SkillType::Mining) : 0.0f;
}

bool PayBTC(User& user, float amount) {
    return UserOperations::Earn(user, Coin::BTC, amount).ok();
}

// Applies a computer's own result with the balance, through the record given (not the hooks).
void SettleMining(User& user, PC& pc, const rig::DateTime& now) {
    // The result is taken before the cards are replaced, because it is reckoned from their present
    // wear. The start date is not touched here: the caller has to reset it or stop the mining, as
    // the callers below do.
    const auto result = Data::GetMiningResult(pc, Skill(user), now);
    PayBTC(user, result.profit);
    // The cards' wear: the same cards (copies with their hashes) in their places.
    UserOperations::Edit(user, [&](User&) {
        pc.videoCards.clear();
        for (const auto& card : result.videocards) pc.videoCards.push_back(card->Copy());
    });
}

// Gives the list itself and not a copy, so adding or erasing through it changes the player's
// inventory. The user must have an inventory.
std::vector<std::shared_ptr<PC>>& InventoryPCs(User& user) {
    return user.GetInventory()->pc;
}

}  // namespace

// ---- mining on the work table

TablePredictions PredictTableMining(const PC& pc, float perfomance, float miningSkill,
                                    const MiningRanges& g) {
    TablePredictions p;
    // Higher performance shortens the time and lowers the profitability: a range of 100 to 500 s
    // at 0.75 gives 200 s, and at 1 both sit at their minimum.
    p.MiningTime =
        g.MinimalMiningTime + (g.MaximalMiningTime - g.MinimalMiningTime) * (1 - perfomance);
    p.Profitability = g.MinimalProfitability +
                      (1 - perfomance) * (g.MaximalProfitability - g.MinimalProfitability);
    Data::AvarageValueCalculator wear;
    float longest = 0;
    for (const auto& card : pc.videoCards) {
        // The seconds this card can still run: a full card lasts MiningTime, so wear 50 with 200 s
        // gives 100 s.
        const float r = card->wear / (100.0f / p.MiningTime);
        // Seconds left times bitcoin per second. With price 1000, profitability 0.1, 200 s and a
        // BTCValue of 50000, the rate is 0.00001, and 100 s bring 0.001.
        float e = r * (card->factoryPrice * p.Profitability / p.MiningTime / g.BTCValue);
        if (card->rarity == Rarity::Quantum) e *= 0.5f;
        e *= 1 + 0.5f * miningSkill;
        p.estimatedEarnings += e;
        wear.Add(card->wear);
        // The cards run side by side, so the cycle lasts as long as the longest-running card and
        // not their sum.
        longest = std::max(longest, r);
    }
    p.perfomanceValue = fmt::format("{}%", static_cast<int>(perfomance * 100));
    p.FullCycleTime = CycleLabel(longest);
    p.WearOfVideoCards = fmt::format("{}%", static_cast<int>(wear.Calculate()));
    return p;
}

// Works on a copy, so the computer in the inventory keeps its wear and start date until the
// withdrawal.
TableMiningRun::TableMiningRun(const PC& pc, MiningRanges r) : activePC(pc.Copy()), ranges(r) {}

// Brings a new run up to now in one step and sets the MiningTime and Profitability that the ticks
// rely on, so it goes before them. It expects the cards as they were at the start date: a second
// call would wear them down again, while profit restarts from 0.
void TableMiningRun::CatchUp(const rig::DateTime& now, float skill) {
    const double T = ExactSecondsSince(activePC->miningInfo, now);
    profit = 0;
    profitTick = 0;
    timePassed = static_cast<float>(T);
    covered_ = T;
    const float p = activePC->miningInfo.perfomance;
    MiningTime = SelectValueFromRange(ranges.MinimalMiningTime, ranges.MaximalMiningTime, 1 - p);
    Profitability =
        SelectValueFromRange(ranges.MinimalProfitability, ranges.MaximalProfitability, 1 - p);
    PayElapsed(static_cast<float>(T), skill);
}

// Pays a stretch of T seconds in one go, card by card, and adds to profit instead of replacing it,
// so Tick can use it for a gap in the middle of a run.
void TableMiningRun::PayElapsed(float T, float skill) {
    Data::AvarageValueCalculator wears;
    const float B = 1 + 0.5f * skill;
    for (auto& card : activePC->videoCards) {
        const float k = card->factoryPrice * Profitability / MiningTime / ranges.BTCValue;
        // The wear that T seconds cost, in points of 100. T = 50 with MiningTime = 200 gives 25: a
        // card at 40 falls to 15, while one at 10 runs out, having had wear for only 20 s.
        const float d = T * (100.0f / MiningTime);
        if (card->wear > d) {
            profit += T * k * B;
            card->wear = std::clamp(card->wear - d, 0.0f, 100.0f);
            // Only cards that outlast the stretch count toward the rate per second.
            profitTick += k * B;
        } else {
            profit += k * card->wear / (100.0f / MiningTime);  // its remaining share
            card->wear = 0;
        }
        wears.Add(card->wear);
    }
    averageWear = wears.Calculate();
}

// One call stands for one second of mining, whatever the real time between calls; covered_ keeps
// the sum of seconds accounted for.
void TableMiningRun::Tick(float skill) {
    covered_ += 1;
    profitTick = 0;
    Data::AvarageValueCalculator wears;
    const float B = 1 + 0.5f * skill;
    const float step = 100.0f / MiningTime;
    for (auto& card : activePC->videoCards) {
        const float k = card->factoryPrice * Profitability / MiningTime / ranges.BTCValue;
        // A card needs a full second's wear to earn in this tick. Below that it is set to 0, earns
        // nothing and raises smoking, which nothing here lowers again.
        if (card->wear >= step) {
            card->wear = std::clamp(card->wear - step, 0.0f, 100.0f);
            profit += k * B;
            profitTick += k * B;
        } else {
            card->wear = 0;
            smoking = true;
        }
        wears.Add(card->wear);
    }
    averageWear = wears.Calculate();
}

void TableMiningRun::Tick(const rig::DateTime& now, float skill) {
    const double T = ExactSecondsSince(activePC->miningInfo, now);
    timePassed = static_cast<float>(T);
    // The clock ran ahead of the game's seconds (the device slept, the game stalled): the
    // time beyond this tick's second is paid as time away is.
    const double ahead = T - covered_ - 1;
    if (ahead > 0) {
        PayElapsed(static_cast<float>(ahead), skill);
        covered_ += ahead;
    }
    // Comes last because it resets profitTick, so the rate shown is that of this second and not
    // one added up with the gap's.
    Tick(skill);
}

// Pays the profit, then puts the worn, stopped copy in the place of the inventory's computer with
// the same hash. The profit is paid even if that computer is gone; the return value tells only
// whether the replacement worked.
bool WithdrawTableMining(User& user, const TableMiningRun& run) {
    auto copy = run.activePC->Copy();
    copy->miningInfo.active = false;
    PayBTC(user, run.profit);
    auto& pcs = InventoryPCs(user);
    for (auto& pc : pcs) {
        if (pc && pc->hwHash && copy->hwHash && *pc->hwHash == *copy->hwHash)
            return UserOperations::ReplaceComputer(user, pc, copy).ok();
    }
    rig::Debug::LogWarning("Mining withdrawal: the computer " + copy->hwHash.value_or("") +
                           " is no longer in the inventory; only the profit was paid");
    return false;
}

// ---- mining room

const char* PopupKey(RoomAnswer answer) {
    switch (answer) {
        case RoomAnswer::NotEnoughMoney:
            return "popupErrorNotEnoughMoney";
        case RoomAnswer::CustomersPC:
            return "popupErrorMiningAnotherPC";
        case RoomAnswer::NoVideoCards:
            return "popupErrorMiningPCWithoutVC";
        case RoomAnswer::RoomFull:
            return "popupErrorRoomNotEnoughSpace";
        default:
            return "";
    }
}

RoomAnswer BuyMiningRoom(User& user, float shopCost) {
    // The room is tested before Pay, so no money is taken when there is no room record to mark as
    // bought.
    if (!user.miningRoom || !UserOperations::Pay(user, Coin::USD, shopCost))
        return RoomAnswer::NotEnoughMoney;
    UserOperations::Edit(user, [](User& u) { u.miningRoom->status.bought = true; });
    return RoomAnswer::Done;
}

RoomAnswer AddToRack(User& user, const std::shared_ptr<PC>& pc, float perfomance,
                     const rig::DateTime& now) {
    // The refusals come before the first change, so a computer that is turned away keeps its
    // place, its mining and its start date.
    if (!pc || !user.miningRoom) return RoomAnswer::NotFound;
    if (pc->source == Data::HWSourceType::GivenByTask) return RoomAnswer::CustomersPC;
    if (pc->videoCards.empty()) return RoomAnswer::NoVideoCards;
    // Still mining on the work table: what it earned there is paid before it moves.
    if (pc->miningInfo.active) SettleMining(user, *pc, now);
    // The computer moves from the list to the rack: still stored once.
    UserOperations::Edit(user, [&](User& u) {
        pc->miningInfo.SetPerfomance(perfomance);
        pc->miningInfo.active = true;
        // Mining on the rack starts from now, so the time settled just above is not counted a
        // second time.
        pc->miningInfo.startDateTime = GameDateTime(now);
        auto& pcs = InventoryPCs(u);
        const std::string hash = pc->hwHash.value_or("");
        std::erase_if(pcs, [&](const auto& p) { return p && p->hwHash.value_or("") == hash; });
        u.miningRoom->miningPC.push_back(pc);
    });
    return RoomAnswer::Done;
}

RoomAnswer TakeBackFromRack(User& user, const std::string& hwHash, const rig::DateTime& now) {
    if (!user.miningRoom) return RoomAnswer::NotFound;
    auto& rack = user.miningRoom->miningPC;
    auto it = std::find_if(rack.begin(), rack.end(),
                           [&](const auto& p) { return p && p->hwHash.value_or("") == hwHash; });
    if (it == rack.end()) return RoomAnswer::NotFound;
    auto& pcs = InventoryPCs(user);
    const int capacity = user.property ? user.property->maxCapacityPC : 0;
    // Checked before settling, so a refusal leaves the computer mining on the rack with its
    // earnings still open. A user without property has a capacity of 0 and is refused here too.
    if (static_cast<int>(pcs.size()) >= capacity) return RoomAnswer::RoomFull;
    // A shared pointer of its own, because the erase below invalidates the iterator and removes
    // the rack's entry.
    auto pc = *it;
    SettleMining(user, *pc, now);
    // From the rack back to the list: still stored once.
    UserOperations::Edit(user, [&](User&) {
        pc->miningInfo.active = false;
        pcs.push_back(pc);
        std::erase_if(rack, [&](const auto& p) { return p && p->hwHash.value_or("") == hwHash; });
    });
    return RoomAnswer::Done;
}

// Pays out each computer and leaves it mining: the start date moves to now, so the next withdrawal
// counts only from here. The rack's list is not changed during the loop; empty entries are
// skipped.
void WithdrawAllFromRack(User& user, const rig::DateTime& now) {
    if (!user.miningRoom) return;
    for (auto& pc : user.miningRoom->miningPC) {
        if (!pc) continue;
        SettleMining(user, *pc, now);
        UserOperations::Edit(user, [&](User&) {
            pc->miningInfo.active = true;
            pc->miningInfo.startDateTime = GameDateTime(now);
        });
    }
}

// Paid in reputation, by the level being left: 250 from level 1, 1000 from level 4.
int MiningRoomUpgradePrice(const Data::MiningRoom& room) {
    return 250 * room.parameters.roomLevel;
}

RoomAnswer UpgradeMiningRoom(User& user) {
    if (!user.miningRoom || !user.stats) return RoomAnswer::NotFound;
    const int price = MiningRoomUpgradePrice(*user.miningRoom);
    // The price goes in as a negative change, and a refused change ends the upgrade before the
    // level moves.
    if (!UserOperations::ChangeReputation(user, -price)) return RoomAnswer::NotEnoughReputation;
    UserOperations::Edit(user, [](User& u) {
        auto& params = u.miningRoom->parameters;
        params.roomLevel += 1;
        // Only the step that arrives at level 5 sets the limit; the other levels leave it as it
        // is.
        if (params.roomLevel == 5) params.pcLimit = 10;
    });
    return RoomAnswer::Done;
}

// Only reads: what the rack would pay now, its present rate and the wear, with nothing settled.
// WithdrawAllFromRack does the paying.
MiningTotals RackTotals(const Data::MiningRoom& room, float skill, const rig::DateTime& now) {
    MiningTotals totals;
    Data::AvarageValueCalculator wear;
    for (const auto& pc : room.miningPC) {
        if (!pc) continue;
        const auto result = Data::GetMiningResult(*pc, skill, now);
        totals.profit += result.profit;
        totals.rate += result.profitTick;
        // Wear is averaged over the cards and not over the computers: one computer with a card at
        // 10 and one with three at 50 give 40, not 30.
        for (const auto& card : result.videocards) wear.Add(card->wear);
    }
    totals.averageWear = wear.Calculate();
    return totals;
}

// ---- quantum room

float QuantumRatePerMinute(int level) {
    using Q = Data::QuantumRoom;
    // Levels count from 1, so level 1 earns the base income and level 3 the base plus two
    // increases.
    return Q::incomePerMin + Q::increaseIncomePerLvl * static_cast<float>(level - 1);
}
// The price of leaving the given level: from level 1 it is the starting cost, from level 3 that
// cost plus two increases.
int QuantumUpgradePrice(int level) {
    using Q = Data::QuantumRoom;
    return Q::startUpgradeCost + Q::upgradeCostIncreasePerLvl * (level - 1);
}

double QuantumMinutesAway(const std::optional<rig::DateTime>& entered,
                          const std::optional<rig::DateTime>& exited, const rig::DateTime& now) {
    const rig::DateTime e = entered.value_or(now);
    const rig::DateTime x = exited.value_or(now);
    // Counts from the later of the two times. Entered 10:00, left 10:30 and now 11:00 gives 30
    // minutes; entered 10:40 after leaving at 10:30 gives 20. A missing time stands for now, which
    // makes the result 0.
    const rig::DateTime since = e < x ? x : e;
    return std::max(0.0, (now - since).TotalMinutes());
}

// A missing or unreadable time comes back empty, which QuantumMinutesAway takes as now, so no
// income is made up from it.
std::optional<rig::DateTime> ReadStoredTime(const std::string& key) {
    if (!rig::PlayerPrefs::HasKey(key)) return std::nullopt;
    rig::DateTime t;
    if (!rig::DateTime::TryParse(rig::PlayerPrefs::GetString(key), t)) {
        rig::Debug::LogWarning("The stored time " + key + " is not a date; it counts as missing");
        return std::nullopt;
    }
    return t;
}

void WriteStoredTime(const std::string& key, const rig::DateTime& value) {
    rig::PlayerPrefs::SetString(key, ServerTime::ToTimeString(value));
}

// Pays the minutes away at the room's present level and returns the amount. The stored times stay
// as they are, so the caller has to write a new one afterwards, or the next call counts the same
// minutes again.
float PayQuantumTimeAway(User& user, const rig::DateTime& now) {
    if (!user.quantumRoom || !user.currency) return 0;
    const double minutes =
        QuantumMinutesAway(ReadStoredTime(kEnteredTimeKey), ReadStoredTime(kExitedTimeKey), now);
    const float amount =
        QuantumRatePerMinute(user.quantumRoom->LVL()) * static_cast<float>(minutes);
    UserOperations::Earn(user, Coin::QBTC, amount);
    return amount;
}

RoomAnswer BuyQuantumRoom(User& user, float price) {
    if (!user.quantumRoom || !UserOperations::Pay(user, Coin::USD, price))
        return RoomAnswer::NotEnoughMoney;
    UserOperations::Edit(user, [](User& u) {
        u.quantumRoom->isBought = true;
        // Level 1 is where the income and price formulas start.
        u.quantumRoom->SetLVL(1);
    });
    return RoomAnswer::Done;
}

RoomAnswer UpgradeQuantumRoom(User& user) {
    if (!user.currency || !user.quantumRoom) return RoomAnswer::NotFound;
    const int level = user.quantumRoom->LVL();
    // The last level is refused before anything is paid.
    if (level > kQuantumMaxLevel - 1) return RoomAnswer::NotFound;
    if (!UserOperations::Pay(user, Coin::USD, QuantumUpgradePrice(level)))
        return RoomAnswer::NotEnoughMoney;
    UserOperations::Edit(user, [&](User& u) { u.quantumRoom->SetLVL(level + 1); });
    return RoomAnswer::Done;
}

// ---- research branches

bool InvestmentsDB::InvestmentsEnum::MoveNext() {
    // The size is made signed because position_ can be below 0, and -1 compared with an unsigned
    // size would count as huge. The position stops at the size, so calls after the end keep
    // returning false.
    const long count = static_cast<long>(branches_->size());
    if (position_ < count) ++position_;
    return position_ < count;
}

// Valid only after a MoveNext that returned true; before the first branch or past the last it
// throws instead of reading outside the list.
const InvestmentBranch& InvestmentsDB::InvestmentsEnum::Current() const {
    if (position_ < 0 || position_ >= static_cast<long>(branches_->size()))
        throw std::logic_error("The enumeration is not on a research branch");
    return (*branches_)[static_cast<std::size_t>(position_)];
}

InvestmentsDB InvestmentsDB::Load() {
    auto text = rig::Resources::LoadText("Data/InvestmentsDB");
    if (!text) {
        // Without the data the result is an empty set of branches, so the caller gets nothing to
        // list and no failure.
        rig::Debug::LogError("The research branches (Data/InvestmentsDB) could not be read");
        return {};
    }
    return JSON::From<InvestmentsDB>(*text);
}

int BranchSteps(const Data::QuantumRoom& room, const std::string& name) {
    // Uses find and not the index operator, so asking about a branch adds no entry to the record.
    auto it = room.branches.find(name);
    return it == room.branches.end() ? 0 : it->second;
}

BranchStep BuyBranchStep(User& user, const InvestmentBranch& branch) {
    BranchStep out;
    if (!user.quantumRoom || !UserOperations::Pay(user, Coin::QBTC, branch.upgradePrice.price)) {
        out.answer = RoomAnswer::NotEnoughMoney;
        return out;
    }
    UserOperations::Edit(user, [&](User& u) {
        int& steps = u.quantumRoom->branches[branch.name];  // made when the record lacks it
        steps += 1;
        // Leaves only the edit, not the purchase: the step is paid and kept. With maxSteps = 3,
        // the first two purchases end here and the third goes on to the rewards.
        if (steps < branch.maxSteps) return;
        out.completed = true;
        auto inventory = u.inventory;  // the main inventory, also during a battle
        // At most the first two reward ids are given, and fewer when the branch lists fewer.
        for (std::size_t i = 0; i < 2 && i < branch.rewardItemsID.size(); ++i) {
            auto item = Data::HardWareDB::GetItem(branch.rewardItemsID[i]);
            if (!item) {
                rig::Debug::LogError("Research reward \"" + branch.rewardItemsID[i] +
                                     "\" is not in the catalogue; skipped");
                continue;
            }
            // A new copy of the catalogue's part under a new hash.
            if (inventory) inventory->AddItem(item);
            out.rewards.push_back(item);
        }
        // A finished branch starts over, so it can be bought again for the same rewards;
        // out.completed is how the caller learns that it was finished.
        steps = 0;
    });
    return out;
}

}  // namespace Caseworks::Income
