// The temperature model: the channels' maxima from the parts, one pass with its noise (and
// an overshoot coming back in the same pass), temperatures over stepped time with and
// without load against values worked out by hand, the readout, and the overheating
// shutdown on the real panel.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/os/TemperatureController.h"
#include "game/os/tests/PanelFixture.h"

using Caseworks::Data::PC;

namespace {

// Draws given by the test, in order; 0 once they run out.
void Draws(std::deque<float> d) {
    auto shared = std::make_shared<std::deque<float>>(std::move(d));
    TemperatureHandler::noiseSource = [shared] {
        if (shared->empty()) return 0.0f;
        float v = shared->front();
        shared->pop_front();
        return v;
    };
}

struct MaxCase {
    float maxTemperature, area;
    int tdp, coolTdp;
    float expected;
};

TEST(TemperatureModel, ProcessorMaximumFromLimitPasteAndExcessHeat) {
    const std::vector<MaxCase> cases = {
        {100, 1, 95, 95, 90},   // full paste, cooler matches: the limit - 10
        {100, 0, 95, 95, 105},  // no paste: + 15
        {100, 0.5f, 95, 95, 97.5f}, {100, 1, 116, 95, 100},  // 21 W over: 10 (in halves, truncated)
        {100, 1, 74, 95, 80},                                // 21 W under: -10
        {100, 1, 117, 95, 101},                              // 22 W over: 11
        {20, 1, 0, 200, 25},                                 // below the room: raised to it
        {3000, 0, 95, 95, 1500},                             // cut to 1500
    };
    for (const auto& c : cases) {
        PC pc = Caseworks::Data::testing::MakeCompletePC();
        pc.CPUs[0]->maxTemperature = c.maxTemperature;
        pc.CPUs[0]->thermalGreaseArea = c.area;
        pc.CPUs[0]->TDP = c.tdp;
        pc.cooler->maxCoolTDP = c.coolTdp;
        EXPECT_FLOAT_EQ(TemperatureController::CPUMaximum(pc, 25), c.expected)
            << c.maxTemperature << " " << c.area << " " << c.tdp << " " << c.coolTdp;
        // Without a video card the graphics channel has the processor's limits.
        EXPECT_FLOAT_EQ(TemperatureController::VideoCardMaximum(pc, 25), c.expected);
    }
}

TEST(TemperatureModel, VideoCardMaximumFromItsWear) {
    PC pc = Caseworks::Data::testing::MakeCompletePC();
    pc.videoCards = {Caseworks::Data::testing::MakeCard()};
    for (auto [wear, expected] :
         std::vector<std::pair<float, float>>{{100, 70}, {50, 80}, {0, 90}}) {
        pc.videoCards[0]->wear = wear;
        EXPECT_FLOAT_EQ(TemperatureController::VideoCardMaximum(pc, 25), expected) << wear;
    }
}

TEST(TemperatureModel, APassClimbsWithNoiseAndComesBackFromAnOvershoot) {
    Draws({1});
    TemperatureHandler h(25, 90);
    EXPECT_FLOAT_EQ(h.temperature, 26);
    EXPECT_FLOAT_EQ(h.metaTemperature, 25);
    h.SetPerfomance(2);  // clamped to 1
    EXPECT_FLOAT_EQ(h.perfomance, 1);
    EXPECT_FLOAT_EQ(h.metaTemperature, 90);
    Draws({2, -1});
    h.Step();  // 26 + 2 + 0.6 x 64, still below: the second draw is not taken
    EXPECT_FLOAT_EQ(h.temperature, 66.4f);
    h.temperature = 89;
    Draws({2, 0.5f});
    h.Step();  // up to 91.6, then down by 0.5 + 0.6 x 1.6
    EXPECT_FLOAT_EQ(h.temperature, 90.14f);
    TemperatureHandler::noiseSource = {};
}

TEST(TemperatureModel, LoadsOfTheStates) {
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::Off), 0);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::BIOS), 0);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::BIOSLoading), 0.2f);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::LinuxDownloading), 0.3f);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::OSInstallingStep2), 0.45f);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::OSWorkSpace), 0.7f);
    EXPECT_FLOAT_EQ(TemperatureController::LoadOf(SoftwareState::OSGaming), 1);
}

class TemperaturePanelTest : public os_testing::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Draws({});
        auto& cpu = *computer->CPUs[0];
        cpu.maxTemperature = 100;
        cpu.thermalGreaseArea = 1;
        cpu.TDP = 95;
        computer->cooler->maxCoolTDP = 95;
    }
    void TearDown() override {
        TemperatureHandler::noiseSource = {};
        PanelFixture::TearDown();
    }
    TemperatureController* Temperatures(SoftwareController* c) {
        return c->GetComponent<TemperatureController>();
    }
};

