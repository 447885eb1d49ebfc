// The battle server with players that are plain objects and a clock the tests move: pairing,
// the shared kit, the server's own scoring, time-outs, a player who leaves, refused cards.
#include <gtest/gtest.h>

#include "server/battle/BattleServer.h"
#include "server/tests/BattleKit.h"

namespace rig::server {
namespace {

using namespace rig::server::testing;

// Runs a battle server in-process against players that only record what they are sent, with time
// and log owned by the fixture. A test joins players, sends JSON requests through the same entry
// point a connection would use, then reads back the last reply of a kind, the drop reason or the
// log. Players queue, are paired, both confirm, report a computer and then a score; time limits
// take effect only when a test moves the clock and calls Tick. The last test skips the server and
// checks the scoring function alone.
class FakePlayer : public Peer {
public:
    explicit FakePlayer(std::string name) : name_(std::move(name)) {}
    // Parsing here means a delivery that is not valid JSON throws in the test that caused it.
    void Deliver(std::string text) override { got.push_back(json::parse(text)); }
    // Only notes the reason. It does not report the connection as closed, so a test that wants
    // that calls server.Closed itself.
    void Drop(std::string why) override { dropped = why; }
    std::string Name() const override { return name_; }

    // The last message of `method` received ("null" when none).
    json Last(const std::string& method) const {
        // Searches from the newest message back, so a player who was paired twice sees the second
        // lobby. Every recorded message must have a "method" key, because reading a missing key
        // from a const json is undefined.
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if ((*it)["method"] == method) return *it;
        return json();
    }
    std::vector<json> got;
    // Stays empty for as long as the server has not dropped the player; tests use that as the sign
    // of a live connection.
    std::string dropped;

private:
    std::string name_;
};

class BattleServerTest : public ::testing::Test {
protected:
    // The settings are a battle of 60 seconds, a grace of 5 after it and 30 seconds to confirm a
    // pairing. Both callbacks read the fixture through this, so the clock follows each change of
    // now.
    BattleServerTest()
        : server(
              BattleSettings{60, 5, 30}, [this](const std::string& l) { log += l + "\n"; },
              [this] { return now; }) {}

    std::shared_ptr<FakePlayer> Join(const std::string& name) {
        auto p = std::make_shared<FakePlayer>(name);
        server.Opened(p);
        return p;
    }
    // Goes through dump so that the server parses real text; a test that needs a malformed request
    // calls Received directly.
    void Say(const std::shared_ptr<FakePlayer>& p, const json& message) {
        server.Received(p, message.dump());
    }
    void Queue(const std::shared_ptr<FakePlayer>& p, const std::string& card) {
        Say(p, {{"method", "queryInfo"}});
        Say(p, {{"method", "query"}, {"args", card}});
    }
    // Both queued, paired and confirmed.
    void Started(const std::shared_ptr<FakePlayer>& a, const std::shared_ptr<FakePlayer>& b) {
        // Alice queues first and waits; Bob's query then makes the pair. The confirms must come
        // after both, since there is nothing to confirm before the pairing.
        Queue(a, Card("Alice"));
        Queue(b, Card("Bob"));
        Say(a, {{"method", "confirm"}});
        Say(b, {{"method", "confirm"}});
    }
    // The computer has to go first: the score message is what closes a player's report, and a
    // score without a computer counts as zero.
    void Report(const std::shared_ptr<FakePlayer>& p, const std::string& computer, int claimed) {
        Say(p, {{"method", "computer"}, {"args", computer}});
        Say(p, {{"method", "score"}, {"args", claimed}});
    }
    // The expected score comes from the same function and kit the server uses, so the tests hold
    // no fixed numbers. The result is dereferenced unchecked, so pass only a processor that the
    // kit has.
    static int Honest(const std::string& cpu) {
        return *ScoreBattleComputer(Kit(), ComputerText(Computer(cpu)), nullptr);
    }

