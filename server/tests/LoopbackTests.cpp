// The server on loopback with real clients: game processes, a killed server, PostgreSQL.
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "server/tests/Processes.h"
#include "services/PlayerPrefs.h"
#include "services/ServerCloudDatabase.h"

namespace rig::server {
namespace {

using testing::Child;
using testing::PumpUntil;
using testing::ServerProcess;

// Each test gets a fresh fixture, so one test's tree, logs and preferences do not reach the next.
// Clients made inside the test process share one PlayerPrefs; games started by Game are processes
// of their own.
class Loopback : public ::testing::Test {
protected:
    // PumpUntil runs the main thread's queue from the thread of the test body, so that thread is
    // marked before a client exists.
    void SetUp() override {
        MainThread::MarkMainThread();
        PlayerPrefs::Open(dir.File("preferences.db"));
    }
    // Work still queued runs while the preferences are open; closing them first would let a late
    // task find them closed.
    void TearDown() override {
        MainThread::Drain();
        PlayerPrefs::Close();
    }
    // A game process, connected.
    std::unique_ptr<Child> Game(const std::string& url, const std::string& name) {
        // Each name has its own folder and log, so two games in one test do not mix their files.
        std::filesystem::create_directories(dir.File(name));
        auto game = std::make_unique<Child>(
            std::vector<std::string>{RIGSMITH_TESTGAME_EXE, url, dir.File(name)},
            dir.File(name + ".log"));
        // Asks again until the answer is exactly "yes"; with quick answers the pauses alone give
        // 100 x 50 ms = 5 s. After that the failure is recorded but the game is still returned, so
        // callers can use the pointer without a null check.
        for (int i = 0; i < 100; ++i) {
            game->Send("connected");
            if (game->WaitLine("> connected") == "> connected yes") return game;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the game " << name << " did not connect";
        return game;
    }
    rig::testing::TempDir dir;
    rig::testing::LogCapture logs;
};

TEST_F(Loopback, TwoGamesSeeEachOthersWritesAndARefusedWriteChangesNothing) {
    ServerProcess server("sqlite:" + dir.File("tree.db"), dir.File("server.log"));
    // Declared after the server, so the games are destroyed, and with that killed, before it.
    auto alice = Game(server.url(), "alice");
    auto bob = Game(server.url(), "bob");
    // The hash decides whose node a game may write, so both are sent before the first write.
    alice->Send("hash alice");
    bob->Send("hash bob");
    alice->Send("listen Rigsmith/Users/bob/status");
    // Waiting for this first event, "-" for a missing value, shows that the listener is attached.
    // Without the wait bob's write could come first and "-" would not be heard.
    EXPECT_EQ(alice->WaitLine("> event"), "> event Rigsmith/Users/bob/status -");
    bob->Send("set Rigsmith/Users/bob/status \"online\"");
    EXPECT_EQ(bob->WaitLine("> set"), "> set Rigsmith/Users/bob/status ok");
    EXPECT_EQ(alice->WaitLine("> event"), "> event Rigsmith/Users/bob/status \"online\"");

    // The same path bob just wrote, now from alice: only the caller differs, so the refusal must
    // come from the identity.
    alice->Send("set Rigsmith/Users/bob/status \"gone\"");
    const std::string refused = alice->WaitLine("> set");
    EXPECT_NE(refused.find("error"), std::string::npos) << refused;
    EXPECT_NE(refused.find("another player's"), std::string::npos) << refused;
    bob->Send("get Rigsmith/Users/bob/status");
    EXPECT_EQ(bob->WaitLine("> get"), "> get Rigsmith/Users/bob/status \"online\"");
    // Both earlier events were taken out by WaitLine, so a line found in this half second would be
    // a new one.
    EXPECT_EQ(alice->WaitLine("> event", 0.5), "");  // nothing changed, nothing heard
    EXPECT_NE(testing::ReadFile(dir.File("server.log"))
                  .find("refused a write of /Rigsmith/Users/bob/status"),
              std::string::npos);
}

TEST_F(Loopback, TheServerKeepsTheLookupTheFirstInventoryAndHandsEachDialogIdOnce) {
    ServerProcess server("sqlite:" + dir.File("tree.db"), dir.File("server.log"));
    auto alice = Game(server.url(), "alice");
    auto bob = Game(server.url(), "bob");
    // One JSON for the whole user: the lookup read below holds just the avatar, hash and name,
    // while the inventory is read back from alice's own node.
    alice->Send(R"(user {"userName":"Alice","avatarId":4,"inventory":{"cpu":[{"hwHash":"c1"}]}})");
    alice->Send("hash alice");
    bob->Send("hash bob");
    alice->Send("get Rigsmith/UserNames/Alice");
    // The text is compared whole, so the order of the keys counts; nlohmann::json writes object
    // keys sorted.
    EXPECT_EQ(
        alice->WaitLine("> get"),
        R"(> get Rigsmith/UserNames/Alice {"avatarId":4,"userHash":"alice","userName":"Alice"})");
    alice->Send("get Rigsmith/Users/alice/Inventory");
    EXPECT_EQ(alice->WaitLine("> get"),
              R"(> get Rigsmith/Users/alice/Inventory {"cpu":[{"hwHash":"c1"}]})");

    // Both read 0 and both write 1: the id goes to the first, the second is refused.
    alice->Send("set Rigsmith/Dialogs/freeId 1");
    // Alice's answer is awaited before bob sends, which fixes who is first. Bob's 1 then meets a
    // stored 1, where only 2 would be the next id.
    EXPECT_EQ(alice->WaitLine("> set"), "> set Rigsmith/Dialogs/freeId ok");
    bob->Send("set Rigsmith/Dialogs/freeId 1");
    EXPECT_NE(bob->WaitLine("> set").find("error"), std::string::npos);
    const std::string msg =
        R"({"order":0,"sender":{"userName":"Alice","userHash":"alice"},"messageText":"hi"})";
    alice->Send("set Rigsmith/Dialogs/0/messages/m0 " + msg);
    EXPECT_EQ(alice->WaitLine("> set"), "> set Rigsmith/Dialogs/0/messages/m0 ok");
    // Bob signs with his own hash, so this is not a message in another's name: dialog 0 went to
    // alice and he has no part in it.
    bob->Send(R"(set Rigsmith/Dialogs/0/messages/m1 {"order":1,"sender":{"userHash":"bob"}})");
    EXPECT_NE(bob->WaitLine("> set").find("error"), std::string::npos);
}

// A write through one client, heard by the other, in order, on the server given.
void ListenersHearEveryWriteInOrder(const std::string& writeUrl, const std::string& listenUrl) {
    // The listener reads without an identity; the writer is the player.
    PlayerPrefs::DeleteKey("UserHash");
    // The listener must be connected before UserHash is set below, because both clients live in
    // this process and read the same preferences.
    auto listener = std::make_shared<ServerCloudClient>(listenUrl);
    ASSERT_TRUE(PumpUntil([&] { return listener->IsConnected(); }));
    PlayerPrefs::SetString("UserHash", "writer");
    auto writer = std::make_shared<ServerCloudClient>(writeUrl);
    std::vector<long long> heard;
    // A missing node has no integer value, so the event on attaching adds nothing and the list can
    // start at 1.
    auto handler = MakeListener([&](const DatabaseEvent& e) {
        if (auto v = e.snapshot.IntValue()) heard.push_back(*v);
    });
    listener->GetReference("Rigsmith/Users/writer/n").AddValueListener(handler);
    ASSERT_TRUE(PumpUntil([&] { return writer->IsConnected() && listener->IsConnected(); }));
    // The condition never holds, so this simply pumps for 0.3 s to let the listener attach on the
    // server. Should the writes start sooner, the first value heard might already be a later one.
    PumpUntil([&] { return false; }, 0.3);
    int done = 0;
    // The writes go out without waiting for one another, so the order is put to the test with many
    // of them under way.
    for (int i = 1; i <= 50; ++i)
        writer->GetReference("Rigsmith/Users/writer/n").SetValueAsync(i, [&](auto& r) {
            // Reports a failure only in the first answer, to avoid fifty messages; a later one
            // still shows as a number missing from the list. Failed answers count as done too.
            if (!r.success && done == 0) ADD_FAILURE() << r.error;
            ++done;
        });
    EXPECT_TRUE(PumpUntil([&] { return done == 50 && !heard.empty() && heard.back() == 50; }));
    std::vector<long long> expected;
    for (int i = 1; i <= 50; ++i) expected.push_back(i);
    // Compares the whole list, so a lost, doubled or swapped event fails, not just a wrong last
    // value.
    EXPECT_EQ(heard, expected);
}

TEST_F(Loopback, EventsOfOneNodeComeInTheOrderOfTheWrites) {
    ServerProcess server("sqlite:" + dir.File("tree.db"), dir.File("server.log"));
    ListenersHearEveryWriteInOrder(server.url(), server.url());
}

TEST_F(Loopback, AGameReconnectsAndReattachesWhileWritesWithoutAConnectionFailAtOnce) {
    auto server =
        std::make_unique<ServerProcess>("sqlite:" + dir.File("tree.db"), dir.File("server.log"));
    // The client keeps dialling the URL it was made with, so the second server has to listen on
    // this same port.
    const int port = server->port();
    PlayerPrefs::SetString("UserHash", "p1");
    auto client = std::make_shared<ServerCloudClient>(server->url());
    std::vector<std::string> heard;
    client->GetReference("Rigsmith/Users/p1/v")
        .AddValueListener(MakeListener(
            [&](const DatabaseEvent& e) { heard.push_back(e.snapshot.GetRawJsonValue()); }));
    ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));
    bool wrote = false;
    client->GetReference("Rigsmith/Users/p1/v").SetValueAsync(1, [&](auto& r) {
        wrote = r.success;
    });
    // Once acknowledged, the 1 must outlive the kill; the check after the restart rests on it.
    ASSERT_TRUE(PumpUntil([&] { return wrote; }));
    server->Kill9();
    // The next write is to meet a client that knows its connection is gone, not one still sending
    // into a dead socket.
    ASSERT_TRUE(PumpUntil([&] { return !client->IsConnected(); }));
    std::string error;
    bool failed = false;
    client->GetReference("Rigsmith/Users/p1/v").SetValueAsync(2, [&](auto& r) {
        failed = !r.success;
        error = r.error;
    });
    // One second is too short for a restart, which has not even begun: the write must fail by
    // itself and not wait for a connection.
    ASSERT_TRUE(PumpUntil([&] { return failed; }, 1));
    EXPECT_NE(error.find("no connection"), std::string::npos) << error;

