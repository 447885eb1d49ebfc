// Values that a save or a peer can spoil are repaired as they are read: wear is a
// percentage, a price is a finite number.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/serial/Serial.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/OS.h"

namespace Caseworks::Data {
namespace {

TEST(ReadRepairTest, WearIsClampedToAPercentage) {
    struct Case {
        const char* wear;
        float read;
        bool logged;
    } cases[] = {{"-300", 0, true},         {"150", 100, true},         {"\"NaN\"", 0, true},
                 {"\"Infinity\"", 0, true}, {"\"-Infinity\"", 0, true}, {"40", 40, false},
                 {"0", 0, false},           {"100", 100, false}};
    for (const Case& c : cases) {
        rig::testing::LogCapture logs;
        CPU cpu;
        rig::serial::FromText(std::string(R"({"factoryPrice":200,"wear":)") + c.wear + "}", cpu);
        EXPECT_EQ(cpu.wear, c.read) << c.wear;
        EXPECT_EQ(logs.Contains("wear"), c.logged) << c.wear;
        // The resale price stays between 0.45 and 0.9 of the list price.
        EXPECT_GE(cpu.GetPrice(), 200 * 0.45f) << c.wear;
        EXPECT_LE(cpu.GetPrice(), 200 * 0.9f) << c.wear;
    }
}

TEST(ReadRepairTest, APriceThatIsNotFiniteKeepsTheOneBefore) {
    for (const char* price : {"1e39", "-1e39", "\"NaN\"", "\"Infinity\""}) {
        rig::testing::LogCapture logs;
        OS os(25, Rarity::Rare, "WINDOS", "10", OSArchitecture::X64, LicenseDuration::Y1);
        rig::serial::FromText(std::string(R"({"factoryPrice":)") + price + "}", os);
        EXPECT_EQ(os.factoryPrice, 25) << price;
        EXPECT_TRUE(logs.Contains("factoryPrice")) << price;
    }
    CPU cpu;
    rig::serial::FromText(R"({"factoryPrice":3e38})", cpu);
    EXPECT_EQ(cpu.factoryPrice, 3e38f);
}

}  // namespace
}  // namespace Caseworks::Data
