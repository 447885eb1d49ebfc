/*
 * Checks the conversion between enum values and their names, both for a named enum and for one
 * without names. Values that have no name pass through text as plain numbers, so they survive a
 * round trip. An enum nested in a class gets its names inside that class, and they also serve as
 * dictionary keys.
 */
#include <gtest/gtest.h>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {
struct Holder {
    enum class Mode { Off = 0, On = 5 };
    RIG_ENUM_NAMES_IN_CLASS(Mode, Off, On)
};
}  // namespace

TEST(SerialEnumNames, ValuesAndNamesBothWays) {
    using N = ser::EnumNames<Skill>;
    const std::pair<Skill, const char*> table[] = {
        {Skill::Spreading, "Spreading"},       {Skill::SoftwareInstalling, "SoftwareInstalling"},
        {Skill::Overclocking, "Overclocking"}, {Skill::Mining, "Mining"},
        {Skill::Building, "Building"},
    };
    for (auto [value, name] : table) {
        EXPECT_EQ(N::Name(value), name);
        EXPECT_EQ(N::Parse(name), value);
    }
    EXPECT_EQ(N::Values().size(), 5u);
    // Parsing ignores case here, though Name returns the declared spelling.
    EXPECT_EQ(N::Parse("mining"), Skill::Mining);
    EXPECT_FALSE(N::Parse("Flying").has_value());
    EXPECT_EQ(N::ToText(static_cast<Skill>(9)), "9");
    EXPECT_EQ(N::FromText("9"), static_cast<Skill>(9));
    // The whole text must be a number; a leading 9 is not enough.
    EXPECT_FALSE(N::FromText("9x").has_value());
    EXPECT_FALSE(N::FromText("").has_value());

    EXPECT_FALSE(ser::EnumNames<Socket>::known);
    EXPECT_EQ(ser::EnumNames<Socket>::ToText(Socket::AM4), "4");
    EXPECT_EQ(ser::EnumNames<Holder::Mode>::Name(Holder::Mode::On), "On");
    EXPECT_EQ(ser::ToText(std::map<Holder::Mode, int>{{Holder::Mode::On, 1}}), R"({"On":1})");
}
