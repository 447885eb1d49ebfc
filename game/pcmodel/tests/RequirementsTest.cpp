// Order requirement checks: one table of cases covering every kind, each value given in
// the form it has after the order went through JSON.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;
using Json = rig::serial::Json;
using K = PCRequirementType;

// Board LGA1151/DDR4/Work, an INTOL 3600 MHz Work CPU with UHD630 graphics, two 8 GB
// modules at 2400, a 1 TB hard disk, a 256 GB 2.5-inch SSD, a 500 W supply, a water
// cooler, "Winda 10" with the program "Blocks", clean, fresh drivers, BIOS defaults.
PC Sample() {
    // The starting point of each row in the table below; a row then changes only what it is about.
    // The figures set here, such as 3600 MHz, 500 W and twice 8 GB, are the ones the thresholds
    // are placed around.
    PC pc = MakeCompletePC();
    // The purpose is set on the board and again on the processor below, because a single part of
    // another purpose makes the requirement fail, as the row with a video card shows.
    pc.motherBoard->purpose = Purpose::Work;
    pc.motherBoard->chipset = Chipset::INTELZ390;
    pc.CPUs = {MakeCPU(Socket::LGA1151, 3600, IntegratedGPU::UHD630)};
    pc.CPUs[0]->purpose = Purpose::Work;
    pc.RAMs = {MakeRAM(), MakeRAM()};
    pc.HDDs = {MakeHDD()};
    pc.HDDs[0]->size = {1, MemoryUnit::Tb};
    pc.SSDs[0]->size = {256, MemoryUnit::Gb};
    pc.SSDs[0]->formFactor = FormFactor::FF_2_5;
    pc.powerSupply->power = 500;
    pc.cooler->coolerType = CoolerType::WaterCooler;
    pc.softWare.os.osName = "Winda";
    pc.softWare.os.version = "10";
    auto program = std::make_shared<OSProgram>();
    program->programName = "Blocks";
    pc.softWare.programs = {program};
    pc.softWare.driversRelevance = OSDriversRelevance::Fresh;
    // Has to follow the change of processor: the stock multiplier becomes 3600 / 100 = 36, which
    // the overclocking rows count from. No card is fitted yet, so the card frequencies are not set
    // by a part.
    pc.InitializeBIOS();
    return pc;
}

// MakeSSD sets the interface only, so the form factor is added to make the drive M.2 in both
// respects.
std::shared_ptr<SSD> M2Drive() {
    auto s = MakeSSD(CInterface::M2);
    s->formFactor = FormFactor::FF_M2;
    return s;
}

// Expects the shape that Sample gives: two modules, one processor, one SSD and each single part
// present. The loop writes through the pointers without testing them, so a row that removes a part
// must do so after this call.
void AllQuantum(PC& pc) {
    // A hard disk fails the quantum check whatever its rarity, so it has to go rather than be
    // upgraded.
    pc.HDDs.clear();
    pc.videoCards.clear();
    // Plain base pointers let one loop handle parts of different types; the computer goes on
    // owning them.
    for (Item* part : std::initializer_list<Item*>{
             pc.pcCase.get(), pc.motherBoard.get(), pc.CPUs[0].get(), pc.RAMs[0].get(),
             pc.RAMs[1].get(), pc.SSDs[0].get(), pc.powerSupply.get(), pc.cooler.get()})
        part->rarity = Rarity::Quantum;
}

struct Case {
    const char* name;
    K kind;
    // A null pointer here does not mean an empty value: the test then passes the socket number
    // instead.
    const char* arg;  // JSON text of the stored value
    bool expected;
    // Left empty when the sample is used as it is. Calling an empty function throws, so the test
    // checks it first.
    std::function<void(PC&)> change = {};
};

// Taken from the enumeration, so the matching row does not depend on the number written out.
const int kSocket = static_cast<int>(Socket::LGA1151);

