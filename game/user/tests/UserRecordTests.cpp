// The player record: its saved document, reading and repair, the battle inventory, the public
// cards and the stored date's self-repair.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Random.h"
#include "game/core/json/JSON.h"
#include "game/user/GameLoading.h"
#include "game/user/User.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using testing::UserTest;

// A path that cannot be opened yields an empty string rather than an error, so a missing golden
// file shows up as a mismatch in the comparison. The path is relative, so the result depends on
// the directory the tests run from.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UserRecordTest : public UserTest {};

TEST_F(UserRecordTest, NewRecordDocumentMatchesTheGoldenFile) {
    // The contract's computer comes from the catalogue's builder when one is installed; the
    // golden document has the empty one.
    auto builder = Caseworks::Data::Contract::randomPC;
    // The builder is a static shared with the other tests, so it is kept aside here and put back
    // as soon as the record is built, ahead of any check.
    Caseworks::Data::Contract::randomPC = nullptr;
    // The seed is set directly before the construction because the golden text holds only for this
    // sequence of draws. A random draw added between the two lines, or a changed order of draws in
    // the constructor, would change the document.
    rig::Random::InitState(2024);
    User user("Ada Lovelace", 4);
    Caseworks::Data::Contract::randomPC = builder;
    const std::string written = JSON::To(user, true) + "\n";
    const std::string golden = ReadFile("game/user/tests/data/new_user.json");
    // The comparison is made by hand so that a mismatch leaves the whole document on disk to diff.
    // ADD_FAILURE does not end the test, so the checks on order and members below still run.
    if (written != golden) {
        std::ofstream("new_user.actual.json") << written;
        ADD_FAILURE() << "the document differs from the golden file; it is in new_user.actual.json";
    }
    // The members' order is the record's, and nothing transient is written.
    auto json = rig::serial::Json::parse(written);
    // This works only because the parsed object keeps the document's order; a sorted one would put
    // accountInfo ahead of version.
    std::vector<std::string> keys;
    for (auto& [k, v] : json.items()) keys.push_back(k);
    const std::vector<std::string> order = {
        "version",     "userHash",         "userName",       "discordKey",     "quantumOrderDone",
        "tovkPressed", "avatarId",         "tutorialPassed", "orders",         "stats",
        "property",    "currency",         "openedRooms",    "openedMonitors", "inventory",
        "friends",     "dialogReferences", "accountInfo",    "skills",         "ownShop",
        "miningRoom",  "contract",         "dailyReward",    "quantumRoom",    "darkNetUpgrade"};
    EXPECT_EQ(keys, order);
    EXPECT_EQ(json["userHash"].get<std::string>().size(), 25u);
    // Only the experience is stored. The level is worked out from it on reading, as the next test
    // shows with exp 600 giving level 2.
    EXPECT_EQ(json["stats"]["usrLvl"], rig::serial::Json::parse(R"({"exp":0})"));
}

