/*
 * Checks how a requirement's JSON value becomes the text shown for it, and what is logged when the
 * value cannot be read. One table drives the first test: each row has a kind, a value, the
 * expected text and the number of error lines, zero unless given. The second test looks at the
 * wording of a single error line.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "game/catalogue/ObjectTranslator.h"

using namespace Caseworks::Data;
using Json = nlohmann::ordered_json;
using Kind = PCRequirementType;

namespace {

TEST(ObjectTranslatorTest, TextOfEveryRequirementKind) {
    struct Case {
        Kind kind;
        Json value;
        std::string text;
        int errors = 0;
    };
    // Clock rows round to a whole number with halves going up, so 0.5 gives "1", while benchmarks
    // keep their fraction. A number outside an enumeration, such as socket 99, reads without error
    // and gives "Unknown enum"; text such as "abc" fails to read, logs once and falls back to the
    // name of value 0.
    const Case cases[] = {
        {Kind::Purpose, 2, "Mining"},
        {Kind::Purpose, 0, "Games"},
        {Kind::Socket, 2, "LGA 1151"},
        {Kind::Socket, 16, "AM4"},
        {Kind::Chipset, 45, "INTELZ390"},
        {Kind::RAMType, 4, "DDR3_4"},
        {Kind::RAMSize, Json{{"size", 16.0}, {"unit", 2}}, "16GB"},
        {Kind::TotalDriveMemorySize, Json{{"size", 0.5}, {"unit", 3}}, "0.5TB"},
        {Kind::PSPower, 550, "550"},
        {Kind::OverclockingCPU, 3.6, "4"},
        {Kind::OverclockingRAM, 3.4, "3"},
        {Kind::OverclockingVC, 0.5, "1"},
        {Kind::CPUManufacturer, "INTOL", "INTOL"},
        {Kind::CPUBenchmark, 2570.5, "2570.5"},
        {Kind::VideocardsBenchmark, 3300, "3300"},
        {Kind::InstallOS, "WINDOWS 10 PRO", "WINDOWS 10 PRO"},
        {Kind::Games, "CSGO", "CSGO"},
        {Kind::SSD, "", ""},
        {Kind::M2SSD, 1, ""},
        {Kind::WaterCooler, "", ""},
        {Kind::Viruses, "", ""},
        {Kind::Drivers, Json(), ""},
        {Kind::TrashFiles, "", ""},
        {Kind::Quantum, "", ""},
        {static_cast<Kind>(99), 5, ""},
        // values that do not read: enumerations and integers give 0 with one error line
        {Kind::Socket, "abc", "LGA 775", 1},
        {Kind::Purpose, 1.5, "Games", 1},
        {Kind::PSPower, "lots", "0", 1},
        {Kind::Socket, 99, "Unknown enum"},
        // a missing value shows nothing; an unreadable size or clock shows its text
        {Kind::Socket, Json(), ""},
        {Kind::RAMSize, "big", "big"},
        {Kind::RAMSize, Json{{"size", "x"}}, R"({"size":"x"})"},
        {Kind::OverclockingCPU, "fast", "fast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + c.value.dump());
        // A fresh capture for each row keeps one row's error lines out of the next row's count.
        rig::testing::LogCapture logs;
        EXPECT_EQ(ObjectTranslator::ObjectToString(c.kind, c.value), c.text);
        EXPECT_EQ(logs.Count(rig::LogType::Error), c.errors);
    }
}

TEST(ObjectTranslatorTest, AnUnreadableValueLogsItsText) {
    rig::testing::LogCapture logs;
    ObjectTranslator::ObjectToString(Kind::Chipset, "abc");
    auto errors = logs.Texts(rig::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(errors[0].rfind("[JSON DESERIALIZING ERROR]", 0), 0u);
    // The string value appears in the log without its JSON quotes.
    EXPECT_NE(errors[0].find("; JSON: abc"), std::string::npos);
}

}  // namespace
