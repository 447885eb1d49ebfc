// The companies tree as the game reads it: defaults of a sparse node, the fixed company order
// and its ties in every ranking, the winner and the player's share, and the prize rule.

#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "game/companies/Companies.h"
#include "game/core/json/JSON.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Companies {
namespace {

// One fixed moment stands in for the current time, so default end times can be compared exactly
// rather than within a tolerance.
const rig::DateTime kNow(2026, 12, 27, 10, 0, 0);

// A failed parse is recorded as a non-fatal failure with the JSON in its message. The caller then
// gets a default tree, so the test runs on without dereferencing an empty result.
CompaniesSystem Read(const std::string& json) {
    auto tree = CompaniesSystem::Parse(json, kNow);
    EXPECT_TRUE(tree) << json;
    return tree ? *tree : CompaniesSystem();
}

// Keeps the list's own order, since the tests compare positions.
std::vector<std::string> Names(const std::vector<CompanySummaryRatingInformation>& list) {
    std::vector<std::string> out;
    for (auto& r : list) out.push_back(r.companyName);
    return out;
}

TEST(CompanyRecords, ASparseNodeReadsWithEveryDefaultAndTheFixedOrder) {
    const auto tree = Read(R"({"companies":{"DW":{"name":"DW","invests":{"a":5}},
                                            "ZZTOP":{"name":"ZZTOP"}}})");
    EXPECT_EQ(tree.actualVersion, CompaniesSystem::AppVersion());
    EXPECT_FALSE(tree.battle.battleStarted);
    // The node has no battle at all, so the id is generated (five characters) and the end time
    // falls back to the moment handed to Parse.
    EXPECT_EQ(tree.battle.battleId.size(), 5u);
    EXPECT_EQ(tree.battle.EndTime(), kNow);
    EXPECT_FLOAT_EQ(tree.battle.rewardBTC, 30);
    EXPECT_FALSE(tree.battleResult);
    // The node names only DW and ZZTOP, yet the tree holds 18 entries. The absent companies are
    // filled in, and the map runs in the fixed order rather than alphabetically: GIGABATE comes
    // before ASROOK.
    ASSERT_EQ(tree.companies.size(), 18u);
    auto it = tree.companies.begin();
    EXPECT_EQ(it->first, "GIGABATE");
    EXPECT_EQ(std::prev(tree.companies.end())->first, "ZZTOP");
    // A company missing from the node: no members, level 1, nothing invested.
    const Company* asrook = tree.GetCompany("ASROOK");
    ASSERT_NE(asrook, nullptr);
    EXPECT_TRUE(asrook->participants.empty());
    EXPECT_EQ(asrook->stats.level, 1);
    EXPECT_EQ(asrook->GetSlotsLimit(), 50);

    // All-zero but one: DW leads, the others follow in the fixed order.
    const auto rating = Names(tree.GetCompaniesRating());
    EXPECT_EQ(rating.front(), "DW");
    EXPECT_EQ(rating[1], "GIGABATE");
    EXPECT_EQ(rating[2], "ASROOK");
    EXPECT_EQ(rating.back(), "ZZTOP");

    // Text that is not JSON and a field of the wrong type both make the whole parse fail. A JSON
    // null is different: it still gives a tree.
    EXPECT_FALSE(CompaniesSystem::Parse("{not json", kNow));
    EXPECT_FALSE(CompaniesSystem::Parse(R"({"battle":{"rewardBTC":"lots"}})", kNow));
    EXPECT_TRUE(CompaniesSystem::Parse("null", kNow));
}

