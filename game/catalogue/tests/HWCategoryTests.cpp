/*
 * Pins down that a hardware category is identified by its name alone, and that the fixed lists,
 * the lookup of a record type and the random draws keep to that rule. Categories built from text
 * are compared with the predefined ones, then a table pairs categories with records that their
 * type must admit or refuse. The last test seeds the shared random generator and tallies two
 * thousand draws from each of two sources.
 */
#include <algorithm>
#include <map>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/ItemStack.h"

using namespace Caseworks::Data;

namespace {

TEST(HWCategoryTest, CategoriesAreTheSameExactlyWhenTheirNamesAre) {
    const HWCategory board("MotherBoard");
    const HWCategory lower("motherboard");
    EXPECT_TRUE(board == HWCategory::MB);
    EXPECT_TRUE(board.Equals(&HWCategory::MB));
    EXPECT_FALSE(board.Equals(nullptr));
    EXPECT_TRUE(board == std::string("MotherBoard"));
    EXPECT_TRUE(std::string("MotherBoard") == board);
    EXPECT_TRUE(lower != HWCategory::MB);
    // std::count compares with operator==, so a count of 1 also shows that the name is not listed
    // twice.
    EXPECT_EQ(std::count(HWCategory::AllCategories.begin(), HWCategory::AllCategories.end(), board),
              1);
    EXPECT_EQ(std::count(HWCategory::AllCategories.begin(), HWCategory::AllCategories.end(), lower),
              0);
    // board is a separate object from MB, so it finds this entry only if the hash as well as the
    // equality follows the name.
    std::unordered_map<HWCategory, int> keyed{{HWCategory::MB, 1}};
    EXPECT_EQ(keyed.count(board), 1u);
    EXPECT_EQ(keyed.count(lower), 0u);
    // The text of a constant can differ from its identifier, which matters wherever a category is
    // built from a string.
    EXPECT_EQ(HWCategory::OS.ToString(), "Software");
    EXPECT_EQ(HWCategory::DRIVES.ToString(), "Drive");
}

TEST(HWCategoryTest, TheFixedListsInTheirOrder) {
    auto names = [](const std::vector<HWCategory>& list) {
        std::vector<std::string> n;
        for (const auto& c : list) n.push_back(c.name);
        return n;
    };
    // These ten are the thirteen of AllCategories without NONE, Drive and Software, in the same
    // relative order.
    EXPECT_EQ(names(HWCategory::Categories),
              (std::vector<std::string>{"PCCase", "MotherBoard", "CPU", "RAM", "VideoCard", "HDD",
                                        "SSD", "PowerSupply", "ThermalGrease", "Cooler"}));
    EXPECT_EQ(names(HWCategory::AllCategories),
              (std::vector<std::string>{"NONE", "PCCase", "MotherBoard", "CPU", "RAM", "Drive",
                                        "VideoCard", "HDD", "SSD", "PowerSupply", "ThermalGrease",
                                        "Software", "Cooler"}));
}

TEST(HWCategoryTest, ToTypeAdmitsTheNamedTypeAndTypesDerivedFromIt) {
    HDD disk;
    SSD flash;
    MotherBoard board;
    OS system;
    OSProgram program;
    Cooler cooler;
    struct Case {
        HWCategory category;
        bool hasType;
        std::vector<const Item*> admitted;
        std::vector<const Item*> refused;
    };
    // HWCategory("OS") has no type although HWCategory::OS has one, because the constant carries
    // the name "Software". Drive and Software each admit two record types, while HDD refuses an
    // SSD.
    const Case cases[] = {
        {HWCategory::NONE, false, {}, {}},
        {HWCategory("Item"), false, {}, {}},
        {HWCategory("Hardware"), false, {}, {}},
        {HWCategory("OS"), false, {}, {}},
        {HWCategory("OSProgram"), false, {}, {}},
        {HWCategory::DRIVES, true, {&disk, &flash}, {&board}},
        {HWCategory::OS, true, {&system, &program}, {&disk}},
        {HWCategory::HDD, true, {&disk}, {&flash}},
        {HWCategory::MB, true, {&board}, {&disk, &cooler}},
        {HWCategory::COOLER, true, {&cooler}, {&board}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category.name);
        auto type = c.category.ToType();
        // The assertion stops the test on a mismatch; a category that rightly has no type then
        // skips the checks that dereference it.
        ASSERT_EQ(type.has_value(), c.hasType);
        if (!type) continue;
        EXPECT_EQ(type->name, c.category.name);
        for (const Item* r : c.admitted) EXPECT_TRUE(type->IsInstance(*r));
        for (const Item* r : c.refused) EXPECT_FALSE(type->IsInstance(*r));
    }
}

TEST(HWCategoryTest, RandomCategoriesComeFromTheOwnableKinds) {
    // A fixed seed makes the tallies the same on each run, so the bounds below cannot fail by
    // chance now and then.
    rig::Random::InitState(12345);
    std::map<std::string, int> plain, wheel;
    for (int i = 0; i < 2000; ++i) {
        ++plain[HWCategory::GetRandomCategory().name];
        ++wheel[HWCategory::GetFortuneWheelRandomCategory().name];
    }
    EXPECT_EQ(plain.size(), 10u);
    EXPECT_EQ(plain.count("Drive") + plain.count("Software") + plain.count("NONE"), 0u);
    EXPECT_EQ(wheel.size(), 9u);
    EXPECT_EQ(wheel.count("HDD"), 0u);
    // operator[] inserts a missing key with 0, so the size of the wheel has to be checked before
    // this line.
    EXPECT_GT(wheel["SSD"], 0);
    // With 2000 draws over ten equal kinds the spread is about 13, so 120 lies some six deviations
    // below the mean.
    for (const auto& [name, n] : plain) EXPECT_GT(n, 120) << name;  // about 200 each
}

}  // namespace
