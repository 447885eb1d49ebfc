// Two players on one tree: finding each other, the request and its accept with the shared
// dialog id, chat both ways, the world chat, the storage limit, refused names and texts, and
// what a failed read or write reports.

#include <gtest/gtest.h>

#include <map>
#include <random>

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
    // The condition is tested before each drain and once more after the last, so at most 200
    // drains run. The default condition is always false: a bare Settle() spends all 200 rounds,
    // which lets listeners and follow-up writes finish, and its false result means nothing.
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        rig::MainThread::Drain();
    }
    return done();
}

// The hash is set by hand because the tests spell it out in tree paths such as
// Rigsmith/Users/hashBob.
std::shared_ptr<User::User> Player(const std::string& name, const std::string& hash, int avatar) {
    auto u = std::make_shared<User::User>(name, avatar);
    u->userHash = hash;
    return u;
}

// Gives each player a separate client on the same tree. A failure or latency set on one client
// therefore leaves the other player's reads and writes alone, while both still see the same stored
// data.
class FriendsNetworkTest : public ::testing::Test {
protected:
    // The names are seeded before any test runs a search, and the closing Settle lets the first
    // listener events pass, so that a test starts from a quiet queue.
    void SetUp() override {
        rig::MainThread::MarkMainThread();
        adaDb = tree.Connect();
        bobDb = tree.Connect();
        ada = std::make_unique<FriendsNetwork>(adaDb->RootReference(), adaUser);
        bob = std::make_unique<FriendsNetwork>(bobDb->RootReference(), bobUser);
        Seed("Rigsmith/UserNames/Ada", JSON::UTo(adaUser->ToMiniUser()));
        Seed("Rigsmith/UserNames/Bob", JSON::UTo(bobUser->ToMiniUser()));
        // The value is raw JSON, here the number 7. The first accept in a test takes 7 as its
        // dialog id and leaves 8, which is why 7 is written out in the paths and calls below.
        Seed("Rigsmith/Dialogs/freeId", "7");
        ada->Watch({}, {});
        bob->Watch({}, {});
        Settle();
    }
    // Writes go through Ada's client, so seed before setting a failure on adaDb. The callback
    // ignores its argument: done means the write was answered. The ASSERT leaves only this helper,
    // not the test that called it.
    void Seed(const std::string& path, const std::string& raw) {
        bool done = false;
        adaDb->GetReference(path).SetRawJsonValueAsync(raw, [&](auto&) { done = true; });
        ASSERT_TRUE(Settle([&] { return done; }));
    }
    // The optional tells "no answer yet" from an answer. If none comes, the EXPECT records it and
    // Failed is returned so that the caller can still compare. The second Settle runs after the
    // answer to give the other player's listener time to bring the change into his record.
    RequestResult Request(FriendsNetwork& from, const std::string& typed) {
        std::optional<RequestResult> result;
        from.SendFriendRequest(typed, [&](RequestResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); })) << typed;
        Settle();
        return result.value_or(RequestResult::Failed);
    }
    // Works like Request. The card is passed in whole, so a test can present one whose hash
    // differs from the real sender's.
    AcceptResult Accept(FriendsNetwork& by, const MiniUser& card) {
        std::optional<AcceptResult> result;
        by.AcceptFriendRequest(card, [&](AcceptResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); }));
        Settle();
        return result.value_or(AcceptResult::Failed);
    }
    // Uses up the seeded dialog id, so Ada and Bob share dialog 7 afterwards and the next free id
    // is 8.
    void BecomeFriends() {
        ASSERT_EQ(Request(*ada, "Bob"), RequestResult::Sent);
        ASSERT_EQ(Accept(*bob, adaUser->ToMiniUser()), AcceptResult::Accepted);
    }
    // The outer optional says that the callback ran, the inner one whether a message was stored.
    // The return flattens the two: no answer and a failed write both come back as nullopt. Use
    // this only for texts that SendText takes on, since a refused one returns false and fails the
    // first EXPECT.
    std::optional<Message> Send(FriendsNetwork& from, int id, std::shared_ptr<Dialog> copy,
                                const std::string& text, int limit = 5) {
        std::optional<std::optional<Message>> sent;
        EXPECT_TRUE(from.SendText(id, copy, text, limit, [&](auto m) { sent = m; }));
        EXPECT_TRUE(Settle([&] { return sent.has_value(); }));
        Settle();
        return sent.value_or(std::nullopt);
    }
    // Makes a new Dialog on each call, so two reads give two independent copies that can go stale
    // separately. Null means no answer or no dialog.
    std::shared_ptr<Dialog> Read(FriendsNetwork& by, int id) {
        std::optional<std::optional<Dialog>> read;
        by.ReadDialog(id, [&](auto d) { read = d; });
        EXPECT_TRUE(Settle([&] { return read.has_value(); }));
        return read && *read ? std::make_shared<Dialog>(**read) : nullptr;
    }

    // Members are destroyed in reverse order: the networks go before the users and clients
    // declared above them, and the tree goes last. Keep the tree first and the networks after what
    // they are built from.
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
    // The repeat is recognised from what the first request left behind. The size check on Bob's
    // side shows that his list did not grow.
    EXPECT_EQ(Request(*ada, "Bob"), RequestResult::AlreadySent);
    EXPECT_EQ(bobUser->friends->inputFriends.size(), 1u) << "a second request writes nothing";

    // A card of the same name but another hash is not the request.
    EXPECT_EQ(Accept(*bob, MiniUser("forged", "Ada", 3)), AcceptResult::NoRequest);
    ASSERT_EQ(Accept(*bob, adaUser->ToMiniUser()), AcceptResult::Accepted);
    EXPECT_EQ(adaUser->friends->friends, std::vector<MiniUser>{bobUser->ToMiniUser()});
    EXPECT_TRUE(adaUser->friends->outputFriends.empty());
    EXPECT_EQ(bobUser->friends->friends, std::vector<MiniUser>{adaUser->ToMiniUser()});
    EXPECT_TRUE(bobUser->friends->inputFriends.empty());
    // Both sides must name the same dialog. The accept took 7 from freeId and moved the counter on
    // to 8, so the next pair of friends gets another one.
    EXPECT_EQ(ada->DialogIdFor("Bob"), 7);
    EXPECT_EQ(bob->DialogIdFor("Ada"), 7);
    EXPECT_EQ(tree.PeekText("Rigsmith/Dialogs/freeId"), "8");
    // Compared as exact text: the entry -1, which is the world chat, stays first and the new
    // dialog is appended after it rather than replacing it.
    EXPECT_EQ(tree.PeekText("Rigsmith/Users/hashBob/dialogReferences"),
              R"({"dialogReference":[{"reference":-1,"userName":"System"},)"
              R"({"reference":7,"userName":"Ada"}]})");
}