TEST(CompanyRecords, MembershipQueriesAndTheWrittenMemberForm) {
    auto tree = Read(R"({"companies":{"RMD":{"name":"RMD","participants":{
        "h1":{"user":{"userName":"Ann","userHash":"h1","avatarId":2},"company":"RMD","role":2}}}}})");
    EXPECT_TRUE(tree.IsParticipant("h1"));
    EXPECT_FALSE(tree.IsParticipant("h2"));
    ASSERT_NE(tree.GetUserCompany("h1"), nullptr);
    EXPECT_EQ(tree.GetUserCompany("h1")->name, "RMD");
    // Role 2 on h1 is what makes the company count as owned.
    EXPECT_TRUE(tree.GetCompany("RMD")->HasOwner());
    CompanyParticipant p(MiniUser("h2", "Bo", 4), "NSI", CompanyParticipantRole::Moder);
    // The comparison is on exact text, so the order of the fields and the numeric form of the role
    // (Moder is 1) are part of what must stay stable.
    EXPECT_EQ(
        JSON::To(p),
        R"({"user":{"userName":"Bo","userHash":"h2","avatarId":4},"company":"NSI","role":1})");
}

TEST(CompanyRecords, RankingsWinnerAndShares) {
    // The data sets up two ties and two outsiders. ASOS and NSI both total 2000 invested, ASOS and
    // DW both have reputation 9, and the investors "gone" and "c" are in no participants list.
    auto tree = Read(R"({"battle":{"battleId":"B1234","battleStarted":true,"rewardBTC":10},
        "companies":{
         "NSI":{"name":"NSI","participants":{
            "a":{"user":{"userName":"A","userHash":"a","avatarId":0},"company":"NSI","role":0},
            "b":{"user":{"userName":"B","userHash":"b","avatarId":0},"company":"NSI","role":0},
            "z":{"user":{"userName":"Z","userHash":"z","avatarId":0},"company":"NSI","role":0}},
            "invests":{"a":750,"b":250,"gone":1000},"stats":{"summaryReputation":5}},
         "ASOS":{"name":"ASOS","invests":{"c":2000},"stats":{"summaryReputation":9}},
         "DW":{"name":"DW","stats":{"summaryReputation":9}}}})");
    // Ties keep the fixed order: ASOS (4th) before NSI (5th) at 2000 each.
    const auto battle = tree.GetCompaniesRating();
    EXPECT_EQ(Names(battle)[0], "ASOS");
    EXPECT_EQ(Names(battle)[1], "NSI");
    EXPECT_FLOAT_EQ(battle[1].summaryRating, 2000);  // a former member's entry counts
    // This ranking goes by summaryReputation, not investment: ASOS and DW tie at 9 and keep the
    // fixed order, while NSI with 5 falls behind them.
    EXPECT_EQ(Names(tree.GetTotalCompaniesRating())[0], "ASOS");
    EXPECT_EQ(Names(tree.GetTotalCompaniesRating())[1], "DW");
    const auto members = tree.GetParticipantsRating();
    // Only participants are listed, so "gone" and "c" are left out. z has no invests entry and
    // still appears, last, with 0. The size is asserted because the next lines index into the
    // list.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].participant.user.userHash, "a");
    EXPECT_FLOAT_EQ(members[2].investment, 0);

    // The first of two equal leaders wins; ASOS's only investor is no member: nobody is paid.
    auto result = tree.GetResults();
    EXPECT_EQ(result.battleId, "B1234");
    EXPECT_EQ(result.GetWinnerCompany(), "ASOS");
    EXPECT_FLOAT_EQ(result.reward, 10);
    // The reward map is present even when it pays nobody. Asserting that first protects the
    // dereference below.
    ASSERT_TRUE(result.participantsReward);
    EXPECT_TRUE(result.participantsReward->empty());

    // NSI ahead: its members share by investment over the company total (2000).
    tree.GetCompany("NSI")->invests["a"] = 1750;
    // Results are worked out from the tree at the time of the call, so they are taken again after
    // the investment changes.
    result = tree.GetResults();
    EXPECT_EQ(result.GetWinnerCompany(), "NSI");
    // NSI's total is 1750 + 250 + 1000 = 3000, with the former member's part included. Of the 10
    // to share, a gets about 5.83 and b about 0.83; the 3.33 that belongs to "gone" is paid to
    // nobody.
    EXPECT_FLOAT_EQ(result.GetPlayerReward("a"), 1750.0f / 3000 * 10);
    EXPECT_FLOAT_EQ(result.GetPlayerReward("b"), 250.0f / 3000 * 10);
    EXPECT_FLOAT_EQ(result.GetPlayerReward("z"), 0);
    // A member who invested nothing gets no entry at all, rather than an entry of 0.
    EXPECT_EQ(result.participantsReward->count("z"), 0u);

    // A winner with nothing invested pays nobody.
    CompaniesSystem empty = CompaniesSystem::Create(kNow);
    EXPECT_TRUE(empty.GetResults().participantsReward->empty());
}

