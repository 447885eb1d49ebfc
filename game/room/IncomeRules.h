#pragma once
// The income rules in play, on the local player's record: mining on the work table (the
// catch-up pass over the time away and one second per tick, then withdrawal), the mining
// room (purchase, the rack, totals, withdrawal, upgrades), the quantum room (offline and
// per-minute quantum bitcoin, purchase and upgrades) and its research branches. The screens
// call these and show what they answer; nothing here draws or saves, callers save.
//
// Times come from the caller (the device clock for mining, the service clock for the quantum
// room), so a clock set back is one more input: it pays and wears nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "game/catalogue/PC.h"
#include "game/pcmodel/ItemPrice.h"
#include "game/pcmodel/Mining.h"
#include "game/user/User.h"

namespace Caseworks::Income {

using Caseworks::Data::PC;
using Caseworks::Data::VideoCard;
using Caseworks::User::User;

// ---- mining on the work table

// The ranges of the table-mining windows (scene data); the shared constants by default.
struct MiningRanges {
    float MinimalMiningTime = Data::Mining::MinimalMiningTime;
    float MaximalMiningTime = Data::Mining::MaximalMiningTime;
    float MinimalProfitability = Data::Mining::MinimalProfitability;
    float MaximalProfitability = Data::Mining::MaximalProfitability;
    float BTCValue = Data::Mining::BTCValue;
};

// min + (max - min) x value.
float SelectValueFromRange(float minValue, float maxValue, float value);

// The set-up window's forecast: a card of rarity Quantum counts half here (the run pays it
// in full). Labels as the window shows them.
struct TablePredictions {
    float MiningTime = 0;
    float Profitability = 0;
    float estimatedEarnings = 0;
    std::string perfomanceValue;   // "50%"
    std::string FullCycleTime;     // "02:00"
    std::string WearOfVideoCards;  // "100%"
};
TablePredictions PredictTableMining(const PC& pc, float perfomance, float miningSkill,
                                    const MiningRanges& ranges = {});

// One computer mining on the table: a working copy whose cards wear as it runs.
class TableMiningRun {
public:
    std::shared_ptr<PC> activePC;  // the working copy
    MiningRanges ranges;
    float timePassed = 0;  // seconds since the start time
    float profit = 0;      // bitcoin accrued since the start time
    float profitTick = 0;  // bitcoin per second of the last pass
    float MiningTime = 0;
    float Profitability = 0;
    float averageWear = 0;  // of the copy's cards after the last pass, 0 without cards
    bool smoking = false;   // a tick found a card worn out

