// The code trade's server: codes, partners, offers checked against what each side reported,
// accept and decline for both sides, a player who leaves mid-trade.
#include <gtest/gtest.h>

#include <deque>

#include "server/trading/TradingServer.h"

namespace rig::server {
namespace {

using Json = TradingServer::Json;

// Keeps what the server sends in memory. Delivery happens inside the server call, so once Received
// or Closed returns, its answers are already queued and no test has to wait.
class FakePeer : public Peer {
public:
    explicit FakePeer(std::string name) : name_(std::move(name)) {}
    // Text that is not JSON makes parse throw, which fails the test. The server calls this while
    // it holds its lock, so the peer only stores the message and does not call back.
    void Deliver(std::string text) override { got.push_back(Json::parse(text)); }
    void Drop(std::string) override {}
    std::string Name() const override { return name_; }

    // The oldest message not read yet (null when there is none).
    Json Next() {
        // A missing message fails the caller's check on "method" instead of blocking the test.
        if (got.empty()) return nullptr;
        Json m = got.front();
        got.pop_front();
        return m;
    }
    std::deque<Json> got;

private:
    std::string name_;
};

// The default model "M" is what a forged record is later compared with: the server must send this
// one and not the model named in the offer.
Json Part(const std::string& hash, const std::string& model = "M") {
    return {{"manufacturer", "Maker"}, {"model", model}, {"hwHash", hash}, {"wear", 100}};
}

// Takes the map by value because lists[kind] inserts an empty entry for a kind that was not given.
// A key outside kInventoryKinds is silently left out here; Bag puts it back.
Json Inventory(std::map<std::string, std::vector<Json>> lists) {
    Json inv = Json::object();
    for (const char* kind : TradingServer::kInventoryKinds) {
        inv[kind] = Json::array();
        for (const auto& p : lists[kind]) inv[kind].push_back(p);
    }
    return inv;
}

// An offer's bag: the 13 lists, and any other list it is given.
Json Bag(std::map<std::string, std::vector<Json>> lists) {
    Json bag = Inventory(lists);
    // Adds the kinds Inventory passed over, so that an offer can also name a list the server does
    // not know.
    for (const auto& [kind, parts] : lists)
        if (!bag.contains(kind)) bag[kind] = Json(parts);
    return bag;
}

// Sums over all lists, so a part that changes owner keeps the total, while a lost or doubled part
// changes it.
size_t Count(const Json& inventory) {
    size_t n = 0;
    for (const auto& [kind, list] : inventory.items()) n += list.size();
    return n;
}

class TradingServerTest : public ::testing::Test {
protected:
    // The nonzero seed keeps the constructor away from std::random_device, so runs draw repeatable
    // codes. The callback writes to `log`, which is constructed after `server`; this works because
    // the constructor only stores the callback.
    TradingServer server{[this](const std::string& line) { log.push_back(line); }, 7};
    std::vector<std::string> log;

    // Owns the peer. The server has only a weak reference to it, so a Player must live as long as
    // its messages are to arrive.
    struct Player {
        std::shared_ptr<FakePeer> peer;
        int code = 0;
    };

