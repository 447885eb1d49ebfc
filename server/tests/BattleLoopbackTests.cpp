// The battle through rigsmith-server on loopback, with two WebSocket players: a full battle, a
// time-out, a player who drops, a malformed kit and a forged score.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/TestSupport.h"
#include "server/battle/BattleServer.h"
#include "server/loopback/Processes.h"
#include "server/tests/BattleKit.h"
#include "services/WebSocket.h"

namespace rig::server {
namespace {

using nlohmann::json;
using namespace rig::server::testing;

// One player's connection: every message it is sent, in order.
class Player {
public:
    explicit Player(const std::string& url) : ws(url) {
        // The handlers are added before Connect, so no early message or close is missed.
        ws.onOpen.Add([this] { open = true; });
        ws.onMessage.Add([this](const std::string& t) { got.push_back(json::parse(t)); });
        ws.onClosed.Add([this](int, const std::string&) { closed = true; });
        // An error counts as a close, so the constructor's wait also ends when the connection is
        // refused instead of running to its time limit.
        ws.onError.Add([this](std::exception_ptr) { closed = true; });
        ws.Connect();
        EXPECT_TRUE(rig::server::testing::PumpUntil([this] { return open || closed; }));
    }
    void Say(const json& message) { ws.Send(message.dump()); }
    // The next message of `method` not yet taken (null when none came in time).
    json Wait(const std::string& method, double seconds = 10) {
        // Stays null unless a match is found, which is how callers tell a time-out from a message.
        json found;
        rig::server::testing::PumpUntil(
            [&] {
                // Messages passed over on the way to a match are skipped for good. With connect,
                // queryInfo and lobby received, waiting for lobby sets taken to 3, and a later
                // wait for queryInfo finds nothing. Tests must therefore wait in the order the
                // server sends.
                for (size_t i = taken; i < got.size(); ++i)
                    if (got[i]["method"] == method) {
                        found = got[i];
                        taken = i + 1;
                        return true;
                    }
                // Keeps the pump going, so messages that arrive later are searched on the next
                // call.
                return false;
            },
            seconds);
        return found;
    }
    void Queue(const std::string& card) {
        // Asked before joining, so the count in the answer does not include this player.
        Say({{"method", "queryInfo"}});
        Say({{"method", "query"}, {"args", card}});
    }

    WebSocketClient ws;
    std::vector<json> got;
    // Index in got of the first message that no successful Wait has passed.
    size_t taken = 0;
    bool open = false, closed = false;
};

// Gives each test its own temporary folder for the server's database and log, so that no tree or
// log text carries over between tests.
class BattleLoopback : public ::testing::Test {
protected:
    void SetUp() override { MainThread::MarkMainThread(); }
    // Runs what is still posted to the main thread, so nothing left from one test runs during the
    // next.
    void TearDown() override { MainThread::Drain(); }

