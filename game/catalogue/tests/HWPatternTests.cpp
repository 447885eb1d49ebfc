/*
 * Checks the path of the catalogue from JSON text to a pattern and on into the static lists, and
 * back to text. Well-formed documents must survive the round trip without a log line, while
 * damaged ones lose the unsound part and report it through the log. Log captures count those
 * reports, so each is opened just before the step it watches. Tests that fill the static lists
 * unload them before and after, since the lists outlive a test.
 */
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareController.h"
#include "game/catalogue/tests/CatalogueFixtures.h"

using namespace Caseworks::Data;
using Caseworks::Data::testing::Entry;
using Caseworks::Data::testing::Part;
using rig::LogType;

namespace {

TEST(HWPatternTest, TextRoundTripKeepsEveryListAndRecordField) {
    // The fields are given distinctive values, including a nested power supply and a list of form
    // factors, so that one lost on the way shows up as a difference.
    auto board = Part<MotherBoard>("ASOS", "X1", Rarity::Rare);
    board->socket = Socket::AM4;
    board->ramType = SupportedRAMType(RAMType::DDR3_4);
    board->maxSizeRAM = MemorySize(64, MemoryUnit::Gb);
    auto paste = Part<ThermalGrease>("DEEPCOL", "Z9");
    paste->thermCond = 8.5f;
    auto box = Part<PCCase>("NZXN", "H1");
    box->suppff = {FormFactor::FF_ATX, FormFactor::FF_MINI_ITX};
    box->integratedPS = true;
    box->ps.power = 650;
    // The twelve lists go by position: cases, boards, seven empty ones, pastes, then two more
    // empty ones.
    HWPattern d("1.2", 7, "notes", {Entry<PCCasePattern>(box)}, {Entry<MotherBoardPattern>(board)},
                {}, {}, {}, {}, {}, {}, {}, {Entry<ThermalGreasePattern>(paste)}, {}, {});

    rig::testing::LogCapture logs;
    HWPattern back = HWPattern::FromJson(d.GetJson());
    // Any line at all fails here, warnings included, so an empty list must be written out and not
    // be taken for a missing one on reading.
    EXPECT_EQ(logs.Lines().size(), 0u);
    EXPECT_EQ(back.version, "1.2");
    EXPECT_EQ(back.bundleCode, 7);
    ASSERT_EQ(back.motherBoardList.size(), 1u);
    const MotherBoard& b = *back.motherBoardList[0].obj;
    EXPECT_EQ(back.motherBoardList[0].model, "ASOS X1");
    EXPECT_EQ(b.rarity, Rarity::Rare);
    EXPECT_EQ(b.socket, Socket::AM4);
    EXPECT_EQ(b.ramType.value, RAMType::DDR3_4);
    EXPECT_EQ(b.maxSizeRAM.unit, MemoryUnit::Gb);
    ASSERT_EQ(back.pcCaseList.size(), 1u);
    EXPECT_EQ(back.pcCaseList[0].obj->suppff, box->suppff);
    EXPECT_TRUE(back.pcCaseList[0].obj->integratedPS);
    EXPECT_EQ(back.pcCaseList[0].obj->ps.power, 650);
    EXPECT_FLOAT_EQ(back.thermalGreaseList[0].obj->thermCond, 8.5f);
    EXPECT_TRUE(back.cpuList.empty());
}

// The shipped catalogue is read without a tree, and must come out as its tree reads.
TEST(HWPatternTest, TheShippedDocumentReadsWithoutATreeAsItsTreeReads) {
    const auto text = rig::Resources::LoadText("HardWareController");
    ASSERT_TRUE(text);
    HWCatalogueFields tried;
    // Success is required of the direct reader itself, so a document that it gives up on fails
    // here even if the tree could read it.
    ASSERT_TRUE(rig::serial::TryFromText(*text, tried));
    HWCatalogueFields byTree;
    const auto tree = rig::serial::ParseJson(*text);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(rig::serial::FromJson(*tree, byTree));
    // Comparing the written text covers each field that is written, without naming them one by
    // one.
    EXPECT_EQ(rig::serial::ToText(tried), rig::serial::ToText(byTree));
    // Guards against both readers agreeing on an empty result.
    EXPECT_GT(tried.cpuList.size(), 0u);
}

TEST(HWPatternTest, DamagedDocumentsLoadWhatIsSound) {
    struct Case {
        const char* name;
        const char* text;
        int cpus;
        int errors;
        int warnings;  // one per missing list
    };
    // A missing list is a warning and a malformed one an error. The empty object lacks twelve
    // lists and gives 12 warnings; the next case lacks only osPList and gives 1; a cpuList of 7 is
    // present, so it gives one error and no warning. A bad member costs one error but not its
    // record.
    const Case cases[] = {
        {"not JSON", "{\"cpuList\": [", 0, 1, 0},
        {"not an object", "[1, 2]", 0, 1, 0},
        {"empty object", "{}", 0, 0, 12},
        {"one list only",
         R"({"pcCaseList":[],"motherBoardList":[],"cpuList":[{"model":"a","obj":{"model":"G1"}}],
             "videoCardList":[],"ramList":[],"hddList":[],"ssdList":[],"powerSupplyList":[],
             "coolerList":[],"thermalGreaseList":[],"osList":[]})",
         1, 0, 1},
        {"a list that is no array",
         R"({"pcCaseList":[],"motherBoardList":[],"cpuList":7,"videoCardList":[],"ramList":[],
             "hddList":[],"ssdList":[],"powerSupplyList":[],"coolerList":[],
             "thermalGreaseList":[],"osList":[],"osPList":[]})",
         0, 1, 0},
        {"a member of the wrong form",
         R"({"pcCaseList":[],"motherBoardList":[],"cpuList":[{"model":"a","obj":{"model":"G1",
             "rating":"high","countOfCores":4}}],"videoCardList":[],"ramList":[],"hddList":[],
             "ssdList":[],"powerSupplyList":[],"coolerList":[],"thermalGreaseList":[],
             "osList":[],"osPList":[]})",
         1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, processors of the previous case could hide a load that failed to replace
        // them.
        HardWareDBTestAccess::Unload();
        rig::testing::LogCapture logs;
        // The load runs even when the text could not be parsed, so a failed read has to yield a
        // pattern that still loads as empty lists.
        LoadHWDB(HWPattern::FromJson(c.text));
        EXPECT_EQ(static_cast<int>(HardWareDB::cpus.size()), c.cpus);
        EXPECT_EQ(logs.Count(LogType::Error), c.errors);
        EXPECT_EQ(logs.Count(LogType::Warning), c.warnings);
        for (const auto& item : HardWareDB::Items()) ASSERT_NE(item, nullptr);
    }
    // the member of the wrong form stays at its default, the others are read
    ASSERT_EQ(HardWareDB::cpus.size(), 1u);
    EXPECT_EQ(HardWareDB::cpus[0]->rating, 0.0f);
    EXPECT_EQ(HardWareDB::cpus[0]->countOfCores, 4);
    HardWareDBTestAccess::Unload();
}

