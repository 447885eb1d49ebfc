// The battle's client: the requests as the server reads them, the dispatch of what it sends,
// the local result of a dropped connection (once), and the battle window from the entry to the
// result, with the kit in a battle inventory of its own, the fee, the reward and the stats.
// The connection goes to an echo peer on loopback; the server's messages are fed to the client.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/companies/BattleSystem.h"
#include "game/companies/BattleWS.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PrefabsController.h"
#include "game/pcmodel/PCFigures.h"
#include "game/setup/GameSetup.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"
#include "services/Settings.h"
#include "services/tests/EchoPeer.h"

namespace {

using Caseworks::Data::CPU;
using Caseworks::Data::ItemStack;
using Caseworks::Data::PCCase;
using rig::serial::Json;

// The model is built from the hash ("kc1" gives "MODEL kc1"), so parts of one kit can be told
// apart by either.
template <class T>
std::shared_ptr<T> Part(const std::string& hash) {
    auto part = std::make_shared<T>();
    part->hwHash = hash;
    part->manufacturer = "MAKER";
    part->model = "MODEL " + hash;
    return part;
}

// One case and two processors: the tests below count on these three parts, and on "kp1" being the
// first processor.
std::string KitText() {
    ItemStack kit;
    kit.pcCase.push_back(Part<PCCase>("kc1"));
    kit.cpu.push_back(Part<CPU>("kp1"));
    kit.cpu.push_back(Part<CPU>("kp2"));
    return JSON::ToClassified(kit);
}

// Returns JSON text. A test can put it in a message as a string or parse it first to send an
// object.
std::string Card(const std::string& name) {
    BattleMiniUser card;
    card.userName = name;
    card.avatarId = 2;
    card.winsCount = 4;
    card.gameHistory = {true, true, false};
    card.level = "9";
    return JSON::To(card);
}

// Each test gets its own peer, canvas and user. The peer is a member, so it exists and has its
// port before SetUp writes that port into the settings.
class BattleClientTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        // The address must be set before a test opens a connection, or the client would not look
        // for the peer on loopback.
        rig::Settings::Set("BattleServerHost", "127.0.0.1");
        rig::Settings::Set("BattleServerPort", std::to_string(peer.port()));
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        canvas->AddComponent<rig::Canvas>();
        if (auto* registry = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
            rig::GameObject::Instantiate(registry);
        user = NewLocalUser("Alice", 3);
        // The balance the tests reckon from: the entry costs 0.2 and a win pays 0.5.
        user->currency->btc = 1.0f;
        // A static that outlives the window and the test, so an opponent from an earlier test must
        // be cleared.
        BattleSystem::lastOpponentUser = nullptr;
    }
    void TearDown() override {
        // instance() may be null when a test never used the service, hence the check;
        // GetInstance(), as in WS(), is used without one. The connection is closed before the
        // settings that point to the peer are cleared.
        if (BattleService* s = BattleService::instance()) s->WS->Disconnect();
        rig::Settings::ClearOverrides();
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }
    BattleWS& WS() { return *BattleService::GetInstance()->WS; }
    bool Pump(const std::function<bool()>& done) { return rig::testing::Pump(done, 10.0); }
    // The messages the server got, in order.
    std::vector<std::string> Sent() { return peer.received(); }

    // A missing window is reported here without ending the test, so callers must assert the
    // returned pointer before using it.
    BattleSystem* OpenWindow() {
        rig::GameObject* w = PrefabsController::OpenUI("BattlePanel");
        EXPECT_TRUE(w);
        Frames(2);
        return w ? w->GetComponent<BattleSystem>() : nullptr;
    }
    // Looks at the whole chain of parents: a panel that is switched on inside a hidden frame does
    // not count as active.
    static bool Active(const rig::Ref<rig::GameObject>& o) { return o && o->activeInHierarchy(); }
    template <class B>
    static bool Shown(const rig::Ref<B>& b) {
        return b && b->gameObject()->activeInHierarchy();
    }
    // The assertion needs a function that returns void. When it fails it leaves Click alone, and
    // the test itself runs on.
    static void Click(const rig::Ref<rig::Button>& b) {
        ASSERT_TRUE(b);
        b->onClick.Invoke();
    }