// Without noise each pass keeps 0.4 of the distance to the target. The channels step before
// the controller gives them the load of the state, so the first pass after a change of
// state still aims at the old target.
TEST_F(TemperaturePanelTest, TemperaturesFollowTheLoadOverTime) {
    auto* c = Open(computer);
    auto* t = Temperatures(c);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->cpuTemperatureHandler.maxTemperature, 90);
    c->softwareState = SoftwareState::OSWorkSpace;  // load 0.7: target 25 + 0.7 x 65 = 70.5
    const std::vector<std::pair<float, float>> expected = {
        {1.5f, 25}, {2.5f, 52.3f}, {3.5f, 63.22f}, {4.5f, 67.588f}};
    float now = 0;
    for (auto [at, temperature] : expected) {
        Seconds(at - now);
        now = at;
        EXPECT_NEAR(t->cpuTemperatureHandler.temperature, temperature, 1e-3) << "at " << at;
        EXPECT_NEAR(t->videoCardTemperatureHandler.temperature, temperature, 1e-3) << "at " << at;
    }
    EXPECT_EQ(TextAt(c, "Temperatures/CPUTemperature"), "67\u00B0C");
    Seconds(7);  // ten passes toward the target: 70.5 - 45.5 x 0.4^10
    EXPECT_NEAR(t->cpuTemperatureHandler.temperature, 70.49523f, 1e-3);
    EXPECT_EQ(TextAt(c, "Temperatures/CPUTemperature"), "70\u00B0C");
    EXPECT_EQ(c->softwareState, SoftwareState::OSWorkSpace);
}

TEST_F(TemperaturePanelTest, WithoutLoadBothChannelsRestAtTheRoomTemperature) {
    computer->videoCards = {Caseworks::Data::testing::MakeCard()};
    auto* c = Open(computer);
    auto* t = Temperatures(c);
    c->softwareState = SoftwareState::BIOS;
    Seconds(10.5f);
    EXPECT_FLOAT_EQ(t->cpuTemperatureHandler.temperature, 25);
    EXPECT_FLOAT_EQ(t->videoCardTemperatureHandler.temperature, 25);
    EXPECT_EQ(TextAt(c, "Temperatures/VideoCardTemperature"), "25\u00B0C");
    // A new card reaches about 70 in a game.
    EXPECT_FLOAT_EQ(t->videoCardTemperatureHandler.maxTemperature, 70);
}

TEST_F(TemperaturePanelTest, TheReadoutTruncatesTowardZero) {
    auto* c = Open(computer);
    auto* t = Temperatures(c);
    for (auto [value, text] : std::vector<std::pair<float, std::string>>{
             {47.9f, "47\u00B0C"}, {25, "25\u00B0C"}, {-0.5f, "0\u00B0C"}, {-1.5f, "-1\u00B0C"}}) {
        t->cpuTemperatureHandler.temperature = value;
        t->DisplayTemperature();
        EXPECT_EQ(TextAt(c, "Temperatures/CPUTemperature"), text) << value;
    }
}

// No paste: maximum 105. In a game the target is 105: 25, 73, 92.2, 99.88, 102.952; the
// pass that sees 102.952 above the limit of 100 shuts the computer down.
TEST_F(TemperaturePanelTest, AnOverheatedProcessorShutsTheComputerDown) {
    computer->CPUs[0]->thermalGreaseArea = 0;
    auto* c = Open(computer);
    auto* t = Temperatures(c);
    c->softwareState = SoftwareState::OSGaming;
    Seconds(4.5f);
    EXPECT_NEAR(t->cpuTemperatureHandler.temperature, 99.88f, 1e-3);
    EXPECT_EQ(c->softwareState, SoftwareState::OSGaming);
    EXPECT_FALSE(Find(c, "BSODPanel")->activeSelf());
    Seconds(1);
    EXPECT_EQ(c->softwareState, SoftwareState::Off);
    EXPECT_TRUE(Find(c, "BSODPanel")->activeSelf());
    EXPECT_FLOAT_EQ(t->cpuTemperatureHandler.metaTemperature, 25);
    // Off, it cools toward the room.
    Seconds(10);
    EXPECT_LT(t->cpuTemperatureHandler.temperature, 26);
    EXPECT_EQ(c->softwareState, SoftwareState::Off);
}

TEST_F(TemperaturePanelTest, TheDesktopStaysBelowTheLimitWhereAGameDoesNot) {
    computer->CPUs[0]->thermalGreaseArea = 0;  // maximum 105; the desktop aims at 81
    auto* c = Open(computer);
    c->softwareState = SoftwareState::OSWorkSpace;
    Seconds(30);
    EXPECT_EQ(c->softwareState, SoftwareState::OSWorkSpace);
    EXPECT_NEAR(Temperatures(c)->cpuTemperatureHandler.temperature, 81, 0.01);
}

}  // namespace
