/*
 * Checks the static catalogue lists and what is derived from them: the whole views, the lists by
 * category, the bags by manufacturer and the lookup by short name. A test builds a pattern,
 * usually from one shared helper, loads it and compares short names in catalogue order, or
 * pointers where identity matters. Since derived views can be kept between calls, several tests
 * read them before changing the lists and again afterwards. The fixture unloads on both sides of
 * each test because the lists belong to the process.
 */
#include <gtest/gtest.h>

#include "engine/ProcessState.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/tests/CatalogueFixtures.h"

using namespace Caseworks::Data;
using Caseworks::Data::testing::Entry;
using Caseworks::Data::testing::Part;

namespace {

class HardWareDBTest : public ::testing::Test {
protected:
    void SetUp() override { HardWareDBTestAccess::Unload(); }
    void TearDown() override { HardWareDBTestAccess::Unload(); }

    // One or two entries of every list; "ASOS X1" is both a case and a board.
    static HWPattern Small() {
        // Fifteen records: two cases, two processors, two programs and one in each of the other
        // nine lists. The counts and indexes in the tests rest on this, so a record added here
        // changes them.
        HWPattern d;
        d.pcCaseList = {Entry<PCCasePattern>(Part<PCCase>("ASOS", "X1")),
                        Entry<PCCasePattern>(Part<PCCase>("DEEPCOL", "C2", Rarity::Exclusive))};
        d.motherBoardList = {Entry<MotherBoardPattern>(Part<MotherBoard>("ASOS", "X1"))};
        d.cpuList = {Entry<CPUPattern>(Part<CPU>("INTOL", "G1")),
                     Entry<CPUPattern>(Part<CPU>("INTOL", "G2", Rarity::Santa))};
        d.videoCardList = {Entry<VideoCardPattern>(Part<VideoCard>("NSI", "V1"))};
        d.ramList = {Entry<RAMPattern>(Part<RAM>("GODRAM", "R1"))};
        d.hddList = {Entry<HDDPattern>(Part<HDD>("SGATE", "H1"))};
        d.ssdList = {Entry<SSDPattern>(Part<SSD>("SGATE", "S1", Rarity::Quantum))};
        d.powerSupplyList = {Entry<PowerSupplyPattern>(Part<PowerSupply>("AEROCOL", "P1"))};
        d.coolerList = {Entry<CoolerPattern>(Part<Cooler>("DEEPCOL", "K1", Rarity::Innovation))};
        d.thermalGreaseList = {Entry<ThermalGreasePattern>(Part<ThermalGrease>("DEEPCOL", "Z9"))};
        // Systems and programs are built with their own constructors, because they have a name and
        // version in place of a manufacturer.
        d.osList = {Entry<OSPattern>(std::make_shared<OS>(
            90, Rarity::Normal, "WINDOWS", "7", OSArchitecture::X64, LicenseDuration::INFINITY_))};
        d.osPList = {Entry<OSProgrammPattern>(std::make_shared<OSProgram>(
                         10, 0, Rarity::Normal, "AVAST", "FREE", LicenseDuration::Y1)),
                     // same short name as the system above
                     Entry<OSProgrammPattern>(std::make_shared<OSProgram>(
                         5, 0, Rarity::Normal, "WINDOWS", "7", LicenseDuration::Y1))};
        return d;
    }