    // Takes a deep copy of the computer.
    explicit TableMiningRun(const PC& pc, MiningRanges ranges = {});
    // The first pass: everything from the stored start time to `now`. A start that is not a
    // date, or a clock behind it, counts as no time at all.
    void CatchUp(const rig::DateTime& now, float miningSkill);
    // One second's worth, however long the wait really took.
    void Tick(float miningSkill);
};

// Withdrawal: the profit goes to the bitcoin balance; the player's computer with the copy's
// hash is replaced by the copy, inactive and with its worn cards. When no computer has that
// hash any more (sold, given to a customer), the profit is paid and nothing else changes.
// Answers whether the computer was written back.
bool WithdrawTableMining(User& user, const TableMiningRun& run);

// ---- mining room

enum class RoomAnswer {
    Done,
    NotEnoughMoney,       // "popupErrorNotEnoughMoney" / "NoMoney"
    CustomersPC,          // "popupErrorMiningAnotherPC"
    NoVideoCards,         // "popupErrorMiningPCWithoutVC"
    RoomFull,             // "popupErrorRoomNotEnoughSpace"
    NotEnoughReputation,  // the free-upgrade window
    NotFound,             // the computer is no longer where it was chosen from
};
// The translation key of an answer's error popup ("" for Done and the windows).
const char* PopupKey(RoomAnswer answer);

RoomAnswer BuyMiningRoom(User& user, float shopCost);
// Moves a computer of the inventory into the rack, mining from now at `perfomance`. A
// computer still mining on the work table is settled first (its table profit paid, its cards
// worn), so nothing it earned there is lost.
RoomAnswer AddToRack(User& user, const std::shared_ptr<PC>& pc, float perfomance,
                     const rig::DateTime& now);
// Back to the inventory with its result paid and its cards worn.
RoomAnswer TakeBackFromRack(User& user, const std::string& hwHash, const rig::DateTime& now);
// Pays every rack computer's result and starts each anew from now.
void WithdrawAllFromRack(User& user, const rig::DateTime& now);
int MiningRoomUpgradePrice(const Data::MiningRoom& room);  // 250 x level reputation
RoomAnswer UpgradeMiningRoom(User& user);

struct MiningTotals {
    float profit = 0;
    float rate = 0;         // bitcoin per second
    float averageWear = 0;  // of every card of the rack
};
MiningTotals RackTotals(const Data::MiningRoom& room, float miningSkill, const rig::DateTime& now);

// ---- quantum room

constexpr const char* kEnteredTimeKey = "QR_enteredTime";
constexpr const char* kExitedTimeKey = "QR_exitedTime";
constexpr int kQuantumMaxLevel = 11;

float QuantumRatePerMinute(int level);  // 0.02 + 0.01 x (level - 1)
int QuantumUpgradePrice(int level);     // 2500 + 500 x (level - 1) dollars
// Minutes since the later of the two stored times; a missing time counts as `now`, and a
// clock behind the later time gives 0 (never a negative payment).
double QuantumMinutesAway(const std::optional<rig::DateTime>& entered,
                          const std::optional<rig::DateTime>& exited, const rig::DateTime& now);
// A stored time as written under the keys; nothing when it is missing or not a date.
std::optional<rig::DateTime> ReadStoredTime(const std::string& key);
void WriteStoredTime(const std::string& key, const rig::DateTime& value);
// Pays the time away at the current level; answers the amount paid.
float PayQuantumTimeAway(User& user, const rig::DateTime& now);
RoomAnswer BuyQuantumRoom(User& user, float price);
RoomAnswer UpgradeQuantumRoom(User& user);

// ---- research branches

class InvestmentBranch {
public:
    std::string name;
    int maxSteps = 1;
    std::vector<std::string> rewardItemsID;
    Data::ItemPrice upgradePrice;
    std::string possibleItem1, possibleItem2, icon;  // sprite paths

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("maxSteps", maxSteps);
        v("rewardItemsID", rewardItemsID);
        v("upgradePrice", upgradePrice);
        v("possibleItem1", possibleItem1);
        v("possibleItem2", possibleItem2);
        v("icon", icon);
    }
};

// The branches in the order the cards show them (the asset "Data/InvestmentsDB").
class InvestmentsDB {
public:
    std::vector<InvestmentBranch> investmentBranches;

    template <class V>
    void Fields(V& v) {
        v("investmentBranches", investmentBranches);
    }
    std::size_t Count() const { return investmentBranches.size(); }
    auto begin() const { return investmentBranches.begin(); }
    auto end() const { return investmentBranches.end(); }
    // The shipped asset; empty (with an error line) when it cannot be read.
    static InvestmentsDB Load();
};

struct BranchStep {
    RoomAnswer answer = RoomAnswer::Done;
    bool completed = false;
    std::vector<std::shared_ptr<Data::Item>> rewards;  // the parts given at completion
};
// Steps reached in a branch (0 for a name the record lacks).
int BranchSteps(const Data::QuantumRoom& room, const std::string& name);
// Pays one step in quantum bitcoin; at the last step the first two reward parts go to the
// main inventory and the branch starts again from 0. A reward name the catalogue lacks is
// skipped with an error line.
BranchStep BuyBranchStep(User& user, const InvestmentBranch& branch);

}  // namespace Caseworks::Income
