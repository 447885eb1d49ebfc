// Prices, averages, the overclocking multiplier, benchmark scores and own-shop
// affordability of a computer, at points worked out by hand.

#include <gtest/gtest.h>

#include <memory>

#include "game/core/json/JSON.h"
#include "game/pcmodel/LocalPlayerHooks.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// Case 100, board 200, CPU 300, two modules 50, a card 120, a hard disk 60, an SSD 80,
// supply 70, cooler 20: 1,100 new. Ratings 1..10 by part, in the averaging order.
PC PricedPC() {
    PC pc = MakeCompletePC();
    pc.RAMs.push_back(MakeRAM());
    pc.videoCards = {MakeCard()};
    pc.HDDs = {MakeHDD()};
    // The order is that of the set calls below, with the card ahead of the two modules. The ten
    // prices add up to 1,050, the total that the price test expects.
    const float prices[] = {100, 200, 300, 120, 50, 50, 60, 80, 70, 20};
    int i = 0;
    // One counter serves both values: the price is read before the increment and the rating after
    // it, so the case gets 100 and rating 1, the cooler 20 and rating 10. The table has ten
    // entries, so an eleventh call would read past its end.
    auto set = [&](Hardware& part) {
        part.factoryPrice = prices[i];
        part.rating = static_cast<float>(++i);
    };
    set(*pc.pcCase);
    set(*pc.motherBoard);
    set(*pc.CPUs[0]);
    set(*pc.videoCards[0]);
    set(*pc.RAMs[0]);
    set(*pc.RAMs[1]);
    set(*pc.HDDs[0]);
    set(*pc.SSDs[0]);
    set(*pc.powerSupply);
    set(*pc.cooler);
    return pc;
}

// Fits only computers shaped like PricedPC: it indexes one CPU, one card, two modules, one hard
// disk and one SSD without checking that they are there.
void SetWear(PC& pc, float wear) {
    for (auto* part : std::initializer_list<Hardware*>{
             pc.pcCase.get(), pc.motherBoard.get(), pc.CPUs[0].get(), pc.videoCards[0].get(),
             pc.RAMs[0].get(), pc.RAMs[1].get(), pc.HDDs[0].get(), pc.SSDs[0].get(),
             pc.powerSupply.get(), pc.cooler.get()})
        part->wear = wear;
}

// A wear of 100 means full price and 0 means half, with a straight line between: at 50 the factor
// is 0.75. The factory cost ignores wear and stays at 1,050.
TEST(PCFigures, PricesCountWearBetweenHalfAndFull) {
    PC pc = PricedPC();
    pc.softWare.os.osName = "Winda";  // software counts nothing
    pc.softWare.os.factoryPrice = 999;
    EXPECT_FLOAT_EQ(GetFactoryCost(pc), 1050);
    EXPECT_FLOAT_EQ(GetInstantlyPrice(pc), 1050);
    SetWear(pc, 50);
    EXPECT_FLOAT_EQ(GetInstantlyPrice(pc), 0.75f * 1050);
    EXPECT_FLOAT_EQ(GetFactoryCost(pc), 1050);
    SetWear(pc, 0);
    EXPECT_FLOAT_EQ(GetInstantlyPrice(pc), 525);
    // Wear is applied part by part: bringing only the 300 CPU back to 100 restores the missing
    // half of its price, 150.
    pc.CPUs[0]->wear = 100;
    EXPECT_FLOAT_EQ(GetInstantlyPrice(pc), 525 + 150);
}

TEST(PCFigures, RatingAndWearAverageEveryPartOnce) {
    PC pc = PricedPC();
    EXPECT_FLOAT_EQ(GetRating(pc), 5.5f);  // 1..10
    SetWear(pc, 100);
    // Ten parts are averaged, two of them at 0: 800 / 10 = 80. Counting the pair of modules as one
    // part would give 800 / 9, about 88.9.
    pc.RAMs[0]->wear = 0;
    pc.RAMs[1]->wear = 0;  // memory weighs twice
    EXPECT_FLOAT_EQ(GetWear(pc), 80);
    // With no parts there is nothing to divide by, and the result must be 0; the bare calculator
    // below follows the same rule.
    EXPECT_FLOAT_EQ(GetRating(PC{}), 0);

    AvarageValueCalculator average;
    EXPECT_FLOAT_EQ(average.Calculate(), 0);
    average.Add(100);
    average.Add(50);
    EXPECT_FLOAT_EQ(average.Calculate(), 75);
    EXPECT_FLOAT_EQ(PCEvaluation{}.GetSumm(), 0);
}