TEST_F(FriendsNetworkTest, NamesThatFindNobodyOrCannotBeKeysAreNotRequested) {
    struct Case {
        const char* typed;
        RequestResult expected;
    };
    // The empty name and Ada's own are ignored without being reported as missing. "bob" shows that
    // case counts, since only "Bob" is seeded. The rest hold characters with a meaning in paths or
    // keys: "Bob/friends", joined to a path, would point below Bob's entry instead of naming a
    // player.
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
    // The first failure hits the search by name. It is cleared before the second is set, so that
    // next time the search succeeds and only the write to Bob's record fails. The two steps are
    // thus tested one at a time.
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
    // A JSON string in place of the number, so no id can be drawn from the counter. The friendship
    // itself must still go through, with NoDialog as the answer and no reference on either side.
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
    // Set only after both requests are through. The delay keeps the first accept unfinished while
    // the second starts, so the two overlap on the counter and on Bob's friend list.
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
    // Checked with ASSERT because the next line dereferences both optionals.
    ASSERT_TRUE(ada->DialogIdFor("Bob") && carl.DialogIdFor("Bob"));
    EXPECT_NE(*ada->DialogIdFor("Bob"), *carl.DialogIdFor("Bob"));
    EXPECT_EQ(bobUser->friends->friends.size(), 2u) << "neither accept undid the other";
}

