// The computer record: its saved form, copies, BIOS defaults, completeness, its parts as a
// bag, and what a damaged save still gives.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Clock.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PC.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// Each test runs on a manual clock that stands still unless it is moved, so a time taken while
// reading a record equals one taken later in the test. Each test starts with its own clock and
// log.
class PCRecordTest : public ::testing::Test {
protected:
    void SetUp() override { rig::Clock::Set(clock); }
    // The clock is shared by the whole program, so it is released here before another test can
    // read it.
    void TearDown() override { rig::Clock::Set(nullptr); }

    rig::testing::ZoneScope zone{"UTC"};
    std::shared_ptr<rig::ManualClock> clock = std::make_shared<rig::ManualClock>();
    rig::testing::LogCapture logs;
};

// The path is relative to the directory the test runs in. A file that cannot be opened gives an
// empty text and no error, so the caller has to check for that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PCRecordTest, NewComputerSavedFormMatchesTheGoldenFile) {
    PC pc;
    const std::string golden = ReadFile("game/pcmodel/tests/data/new_pc.json");
    // Stops with a clear failure when the file was not found, before the long comparison.
    ASSERT_FALSE(golden.empty());
    // The golden file ends in a line break that the writer does not produce, so it is added here.
    EXPECT_EQ(JSON::To(pc, true) + "\n", golden);
}

TEST_F(PCRecordTest, CompleteComputerSurvivesTheBagsClassifiedForm) {
    auto pc = std::make_shared<PC>(MakeCompletePC());
    pc->CreateHWHash().SetPCSource(HWSourceType::GivenByTask);
    // From here on, members the complete computer leaves at their defaults are filled in, since a
    // member lost on the way could not be told from one that was never set.
    pc->videoCards = {MakeCard("V1"), MakeCard("V2")};
    pc->HDDs = {MakeHDD()};
    pc->CPUs[0]->thermalGrease.model = "PASTE";
    pc->CPUs[0]->thermalGreaseArea = 0.75f;
    pc->softWare.os.osName = "WINDOS";
    auto program = std::make_shared<OSProgram>();
    program->programName = "TOOL";
    pc->softWare.programs = {program};
    pc->softWare.driversRelevance = OSDriversRelevance::Fresh;
    pc->miningInfo.SetPerfomance(0.5f).StartMining();
    // Comes after the cards are in place, because the BIOS takes its frequencies from the parts.
    pc->InitializeBIOS();
    ItemStack bag;
    bag.pc = {pc};

    const std::string text = JSON::ToClassified(bag);
    ItemStack back = JSON::FromClassified<ItemStack>(text);

    ASSERT_EQ(back.pc.size(), 1u);
    // Compares the records themselves, the next line their saved texts, and the last one makes
    // sure the reader did not get there by recovering from an error.
    EXPECT_TRUE(rig::serial::Equal(*back.pc[0], *pc)) << text;
    EXPECT_EQ(JSON::To(*back.pc[0]), JSON::To(*pc));
    EXPECT_EQ(logs.Count(rig::LogType::Error), 0);
}

TEST_F(PCRecordTest, CopyKeepsTheHashesAndSharesNothing) {
    PC pc = MakeCompletePC();
    pc.CreateHWHash();
    auto copy = pc.Copy();
    EXPECT_EQ(copy->hwHash, pc.hwHash);
    ASSERT_EQ(copy->RAMs.size(), 1u);
    // A different pointer with the same hash: the parts are copied as objects, so wear or tuning
    // on the copy cannot reach the original.
    EXPECT_NE(copy->RAMs[0], pc.RAMs[0]);
    EXPECT_EQ(copy->RAMs[0]->hwHash, pc.RAMs[0]->hwHash);
    EXPECT_NE(copy->motherBoard, pc.motherBoard);

    const auto before = pc.hwHash;
    // A new hash on the copy must leave the original's alone.
    copy->CreateHWHash();
    EXPECT_EQ(pc.hwHash, before);
    EXPECT_NE(copy->hwHash, before);
    // The hash of a computer is optional, unlike the plain text of a part, hence the arrow.
    EXPECT_EQ(copy->hwHash->size(), 5u);
}

