// Two players on one tree: finding each other, the request and its accept with the shared
// dialog id, chat both ways, the world chat, the storage limit, refused names and texts, and
// what a failed read or write reports.

#include <gtest/gtest.h>

#include "engine/MainThread.h"
#include "engine/testing/TestSupport.h"
#include "game/core/json/JSON.h"
#include "game/social/FriendsNetwork.h"
#include "services/FakeCloudDatabase.h"

namespace Caseworks::Social {
namespace {

using RequestResult = FriendsNetwork::RequestResult;
using AcceptResult = FriendsNetwork::AcceptResult;

// Runs the main thread's queue until `done` holds (a bounded number of rounds).
bool Settle(const std::function<bool()>& done = [] { return false; }) {
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        rig::MainThread::Drain();
    }
    return done();
}

std::shared_ptr<User::User> Player(const std::string& name, const std::string& hash, int avatar) {
    auto u = std::make_shared<User::User>(name, avatar);
    u->userHash = hash;
    return u;
}

class FriendsNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig::MainThread::MarkMainThread();
        adaDb = tree.Connect();
        bobDb = tree.Connect();
        ada = std::make_unique<FriendsNetwork>(adaDb->RootReference(), adaUser);
        bob = std::make_unique<FriendsNetwork>(bobDb->RootReference(), bobUser);
        Seed("Rigsmith/UserNames/Ada", JSON::UTo(adaUser->ToMiniUser()));
        Seed("Rigsmith/UserNames/Bob", JSON::UTo(bobUser->ToMiniUser()));
        Seed("Rigsmith/Dialogs/freeId", "7");
        ada->Watch({}, {});
        bob->Watch({}, {});
        Settle();
    }
    void Seed(const std::string& path, const std::string& raw) {
        bool done = false;
        adaDb->GetReference(path).SetRawJsonValueAsync(raw, [&](auto&) { done = true; });
        ASSERT_TRUE(Settle([&] { return done; }));
    }
    RequestResult Request(FriendsNetwork& from, const std::string& typed) {
        std::optional<RequestResult> result;
        from.SendFriendRequest(typed, [&](RequestResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); })) << typed;
        Settle();
        return result.value_or(RequestResult::Failed);
    }
    AcceptResult Accept(FriendsNetwork& by, const MiniUser& card) {
        std::optional<AcceptResult> result;
        by.AcceptFriendRequest(card, [&](AcceptResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); }));
        Settle();
        return result.value_or(AcceptResult::Failed);
    }
    void BecomeFriends() {
        ASSERT_EQ(Request(*ada, "Bob"), RequestResult::Sent);
        ASSERT_EQ(Accept(*bob, adaUser->ToMiniUser()), AcceptResult::Accepted);
    }
    std::optional<Message> Send(FriendsNetwork& from, int id, std::shared_ptr<Dialog> copy,
                                const std::string& text, int limit = 5) {
        std::optional<std::optional<Message>> sent;
        EXPECT_TRUE(from.SendText(id, copy, text, limit, [&](auto m) { sent = m; }));
        EXPECT_TRUE(Settle([&] { return sent.has_value(); }));
        Settle();
        return sent.value_or(std::nullopt);
    }
    std::shared_ptr<Dialog> Read(FriendsNetwork& by, int id) {
        std::optional<std::optional<Dialog>> read;
        by.ReadDialog(id, [&](auto d) { read = d; });
        EXPECT_TRUE(Settle([&] { return read.has_value(); }));
        return read && *read ? std::make_shared<Dialog>(**read) : nullptr;
    }

    rig::FakeCloudDatabase tree;
    std::shared_ptr<rig::FakeCloudClient> adaDb, bobDb;
    std::shared_ptr<User::User> adaUser = Player("Ada", "hashAda", 3);
    std::shared_ptr<User::User> bobUser = Player("Bob", "hashBob", 5);
    std::unique_ptr<FriendsNetwork> ada, bob;
    rig::testing::LogCapture logs;
};