TEST_F(FriendsNetworkTest, FriendsChatBothWaysAndMessagesArriveWhileTheDialogIsOpen) {
    BecomeFriends();
    // This copy is shared with the watch and with SendText, and both add to it. That is how it
    // reaches a count of 2 below without another read: one message from Ada's send, one from
    // Bob's.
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
    // Ada's own text reached her copy through the send, so the watch must not report it a second
    // time; only Bob's m1 is heard.
    EXPECT_EQ(heard, std::vector<std::string>{"hi Ada"}) << "the own text is not heard again";
    EXPECT_EQ(adaCopy->Count(), 2);
    // Closed: nothing more is reported, even what was on its way.
    ASSERT_TRUE(bob->SendText(7, bobCopy, "still there?", 5, [](auto) {}));
    // Bob's third text is still under way here, as nothing has drained the queue since it was
    // sent. It is stored as m2 all the same, but the stopped watch must not pass it on, so heard
    // stays at one.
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
    // Both copies are read while the dialog is empty, so from either copy alone the next key would
    // be m0. With both sends under way together, one of them has to end up under another key.
    auto adaCopy = Read(*ada, 7);
    auto bobCopy = Read(*bob, 7);
    std::optional<std::optional<Message>> a, b;
    ASSERT_TRUE(ada->SendText(7, adaCopy, "from Ada", 5, [&](auto m) { a = m; }));
    ASSERT_TRUE(bob->SendText(7, bobCopy, "from Bob", 5, [&](auto m) { b = m; }));
    // Here a and b are the outer optionals, which say only that both sends were answered. The next
    // line checks the inner ones, which say that both messages were stored.
    ASSERT_TRUE(Settle([&] { return a && b; }));
    ASSERT_TRUE(*a && *b);
    EXPECT_NE((*a)->Key(), (*b)->Key());
    auto both = Read(*ada, 7);
    EXPECT_EQ(both->Count(), 2);
}

TEST_F(FriendsNetworkTest, TheStorageLimitRemovesTheOldestMessagePerSend) {
    BecomeFriends();
    auto copy = Read(*ada, 7);
    // Send passes the default limit of 5, yet six messages stay: t0 to t5 are kept as m0 to m5.
    // The seventh send adds m6 and drops m0, so the dialog holds at six.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Send(*ada, 7, copy, "t" + std::to_string(i)));
    auto stored = tree.Peek("Rigsmith/Dialogs/7/messages");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 6u) << "m0 to m5 after six sends";
    ASSERT_TRUE(Send(*ada, 7, copy, "t6"));
    EXPECT_FALSE(tree.Peek("Rigsmith/Dialogs/7/messages/m0")) << "the seventh removes m0";
    EXPECT_TRUE(tree.Peek("Rigsmith/Dialogs/7/messages/m6"));
    // The sender's own copy has to lose m0 together with the tree, or the two would drift apart
    // with every further send.
    EXPECT_FALSE(copy->messages.count("m0"));
    EXPECT_EQ(copy->Count(), 6);
}

TEST_F(FriendsNetworkTest, EmptyAndOverlongTextsAreRefusedAndFailedWritesReported) {
    BecomeFriends();
    auto copy = Read(*ada, 7);
    // A refusal is told by the false return value alone. The callback must stay silent, so any
    // call to it fails the test.
    auto nothing = [](auto) { FAIL() << "a refused text reports nothing"; };
    EXPECT_FALSE(ada->SendText(7, copy, "", 5, nothing));
    EXPECT_FALSE(
        ada->SendText(7, copy, std::string(FriendsNetwork::kMaxMessageBytes + 1, 'x'), 5, nothing));
    // The limit is inclusive: a text of exactly kMaxMessageBytes is stored, one byte more is
    // refused above. This is also the single message counted at the end.
    EXPECT_TRUE(Send(*ada, 7, copy, std::string(FriendsNetwork::kMaxMessageBytes, 'x')));
    adaDb->FailPath("Rigsmith/Dialogs/7", "down");
    EXPECT_EQ(Send(*ada, 7, copy, "lost"), std::nullopt);
    EXPECT_EQ(copy->Count(), 1) << "a text that was not stored is not in the dialog";
}

