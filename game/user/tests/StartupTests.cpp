// Start-up: the loading sequence with a stored, a damaged and a migrated record, the
// once-per-version hook, and the prizes of push messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/GameLoading.h"
#include "game/user/VersionMerger.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using testing::UserTest;

std::string Fixture(const std::string& name) {
    std::ifstream in("game/user/tests/data/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StartupTest : public UserTest {
protected:
    // Runs the loading scene's start-up over what the store holds now.
    void RunLoading() {
        auto* go = rig::GameObject::Create("Loading");
        go->AddComponent<GameLoading>();
        Seconds(3.2f);
    }
};

TEST_F(StartupTest, AVersionZeroRecordIsRepairedThenMigrated) {
    const std::string text = Fixture("version0_user.json");
    rig::PlayerPrefs::SetString("User", text);
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    ASSERT_TRUE(DataBaseController::FlushSave());
    auto user = DataBaseController::localUser();
    EXPECT_EQ(user->version, 1);
    EXPECT_EQ(user->stats->usrLvl.EXP(), 10500);
    EXPECT_EQ(user->stats->usrLvl.Level(), 7);
    EXPECT_EQ(user->stats->reputation, 1400);
    EXPECT_FLOAT_EQ(user->currency->USD(), 2000);
    EXPECT_NEAR(user->currency->BTC(), 0.65, 1e-5);
    EXPECT_EQ(user->orders->concurrentOrdersLimit, 10);
    EXPECT_EQ(*user->openedRooms, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(*user->openedMonitors, (std::set<int32_t>{0, 1}));
    EXPECT_TRUE(user->skills && user->quantumRoom) << "repaired before the migration";
    EXPECT_EQ(user->property->monitor.model, "SECOND MONITOR");
    auto saved = rig::serial::Json::parse(Stored());
    EXPECT_EQ(saved["version"], 1);
    EXPECT_EQ(saved["stats"]["usrLvl"]["exp"], 10500);
    EXPECT_EQ(saved["openedRooms"], rig::serial::Json::parse("[0,1,2]"));

    // Loaded again, the record is version 1 and stays as it is.
    DataBaseController::ResetState();
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    EXPECT_EQ(DataBaseController::localUser()->stats->reputation, 1400);
}

TEST_F(StartupTest, RankNamesAreComparedExactly) {
    struct Case {
        const char* document;
        int64_t exp;
        int32_t reputation;
    };
    for (const Case& c : {
             Case{R"({"stats":{"userLevel":{"name":"expert"}}})", 0, 100},
             Case{R"({"stats":{"userLevel":{"name":5}}})", 0, 100},
             Case{R"({"stats":{"reputation":100}})", 0, 100},
             Case{R"({"stats":{"userLevel":{"name":"GOD"}}})", 22500, 1900},
             // A current record is never migrated, whatever it holds.
             Case{R"({"version":1,"stats":{"userLevel":{"name":"GOD"}}})", 0, 100},
         }) {
        DataBaseController::ResetState();
        rig::PlayerPrefs::SetString("User", c.document);
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        auto user = DataBaseController::localUser();
        EXPECT_EQ(user->stats->usrLvl.EXP(), c.exp) << c.document;
        EXPECT_EQ(user->stats->reputation, c.reputation) << c.document;
        EXPECT_EQ(user->version, 1) << c.document;
    }
}

TEST_F(StartupTest, ADamagedRecordIsKeptAsideAndRegistrationIsOffered) {
    rig::PlayerPrefs::SetString("User", "{\"userName\": \"Half writ");
    RunLoading();
    EXPECT_FALSE(rig::PlayerPrefs::HasKey("User")) << "nothing is stored before registering";
    EXPECT_FALSE(DataBaseController::localUser());
    ASSERT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    // The damaged text is still there, under its own key.
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    bool kept = false;
    for (const auto& line : logs->Lines())
        if (auto at = line.text.find(GameLoading::kDamagedPrefix); at != std::string::npos) {
            const std::string key = line.text.substr(at, line.text.find('"', at) - at);
            EXPECT_EQ(rig::PlayerPrefs::GetString(key), "{\"userName\": \"Half writ");
            kept = true;
        }
    EXPECT_TRUE(kept);
    rig::PlayerPrefs::Close();
}

TEST_F(StartupTest, TheFirstStartOfAVersionResetsANegativeBitcoinBalance) {
    rig::Application::SetVersion("1.2.34.5");
    for (const char* version : {"first", "second"}) {
        DataBaseController::ResetState();
        User user("Miner", 0);
        user.currency->btc = -0.5f;
        rig::PlayerPrefs::SetString("User", JSON::To(user));
        logs->Clear();
        RunLoading();
        auto loaded = DataBaseController::localUser();
        ASSERT_TRUE(loaded) << version;
        if (std::string(version) == "first") {
            EXPECT_FLOAT_EQ(loaded->currency->BTC(), 0);
            EXPECT_TRUE(logs->Contains(
                "[Version Controller] Key [ Version_Injection_1.2.34.5 ] Exists: False"));
            EXPECT_TRUE(logs->Contains("Injection complete"));
            EXPECT_EQ(rig::PlayerPrefs::GetInt("Version_Injection_1.2.34.5"), 1);
        } else {
            EXPECT_FLOAT_EQ(loaded->currency->BTC(), -0.5f);
            EXPECT_TRUE(logs->Contains("Exists: True"));
        }
    }
}

TEST_F(StartupTest, TheUserLoadedEventCarriesTheRecord) {
    NewLocalUser("Eve", 1);
    const std::string stored = JSON::To(*DataBaseController::localUser());
    std::string heard;
    GameLoading::OnUserLoaded().Add(this, [&](User& user) { heard = user.userName; });
    RunLoading();
    GameLoading::OnUserLoaded().Remove(this);
    EXPECT_EQ(heard, "Eve");
}

TEST(PushPrizeTest, OnlySoundAmountsPay) {
    const auto prizes = DataBaseController::PushPrizes(
        {{"usd", "250"}, {"btc", "0.5"}, {"exp", "-100"}, {"rep", "1e300"}, {"other", "5"}});
    const std::vector<std::pair<std::string, std::string>> expected = {{"btc", "0.5"},
                                                                       {"usd", "250"}};
    EXPECT_EQ(prizes, expected);
    for (const char* bad : {"nan", "inf", "", "12abc", "-0.01", "1e8"})
        EXPECT_TRUE(DataBaseController::PushPrizes({{"usd", bad}}).empty()) << bad;
    EXPECT_EQ(DataBaseController::PushPrizes({{"exp", "0"}}).size(), 1u);
}

TEST(NicknameTest, TheNicknameRule) {
    struct Case {
        const char* nickname;
        bool allowed;
    };
    for (const Case& c :
         {Case{"A", false}, Case{"Al", true}, Case{"Al Bo", true}, Case{"a.b", false},
          Case{"me@x", false}, Case{"tag#1", false}, Case{"x$y", false}, Case{"[ab]", false},
          Case{"tab\there", false}, Case{"Zoë", true}, Case{"", false}}) {
        EXPECT_EQ(Registration::isAllowedNickname(c.nickname), c.allowed) << c.nickname;
    }
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

TEST_F(StartupTest, CustomerNamesComeFromTheNamesAsset) {
    ASSERT_TRUE(RandomNameGenerator::LoadNames());
    EXPECT_GE(RandomNameGenerator::boys.size(), 24u);
    EXPECT_GE(RandomNameGenerator::girls.size(), 24u);
    EXPECT_GE(RandomNameGenerator::last.size(), 24u);
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    const std::string name = RandomNameGenerator::Generate(Sex::Female, 3);
    const auto first = name.find(' '), second = name.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << name;
    EXPECT_EQ(name.find(' ', second + 1), std::string::npos) << name;
    EXPECT_TRUE(has(RandomNameGenerator::girls, name.substr(0, first))) << name;
    EXPECT_TRUE(has(RandomNameGenerator::last, name.substr(first + 1, second - first - 1)));
    EXPECT_TRUE(has(RandomNameGenerator::last, name.substr(second + 1)));
    EXPECT_TRUE(has(RandomNameGenerator::boys, RandomNameGenerator::Generate(Sex::Male, 1)));
    EXPECT_TRUE(has(RandomNameGenerator::boys, RandomNameGenerator::Generate(Sex::Male, 0)));
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

// Push messages pay only when they opened the game: delivered during loading, paid once the
// main scene is active and the tutorial is over.
class PushMessageTest : public testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        world->SetBuildList({"GameLoading", "Main"});
        world->RegisterSceneBuilder("GameLoading", [] {
            rig::GameObject::Create("DataBase")->AddComponent<DataBaseController>();
        });
        world->RegisterSceneBuilder("Main", [] {});
        DataBaseController::showPrizes = [this](const auto& prizes) { shown.push_back(prizes); };
        world->LoadScene(0);
        Frames(2);
    }
    void TearDown() override {
        DataBaseController::showPrizes = nullptr;
        UserTest::TearDown();
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> shown;
};

TEST_F(PushMessageTest, APrizeOfTheOpeningMessageWaitsForTheMainSceneAndTheTutorial) {
    auto user = NewLocalUser();
    rig::PushMessages::DeliverToken("token-1");
    EXPECT_EQ(DataBaseController::PUSH_TOKEN, "token-1");
    EXPECT_FALSE(logs->Contains("token-1")) << "the token is not logged";
    rig::PushMessages::DeliverMessage({"sender", {{"usd", "100"}, {"gift", "x"}}});
    rig::PushMessages::DeliverMessage({"sender", {{"gift", "x"}}});
    world->LoadScene(1);
    Seconds(2);
    EXPECT_TRUE(shown.empty()) << "the tutorial is not over";
    user->tutorialPassed = true;
    Seconds(0.5f);
    EXPECT_TRUE(shown.empty()) << "one second after";
    Seconds(0.7f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::pair<std::string, std::string>>{{"usd", "100"}}));
    EXPECT_TRUE(logs->Contains("Received a new message from: sender"));

    // In the main scene a message pays nothing.
    rig::PushMessages::DeliverMessage({"sender", {{"usd", "100"}}});
    Seconds(3);
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

TEST_F(PushMessageTest, TheLoadingSceneEnteredAgainKeepsOneDatabaseComponent) {
    world->LoadScene(1);
    Frames(2);
    world->LoadScene(0);
    Frames(2);
    EXPECT_EQ(rig::GameObject::FindObjectsOfType<DataBaseController>().size(), 1u);
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

TEST(LoadingSceneTest, HoldsTheWindowRegistryAsItsTemplateIs) {
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return rig::serial::Json::parse(in, nullptr, false);
    };
    const auto scene = read("assets/Scenes/GameLoading.json");
    const auto registry = read("assets/Prefabs/PrefabsController.json");
    ASSERT_TRUE(scene.is_object() && registry.is_object());
    int copies = 0;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "PrefabsController") {
            ++copies;
            EXPECT_EQ(object, registry) << "the scene's registry has drifted from its template";
        }
    EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace Caseworks::User
