// The company battles the server runs: the seeded tree, a battle started, settled by the
// prize rule and followed by the next one after the pause; and on loopback, players who join,
// invest and find the result written by the server's own schedule.
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "server/CompanyBattles.h"
#include "server/loopback/Processes.h"
#include "services/PlayerPrefs.h"

namespace rig::server {
namespace {

// Checks the company battles at two levels. The first tests call the schedule as plain functions:
// Seed and Step take the stored tree and a time and return a list of changes, which the helper
// lays on the tree before the next call, so a whole battle passes without waiting. The fixture
// test then starts a real server with two game processes and talks to them in text lines, each
// command answered by a line that repeats its verb. Both follow the same path: a battle starts,
// members invest, the time ends and the prize is shared.
const DateTime kNow(2026, 12, 27, 10, 0, 0);

// The stored tree after the changes (what the store would hold under "CompaniesHandler").
std::optional<json> Apply(std::optional<json> handler, const std::vector<CloudChange>& changes) {
    // The paths of the changes begin at "CompaniesHandler", so the tree is wrapped under that key
    // for CloudPut and unwrapped after. No changes give the same tree back, and no tree with no
    // changes stays absent.
    std::optional<json> root;
    if (handler) root = json{{"CompaniesHandler", *handler}};
    for (auto& c : changes) CloudPut(root, c.path, c.value);
    if (!root || !root->contains("CompaniesHandler")) return std::nullopt;
    return (*root)["CompaniesHandler"];
}

json Read(const std::optional<json>& handler) {
    return handler ? CloudExport(*handler) : json();
}

// The company is "x" wherever the record is stored, so the payout below follows the place in the
// tree and not this field.
json Member(const std::string& hash) {
    return {{"user", {{"userName", hash}, {"userHash", hash}, {"avatarId", 0}}},
            {"company", "x"},
            {"role", 0}};
}

TEST(CompanyBattles, SeedStartSettleAndTheNextBattle) {
    CompanyBattleSchedule s;
    s.battleSeconds = 60;
    s.pauseSeconds = 30;
    s.rewardBTC = 12;
    s.version = "1.2.0";
    auto tree = Apply(std::nullopt, CompanyBattles::Seed(std::nullopt, s, kNow));
    json t = Read(tree);
    EXPECT_EQ(t["companies"].size(), 17u);
    EXPECT_EQ(t["companies"]["NZXN"]["stats"]["level"], 1);
    EXPECT_EQ(t["actualVersion"], "1.2.0");
    EXPECT_EQ(t["battle"]["battleStarted"], false);
    // Seeding must be repeatable: run on a tree that is already there, it returns no changes and
    // so cannot reset a battle or the cups.
    EXPECT_TRUE(CompanyBattles::Seed(tree, s, kNow).empty()) << "a seeded tree stays";

    // The first battle starts at the first step, with the investments of before cleared.
    auto withOld =
        Apply(tree, {{{"CompaniesHandler", "companies", "RMD", "invests", "z"}, json(5)}});
    // There is no pause before the first battle: the step at the seeding time already starts it,
    // and the old 5 under RMD is removed so it cannot count towards this battle.
    tree = Apply(withOld, CompanyBattles::Step(withOld, s, kNow));
    t = Read(tree);
    ASSERT_EQ(t["battle"]["battleStarted"], true);
    // The loopback test cuts the id out of a text line by this length.
    EXPECT_EQ(t["battle"]["battleId"].get<std::string>().size(), 5u);
    EXPECT_EQ(*CompanyBattles::ReadDate(t["battle"]["endTime"]), kNow.AddSeconds(60));
    EXPECT_FALSE(t["companies"]["RMD"].contains("invests"));
    // Kept to tell the settled battle from the one prepared after it.
    const std::string id = t["battle"]["battleId"];

    // Investments: NSI and RMD tie at 1000; NSI comes first in the fixed order and wins.
    std::vector<CloudChange> invests = {
        {{"CompaniesHandler", "companies", "NSI", "participants", "a"}, Member("a")},
        {{"CompaniesHandler", "companies", "NSI", "participants", "b"}, Member("b")},
        {{"CompaniesHandler", "companies", "NSI", "invests", "a"}, json(750.0)},
        {{"CompaniesHandler", "companies", "NSI", "invests", "b"}, json(250.0)},
        {{"CompaniesHandler", "companies", "RMD", "invests", "c"}, json(1000.0)},
    };
    tree = Apply(tree, invests);
    // The end time itself still belongs to the battle: at 60 seconds the step changes nothing, at
    // 61 it settles.
    EXPECT_TRUE(CompanyBattles::Step(tree, s, kNow.AddSeconds(60)).empty()) << "not yet ended";
    tree = Apply(tree, CompanyBattles::Step(tree, s, kNow.AddSeconds(61)));
    t = Read(tree);
    const json& r = t["battleResult"];
    EXPECT_EQ(r["battleId"], id);
    EXPECT_EQ(r["companiesRating"][0]["companyName"], "NSI");
    EXPECT_EQ(r["companiesRating"][1]["companyName"], "RMD");
    // With nothing invested, GIGABATE still gets a place, after the two companies that have a
    // rating.
    EXPECT_EQ(r["companiesRating"][2]["companyName"], "GIGABATE");
    // The prize of 12 is split by share of the company's total: 750 of 1000 gives 9 and 250 of
    // 1000 gives 3.
    EXPECT_DOUBLE_EQ(r["participantsReward"]["a"].get<double>(), 9);
    EXPECT_DOUBLE_EQ(r["participantsReward"]["b"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(r["reward"].get<double>(), 12);
    EXPECT_EQ(t["battle"]["battleStarted"], false);
    // Settling also puts the next battle in place, not started but with an id of its own, while
    // the result keeps the old id.
    EXPECT_NE(t["battle"]["battleId"], id);
    EXPECT_EQ(t["companies"]["NSI"]["stats"]["cups"], 1);
    // The sum of both members' investments, 750 and 250. RMD invested as much but gets no cup, as
    // a tie has one winner.
    EXPECT_EQ(t["companies"]["NSI"]["stats"]["summaryReputation"], 1000);
    EXPECT_EQ(t["companies"]["RMD"]["stats"]["cups"], 0);

    // The pause, then the next battle.
    EXPECT_TRUE(CompanyBattles::Step(tree, s, kNow.AddSeconds(90)).empty());
    // The battle ended at 60 and was settled at 61, with a pause of 30. At 90 it is too early; 92
    // is past the pause from either moment.
    tree = Apply(tree, CompanyBattles::Step(tree, s, kNow.AddSeconds(92)));
    EXPECT_EQ(Read(tree)["battle"]["battleStarted"], true);
    EXPECT_EQ(Read(tree)["battleResult"]["battleId"], id) << "the last result stays";
}

TEST(CompanyBattles, ABattleNobodyInvestedInPaysNobody) {
    json handler = {{"battle", {{"battleId", "ABCDE"}, {"rewardBTC", 30}}},
                    {"companies", {{"DW", {{"name", "DW"}}}, {"ASOS", {{"name", "ASOS"}}}}}};
    // Results needs only the handler, with no clock or schedule. Both companies tie at nothing and
    // ASOS leads although DW is written first; the prize of 30 goes to nobody.
    const json r = CompanyBattles::Results(handler);
    EXPECT_EQ(r["companiesRating"][0]["companyName"], "ASOS");
    EXPECT_TRUE(r["participantsReward"].empty());
}

class CompanyBattlesLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::MarkMainThread();
        PlayerPrefs::Open(dir.File("preferences.db"));
    }
    void TearDown() override {
        // Drained before the preferences close, so that work still queued for the main thread runs
        // while they are open.
        MainThread::Drain();
        PlayerPrefs::Close();
    }
    std::unique_ptr<testing::Child> Game(const std::string& url, const std::string& name) {
        std::filesystem::create_directories(dir.File(name));
        auto game = std::make_unique<testing::Child>(
            std::vector<std::string>{RIGSMITH_TESTGAME_EXE, url, dir.File(name)},
            dir.File(name + ".log"));
        // Asks up to 100 times, 50 milliseconds apart. Running out of tries is not reported here;
        // the test then fails at its first answer from the server.
        for (int i = 0; i < 100; ++i) {
            game->Send("connected");
            if (game->WaitLine("> connected") == "> connected yes") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Sets the user hash to the name, which is also the key the test uses under participants
        // and invests.
        game->Send("hash " + name);
        return game;
    }
    rig::testing::TempDir dir;
};

TEST_F(CompanyBattlesLoopback, TheServerStartsABattleAndSettlesWhatTheMembersInvested) {
    // Three seconds are enough for the writes below, which must all land before the battle ends.
    // The pause of 600 keeps a second battle from starting during the test.
    testing::ServerProcess server(
        "sqlite:" + dir.File("tree.db"), dir.File("server.log"),
        {"--company-battle-seconds", "3", "--company-battle-pause", "600"});
    auto ann = Game(server.url(), "ann");
    auto bob = Game(server.url(), "bob");
    // The seeded tree with a running battle.
    std::string battle;
    // The server starts the battle on its own schedule, so the tree is polled until it shows one,
    // at most 50 times.
    for (int i = 0; i < 50 && battle.find("\"battleStarted\":true") == std::string::npos; ++i) {
        ann->Send("get CompaniesHandler/battle");
        battle = ann->WaitLine("> get");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(battle.find("\"battleStarted\":true"), std::string::npos) << battle;
    // The 12 skips the searched text itself, from its first quote to the one that opens the value;
    // the five characters after it are the id.
    const auto idAt = battle.find("\"battleId\":\"") + 12;
    const std::string id = battle.substr(idAt, 5);

    ann->Send(
        R"(set CompaniesHandler/companies/AVIDIA/participants/ann {"user":{"userName":"ann","userHash":"ann","avatarId":1},"company":"AVIDIA","role":0})");
    // Waiting for each answer keeps the order: both are members before either invests.
    EXPECT_EQ(ann->WaitLine("> set"),
              "> set CompaniesHandler/companies/AVIDIA/participants/ann ok");
    bob->Send(
        R"(set CompaniesHandler/companies/AVIDIA/participants/bob {"user":{"userName":"bob","userHash":"bob","avatarId":1},"company":"AVIDIA","role":0})");
    EXPECT_EQ(bob->WaitLine("> set"),
              "> set CompaniesHandler/companies/AVIDIA/participants/bob ok");
    ann->Send("set CompaniesHandler/companies/AVIDIA/invests/ann 750.0");
    EXPECT_EQ(ann->WaitLine("> set"), "> set CompaniesHandler/companies/AVIDIA/invests/ann ok");
    bob->Send("set CompaniesHandler/companies/AVIDIA/invests/bob 250.0");
    EXPECT_EQ(bob->WaitLine("> set"), "> set CompaniesHandler/companies/AVIDIA/invests/bob ok");
    // Nobody but the server writes the battle or its result.
    ann->Send(R"(set CompaniesHandler/battleResult {"battleId":"fake"})");
    EXPECT_NE(ann->WaitLine("> set").find("error"), std::string::npos);

    ann->Send("listen CompaniesHandler/battleResult");
    std::string result;
    // The first event after a listen can be the value already there, so events are read until one
    // has this battle's id, three at most.
    for (int i = 0; i < 3 && result.find(id) == std::string::npos; ++i)
        result = ann->WaitLine("> event CompaniesHandler/battleResult", 8);
    ASSERT_NE(result.find(id), std::string::npos) << result;
    // No reward is passed to the server, and the shares show a prize of 30: three quarters of it
    // is 22.5 and one quarter 7.5.
    EXPECT_NE(result.find("\"participantsReward\":{\"ann\":22.5,\"bob\":7.5}"), std::string::npos)
        << result;
    EXPECT_NE(result.find("{\"companyName\":\"AVIDIA\",\"summaryRating\":1000"), std::string::npos)
        << result;
    EXPECT_NE(testing::ReadFile(dir.File("server.log")).find("company battle settled"),
              std::string::npos);
}

}  // namespace
}  // namespace rig::server