// ---- friend trades

using Caseworks::Data::Trade;
using TradeResult = FriendsNetwork::TradeResult;
using OfferResult = FriendsNetwork::OfferResult;
using nlohmann::json;

// Starts from two friends who share dialog 7 and gives each an inventory as raw JSON. The parts
// differ in which fields they carry, so a swap that rebuilt or trimmed a record would show in the
// text comparisons.
class FriendTradesTest : public FriendsNetworkTest {
protected:
    void SetUp() override {
        FriendsNetworkTest::SetUp();
        BecomeFriends();
        Seed("Rigsmith/Users/hashAda/Inventory",
             R"({"cpu":[{"hwHash":"c1","wear":50.5,"model":"K1"}],"ssd":[{"hwHash":"s1"}]})");
        Seed("Rigsmith/Users/hashBob/Inventory", R"({"ram":[{"hwHash":"r1","wear":80}]})");
    }
    // The sides are named from the offerer's view when Ada sends it: inItems holds what she gives
    // (c1), outItems what she wants from Bob (r1).
    Trade CpuForRam() {
        Trade t;
        t.inItems.cpu = {"c1"};
        t.outItems.ram = {"r1"};
        return t;
    }
    // Reads the dialog afresh each time, so whether an offer is already pending is judged on the
    // current state and not on an old copy.
    OfferResult Offer(FriendsNetwork& from, const Trade& t) {
        auto copy = Read(from, 7);
        std::optional<OfferResult> r;
        from.SendTradeOffer(7, copy, t, 5, [&](OfferResult x) { r = x; });
        EXPECT_TRUE(Settle([&] { return r.has_value(); }));
        return r.value_or(OfferResult::Failed);
    }
    // Pass a copy to answer from an older view of the dialog; without one the current dialog is
    // read. The partner is worked out by comparing addresses and can only be Ada or Bob, so this
    // helper does not serve a third player.
    TradeResult Answer(FriendsNetwork& by, bool accept, std::shared_ptr<Dialog> copy = nullptr) {
        if (!copy) copy = Read(by, 7);
        std::optional<TradeResult> r;
        auto partner = &by == ada.get() ? bobUser->ToMiniUser() : adaUser->ToMiniUser();
        if (accept)
            by.AcceptTrade(7, copy, partner, [&](TradeResult x) { r = x; });
        else
            by.DeclineTrade(7, copy, [&](TradeResult x) { r = x; });
        EXPECT_TRUE(Settle([&] { return r.has_value(); }));
        return r.value_or(TradeResult::Failed);
    }
    // Returns the stored text of both inventories, so that comparing before and after catches any
    // change, even in a single field.
    std::string Inventories() {
        return tree.PeekText("Rigsmith/Users/hashAda/Inventory") + " " +
               tree.PeekText("Rigsmith/Users/hashBob/Inventory");
    }
};