    // The new server is started before the assignment destroys the old object. That works because
    // Kill9 has already waited for the old process to end, which frees the port.
    server = std::make_unique<ServerProcess>(
        "sqlite:" + dir.File("tree.db"), dir.File("server.log"), std::vector<std::string>{}, port);
    // Drops what was heard before the kill, so the list below holds only what reattaching brings.
    heard.clear();
    ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && !heard.empty(); }, 15));
    // A single "1" also shows that the failed write of 2 was not sent later.
    EXPECT_EQ(heard, std::vector<std::string>{"1"});  // the current value, as on first attach
    EXPECT_GE(client->connections(), 2);
    wrote = false;
    client->GetReference("Rigsmith/Users/p1/v").SetValueAsync(3, [&](auto& r) {
        wrote = r.success;
    });
    ASSERT_TRUE(
        PumpUntil([&] { return wrote && heard.back() == "3"; }));  // the secret was accepted
}

// Multi-path updates sent as fast as the server takes them; the server is killed among them.
void KilledServerLeavesEachUpdateWhole(const std::string& db, rig::testing::TempDir& dir) {
    auto server = std::make_unique<ServerProcess>(db, dir.File("server.log"));
    PlayerPrefs::SetString("UserHash", "k");
    auto client = std::make_shared<ServerCloudClient>(server->url());
    ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));
    int acknowledged = 0;
    for (int round = 1; round <= 150; ++round) {
        std::map<std::string, nlohmann::json> values;
        // Every key of one update carries the same number, so an update applied in part would
        // leave two different numbers, say 7 in p0 and 6 in p99.
        for (int i = 0; i < 100; ++i) values["p" + std::to_string(i)] = round;
        client->GetReference("Rigsmith/Users/k/many").UpdateChildrenAsync(values, [&](auto& r) {
            if (r.success) ++acknowledged;
        });
    }
    // Five answers prove that updates are being stored, while up to 145 of the 150 may still be
    // under way when the server dies.
    ASSERT_TRUE(PumpUntil([&] { return acknowledged >= 5; }));
    server->Kill9();
    // Same database but no port given, so the new server may have another URL; hence a new client
    // for reading.
    server = std::make_unique<ServerProcess>(db, dir.File("server.log"));
    auto reader = std::make_shared<ServerCloudClient>(server->url());
    std::optional<nlohmann::json> value;
    bool read = false;
    PumpUntil([&] { return reader->IsConnected(); });
    reader->GetReference("Rigsmith/Users/k/many").GetValueAsync([&](auto& r) {
        read = r.success;
        value = r.snapshot.Value();
    });
    ASSERT_TRUE(PumpUntil([&] { return read; }));
    ASSERT_TRUE(value && value->is_object());
    ASSERT_EQ(value->size(), 100u);
    const auto first = (*value)["p0"];
    // The rounds are sent in ascending order, so with 7 acknowledged the stored round must be at
    // least 7. It may be higher, as an update can be stored before its answer arrives.
    EXPECT_GE(first.get<int>(), acknowledged);
    for (auto& [key, v] : value->items()) EXPECT_EQ(v, first) << key;
}

