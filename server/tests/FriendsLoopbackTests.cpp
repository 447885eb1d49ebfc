// Friends, chat and friend trades through the server, with two game processes: the request
// and its accept with the pair's dialog, chat both ways and the world chat, texts over the
// limit refused, and a settlement that the server takes only as the pending offer's swap,
// once, and whole even when the server is killed around it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/TestSupport.h"
#include "server/loopback/Processes.h"
#include "services/PlayerPrefs.h"

namespace rig::server {
namespace {

using testing::Child;
using testing::ServerProcess;

class FriendsLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::MarkMainThread();
        PlayerPrefs::Open(dir.File("preferences.db"));
    }
    void TearDown() override {
        MainThread::Drain();
        PlayerPrefs::Close();
    }
    std::unique_ptr<Child> Game(const std::string& url, const std::string& name,
                                const std::string& record) {
        std::filesystem::create_directories(dir.File(name));
        auto game = std::make_unique<Child>(
            std::vector<std::string>{RIGSMITH_TESTGAME_EXE, url, dir.File(name)},
            dir.File(name + ".log"));
        game->Send("user " + record);
        game->Send("hash " + name);
        bool connected = false;
        for (int i = 0; i < 100 && !connected; ++i) {
            game->Send("connected");
            connected = game->WaitLine("> connected") == "> connected yes";
            if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!connected) {
            ADD_FAILURE() << "the game " << name << " did not connect";
            return game;
        }
        // The game names itself to the server in its first message after the socket opens;
        // another game's look-up may reach the server before that, so wait for the listing.
        const std::string listed =
            "Rigsmith/UserNames/" + nlohmann::json::parse(record).value("userName", std::string());
        for (int i = 0; i < 100; ++i) {
            const std::string entry = Get(*game, listed);
            if (!entry.empty() && entry != "-") return game;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the game " << name << " was not listed by its name";
        return game;
    }
    // Sends a write and answers whether the server took it.
    static bool Ok(Child& game, const std::string& line) {
        game.Send(line);
        const std::string verb = line.substr(0, line.find(' '));
        const std::string answer = game.WaitLine("> " + verb);
        EXPECT_FALSE(answer.empty()) << line;
        return answer.size() >= 3 && answer.compare(answer.size() - 3, 3, " ok") == 0;
    }
    static std::string Get(Child& game, const std::string& path) {
        game.Send("get " + path);
        const std::string line = game.WaitLine("> get " + path + " ");
        return line.empty() ? "" : line.substr(std::string("> get ").size() + path.size() + 1);
    }
    rig::testing::TempDir dir;
    rig::testing::LogCapture logs;
};

const std::string kAlice = R"({"userName":"Alice","userHash":"alice","avatarId":4})";
const std::string kBob = R"({"userName":"Bob","userHash":"bob","avatarId":5})";

std::string Text(int order, const std::string& sender, const std::string& text) {
    return nlohmann::json{{"order", order},
                          {"sender", nlohmann::json::parse(sender)},
                          {"messageType", 0},
                          {"messageText", text}}
        .dump();
}

TEST_F(FriendsLoopback, TwoPlayersBecomeFriendsChatAndTradeThroughTheServer) {
    const std::string db = "sqlite:" + dir.File("tree.db");
    auto server = std::make_unique<ServerProcess>(db, dir.File("server.log"));
    const int port = server->port();
    auto alice = Game(
        server->url(), "alice",
        R"({"userName":"Alice","avatarId":4,"inventory":{"cpu":[{"hwHash":"c1","wear":50}]}})");
    auto bob =
        Game(server->url(), "bob",
             R"({"userName":"Bob","avatarId":5,"inventory":{"ram":[{"hwHash":"r1","wear":80}]}})");

    // Alice finds Bob by his exact name and asks; Bob accepts and hands out their dialog.
    EXPECT_EQ(Get(*alice, "Rigsmith/UserNames/Bob"),
              R"({"avatarId":5,"userHash":"bob","userName":"Bob"})");
    EXPECT_EQ(Get(*alice, "Rigsmith/UserNames/bob"), "-");
    ASSERT_TRUE(Ok(*alice, "set Rigsmith/Users/alice/friends {\"outputFriends\":[" + kBob + "]}"));
    ASSERT_TRUE(Ok(*alice, "set Rigsmith/Users/bob/friends {\"inputFriends\":[" + kAlice + "]}"));
    EXPECT_FALSE(Ok(*alice, "set Rigsmith/Users/bob/friends {\"friends\":[" + kAlice + "]}"))
        << "a request does not make a friend";
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Users/alice/friends {\"friends\":[" + kBob + "]}"));
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Users/bob/friends {\"friends\":[" + kAlice + "]}"));
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Dialogs/freeId 1"));
    ASSERT_TRUE(Ok(
        *bob,
        R"(set Rigsmith/Users/bob/dialogReferences {"dialogReference":[{"userName":"System","reference":-1},{"userName":"Alice","reference":0}]})"));
    ASSERT_TRUE(Ok(
        *bob,
        R"(set Rigsmith/Users/alice/dialogReferences {"dialogReference":[{"userName":"System","reference":-1},{"userName":"Bob","reference":0}]})"));

    // Chat both ways, each hearing the other; a text over the limit is refused.
    alice->Send("listen Rigsmith/Dialogs/0/messages/m1");
    EXPECT_EQ(alice->WaitLine("> event"), "> event Rigsmith/Dialogs/0/messages/m1 -");
    ASSERT_TRUE(Ok(*alice, "set Rigsmith/Dialogs/0/messages/m0 " + Text(0, kAlice, "hi Bob")));
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Dialogs/0/messages/m1 " + Text(1, kBob, "hi Alice")));
    EXPECT_NE(alice->WaitLine("> event").find("hi Alice"), std::string::npos);
    EXPECT_FALSE(
        Ok(*bob, "set Rigsmith/Dialogs/0/messages/m2 " + Text(2, kBob, std::string(501, 'x'))));
    EXPECT_FALSE(Ok(*bob, "set Rigsmith/Dialogs/0/messages/m2 " + Text(2, kAlice, "as Alice")));
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Dialogs/-1/messages/m0 " + Text(0, kBob, "hello world")));

    // Alice offers her CPU for Bob's memory.
    const std::string offer =
        R"({"order":2,"sender":)" + kAlice +
        R"(,"messageType":2,"messageText":"","trade":{"status":0,"inItems":{"cpu":["c1"]},"outItems":{"ram":["r1"]}}})";
    ASSERT_TRUE(Ok(*alice, "set Rigsmith/Dialogs/0/messages/m2 " + offer));
    const std::string status =
        R"({"order":3,"sender":)" + kBob + R"(,"messageType":2,"trade":{"status":1}})";
    auto settlement = [&](const std::string& aliceInventory, const std::string& bobInventory) {
        return "update Rigsmith {\"Users/alice/Inventory\":" + aliceInventory +
               ",\"Users/bob/Inventory\":" + bobInventory +
               ",\"Dialogs/0/messages/m2\":null,\"Dialogs/0/messages/m3\":" + status + "}";
    };
    const std::string aliceAfter = R"({"ram":[{"hwHash":"r1","wear":80}]})";
    const std::string bobAfter = R"({"cpu":[{"hwHash":"c1","wear":50}]})";
    EXPECT_FALSE(
        Ok(*bob,
           settlement(R"({"ram":[{"hwHash":"r1","wear":80}],"ssd":[{"hwHash":"s9"}]})", bobAfter)))
        << "a forged settlement";
    EXPECT_FALSE(Ok(*bob, R"(set Rigsmith/Users/alice/Inventory {"cpu":[]})"))
        << "a friend's inventory outside a settlement";
    // Two accepts racing: the first settles, the second finds the offer gone.
    bob->Send(settlement(aliceAfter, bobAfter));
    bob->Send(settlement(aliceAfter, bobAfter));
    const std::string first = bob->WaitLine("> update"), second = bob->WaitLine("> update");
    EXPECT_EQ(first, "> update Rigsmith ok");
    EXPECT_NE(second.find("error"), std::string::npos) << second;
    EXPECT_EQ(Get(*alice, "Rigsmith/Users/alice/Inventory"), aliceAfter);
    EXPECT_EQ(Get(*alice, "Rigsmith/Users/bob/Inventory"), bobAfter);
    EXPECT_EQ(Get(*alice, "Rigsmith/Dialogs/0/messages/m2"), "-");

    // Bob offers it back; the server is killed while Alice's settlement is on its way, and the
    // game with it: after the restart both inventories are the old ones or both the new ones.
    const std::string back =
        R"({"order":4,"sender":)" + kBob +
        R"(,"messageType":2,"messageText":"","trade":{"status":0,"inItems":{"cpu":["c1"]},"outItems":{"ram":["r1"]}}})";
    ASSERT_TRUE(Ok(*bob, "set Rigsmith/Dialogs/0/messages/m4 " + back));
    alice->Send("update Rigsmith {\"Users/bob/Inventory\":" + aliceAfter +
                ",\"Users/alice/Inventory\":" + bobAfter +
                R"(,"Dialogs/0/messages/m4":null,"Dialogs/0/messages/m5":{"order":5,"sender":)" +
                kAlice + R"(,"messageType":2,"trade":{"status":1}}})");
    alice->Kill(SIGKILL);
    server->Kill9();
    server = std::make_unique<ServerProcess>(db, dir.File("server.log"), std::vector<std::string>{},
                                             port);
    bob->Send("connected");
    for (int i = 0; i < 200 && bob->WaitLine("> connected", 0.1) != "> connected yes"; ++i)
        bob->Send("connected");
    // Bob's game may still count its old connection as open for a moment after the server
    // went down (it says "connected yes" before it has seen the drop): a read it refuses for
    // want of a connection is asked again once it is back.
    const auto read = [&](const std::string& path) {
        std::string value = Get(*bob, path);
        for (int i = 0; i < 200 && value.find("there is no connection") != std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            value = Get(*bob, path);
        }
        return value;
    };
    const std::string a = read("Rigsmith/Users/alice/Inventory");
    const std::string b = read("Rigsmith/Users/bob/Inventory");
    const std::string offerNow = read("Rigsmith/Dialogs/0/messages/m4");
    const bool settled = a == bobAfter && b == aliceAfter && offerNow == "-";
    const bool untouched = a == aliceAfter && b == bobAfter && offerNow != "-";
    EXPECT_TRUE(settled || untouched) << a << " " << b << " " << offerNow;
}

}  // namespace
}  // namespace rig::server