    // Declared before the server, as is the log, because members are built in order and destroyed
    // in reverse: the server's callbacks use both and must not outlive them.
    double now = 1000;
    std::string log;
    BattleServer server;
};

TEST_F(BattleServerTest, AFullBattleSharesOneKitAndSendsEachSideItsOwnResult) {
    auto alice = Join("alice"), bob = Join("bob");
    EXPECT_EQ(alice->got.front(), json({{"method", "connect"}}));
    Queue(alice, Card("Alice"));
    EXPECT_EQ(alice->Last("queryInfo")["args"], 1);
    EXPECT_EQ(server.Waiting(), 1u);
    Queue(bob, Card("Bob"));
    EXPECT_EQ(server.Waiting(), 0u);
    EXPECT_EQ(alice->Last("lobby")["opponent"]["userName"], "Bob");
    EXPECT_EQ(bob->Last("lobby")["opponent"]["userName"], "Alice");
    EXPECT_EQ(bob->Last("lobby")["opponent"]["level"], "7");

    Say(alice, {{"method", "confirm"}});
    EXPECT_TRUE(alice->Last("start").is_null()) << "the start waits for both";
    Say(bob, {{"method", "confirm"}});
    // Both sides must get the identical message, kit included, or the two scores could not be
    // compared.
    const json startA = alice->Last("start"), startB = bob->Last("start");
    ASSERT_TRUE(startA.is_object());
    EXPECT_EQ(startA, startB);
    EXPECT_EQ(startA["duration"], 60);
    ItemStack kit;
    rig::serial::ReadOptions typed;
    // The kit travels as text inside the message, with type names written in, so it is read back
    // in the classified form.
    typed.form = rig::serial::Form::Classified;
    ASSERT_TRUE(rig::serial::FromText(startA["derivedData"].get<std::string>(), kit, typed));
    EXPECT_EQ(kit.cpu.size(), 2u);

    Report(alice, ComputerText(Computer("cpuWeak")), Honest("cpuWeak"));
    // One report settles nothing; the result waits for the second player or for the time to run
    // out.
    EXPECT_TRUE(alice->Last("result").is_null());
    Report(bob, ComputerText(Computer("cpuStrong")), Honest("cpuStrong"));
    // Compares the whole message, so an added or renamed field fails here. Each side reads its own
    // score under "own", which is why Bob's copy below has the values swapped.
    EXPECT_EQ(alice->Last("result"), json({{"method", "result"},
                                           {"ownScore", Honest("cpuWeak")},
                                           {"ownStatus", "loser"},
                                           {"opponentScore", Honest("cpuStrong")},
                                           {"opponentStatus", "winner"}}));
    EXPECT_EQ(bob->Last("result")["ownStatus"], "winner");
    EXPECT_EQ(bob->Last("result")["opponentStatus"], "loser");
    EXPECT_EQ(bob->Last("result")["ownScore"], Honest("cpuStrong"));
}

TEST_F(BattleServerTest, EqualComputersDraw) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    Report(alice, ComputerText(Computer("cpuStrong")), Honest("cpuStrong"));
    Report(bob, ComputerText(Computer("cpuStrong")), Honest("cpuStrong"));
    EXPECT_EQ(alice->Last("result")["ownStatus"], "draw");
    EXPECT_EQ(bob->Last("result")["opponentStatus"], "draw");
}

TEST_F(BattleServerTest, AForgedScoreCountsForNothingAndTheServersOwnScoreDecides) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    Report(alice, ComputerText(Computer("cpuWeak")), 999999);
    // A forged part record: the strong processor's hash on a record made to score more.
    PC forged = Computer("cpuWeak");
    // The part is held by a shared pointer, so it is cloned before the change; otherwise other
    // holders of the same record would change too.
    forged.CPUs[0] = std::make_shared<Caseworks::Data::CPU>(*forged.CPUs[0]);
    forged.CPUs[0]->countOfCores = 512;
    Report(bob, ComputerText(forged), 1234567);
    const json result = alice->Last("result");
    // Neither claim is used. Bob's record still has the cpuWeak hash, and his 512 cores are
    // ignored in favour of the kit's own record for that hash, so both sides score the same and
    // draw.
    EXPECT_EQ(result["ownScore"], Honest("cpuWeak"));
    EXPECT_EQ(result["opponentScore"], Honest("cpuWeak"));
    EXPECT_EQ(result["ownStatus"], "draw");
    EXPECT_NE(log.find("claimed 999999"), std::string::npos) << log;
}