    // Keeps order and duplicates, so comparing the result checks both.
    static std::vector<std::string> Names(const HardWareDB::List<Item>& items) {
        std::vector<std::string> names;
        for (const auto& i : items) names.push_back(i->ShortName());
        return names;
    }
};

TEST_F(HardWareDBTest, ViewsBeforeLoadingAreEmptyAndFillAtTheNextCallAfterLoading) {
    // These early calls are part of the test: a view built while nothing is loaded must not stay
    // empty once the catalogue arrives.
    EXPECT_TRUE(HardWareDB::Items().empty());
    EXPECT_TRUE(HardWareDB::GetItems().empty());
    EXPECT_EQ(HardWareDB::GetItem("ASOS X1"), nullptr);
    EXPECT_TRUE(HardWareDB::GetItemsStackByManufacturer("ASOS").ItemsCount() == 0);
    LoadHWDB(Small());
    EXPECT_EQ(HardWareDB::Items().size(), 15u);
    EXPECT_EQ(HardWareDB::GetItems().size(), 15u);
    // The two views hold the same entries but are separate list objects.
    EXPECT_NE(&HardWareDB::Items(), &HardWareDB::GetItems());
}

TEST_F(HardWareDBTest, WholeViewsHoldEveryEntryOnceInCatalogueOrder) {
    LoadHWDB(Small());
    // ASOS X1 and WINDOWS 7 appear twice because entries are not merged by short name.
    const std::vector<std::string> expected = {
        "ASOS X1",    "DEEPCOL C2", "ASOS X1",   "INTOL G1",   "INTOL G2",
        "NSI V1",     "GODRAM R1",  "SGATE H1",  "SGATE S1",   "AEROCOL P1",
        "DEEPCOL K1", "DEEPCOL Z9", "WINDOWS 7", "AVAST FREE", "WINDOWS 7"};
    EXPECT_EQ(Names(HardWareDB::Items()), expected);
    EXPECT_EQ(Names(HardWareDB::GetItems()), expected);
    // the views hand out the catalogue objects themselves
    EXPECT_EQ(HardWareDB::Items()[3].get(), HardWareDB::cpus[0].get());
}

TEST_F(HardWareDBTest, GetItemFindsTheFirstEqualShortNameInCatalogueOrder) {
    LoadHWDB(Small());
    // The case wins over the board of the same name because cases come first in the catalogue, and
    // the system wins over the program for the same reason.
    EXPECT_EQ(HardWareDB::GetItem("ASOS X1").get(), HardWareDB::PCCases[0].get());
    EXPECT_EQ(HardWareDB::GetItem("WINDOWS 7").get(), HardWareDB::OSs[0].get());
    // The match is on the whole name with its letter case, so neither a lower-case spelling nor
    // the manufacturer alone finds anything.
    EXPECT_EQ(HardWareDB::GetItem("asos X1"), nullptr);
    EXPECT_EQ(HardWareDB::GetItem("ASOS"), nullptr);
}

TEST_F(HardWareDBTest, CategoryViews) {
    LoadHWDB(Small());
    struct Case {
        HWCategory category;
        std::vector<std::string> names;  // empty with `none` for no list
        bool none = false;
    };
    // DRIVES joins hard disks and SSDs, and OS joins systems and programs. A category that stands
    // for no list gives no value at all, which a caller can tell from an empty list.
    const Case cases[] = {
        {HWCategory::PCCase, {"ASOS X1", "DEEPCOL C2"}},
        {HWCategory::MB, {"ASOS X1"}},
        {HWCategory::CPU, {"INTOL G1", "INTOL G2"}},
        {HWCategory::RAM, {"GODRAM R1"}},
        {HWCategory::VC, {"NSI V1"}},
        {HWCategory::DRIVES, {"SGATE H1", "SGATE S1"}},
        {HWCategory::HDD, {"SGATE H1"}},
        {HWCategory::SSD, {"SGATE S1"}},
        {HWCategory::PS, {"AEROCOL P1"}},
        {HWCategory::COOLER, {"DEEPCOL K1"}},
        {HWCategory::TG, {"DEEPCOL Z9"}},
        {HWCategory::OS, {"WINDOWS 7", "AVAST FREE", "WINDOWS 7"}},
        {HWCategory::NONE, {}, true},
        {HWCategory("motherboard"), {}, true},
        {HWCategory("Item"), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category.name);
        auto items = HardWareDB::GetItems(c.category);
        ASSERT_EQ(items.has_value(), !c.none);
        if (items) {
            EXPECT_EQ(Names(*items), c.names);
        }
    }
    // a new list each call
    auto a = HardWareDB::GetItems(HWCategory::CPU);
    a->clear();
    EXPECT_EQ(HardWareDB::GetItems(HWCategory::CPU)->size(), 2u);
}

TEST_F(HardWareDBTest, ManufacturerBagsLeaveOutExclusiveAndCompareExactly) {
    // Adds an Exclusive case and a Quantum card for ASOS, and a maker whose parts are Exclusive
    // throughout, to tell a filter on Exclusive from one on rare parts in general.
    HWPattern d = Small();
    d.pcCaseList.push_back(Entry<PCCasePattern>(Part<PCCase>("ASOS", "X9", Rarity::Exclusive)));
    d.pcCaseList.push_back(Entry<PCCasePattern>(Part<PCCase>("APPLE", "MAC", Rarity::Exclusive)));
    d.coolerList.push_back(Entry<CoolerPattern>(Part<Cooler>("APPLE", "FAN", Rarity::Exclusive)));
    d.videoCardList.push_back(
        Entry<VideoCardPattern>(Part<VideoCard>("ASOS", "V2", Rarity::Quantum)));
    LoadHWDB(d);

    ItemStack asos = HardWareDB::GetItemsStackByManufacturer("ASOS");
    EXPECT_EQ(asos.pcCase.size(), 1u);
    // The bag holds the catalogue object itself, so changing a part taken from a bag changes the
    // catalogue too.
    EXPECT_EQ(asos.pcCase[0].get(), HardWareDB::PCCases[0].get());
    EXPECT_EQ(asos.mb.size(), 1u);
    EXPECT_EQ(asos.vc.size(), 1u);
    // The X1 case, the X1 board and the V2 card make 3; the X9 case is left out as Exclusive.
    EXPECT_EQ(asos.ItemsCount(), 3);

    struct Case {
        const char* manufacturer;
        int count;
    };
    const Case cases[] = {
        {"asos", 0},     // letter case matters
        {"APPLE", 0},    // Exclusive parts only
        {"DEEPCOL", 2},  // its case is Exclusive; the Innovation cooler and the paste count
        {"INTOL", 2},    // a Santa part counts
        {"SGATE", 2},    // a Quantum part counts
        {"WINDOWS", 0},  // systems and programs have no manufacturer
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manufacturer);
        ItemStack bag = HardWareDB::GetItemsStackByManufacturer(c.manufacturer);
        EXPECT_EQ(bag.ItemsCount(), c.count);
        EXPECT_TRUE(bag.pc.empty() && bag.os.empty() && bag.osP.empty());
    }
}