TEST_F(FriendsNetworkTest, ARequestAndItsAcceptMakeFriendsWithOneSharedDialog) {
    ASSERT_EQ(Request(*ada, "Bob"), RequestResult::Sent);
    EXPECT_EQ(adaUser->friends->outputFriends, std::vector<MiniUser>{bobUser->ToMiniUser()});
    EXPECT_EQ(bobUser->friends->inputFriends, std::vector<MiniUser>{adaUser->ToMiniUser()})
        << "the listener brought the request into Bob's record";
    EXPECT_EQ(Request(*ada, "Bob"), RequestResult::AlreadySent);
    EXPECT_EQ(bobUser->friends->inputFriends.size(), 1u) << "a second request writes nothing";

    // A card of the same name but another hash is not the request.
    EXPECT_EQ(Accept(*bob, MiniUser("forged", "Ada", 3)), AcceptResult::NoRequest);
    ASSERT_EQ(Accept(*bob, adaUser->ToMiniUser()), AcceptResult::Accepted);
    EXPECT_EQ(adaUser->friends->friends, std::vector<MiniUser>{bobUser->ToMiniUser()});
    EXPECT_TRUE(adaUser->friends->outputFriends.empty());
    EXPECT_EQ(bobUser->friends->friends, std::vector<MiniUser>{adaUser->ToMiniUser()});
    EXPECT_TRUE(bobUser->friends->inputFriends.empty());
    EXPECT_EQ(ada->DialogIdFor("Bob"), 7);
    EXPECT_EQ(bob->DialogIdFor("Ada"), 7);
    EXPECT_EQ(tree.PeekText("Rigsmith/Dialogs/freeId"), "8");
    EXPECT_EQ(tree.PeekText("Rigsmith/Users/hashBob/dialogReferences"),
              R"({"dialogReference":[{"reference":-1,"userName":"System"},)"
              R"({"reference":7,"userName":"Ada"}]})");
}

TEST_F(FriendsNetworkTest, NamesThatFindNobodyOrCannotBeKeysAreNotRequested) {
    struct Case {
        const char* typed;
        RequestResult expected;
    };
    for (const Case& c :
         {Case{"", RequestResult::Ignored}, Case{"Ada", RequestResult::Ignored},
          Case{"Nobody", RequestResult::NotFound}, Case{"bob", RequestResult::NotFound},
          Case{"Bob/friends", RequestResult::NotFound}, Case{"..", RequestResult::NotFound},
          Case{"a$b", RequestResult::NotFound}, Case{"x[0]", RequestResult::NotFound}}) {
        EXPECT_EQ(Request(*ada, c.typed), c.expected) << c.typed;
    }
    EXPECT_TRUE(adaUser->friends->outputFriends.empty());
    EXPECT_FALSE(tree.Peek("Rigsmith/Users/hashBob/friends"));
}

TEST_F(FriendsNetworkTest, AFailedReadOrWriteIsReportedAndNothingIsShownAsSent) {
    adaDb->FailPath("Rigsmith/UserNames", "offline");
    EXPECT_EQ(Request(*ada, "Bob"), RequestResult::Failed);
    adaDb->ClearFailures();
    adaDb->FailPath("Rigsmith/Users/hashBob", "refused");
    EXPECT_EQ(Request(*ada, "Bob"), RequestResult::Failed);
    Settle();
    EXPECT_TRUE(adaUser->friends->outputFriends.empty()) << "the sent request is taken back";
    EXPECT_FALSE(tree.Peek("Rigsmith/Users/hashBob/friends"));
    adaDb->ClearFailures();
    EXPECT_EQ(Request(*ada, "Bob"), RequestResult::Sent) << "and may be sent again";
}

TEST_F(FriendsNetworkTest, WithoutAFreeDialogIdTheyAreFriendsWithoutADialog) {
    Seed("Rigsmith/Dialogs/freeId", "\"seven\"");
    ASSERT_EQ(Request(*ada, "Bob"), RequestResult::Sent);
    EXPECT_EQ(Accept(*bob, adaUser->ToMiniUser()), AcceptResult::NoDialog);
    EXPECT_EQ(bobUser->friends->friends.size(), 1u);
    EXPECT_EQ(ada->DialogIdFor("Bob"), std::nullopt) << "never the world chat's -1";
    EXPECT_EQ(bob->DialogIdFor("Ada"), std::nullopt);
}

TEST_F(FriendsNetworkTest, TwoAcceptsAtOnceGetTwoDialogIds) {
    auto carlUser = Player("Carl", "hashCarl", 1);
    auto carlDb = tree.Connect();
    FriendsNetwork carl(carlDb->RootReference(), carlUser);
    carl.Watch({}, {});
    ASSERT_EQ(Request(*ada, "Bob"), RequestResult::Sent);
    Seed("Rigsmith/UserNames/Carl", JSON::UTo(carlUser->ToMiniUser()));
    ASSERT_EQ(Request(carl, "Bob"), RequestResult::Sent);
    bobDb->SetLatencyFrames(2);
    int done = 0;
    bob->AcceptFriendRequest(adaUser->ToMiniUser(), [&](AcceptResult r) {
        EXPECT_EQ(r, AcceptResult::Accepted);
        ++done;
    });
    bob->AcceptFriendRequest(carlUser->ToMiniUser(), [&](AcceptResult r) {
        EXPECT_EQ(r, AcceptResult::Accepted);
        ++done;
    });
    ASSERT_TRUE(Settle([&] { return done == 2; }));
    Settle();
    ASSERT_TRUE(ada->DialogIdFor("Bob") && carl.DialogIdFor("Bob"));
    EXPECT_NE(*ada->DialogIdFor("Bob"), *carl.DialogIdFor("Bob"));
    EXPECT_EQ(bobUser->friends->friends.size(), 2u) << "neither accept undid the other";
}