    // Connects and introduces a player, and reads the "Initialize" answer, so every test starts
    // with an empty queue. The hash is never empty ("Alice-hash"), which gives the later checks
    // for "" something to prove.
    Player Join(const std::string& name, const Json& inventory) {
        Player p{std::make_shared<FakePeer>(name)};
        server.Opened(p.peer);
        Say(p, {{"method", "initialize"},
                {"args",
                 {{"user", {{"userName", name}, {"userHash", name + "-hash"}, {"avatarId", 3}}},
                  {"inventory", inventory}}}});
        const Json m = p.peer->Next();
        EXPECT_EQ(m["method"], "Initialize");
        p.code = m["response"].get<int>();
        return p;
    }
    // Sends the message as text, so it passes through the server's parser as one from the network
    // would.
    void Say(const Player& p, const Json& message) { server.Received(p.peer, message.dump()); }
    // Keys each bag by its owner's code, in the shape SendOffer expects. It reads no answer: a
    // good offer is silent for the sender, a refused one leaves a TradeResult in his queue.
    void Offer(const Player& from, const Player& to, const Json& give, const Json& ask) {
        Json items = Json::object();
        items[std::to_string(from.code)] = give;
        items[std::to_string(to.code)] = ask;
        Say(from, {{"method", "sendTradeOffer"}, {"args", {{"items", items}}}});
    }
    // Gives -1 for any other message, a value the server does not use as a result, so the
    // comparison in the caller fails too and shows where.
    static int ResultOf(const Json& m) {
        EXPECT_EQ(m["method"], "TradeResult") << m.dump();
        return m["method"] == "TradeResult" ? m["response"].get<int>() : -1;
    }
};

// Follows one trade from lookup to settlement. Alice holds aaaa1 and paste, Bob bbbb1 and bbbb2;
// aaaa1 goes against bbbb2, so each side still has two parts and the total stays 4.
TEST_F(TradingServerTest, AFullTradeMovesTheReportedPartsAndConservesTheCount) {
    auto alice = Join("Alice", Inventory({{"cpu", {Part("aaaa1")}}, {"tg", {Part("paste")}}}));
    auto bob = Join("Bob", Inventory({{"vc", {Part("bbbb1"), Part("bbbb2")}}}));
    EXPECT_NE(alice.code, bob.code);
    EXPECT_GE(alice.code, 100000);

    Say(alice, {{"method", "getTrader"}, {"args", std::to_string(bob.code)}});
    Json seen = alice.peer->Next();
    ASSERT_EQ(seen["method"], "GetTrader");
    EXPECT_EQ(seen["response"]["user"]["userName"], "Bob");
    EXPECT_EQ(seen["response"]["user"]["userHash"], "") << "the hash never leaves the server";
    EXPECT_EQ(seen["response"]["inventory"]["vc"].size(), 2u);

    // The offer carries a forged field: what Bob is sent is what Alice reported.
    Json forged = Part("aaaa1", "Forged");
    Offer(alice, bob, Bag({{"cpu", {forged}}}), Bag({{"vc", {Part("bbbb2")}}}));
    // The sender hears nothing when an offer is forwarded; her answer comes only with Bob's
    // decision.
    EXPECT_TRUE(alice.peer->got.empty());
    Json offer = bob.peer->Next();
    ASSERT_EQ(offer["method"], "SendTradeOffer");
    EXPECT_EQ(offer["response"]["sender"]["userName"], "Alice");
    EXPECT_EQ(offer["response"]["sender"]["userHash"], "");
    const Json& items = offer["response"]["items"];
    // SendOffer inserts the sender's bag first. For this to hold whatever codes were drawn, Json
    // has to keep its keys in insertion order.
    EXPECT_EQ(items.begin().key(), std::to_string(alice.code));
    EXPECT_EQ(items[std::to_string(alice.code)]["cpu"][0]["model"], "M");
    EXPECT_EQ(items[std::to_string(bob.code)]["vc"][0]["hwHash"], "bbbb2");

    // Counted while the offer is open: offering reserves parts but removes none, so this is the
    // same 4 as before it.
    const size_t before =
        Count(server.InventoryOf(alice.code)) + Count(server.InventoryOf(bob.code));
    Say(bob, {{"method", "accept"}});
    // Both sides get their own TradeResult, 0 for a settled trade.
    EXPECT_EQ(ResultOf(alice.peer->Next()), 0);
    EXPECT_EQ(ResultOf(bob.peer->Next()), 0);
    const Json a = server.InventoryOf(alice.code), b = server.InventoryOf(bob.code);
    EXPECT_EQ(Count(a) + Count(b), before);
    EXPECT_EQ(a["vc"][0]["hwHash"], "bbbb2");
    EXPECT_TRUE(a["cpu"].empty());
    EXPECT_EQ(b["cpu"][0]["hwHash"], "aaaa1");
    // bbbb1 was not asked for and stays with Bob.
    EXPECT_EQ(b["vc"].size(), 1u);

    // A second accept has nothing to settle.
    Say(bob, {{"method", "accept"}});
    // The first accept cleared the offer before settling, so this one is refused with 1 and only
    // Bob, who sent it, is answered.
    EXPECT_EQ(ResultOf(bob.peer->Next()), 1);
    EXPECT_TRUE(alice.peer->got.empty());
}

// A decline sends 1 to both players. The parts were never taken out of the inventories while the
// offer waited, so nothing has to be given back.
TEST_F(TradingServerTest, ADeclineAnswersBothAndMovesNothing) {
    auto alice = Join("Alice", Inventory({{"cpu", {Part("aaaa1")}}}));
    auto bob = Join("Bob", Inventory({{"ram", {Part("bbbb1")}}}));
    Offer(alice, bob, Bag({{"cpu", {Part("aaaa1")}}}), Bag({{"ram", {Part("bbbb1")}}}));
    ASSERT_EQ(bob.peer->Next()["method"], "SendTradeOffer");
    Say(bob, {{"method", "decline"}});
    EXPECT_EQ(ResultOf(alice.peer->Next()), 1);
    EXPECT_EQ(ResultOf(bob.peer->Next()), 1);
    EXPECT_EQ(server.InventoryOf(alice.code)["cpu"].size(), 1u);
    EXPECT_EQ(server.InventoryOf(bob.code)["ram"].size(), 1u);
}

// Alice sends every bad request in turn. A refusal opens no offer, so each case meets the same
// state and the order of the table does not matter. She holds one part of kind "tg" and one of
// "pc", so those two cases fail on the kind and not on a missing part.
TEST_F(TradingServerTest, RefusedRequestsForwardNothing) {
    auto alice = Join(
        "Alice",
        Inventory({{"cpu", {Part("aaaa1")}}, {"tg", {Part("paste")}}, {"pc", {Part("pc001")}}}));
    auto bob = Join("Bob", Inventory({{"ram", {Part("bbbb1")}}}));
    const std::string own = std::to_string(alice.code), partner = std::to_string(bob.code);
    struct Case {
        const char* what;
        Json message;
        int result;
    };
    // Takes the partner's code as text, unlike the fixture's Offer, so that a case can name a code
    // nobody has.
    auto offer = [&](const Json& give, const Json& ask, const std::string& to) {
        Json items = Json::object();
        items[own] = give;
        items[to] = ask;
        return Json{{"method", "sendTradeOffer"}, {"args", {{"items", items}}}};
    };
    // Expected results: 3 when the code leads to no other introduced player, 1 for everything else
    // wrong. Codes are drawn from 100000 up, so "123", "999" and "5" can't belong to anybody. The
    // offer without its own code still has two entries, so it passes the size check and fails on
    // the missing key.
    const Case cases[] = {
        {"an unknown code", {{"method", "getTrader"}, {"args", "123"}}, 3},
        {"the own code", {{"method", "getTrader"}, {"args", own}}, 3},
        {"a code with a blank", {{"method", "getTrader"}, {"args", partner + " "}}, 3},
        {"an offer to an unknown code", offer(Bag({}), Bag({}), "999"), 3},
        {"a part the sender does not hold",
         offer(Bag({{"cpu", {Part("zzzz9")}}}), Bag({}), partner), 1},
        {"a part the partner does not hold",
         offer(Bag({}), Bag({{"ram", {Part("aaaa1")}}}), partner), 1},
        {"a part in the wrong kind", offer(Bag({{"gpu", {Part("aaaa1")}}}), Bag({}), partner), 1},
        {"a part offered twice",
         offer(Bag({{"cpu", {Part("aaaa1"), Part("aaaa1")}}}), Bag({}), partner), 1},
        {"thermal paste", offer(Bag({{"tg", {Part("paste")}}}), Bag({}), partner), 1},
        {"a computer", offer(Bag({{"pc", {Part("pc001")}}}), Bag({}), partner), 1},
        {"a part without a hash", offer(Bag({{"cpu", {Json{{"model", "M"}}}}}), Bag({}), partner),
         1},
        {"an offer without its own code",
         {{"method", "sendTradeOffer"},
          {"args", {{"items", {{partner, Bag({})}, {"5", Bag({})}}}}}},
         1},
        {"an unknown method", {{"method", "steal"}}, 1},
        {"an answer with no offer", {{"method", "accept"}}, 1},
    };
    // A surplus answer would not go unnoticed: the next round would read it in place of its own.
    for (const auto& c : cases) {
        Say(alice, c.message);
        EXPECT_EQ(ResultOf(alice.peer->Next()), c.result) << c.what;
        EXPECT_TRUE(bob.peer->got.empty()) << c.what;
    }
    // Goes around Say, whose dump would turn the text into valid JSON. Alice has introduced
    // herself, so she gets an answer and not just a log line.
    server.Received(alice.peer, "not json");
    EXPECT_EQ(ResultOf(alice.peer->Next()), 1);
    EXPECT_EQ(Count(server.InventoryOf(alice.code)), 3u);
    EXPECT_EQ(Count(server.InventoryOf(bob.code)), 1u);
}

// Empty bags are enough to open an offer, so the inventories can stay empty.
TEST_F(TradingServerTest, APlayerInATradeIsBusyForOthers) {
    auto alice = Join("Alice", Inventory({}));
    auto bob = Join("Bob", Inventory({}));
    auto carol = Join("Carol", Inventory({}));
    Offer(alice, bob, Bag({}), Bag({}));
    ASSERT_EQ(bob.peer->Next()["method"], "SendTradeOffer");
    // The two are busy for different reasons: Alice waits for an answer, Bob has an offer to
    // answer. Lookup and offer must both report 2 for either.
    for (const auto* busy : {&alice, &bob}) {
        Say(carol, {{"method", "getTrader"}, {"args", std::to_string(busy->code)}});
        EXPECT_EQ(ResultOf(carol.peer->Next()), 2);
        Offer(carol, *busy, Bag({}), Bag({}));
        EXPECT_EQ(ResultOf(carol.peer->Next()), 2);
    }
    // Alice waits for her answer: a second offer of hers is refused.
    Offer(alice, carol, Bag({}), Bag({}));
    EXPECT_EQ(ResultOf(alice.peer->Next()), 1);
    EXPECT_TRUE(carol.peer->got.empty());
}

// Covers the two ways an open offer ends without an answer: the sender disconnects, or the
// receiver introduces himself anew.
TEST_F(TradingServerTest, APlayerWhoLeavesOrStartsAgainEndsHisTrade) {
    auto alice = Join("Alice", Inventory({{"cpu", {Part("aaaa1")}}}));
    auto bob = Join("Bob", Inventory({}));
    Offer(alice, bob, Bag({{"cpu", {Part("aaaa1")}}}), Bag({}));
    ASSERT_EQ(bob.peer->Next()["method"], "SendTradeOffer");
    // Only the server forgets the peer; the Player still owns the object, so its pointer stays
    // valid.
    server.Closed(alice.peer.get());
    EXPECT_EQ(ResultOf(bob.peer->Next()), 1);
    EXPECT_EQ(server.Connections(), 1u);
    // Bob is free again and Alice's code is gone.
    auto carol = Join("Carol", Inventory({}));
    Say(carol, {{"method", "getTrader"}, {"args", std::to_string(alice.code)}});
    // The code went with the connection, so the lookup gives 3 (unknown) and not 2 (busy).
    EXPECT_EQ(ResultOf(carol.peer->Next()), 3);
    Say(carol, {{"method", "getTrader"}, {"args", std::to_string(bob.code)}});
    EXPECT_EQ(carol.peer->Next()["method"], "GetTrader");

    // Offered, then the receiver introduces himself again with another inventory.
    Offer(carol, bob, Bag({}), Bag({}));
    ASSERT_EQ(bob.peer->Next()["method"], "SendTradeOffer");
    Say(bob, {{"method", "initialize"},
              {"args",
               {{"user", {{"userName", "Bob"}, {"userHash", "b"}, {"avatarId", 1}}},
                {"inventory", Inventory({})}}}});
    // The offer is ended before the new inventory is stored, and only the other side is told.
    // Bob's next message is therefore the "Initialize" answer, with no TradeResult ahead of it.
    EXPECT_EQ(ResultOf(carol.peer->Next()), 1);
    const Json again = bob.peer->Next();
    EXPECT_EQ(again["method"], "Initialize");
    EXPECT_EQ(again["response"], bob.code) << "a code stays with its connection";
}

}  // namespace
}  // namespace rig::server