TEST_F(UserRecordTest, ReadingOverlaysWhatTheDocumentHolds) {
    // Building missing from the skills, reputation missing from the stats, no skills record at
    // all in the second case.
    auto read = GameLoading::ReadStoredUser(
        R"({"version":1,"userHash":"h","stats":{"usrLvl":{"exp":600}},)"
        R"("skills":{"skillsDictionary":{"Mining":7}},"unknownMember":5})");
    ASSERT_TRUE(read);
    // The stats object is present but lacks this member, so the member keeps its default of 100.
    EXPECT_EQ(read->stats->reputation, 100);
    EXPECT_EQ(read->stats->usrLvl.Level(), 2);
    EXPECT_EQ(read->skills->GetStep(SkillType::Mining), 7);
    EXPECT_EQ(read->skills->GetStep(SkillType::Building), 0);
    // Neither Building nor Spreading is in the document, yet one reads 0 and the other 1: a
    // missing skill does not always mean step zero.
    EXPECT_EQ(read->skills->GetStep(SkillType::Spreading), 1);
    // Reading leaves an absent sub-record null; creating it is left to ProcessNullFields below.
    EXPECT_FALSE(read->currency);
    EXPECT_FALSE(read->quantumRoom);
    EXPECT_FALSE(read->openedRooms);

    // The repair works on the record passed in, so the returned pointer can be ignored here.
    GameLoading::ProcessNullFields(read);
    EXPECT_TRUE(read->currency && read->inventory && read->friends && read->dialogReferences &&
                read->accountInfo && read->ownShop && read->miningRoom && read->contract &&
                read->quantumRoom && read->orders && read->property);
    EXPECT_EQ(*read->openedRooms, std::set<int32_t>{0});
    EXPECT_EQ(*read->openedMonitors, std::set<int32_t>{0});
    EXPECT_FALSE(read->dailyReward) << "the daily reward makes its own record";
    EXPECT_EQ(read->skills->GetStep(SkillType::Mining), 7) << "a present record is kept";
    EXPECT_EQ(read->userHash, "h");

    // Not a JSON object: no record at all.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"version\":"})
        EXPECT_FALSE(GameLoading::ReadStoredUser(bad)) << bad;
}

TEST_F(UserRecordTest, LoadRepairAndSaveOfARecordWithMissingSubRecords) {
    rig::PlayerPrefs::SetString("User", R"({"version":1,"userHash":"abc","userName":"Old",)"
                                        R"("currency":{"usd":12.5},"dailyReward":null})");
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    // The repaired record has to be written out before Stored() is parsed below, or the checks
    // would not see the filled sub-records.
    ASSERT_TRUE(DataBaseController::FlushSave());
    auto user = DataBaseController::localUser();
    EXPECT_EQ(user->currency->USD(), 12.5f);
    EXPECT_TRUE(user->skills && user->quantumRoom && user->inventory);
    auto saved = rig::serial::Json::parse(Stored());
    EXPECT_TRUE(saved["skills"].is_object());
    EXPECT_TRUE(saved["quantumRoom"].is_object());
    EXPECT_TRUE(saved["dailyReward"].is_null());
    EXPECT_EQ(saved["openedRooms"], rig::serial::Json::parse("[0]"));
    EXPECT_TRUE(DataBaseController::dataLoaded);
    // The player's own node follows the record's hash when nothing else names one.
    EXPECT_EQ(DataBaseController::GetUserReference().Path(), "/Rigsmith/Users/abc");
    EXPECT_EQ(rig::PlayerPrefs::GetString("UserHash"), "abc");
}

TEST_F(UserRecordTest, TheBattleDrawsOnItsOwnInventory) {
    auto user = NewLocalUser();
    // The text is kept rather than the pointer, since a change made through a shared inventory
    // would leave the pointer equal.
    const std::string before = JSON::To(*user->inventory);
    // GetInventory chooses by this global flag, so it has to be cleared again before the last
    // check and before other tests run.
    BattleService::IsBattleActive = true;
    auto battle = user->GetInventory();
    ASSERT_TRUE(battle) << "a battle without its inventory gets an empty one";
    battle->pcCase.push_back(std::make_shared<Caseworks::Data::PCCase>());
    EXPECT_EQ(JSON::To(*user->inventory), before);
    EXPECT_EQ(JSON::To(*user).find("battleInventory"), std::string::npos);

    // A record made during a battle still gets its saved inventory.
    User during("During", 0);
    EXPECT_TRUE(during.inventory);
    auto repaired = GameLoading::ProcessNullFields(std::make_shared<User>());
    EXPECT_TRUE(repaired->inventory);

    BattleService::IsBattleActive = false;
    // This compares pointers: outside a battle the caller gets the saved inventory itself, not a
    // copy.
    EXPECT_EQ(user->GetInventory(), user->inventory);
}