TEST_F(FriendsNetworkTest, FriendsChatBothWaysAndMessagesArriveWhileTheDialogIsOpen) {
    BecomeFriends();
    auto adaCopy = Read(*ada, 7);
    ASSERT_TRUE(adaCopy);
    EXPECT_EQ(adaCopy->Count(), 0);
    std::vector<std::string> heard;
    auto watch = ada->WatchDialog(
        7, adaCopy, [&](const Message& m) { heard.push_back(m.messageText.value_or("")); });
    Settle();
    auto first = Send(*ada, 7, adaCopy, "hello <b>Bob</b>");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Key(), "m0");
    auto bobCopy = Read(*bob, 7);
    ASSERT_TRUE(bobCopy);
    ASSERT_EQ(bobCopy->Count(), 1);
    EXPECT_EQ(bobCopy->GetLastMesssage().messageText, "hello <b>Bob</b>");
    EXPECT_EQ(Send(*bob, 7, bobCopy, "hi Ada")->Key(), "m1");
    EXPECT_EQ(heard, std::vector<std::string>{"hi Ada"}) << "the own text is not heard again";
    EXPECT_EQ(adaCopy->Count(), 2);
    // Closed: nothing more is reported, even what was on its way.
    ASSERT_TRUE(bob->SendText(7, bobCopy, "still there?", 5, [](auto) {}));
    watch->Stop();
    Settle();
    EXPECT_TRUE(tree.Peek("Rigsmith/Dialogs/7/messages/m2"));
    EXPECT_EQ(heard.size(), 1u);
    // The world chat is the dialog -1, for everyone registered.
    auto world = Read(*bob, kWorldChatId);
    ASSERT_TRUE(world);
    EXPECT_EQ(Send(*bob, kWorldChatId, world, "hello all")->Key(), "m0");
    EXPECT_TRUE(tree.Peek("Rigsmith/Dialogs/-1/messages/m0"));
}

TEST_F(FriendsNetworkTest, TwoSendersNeverOverwriteEachOthersMessage) {
    BecomeFriends();
    auto adaCopy = Read(*ada, 7);
    auto bobCopy = Read(*bob, 7);
    std::optional<std::optional<Message>> a, b;
    ASSERT_TRUE(ada->SendText(7, adaCopy, "from Ada", 5, [&](auto m) { a = m; }));
    ASSERT_TRUE(bob->SendText(7, bobCopy, "from Bob", 5, [&](auto m) { b = m; }));
    ASSERT_TRUE(Settle([&] { return a && b; }));
    ASSERT_TRUE(*a && *b);
    EXPECT_NE((*a)->Key(), (*b)->Key());
    auto both = Read(*ada, 7);
    EXPECT_EQ(both->Count(), 2);
}

TEST_F(FriendsNetworkTest, TheStorageLimitRemovesTheOldestMessagePerSend) {
    BecomeFriends();
    auto copy = Read(*ada, 7);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Send(*ada, 7, copy, "t" + std::to_string(i)));
    auto stored = tree.Peek("Rigsmith/Dialogs/7/messages");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 6u) << "m0 to m5 after six sends";
    ASSERT_TRUE(Send(*ada, 7, copy, "t6"));
    EXPECT_FALSE(tree.Peek("Rigsmith/Dialogs/7/messages/m0")) << "the seventh removes m0";
    EXPECT_TRUE(tree.Peek("Rigsmith/Dialogs/7/messages/m6"));
    EXPECT_FALSE(copy->messages.count("m0"));
    EXPECT_EQ(copy->Count(), 6);
}

TEST_F(FriendsNetworkTest, EmptyAndOverlongTextsAreRefusedAndFailedWritesReported) {
    BecomeFriends();
    auto copy = Read(*ada, 7);
    auto nothing = [](auto) { FAIL() << "a refused text reports nothing"; };
    EXPECT_FALSE(ada->SendText(7, copy, "", 5, nothing));
    EXPECT_FALSE(
        ada->SendText(7, copy, std::string(FriendsNetwork::kMaxMessageBytes + 1, 'x'), 5, nothing));
    EXPECT_TRUE(Send(*ada, 7, copy, std::string(FriendsNetwork::kMaxMessageBytes, 'x')));
    adaDb->FailPath("Rigsmith/Dialogs/7", "down");
    EXPECT_EQ(Send(*ada, 7, copy, "lost"), std::nullopt);
    EXPECT_EQ(copy->Count(), 1) << "a text that was not stored is not in the dialog";
}

}  // namespace
}  // namespace Caseworks::Social