TEST_F(PCRecordTest, CompletenessNeedsEachRequiredPart) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a change can act
        // only on the computer passed to it.
        void (*change)(PC&);
        bool completed;
    };
    const Case cases[] = {
        {"complete", [](PC&) {}, true},
        {"no video card, one SSD", [](PC& pc) { pc.videoCards.clear(); }, true},
        {"hard disk instead of SSD", [](PC& pc) { pc.SSDs.clear(), pc.HDDs = {MakeHDD()}; }, true},
        {"no drive", [](PC& pc) { pc.SSDs.clear(); }, false},
        {"no cooler", [](PC& pc) { pc.cooler.reset(); }, false},
        {"no case", [](PC& pc) { pc.pcCase.reset(); }, false},
        {"no board", [](PC& pc) { pc.motherBoard.reset(); }, false},
        {"no CPU", [](PC& pc) { pc.CPUs.clear(); }, false},
        {"no memory", [](PC& pc) { pc.RAMs.clear(); }, false},
        {"no supply", [](PC& pc) { pc.powerSupply.reset(); }, false},
    };
    for (const Case& c : cases) {
        // Built anew for each row, since the changes remove parts and would otherwise add up.
        PC pc = MakeCompletePC();
        c.change(pc);
        EXPECT_EQ(pc.isCompleted(), c.completed) << c.name;
    }
}

TEST_F(PCRecordTest, BIOSDefaultsFollowTheParts) {
    PC pc = MakeCompletePC();
    pc.videoCards = {MakeCard("V1"), MakeCard("V1")};
    pc.InitializeBIOS();
    ASSERT_TRUE(pc.bios);
    EXPECT_EQ(pc.bios->cpuBaseClock, 100);
    // 3450 / 100 is 34.5, and the fraction is dropped.
    EXPECT_EQ(pc.bios->cpuClockMultiplier, 34);
    EXPECT_EQ(pc.bios->ramFrequency, 2400);
    EXPECT_EQ(pc.bios->gpuFrequency, 1500);
    EXPECT_EQ(pc.bios->gpuMemoryFrequency, 7000);
    EXPECT_EQ(pc.bios->ThemeColor, "#0F15B5");

    // The new module runs at 2400 as well, but its model differs. Mixed memory has no common
    // default, so the frequency becomes -1, the same mark that missing cards leave for the two
    // card frequencies.
    pc.RAMs.push_back(MakeRAM("OTHER"));
    pc.videoCards.clear();
    // The BIOS stores figures, so after a change of parts they have to be worked out again.
    pc.ResetBIOSToDefault();
    EXPECT_EQ(pc.bios->ramFrequency, -1);
    EXPECT_EQ(pc.bios->gpuFrequency, -1);
    EXPECT_EQ(pc.bios->gpuMemoryFrequency, -1);
}

TEST_F(PCRecordTest, BIOSOfAComputerWithoutCPUOrMemoryReadsNoMissingPart) {
    PC pc;
    pc.InitializeBIOS();
    ASSERT_TRUE(pc.bios);
    // Without a processor the multiplier is 0, while an unknown memory frequency is -1; the two
    // marks differ.
    EXPECT_EQ(pc.bios->cpuClockMultiplier, 0);
    EXPECT_EQ(pc.bios->ramFrequency, -1);
    EXPECT_FALSE(pc.RAMOverclockingAllowed());
    EXPECT_FALSE(pc.GPUOverclockingAllowed());
}

TEST_F(PCRecordTest, GetItemsHoldsTheComputersOwnObjects) {
    PC pc = MakeCompletePC();
    pc.RAMs.push_back(MakeRAM("R8"));
    pc.softWare.os.osName = "WINDOS";
    ItemStack bag = pc.GetItems();
    ASSERT_EQ(bag.ram.size(), 2u);
    EXPECT_EQ(bag.ram[0], pc.RAMs[0]);
    EXPECT_EQ(bag.ram[1], pc.RAMs[1]);
    EXPECT_EQ(bag.mb[0], pc.motherBoard);
    // Case, board, CPU, two modules, SSD, supply and cooler make 8. The paste on the processor and
    // the installed system are not counted as parts.
    EXPECT_EQ(bag.ItemsCount(), 8);
    EXPECT_TRUE(bag.tg.empty());
    EXPECT_TRUE(bag.os.empty());
    EXPECT_TRUE(bag.pc.empty());
}