    rig::testing::EchoPeer peer;
    rig::GameObject* canvas = nullptr;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(BattleClientTest, TheRequestsReachTheServerInTheirExactForm) {
    bool open = false;
    // Requests are made after the open callback, so the peer's list holds them from index 0.
    WS().SocketInit([&] { open = true; });
    ASSERT_TRUE(Pump([&] { return open; }));
    WS().QueryInfo(nullptr);
    WS().Query(nullptr);
    WS().Confirm(nullptr);
    WS().Score(1234, "{}");
    // Four calls make five messages: Score sends the computer first and the score after it.
    ASSERT_TRUE(Pump([&] { return Sent().size() == 5; }));
    const auto sent = Sent();
    EXPECT_EQ(sent[0], R"({"method":"queryInfo"})");
    // The card travels as a string of JSON, its quotes escaped.
    EXPECT_EQ(
        sent[1].rfind(R"({"method":"query","args":"{\"userName\":\"Alice\",\"avatarId\":3,)", 0),
        0u)
        << sent[1];
    // Parsed twice, first the message and then the text in "args", because the card is a string
    // within the JSON and not a nested object.
    const auto query = Json::parse(sent[1]);
    ASSERT_TRUE(query["args"].is_string());
    const auto card = JSON::TryFrom<BattleMiniUser>(query["args"].get<std::string>());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->skillFactor, 1);
    EXPECT_EQ(sent[2], R"({"method":"confirm"})");
    // Score's second argument is passed on as a string, while the score below travels as a bare
    // number.
    EXPECT_EQ(sent[3], R"({"method":"computer","args":"{}"})");
    EXPECT_EQ(sent[4], R"({"method":"score","args":1234})");
}

TEST_F(BattleClientTest, IncomingMessagesReachTheHookOfTheirMethod) {
    std::vector<std::string> heard;
    // Each hook notes its own name with the whole message, so one list shows which hook ran, in
    // what order and with what.
    auto hook = [&](const char* name) {
        return [&heard, name](const Json& m) { heard.push_back(name + (" " + m.dump())); };
    };
    BattleWS& ws = WS();
    ws.onMatchFound = hook("lobby");
    ws.onGameStart = hook("start");
    ws.onQueryInfo = hook("queryInfo");
    ws.onResult = hook("result");
    // Two methods without a hook here, an unknown one, text that is no JSON, an array and a method
    // that is a number: each must be dropped quietly, without an exception reaching the caller.
    for (const char* text : {R"({"method":"connect"})", R"({"method":"query"})",
                             R"({"method":"unknown"})", "not json", R"([1])", R"({"method":3})"})
        ws.ProceedMessage(text);
    EXPECT_TRUE(heard.empty());
    ws.ProceedMessage(R"({"method":"queryInfo","args":3})");
    ws.ProceedMessage(R"({"method":"start","derivedData":{},"duration":"60"})");
    // The hooks get the complete message, not just its arguments, and a duration sent as text is
    // passed on as text. The comparison also relies on the keys keeping the order in which they
    // were sent.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         R"(queryInfo {"method":"queryInfo","args":3})",
                         R"(start {"method":"start","derivedData":{},"duration":"60"})"}));

    // An opponent sent as an object or as a string of the same JSON is the same card.
    auto* window = OpenWindow();
    ASSERT_TRUE(window);
    const Json asObject = Json::parse(Card("Bob"));
    for (const Json& opponent : {asObject, Json(Card("Bob"))}) {
        ws.onMatchFound = nullptr;
        // Cleared in each round, so that the second form cannot pass on the opponent left by the
        // first.
        BattleSystem::lastOpponentUser = nullptr;
        window->StartMatchSearch();
        ws.ProceedMessage(Json{{"method", "lobby"}, {"opponent", opponent}}.dump());
        ASSERT_TRUE(BattleSystem::lastOpponentUser);
        EXPECT_EQ(BattleSystem::lastOpponentUser->userName, "Bob");
        EXPECT_EQ(BattleSystem::lastOpponentUser->gameHistory,
                  (std::vector<bool>{true, true, false}));
        EXPECT_EQ(window->OponentUserName->text(), "BOB");
        EXPECT_EQ(window->OponentUserLevel->text(), "9");
    }
}

