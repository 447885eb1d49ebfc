#pragma once
// Mining arithmetic of a computer. While its miningInfo is active, each video card earns
// bitcoin in proportion to its factory price and wears at a steady rate until its
// condition reaches 0. For a performance p (0 to 1), with t = 1 - p:
//   cycle time     MT = MinimalMiningTime + (MaximalMiningTime - MinimalMiningTime) x t
//   profitability  PF = MinimalProfitability + (MaximalProfitability - MinimalProfitability) x t
//   wear rate      r  = 100 / MT condition points per second
//   skill bonus    B  = 1 + 0.5 x the player's Mining skill fraction
//   earning        PF x factoryPrice / MT / BTCValue x B bitcoin per second per card.
// A lower performance earns more per card in total, over a longer time.
//
// The period runs from miningInfo.startDateTime to the device's clock. A clock set back
// before the start gives a period of 0 (nothing earned, nothing worn), never a negative
// one; a period of any length, years included, is paid as the cards' remaining lives. A
// performance outside 0 to 1 (a damaged save) is taken at the nearer end.
//
// Nothing here runs by itself: the mining screens ask for results and apply them.

#include <memory>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "game/catalogue/PC.h"

namespace Caseworks::Data {

class Mining {
public:
    static constexpr float MinimalMiningTime = 3600;   // s from wear 100 to 0 at performance 1
    static constexpr float MaximalMiningTime = 10800;  // the same at performance 0
    static constexpr float MinimalProfitability = 1.3f;
    static constexpr float MaximalProfitability = 1.9f;
    static constexpr float BTCValue = 9750;  // dollars per bitcoin for a card's factory price
    static constexpr float TH = 2.7e-05f;    // bitcoin per second shown as one TH/s
};

// The outcome of one mining period.
class PCMiningResult {
public:
    float profit = 0;      // bitcoin earned in the period
    float profitTick = 0;  // bitcoin per second of the cards still mining at its end
    std::vector<std::shared_ptr<VideoCard>> videocards;  // copies, worn by the period

    // Profit and rate 0, a copy (same hash) of each card in order.
    explicit PCMiningResult(const std::vector<std::shared_ptr<VideoCard>>& videoCards);
};

// A forecast for a chosen performance.
class MiningPredictions {
public:
    std::string FullCycleTime;     // "hh:mm" until the longest-lasting card is worn out
    std::string WearOfVideoCards;  // average condition, whole percent and "%"
    float estimatedEarnings = 0;   // bitcoin until every card is worn out
};

// The outcome of the current period at the stored performance; changes nothing. Inactive
// mining gives profit 0, rate 0 and the cards as they are.
PCMiningResult GetMiningResult(const PC& pc, float miningSkillAmount, const rig::DateTime& now);
// The same for the local player's skill at the device's current time.
PCMiningResult GetMiningResult(const PC& pc);

// The forecast over the computer's own cards for `perfomance`; changes nothing. Without
// cards: "00:00", "0%" and 0.
MiningPredictions CalculateMiningPredictions(const PC& pc, float perfomance,
                                             float miningSkillAmount);
// The same for the local player's skill.
MiningPredictions CalculateMiningPredictions(const PC& pc, float perfomance);

// Pays the result's profit to the local player's bitcoin balance when asked, then takes
// over copies of the result's cards. miningInfo is left as it is: the caller starts the
// next period. A payout asked for while no balance is installed (LocalPlayerHooks) leaves
// the cards unchanged too, so nothing is worn without being paid, and logs an error.
void ApplyMiningResult(PC& pc, const PCMiningResult& pcMiningResult, bool applyBalance);

}  // namespace Caseworks::Data
