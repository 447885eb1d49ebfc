/*
 * Works out what a computer's video cards earn and lose while mining, forecasts a full run, and
 * books a result. Both the result and the forecast draw their coefficients from Rates, so they
 * follow the same formulas. GetMiningResult works on copies of the cards, and the computer changes
 * only when ApplyMiningResult is given that result.
 */
#include "game/pcmodel/Mining.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/Log.h"
#include "game/pcmodel/LocalPlayerHooks.h"
#include "game/pcmodel/PCFigures.h"

namespace Caseworks::Data {

namespace {

struct Rates {
    float MT;  // cycle time, s
    float PF;  // profitability
    float r;   // wear per second
    float B;   // skill bonus

    // Performance is turned round into t, so slower mining gets the longer cycle and the higher
    // profitability. At 0.5, t is 0.5, MT is 7200 s and PF is 1.6.
    Rates(float perfomance, float skill) {
        const float t = 1.0f - std::clamp(perfomance, 0.0f, 1.0f);
        MT =
            Mining::MinimalMiningTime + (Mining::MaximalMiningTime - Mining::MinimalMiningTime) * t;
        PF = Mining::MinimalProfitability +
             (Mining::MaximalProfitability - Mining::MinimalProfitability) * t;
        r = 100.0f / MT;
        B = 1.0f + 0.5f * skill;
    }

    float PerSecond(const VideoCard& card) const {
        return PF * card.factoryPrice / MT / Mining::BTCValue * B;
    }
};

// Seconds from the stored start to `now`; 0 when the clock stands before the start or the
// start is not a date (the record is repaired where it is read for saving, not here).
float PeriodSeconds(const MiningInfo& info, const rig::DateTime& now) {
    rig::DateTime start;
    // An unreadable start counts as no time passed, so nothing is earned or worn.
    if (!rig::DateTime::TryParse(info.startDateTime.value, start)) return 0;
    const double seconds = (now - start).TotalSeconds();
    return seconds > 0 ? static_cast<float>(seconds) : 0.0f;
}

}  // namespace

PCMiningResult::PCMiningResult(const std::vector<std::shared_ptr<VideoCard>>& videoCards) {
    videocards.reserve(videoCards.size());
    // Copied so that wearing the result's cards leaves the computer's own untouched; the list must
    // hold no null card.
    for (const auto& card : videoCards) videocards.push_back(card->Copy());
}

PCMiningResult GetMiningResult(const PC& pc, float miningSkillAmount, const rig::DateTime& now) {
    PCMiningResult result(pc.videoCards);
    if (!pc.miningInfo.active) return result;
    const Rates k(pc.miningInfo.perfomance, miningSkillAmount);
    const float T = PeriodSeconds(pc.miningInfo, now);
    const float L = k.r * T;
    for (const auto& card : result.videocards) {
        // L is the wear of the whole period. At performance 1, 1800 s make L 50: a card at 80
        // outlasts it, is paid for all 1800 s and drops to 30.
        if (card->wear > L) {
            result.profit += k.PF * (card->factoryPrice * T) / k.MT / Mining::BTCValue * k.B;
            card->wear = std::clamp(card->wear - L, 0.0f, 100.0f);
            result.profitTick += k.PerSecond(*card);
        } else {
            // A card that runs out is paid only for the life it had left, wear / r. In the same
            // period a card at 40 earns for 1440 s. It adds nothing to profitTick, since it no
            // longer mines.
            result.profit +=
                k.PF * ((card->wear / k.r) * card->factoryPrice) / k.MT / Mining::BTCValue * k.B;
            card->wear = 0;
        }
    }
    return result;
}

PCMiningResult GetMiningResult(const PC& pc) {
    return GetMiningResult(pc, LocalPlayerHooks::MiningSkillAmount(), rig::DateTime::Now());
}

MiningPredictions CalculateMiningPredictions(const PC& pc, float perfomance,
                                             float miningSkillAmount) {
    const Rates k(perfomance, miningSkillAmount);
    MiningPredictions p;
    float longest = 0;
    AvarageValueCalculator wear;
    for (const auto& card : pc.videoCards) {
        const float life = card->wear / k.r;
        // The same sum as for a worn-out card in GetMiningResult: the whole remaining life is
        // paid.
        p.estimatedEarnings += life * (k.PF * card->factoryPrice / k.MT / Mining::BTCValue) * k.B;
        longest = std::max(longest, life);
        wear.Add(card->wear);
    }
    const auto seconds = static_cast<int64_t>(longest);
    // Leftover seconds are cut off, not rounded: 5430 s shows as "01:30".
    p.FullCycleTime = fmt::format("{:02}:{:02}", (seconds / 3600) % 24, (seconds / 60) % 60);
    p.WearOfVideoCards = fmt::format("{}%", static_cast<int>(wear.Calculate()));
    return p;
}

MiningPredictions CalculateMiningPredictions(const PC& pc, float perfomance) {
    return CalculateMiningPredictions(pc, perfomance, LocalPlayerHooks::MiningSkillAmount());
}

void ApplyMiningResult(PC& pc, const PCMiningResult& pcMiningResult, bool applyBalance) {
    if (applyBalance) {
        // Tested before anything is changed, so a refused payout can be tried again with the same
        // result.
        if (!LocalPlayerHooks::addBTC) {
            rig::Debug::LogError("Mining payout refused: no player balance is installed.");
            return;
        }
        LocalPlayerHooks::addBTC(pcMiningResult.profit);
    }
    std::vector<std::shared_ptr<VideoCard>> cards;
    cards.reserve(pcMiningResult.videocards.size());
    // Copied again so that the computer and the result never share a card, and later wear on one
    // cannot show in the other.
    for (const auto& card : pcMiningResult.videocards) cards.push_back(card->Copy());
    pc.videoCards = std::move(cards);
}

}  // namespace Caseworks::Data
