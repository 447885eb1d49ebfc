// The company flows of the game against rigsmith-server on loopback, the other players being
// game processes of their own: the server's rules refuse what a role does not allow, whatever
// the game asks, and the server's schedule settles a battle whose result the game pays once,
// also after the game starts again.

#include <gtest/gtest.h>

#include "game/companies/CompaniesController.h"
#include "game/core/json/JSON.h"
#include "game/user/tests/UserFixture.h"
#include "server/loopback/Processes.h"
#include "services/ServerCloudDatabase.h"

namespace Caseworks::Companies {
namespace {

using rig::server::testing::Child;
using rig::server::testing::ServerProcess;
using Role = CompanyParticipantRole;

// Uses a real connection, so answers take an unknown time. The helpers here wait for a condition
// with a deadline where the in-memory tests run a fixed number of frames.
class CompaniesServerTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        CompaniesController::Reset();
        user = NewLocalUser("ann", 2);
        user->userHash = "ann";
        rig::PlayerPrefs::SetString("UserHash", "ann");
    }
    // The controller is reset while its client is still there. The default instance is dropped
    // next, and the fixture's own reference last.
    void TearDown() override {
        CompaniesController::Reset();
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        client.reset();
        UserTest::TearDown();
    }
    void Connect(const std::string& url) {
        client = std::make_shared<rig::ServerCloudClient>(url);
        rig::CloudDatabase::SetDefaultInstance(client);
        ASSERT_TRUE(Until([&] { return client->IsConnected(); }));
    }
    // Runs game frames until the condition holds, since callbacks are delivered by frames on this
    // thread, and sleeps briefly so as not to spin. The deadline is checked only between calls of
    // the condition, so one that itself waits can overrun it. The condition is tried at least
    // once.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Returns the operation's answer, or an empty optional if none came in time, which matches
    // neither true nor false in the tests.
    std::optional<bool> Run(const std::function<void(Done)>& op) {
        std::optional<bool> result;
        op([&](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result;
    }
    // Reads the companies from the server. A read that fails and one that never answers both give
    // false.
    bool Load() {
        std::optional<bool> ok;
        CompaniesController::Load(rig::DateTime::UtcNow(), [&](bool r) { ok = r; });
        Until([&] { return ok.has_value(); });
        return ok.value_or(false);
    }
    // Starts another player as a separate process with its own directory and log. It is asked up
    // to 100 times, 50 ms apart, whether it is connected. After that it is told its hash in any
    // case, so a game that never connected shows up in the first command that expects an "ok".
    std::unique_ptr<Child> Game(const std::string& url, const std::string& name) {
        std::filesystem::create_directories(dir->File(name));
        auto game = std::make_unique<Child>(
            std::vector<std::string>{RIGSMITH_TESTGAME_EXE, url, dir->File(name)},
            dir->File(name + ".log"));
        for (int i = 0; i < 100; ++i) {
            game->Send("connected");
            if (game->WaitLine("> connected") == "> connected yes") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        game->Send("hash " + name);
        return game;
    }
    // Writes the participant straight into the tree from the other process, without the
    // controller's checks, so the server's rules alone decide. Returns the whole answer line,
    // which ends in "ok" when the write was accepted. No investment entry is written.
    static std::string Join(Child& game, const std::string& company, const std::string& hash,
                            int role) {
        const std::string path = "CompaniesHandler/companies/" + company + "/participants/" + hash;
        game.Send("set " + path + R"( {"user":{"userName":")" + hash + R"(","userHash":")" + hash +
                  R"(","avatarId":1},"company":")" + company + R"(","role":)" +
                  std::to_string(role) + "}");
        return game.WaitLine("> set " + path);
    }
    // Asks through the other game, so it works before this one is connected. With 200 tries 50 ms
    // apart it gives up after ten seconds or a little more.
    bool BattleStarted(Child& game) {
        for (int i = 0; i < 200; ++i) {
            if (Get(game, "CompaniesHandler/battle/battleStarted").find("true") !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The answer line repeats the path and then gives the value, or "-" where nothing is stored,
    // so callers search the line or compare all of it.
    std::string Get(Child& game, const std::string& path) {
        game.Send("get " + path);
        return game.WaitLine("> get " + path);
    }

    std::shared_ptr<rig::ServerCloudClient> client;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(CompaniesServerTest, RolesAreCheckedByTheServerBothWays) {
    // A battle of 600 seconds outlasts the test, so no further start clears the investments
    // checked below.
    ServerProcess server("sqlite:" + dir->File("tree.db"), dir->File("server.log"),
                         {"--company-battle-seconds", "600"});
    auto own = Game(server.url(), "own");
    auto pat = Game(server.url(), "pat");
    // The schedule starts its first battle a step after the server starts, and a start clears
    // every investment: the members join after it.
    ASSERT_TRUE(BattleStarted(*own));
    // RMD has no owner yet, so the server lets "own" enter with role 2 by its own write.
    EXPECT_EQ(Join(*own, "RMD", "own", 2),
              "> set CompaniesHandler/companies/RMD/participants/own ok");
    EXPECT_EQ(Join(*pat, "RMD", "pat", 0),
              "> set CompaniesHandler/companies/RMD/participants/pat ok");
    // Loading comes after both joins, so the local copy knows the owner and pat. The buy refused
    // below and the kick of pat both need that.
    Connect(server.url());
    ASSERT_TRUE(Load());

    // The snapshot shows an owner: no buy. A join goes through the server.
    EXPECT_EQ(Run([](Done d) { CompaniesController::BuyCompany("RMD", d); }), false);
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("RMD", d); }), true);
    // Read back by the other game, which shows that ann's join stored her zero investment on the
    // server and not just locally.
    EXPECT_NE(Get(*own, "CompaniesHandler/companies/RMD/invests/ann").find(" 0"),
              std::string::npos);

    // A plain member's kick and promotion, asked for all the same, are refused by the server and
    // change nothing, here or there.
    EXPECT_EQ(Run([](Done d) { CompaniesController::KickParticipant("RMD", "pat", d); }), false);
    EXPECT_NE(Get(*own, "CompaniesHandler/companies/RMD/participants/pat").find("\"pat\""),
              std::string::npos);
    // The local copy must keep pat as well: dropping a member before the server agreed would leave
    // the two sides different.
    EXPECT_NE(CompaniesController::localCompaniesSystem->GetCompany("RMD")->Find("pat"), nullptr);
    EXPECT_EQ(Run([](Done d) { CompaniesController::SetRole("RMD", "pat", Role::Moder, d); }),
              false);

    // The owner makes ann a moderator; as one she removes a plain member.
    own->Send("set CompaniesHandler/companies/RMD/participants/ann/role 1");
    EXPECT_EQ(own->WaitLine("> set"),
              "> set CompaniesHandler/companies/RMD/participants/ann/role ok");
    // The local copy still holds the role ann joined with. Dropping it and loading again makes the
    // role checked next the one the server stores.
    CompaniesController::Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CompaniesController::localCompaniesSystem->GetCompany("RMD")->Find("ann")->role,
              Role::Moder);
    // The same call was refused while ann was a plain member. Only her role has changed since.
    EXPECT_EQ(Run([](Done d) { CompaniesController::KickParticipant("RMD", "pat", d); }), true);
    EXPECT_EQ(Get(*own, "CompaniesHandler/companies/RMD/participants/pat"),
              "> get CompaniesHandler/companies/RMD/participants/pat -");
    // ... but never the owner.
    EXPECT_EQ(Run([](Done d) { CompaniesController::KickParticipant("RMD", "own", d); }), false);