    std::unique_ptr<ServerProcess> Server(std::vector<std::string> extra = {}) {
        auto s = std::make_unique<ServerProcess>("sqlite:" + dir.File("tree.db"),
                                                 dir.File("server.log"), extra);
        // The test for another path cuts the URL at this text, so it has to be there.
        EXPECT_NE(s->battleUrl().find("/Arc/1/KVLBattle"), std::string::npos);
        return s;
    }
    // Both players queued, paired and started.
    void Start(Player& a, Player& b) {
        a.Queue(Card("Alice"));
        b.Queue(Card("Bob"));
        // A failed ASSERT leaves only this helper, not the test that called it. Waiting for both
        // lobbies before confirming makes sure the pair exists.
        ASSERT_EQ(a.Wait("lobby")["opponent"]["userName"], "Bob");
        ASSERT_EQ(b.Wait("lobby")["opponent"]["userName"], "Alice");
        a.Say({{"method", "confirm"}});
        b.Say({{"method", "confirm"}});
        ASSERT_TRUE(a.Wait("start").is_object());
        ASSERT_TRUE(b.Wait("start").is_object());
    }
    static void Report(Player& p, const std::string& cpu, int claimed) {
        // The computer goes before the score, so the server has something to score when the number
        // arrives.
        p.Say({{"method", "computer"}, {"args", ComputerText(Computer(cpu))}});
        p.Say({{"method", "score"}, {"args", claimed}});
    }
    static int Honest(const std::string& cpu) {
        // Runs the server's own scorer in the test process on the same kit, so expected scores
        // follow the benchmark instead of being written down here. The result is dereferenced
        // unchecked, so cpu must name a processor of the kit.
        return *ScoreBattleComputer(Kit(), ComputerText(Computer(cpu)), nullptr);
    }
    rig::testing::TempDir dir;
    rig::testing::LogCapture logs;
};

TEST_F(BattleLoopback, TwoPlayersFightABattleThroughTheServer) {
    auto server = Server();
    Player alice(server->battleUrl()), bob(server->battleUrl());
    ASSERT_TRUE(alice.open && bob.open);
    EXPECT_TRUE(alice.Wait("connect").is_object());
    alice.Queue(Card("Alice"));
    EXPECT_EQ(alice.Wait("queryInfo")["args"], 0);  // the answer before the queue request
    bob.Queue(Card("Bob"));
    const json lobby = alice.Wait("lobby");
    EXPECT_EQ(lobby["opponent"]["userName"], "Bob");
    // The history set in Card comes back unchanged, which shows that the opponent sees more of the
    // card than its name.
    EXPECT_EQ(lobby["opponent"]["gameHistory"], json::array({true, false}));
    EXPECT_EQ(bob.Wait("lobby")["opponent"]["userName"], "Alice");
    alice.Say({{"method", "confirm"}});
    bob.Say({{"method", "confirm"}});
    const json start = alice.Wait("start");
    // Compares the whole messages, so both players must get the same kit text as well as the same
    // duration.
    EXPECT_EQ(start, bob.Wait("start"));
    // The default of BattleSettings, as this server was started without options.
    EXPECT_EQ(start["duration"], 300);
    Report(alice, "cpuStrong", Honest("cpuStrong"));
    Report(bob, "cpuWeak", Honest("cpuWeak"));
    EXPECT_EQ(alice.Wait("result"), json({{"method", "result"},
                                          {"ownScore", Honest("cpuStrong")},
                                          {"ownStatus", "winner"},
                                          {"opponentScore", Honest("cpuWeak")},
                                          {"opponentStatus", "loser"}}));
    EXPECT_EQ(bob.Wait("result")["ownStatus"], "loser");
}

TEST_F(BattleLoopback, APlayerWhoReportsNothingLosesWhenTheTimeRunsOut) {
    // The battle is settled about 1 + 0.5 = 1.5 seconds after the start, well inside the 10
    // seconds Wait allows.
    auto server = Server({"--battle-duration", "1", "--battle-grace", "0.5"});
    Player alice(server->battleUrl()), bob(server->battleUrl());
    Start(alice, bob);
    Report(alice, "cpuWeak", Honest("cpuWeak"));
    const json result = bob.Wait("result", 10);
    // Bob is still connected, so his status is loser with a score of 0, not disconnected.
    EXPECT_EQ(result["ownStatus"], "loser");
    EXPECT_EQ(result["ownScore"], 0);
    EXPECT_EQ(alice.Wait("result")["ownStatus"], "winner");
}

TEST_F(BattleLoopback, APlayerWhoDropsLosesAndTheOtherIsToldAtOnce) {
    auto server = Server();
    Player alice(server->battleUrl());
    // Held by pointer so that the test can destroy the client, and with it the connection, in the
    // middle of the battle.
    auto bob = std::make_unique<Player>(server->battleUrl());
    Start(alice, *bob);
    bob.reset();  // the connection goes with the client
    // Wait gives up after 10 seconds while the build time is 300, so a result here can only come
    // from the drop, not from the time-out.
    const json result = alice.Wait("result");
    EXPECT_EQ(result["ownStatus"], "winner");
    EXPECT_EQ(result["opponentStatus"], "disconnected");
}

TEST_F(BattleLoopback, AMalformedKitEndsTheConnectionAndQueuesNobody) {
    auto server = Server();
    Player mallory(server->battleUrl()), alice(server->battleUrl());
    // The card itself is well formed; only the kit inside it names a type that is not one of the
    // game's part records.
    mallory.Queue(Card("Mallory", R"({"cpu":[{"$type":"System.IO.File","hwHash":"x"}]})"));
    // Waiting for the close first means Mallory's request has been dealt with before Alice asks
    // how many are waiting.
    EXPECT_TRUE(rig::server::testing::PumpUntil([&] { return mallory.closed; }));
    alice.Queue(Card("Alice"));
    const json info = alice.Wait("queryInfo");
    EXPECT_EQ(info["args"], 0);
    // Half a second without a lobby message shows that Alice was not paired with the refused
    // player.
    EXPECT_TRUE(alice.Wait("lobby", 0.5).is_null());
    // The reason in the log ties the close to the kit and not to some other failure.
    EXPECT_NE(ReadFile(dir.File("server.log")).find("not a bag of the game's parts"),
              std::string::npos);
}

TEST_F(BattleLoopback, AForgedScoreDoesNotWin) {
    auto server = Server();
    Player alice(server->battleUrl()), mallory(server->battleUrl());
    Start(alice, mallory);
    // The claim is far above the honest score and is sent before Alice reports, yet the computer
    // sent with it has the weak processor, and that decides the result.
    Report(mallory, "cpuWeak", 99999999);
    Report(alice, "cpuStrong", Honest("cpuStrong"));
    const json result = mallory.Wait("result");
    EXPECT_EQ(result["ownStatus"], "loser");
    EXPECT_EQ(result["ownScore"], Honest("cpuWeak"));
    EXPECT_EQ(alice.Wait("result")["ownStatus"], "winner");
}

TEST_F(BattleLoopback, AnotherPathIsNotTheBattle) {
    auto server = Server();
    std::string url = server->battleUrl();
    // Only the path changes; host and port still lead to the running server, so the refusal is due
    // to the path.
    url.replace(url.find("/Arc/1/KVLBattle"), std::string::npos, "/Other");
    Player stranger(url);
    EXPECT_FALSE(stranger.open);
    EXPECT_TRUE(stranger.closed);
}

}  // namespace
}  // namespace rig::server