TEST_F(PCRecordTest, DamagedSaveReadsWhatIsSound) {
    // The board is a number, the CPU list holds a null and a processor, the memory list is a
    // text, the software is missing and the mining start is not a date.
    const std::string damaged = R"({"source":2,"hwHash":"abcde","motherBoard":5,
        "pcCase":{"model":"TOWER","suppff":[4]},
        "CPUs":[null,{"manufacturer":"INTOL","model":"C5","socket":2,"frequency":3000}],
        "RAMs":"many","SSDs":[{"cInterface":13}],
        "miningInfo":{"active":true,"startDateTime":{"value":"yesterday"}},
        "bios":{"cpuBaseClock":"fast"}})";
    // Reading has to carry on past each broken member and keep the sound ones, so one bad value
    // does not cost the player the whole computer.
    PC pc = JSON::From<PC>(damaged);

    EXPECT_EQ(pc.source, HWSourceType::GivenByTask);
    EXPECT_EQ(pc.hwHash, "abcde");
    // A number where an object belongs leaves the pointer empty.
    EXPECT_FALSE(pc.motherBoard);
    // The null is dropped, so the sound processor is found at index 0.
    ASSERT_EQ(pc.CPUs.size(), 1u);
    EXPECT_EQ(pc.CPUs[0]->frequency, 3000);
    EXPECT_TRUE(pc.RAMs.empty());
    EXPECT_TRUE(pc.softWare.os.IsNull());
    ASSERT_TRUE(pc.bios);
    // The BIOS object itself is kept; only its unreadable clock falls back to 0.
    EXPECT_EQ(pc.bios->cpuBaseClock, 0);
    EXPECT_TRUE(logs.Contains("empty entry of 'CPUs' dropped"));

    // A start that cannot be read becomes the present time. The exact comparison holds because the
    // manual clock has not moved since.
    EXPECT_EQ(pc.miningInfo.startDateTime.ToDateTime(), rig::DateTime::Now());
    EXPECT_TRUE(logs.Contains("\"yesterday\" is not a date"));

    // Later checks read no missing part.
    EXPECT_FALSE(pc.isCompleted());
    pc.ResetBIOSToDefault();
    // Worked out from the processor that survived: 3000 / 100 = 30.
    EXPECT_EQ(pc.bios->cpuClockMultiplier, 30);
    std::vector<BuildingTask> found = GetBuildingExceptions(pc);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].exception, BuildingException::InstallComponentBeforeContinuing);
    int calls = 0;
    // Adding memory without a board has to end in one report through the callback, not in reading
    // the missing board.
    AddHW(pc, MakeRAM(), [&](const BuildingTask&) { ++calls; });
    EXPECT_EQ(calls, 1);
    (void)pc.GetItems();
    (void)pc.GetRarityColor();
}

TEST_F(PCRecordTest, PartOfAnotherTypeInTheClassifiedFormIsRefused) {
    auto bag = JSON::FromClassified<ItemStack>(
        R"({"pc":[{"motherBoard":{"$type":"CPU","model":"C5"},"CPUs":[{"$type":"RAM"}]}]})");
    ASSERT_EQ(bag.pc.size(), 1u);
    const PC& pc = *bag.pc[0];
    // Two outcomes are accepted, no board at all or one that took nothing from the CPU's data. The
    // pointer is tested first, so the model is read only when there is a board.
    EXPECT_TRUE(!pc.motherBoard || pc.motherBoard->model != "C5");
    // Running the building checks shows that they cope with whatever was kept; a computer this
    // bare must give at least one finding.
    EXPECT_TRUE(GetBuildingExceptions(pc).size() >= 1);
}

}  // namespace
}  // namespace Caseworks::Data