TEST_F(Loopback, AServerKilledAmongMultiPathUpdatesLeavesEachWholeOnSqlite) {
    KilledServerLeavesEachUpdateWhole("sqlite:" + dir.File("tree.db"), dir);
}

class OnPostgres : public Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        pg = std::make_unique<testing::PrivatePostgres>();
        // A skip in SetUp keeps the test body from running, so the bodies below may use pg without
        // asking ok() again.
        if (!pg->ok()) GTEST_SKIP() << "no private PostgreSQL: " << pg->why();
    }
    std::unique_ptr<testing::PrivatePostgres> pg;
};

TEST_F(OnPostgres, AServerKilledAmongMultiPathUpdatesLeavesEachWhole) {
    KilledServerLeavesEachUpdateWhole(pg->Database("killed"), dir);
}

TEST_F(OnPostgres, AWriteThroughOneServerReachesAListenerOnAnother) {
    const std::string db = pg->Database("shared");
    // The two servers are given nothing in common but the database, so a write through the first
    // can reach the second's listener only by way of it.
    ServerProcess one(db, dir.File("one.log"));
    ServerProcess two(db, dir.File("two.log"));
    ListenersHearEveryWriteInOrder(one.url(), two.url());
}

TEST_F(Loopback, AFlooderIsDroppedWithItsReasonAndTheOthersGoOn) {
    // Limits low enough to be crossed at once: 100 writes against 20 a second, and a
    // 10000-character string against 4096 bytes.
    ServerProcess server("sqlite:" + dir.File("tree.db"), dir.File("server.log"),
                         {"--writes-per-second", "20", "--max-message-bytes", "4096"});
    auto calm = Game(server.url(), "calm");
    calm->Send("hash calm");
    auto flooder = std::make_shared<ServerCloudClient>(server.url());
    ASSERT_TRUE(PumpUntil([&] { return flooder->IsConnected(); }));
    for (int i = 0; i < 100; ++i) flooder->GetReference("Rigsmith/Users/calm/f").SetValueAsync(i);
    // A second client for the large message, since the flooder's connection may already be dropped
    // when it is sent.
    auto big = std::make_shared<ServerCloudClient>(server.url());
    ASSERT_TRUE(PumpUntil([&] { return big->IsConnected(); }));
    big->GetReference("Rigsmith/Users/calm/big").SetValueAsync(std::string(10000, 'x'));
    // The log is read anew on each turn, and both reasons must be in it, in either order.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string log = testing::ReadFile(dir.File("server.log"));
        return log.find("writes in a second") != std::string::npos &&
               log.find("more than 4096 bytes") != std::string::npos;
    }));
    // The game connected before the flood and still gets its answer, so the drops did not touch
    // its connection.
    calm->Send("set Rigsmith/Users/calm/v 1");
    EXPECT_EQ(calm->WaitLine("> set"), "> set Rigsmith/Users/calm/v ok");
}

}  // namespace
}  // namespace rig::server