TEST_F(BattleClientTest, ABattleFromTheEntryToTheResult) {
    // Taken before the battle, to prove later that the player's own parts were neither changed nor
    // mixed with the kit.
    const std::string ownInventory = JSON::To(*user->inventory);
    auto* w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(Active(w->ConnectionLoadingPanel));
    EXPECT_EQ(w->UserName->text(), "ALICE");
    EXPECT_EQ(w->RewardText->text(), "0.5");
    EXPECT_EQ(w->BTCPriceText->text(), "0.2000");
    // The entry button appears once the connection is open, which takes real time, so the test
    // waits for it instead of counting frames.
    ASSERT_TRUE(Pump([&] { return Shown(w->Buy); }));
    EXPECT_FALSE(Active(w->ConnectionLoadingPanel));

    // Too little bitcoin: nothing happens.
    user->currency->btc = 0.1f;
    Click(w->Buy);
    EXPECT_TRUE(Active(w->MainFrame));
    user->currency->btc = 1.0f;
    Click(w->Buy);
    EXPECT_TRUE(Active(w->LoadingFrame));
    WS().ProceedMessage(R"({"method":"queryInfo","args":"2"})");
    EXPECT_EQ(w->QueryInfo->text(), "People in query: 2");

    WS().ProceedMessage(Json{{"method", "lobby"}, {"opponent", Card("Bob")}}.dump());
    EXPECT_TRUE(Active(w->OponentFrame));
    EXPECT_TRUE(Shown(w->Confirm));
    Click(w->Confirm);
    EXPECT_TRUE(Active(w->ResultLoadingPanel));
    EXPECT_FLOAT_EQ(user->currency->btc, 1.0f) << "leaving before the start costs nothing";

    WS().ProceedMessage(
        Json{{"method", "start"}, {"derivedData", KitText()}, {"duration", 120}}.dump());
    EXPECT_TRUE(BattleService::IsBattleActive);
    EXPECT_FLOAT_EQ(user->currency->btc, 0.8f) << "the fee is paid at the start";
    // From the start GetInventory() answers with the kit, here its two processors, while the
    // user's `inventory` field below still holds the player's own parts. Code that reads the field
    // during a battle does not see the kit.
    ASSERT_EQ(user->GetInventory()->cpu.size(), 2u);
    EXPECT_EQ(JSON::To(*user->inventory), ownInventory);
    // One card for each part of the kit: a case and two processors.
    EXPECT_EQ(w->InventoryContent->transform()->childCount(), 3);
    EXPECT_FALSE(Active(w->Inventory));
    // The inventory is shown after a delay, not with the start message. By then a clock of 120
    // seconds reads 01:5x, and checking the first four characters leaves room for a slow run.
    Seconds(1.6);
    EXPECT_TRUE(Active(w->Inventory));
    EXPECT_NE(w->TimeCounter->text().find("01:5"), std::string::npos) << w->TimeCounter->text();

    // The server's result: a win pays the reward and counts in the stats, once.
    WS().ProceedMessage(
        R"({"method":"result","ownScore":"5100","ownStatus":"winner","opponentScore":4000,"opponentStatus":"loser"})");
    EXPECT_TRUE(Active(w->ResultPanel));
    EXPECT_TRUE(Active(w->OwnResult->transform()->Find("Winner")->gameObject()));
    EXPECT_FALSE(Active(w->OwnResult->transform()->Find("Loser")->gameObject()));
    EXPECT_TRUE(Active(w->OponentResult->transform()->Find("Loser")->gameObject()));
    // This score was sent as text and the opponent's as a number; one result may mix both forms.
    EXPECT_EQ(w->OwnScore->text(), "5100");
    // 1.0 less the fee of 0.2 plus the reward of 0.5.
    EXPECT_FLOAT_EQ(user->currency->btc, 1.3f);
    EXPECT_EQ(BattleStats::Load().winsCount, 1);
    // A close after the result records nothing more.
    WS().socket->GetWebSocket().onClosed.Invoke(1006, "");
    // Gives a late reaction to the close a frame to run; without it the checks below could pass
    // too early.
    Frames(1);
    EXPECT_EQ(BattleStats::Load().gameHistory, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(user->currency->btc, 1.3f);

    Click(w->Continue);
    EXPECT_FALSE(BattleService::IsBattleActive);
    EXPECT_EQ(JSON::To(*user->GetInventory()), ownInventory) << "the player's own parts are back";
}

TEST_F(BattleClientTest, AConnectionLostDuringTheBattleIsALossOnce) {
    auto* w = OpenWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pump([&] { return Shown(w->Buy); }));
    Click(w->Buy);
    WS().ProceedMessage(Json{{"method", "lobby"}, {"opponent", Card("Bob")}}.dump());
    Click(w->Confirm);
    WS().ProceedMessage(
        Json{{"method", "start"}, {"derivedData", KitText()}, {"duration", 60}}.dump());
    ASSERT_TRUE(BattleService::IsBattleActive);
    rig::Object::Destroy(w->gameObject());  // the player is building in the room
    Frames(1);
    // A score already sent does not settle the battle: the connection drops before the server's
    // result, and it still counts as a loss.
    WS().Score(10, "{}");
    // Makes the peer cut the connection, so the client sees a real loss of the socket and not a
    // call to its own Disconnect.
    WS().socket->SendMessage("drop");
    ASSERT_TRUE(Pump([] {
        auto* s = BattleService::instance();
        return s && s->ActiveSession && s->ActiveSession->result;
    }));
    const auto& result = *BattleService::instance()->ActiveSession->result;
    EXPECT_EQ(result.ownStatus, "disconnected");
    EXPECT_EQ(result.opponentStatus, "winner");
    EXPECT_EQ(BattleStats::Load().gameHistory, std::vector<bool>{false});
    // The window came back to show it.
    rig::GameObject* panel = BattleService::instance()->BattlePanel.get();
    ASSERT_TRUE(panel);
    // `w` went with the destroyed window and must not be used again; the new window is reached
    // through the service.
    auto* shown = panel->GetComponent<BattleSystem>();
    EXPECT_TRUE(Active(shown->OwnResult->transform()->Find("Disconnected")->gameObject()));
    EXPECT_TRUE(Active(shown->OponentResult->transform()->Find("Winner")->gameObject()));
    EXPECT_FLOAT_EQ(user->currency->btc, 0.8f) << "no reward, the fee stays paid";
}