// The table is built on the first call and shared afterwards. Rows come mostly in pairs on either
// side of a limit. Overclocking is the gain over stock: 40 / 36 is 11% and passes 0.1, 39 / 36 is
// 8% and fails; memory at 2700 / 2400 gains 12.5%, at 2600 about 8%. Rows with a negative
// requirement show that a missing part fails outright, since a gain counted as 0 would pass them.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"purpose matches", K::Purpose, "1", true},
        {"purpose differs", K::Purpose, "0", false},
        {"purpose by name is not read", K::Purpose, "\"Work\"", false},
        {"a card of another purpose", K::Purpose, "1", false,
         [](PC& pc) { pc.videoCards = {MakeCard()}; }},
        {"purpose without a board", K::Purpose, "1", false, [](PC& pc) { pc.motherBoard.reset(); }},
        {"socket", K::Socket, "7", false},
        {"socket matches", K::Socket, nullptr, true},
        {"chipset matches", K::Chipset, "45", true},
        {"chipset differs", K::Chipset, "3", false},
        {"maker", K::CPUManufacturer, "\"INTOL\"", true},
        {"maker in other letters", K::CPUManufacturer, "\"Intol\"", false},
        {"maker without a CPU", K::CPUManufacturer, "\"INTOL\"", false,
         [](PC& pc) { pc.CPUs.clear(); }},
        {"CPU score reached", K::CPUBenchmark, "0.0", true},
        {"CPU score missed", K::CPUBenchmark, "1e9", false},
        {"RAM type", K::RAMType, "2", true},
        {"RAM type of a combined board is that combination", K::RAMType, "1", false,
         [](PC& pc) { pc.motherBoard->ramType = SupportedRAMType(RAMType::DDR3_4); }},
        {"combined board, combined requirement", K::RAMType, "4", true,
         [](PC& pc) { pc.motherBoard->ramType = SupportedRAMType(RAMType::DDR3_4); }},
        {"16 GB of two 8 GB modules", K::RAMSize, R"({"size":16.0,"unit":2})", true},
        {"8 GB and 4 GB miss 16 GB", K::RAMSize, R"({"size":16.0,"unit":2})", false,
         [](PC& pc) {
             // The sizes are added up: 8 + 4 = 12 GB, below the 16 asked for.
             pc.RAMs[1]->sizeOfRAM = {4, MemoryUnit::Gb};
         }},
        {"8192 MB is 8 GB", K::RAMSize, R"({"size":8192.0,"unit":1})", true,
         [](PC& pc) { pc.RAMs.pop_back(); }},
        {"a size as text is refused", K::RAMSize, "\"16GB\"", false},
        {"a size without its unit is refused", K::RAMSize, R"({"size":1.0})", false},
        {"integrated graphics score 500", K::VideocardsBenchmark, "500.0", true},
        {"integrated graphics miss 500.5", K::VideocardsBenchmark, "500.5", false},
        {"1 TB and 256 GB pass 1200 GB", K::TotalDriveMemorySize, R"({"size":1200.0,"unit":2})",
         true},
        {"but not 1300 GB", K::TotalDriveMemorySize, R"({"size":1300.0,"unit":2})", false},
        {"a 2.5-inch SSD among M.2 drives", K::SSD, "\"\"", true,
         [](PC& pc) {
             // The 2.5-inch drive stands in the middle, so a check that looked only at the first
             // or the last drive would miss it.
             pc.SSDs = {M2Drive(), pc.SSDs[0], M2Drive()};
         }},
        {"only M.2 drives", K::SSD, "null", false, [](PC& pc) { pc.SSDs = {M2Drive()}; }},
        {"no M.2 drive", K::M2SSD, "\"\"", false},
        {"an M.2 drive", K::M2SSD, "\"\"", true, [](PC& pc) { pc.SSDs.push_back(M2Drive()); }},
        {"500 W", K::PSPower, "500", true},
        {"501 W", K::PSPower, "501", false},
        {"watts as text are refused", K::PSPower, "\"500\"", false},
        {"power without a supply", K::PSPower, "100", false,
         [](PC& pc) { pc.powerSupply.reset(); }},
        {"water cooler", K::WaterCooler, "\"\"", true},
        {"box cooler", K::WaterCooler, "\"\"", false,
         [](PC& pc) { pc.cooler->coolerType = CoolerType::BoxCooler; }},
        {"no cooler", K::WaterCooler, "\"\"", false, [](PC& pc) { pc.cooler.reset(); }},
        {"system installed", K::InstallOS, "\"Winda 10\"", true},
        {"another version", K::InstallOS, "\"Winda 11\"", false},
        {"no system", K::InstallOS, "\" \"", false, [](PC& pc) { pc.softWare.os = OS(); }},
        {"no viruses", K::Viruses, "\"\"", true},
        {"a virus", K::Viruses, "\"\"", false, [](PC& pc) { pc.softWare.viruses = 1; }},
        {"no viruses and no system", K::Viruses, "\"\"", false,
         [](PC& pc) { pc.softWare.os = OS(); }},
        {"fresh drivers", K::Drivers, "\"\"", true},
        {"outdated drivers", K::Drivers, "\"\"", false,
         [](PC& pc) { pc.softWare.driversRelevance = OSDriversRelevance::OutDated; }},
        {"no junk", K::TrashFiles, "\"\"", true},
        {"no junk and no system", K::TrashFiles, "\"\"", false,
         [](PC& pc) { pc.softWare.os = OS(); }},
        {"junk", K::TrashFiles, "\"\"", false, [](PC& pc) { pc.softWare.trashSize = 3; }},
        {"program present", K::Games, "\"Blocks\"", true},
        {"program absent", K::Games, "\"Racer\"", false},
        {"program without a system", K::Games, "\"Blocks\"", false,
         [](PC& pc) { pc.softWare.os = OS(); }},
        {"CPU at multiplier 40 of 36", K::OverclockingCPU, "0.1", true,
         [](PC& pc) { pc.bios->cpuClockMultiplier = 40; }},
        {"CPU at multiplier 39 of 36", K::OverclockingCPU, "0.1", false,
         [](PC& pc) { pc.bios->cpuClockMultiplier = 39; }},
        {"CPU at stock meets 0", K::OverclockingCPU, "0.0", true},
        {"CPU without a BIOS", K::OverclockingCPU, "-1.0", false, [](PC& pc) { pc.bios.reset(); }},
        {"a CPU under 100 MHz has no stock multiplier", K::OverclockingCPU, "-1.0", false,
         [](PC& pc) { pc.CPUs[0]->frequency = 50; }},
        {"memory 2400 at 2700", K::OverclockingRAM, "0.1", true,
         [](PC& pc) { pc.bios->ramFrequency = 2700; }},
        {"memory 2400 at 2600", K::OverclockingRAM, "0.1", false,
         [](PC& pc) { pc.bios->ramFrequency = 2600; }},
        {"memory without modules", K::OverclockingRAM, "-5.0", false,
         [](PC& pc) { pc.RAMs.clear(); }},
        {"card 1500 at 1700", K::OverclockingVC, "0.1", true,
         [](PC& pc) {
             pc.videoCards = {MakeCard()};
             // The BIOS was set up without a card, so it has to take over the card's stock 1500
             // first. The reset must come before the next line, or it would wipe out the
             // overclocked value.
             pc.ResetBIOSToDefault();
             // 1700 / 1500 is a gain of about 13%, above the 10% required.
             pc.bios->gpuFrequency = 1700;
         }},
        {"card 1500 at 1600", K::OverclockingVC, "0.1", false,
         [](PC& pc) {
             pc.videoCards = {MakeCard()};
             pc.ResetBIOSToDefault();
             // 1600 / 1500 is a gain of about 7%, short of the 10% required.
             pc.bios->gpuFrequency = 1600;
         }},
        {"card missing", K::OverclockingVC, "-5.0", false},
        {"quantum throughout, no card", K::Quantum, "\"\"", true, AllQuantum},
        {"quantum with a hard disk", K::Quantum, "\"\"", false,
         [](PC& pc) {
             // Comes first because it clears the hard disks; called later it would remove the one
             // this row is about.
             AllQuantum(pc);
             pc.HDDs = {MakeHDD()};
             pc.HDDs[0]->rarity = Rarity::Quantum;
         }},
        {"quantum but one module", K::Quantum, "\"\"", false,
         [](PC& pc) {
             AllQuantum(pc);
             // One ordinary part among the modules is enough to fail, so the check cannot stop at
             // the first of a kind.
             pc.RAMs[1]->rarity = Rarity::Rare;
         }},
        {"quantum without a supply", K::Quantum, "\"\"", false,
         [](PC& pc) {
             AllQuantum(pc);
             // Removed only after the call above, which writes to the supply. A missing part fails
             // the check even though the remaining ones are all quantum.
             pc.powerSupply.reset();
         }},
        {"a kind outside the enumeration", static_cast<K>(22), "1", false},
    };
    return cases;
}