TEST_F(FriendTradesTest, AnAcceptedOfferSwapsThePartsAsStoredAndAnswersTheOffer) {
    ASSERT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent);
    auto offer = tree.Peek("Rigsmith/Dialogs/7/messages/m0");
    ASSERT_TRUE(offer);
    EXPECT_EQ((*offer)["messageType"], 2);
    EXPECT_EQ((*offer)["messageText"], "") << "the offer is written field-wise";
    // One pending offer blocks the dialog for both sides. Bob's attempt gives Pending too,
    // although the parts in it are laid out from Ada's side.
    EXPECT_EQ(Offer(*ada, CpuForRam()), OfferResult::Pending);
    EXPECT_EQ(Offer(*bob, CpuForRam()), OfferResult::Pending) << "whoever sent it";
    EXPECT_EQ(Answer(*bob, true), TradeResult::Accepted);
    // Ada's cpu list held only c1, and the emptied kind disappears instead of staying as an empty
    // list. The ram record arrives with its wear of 80 untouched.
    EXPECT_EQ(tree.PeekText("Rigsmith/Users/hashAda/Inventory"),
              R"({"ram":[{"hwHash":"r1","wear":80}],"ssd":[{"hwHash":"s1"}]})");
    EXPECT_EQ(tree.PeekText("Rigsmith/Users/hashBob/Inventory"),
              R"({"cpu":[{"hwHash":"c1","model":"K1","wear":50.5}]})");
    // The answer does not edit the offer in place: m0 is removed and the status follows under the
    // next key, m1, with Bob, who accepted, as its sender.
    EXPECT_FALSE(tree.Peek("Rigsmith/Dialogs/7/messages/m0"));
    auto status = tree.Peek("Rigsmith/Dialogs/7/messages/m1");
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["trade"]["status"], 1);
    EXPECT_FALSE(status->contains("messageText")) << "written with a null text";
    EXPECT_EQ((*status)["sender"]["userHash"], "hashBob");
    EXPECT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent) << "answered: a new offer may follow";
}

TEST_F(FriendTradesTest, DeclinesWithdrawsAndStaleOffersMoveNothing) {
    struct Case {
        const char* name;
        bool byOfferer, accept, spend;
        TradeResult expected;
    };
    // The cases run in turn on the same dialog, which also shows that each answer frees it for the
    // next offer. The one that spends a part comes last because Bob's ram stays gone afterwards.
    for (const Case& c : {Case{"decline", false, false, false, TradeResult::Declined},
                          Case{"withdraw", true, false, false, TradeResult::Declined},
                          Case{"a part gone", false, true, true, TradeResult::NotHeld}}) {
        SCOPED_TRACE(c.name);
        if (c.spend) Seed("Rigsmith/Users/hashBob/Inventory", R"({"hdd":[{"hwHash":"h1"}]})");
        ASSERT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent);
        // Taken after the seeding and the offer, so that only the effect of the answer is
        // compared.
        const std::string before = Inventories();
        EXPECT_EQ(Answer(c.byOfferer ? *ada : *bob, c.accept), c.expected);
        EXPECT_EQ(Inventories(), before) << "byte for byte";
        auto d = Read(*ada, 7);
        EXPECT_FALSE(FriendsNetwork::PendingOffer(*d));
        // All three cases end with the same stored status. An accept that fails with NotHeld also
        // closes the offer as declined, so it does not remain pending and block the dialog.
        EXPECT_EQ(d->GetLastMesssage().trade->status, Caseworks::Data::TradeStatus::Declined);
    }
    EXPECT_EQ(Offer(*ada, Trade()), OfferResult::Empty);
}

TEST_F(FriendTradesTest, AWithdrawBeforeTheAcceptAndASecondAcceptAreRefused) {
    ASSERT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent);
    // Read while the offer is still pending. After Ada's withdrawal this copy goes on showing it,
    // and the accept has to find out from the tree that it is gone.
    auto stale = Read(*bob, 7);
    auto stale2 = std::make_shared<Dialog>(*stale);
    ASSERT_EQ(Answer(*ada, false), TradeResult::Declined);
    const std::string before = Inventories();
    EXPECT_EQ(Answer(*bob, true, stale), TradeResult::Gone);
    EXPECT_EQ(Inventories(), before);
    // Two accepts of one offer: the second finds it answered.
    ASSERT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent);
    // Two separate copies, both showing the offer as pending. The second accept therefore cannot
    // be refused on the strength of its own copy.
    auto first = Read(*bob, 7), second = Read(*bob, 7);
    EXPECT_EQ(Answer(*bob, true, first), TradeResult::Accepted);
    EXPECT_EQ(Answer(*bob, true, second), TradeResult::Gone);
    // c1 is listed once, so the refused second accept moved nothing.
    EXPECT_EQ(tree.PeekText("Rigsmith/Users/hashBob/Inventory"),
              R"({"cpu":[{"hwHash":"c1","model":"K1","wear":50.5}]})");
}