TEST_F(BattleClientTest, FinishReportsTheFirstComputerOfTheKitAndItsScoreTruncated) {
    auto* w = OpenWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pump([&] { return Shown(w->Buy); }));
    Click(w->Buy);
    WS().ProceedMessage(Json{{"method", "lobby"}, {"opponent", Card("Bob")}}.dump());
    Click(w->Confirm);
    WS().ProceedMessage(
        Json{{"method", "start"}, {"derivedData", KitText()}, {"duration", 60}}.dump());
    ASSERT_TRUE(BattleService::IsBattleActive);
    auto inventory = user->GetInventory();
    auto pc = std::make_shared<Caseworks::Data::PC>();
    pc->hwHash = "PCK01";
    pc->pcCase = inventory->pcCase[0];
    // The computer shares the kit's own processor record, so the rating set below changes that
    // record in the kit as well.
    pc->CPUs = {inventory->cpu[0]};
    pc->CPUs[0]->rating = 1.23f;  // a score with a fraction
    ASSERT_TRUE(Caseworks::User::UserOperations::StoreComputer(*user, pc));
    rig::Object::Destroy(w->gameObject());
    Frames(1);
    BattleService::GetInstance()->Finish();
    // The two reports are the last the server gets (the earlier requests may still be on
    // their way when Finish is pressed).
    ASSERT_TRUE(Pump([&] {
        const auto got = Sent();
        return got.size() >= 2 && got.back().rfind(R"({"method":"score")", 0) == 0;
    }));
    const auto sent = Sent();
    // The computer must come directly before the score, so both are counted from the end, whatever
    // was sent earlier.
    const size_t before = sent.size() - 2;
    const auto computer = Json::parse(sent[before]);
    EXPECT_EQ(computer["method"], "computer");
    auto reported = std::make_shared<Caseworks::Data::PC>();
    // "args" is again JSON within a string, read in the same classified form the kit is written
    // in.
    ASSERT_TRUE(rig::serial::FromText(computer["args"].get<std::string>(), *reported,
                                      {.form = rig::serial::Form::Classified}));
    EXPECT_EQ(reported->hwHash, "PCK01");
    ASSERT_EQ(reported->CPUs.size(), 1u);
    EXPECT_EQ(reported->CPUs[0]->hwHash, "kp1");
    // The expected score is worked out from the local computer and cut, not rounded: 12.7 would be
    // sent as 12. The assertion below makes sure there is a fraction to cut; with a whole sum the
    // test would prove nothing.
    const float sum = Caseworks::Data::GetBenchmarkEvaluation(*pc).GetSumm();
    ASSERT_NE(sum, std::floor(sum));
    EXPECT_EQ(sent[before + 1],
              R"({"method":"score","args":)" + std::to_string(static_cast<int>(sum)) + "}");
    // The window is back on its waiting view.
    rig::GameObject* panel = BattleService::instance()->BattlePanel.get();
    ASSERT_TRUE(panel);
    auto* waiting = panel->GetComponent<BattleSystem>();
    EXPECT_TRUE(Active(waiting->ResultLoadingPanel));
    EXPECT_TRUE(Active(waiting->OponentFrame));
    // This is a new window, so the opponent's name must have been kept outside the one that was
    // destroyed.
    EXPECT_EQ(waiting->OponentUserName->text(), "BOB");
    EXPECT_FALSE(Shown(waiting->CloseButton));
}