TEST(CompanyRecords, PlayerRewardAndTheViewedFlag) {
    rig::testing::TempDir dir;
    // The viewed flag is kept in PlayerPrefs, so the store is opened on a file in a temporary
    // directory and closed at the end, while that directory object still exists.
    rig::PlayerPrefs::Open(dir.File("prefs.db"));
    struct Case {
        const char* json;
        float expected;
    };
    // A missing map, a map without this player, a zero and a negative amount all read as 0; only
    // the positive amount comes through as stored.
    const Case cases[] = {
        {R"({"battleId":"X1"})", 0},
        {R"({"battleId":"X1","participantsReward":{"other":3}})", 0},
        {R"({"battleId":"X1","participantsReward":{"me":0}})", 0},
        {R"({"battleId":"X1","participantsReward":{"me":-2}})", 0},
        {R"({"battleId":"X1","participantsReward":{"me":1.5}})", 1.5f},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(JSON::From<CompanyBattleResults>(c.json).GetPlayerReward("me"), c.expected)
            << c.json;
    auto result = JSON::From<CompanyBattleResults>(R"({"battleId":"X1"})");
    EXPECT_FALSE(result.IsViewed());
    // The flag is the presence of the key, not its value: a text that is no number still counts as
    // viewed.
    rig::PlayerPrefs::SetString("BattleResultViewed_X1", "whatever");
    EXPECT_TRUE(result.IsViewed());
    // The key is built from battleId, so a result with another id starts out unviewed.
    result.battleId = "X2";
    EXPECT_FALSE(result.IsViewed());
    result.View();
    EXPECT_EQ(rig::PlayerPrefs::GetInt("BattleResultViewed_X2"), 1);
    rig::PlayerPrefs::Close();
}

TEST(CompanyRecords, CountdownAndBattleTimes) {
    // The parts are not padded with zeros: 2 hours, 3 minutes and 4 seconds read as 2:3:4.
    EXPECT_EQ(CountdownText(rig::TimeSpan(1, 2, 3, 4)), "1D 2:3:4");
    EXPECT_EQ(CountdownText(rig::TimeSpan(2, 5, 7, 9)), "2D 5:7:9");
    // A span that has run out is not clamped to zero; the minus sign shows in the text.
    EXPECT_EQ(CountdownText(rig::TimeSpan(0, 0, 0, -5)), "0D 0:0:-5");
    CompaniesBattle b = CompaniesBattle::Create(kNow);
    const std::string id = b.battleId;
    b.StartBattle(kNow, rig::TimeSpan(1, 0, 0, 0), 12);
    EXPECT_TRUE(b.battleStarted);
    // Starting a battle keeps the id made by Create and sets the end to the start plus the
    // duration, here one day later.
    EXPECT_EQ(b.battleId, id);
    EXPECT_EQ(b.EndTime(), kNow.AddDays(1));
    // A zone letter is read as the same calendar value, without conversion.
    b.endTime = "2026-12-27T10:00:00Z";
    EXPECT_EQ(b.EndTime(), kNow);
}

}  // namespace
}  // namespace Caseworks::Companies