TEST_F(HardWareDBTest, ReloadingReplacesTheListsButListsTakenEarlierKeepTheirEntries) {
    LoadHWDB(Small());
    // Copies the list but shares its records, which keeps them alive when the reload drops them
    // from the catalogue.
    HardWareDB::List<CPU> kept = HardWareDB::cpus;
    HWPattern other;
    other.cpuList = {Entry<CPUPattern>(Part<CPU>("RMD", "R1"))};
    LoadHWDB(other);
    ASSERT_EQ(HardWareDB::cpus.size(), 1u);
    EXPECT_EQ(HardWareDB::cpus[0]->model, "R1");
    // The second pattern has processors alone, so the other lists must be emptied and not carried
    // over.
    EXPECT_TRUE(HardWareDB::PCCases.empty());
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->model, "G1");
}

TEST_F(HardWareDBTest, RecordsFindTheirTemplatesInTheLoadedCatalogue) {
    LoadHWDB(Small());
    auto found = CPU::Find("INTOL", "G2");
    ASSERT_NE(found, nullptr);
    // Find hands out a copy, unlike the views and GetItem, so a caller may change the result
    // without touching the template.
    EXPECT_NE(found.get(), HardWareDB::cpus[1].get());  // a copy
    EXPECT_EQ(found->rarity, Rarity::Santa);
    // Opened after the successful lookup, so the message found below belongs to the failed one.
    rig::testing::LogCapture logs;
    EXPECT_EQ(CPU::Find("INTOL", "X"), nullptr);
    EXPECT_TRUE(logs.Contains("The object wasnt found! [ INTOL X ]"));
}

TEST_F(HardWareDBTest, EntriesWithoutARecordAreSkippedAndLogged) {
    HWPattern d = Small();
    CPUPattern empty;
    empty.model = "lost entry";
    // Placed between G1 and G2, so G2 is entry 2 of the pattern but ends up at index 1 of the
    // loaded list. The warning counts by position in the pattern.
    d.cpuList.insert(d.cpuList.begin() + 1, empty);
    rig::testing::LogCapture logs;
    LoadHWDB(d);
    ASSERT_EQ(HardWareDB::cpus.size(), 2u);
    EXPECT_EQ(HardWareDB::cpus[1]->model, "G2");
    EXPECT_EQ(logs.Count(rig::LogType::Warning), 1);
    EXPECT_TRUE(logs.Contains("entry 1 of cpuList (\"lost entry\") has no record"));
    // every later walk meets records only
    for (const auto& item : HardWareDB::Items()) EXPECT_NE(item, nullptr);
    EXPECT_NE(HardWareDB::GetItem("INTOL G2"), nullptr);
}

TEST_F(HardWareDBTest, TheResetPointPutsBackTheLastLoadedCatalogue) {
    LoadHWDB(Small());
    // Holds the record so that the check after the reset can compare the pointer, not just the
    // name.
    const auto ssd = HardWareDB::SSDs.at(0);
    // Besides checking the count, this makes the view before the lists are edited, so a stale one
    // would show up after the reset.
    ASSERT_EQ(HardWareDB::Items().size(), 15u);
    // what one test does to the lists
    HardWareDB::SSDs.clear();
    HardWareDB::cpus.push_back(Part<CPU>("INTOL", "G9"));
    HardWareDB::OSPrograms.clear();
    // Undoes edits made directly on the lists: the cleared ones are filled again and the added
    // processor is gone.
    rig::ProcessState::Reset();
    // the next one starts from the catalogue as loaded, the same entries, the views rebuilt
    ASSERT_EQ(HardWareDB::SSDs.size(), 1u);
    EXPECT_EQ(HardWareDB::SSDs[0], ssd);
    EXPECT_EQ(HardWareDB::cpus.size(), 2u);
    EXPECT_EQ(HardWareDB::OSPrograms.size(), 2u);
    EXPECT_EQ(HardWareDB::Items().size(), 15u);
    EXPECT_EQ(HardWareDB::GetItem("INTOL G9"), nullptr);
    EXPECT_EQ(HardWareDB::GetItems(HWCategory::SSD)->size(), 1u);

    // after an unload the reset keeps the catalogue empty
    HardWareDBTestAccess::Unload();
    // A stray entry put in after the unload has to vanish, and the catalogue loaded earlier must
    // not come back.
    HardWareDB::HDDs.push_back(Part<HDD>("SGATE", "H7"));
    rig::ProcessState::Reset();
    EXPECT_TRUE(HardWareDB::HDDs.empty());
    EXPECT_TRUE(HardWareDB::Items().empty());
}

}  // namespace