TEST_F(FriendTradesTest, AFailedReadOrUpdateChangesNothing) {
    ASSERT_EQ(Offer(*ada, CpuForRam()), OfferResult::Sent);
    const std::string before = Inventories();
    // Failures are set on Bob's client because he accepts. The paths cover the partner's
    // inventory, his own record and the offer itself; whichever fails, neither inventory may
    // change, so there is no half-done swap.
    for (const char* path : {"Rigsmith/Users/hashAda/Inventory", "Rigsmith/Users/hashBob",
                             "Rigsmith/Dialogs/7/messages/m0"}) {
        bobDb->FailPath(path, "down");
        EXPECT_EQ(Answer(*bob, true), TradeResult::Failed) << path;
        bobDb->ClearFailures();
        EXPECT_EQ(Inventories(), before);
    }
    EXPECT_TRUE(FriendsNetwork::PendingOffer(*Read(*bob, 7))) << "still pending, to answer later";
}

// Parts counted by their whole stored records, over every inventory.
std::multiset<std::string> AllParts(const rig::FakeCloudDatabase& tree,
                                    const std::vector<std::string>& hashes) {
    // A multiset keeps repeats, so a duplicated part shows as well as a lost one. Each entry joins
    // the kind and the full record, so a part filed under another kind or with altered wear counts
    // as a difference too. A player without an inventory adds nothing.
    std::multiset<std::string> parts;
    for (auto& h : hashes)
        if (auto inv = tree.Peek("Rigsmith/Users/" + h + "/Inventory"))
            for (auto& [kind, list] : inv->items())
                for (auto& part : list) parts.insert(kind + ":" + part.dump());
    return parts;
}

