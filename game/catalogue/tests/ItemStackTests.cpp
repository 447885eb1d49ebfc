/*
 * Checks the bag type that keeps parts, computers and software as shared pointers, one list per
 * kind. The cases cover counting, merging one bag into another, random draws and the round trip
 * through saved JSON. Draws use the engine's shared random state, so the tests that draw from
 * filled bags seed it first. The last case reads hand-written text holding nulls and follows the
 * effect through to a later draw.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/serial/Serial.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/tests/CatalogueFixtures.h"

using namespace Caseworks::Data;
using Caseworks::Data::testing::Part;

namespace {

TEST(ItemStackTest, CountsEveryListComputersAndSoftwareIncluded) {
    ItemStack bag;
    EXPECT_EQ(bag.ItemsCount(), 0);
    bag.pc.push_back(std::make_shared<PC>());
    bag.osP.push_back(std::make_shared<OSProgram>());
    bag.osP.push_back(bag.osP[0]);  // the same object twice
    // One computer plus two entries of one program make 3: the count is of list entries, not of
    // distinct objects.
    EXPECT_EQ(bag.ItemsCount(), 3);
}

TEST(ItemStackTest, AddAppendsSharedObjectsInOrderAndABagAddedToItselfDoubles) {
    ItemStack a, b;
    a.cpu = {Part<CPU>("INTOL", "G1")};
    b.cpu = {Part<CPU>("INTOL", "G2"), Part<CPU>("INTOL", "G3")};
    b.ram = {Part<RAM>("GODRAM", "R1")};
    b.os = {std::make_shared<OS>()};
    a.Add(b);
    ASSERT_EQ(a.cpu.size(), 3u);
    EXPECT_EQ(a.cpu[1].get(), b.cpu[0].get());
    EXPECT_EQ(a.cpu[2]->model, "G3");
    EXPECT_EQ(a.ram.size(), 1u);
    EXPECT_EQ(b.ItemsCount(), 4);  // unchanged

    // Source and target are the same lists here, so an Add that walked the source while appending
    // would run over its own new entries or use invalidated iterators. The bag holds 3 processors,
    // 1 memory stick and 1 system, so 5 entries must become exactly 10.
    a.Add(a);
    EXPECT_EQ(a.cpu.size(), 6u);
    EXPECT_EQ(a.cpu[3].get(), a.cpu[0].get());
    EXPECT_EQ(a.cpu[5]->model, "G3");
    EXPECT_EQ(a.ram.size(), 2u);
    EXPECT_EQ(a.os.size(), 2u);
    EXPECT_EQ(a.ItemsCount(), 10);
}

TEST(ItemStackTest, RandomDrawsComeOnlyFromHardwareLists) {
    struct Case {
        const char* name;
        ItemStack source;
        bool added;
    };
    // Thermal grease counts as hardware for a draw, while computers, systems and programs do not.
    // A bag with only those must refuse just as an empty one does.
    ItemStack onlyPaste;
    onlyPaste.tg = {Part<ThermalGrease>("DEEPCOL", "Z9")};
    ItemStack onlySoftware;
    onlySoftware.pc = {std::make_shared<PC>()};
    onlySoftware.os = {std::make_shared<OS>()};
    onlySoftware.osP = {std::make_shared<OSProgram>()};
    rig::Random::InitState(12345);
    for (const auto& c :
         {Case{"one paste", onlyPaste, true}, Case{"software only", onlySoftware, false},
          Case{"empty", ItemStack{}, false}}) {
        SCOPED_TRACE(c.name);
        ItemStack bag;
        // Five draws succeed from a source with a single entry, so a draw leaves the source's
        // entry in place and shares the object instead of moving it.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(bag.AddRandomItemFromItemStack(c.source), c.added);
        EXPECT_EQ(bag.ItemsCount(), c.added ? 5 : 0);
        if (c.added) {
            EXPECT_EQ(bag.tg.size(), 5u);
            EXPECT_EQ(bag.tg[4].get(), c.source.tg[0].get());
        }
    }
    EXPECT_EQ(onlySoftware.ItemsCount(), 3);
}

TEST(ItemStackTest, EveryNonEmptyKindIsEquallyLikelyWhateverItsSize) {
    ItemStack source;
    source.pcCase = {Part<PCCase>("A", "1"), Part<PCCase>("A", "2")};
    // With 2 cases and 8 drives, a draw that was even over entries would give about 400 cases in
    // 2000. Choosing the kind first gives about 1000, which is what the check below expects.
    for (int i = 0; i < 8; ++i) source.ssd.push_back(Part<SSD>("B", std::to_string(i)));
    rig::Random::InitState(12345);
    ItemStack bag;
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(bag.AddRandomItemFromItemStack(source));
    EXPECT_EQ(bag.ItemsCount(), 2000);
    EXPECT_EQ(bag.pcCase.size() + bag.ssd.size(), 2000u);
    // The standard deviation of 2000 even draws is about 22, so a margin of 120 tells 1000 from
    // 400 without depending on the exact random sequence.
    EXPECT_NEAR(double(bag.pcCase.size()), 1000.0, 120.0);
    std::map<std::string, int> cases;
    for (const auto& c : bag.pcCase) ++cases[c->model];
    EXPECT_EQ(cases.size(), 2u);  // both cases come up, with replacement
    EXPECT_NEAR(double(cases["1"]), bag.pcCase.size() / 2.0, 100.0);
}

TEST(ItemStackTest, SavedFormHasTheThirteenListsInFieldOrder) {
    ItemStack bag;
    bag.pc = {std::make_shared<PC>()};
    bag.ram = {Part<RAM>("GODRAM", "R1")};
    bag.ram[0]->sizeOfRAM = MemorySize(8, MemoryUnit::Gb);
    bag.vc = {Part<VideoCard>("NSI", "V1")};
    rig::serial::Json saved = rig::serial::ToJson(bag);
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
    // All thirteen keys must appear although only three lists are filled, so empty lists are
    // written too. Comparing vectors checks the order as well as the names.
    EXPECT_EQ(keys, (std::vector<std::string>{"pc", "pcCase", "mb", "cpu", "ram", "vc", "hdd",
                                              "ssd", "ps", "cool", "tg", "os", "osP"}));
    EXPECT_TRUE(saved["pc"][0].is_object());
    EXPECT_EQ(saved["ram"][0]["model"], "R1");
    // The unit is saved as the number behind the enumerator, so renumbering MemoryUnit would
    // change what existing saves mean.
    EXPECT_EQ(saved["ram"][0]["sizeOfRAM"]["unit"], 2);

    ItemStack back;
    EXPECT_TRUE(rig::serial::FromJson(saved, back));
    EXPECT_EQ(back.ItemsCount(), 3);
    EXPECT_EQ(back.ram[0]->sizeOfRAM.size, 8.0f);
    EXPECT_EQ(back.vc[0]->ShortName(), "NSI V1");
}

}  // namespace

TEST(ItemStackTest, NullEntriesReadFromATradeAreDropped) {
    rig::testing::LogCapture logs;
    ItemStack bag;
    rig::serial::FromText(R"({"cpu":[null,null],"tg":[null],"ram":[{"model":"R1"},null]})", bag);
    EXPECT_EQ(bag.ItemsCount(), 1);
    EXPECT_EQ(bag.ram[0]->model, "R1");
    EXPECT_TRUE(bag.tg.empty());
    EXPECT_TRUE(logs.Contains("[ItemStack] 2 empty entries of 'cpu' dropped on reading"));
    EXPECT_TRUE(logs.Contains("[ItemStack] 1 empty entry of 'tg' dropped on reading"));
    // Each list is warned of once, however many times the text is read on its way in.
    EXPECT_EQ(logs.Count(rig::LogType::Warning), 3);  // cpu, tg and ram, once each
    // With nothing left to draw, a draw reports so rather than handing out a null part.
    ItemStack prize;
    ItemStack onlyPaste;
    rig::serial::FromText(R"({"tg":[null]})", onlyPaste);
    EXPECT_FALSE(prize.AddRandomItemFromItemStack(onlyPaste));
}
