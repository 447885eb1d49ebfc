// Benchmark values and resale prices of every record type, worked out by hand from
// the scoring rules; "whole" terms drop their fraction before they are added.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {
namespace {

using U = MemoryUnit;

// A row stores a function that builds its record, not the record itself, so no catalogue object is
// constructed while the table is being set up and each call to make() gives a new one. The pointer
// is to Hardware, which lets a single test body score all the record types.
struct BenchmarkCase {
    std::string name;
    std::function<std::shared_ptr<Hardware>()> make;
    float expected;
};

// Cases print by name in test listings and failure messages.
void PrintTo(const BenchmarkCase& c, std::ostream* os) {
    *os << c.name;
}

// Many neighbouring parameters share a type, so two swapped ints or floats still compile and show
// up just as a wrong score. Fields without a parameter, such as thermalGrease and
// thermalGreaseArea, keep the defaults of a new CPU until a case sets them.
std::shared_ptr<CPU> MakeCPU(float rating, float wear, int cores, int threads, int freq, int turbo,
                             int litho, MemorySize cache, MemorySize addressable, float ddr2,
                             float ddr3, float ddr4, int channels, IntegratedGPU gpu) {
    auto c = std::make_shared<CPU>();
    c->rating = rating;
    c->wear = wear;
    c->countOfCores = cores;
    c->countOfThreads = threads;
    c->frequency = freq;
    c->frequency_turboBoost = turbo;
    c->lithography = litho;
    c->l1Cache = cache;
    c->maxSupportedMemorySize = addressable;
    c->maxSupportedDDR2Frequency = ddr2;
    c->maxSupportedDDR3Frequency = ddr3;
    c->maxSupportedDDR4Frequency = ddr4;
    c->countRAMChannels = channels;
    c->integratedGPU = gpu;
    return c;
}

std::shared_ptr<MotherBoard> MakeBoard(float rating, float wear, MemorySize ram, int x16, int slots,
                                       int freq, int sata, int m2, bool sli, bool raid) {
    auto b = std::make_shared<MotherBoard>();
    b->rating = rating;
    b->wear = wear;
    b->maxSizeRAM = ram;
    // x16 fills Slots, while the argument called slots goes to countRAM on the next line. The two
    // counts are easily mixed up at the call.
    b->slots = Slots(x16);
    b->countRAM = slots;
    b->maxFreqRAM = freq;
    b->sataC = sata;
    b->M2C = m2;
    b->SLI_CF = sli;
    b->RAID = raid;
    return b;
}

std::shared_ptr<RAM> MakeRAM(float rating, float wear, RAMType type, MemorySize size, int freq,
                             int fsb) {
    auto r = std::make_shared<RAM>();
    r->rating = rating;
    r->wear = wear;
    r->ramType = type;
    r->sizeOfRAM = size;
    r->frequencyOfRAM = freq;
    r->FSB = fsb;
    return r;
}

std::shared_ptr<VideoCard> MakeCard(float rating, float wear, int core, int mem, GMType gm,
                                    MemorySize size, int width, int power) {
    auto v = std::make_shared<VideoCard>();
    v->rating = rating;
    v->wear = wear;
    v->coreFrequency = core;
    v->memoryFrequency = mem;
    v->gmType = gm;
    v->memorySize = size;
    v->MBWidth = width;
    v->power = power;
    return v;
}

// Wear comes last here, after the conductivity, whereas the other helpers take it second.
std::shared_ptr<ThermalGrease> MakePaste(float rating, float cond, float wear) {
    auto t = std::make_shared<ThermalGrease>();
    t->rating = rating;
    t->thermCond = cond;
    t->wear = wear;
    return t;
}

std::shared_ptr<PowerSupply> MakeSupply(float rating, float wear, int power, int sata, int molex,
                                        int pcie, bool ovp, bool scp) {
    auto p = std::make_shared<PowerSupply>();
    p->rating = rating;
    p->wear = wear;
    p->power = power;
    p->countOfSATA = sata;
    p->countOfMolex = molex;
    p->countOfPCIE_6_2 = pcie;
    p->overVP = ovp;
    p->shortCP = scp;
    return p;
}

// Names become part of the test names, so they must be unique and made of letters, digits and
// underscores. Where a sum is written out, its terms follow the order of scoring and those left at
// zero are mostly omitted.
const BenchmarkCase kCases[] = {
    {"cpu_reference",
     [] {
         // A core counts 300 and a thread beyond the core count 150, so 4 and 8 give 1200 and 600.
         // The process size counts as 1000 / 14 = 71.4, a whole term that becomes 71, while the
         // cache term of 8192 KB / 150 keeps its fraction.
         return MakeCPU(4, 100, 4, 8, 3600, 4200, 14, {8, U::Mb}, {64, U::Gb}, 0, 0, 2666, 2,
                        IntegratedGPU::HD630);
     },
     // 40 + 100 + 0 + 1200 + 600 + 72 + 42 + 71 + 8192/150 + 64 + 26.66 + 200 + 100
     2570.2733f},
    {"cpu_with_paste_and_dropped_fractions",
     [] {
         // These values sit just below the next whole point: 49 MHz at one point per 50 gives 0,
         // 199 MHz of turbo at one per 100 gives 1, and 1000 / 22 = 45.45 gives 45. The 512 MB of
         // addressable memory still counts as 0.5, because that term is not cut.
         auto c = MakeCPU(1, 50, 1, 2, 49, 199, 22, {300, U::Kb}, {512, U::Mb}, 0, 1600, 0, 0,
                          IntegratedGPU::none);
         // The paste alone scores 55.5, the same as in paste_new below: 30 for the rating and 25.5
         // for the conductivity. The CPU scales it by thermalGreaseArea, so an area of 0.5 adds
         // 27.75.
         c->thermalGrease.rating = 3;
         c->thermalGrease.thermCond = 8.5f;
         c->thermalGreaseArea = 0.5f;
         return c;
     },
     // 10 + 50 + 0.5 x 55.5 + 300 + 150 + 0 + 1 + 45 + 2 + 0.5 + 16
     602.25f},
    {"cpu_without_process_size_or_extra_threads",
     [] { return MakeCPU(0, 0, 2, 2, 3050, 0, 0, {}, {}, 0, 0, 0, 1, IntegratedGPU::none); },
     // 600 + 61 + (process term 0) + 100
     761},
    {"board_reference",
     [] {
         // All the inputs except RAID are set, so a change to the weight of a term that counts
         // here moves this total.
         return MakeBoard(3, 50, {32, U::Gb}, 2, 4, 3200, 6, 2, true, false);
     },
     5284},
    {"board_raid_only",
     [] {
         // The zeros leave three terms to read apart: 1 TB is 1024 GB at 10 points each, 2133 / 50
         // = 42.66 drops to 42, and RAID adds a flat 200.
         return MakeBoard(0, 0, {1, U::Tb}, 0, 0, 2133, 0, 0, false, true);
     },
     // 10240 + 42 + 200
     10482},
    {"ram_reference",
     [] {
         return MakeRAM(3, 100, RAMType::DDR4, {16, U::Gb}, 3200, 1600);
     },
     1140},
    {"ram_half_gigabyte",
     [] {
         // Half a gigabyte earns 20, so the size is not cut to whole gigabytes first. 799 / 20 =
         // 39.95 drops to 39, and an FSB of 149 does not reach one whole point.
         return MakeRAM(0, 0, RAMType::DDR2, {512, U::Mb}, 799, 149);
     },
     // 20 + 39 + 0
     59},
    {"card_reference",
     [] {
         return MakeCard(4, 100, 1500, 7000, GMType::GDDR5, {8, U::Gb}, 256, 150);
     },
     2802},
    {"card_small",
     [] {
         // The core frequency counts a tenth, 100.9 cut to 100, and MBWidth counts double, 64
         // giving 128. A memory frequency of 49 falls short of a whole point.
         return MakeCard(0, 0, 1009, 49, GMType::GDDR2, {512, U::Mb}, 64, 0);
     },
     // 100 + 0 + 0 + 50 + 128
     278},
    {"hdd_one_terabyte",
     [] {
         // 30 for the rating, 100 for wear, 1024 GB / 10 = 102.4 and 7200 / 50 = 144 make 376.4.
         auto d = std::make_shared<HDD>();
         d->rating = 3;
         d->wear = 100;
         d->size = {1, U::Tb};
         d->RPMSpindle = 7200;
         return d;
     },
     376.4f},
    {"hdd_two_terabytes",
     [] {
         // Rating and wear stay at their defaults, which add nothing to the sum.
         auto d = std::make_shared<HDD>();
         d->size = {2, U::Tb};
         d->RPMSpindle = 5400;
         return d;
     },
     // 204.8 + 108
     312.8f},
    {"ssd_reference",
     [] {
         // 40 for the rating, 80 for wear, 512 / 3 = 170.667 for the size and 120 for MLC make
         // 410.667.
         auto d = std::make_shared<SSD>();
         d->rating = 4;
         d->wear = 80;
         d->size = {512, U::Gb};
         d->ssdMemoryType = SSDMemoryType::MLC;
         return d;
     },
     410.66667f},
    {"ssd_vnand",
     [] {
         auto d = std::make_shared<SSD>();
         d->size = {256, U::Gb};
         d->ssdMemoryType = SSDMemoryType::V_NAND;
         return d;
     },
     // 85.333 + 240
     325.33333f},
    {"supply_reference", [] { return MakeSupply(4, 100, 650, 4, 2, 2, true, true); }, 3590},
    {"supply_plain", [] { return MakeSupply(0, 0, 300, 0, 1, 0, false, false); }, 320},
    {"cooler_water",
     [] {
         // The rating gives 50, wear 90 and the TDP counts twice, 500. The last 60 come from the
         // sockets and the cooler type together.
         auto c = std::make_shared<Cooler>();
         c->rating = 5;
         c->wear = 90;
         c->coolerType = CoolerType::WaterCooler;
         c->maxCoolTDP = 250;
         c->suppSockets = {Socket::AM4, Socket::LGA1151, Socket::TR4};
         return c;
     },
     700},
    {"cooler_without_sockets",
     [] {
         // 10 + 100 + 2 x 65 = 240, so an empty socket list is accepted and adds nothing.
         auto c = std::make_shared<Cooler>();
         c->rating = 1;
         c->wear = 100;
         c->maxCoolTDP = 65;
         return c;
     },
     240},
    {"paste_new", [] { return MakePaste(3, 8.5f, 100); }, 55.5f},
    {"paste_used_up", [] { return MakePaste(3, 8.5f, 0); }, 55.5f},
    {"case_reference",
     [] {
         // 20 for the rating and 100 for wear leave 60 for the three form factors and the
         // integrated supply together.
         auto c = std::make_shared<PCCase>();
         c->rating = 2;
         c->wear = 100;
         c->suppff = {FormFactor::FF_ATX, FormFactor::FF_MICRO_ATX, FormFactor::FF_MINI_ITX};
         c->integratedPS = true;
         return c;
     },
     180},
    {"case_bare",
     [] {
         auto c = std::make_shared<PCCase>();
         c->wear = 30;
         return c;
     },
     30},
};

class BenchmarkTest : public ::testing::TestWithParam<BenchmarkCase> {};

TEST_P(BenchmarkTest, ScoresAsWorkedOut) {
    const auto& c = GetParam();
    // The tolerance allows for float rounding in the sums: near 10482, the largest total here,
    // neighbouring floats are already about 0.001 apart.
    EXPECT_NEAR(c.make()->GetBenchmarkEvaluation(), c.expected, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(AllRecords, BenchmarkTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Price is nine tenths of the factory price, scaled from one half at wear 0 up to the whole at
// wear 100. For wear 50 that is 100 x 0.9 x 0.75 = 67.5. Infinity gives 45 as well, so it is not
// clamped to full wear, which would give 90.
TEST(PriceTest, HardwareLosesHalfItsResaleValueWithWear) {
    struct Case {
        float wear, price;
    } cases[] = {{100, 90},
                 {50, 67.5f},
                 {0, 45},
                 // A wear that is not a number prices as worn out, never as NaN.
                 {std::numeric_limits<float>::quiet_NaN(), 45},
                 {std::numeric_limits<float>::infinity(), 45}};
    for (const auto& c : cases) {
        RAM part;
        part.factoryPrice = 100;
        part.wear = c.wear;
        // The wear is printed on failure because nothing else tells the rows of this loop apart.
        EXPECT_FLOAT_EQ(part.GetPrice(), c.price) << c.wear;
    }
}

// Software has no wear term: 100 x 0.9 = 90 and 20 x 0.9 = 18. The built-in LINUX record sells for
// nothing.
TEST(PriceTest, SoftwareIsWorthNineTenths) {
    OS system(100, Rarity::Rare, "WINDOS", "10", OSArchitecture::X64, LicenseDuration::Y1);
    EXPECT_FLOAT_EQ(system.GetPrice(), 90);
    OSProgram program(20, 1, Rarity::Normal, "OFFICE", "1", LicenseDuration::M1);
    EXPECT_FLOAT_EQ(program.GetPrice(), 18);
    EXPECT_FLOAT_EQ(OS::LINUX->GetPrice(), 0);
}

}  // namespace
}  // namespace Caseworks::Data