TEST_F(BattleServerTest, ARefusedComputerScoresZero) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    Say(alice, {{"method", "score"}, {"args", 5000}});  // no computer reported
    Report(bob, ComputerText(Computer("cpuWeak")), Honest("cpuWeak"));
    // Alice's claim of 5000 becomes 0, so Bob wins with any score above that.
    EXPECT_EQ(bob->Last("result")["opponentScore"], 0);
    EXPECT_EQ(bob->Last("result")["ownStatus"], "winner");
    EXPECT_NE(log.find("reported no computer"), std::string::npos);
}

TEST_F(BattleServerTest, APlayerWhoSendsNoScoreLosesWhenTheTimeAndGraceRunOut) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    Report(alice, ComputerText(Computer("cpuWeak")), Honest("cpuWeak"));
    // The battle began at 1000, so 60 seconds and the grace of 5 end at 1065. The clock now shows
    // 1064, and the next step takes it to 1066.
    now += 64;
    server.Tick();
    EXPECT_TRUE(alice->Last("result").is_null()) << "the grace is not over";
    now += 2;
    server.Tick();
    EXPECT_EQ(alice->Last("result")["ownStatus"], "winner");
    EXPECT_EQ(bob->Last("result")["ownStatus"], "loser");
    EXPECT_EQ(bob->Last("result")["ownScore"], 0);
}

TEST_F(BattleServerTest, NobodyWinsWhenNeitherScores) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    // 70 seconds is past the 65 allowed. Two missing scores are equal, yet both sides lose rather
    // than draw.
    now += 70;
    server.Tick();
    EXPECT_EQ(alice->Last("result")["ownStatus"], "loser");
    EXPECT_EQ(bob->Last("result")["ownStatus"], "loser");
}

TEST_F(BattleServerTest, APlayerWhoDropsDuringTheBattleLosesAndTheOtherWinsAtOnce) {
    auto alice = Join("alice"), bob = Join("bob");
    Started(alice, bob);
    // The close itself settles the battle: Alice has her result with no Tick and no score, so both
    // scores are 0.
    server.Closed(bob.get());
    EXPECT_EQ(alice->Last("result"), json({{"method", "result"},
                                           {"ownScore", 0},
                                           {"ownStatus", "winner"},
                                           {"opponentScore", 0},
                                           {"opponentStatus", "disconnected"}}));
    // Moves past the 65 second limit, where a battle still on the books would be settled a second
    // time.
    now += 100;
    server.Tick();  // settled: no second result
    EXPECT_EQ(std::count_if(alice->got.begin(), alice->got.end(),
                            [](const json& m) { return m["method"] == "result"; }),
              1);
}

TEST_F(BattleServerTest, APlayerWhoDropsBeforeTheStartSendsTheOtherBackToTheQueue) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    Queue(alice, Card("Alice"));
    Queue(bob, Card("Bob"));
    Say(alice, {{"method", "confirm"}});
    server.Closed(bob.get());
    EXPECT_TRUE(alice->Last("result").is_null());
    // The one waiting is Alice. She did not have to query again, and Carol's query is enough to
    // pair her.
    EXPECT_EQ(server.Waiting(), 1u);
    Queue(carol, Card("Carol"));
    EXPECT_EQ(alice->Last("lobby")["opponent"]["userName"], "Carol");
    Say(alice, {{"method", "confirm"}});
    Say(carol, {{"method", "confirm"}});
    EXPECT_TRUE(carol->Last("start").is_object());
}

TEST_F(BattleServerTest, APairThatDoesNotConfirmInTimeLosesWhoDidNotConfirm) {
    auto alice = Join("alice"), bob = Join("bob");
    Queue(alice, Card("Alice"));
    Queue(bob, Card("Bob"));
    Say(alice, {{"method", "confirm"}});
    // One second past the 30 allowed for confirming. Bob is dropped, and Alice, who did confirm,
    // goes back to the queue.
    now += 31;
    server.Tick();
    EXPECT_NE(bob->dropped.find("did not confirm"), std::string::npos);
    EXPECT_TRUE(alice->dropped.empty());
    EXPECT_EQ(server.Waiting(), 1u);
}

