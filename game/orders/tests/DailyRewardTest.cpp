// The daily reward over days of trusted time from a loopback time server: the first check
// makes the record and offers the first reward; the collect button pays once however often it
// is pressed; the next reward comes a whole day later, not before and not when the trusted
// time goes back; and each of the five rewards with its limits.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/time/TimeUtility.h"
#include "game/orders/DailyRewardWindow.h"
#include "game/room/MainController.h"
#include "game/setup/GameSetup.h"
#include "game/user/records/orders/DailyReward.h"
#include "game/user/tests/UserFixture.h"
#include "services/Settings.h"
#include "services/tests/LoopbackPeers.h"

namespace {

using Caseworks::User::SkillType;
using rig::DateTime;

class DailyRewardTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        peer.server().Get("/time.php", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(answerMutex);
            res.set_content(answer, "text/plain");
        });
        peer.Start();
        rig::Settings::Set("TimeServerHost", peer.url());
        rig::GameObject::Create("TimeUtility")->AddComponent<TimeUtility>();
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        user = NewLocalUser();
        user->tutorialPassed = true;
    }
    void TearDown() override {
        peer.Stop();
        MainController::onUpdateDescription = [] {};
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }

    // A start of the game with the server answering `text`: the trusted time is fetched and
    // the main room runs the check it armed. Returns whether the check found a reward due.
    bool StartWithServerTime(const std::string& text) {
        {
            std::lock_guard lock(answerMutex);
            answer = text;
        }
        MainController::onUpdateDescription = nullptr;
        Caseworks::Data::DailyRewardController::Initialize();
        EXPECT_TRUE(rig::testing::Pump([] { return bool(MainController::onUpdateDescription); }));
        if (!MainController::onUpdateDescription) return false;
        MainController::onUpdateDescription();
        return user->dailyReward && user->dailyReward->AvailableToCollect(Parse(text));
    }
    static DateTime Parse(const std::string& text) {
        DateTime t;
        EXPECT_TRUE(DateTime::TryParseExact(text, "yyyy-MM-dd-HH-mm-ss", t));
        return t;
    }
    DailyRewardWindow* OpenWindow(const std::string& text) {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Career/DailyRewardPanel");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        auto* w = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        Frames(1);
        auto* c = w->GetComponent<DailyRewardWindow>();
        if (c) c->Generate(Parse(text));
        return c;
    }

    rig::testing::HttpPeer peer;
    std::mutex answerMutex;
    std::string answer;
    rig::GameObject* canvas = nullptr;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(DailyRewardTest, OneRewardPerTrustedDayPaidOnceHoweverOftenCollectIsPressed) {
    const std::string day1 = "2026-03-01-10-00-00";
    // The first check makes the record a day back, so the first reward is due at once.
    ASSERT_TRUE(StartWithServerTime(day1));
    EXPECT_EQ(user->dailyReward->activeStep, 0);
    EXPECT_EQ(user->dailyReward->lastCollectTime, "2026-02-28T10:00:00");

    DailyRewardWindow* w = OpenWindow(day1);
    ASSERT_TRUE(w);
    Seconds(1.2f);
    EXPECT_EQ(w->Blocks[0].Block->GetComponent<rig::Image>()->sprite, w->Blocks[0].Active);
    EXPECT_EQ(w->Blocks[1].Block->GetComponent<rig::Image>()->sprite, w->Blocks[1].Idle);
    // A double tap on the button, and the call once more: one payment.
    w->CollectButton->onClick.Invoke();
    w->CollectButton->onClick.Invoke();
    w->Collect();
    EXPECT_FLOAT_EQ(user->currency->USD(), 1200);
    EXPECT_EQ(user->dailyReward->activeStep, 1);
    EXPECT_EQ(user->dailyReward->lastCollectTime, "2026-03-01T10:00:00");
    EXPECT_FALSE(w->CollectButton->interactable());

    // A second window for the same trusted time (the room's check again) pays nothing.
    MainController::onUpdateDescription();
    DailyRewardWindow* again = OpenWindow(day1);
    ASSERT_TRUE(again);
    again->Collect();
    EXPECT_FLOAT_EQ(user->currency->USD(), 1200);
    EXPECT_EQ(user->dailyReward->activeStep, 1);

    // A minute short of a day: nothing; the clock set back: nothing, the record unchanged.
    EXPECT_FALSE(StartWithServerTime("2026-03-02-09-59-00"));
    EXPECT_FALSE(StartWithServerTime("2026-02-20-10-00-00"));
    EXPECT_EQ(user->dailyReward->lastCollectTime, "2026-03-01T10:00:00");
    EXPECT_EQ(user->dailyReward->activeStep, 1);

    // A whole day later the next reward: bitcoin.
    const std::string day2 = "2026-03-02-10-00-00";
    ASSERT_TRUE(StartWithServerTime(day2));
    w = OpenWindow(day2);
    ASSERT_TRUE(w);
    w->Collect();
    w->Collect();
    EXPECT_FLOAT_EQ(user->currency->BTC(), 0.3f);
    EXPECT_EQ(user->dailyReward->activeStep, 2);
    EXPECT_FLOAT_EQ(user->currency->USD(), 1200);
}

