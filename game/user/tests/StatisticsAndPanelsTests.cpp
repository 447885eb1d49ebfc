// Play statistics, small stored models, the privacy-policy panel and the small holders.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/AppInformation.h"
#include "game/user/PrivacyPolicyController.h"
#include "game/user/UserStatisticsService.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using Stats = UserStatisticsService::UserStatistics;

// Each test plays several starts of the game in one process. The manual clock is moved, the
// service is built anew, and the saved text is read back, so the checks see what was stored and
// not what the service holds in memory.
class StatisticsTest : public testing::UserTest {
protected:
    // Hides the fixture's static Stored(), which reads the player record; a test here that wants
    // that one has to write UserTest::Stored().
    Stats Stored() { return JSON::From<Stats>(rig::PlayerPrefs::GetString(Stats::PP_KEY)); }
    void StartService() {
        // The earlier service goes at once, so the new component counts as another session and not
        // as a second copy beside the old one.
        if (auto* s = UserStatisticsService::instance())
            rig::Object::DestroyImmediate(s->gameObject());
        rig::GameObject::Create("Stats")->AddComponent<UserStatisticsService>();
        Frames(1);
    }
    // Days count from 1, so day 1 adds nothing to the base midnight; SetLocalTime(2, 0, 30) lies
    // 86400 + 1800 = 88200 seconds after it.
    void SetLocalTime(int day, int hour, int minute) {
        // The manual clock runs in UTC; the test zone is UTC too.
        clock->Set(rig::WallTime{
            std::chrono::seconds{1767225600 + (day - 1) * 86400 + hour * 3600 + minute * 60}});
    }
    rig::testing::ZoneScope zone{"UTC"};
};

TEST_F(StatisticsTest, SessionsAndReturnsAreCounted) {
    SetLocalTime(1, 23, 50);
    StartService();
    Stats first = Stored();
    EXPECT_EQ(first.sessions, 1);
    EXPECT_EQ(first.retention, 1);
    EXPECT_EQ(first.totalTime, 5) << "saved at once, then every interval";
    // Just past one interval: the total grows by a whole step from 5 to 10, not by the 5.1 seconds
    // that went by.
    Seconds(5.1f);
    EXPECT_EQ(Stored().totalTime, 10);

    // The same day: no return counted. After midnight: one.
    SetLocalTime(1, 23, 55);
    StartService();
    EXPECT_EQ(Stored().sessions, 2);
    EXPECT_EQ(Stored().retention, 1);
    // Only 35 minutes after the last start, yet a return: the calendar date decides, not the hours
    // between.
    SetLocalTime(2, 0, 30);
    StartService();
    EXPECT_EQ(Stored().sessions, 3);
    EXPECT_EQ(Stored().retention, 2);
    // The clock set back counts nothing.
    SetLocalTime(1, 12, 0);
    StartService();
    EXPECT_EQ(Stored().retention, 2);
    EXPECT_EQ(Stored().sessions, 4);
}

TEST_F(StatisticsTest, ModelsLoadNewUntilSavedAndSurviveDamage) {
    EXPECT_FALSE(BattleStats::Has());
    EXPECT_EQ(BattleStats::GetModelName(), "BattleStatsModel");
    BattleStats stats = BattleStats::Load();
    EXPECT_EQ(stats.winsCount, 0);
    stats.winsCount = 4;
    stats.Save();
    EXPECT_TRUE(BattleStats::Has());
    EXPECT_EQ(BattleStats::Load().winsCount, 4);
    // Written under the name GetModelName() gives, so it overwrites the model saved above.
    // Unreadable text must end in a fresh model and a log entry.
    rig::PlayerPrefs::SetString("BattleStatsModel", "not json");
    EXPECT_EQ(BattleStats::Load().winsCount, 0);
    EXPECT_TRUE(logs->Contains("[Model]"));
}

TEST_F(StatisticsTest, AcceptingThePrivacyPolicySavesAndTurnsTapsOnAgain) {
    auto user = NewLocalUser();
    auto* panel = rig::GameObject::Create("Privacy")->AddComponent<PrivacyPolicyController>();
    Frames(1);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    panel->AcceptPrivacyPolicy();
    // An accepted policy only marks the record, so the write is forced before the stored text is
    // read.
    DataBaseController::FlushSave();
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
    EXPECT_TRUE(user->accountInfo->privacyPolicyAccepted);
    EXPECT_NE(UserTest::Stored().find("\"privacyPolicyAccepted\":true"), std::string::npos);
}

TEST(HoldersTest, VersionNumbersResultsAndTexts) {
    // Where the described form and the rule disagree, the rule counts: "1.2.34.5" is 345.
    EXPECT_EQ(AppInformation::VersionNumber("1.2.34.5"), 345);
    EXPECT_EQ(AppInformation::VersionNumber("1.2"), std::nullopt);
    EXPECT_EQ(AppInformation::VersionNumber("1.2.ab.c"), std::nullopt);
    rig::Application::SetVersion("1.2.34.5");
    // The last two numbers decide here: 35 and 0 give 350, above the running 345, so the running
    // game is outdated; 33 and 9 give 339, so it is newer.
    AppInformation newer{"b", "1.2.35.0", false}, older{"b", "1.2.33.9", false};
    EXPECT_TRUE(newer.IsOutDatedVersion());
    EXPECT_FALSE(newer.IsNewerVersion());
    EXPECT_TRUE(older.IsNewerVersion());
    AppInformation same{"b", "1.2.34.5", false};
    EXPECT_TRUE(same.IsLatestVersion());

    // Two results are equal when their outcome is, whatever their texts say.
    EXPECT_EQ(LoadingBlockResult(true, "a"), LoadingBlockResult(true, "b"));
    EXPECT_FALSE(LoadingBlockResult::DONE == LoadingBlockResult::ERROR);

    Debuger d;
    d.Add("a", "1");
    d.Add("b", "2");
    EXPECT_EQ(d.ToString(), "\n[a] 1\n[b] 2");
}

}  // namespace
}  // namespace Caseworks::User
