// The BIOS setup screen: the limits by skill step and kind, text that is not a whole number,
// the kinds that cannot be overclocked keeping -1; and on the real panel: what the screen
// shows, a valid Apply saved, an invalid one crashing the computer and restoring the
// defaults, Reset, the theme, and a press whose power-on ended before its spinner did.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/json/JSON.h"
#include "game/os/BIOSController.h"
#include "game/os/tests/PanelFixture.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::BIOS;
using Caseworks::Data::PC;
using Caseworks::User::SkillType;

namespace {

const BIOSFactors kFactors{{1.1f, 1.5f}, {1.1f, 1.4f}, {1.1f, 1.4f}, {1.1f, 1.4f}};

// A CPU of 3000 MHz, one RAM model at 2400 MHz (twice), one card model at 1500 / 7000 MHz.
PC Overclockable() {
    PC pc = Caseworks::Data::testing::MakeCompletePC();
    pc.CPUs[0]->frequency = 3000;
    pc.RAMs.push_back(Caseworks::Data::testing::MakeRAM());
    pc.videoCards = {Caseworks::Data::testing::MakeCard(), Caseworks::Data::testing::MakeCard()};
    pc.InitializeBIOS();
    return pc;
}

struct LimitCase {
    const char* what;
    int step;  // of 20
    BIOSEntry entry;
    BIOSCheck expected;
};

TEST(BIOSRules, LimitsGrowWithTheSkillStepAndHoldAtTheirEnds) {
    const PC pc = Overclockable();
    const std::vector<LimitCase> cases = {
        {"CPU at the step-0 limit", 0, {"100", "33", "2400", "1500", "7000"}, BIOSCheck::Valid},
        {"CPU one MHz over at step 0",
         0,
         {"3301", "1", "2400", "1500", "7000"},
         BIOSCheck::CPUTooHigh},
        {"CPU inside at step 10", 10, {"100", "38", "2400", "1500", "7000"}, BIOSCheck::Valid},
        {"CPU over at step 10", 10, {"100", "40", "2400", "1500", "7000"}, BIOSCheck::CPUTooHigh},
        {"CPU at the step-20 limit", 20, {"100", "45", "2400", "1500", "7000"}, BIOSCheck::Valid},
        {"CPU one MHz over at step 20",
         20,
         {"4501", "1", "2400", "1500", "7000"},
         BIOSCheck::CPUTooHigh},
        {"CPU below 1000 whatever the skill",
         20,
         {"100", "9", "2400", "1500", "7000"},
         BIOSCheck::CPUTooLow},
        {"CPU at 1000", 0, {"100", "10", "2400", "1500", "7000"}, BIOSCheck::Valid},
        {"CPU product does not wrap round",
         20,
         {"65536", "65536", "2400", "1500", "7000"},
         BIOSCheck::CPUTooHigh},
        {"RAM 599", 0, {"100", "30", "599", "1500", "7000"}, BIOSCheck::RAMTooLow},
        {"RAM 600", 0, {"100", "30", "600", "1500", "7000"}, BIOSCheck::Valid},
        {"RAM at the step-0 limit", 0, {"100", "30", "2640", "1500", "7000"}, BIOSCheck::Valid},
        {"RAM over at step 0", 0, {"100", "30", "2641", "1500", "7000"}, BIOSCheck::RAMTooHigh},
        {"RAM at the step-20 limit", 20, {"100", "30", "3360", "1500", "7000"}, BIOSCheck::Valid},
        {"GPU core 99", 0, {"100", "30", "2400", "99", "7000"}, BIOSCheck::GPUTooLow},
        {"GPU memory 99", 0, {"100", "30", "2400", "1500", "99"}, BIOSCheck::GPUTooLow},
        {"GPU 100 and 100", 0, {"100", "30", "2400", "100", "100"}, BIOSCheck::Valid},
        {"GPU core over at step 0",
         0,
         {"100", "30", "2400", "1651", "7000"},
         BIOSCheck::GPUTooHigh},
        {"GPU memory over at step 0",
         0,
         {"100", "30", "2400", "1500", "7701"},
         BIOSCheck::GPUMemoryTooHigh},
        {"GPU at the step-20 limits", 20, {"100", "30", "2400", "2100", "9800"}, BIOSCheck::Valid},
    };
    for (const auto& c : cases) {
        BIOS bios = *pc.bios;
        EXPECT_EQ(BIOSRules::Read(pc, c.entry, c.step / 20.0f, kFactors, bios), c.expected)
            << c.what;
    }
}

TEST(BIOSRules, TextThatIsNotAWholeNumberIsRefusedAndChangesNothing) {
    const PC pc = Overclockable();
    for (const char* bad : {"", "   ", "abc", "3.5", "1e3", "12a", "--4", "99999999999", "0x20"}) {
        for (int field = 0; field < 5; ++field) {
            BIOSEntry e{"100", "30", "2400", "1500", "7000"};
            std::string* texts[] = {&e.cpuBaseClock, &e.cpuClockMultiplier, &e.ramFrequency,
                                    &e.gpuFrequency, &e.gpuMemoryFrequency};
            *texts[field] = bad;
            BIOS bios = *pc.bios;
            EXPECT_EQ(BIOSRules::Read(pc, e, 0, kFactors, bios), BIOSCheck::NotAWholeNumber)
                << "\"" << bad << "\" in field " << field;
            EXPECT_EQ(bios.cpuClockMultiplier, 30) << bad;
        }
    }
    EXPECT_EQ(BIOSRules::WholeNumber(" 42 "), 42);
    EXPECT_EQ(BIOSRules::WholeNumber("+7"), 7);
    EXPECT_EQ(BIOSRules::WholeNumber("-7"), -7);
}

TEST(BIOSRules, KindsThatCannotBeOverclockedAreNotReadAndKeepMinusOne) {
    PC pc = Caseworks::Data::testing::MakeCompletePC();
    pc.RAMs.push_back(Caseworks::Data::testing::MakeRAM("R16"));
    pc.videoCards = {Caseworks::Data::testing::MakeCard("V1"),
                     Caseworks::Data::testing::MakeCard("V2")};
    pc.InitializeBIOS();
    ASSERT_EQ(pc.bios->ramFrequency, -1);
    BIOS bios = *pc.bios;
    EXPECT_EQ(BIOSRules::Read(pc, {"100", "30", "abc", "5", "99999999"}, 0, kFactors, bios),
              BIOSCheck::Valid);
    EXPECT_EQ(bios.cpuClockMultiplier, 30);
    EXPECT_EQ(bios.ramFrequency, -1);
    EXPECT_EQ(bios.gpuFrequency, -1);
    EXPECT_EQ(bios.gpuMemoryFrequency, -1);
}

TEST(BIOSRules, ThemeColoursAreHashAndSixOrEightHexDigits) {
    EXPECT_TRUE(BIOSRules::HtmlColor("#0F15B5"));
    EXPECT_TRUE(BIOSRules::HtmlColor("#0F15B5FF"));
    for (const char* bad : {"", "0F15B5", "#0F1", "#0F15B", "#0G15B5", "red", "#0F15B5F"})
        EXPECT_FALSE(BIOSRules::HtmlColor(bad)) << bad;
}

// ---- on the panel

class BIOSScreenTest : public os_testing::PanelFixture {
protected:
    static constexpr const char* kTabs = "Screen/BIOS/BIOSPanel/Tabs/";
    BIOSController* Enter(SoftwareController* c) {
        c->StartBIOS();
        Seconds(1.1f);
        EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
        Seconds(2.1f);
        EXPECT_TRUE(Find(c, "Screen/BIOS/BIOSPanel")->activeInHierarchy());
        return Find(c, "Screen/BIOS")->GetComponent<BIOSController>();
    }
    void Type(SoftwareController* c, const std::string& path, const std::string& text) {
        Find(c, kTabs + path)->GetComponent<rig::InputField>()->SetText(text);
    }
    void Apply(SoftwareController* c) {
        Tap(c, "Screen/BIOS/BIOSPanel/ApplyButton");
        Seconds(2.1f);
    }
    static constexpr const char* kMultiplier =
        "CPUTab/CPUOverclocking/CPUOverclockingCPUMultiplier";
};

TEST_F(BIOSScreenTest, ShowsTheComputerAndItsIntegratedGraphics) {
    auto* c = Open(computer);
    Enter(c);
    const std::string t = kTabs;
    EXPECT_EQ(TextAt(c, t + "InformationTab/InformationCPU"), "INTOL C5 ( 3.4GHz )");
    EXPECT_EQ(TextAt(c, t + "InformationTab/InformationRAM"), "1 x [ MEMCO R8 ]");
    // No video card: 3450 MHz / 4, the module's frequency, no overclocking block at all.
    EXPECT_EQ(TextAt(c, t + "GPUTab/GPUInformation/GPUInformationGPUFrequency"), "862MHz");
    EXPECT_EQ(TextAt(c, t + "GPUTab/GPUInformation/GPUInformationGPUMemoryFrequency"), "2400MHz");
    EXPECT_FALSE(Find(c, t + "GPUTab/GPUOverclocking")->activeSelf());
    EXPECT_FALSE(Find(c, t + "GPUTab/GPUOverclockingNS")->activeSelf());
    EXPECT_EQ(Find(c, t + kMultiplier)->GetComponent<rig::InputField>()->text(), "34");
}

TEST_F(BIOSScreenTest, MixedModulesShowTypeAndSizeAndTheNotSupportedBlock) {
    computer->RAMs.push_back(Caseworks::Data::testing::MakeRAM(
        "R16", Caseworks::Data::RAMType::DDR4, {8, Caseworks::Data::MemoryUnit::Gb}));
    computer->InitializeBIOS();
    auto* c = Open(computer);
    Enter(c);
    const std::string t = kTabs;
    EXPECT_EQ(TextAt(c, t + "RAMTab/RAMInformation/RAMInformationRAM"), "DDR4 16GB");
    EXPECT_FALSE(Find(c, t + "RAMTab/RAMOverclocking")->activeSelf());
    EXPECT_TRUE(Find(c, t + "RAMTab/RAMOverclockingNS")->activeSelf());
}

struct ApplyCase {
    int step;
    std::string multiplier;
    bool valid;
};

// At step 1, the lowest a player has, the CPU may reach (1.1 + 0.4 / 20) x 3450 = 3864 MHz,
// at step 20 1.5 x 3450 = 5175 MHz.
TEST_F(BIOSScreenTest, ApplyKeepsAValidSettingAndCrashesTheComputerOnAnInvalidOne) {
    const std::vector<ApplyCase> cases = {{1, "38", true},   {1, "39", false},  {20, "51", true},
                                          {20, "52", false}, {1, "abc", false}, {1, "", false},
                                          {1, "3.5", false}, {1, "-37", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE("step " + std::to_string(k.step) + ", multiplier \"" + k.multiplier + "\"");
        user->skills->SetSkillStep(SkillType::Overclocking, k.step);
        computer->InitializeBIOS();
        auto* c = Open(computer);
        auto* bios = Enter(c);
        Type(c, kMultiplier, k.multiplier);
        Apply(c);
        const auto& stored = *computer->bios;
        if (k.valid) {
            EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
            EXPECT_FALSE(Find(c, "BSODPanel")->activeSelf());
            EXPECT_EQ(stored.cpuClockMultiplier, std::stoi(k.multiplier));
            EXPECT_EQ(bios->lastCheck(), BIOSCheck::Valid);
            Frames(1);
            EXPECT_NE(Stored().find("\"cpuClockMultiplier\":" + k.multiplier), std::string::npos);
        } else {
            EXPECT_EQ(c->softwareState, SoftwareState::Off);
            EXPECT_TRUE(Find(c, "BSODPanel")->activeSelf());
            EXPECT_EQ(stored.cpuClockMultiplier, 34);
            EXPECT_EQ(stored.ThemeColor, "#0F15B5");
        }
        rig::Object::DestroyImmediate(c->gameObject());
    }
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

TEST_F(BIOSScreenTest, FieldsOfKindsThatCannotBeOverclockedKeepMinusOne) {
    computer->RAMs.push_back(Caseworks::Data::testing::MakeRAM("R16"));
    computer->videoCards = {Caseworks::Data::testing::MakeCard("V1"),
                            Caseworks::Data::testing::MakeCard("V2")};
    computer->InitializeBIOS();
    auto* c = Open(computer);
    Enter(c);
    Type(c, "RAMTab/RAMOverclocking/RAMOverclockingRAMFrequency", "not a number");
    Type(c, "GPUTab/GPUOverclocking/GPUOverclockingGPUFrequency", "5");
    Type(c, kMultiplier, "36");
    Apply(c);
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
    EXPECT_EQ(computer->bios->cpuClockMultiplier, 36);
    EXPECT_EQ(computer->bios->ramFrequency, -1);
    EXPECT_EQ(computer->bios->gpuFrequency, -1);
    EXPECT_EQ(computer->bios->gpuMemoryFrequency, -1);
}

TEST_F(BIOSScreenTest, ResetRestoresTheDefaultsAndTheTheme) {
    auto* c = Open(computer);
    Enter(c);
    Tap(c, "Screen/BIOS/BIOSPanel/SettingsTabButton");
    Tap(c, "Screen/BIOS/BIOSPanel/Tabs/SettingsTab/Theme1");
    Type(c, kMultiplier, "36");
    Apply(c);
    EXPECT_EQ(computer->bios->cpuClockMultiplier, 36);
    EXPECT_EQ(computer->bios->ThemeColor, "#1B7F3BFF");
    Tap(c, "Screen/BIOS/BIOSPanel/ResetButton");
    Seconds(1.1f);
    EXPECT_EQ(computer->bios->cpuClockMultiplier, 34);
    EXPECT_EQ(computer->bios->cpuBaseClock, 100);
    EXPECT_EQ(computer->bios->ThemeColor, "#0F15B5");
    EXPECT_EQ(Find(c, std::string(kTabs) + kMultiplier)->GetComponent<rig::InputField>()->text(),
              "34");
}

TEST_F(BIOSScreenTest, APressWhosePowerOnEndedDoesNothing) {
    auto* c = Open(computer);
    Enter(c);
    Type(c, kMultiplier, "99");
    Tap(c, "Screen/BIOS/BIOSPanel/ApplyButton");
    Seconds(0.5f);
    c->TurnOff();  // the computer goes off while the spinner runs
    Seconds(2);
    EXPECT_EQ(c->softwareState, SoftwareState::Off);
    EXPECT_FALSE(Find(c, "BSODPanel")->activeSelf());
    EXPECT_EQ(computer->bios->cpuClockMultiplier, 34);
    // The reboot button likewise.
    Enter(c);
    Tap(c, "Screen/BIOS/BIOSPanel/RebootButton");
    Seconds(1);
    c->StartBIOS();
    Seconds(3);
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
}

TEST_F(BIOSScreenTest, RebootLeavesTheSetupForThePowerOnScreen) {
    auto* c = Open(computer);
    Enter(c);
    Tap(c, "Screen/BIOS/BIOSPanel/RebootButton");
    Seconds(2.1f);
    EXPECT_EQ(c->softwareState, SoftwareState::BIOSLoading);
}

// The record the order scenario starts from: a customer's computer in for an accepted order
// that asks for the processor's multiplier raised by a tenth. Not met at first; met once the
// BIOS screen has kept a multiplier of 32 (29 stock).
TEST_F(BIOSScreenTest, AnAcceptedOrdersOverclockingRequirementIsMetAfterOverclocking) {
    std::ifstream in("tests/scenarios/data/bios_order.json");
    std::stringstream text;
    text << in.rdbuf();
    auto record =
        std::make_shared<Caseworks::User::User>(JSON::From<Caseworks::User::User>(text.str()));
    ASSERT_EQ(record->GetInventory()->pc.size(), 1u);
    ASSERT_EQ(record->orders->orders.size(), 1u);
    Caseworks::User::DataBaseController::SetLocalUser(record);
    user = record;
    auto pc = record->GetInventory()->pc[0];
    const auto& order = record->orders->orders[0];
    ASSERT_TRUE(order.accepted);
    auto met = [&] {
        for (const auto& [kind, value] : order.requirements)
            if (!Caseworks::Data::CheckRequirement(*pc, kind, value)) return false;
        return true;
    };
    auto* c = Open(pc);
    Enter(c);
    EXPECT_FALSE(met());
    Type(c, kMultiplier, "31");  // 6.9 per cent: short of the order
    Apply(c);
    EXPECT_FALSE(met());
    Type(c, kMultiplier, "32");
    Apply(c);
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
    EXPECT_TRUE(met());
}

}  // namespace