TEST_F(DailyRewardTest, NothingBeforeTheTutorialIsPassed) {
    user->tutorialPassed = false;
    EXPECT_FALSE(StartWithServerTime("2026-03-01-10-00-00"));
    EXPECT_FALSE(user->dailyReward);
}

TEST_F(DailyRewardTest, EachRewardAndItsLimits) {
    // Skills: two steps each of the four, the one at 19 of 20 stops at 20; building stays.
    user->skills->SetSkillStep(SkillType::Mining, 19);
    DailyRewardWindow::Pay(*user, 2);
    EXPECT_EQ(user->skills->GetStep(SkillType::Mining), 20);
    EXPECT_EQ(user->skills->GetStep(SkillType::Overclocking), 3);
    EXPECT_EQ(user->skills->GetStep(SkillType::SoftwareInstalling), 3);
    EXPECT_EQ(user->skills->GetStep(SkillType::Spreading), 3);
    EXPECT_EQ(user->skills->GetStep(SkillType::Building), 0);

    // The monitor: a slow one becomes the 240 Hz one; a better one is kept as it is.
    struct MonitorCase {
        int prefabId;
        int wantPrefab;
        int wantFrequency;
    };
    for (const auto& c : {MonitorCase{0, 3, 240}, MonitorCase{2, 3, 240}, MonitorCase{5, 5, 60}}) {
        SCOPED_TRACE(c.prefabId);
        user->property->monitor.prefabId = c.prefabId;
        user->property->monitor.frequencyLimit = 60;
        DailyRewardWindow::Pay(*user, 3);
        EXPECT_EQ(user->property->monitor.prefabId, c.wantPrefab);
        EXPECT_EQ(user->property->monitor.frequencyLimit, c.wantFrequency);
    }

    // The case, twice: two new cases with their own hashes.
    const size_t cases = user->inventory->pcCase.size();
    DailyRewardWindow::Pay(*user, 4);
    DailyRewardWindow::Pay(*user, 4);
    ASSERT_EQ(user->inventory->pcCase.size(), cases + 2);
    const auto& a = user->inventory->pcCase[cases];
    const auto& b = user->inventory->pcCase[cases + 1];
    EXPECT_EQ(a->model, b->model);
    EXPECT_EQ(a->wear, 100);
    EXPECT_NE(a->hwHash, b->hwHash);

    // After the fifth reward the cycle starts again.
    Caseworks::Data::DailyReward record;
    record.activeStep = 4;
    record.Collect(Parse("2026-03-05-10-00-00"));
    EXPECT_EQ(record.activeStep, 0);
}

}  // namespace