TEST_F(FriendTradesTest, AThousandRandomTradesWithFaultsNeitherDuplicateNorLoseAPart) {
    auto carlUser = Player("Carl", "hashCarl", 1);
    auto carlDb = tree.Connect();
    auto carl = std::make_unique<FriendsNetwork>(carlDb->RootReference(), carlUser);
    carl->Watch({}, {});
    Seed("Rigsmith/UserNames/Carl", JSON::UTo(carlUser->ToMiniUser()));
    ASSERT_EQ(Request(*carl, "Ada"), RequestResult::Sent);
    ASSERT_EQ(Accept(*ada, carlUser->ToMiniUser()), AcceptResult::Accepted);
    ASSERT_EQ(Request(*carl, "Bob"), RequestResult::Sent);
    ASSERT_EQ(Accept(*bob, carlUser->ToMiniUser()), AcceptResult::Accepted);

    // net points at the owning unique_ptr and not at the network, so that a round can replace a
    // player's network and later rounds pick up the new one.
    struct P {
        std::shared_ptr<User::User> user;
        std::shared_ptr<rig::FakeCloudClient> db;
        std::unique_ptr<FriendsNetwork>* net;
    };
    std::vector<P> players = {
        {adaUser, adaDb, &ada}, {bobUser, bobDb, &bob}, {carlUser, carlDb, &carl}};
    // Must keep the order of players, because the same index is used for both.
    const std::vector<std::string> hashes = {"hashAda", "hashBob", "hashCarl"};
    const char* kinds[] = {"cpu", "ram", "ssd", "hdd"};
    for (size_t p = 0; p < 3; ++p) {
        // Each player gets eight parts, two of each kind, since i % 4 runs through the kinds
        // twice. Bob (p = 1) at i = 3 gets an hdd with the hash "Bo3" and a wear of 31. The hashes
        // differ across players, so every part can be told apart.
        json inv = json::object();
        for (int i = 0; i < 8; ++i)
            inv[kinds[i % 4]].push_back({{"hwHash", hashes[p].substr(4, 2) + std::to_string(i)},
                                         {"wear", 10 * i + static_cast<int>(p)}});
        Seed("Rigsmith/Users/" + hashes[p] + "/Inventory", inv.dump());
    }
    const auto initial = AllParts(tree, hashes);
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(45);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int accepted = 0;
    for (int round = 0; round < 1000; ++round) {
        const int a = draw(0, 2);
        // Adding 1 or 2 modulo 3 can't give a again: from a = 2, a draw of 2 gives 4 % 3 = 1.
        const int b = (a + draw(1, 2)) % 3;
        FriendsNetwork& offerer = **players[a].net;
        FriendsNetwork& accepter = **players[b].net;
        auto id = offerer.DialogIdFor(players[b].user->userName);
        ASSERT_TRUE(id);
        auto copy = Read(offerer, *id);
        ASSERT_TRUE(copy);
        // An offer left over from an earlier round whose answer failed is not replaced; this round
        // goes straight on to answering it.
        if (!FriendsNetwork::PendingOffer(*copy)) {
            // Parts of each side, sometimes one that is not (or no longer) held.
            Trade t;
            // Side 0 takes from the offerer's inventory into inItems, side 1 from the accepter's
            // into outItems. Each part is picked with a chance of one in four.
            for (int side = 0; side < 2; ++side) {
                auto inv = tree.Peek("Rigsmith/Users/" + hashes[side ? b : a] + "/Inventory");
                if (!inv) continue;
                for (auto& [kind, list] : inv->items())
                    for (auto& part : list)
                        if (draw(0, 3) == 0) {
                            auto& stack = side ? t.outItems : t.inItems;
                            auto& l = kind == "cpu"   ? stack.cpu
                                      : kind == "ram" ? stack.ram
                                      : kind == "ssd" ? stack.ssd
                                                      : stack.hdd;
                            l.push_back(part["hwHash"]);
                        }
            }
            // About one offer in ten names a part that nobody holds, to drive the path where a
            // trade cannot be carried out.
            if (draw(0, 9) == 0) t.inItems.cpu.push_back("ghost");
            std::optional<OfferResult> sent;
            offerer.SendTradeOffer(*id, copy, t, 5, [&](OfferResult r) { sent = r; });
            ASSERT_TRUE(Settle([&] { return sent.has_value(); }));
            if (*sent != OfferResult::Sent) continue;
        }
        auto seen = Read(accepter, *id);
        auto pending = FriendsNetwork::PendingOffer(*seen);
        if (!pending) continue;
        // A leftover offer may have been sent by the player who answers now. He can only withdraw
        // it, so accept is forced to false below.
        const bool acceptersOwn = pending->sender == (*players[b].net)->OwnCard();
        // A fault: a path that fails, or the game gone after a few steps of its flow.
        const int fault = draw(0, 5);
        const char* failing[] = {"Rigsmith/Users", "Rigsmith/Dialogs", "Rigsmith"};
        if (fault < 3) players[b].db->FailPath(failing[fault], "injected");
        std::optional<TradeResult> result;
        const bool accept = !acceptersOwn && draw(0, 3) != 0;
        auto partner = pending->sender;
        if (accept)
            accepter.AcceptTrade(*id, seen, partner, [&](TradeResult r) { result = r; });
        else
            accepter.DeclineTrade(*id, seen, [&](TradeResult r) { result = r; });
        // After zero to three drains the network is destroyed and replaced on the same connection
        // and user. From here on accepter refers to the destroyed object and must not be used. The
        // result may stay empty, which the count below simply passes over.
        if (fault == 3) {
            for (int i = draw(0, 3); i > 0; --i) rig::MainThread::Drain();
            *players[b].net =
                std::make_unique<FriendsNetwork>(players[b].db->RootReference(), players[b].user);
        }
        // The failure stays in force until the whole flow has run out, so that late steps meet it
        // too. Clearing it first would let them succeed.
        Settle();
        players[b].db->ClearFailures();
        if (result == TradeResult::Accepted) ++accepted;
        // Compared after every round, whatever the answer was, so a difference is pinned to the
        // round that caused it and the run stops there.
        ASSERT_EQ(AllParts(tree, hashes), initial) << "round " << round;
    }
    // Without this the part count could hold just because hardly any trade was carried out.
    EXPECT_GT(accepted, 50) << "enough trades went through to mean something";
}

}  // namespace
}  // namespace Caseworks::Social
