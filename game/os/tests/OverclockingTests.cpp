// The overclocking scene: the clock ranges by skill step, a clock outside the range starting
// at its nearer end, a part missing from the catalogue, truncation of what is shown and
// written, and on the real scene: the rows of a computer without a video card, two different
// cards given the first one's clocks, Reset and Close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/ui/Rolling.h"
#include "game/os/OverclockingController.h"
#include "game/os/tests/PanelFixture.h"
#include "game/room/PCCaseController.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::HardWareDB;
using Caseworks::User::SkillType;

namespace {

// One row of the skill table: the skill step out of 20 and the bounds expected for a clock of
// 3000.
struct RangeCase {
    int step;
    float min, max;
};

TEST(ClockRanges, WidthGrowsWithTheSkillStep) {
    const std::vector<RangeCase> cases = {
        {0, 2700, 3300}, {5, 2400, 3600}, {10, 2100, 3900}, {20, 1500, 4500}};
    // The rows fit a half-width of 0.1 + 0.4 x step / 20 of the centre clock. Step 5 gives 0.2, so
    // 3000 runs from 2400 to 3600; step 20 gives 0.5, so 1500 to 4500.
    for (const auto& c : cases) {
        ClockRange r = ClockRange::Around(3000, c.step / 20.0f);
        EXPECT_NEAR(r.minValue, c.min, 1e-2) << c.step;
        EXPECT_NEAR(r.maxValue, c.max, 1e-2) << c.step;
        EXPECT_NEAR(r.Value(), 3000, 1e-2) << "starts in the middle at step " << c.step;
    }
}

TEST(ClockRanges, ValuesStayInsideAndSliderPositionsMapBothWays) {
    ClockRange r(2700, 3300);
    // SetValue clamps to the nearer bound instead of rejecting the value, so 5000 becomes 3300 and
    // 10 becomes 2700.
    r.SetValue(5000);
    EXPECT_FLOAT_EQ(r.Value(), 3300);
    r.SetValue(10);
    EXPECT_FLOAT_EQ(r.Value(), 2700);
    // A slider position is a fraction of the width: 2700 + 0.25 x 600 = 2850, and
    // GetMultiplierValue gives the 0.25 back. Positions beyond 1 are clamped too, otherwise 1.5
    // would give 3600.
    r.SetValueByMultiplier(0.25f);
    EXPECT_FLOAT_EQ(r.Value(), 2850);
    EXPECT_FLOAT_EQ(r.GetMultiplierValue(), 0.25f);
    r.SetValueByMultiplier(1.5f);
    EXPECT_FLOAT_EQ(r.Value(), 3300);
    // A range of no width has no meaningful position. It must report 0, since dividing by the
    // width would give NaN and fail the comparison.
    ClockRange empty(0, 0);
    EXPECT_FLOAT_EQ(empty.GetMultiplierValue(), 0);
}

class OverclockingSceneTest : public os_testing::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        ASSERT_FALSE(HardWareDB::cpus.empty());
        // Step 1, the lowest a player has: ranges of 0.12 either way.
        user->skills->SetSkillStep(SkillType::Overclocking, 1);
    }
    // activePC and PCReferenceID are static and outlive the fixture, so they are cleared here;
    // otherwise the next test would start with this one's computer.
    void TearDown() override {
        OverclockingController::activePC = nullptr;
        OverclockingController::PCReferenceID = -1;
        PanelFixture::TearDown();
    }
    // A computer whose first CPU is a catalogue one.
    std::shared_ptr<Caseworks::Data::CPU> CatalogueCPU() {
        // A copy, because a test raises this clock while the catalogue entry must keep the native
        // one that the range is centred on.
        auto cpu = HardWareDB::cpus.front()->Copy();
        cpu->hwHash = "cpu99";
        computer->CPUs = {cpu};
        return cpu;
    }
    // Hands the computer over through the controller's statics before loading the scene, then runs
    // two frames so that the scene is up. Index 0 is the place of the fixture's computer in the
    // inventory. Returns null if the controller isn't found, so callers assert on the result
    // first.
    OverclockingController* Load() {
        OverclockingController::activePC = computer;
        OverclockingController::PCReferenceID = 0;
        EXPECT_TRUE(rig::SceneManager::LoadScene(7));
        Frames(2);
        auto* go = rig::GameObject::Find("Scene Controller");
        return go ? go->GetComponent<OverclockingController>() : nullptr;
    }
    std::string Text(const std::string& path) {
        rig::GameObject* go = rig::GameObject::Find("Canvas");
        rig::Transform* t = go ? go->transform()->Find(path) : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<rig::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // A missing path also counts as inactive. Only an expected true proves that the path exists,
    // as the video card test does for the core clock row.
    bool Active(const std::string& path) {
        rig::GameObject* go = rig::GameObject::Find("Canvas");
        rig::Transform* t = go ? go->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
};

TEST_F(OverclockingSceneTest, TheRangeIsCentredOnTheCatalogueClockAndStartsAtTheCurrentOne) {
    auto cpu = CatalogueCPU();
    const float native = float(cpu->frequency);
    cpu->frequency = int(native * 3);  // raised far past this player's range
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    EXPECT_EQ(rig::SceneManager::GetActiveScene().name, "Overclocking");
    // Step 1 gives 0.1 + 0.4 / 20 = 0.12 either way. Three times the native clock lies beyond 1.12
    // times, so the value starts at the right end.
    EXPECT_NEAR(oc->cpuFrequencyClock.minValue, 0.88f * native, 0.5f);
    EXPECT_NEAR(oc->cpuFrequencyClock.maxValue, 1.12f * native, 0.5f);
    EXPECT_FLOAT_EQ(oc->cpuFrequencyClock.Value(), oc->cpuFrequencyClock.maxValue);
    oc->ApplyOverclocking();
    EXPECT_EQ(computer->CPUs[0]->frequency, int(oc->cpuFrequencyClock.maxValue));
}

TEST_F(OverclockingSceneTest, APartMissingFromTheCatalogueCentresOnItsOwnClock) {
    // The test computer's CPU ("INTOL C5", 3450 MHz) is no catalogue entry.
    user->skills->SetSkillStep(SkillType::Overclocking, 20);
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    // Step 20 allows half the clock either way: 3450 x 0.5 = 1725 and 3450 x 1.5 = 5175.
    EXPECT_NEAR(oc->cpuFrequencyClock.minValue, 1725, 0.5f);
    EXPECT_NEAR(oc->cpuFrequencyClock.maxValue, 5175, 0.5f);
    EXPECT_FLOAT_EQ(oc->cpuFrequencyClock.Value(), 3450);
}

TEST_F(OverclockingSceneTest, WithoutAVideoCardOnlyTheProcessorRowShowsAndChanges) {
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    EXPECT_TRUE(Active("Panel/CPUFrequencyPanel"));
    EXPECT_FALSE(Active("Panel/GPUCoreFrequencyPanel"));
    EXPECT_FALSE(Active("Panel/GPUMemoryFrequencyPanel"));
    EXPECT_EQ(Text("Panel/CPUFrequencyPanel/Value"), "3450");
    // A slider position whose clock has a fraction: shown and written truncated.
    oc->cpuFrequencyClock.SetValue(3299.7f);
    // The clock was set directly, not through its slider, so the row has to be refreshed by hand.
    // 3299.7 lies inside 3036 to 3864 and isn't clamped; rounding would show 3300.
    oc->DisplayValues();
    EXPECT_EQ(Text("Panel/CPUFrequencyPanel/Value"), "3299");
    oc->ApplyOverclocking();
    EXPECT_EQ(computer->CPUs[0]->frequency, 3299);
    EXPECT_FALSE(oc->ApplyButton->interactable());
    EXPECT_TRUE(Active("Panel/ApplyButton/Content"));
    EXPECT_FALSE(Active("Panel/ApplyButton/LoadingCircle"));
    // The computer's record is checked straight after applying, the stored text only after another
    // frame, by which time the save must have been made.
    Frames(1);
    EXPECT_NE(Stored().find("\"frequency\":3299"), std::string::npos);
    // The BIOS record is not touched.
    EXPECT_EQ(computer->bios->cpuClockMultiplier, 34);
}

TEST_F(OverclockingSceneTest, EveryCardGetsTheClocksOfTheFirstCardsRanges) {
    auto first = Caseworks::Data::testing::MakeCard("V1");
    auto second = Caseworks::Data::testing::MakeCard("V2");
    second->hwHash = "vc002";
    // These clocks differ from the first card's so that the source of the result is visible: a
    // range around 900 would end at 1008, not 1680.
    second->coreFrequency = 900;
    second->memoryFrequency = 4000;
    computer->videoCards = {first, second};
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    EXPECT_TRUE(Active("Panel/GPUCoreFrequencyPanel"));
    // The slider moved to its right end: 1.12 x 1500 and 1.12 x 7000.
    oc->gpuCoreFrequencySlider->SetValue(1);
    oc->gpuMemoryFrequencySlider->SetValue(1);
    // DisplayValues isn't called here: moving the slider must itself update the clock and its row.
    EXPECT_EQ(Text("Panel/GPUCoreFrequencyPanel/Value"), "1680");
    oc->ApplyOverclocking();
    for (const auto& card : computer->videoCards) {
        EXPECT_EQ(card->coreFrequency, 1680);
        EXPECT_EQ(card->memoryFrequency, 7840);
    }
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

TEST_F(OverclockingSceneTest, ResetPutsTheSlidersBackToTheCatalogueClockWithoutWriting) {
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    // Position 0.9 in 3036 to 3864 is 3781.2, which is applied as 3781.
    oc->cpuFrequencySlider->SetValue(0.9f);
    oc->ApplyOverclocking();
    const int applied = computer->CPUs[0]->frequency;
    EXPECT_GT(applied, 3450);
    oc->ResetOverclocking();
    // The middle is still 3450 although the record now holds the applied clock, so Reset must not
    // centre the range on the record again. It also enables the button that applying had disabled.
    EXPECT_NEAR(oc->cpuFrequencySlider->value(), 0.5f, 1e-4);
    EXPECT_EQ(Text("Panel/CPUFrequencyPanel/Value"), "3450");
    EXPECT_TRUE(oc->ApplyButton->interactable());
    EXPECT_EQ(computer->CPUs[0]->frequency, applied);
}

TEST_F(OverclockingSceneTest, TheCaseAndMonitorStandOnTheTableAndCloseGoesBack) {
    auto* oc = Load();
    ASSERT_NE(oc, nullptr);
    rig::GameObject* table = oc->WorkshopTable.get();
    ASSERT_NE(table, nullptr);
    int monitors = 0, cases = 0;
    for (rig::Transform* child : table->transform()->ChildrenView()) {
        if (child->gameObject()->tag() == "Monitor") ++monitors;
        if (child->gameObject()->GetComponent<Rolling>()) ++cases;
        // Checked on every child of the table: the case is recognised by its Rolling component and
        // must not carry the PCCaseController.
        EXPECT_EQ(child->gameObject()->GetComponent<PCCaseController>(), nullptr);
    }
    EXPECT_EQ(monitors, 1);
    EXPECT_EQ(cases, 1);
    oc->Close();
    // The change of scene may take several frames. The limit of 120 makes a Close that never gets
    // there fail instead of hanging.
    for (int i = 0; i < 120 && rig::SceneManager::GetActiveScene().buildIndex != 1; ++i) Frames(1);
    EXPECT_EQ(rig::SceneManager::GetActiveScene().buildIndex, 1);
}

}  // namespace