TEST(CheckRequirement, EveryKindAgainstItsStoredValue) {
    std::set<int> kinds;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A fresh sample for each row, so the changes of one cannot influence the next.
        PC pc = Sample();
        if (c.change) c.change(pc);
        const Json arg = c.arg ? Json::parse(c.arg) : Json(kSocket);
        EXPECT_EQ(CheckRequirement(pc, c.kind, arg), c.expected);
        // Records which kinds had a row. The loop after the table then asks for each number from 0
        // to Quantum, so a kind added in that range without a row fails here. One placed after
        // Quantum is noticed only when the loop's limit is moved.
        kinds.insert(static_cast<int>(c.kind));
    }
    for (int k = 0; k <= static_cast<int>(K::Quantum); ++k) EXPECT_TRUE(kinds.count(k)) << k;
}

TEST(CheckRequirement, BenchmarksCompareTheComputersOwnScores) {
    PC pc = Sample();
    pc.videoCards = {MakeCard()};
    // The same order as in the table: card first, then the reset that reads it, then the raised
    // multiplier, which the reset would otherwise put back to 36.
    pc.ResetBIOSToDefault();
    pc.bios->cpuClockMultiplier = 40;
    const PCEvaluation e = GetBenchmarkEvaluation(pc);
    // Both scores must be above 0, because 0 times 1.001 is still 0 and the "just missed" checks
    // below would compare equal values.
    ASSERT_GT(e.cpu, 0);
    ASSERT_GT(e.vc, 0);
    // A score equal to the requirement passes; a requirement a thousandth higher does not. The
    // limit is thus inclusive, and the check uses the same score the evaluation gives.
    EXPECT_TRUE(CheckRequirement(pc, K::CPUBenchmark, Json(e.cpu)));
    EXPECT_FALSE(CheckRequirement(pc, K::CPUBenchmark, Json(e.cpu * 1.001)));
    EXPECT_TRUE(CheckRequirement(pc, K::VideocardsBenchmark, Json(e.vc)));
    EXPECT_FALSE(CheckRequirement(pc, K::VideocardsBenchmark, Json(e.vc * 1.001)));
}

}  // namespace
}  // namespace Caseworks::Data