    // The owner removes her; she can then leave nothing, and joins elsewhere.
    own->Send("set CompaniesHandler/companies/RMD/participants/ann null");
    // Writing null removes the node, which is how the owner takes ann out without the controller.
    EXPECT_EQ(own->WaitLine("> set"), "> set CompaniesHandler/companies/RMD/participants/ann ok");
    CompaniesController::Reset();
    ASSERT_TRUE(Load());
    // After the reload ann belongs to no company, so leaving is answered with false. NSI has no
    // members here, so she can buy it.
    EXPECT_EQ(Run([](Done d) { CompaniesController::LeaveFromCompany(d); }), false);
    EXPECT_EQ(Run([](Done d) { CompaniesController::BuyCompany("NSI", d); }), true);
    // An owner does not leave.
    EXPECT_EQ(Run([](Done d) { CompaniesController::LeaveFromCompany(d); }), false);
    // Still stored with role 2, as seen by another player: the refused leave removed nothing.
    EXPECT_NE(Get(*own, "CompaniesHandler/companies/NSI/participants/ann").find("\"role\":2"),
              std::string::npos);
}

TEST_F(CompaniesServerTest, ABattleInvestedInIsSettledByTheServerAndPaidOnce) {
    // The battle lasts 5 seconds, so the test can wait for its end. The long pause keeps a second
    // battle from starting while the result is read and paid.
    ServerProcess server("sqlite:" + dir->File("tree.db"), dir->File("server.log"),
                         {"--company-battle-seconds", "5", "--company-battle-pause", "600",
                          "--company-battle-reward", "20"});
    auto bob = Game(server.url(), "bob");
    EXPECT_EQ(Join(*bob, "DW", "bob", 0),
              "> set CompaniesHandler/companies/DW/participants/bob ok");
    Connect(server.url());
    // Each try loads everything again, because battleStarted is read from the loaded copy and
    // would not change without a new read.
    ASSERT_TRUE(Until(
        [&] {
            if (!Load()) return false;
            return CompaniesController::localCompaniesSystem->battle.battleStarted;
        },
        5));
    // Kept so that the result awaited later can be matched to this very battle.
    const std::string id = CompaniesController::localCompaniesSystem->battle.battleId;
    // A battle starts with no investments; these count.
    bob->Send("set CompaniesHandler/companies/DW/invests/bob 250.0");
    EXPECT_EQ(bob->WaitLine("> set"), "> set CompaniesHandler/companies/DW/invests/bob ok");
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("DW", d); }), true);
    // The caps count per date, so the clock is pinned to one day. This fixture's TearDown does not
    // touch the hook, so the test puts it back itself at the end.
    CompanyInvestmentHandler::NetworkTime() = [] { return rig::DateTime(2026, 12, 27); };
    // Enough for one investment of each kind: 250 of the 1000 reputation, leaving 750, and the
    // single gem.
    user->stats->reputation = 1000;
    user->stats->companyGems = 1.0f;
    std::vector<bool> outcomes;
    for (InvestKind kind : {InvestKind::Reputation, InvestKind::Gem}) {
        // A fresh optional for each kind, waited for before the next begins, so the second
        // investment builds on a finished first one: 250 and then 1000 make ann's 1250.
        std::optional<InvestOutcome> out;
        CompaniesController::Invest(kind, [&](InvestOutcome o) { out = o; });
        ASSERT_TRUE(Until([&] { return out.has_value(); }));
        outcomes.push_back(out->ok);
    }
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    EXPECT_EQ(user->stats->reputation, 750);

    // The server's schedule settles it: ann 1250 and bob 250 share the 20 BTC.
    std::optional<CompanyBattleResults> result;
    // The node may be empty when the listener is added, and such a notice is skipped so that
    // result stays unset until there is something to parse.
    auto listener = rig::MakeListener([&](const rig::DatabaseEvent& e) {
        if (e.snapshot.Exists())
            result = JSON::From<CompanyBattleResults>(e.snapshot.GetRawJsonValue());
    });
    CompaniesController::Handler().Child("battleResult").AddValueListener(listener);
    // Waits for the id noted above, not for just any result. Ten seconds leave room for the
    // 5-second battle to end and be settled.
    ASSERT_TRUE(Until([&] { return result && result->battleId == id; }, 10));
    // The listener refers to the local result, so it is removed before that goes away, and no
    // later notice can change the result under the checks below.
    CompaniesController::Handler().Child("battleResult").RemoveValueListener(listener);
    EXPECT_EQ(result->GetWinnerCompany(), "DW");
    // The reward is shared by investment: 1250 of 1500 gives ann 16.667 of the 20, and bob's 250
    // would be 3.333.
    EXPECT_NEAR(result->GetPlayerReward("ann"), 20.0f * 1250 / 1500, 1e-4);
    const float btc = user->currency->btc;
    EXPECT_NEAR(CompaniesController::SettleViewedResult(*result), 16.66667f, 1e-4);
    EXPECT_NEAR(user->currency->btc, btc + 16.66667f, 1e-4);

    // The game starts again: the same result, read anew, is not paid twice.
    CompaniesController::Reset();
    ASSERT_TRUE(Load());
    ASSERT_TRUE(CompaniesController::localCompaniesSystem->battleResult);
    const auto again = *CompaniesController::localCompaniesSystem->battleResult;
    // The result comes from the server again and the controller was reset, yet it counts as
    // viewed. The mark therefore lives outside the controller's loaded state.
    EXPECT_TRUE(again.IsViewed());
    EXPECT_FLOAT_EQ(CompaniesController::SettleViewedResult(again), 0);
    EXPECT_NEAR(user->currency->btc, btc + 16.66667f, 1e-4);
    CompanyInvestmentHandler::NetworkTime() = [] { return rig::DateTime(); };
}

}  // namespace
}  // namespace Caseworks::Companies
