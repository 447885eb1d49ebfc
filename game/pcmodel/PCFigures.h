#pragma once
// The numbers a computer answers about itself: what it fetches sold at once, what its parts
// cost new, the average rating and condition of its parts, its benchmark scores by
// component, how much its BIOS settings speed it up, and, for the player's own shop, how
// likely a buyer is to accept an asking price. None of them changes the computer.
//
// Prices count a part between half its factory price (wear 0) and the full price (wear
// 100). The figures are asked of complete computers; one that lacks a part is answered
// without it: an empty slot adds nothing, an average over no parts is 0, a ratio whose
// part is missing (or whose stock clock is 0) is left out of the multiplier, and without a
// BIOS the multiplier is 1.

#include <utility>

#include "game/catalogue/PC.h"

namespace Caseworks::Data {

// Benchmark scores by component; all 0 when new.
class PCEvaluation {
public:
    float mb = 0;
    float cpu = 0;  // every CPU
    float ram = 0;  // every module
    float vc = 0;
    float drives = 0;  // hard disks, then SSDs
    float ps = 0;
    float cool = 0;
    float os = 0;  // software

    template <class V>
    void Fields(V& v) {
        v("mb", mb);
        v("cpu", cpu);
        v("ram", ram);
        v("vc", vc);
        v("drives", drives);
        v("ps", ps);
        v("cool", cool);
        v("os", os);
    }

    // mb + cpu + ram + vc + drives + ps + cool + os, added in that order.
    float GetSumm() const;
};

// A running average.
class AvarageValueCalculator {
public:
    void Add(float value) {
        summ += value;
        count += 1;
    }
    // 0 with no value; otherwise summ / count.
    float Calculate() const;

private:
    float summ = 0;
    float count = 0;
};

enum class OwnShopProductAffordability : int { Low, Medium, High };

// A computer offered in the player's own shop at an asking price (dollars). Saved in the
// shop's lot list as {"obj": the computer, "price": ...}.
class PCLot {
public:
    PC obj;
    float price = 0;

    PCLot() = default;  // for reading a saved lot
    PCLot(PC obj_, float price_) : obj(std::move(obj_)), price(price_) {}

    template <class V>
    void Fields(V& v) {
        v("obj", obj);
        v("price", price);
    }

    // With I the instant price, P the asking price and L the shop level:
    // (I / P)^5 x (1 + (L / 10) x 0.5) x (max(0, L - 10) / 100 + 1); the simulated buyer
    // buys with this probability.
    float GetLotAffordability(int shopLevel) const;
    // The same at the local player's shop level.
    float GetLotAffordability() const;
};

// Sum over the hardware of factoryPrice x (0.5 + wear x 0.5 x 0.01): case, board, CPUs,
// modules, video cards, hard disks, SSDs, cooler, power supply.
float GetInstantlyPrice(const PC& pc);
// The plain sum of factoryPrice over the same parts (supply before cooler).
float GetFactoryCost(const PC& pc);
// The average rating, and the average wear, of case, board, each CPU, each video card, each
// module, each hard disk, each SSD, supply and cooler: every part counts once.
float GetRating(const PC& pc);
float GetWear(const PC& pc);
// The average of cpuClockMultiplier x cpuBaseClock / CPUs[0].frequency and, when the memory
// may be overclocked, ramFrequency / RAMs[0].frequencyOfRAM, and, when the video cards may,
// gpuFrequency / coreFrequency and gpuMemoryFrequency / memoryFrequency of videoCards[0].
// Not limited: clocks under stock give less than 1.
float GetOveclockingPerfomanceMultiplier(const PC& pc);
// Each part's own score; CPUs, modules and video cards scaled by the multiplier, every
// video card after the first at half; without a video card, 200 + 50 x the number of the
// first CPU's integrated graphics.
PCEvaluation GetBenchmarkEvaluation(const PC& pc);
// The cpu and the vc component of the evaluation alone, at a given multiplier.
float CPUsBenchmark(const PC& pc, float multiplier);
float VideoCardsBenchmark(const PC& pc, float multiplier);
// os.rating x 10 + max(0, 300 - 40 x viruses) + max(0, 300 - trashSize) + 150 with fresh
// drivers.
float GetBenchmarkEvaluation(const SoftWare& softWare);

// High above an affordability of 0.5, Medium above 0.1, Low otherwise (both exclusive).
OwnShopProductAffordability GetAffordabilityByPrice(const PC& pc, float price, int shopLevel);
// The same at the local player's shop level.
OwnShopProductAffordability GetAffordabilityByPrice(const PC& pc, float price);

}  // namespace Caseworks::Data