TEST_F(UserRecordTest, PublicCardsCompareNameAndHash) {
    EXPECT_EQ(MiniUser("h1", "Ann", 1), MiniUser("h1", "Ann", 7));
    EXPECT_NE(MiniUser("h1", "Ann", 1), MiniUser("h2", "Ann", 1));
    EXPECT_EQ(MiniUser("h1", "Ann", 2).ToString(), "UserHash: h1; UserName: Ann; AvatarId: 2");
    auto user = NewLocalUser("Bo", 5);
    // The avatar given here has no effect, because equality ignores it; only the name and hash are
    // checked.
    EXPECT_EQ(user->ToMiniUser(), MiniUser(user->userHash, "Bo", 0));
}

TEST_F(UserRecordTest, BattleCardCarriesTheLastEightResultsNewestFirst) {
    // With 20 stored, the newest are i = 19, 18, 17 down to 12, and only 18, 15 and 12 divide by
    // three, which gives false, true, false, false, true, false, false, true. With 3 stored, the
    // card holds just three results, without padding.
    struct Case {
        int stored;
        std::vector<bool> expected;
    };
    // Results alternate, the newest last: result i is (i % 3 == 0).
    for (const Case& c : {Case{20, {false, true, false, false, true, false, false, true}},
                          Case{3, {false, false, true}}}) {
        BattleStats stats;
        // The count is deliberately not the number of true results (20 against 7), so the check
        // below shows that the card takes the stored count instead of counting the history.
        stats.winsCount = c.stored;
        for (int i = 0; i < c.stored; ++i) stats.gameHistory.push_back(i % 3 == 0);
        // The card takes its figures from the stored model, not from this object, so the save has
        // to come before ToBattleMiniUser.
        stats.Save();
        auto user = NewLocalUser();
        BattleMiniUser card = user->ToBattleMiniUser();
        EXPECT_EQ(card.gameHistory, c.expected) << c.stored;
        EXPECT_EQ(card.winsCount, c.stored);
        EXPECT_EQ(card.level, "1");
        EXPECT_EQ(card.skillFactor, 1.0f);
    }
    // A stored model that cannot be read gives a new one.
    rig::PlayerPrefs::SetString("BattleStatsModel", "{broken");
    auto user = NewLocalUser();
    // Zero proves a new model, as the loop's last round had stored a count of 3.
    EXPECT_EQ(user->ToBattleMiniUser().winsCount, 0);
    EXPECT_TRUE(logs->Contains("BattleStatsModel"));
}

TEST_F(UserRecordTest, AnUnreadableStoredDateRepairsItselfAndSavesTheRecord) {
    auto user = NewLocalUser();
    // Taken after the user is made, so that any saves from the setup are not counted.
    const long long before = DataBaseController::SavesWritten();
    GameDateTime date;
    date.value = "not a date";
    const rig::DateTime now = date.ToDateTime();
    EXPECT_NE(date.value, "not a date");
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1);
    // The second call parses the repaired text, so equality also shows that the text holds the
    // returned time without loss.
    EXPECT_EQ(date.ToDateTime(), now);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1) << "a sound date saves nothing";
}

TEST_F(UserRecordTest, ADownloadedRecordIsPreparedForThisInstallation) {
    auto user = std::make_shared<User>("Far", 1);
    user->accountInfo->privacyPolicyAccepted = true;
    user->stats->reputation = 900;
    auto task = std::make_shared<Caseworks::Data::PC>();
    task->source = Caseworks::Data::HWSourceType::GivenByTask;
    // One computer carries the GivenByTask source and the other the default, and one of the two
    // must go.
    user->inventory->pc = {task, std::make_shared<Caseworks::Data::PC>()};
    user->orders->orders.resize(2);
    GameLoading::ProcessDownloadedUser(user);
    EXPECT_FALSE(user->accountInfo->privacyPolicyAccepted);
    EXPECT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_TRUE(user->orders->orders.empty());
    // The downloaded 900 is replaced by 100, the same value a stats record without a reputation
    // reads as.
    EXPECT_EQ(user->stats->reputation, 100);
}

}  // namespace
}  // namespace Caseworks::User
