/*
 * Checks how filter options are collected from the loaded catalogue and how a filter then accepts
 * or refuses records. The fixture loads a small invented catalogue and generates the option table
 * from it; tests read that table directly, or build a filter for a category, set values by key and
 * put each record to it. Catalogue and table are both static state, so the order of load and
 * generate matters and teardown clears the two of them. The key lists of the categories are
 * checked without the fixture, since they do not depend on loaded records.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/tests/CatalogueFixtures.h"

using namespace Caseworks::Data;
using Caseworks::Data::testing::Entry;
using Caseworks::Data::testing::Part;

namespace {

using Options = std::vector<std::string>;

class HWFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        HardWareDBTestAccess::Unload();
        HWPattern d;
        // The model number is the length of the list before the push, so the boards become B0, B1
        // and B2. The expected short names further down depend on the order of the calls.
        auto board = [&](const char* maker, Socket socket, RAMType ram, Chipset chipset) {
            auto b = Part<MotherBoard>(maker,
                                       std::string("B") + std::to_string(d.motherBoardList.size()));
            b->socket = socket;
            b->ramType = SupportedRAMType(ram);
            b->chipset = chipset;
            d.motherBoardList.push_back(Entry<MotherBoardPattern>(b));
        };
        // The first and third boards differ in chipset but share maker, socket and RAM type. A
        // socket value alone therefore keeps two boards, and adding the chipset narrows them to
        // one.
        board("ASOS", Socket::LGA1151, RAMType::DDR4, Chipset::INTELH110);
        board("NSI", Socket::AM4, RAMType::DDR3_4, Chipset::AMDB450);
        board("ASOS", Socket::LGA1151, RAMType::DDR4, Chipset::INTELZ390);
        auto hdd = Part<HDD>("SGATE", "H1");
        hdd->size = MemorySize(1, MemoryUnit::Tb);
        auto ssd = Part<SSD>("SGATE", "S1");
        // The sizes are 1 TB, 240 GB and 1 TB across two lists, so the drive options must be
        // merged over hard disks and SSDs before duplicates are dropped.
        ssd->size = MemorySize(240, MemoryUnit::Gb);
        auto ssd2 = Part<SSD>("DW", "S2");
        ssd2->size = MemorySize(1, MemoryUnit::Tb);
        d.hddList = {Entry<HDDPattern>(hdd)};
        d.ssdList = {Entry<SSDPattern>(ssd), Entry<SSDPattern>(ssd2)};
        auto box = Part<PCCase>("NZXN", "C1");
        box->suppff = {FormFactor::FF_ATX, FormFactor::FF_MICRO_ATX};
        auto small = Part<PCCase>("ZALMVN", "C2");
        // ATX comes second here but was already met in the first case, so the options read ATX,
        // MICRO ATX, MINI ITX.
        small->suppff = {FormFactor::FF_MINI_ITX, FormFactor::FF_ATX};
        d.pcCaseList = {Entry<PCCasePattern>(box), Entry<PCCasePattern>(small)};
        auto cool = [&](int tdp) {
            auto c = Part<Cooler>("DEEPCOL", "K" + std::to_string(tdp));
            c->maxCoolTDP = tdp;
            // 65 and 95 give box coolers and 125 a water cooler: three records, two cooler types.
            c->coolerType = tdp > 100 ? CoolerType::WaterCooler : CoolerType::BoxCooler;
            d.coolerList.push_back(Entry<CoolerPattern>(c));
        };
        cool(65);
        cool(95);
        cool(125);
        auto ram = Part<RAM>("GODRAM", "R1");
        ram->ramType = RAMType::DDR4;
        // Stored in megabytes on purpose of the size cases: the option is shown as 16384MB, yet a
        // filter value of 16GB has to match it, as 16 * 1024 = 16384.
        ram->sizeOfRAM = MemorySize(16384, MemoryUnit::Mb);
        d.ramList = {Entry<RAMPattern>(ram)};
        d.thermalGreaseList = {Entry<ThermalGreasePattern>(Part<ThermalGrease>("DEEPCOL", "Z9"))};
        LoadHWDB(d);
        // Has to follow LoadHWDB, because the options are taken from the records loaded at the
        // time of the call.
        HWFilter::GenerateHWFilters();
    }
    void TearDown() override {
        HardWareDBTestAccess::Unload();
        HWFilter::hwFilters.reset();
    }

    // Both lookups are dereferenced unchecked, so the category and the key must be present in the
    // table. The reference points into the table and must not be used after it is generated again
    // or reset.
    static const Options& OptionsOf(const HWCategory& c, const char* key) {
        return *HWFilter::hwFilters->Find(c)->Find(key);
    }
};

TEST_F(HWFilterTest, OptionsAreDistinctInOrderOfFirstAppearance) {
    // Stops here if there is no table, since OptionsOf would otherwise dereference an empty
    // pointer.
    ASSERT_TRUE(HWFilter::hwFilters);
    struct Case {
        HWCategory category;
        const char* key;
        Options options;
    };
    // For the drives the hard disk gives 1TB, the first SSD 240GB, and the second SSD repeats 1TB
    // and adds nothing. DDR3_4 stays one option and is not split into two RAM types.
    const Case cases[] = {
        {HWCategory::MB, HWFilter::MANUFACTURER, {"ASOS", "NSI"}},
        {HWCategory::MB, HWFilter::SOCKET, {"LGA 1151", "AM4"}},
        {HWCategory::MB, HWFilter::RAMTYPE, {"DDR4", "DDR3_4"}},
        {HWCategory::MB, HWFilter::CHIPSET, {"INTEL H110", "AMD B450", "INTEL Z390"}},
        {HWCategory::DRIVES, HWFilter::MANUFACTURER, {"SGATE", "DW"}},
        {HWCategory::DRIVES, HWFilter::MEMORYSIZE, {"1TB", "240GB"}},
        {HWCategory::PCCase, HWFilter::FORMFACTOR, {"ATX", "MICRO ATX", "MINI ITX"}},
        {HWCategory::COOLER, HWFilter::COOLERTYPE, {"Box Cooler", "Water Cooler"}},
        {HWCategory::COOLER, HWFilter::MAXCOOLINGTDP, {"65", "95", "125"}},
        {HWCategory::RAM, HWFilter::MEMORYSIZE, {"16384MB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category.name) + " " + c.key);
        EXPECT_EQ(OptionsOf(c.category, c.key), c.options);
    }
    // keys in the order of the category's table
    std::vector<std::string> keys;
    for (const auto& [key, options] : *HWFilter::hwFilters->Find(HWCategory::MB))
        keys.push_back(key);
    EXPECT_EQ(keys, (Options{HWFilter::MANUFACTURER, HWFilter::SOCKET, HWFilter::RAMTYPE,
                             HWFilter::CHIPSET}));
    // categories without records, and those that never have filters, are absent
    for (const auto& c : {HWCategory::CPU, HWCategory::VC, HWCategory::PS, HWCategory::TG,
                          HWCategory::HDD, HWCategory::SSD, HWCategory::OS})
        EXPECT_FALSE(HWFilter::hwFilters->ContainsKey(c)) << c.name;
    // A category built anew from the text finds the entry, so the table is keyed by name and not
    // by object.
    EXPECT_TRUE(HWFilter::hwFilters->ContainsKey(HWCategory("MotherBoard")));
}

TEST_F(HWFilterTest, GeneratingAgainReplacesTheTable) {
    // With nothing loaded the table still exists but has no categories, which differs from the
    // unset pointer that teardown leaves.
    HardWareDBTestAccess::Unload();
    HWFilter::GenerateHWFilters();
    ASSERT_TRUE(HWFilter::hwFilters);
    EXPECT_EQ(HWFilter::hwFilters->size(), 0u);
}

TEST_F(HWFilterTest, FiltersOfTheTableMatchTheCatalogue) {
    struct Case {
        const char* name;
        HWCategory category;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::string> matches;  // short names of the category's records
    };
    // The cooling value is a lower bound: 95 drops K65 and keeps K95 and K125. A key foreign to
    // the record does not refuse it, while a value that cannot be read as a size refuses the
    // record.
    const Case cases[] = {
        {"new filter: all values", HWCategory::MB, {}, {"ASOS B0", "NSI B1", "ASOS B2"}},
        {"socket", HWCategory::MB, {{HWFilter::SOCKET, "LGA 1151"}}, {"ASOS B0", "ASOS B2"}},
        {"socket and chipset",
         HWCategory::MB,
         {{HWFilter::SOCKET, "LGA 1151"}, {HWFilter::CHIPSET, "INTEL Z390"}},
         {"ASOS B2"}},
        {"combined RAM type taken by name",
         HWCategory::MB,
         {{HWFilter::RAMTYPE, "DDR3_4"}},
         {"NSI B1"}},
        {"either form factor of a case",
         HWCategory::PCCase,
         {{HWFilter::FORMFACTOR, "ATX"}},
         {"NZXN C1", "ZALMVN C2"}},
        {"mini ITX", HWCategory::PCCase, {{HWFilter::FORMFACTOR, "MINI ITX"}}, {"ZALMVN C2"}},
        {"cooling at least",
         HWCategory::COOLER,
         {{HWFilter::MAXCOOLINGTDP, "95"}},
         {"DEEPCOL K95", "DEEPCOL K125"}},
        {"drive size", HWCategory::DRIVES, {{HWFilter::MEMORYSIZE, "1TB"}}, {"SGATE H1", "DW S2"}},
        {"16GB matches 16384MB", HWCategory::RAM, {{HWFilter::MEMORYSIZE, "16GB"}}, {"GODRAM R1"}},
        {"a key the records do not know",
         HWCategory::RAM,
         {{HWFilter::IGPU, "None"}},
         {"GODRAM R1"}},
        {"an unreadable value", HWCategory::RAM, {{HWFilter::MEMORYSIZE, "lots"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter starts with its keys at the all option, so keys that a case does not set
        // restrict nothing.
        HWFilter filter(c.category);
        for (const auto& [key, value] : c.values) filter.SetFilterValue(key, value);
        std::vector<std::string> matched;
        // Kept in a local because each call makes a new list; a loop directly over the
        // dereferenced temporary could outlive the list it walks.
        const auto items = HardWareDB::GetItems(c.category);
        for (const auto& item : *items) {
            // The list holds Item pointers and the filter is applied through Hardware. The cast
            // would give null for a record of another branch, so the table must keep to categories
            // of hardware parts.
            auto hw = std::dynamic_pointer_cast<Hardware>(item);
            if (hw->ApplyFilter(filter)) matched.push_back(hw->ShortName());
        }
        // Compares order as well as content, so matches must come in catalogue order.
        EXPECT_EQ(matched, c.matches);
    }
}

TEST(HWFilterKeys, EachGroupHasItsKeysInShownOrder) {
    using F = HWFilter;
    const std::vector<std::pair<HWCategory, std::vector<std::string>>> cases = {
        {HWCategory::MB, {F::MANUFACTURER, F::SOCKET, F::RAMTYPE, F::CHIPSET}},
        {HWCategory::CPU, {F::MANUFACTURER, F::SOCKET, F::COUNTCORES, F::IGPU}},
        {HWCategory::RAM, {F::MANUFACTURER, F::RAMTYPE, F::MEMORYSIZE}},
        {HWCategory::VC, {F::MANUFACTURER, F::MEMORYSIZE, F::POWERCONNECTORS}},
        {HWCategory::DRIVES, {F::MANUFACTURER, F::MEMORYSIZE}},
        {HWCategory::PS, {F::MANUFACTURER, F::POWER}},
        {HWCategory::COOLER, {F::MANUFACTURER, F::COOLERTYPE, F::MAXCOOLINGTDP}},
        {HWCategory::PCCase, {F::MANUFACTURER, F::FORMFACTOR}},
        // a drive's own category, the paste and the systems are filtered by no keys
        {HWCategory::HDD, {}},
        {HWCategory::SSD, {}},
        {HWCategory::TG, {}},
        {HWCategory::OS, {}},
    };
    for (const auto& [category, expected] : cases) {
        // Copied into a vector of strings so that the comparison is by text and in order, not by
        // the address of the keys.
        const auto& keys = HWFilter::KeysOf(category);
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), expected) << category.name;
    }
}

TEST_F(HWFilterTest, ElementsAreSetAndLookedUpByKey) {
    HWFilter filter(HWCategory::PCCase);
    ASSERT_EQ(filter.filters.size(), 2u);
    EXPECT_TRUE(filter.filters[0].IsAllOption() && filter.filters[1].IsAllOption());
    EXPECT_EQ(filter.filters[1].key, HWFilter::FORMFACTOR);

    // The first call appends an element for the unknown key and the second overwrites it, so the
    // count goes from 2 to 3 and stays there.
    filter.SetFilterValue("extra", "x");
    filter.SetFilterValue("extra", "y");
    ASSERT_EQ(filter.filters.size(), 3u);
    EXPECT_EQ(filter.GetFilterByKey("extra").value, "y");

    // Looking up an absent key returns a fresh element at the all option and does not add it to
    // the filter, as the unchanged count shows.
    HWFilterElement missing = filter.GetFilterByKey("absent");
    EXPECT_EQ(missing.key, "absent");
    EXPECT_TRUE(missing.IsAllOption());
    EXPECT_EQ(filter.filters.size(), 3u);

    std::vector<HWFilterElement> given{HWFilterElement("k", "v")};
    // Elements handed over directly are taken as they are, with nothing added from the option
    // table.
    HWFilter kept(given);
    EXPECT_EQ(kept.filters.size(), 1u);
    EXPECT_FALSE(kept.filters[0].IsAllOption());
}

TEST_F(HWFilterTest, AFilterOfACategoryWithoutOptionsIsEmptyAndLogged) {
    rig::testing::LogCapture logs;
    // The fixture loads no processors, so the table has no entry for them; the filter comes out
    // empty with one error line.
    HWFilter filter(HWCategory::CPU);
    EXPECT_TRUE(filter.filters.empty());
    EXPECT_EQ(logs.Count(rig::LogType::Error), 1);
    // Without a table at all the constructor must still give an empty filter. The error count is
    // taken above, so it covers the processor filter alone.
    HWFilter::hwFilters.reset();
    HWFilter before(HWCategory::MB);
    EXPECT_TRUE(before.filters.empty());
}

}  // namespace