TEST(PCFigures, OverclockingMultiplierAveragesTheAllowedRatios) {
    PC pc = MakeCompletePC();           // CPU 3450 MHz, one module
    pc.RAMs.push_back(MakeRAM("R16"));  // modules differ: memory ratio left out
    pc.InitializeBIOS();
    // The BIOS multiplier works in steps of 100 MHz, so a 3450 MHz CPU starts at 34, that is 3400
    // MHz, and a computer at its defaults can score slightly under 1.
    EXPECT_FLOAT_EQ(GetOveclockingPerfomanceMultiplier(pc), 3400.0f / 3450.0f);

    pc.videoCards = {MakeCard(), MakeCard()};  // alike: both video ratios count
    // The cards were fitted after the BIOS was set up, so it is reset to take its defaults from
    // the new parts. Both video ratios are then 1, which gives the + 2 over three ratios.
    pc.ResetBIOSToDefault();
    EXPECT_FLOAT_EQ(GetOveclockingPerfomanceMultiplier(pc), (3400.0f / 3450.0f + 2) / 3);

    pc.RAMs.pop_back();  // one model again: four ratios
    pc.ResetBIOSToDefault();
    // By hand: 0.8696 + 1.125 + 0.8 + 1 = 3.7946, and a quarter of that is about 0.9486. The video
    // memory stays at its stock 7000, hence the final 1.
    pc.bios->cpuClockMultiplier = 30;  // 3000 / 3450, under stock
    pc.bios->ramFrequency = 2700;      // 2700 / 2400
    pc.bios->gpuFrequency = 1200;      // 1200 / 1500
    pc.bios->gpuMemoryFrequency = 7000;
    EXPECT_FLOAT_EQ(GetOveclockingPerfomanceMultiplier(pc),
                    (3000.0f / 3450 + 2700.0f / 2400 + 1200.0f / 1500 + 1) / 4);

    // Without a BIOS there are no settings to compare, so the multiplier is the neutral 1.
    pc.bios.reset();
    EXPECT_FLOAT_EQ(GetOveclockingPerfomanceMultiplier(pc), 1);
}

TEST(PCFigures, BenchmarkScalesByTheMultiplierAndHalvesLaterCards) {
    PC pc = MakeCompletePC();
    // 3600 is a whole number of 100 MHz steps, so the default ratio is exactly 1 and the graphics
    // scores below appear unscaled. No card is fitted yet, so the video score comes from the CPU's
    // integrated graphics.
    pc.CPUs = {MakeCPU(Socket::LGA1151, 3600, IntegratedGPU::HD530)};
    pc.InitializeBIOS();                                  // multiplier 1
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(pc).vc, 300);  // integrated HD530
    pc.CPUs[0]->integratedGPU = IntegratedGPU::UHD630;
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(pc).vc, 500);

    pc.videoCards = {MakeCard(), MakeCard()};
    pc.ResetBIOSToDefault();
    const float card = pc.videoCards[0]->GetBenchmarkEvaluation();
    // Stops the test if the card scores nothing, since 1.5 times 0 would match 0 and prove
    // nothing.
    ASSERT_GT(card, 0);
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(pc).vc, 1.5f * card);

    pc.bios->cpuClockMultiplier = 45;  // ratios 4500/3600, 1, 1, 1 average 1.0625
    const float m = (4500.0f / 3600 + 3) / 4;
    ASSERT_FLOAT_EQ(GetOveclockingPerfomanceMultiplier(pc), m);
    const PCEvaluation e = GetBenchmarkEvaluation(pc);
    // The multiplier reaches the CPU, memory and video scores only; drives, board, supply, cooler
    // and software keep their own. The second card is halved and then scaled like the first.
    EXPECT_FLOAT_EQ(e.cpu, pc.CPUs[0]->GetBenchmarkEvaluation() * m);
    EXPECT_FLOAT_EQ(e.ram, pc.RAMs[0]->GetBenchmarkEvaluation() * m);
    EXPECT_FLOAT_EQ(e.vc, card * m + card * 0.5f * m);
    EXPECT_FLOAT_EQ(e.drives, pc.SSDs[0]->GetBenchmarkEvaluation());  // no multiplier
    EXPECT_FLOAT_EQ(e.mb, pc.motherBoard->GetBenchmarkEvaluation());
    EXPECT_FLOAT_EQ(e.ps, pc.powerSupply->GetBenchmarkEvaluation());
    EXPECT_FLOAT_EQ(e.cool, pc.cooler->GetBenchmarkEvaluation());
    EXPECT_FLOAT_EQ(e.os, GetBenchmarkEvaluation(pc.softWare));
    EXPECT_FLOAT_EQ(e.GetSumm(), e.mb + e.cpu + e.ram + e.vc + e.drives + e.ps + e.cool + e.os);
}