// A document nesting far past the parse bound where a text is expected: one error line, no
// stack overflow (its excerpt was once written out whole, level by level).
TEST(HWPatternTest, DeeplyNestedDocumentsAreOneError) {
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // 400 levels plus the four around them make 404, under the bound of 512. The parser accepts
    // this one, and the error comes later, when an array is found where text is expected.
    const std::string within = std::string(400, '[') + std::string(400, ']');
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"cpuList":[{"model":"a","obj":{"model":)" + deep + "}}]}",
         "the catalogue document is not JSON: The text nests arrays and objects deeper than 512"},
        {R"({"cpuList":[{"model":"a","obj":{"model":)" + within + "}}]}",
         "Error converting value [[[[[["},
    };
    for (const Case& c : cases) {
        HardWareDBTestAccess::Unload();
        rig::testing::LogCapture logs;
        // The result is dropped because the log alone is under test; nothing reaches the static
        // lists.
        HWPattern::FromJson(c.text);
        // Must be an assertion, since the failure message below reads the first error text.
        ASSERT_EQ(logs.Count(LogType::Error), 1);
        EXPECT_TRUE(logs.Contains(c.error)) << logs.Texts(LogType::Error)[0];
    }
    HardWareDBTestAccess::Unload();
}

TEST(HWPatternTest, EntriesWithANullRecordAreSkipped) {
    HardWareDBTestAccess::Unload();
    rig::testing::LogCapture logs;
    // The other lists are missing and log warnings of their own, so the test looks for the text of
    // the message and does not count lines.
    LoadHWDB(HWPattern::FromJson(
        R"({"cpuList":[{"model":"gone","obj":null},{"model":"b","obj":{"model":"G2"}}]})"));
    ASSERT_EQ(HardWareDB::cpus.size(), 1u);
    EXPECT_EQ(HardWareDB::cpus[0]->model, "G2");
    EXPECT_TRUE(logs.Contains("entry 0 of cpuList (\"gone\") has no record"));
    HardWareDBTestAccess::Unload();
}

TEST(HardWareControllerTest, AMissingAssetIsAnErrorAndLeavesTheCatalogueAlone) {
    HardWareDBTestAccess::Unload();
    HWPattern d;
    // One processor is loaded beforehand so that a failed load which cleared or replaced the lists
    // would be noticed.
    d.cpuList = {Entry<CPUPattern>(Part<CPU>("INTOL", "G1"))};
    LoadHWDB(d);
    rig::testing::LogCapture logs;
    EXPECT_EQ(HardWareController::Load("NoSuchCatalogue"), nullptr);
    EXPECT_FALSE(LoadShippedHardWareDB("NoSuchCatalogue"));
    EXPECT_EQ(HardWareDB::cpus.size(), 1u);
    // Both calls fail, and each has to report at least one error.
    EXPECT_GE(logs.Count(LogType::Error), 2);
    HardWareDBTestAccess::Unload();
}

TEST(HardWareControllerTest, GetJsonGivesTheAssetsDocument) {
    auto asset = HardWareController::Load();
    ASSERT_NE(asset, nullptr);
    HWPattern again = HWPattern::FromJson(asset->GetJson());
    EXPECT_EQ(again.version, asset->version);
    // Equal sizes are asserted first because the loop indexes both lists with the same i.
    ASSERT_EQ(again.cpuList.size(), asset->cpuList.size());
    for (std::size_t i = 0; i < again.cpuList.size(); ++i)
        EXPECT_EQ(again.cpuList[i].obj->ShortName(), asset->cpuList[i].obj->ShortName());
    // GetJson shares the asset's records rather than copying them
    EXPECT_EQ(asset->osPList.size(), again.osPList.size());
}

}  // namespace