TEST_F(BattleServerTest, CardsThatAreNotCardsEndTheConnection) {
    PC pc = Computer("cpuWeak");
    // Starts from a valid kit so that the added computer is the only thing wrong with the card.
    ItemStack withComputer = Kit();
    withComputer.pc.push_back(std::make_shared<PC>(pc));
    const std::string foreignType =
        R"({"cpu":[{"$type":"System.Diagnostics.Process, System","hwHash":"x"}]})";
    // Each reason is a fragment to be found in the drop text, so a card refused for some other
    // cause fails its case.
    struct Case {
        const char* what;
        json args;
        const char* reason;
    } cases[] = {
        {"an object, not text", json::object({{"userName", "A"}}), "not text"},
        {"text that is not JSON", "{nope", "not a card"},
        {"a kit that is not JSON", Card("A", "{nope"), "not a bag"},
        {"a kit of a foreign type", Card("A", foreignType), "not a bag"},
        {"an empty kit", Card("A", "{}"), "0 parts"},
        {"a kit with a computer", Card("A", rig::serial::ToText(withComputer, Typed())),
         "more than parts"},
        {"no name", Card(""), "bad name"},
        {"a name too long", Card(std::string(200, 'n')), "bad name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Join("p");
        // Sends the query without queryInfo before it. A text such as "{nope" is still a valid
        // JSON string in the message, so it is the card and not the request that fails to parse.
        Say(p, {{"method", "query"}, {"args", c.args}});
        EXPECT_NE(p->dropped.find(c.reason), std::string::npos) << p->dropped;
        EXPECT_EQ(server.Waiting(), 0u);
        // Ends the fake connection before the next case joins, since the fake's Drop leaves that
        // to the test.
        server.Closed(p.get());
    }
    auto p = Join("p");
    // Valid JSON but an array, so it fails as a request before any card is looked at.
    server.Received(p, "[1,2]");
    EXPECT_NE(p->dropped.find("not a battle request"), std::string::npos);
}

TEST(BattleScore, TheServerScoresOnlyWhatTheKitAndTheGameAllow) {
    const ItemStack kit = Kit();
    const int honest = *ScoreBattleComputer(kit, ComputerText(Computer("cpuStrong")), nullptr);
    // The strict order matters to the battle tests above, which name a winner by these two
    // processors.
    EXPECT_GT(honest, *ScoreBattleComputer(kit, ComputerText(Computer("cpuWeak")), nullptr));

    PC stranger = Computer("cpuStrong");
    // Cloned for the same reason as the forged part above: only this computer may get the new
    // hash.
    stranger.CPUs[0] = std::make_shared<Caseworks::Data::CPU>(*stranger.CPUs[0]);
    stranger.CPUs[0]->hwHash = "notInKit";
    PC twice = Computer("cpuStrong");
    // The same part appears twice in one computer, while the kit can supply it once.
    twice.CPUs.push_back(twice.CPUs[0]);
    PC overclocked = Computer("cpuStrong");
    // The reset puts stock clocks in place first, so the factor of 3 is exactly three times stock.
    overclocked.ResetBIOSToDefault();
    overclocked.bios->cpuClockMultiplier *= 3;
    PC viruses = Computer("cpuStrong");
    viruses.softWare.viruses = -100;
    PC system = Computer("cpuStrong");
    system.softWare.os.rating = 1000;
    struct Case {
        const char* what;
        std::string computer;
        const char* why;
    } refused[] = {
        {"not a computer", "[]", "not a computer"},
        {"a part from elsewhere", ComputerText(stranger), "notInKit"},
        {"a kit part used twice", ComputerText(twice), "cpuStrong"},
        {"clocked beyond the sliders", ComputerText(overclocked), "times stock"},
        {"negative viruses", ComputerText(viruses), "software"},
        {"a system rated 1000", ComputerText(system), "software"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        std::string why;
        // A refusal is an empty optional with the cause written to why; callers that do not need
        // the cause pass nullptr.
        EXPECT_FALSE(ScoreBattleComputer(kit, c.computer, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }

    PC defaults = Computer("cpuStrong");
    defaults.ResetBIOSToDefault();
    // A reset BIOS scores the same as an untouched computer, which shows that the overclocked case
    // is refused for its multiplier and not for having BIOS settings.
    EXPECT_EQ(*ScoreBattleComputer(kit, ComputerText(defaults), nullptr), honest)
        << "stock clocks are allowed";
}

}  // namespace
}  // namespace rig::server