TEST(PCFigures, SoftwareScore) {
    // Eight viruses, 500 of trash, old drivers and no system bring the score down to 0 and not
    // below it.
    SoftWare dirty;
    dirty.viruses = 8;
    dirty.trashSize = 500;
    dirty.driversRelevance = OSDriversRelevance::OutDated;
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(dirty), 0);

    SoftWare clean;
    clean.os.osName = "Winda";
    clean.os.rating = 4;
    clean.driversRelevance = OSDriversRelevance::Fresh;
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(clean), 790);
    // Two viruses and 120 of trash cost 200 points together: 790 falls to 40 + 220 + 180 + 150 =
    // 590.
    clean.viruses = 2;
    clean.trashSize = 120;
    EXPECT_FLOAT_EQ(GetBenchmarkEvaluation(clean), 40 + 220 + 180 + 150);
}

TEST(PCFigures, LotAffordabilityAndItsClasses) {
    PC pc = PricedPC();
    // Lot prices are set as multiples of this value, so the ratio of worth to price is simply 1 /
    // priceFactor. The expected figures follow its fifth power times a factor for the shop level:
    // at double price and level 12, 0.5^5 = 0.03125, times 1.6 x 1.02, is about 0.051, which is
    // Low.
    const float instant = GetInstantlyPrice(pc);
    struct Case {
        int level;
        float priceFactor;
        float affordability;
        OwnShopProductAffordability cls;
    };
    const Case cases[] = {
        {1, 1, 1.05f, OwnShopProductAffordability::High},
        {12, 2, 0.03125f * 1.6f * 1.02f, OwnShopProductAffordability::Low},
        {0, 1.25f, 0.32768f, OwnShopProductAffordability::Medium},  // (0.8)^5
        {10, 1, 1.5f, OwnShopProductAffordability::High},
        {20, 1, 2.2f, OwnShopProductAffordability::High},  // 2 x 1.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " x" << c.priceFactor);
        const PCLot lot(pc, instant * c.priceFactor);
        EXPECT_NEAR(lot.GetLotAffordability(c.level), c.affordability, 1e-5f);
        EXPECT_EQ(GetAffordabilityByPrice(pc, instant * c.priceFactor, c.level), c.cls);
    }

    // The no-level forms read the local player's shop level.
    LocalPlayerHooks::ownShopLevel = [] { return 12; };
    EXPECT_EQ(GetAffordabilityByPrice(pc, instant * 2), OwnShopProductAffordability::Low);
    EXPECT_NEAR(PCLot(pc, instant).GetLotAffordability(), 1.6f * 1.02f, 1e-5f);
    // The hook is global; left in place, it would hand level 12 to later tests.
    LocalPlayerHooks::Reset();
}

TEST(PCFigures, LotKeepsItsSavedForm) {
    PCLot lot(PricedPC(), 640.5f);
    const std::string text = JSON::To(lot);
    // The saved text must begin with the computer and end with the price, so both the field names
    // and their order are fixed.
    EXPECT_EQ(text.find("{\"obj\":{"), 0u) << text;
    EXPECT_NE(text.find(",\"price\":640.5}"), std::string::npos) << text;
    const PCLot back = JSON::From<PCLot>(text);
    EXPECT_FLOAT_EQ(back.price, 640.5f);
    EXPECT_FLOAT_EQ(GetInstantlyPrice(back.obj), GetInstantlyPrice(lot.obj));
    // Writing the loaded lot again must give the same text, which shows that nothing in the saved
    // form is lost or altered by a round trip.
    EXPECT_EQ(JSON::To(back), text);
}

}  // namespace
}  // namespace Caseworks::Data
