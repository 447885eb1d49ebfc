/*
 * Computes the figures shown or used for a whole computer: prices, average rating and wear,
 * benchmark scores and how attractive a sale price is. Sums and averages walk the installed parts
 * through the part-kind helpers. The benchmark first derives one overclocking multiplier from the
 * BIOS settings and passes it to the CPU, memory and video scores. Affordability builds on the
 * instant price and the shop level, which comes from LocalPlayerHooks unless the caller gives it.
 */
#include "game/pcmodel/PCFigures.h"

#include <algorithm>
#include <cmath>

#include "game/catalogue/PartKinds.h"
#include "game/pcmodel/LocalPlayerHooks.h"

namespace Caseworks::Data {

namespace {

float InstantPart(const Hardware& part) {
    // A wear that is not a finite number counts as 0, or it would spoil the whole sum. Wear is the
    // remaining condition: 100 gives the full factory price, 0 half of it, and 60 gives 0.8, so a
    // part of 200 brings 160.
    const float wear = std::isfinite(part.wear) ? part.wear : 0.0f;  // as Hardware::GetPrice
    return part.factoryPrice * (0.5f + (wear * 0.5f) * 0.01f);
}

// Calls f for every installed part in the inventory's order of kinds (case, board, CPUs,
// video cards, modules, hard disks, SSDs, supply, cooler).
template <class F>
void ForEachPartRatingOrder(const PC& pc, F&& f) {
    ForEachKindInInventoryOrder([&](const auto& kind) {
        for (const auto& part : PartsOf(pc, kind))
            if (part) f(*part);
    });
}

// The list must hold no null part, as entries are read without a test.
template <class T>
float SumScores(const std::vector<std::shared_ptr<T>>& parts, float scale) {
    float sum = 0;
    for (const auto& p : parts) sum += p->GetBenchmarkEvaluation() * scale;
    return sum;
}

}  // namespace

float PCEvaluation::GetSumm() const {
    return mb + cpu + ram + vc + drives + ps + cool + os;
}

float AvarageValueCalculator::Calculate() const {
    // An average over nothing is 0 rather than 0 / 0.
    if (summ == 0 && count == 0) return 0;
    return summ / count;
}

float PCLot::GetLotAffordability(int shopLevel) const {
    // The fifth power makes the price dominate. Parts worth 90 offered at 100 give 0.9^5, about
    // 0.59; shop level 10 multiplies that by 1.5, to about 0.89. Above level 10 the last factor
    // adds 1% per level, so level 20 multiplies by 2 x 1.1.
    const float ratio = GetInstantlyPrice(obj) / price;
    const float level = static_cast<float>(shopLevel);
    return std::pow(ratio, 5.0f) * (1.0f + (level / 10.0f) * 0.5f) *
           (static_cast<float>(std::max(0, shopLevel - 10)) / 100.0f + 1.0f);
}

float PCLot::GetLotAffordability() const {
    return GetLotAffordability(LocalPlayerHooks::OwnShopLevel());
}

float GetInstantlyPrice(const PC& pc) {
    float sum = 0;
    ForEachKindInReportOrder([&](const auto& kind) {
        for (const auto& part : PartsOf(pc, kind))
            if (part) sum += InstantPart(*part);
    });
    return sum;
}

float GetFactoryCost(const PC& pc) {
    float sum = 0;
    ForEachPart(pc, [&](const auto&, const auto& part) { sum += part->factoryPrice; });
    return sum;
}

float GetRating(const PC& pc) {
    AvarageValueCalculator average;
    // Parts weigh equally whatever their kind, so four modules count four times as much as the
    // board.
    ForEachPartRatingOrder(pc, [&](const Hardware& part) { average.Add(part.rating); });
    return average.Calculate();
}

float GetWear(const PC& pc) {
    AvarageValueCalculator average;
    ForEachPartRatingOrder(pc, [&](const Hardware& part) { average.Add(part.wear); });
    return average.Calculate();
}

// The average of set over stock frequency, up to four ratios. A CPU set to 45 x 100 against a
// stock 3600 gives 1.25; with memory at its stock frequency the result is 1.125.
float GetOveclockingPerfomanceMultiplier(const PC& pc) {
    if (!pc.bios) return 1;
    const BIOS& bios = *pc.bios;
    AvarageValueCalculator average;
    int ratios = 0;
    auto ratio = [&](long long set, int stock) {
        // A part without a stock frequency is left out, which avoids a division by zero.
        if (stock == 0) return;
        average.Add(static_cast<float>(set) / static_cast<float>(stock));
        ++ratios;
    };
    if (!pc.CPUs.empty())
        ratio(static_cast<long long>(bios.cpuClockMultiplier) * bios.cpuBaseClock,
              pc.CPUs[0]->frequency);
    // The first module is read without a test, so this relies on RAMOverclockingAllowed being true
    // only when there is one; the video card below relies on its own condition likewise.
    if (pc.RAMOverclockingAllowed()) ratio(bios.ramFrequency, pc.RAMs[0]->frequencyOfRAM);
    if (pc.GPUOverclockingAllowed()) {
        ratio(bios.gpuFrequency, pc.videoCards[0]->coreFrequency);
        ratio(bios.gpuMemoryFrequency, pc.videoCards[0]->memoryFrequency);
    }
    // Without a ratio the calculator would return 0 and wipe out every score multiplied by it, so
    // the neutral 1 is given instead.
    return ratios == 0 ? 1.0f : average.Calculate();
}

PCEvaluation GetBenchmarkEvaluation(const PC& pc) {
    PCEvaluation e;
    const float multiplier = GetOveclockingPerfomanceMultiplier(pc);
    if (pc.motherBoard) e.mb = pc.motherBoard->GetBenchmarkEvaluation();
    e.cpu = CPUsBenchmark(pc, multiplier);
    e.ram = SumScores(pc.RAMs, multiplier);
    e.vc = VideoCardsBenchmark(pc, multiplier);
    // Drives, board, supply and cooler are scored without the multiplier, so overclocking does not
    // raise them.
    e.drives = SumScores(pc.HDDs, 1.0f);
    e.drives += SumScores(pc.SSDs, 1.0f);
    if (pc.powerSupply) e.ps = pc.powerSupply->GetBenchmarkEvaluation();
    if (pc.cooler) e.cool = pc.cooler->GetBenchmarkEvaluation();
    e.os = GetBenchmarkEvaluation(pc.softWare);
    return e;
}

float CPUsBenchmark(const PC& pc, float multiplier) {
    return SumScores(pc.CPUs, multiplier);
}

float VideoCardsBenchmark(const PC& pc, float multiplier) {
    if (pc.videoCards.empty()) {
        // Without a card the score comes from the numeric value of IntegratedGPU, so its values
        // matter: 3 would give 350. No CPU gives the base of 200, and the multiplier is not
        // applied.
        const int gpu = pc.CPUs.empty() ? 0 : static_cast<int>(pc.CPUs[0]->integratedGPU);
        return static_cast<float>(gpu * 50 + 200);
    }
    // The first card counts in full and further ones at half. Scores of 1000 and 800 at a
    // multiplier of 1.1 give 1100 + 440 = 1540, so the order of the cards matters.
    float vc = pc.videoCards[0]->GetBenchmarkEvaluation() * multiplier;
    for (std::size_t i = 1; i < pc.videoCards.size(); ++i)
        vc += pc.videoCards[i]->GetBenchmarkEvaluation() * 0.5f * multiplier;
    return vc;
}

float GetBenchmarkEvaluation(const SoftWare& softWare) {
    float score = softWare.os.rating * 10.0f;
    // Viruses and trash eat into separate bonuses of 300 that stop at 0: 7 viruses leave 20, 8
    // leave nothing, and neither can pull down the rest of the score.
    score += static_cast<float>(std::max(0, 300 - 40 * softWare.viruses));
    score += static_cast<float>(std::max(0, 300 - softWare.trashSize));
    if (softWare.driversRelevance == OSDriversRelevance::Fresh) score += 150;
    return score;
}

OwnShopProductAffordability GetAffordabilityByPrice(const PC& pc, float price, int shopLevel) {
    // The lot is made only to ask it; the computer's parts are shared, not copied.
    const float affordability = PCLot(pc, price).GetLotAffordability(shopLevel);
    // Both limits are exclusive: exactly 0.5 is Medium and exactly 0.1 is Low.
    if (affordability > 0.5f) return OwnShopProductAffordability::High;
    if (affordability > 0.1f) return OwnShopProductAffordability::Medium;
    return OwnShopProductAffordability::Low;
}

OwnShopProductAffordability GetAffordabilityByPrice(const PC& pc, float price) {
    return GetAffordabilityByPrice(pc, price, LocalPlayerHooks::OwnShopLevel());
}

}  // namespace Caseworks::Data