TEST_F(BattleClientTest, AKitThatIsNotOfTheGamesPartsStartsNoBattle) {
    auto* w = OpenWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pump([&] { return Shown(w->Buy); }));
    Click(w->Buy);
    WS().ProceedMessage(Json{{"method", "lobby"}, {"opponent", Card("Bob")}}.dump());
    Click(w->Confirm);
    // A record whose type tag names a class that is no part of the game; its hash "x" is the mark
    // looked for below.
    const std::string foreign =
        R"({"cpu":[{"$type":"System.IO.FileInfo, mscorlib","hwHash":"x"}]})";
    // Two starts to refuse: a foreign kit with a good duration, then a good kit with a duration
    // that is not a number. Either fault alone is enough.
    for (const Json& start :
         {Json{{"method", "start"}, {"derivedData", foreign}, {"duration", 60}},
          Json{{"method", "start"}, {"derivedData", KitText()}, {"duration", "soon"}}}) {
        // Calls the window's hook directly, without the dispatch. The first refusal must leave the
        // hook in place, since the second round calls it again.
        WS().onGameStart(start);
        EXPECT_FALSE(BattleService::IsBattleActive);
        // A refused start takes no fee, so the full balance remains.
        EXPECT_FLOAT_EQ(user->currency->btc, 1.0f);
        EXPECT_TRUE(user->GetInventory()->cpu.empty() ||
                    user->GetInventory()->cpu[0]->hwHash != "x");
    }
}

TEST_F(BattleClientTest, ClosingTheWindowAfterTheStartLeavesTheBattleAsALoss) {
    const std::string ownInventory = JSON::To(*user->inventory);
    auto* w = OpenWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pump([&] { return Shown(w->Buy); }));
    Click(w->Buy);
    WS().ProceedMessage(Json{{"method", "lobby"}, {"opponent", Card("Bob")}}.dump());
    Click(w->Confirm);
    WS().ProceedMessage(
        Json{{"method", "start"}, {"derivedData", KitText()}, {"duration", 60}}.dump());
    ASSERT_TRUE(BattleService::IsBattleActive);
    // Closing after the start gives the battle up: it ends at once, with the connection closed, a
    // loss recorded, the player's own parts back and the fee of 0.2 not returned.
    Click(w->CloseButton);
    EXPECT_FALSE(BattleService::IsBattleActive);
    EXPECT_FALSE(WS().Connected());
    EXPECT_EQ(BattleStats::Load().gameHistory, std::vector<bool>{false});
    EXPECT_EQ(JSON::To(*user->GetInventory()), ownInventory);
    EXPECT_FLOAT_EQ(user->currency->btc, 0.8f);
}

TEST_F(BattleClientTest, AResultWithoutABattleIsDropped) {
    WS().ProceedMessage(
        R"({"method":"result","ownScore":1,"ownStatus":"winner","opponentScore":0,"opponentStatus":"loser"})");
    // No stats are stored at all, and the balance below shows that a win without a battle pays no
    // reward.
    EXPECT_FALSE(BattleStats::Has());
    EXPECT_FLOAT_EQ(user->currency->btc, 1.0f);
}

TEST(BattleTimeLeft, MinutesAndSecondsToTheEnd) {
    // A fixed time keeps the results independent of the clock. 125 seconds are 2 minutes and 5
    // seconds, a started second is cut off rather than rounded up, and an end already past stays
    // at zero instead of going negative.
    const rig::DateTime now(2026, 1, 1, 12, 0, 0);
    EXPECT_EQ(BattleTimeLeft(now, now.AddSeconds(125)), "02:05");
    EXPECT_EQ(BattleTimeLeft(now, now.AddSeconds(0.5)), "00:00");
    EXPECT_EQ(BattleTimeLeft(now, now.AddSeconds(-30)), "00:00");
}

}  // namespace
