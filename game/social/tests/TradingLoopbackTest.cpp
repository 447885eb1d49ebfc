// Two players' trading windows and rigsmith-server on loopback: a full trade, a decline, an
// unknown code, a busy partner, a partner who leaves mid-trade and a forged offer; the number
// of parts of both sides is kept.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/social/TradingSystem.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "server/loopback/Processes.h"
#include "services/GamesServices.h"
#include "services/Settings.h"
#include "services/WebSocket.h"
#include "services/tests/LoopbackPeers.h"

namespace {

using Caseworks::User::User;

using rig::server::testing::ServerProcess;

// Alice is the user the base fixture made, so her record is the one that gets saved; Bob lives
// only as an object in this test. Both windows run in the test's process and meet through a server
// process of its own.
class TradingLoopbackTest : public Caseworks::Shops::testing::ShopsTest {
protected:
    void SetUp() override {
        // The base comes first because the folder for the server's database and log, the user and
        // the canvas are its work.
        ShopsTest::SetUp();
        server = std::make_unique<ServerProcess>("sqlite:" + dir->path() + "/tree.db",
                                                 dir->path() + "/server.log");
        // "ws://HOST:PORT/..."
        const std::string url = server->tradingUrl();
        // rfind with position 0 gives 0 only if the text begins with the scheme. Stopping here
        // keeps the cuts below from working on an empty or foreign address.
        ASSERT_EQ(url.rfind("ws://", 0), 0u) << "the server serves no trade";
        // The search starts at 5 to get past the scheme's own slashes. If the middle part is
        // host:81, the next slash is at 12, so 12 - 5 = 7 characters are kept and then split at
        // the colon.
        const std::string hostPort = url.substr(5, url.find('/', 5) - 5);
        rig::Settings::Set("TradingServerHost", hostPort.substr(0, hostPort.find(':')));
        rig::Settings::Set("TradingServerPort", hostPort.substr(hostPort.find(':') + 1));
        alice = user;
        alice->userName = "Alice";
        bob = std::make_shared<User>("Bob", 2);
        // OfferFirstForFirst expects exactly two cards from Bob, so he must start with nothing
        // beyond the parts given below.
        bob->inventory->pc.clear();
        // Two parts each, fresh copies of listed entries.
        Give(*alice, Caseworks::Data::HardWareDB::cpus.at(0));
        Give(*alice, Caseworks::Data::HardWareDB::RAMs.at(0));
        Give(*bob, Caseworks::Data::HardWareDB::videoCards.at(0));
        Give(*bob, Caseworks::Data::HardWareDB::SSDs.at(0));
    }
    // The windows close while the server still runs, and two frames let the closing take effect
    // before the process is stopped. A reference is empty if the test opened no such window or has
    // closed it already. The settings are removed so that no later test looks for this server.
    void TearDown() override {
        for (auto* w : {&aliceWindow, &bobWindow})
            if (auto* t = w->get()) t->Close();
        Frames(2);
        server.reset();
        rig::Settings::Unset("TradingServerHost");
        rig::Settings::Unset("TradingServerPort");
        ShopsTest::TearDown();
    }

    // A trade tells parts apart by hash, so the copy needs one of its own, and copying leaves the
    // shared catalogue entry untouched. The list is chosen by the part's type.
    template <class T>
    static void Give(User& u, const std::shared_ptr<T>& entry) {
        auto copy = entry->Copy();
        copy->CreateHWHash();
        u.inventory->ListOf<T>().push_back(copy);
    }
    static size_t Parts(const User& u) { return u.inventory->Items().size(); }

    // A trading window as the room opens it, trading for `who`, with its code shown.
    rig::Ref<TradingSystem> Open(const std::shared_ptr<User>& who) {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Trading/TradingPanel");
        EXPECT_TRUE(tpl);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded above and an empty reference goes back to the caller.
        if (!tpl) return {};
        rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        auto* t = go->GetComponent<TradingSystem>();
        t->player = who;
        rig::Ref<TradingSystem> ref(t);
        // The code comes from the server, so once it shows, the window is known there and can be
        // asked for. The reference is tested first because the window may go away while frames
        // run.
        EXPECT_TRUE(rig::testing::Pump([&] { return ref && !Code(ref).empty(); }));
        return ref;
    }
    // A missing window or label reads as an empty code, which lets the wait in Open treat it as
    // not ready yet.
    static std::string Code(const rig::Ref<TradingSystem>& t) {
        return t && t->UserCode ? t->UserCode->text() : "";
    }
    static bool Shown(const rig::Ref<rig::GameObject>& go) { return go && go->activeSelf(); }
    // The click event is raised directly, with no touch simulated. A missing button ends this
    // helper and marks the test failed, but the calling test runs on.
    static void Tap(rig::Button* b) {
        ASSERT_TRUE(b);
        b->onClick.Invoke();
    }
    // The index is not checked here, so callers compare childCount first.
    static rig::GameObject* Card(const rig::Ref<rig::GameObject>& content, int i) {
        return content->transform()->GetChild(i)->gameObject();
    }
    static void Pick(rig::GameObject* card) {
        Tap(card->GetComponent<SelectableFlex>()->selectBtn.get());
    }

    // `from` asks for `to` by code and sees the partner's parts.
    void Find(const rig::Ref<TradingSystem>& from, const std::string& code) {
        from->CodeInput->SetText(code);
        Tap(from->StartButton.get());
        // No frame runs between the tap and this check, so the tap itself must show the loading
        // frame. Waiting for the server's answer is left to the caller.
        ASSERT_TRUE(Shown(from->LoadingFrame));
    }
    // Alice offers Bob her first part for his first part; Bob sees the offer.
    void OfferFirstForFirst() {
        Find(aliceWindow, Code(bobWindow));
        ASSERT_TRUE(rig::testing::Pump([&] { return Shown(aliceWindow->TradingFrame); }));
        ASSERT_EQ(aliceWindow->FriendItemListContent->transform()->childCount(), 2);
        ASSERT_EQ(aliceWindow->OwnItemListContent->transform()->childCount(), 2);
        // The first cards are Bob's video card and Alice's CPU; the checks after the trade depend
        // on that order.
        Pick(Card(aliceWindow->FriendItemListContent, 0));
        Pick(Card(aliceWindow->OwnItemListContent, 0));
        Pick(Card(aliceWindow->OwnItemListContent, 0));  // a second pick adds nothing
        EXPECT_EQ(aliceWindow->activeTradeOffer()->ownInventory->cpu.size(), 1u);
        Tap(aliceWindow->SendTrade.get());
        // The offer has to travel through the server to the other window, so this needs a wait and
        // not a plain check.
        ASSERT_TRUE(rig::testing::Pump([&] { return Shown(bobWindow->InputTrade); }));
        EXPECT_EQ(bobWindow->InputUserName->text(), "Alice");
    }

    std::unique_ptr<ServerProcess> server;
    std::shared_ptr<User> alice, bob;
    rig::Ref<TradingSystem> aliceWindow, bobWindow;
};

TEST_F(TradingLoopbackTest, TwoPlayersTradeByCodeAndEachGetsTheOthersPart) {
    aliceWindow = Open(alice);
    bobWindow = Open(bob);
    ASSERT_NE(Code(aliceWindow), Code(bobWindow));
    // The sum alone would also hold if nothing had moved, so the hashes below show which part went
    // where. They are read now because the trade empties both lists.
    const size_t before = Parts(*alice) + Parts(*bob);
    const std::string aliceCpu = alice->inventory->cpu[0]->hwHash;
    const std::string bobCard = bob->inventory->vc[0]->hwHash;

    OfferFirstForFirst();
    Tap(bobWindow->AcceptInputTrade.get());
    // Accepting the incoming offer only opens it for review; the parts move after the second
    // button. The review shows one card a side although each player owns two parts.
    ASSERT_TRUE(Shown(bobWindow->ConfirmButtons));
    EXPECT_EQ(bobWindow->OwnItemListContent->transform()->childCount(), 1);
    EXPECT_EQ(bobWindow->FriendItemListContent->transform()->childCount(), 1);
    Tap(bobWindow->AcceptButton.get());
    // Each window learns of the result by its own message, so the wait is for both.
    ASSERT_TRUE(rig::testing::Pump(
        [&] { return Shown(aliceWindow->AcceptedTrade) && Shown(bobWindow->AcceptedTrade); }));

    EXPECT_EQ(Parts(*alice) + Parts(*bob), before);
    ASSERT_EQ(alice->inventory->vc.size(), 1u);
    EXPECT_EQ(alice->inventory->vc[0]->hwHash, bobCard);
    EXPECT_TRUE(alice->inventory->cpu.empty());
    ASSERT_EQ(bob->inventory->cpu.size(), 1u);
    EXPECT_EQ(bob->inventory->cpu[0]->hwHash, aliceCpu);
    EXPECT_TRUE(bob->inventory->vc.empty());
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*alice), "");
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*bob), "");
    // The local player's record was saved with the trade.
    Caseworks::User::DataBaseController::FlushSave();
    // The record is searched as text for the hash of the card that was Bob's, which can be in
    // Alice's record only if it was saved after the trade.
    EXPECT_NE(Stored().find(bobCard), std::string::npos);
}

TEST_F(TradingLoopbackTest, ADeclineChangesNeitherSide) {
    aliceWindow = Open(alice);
    bobWindow = Open(bob);
    // Comparing the whole inventories as text is stricter than a count: a swapped or altered part
    // would show as well.
    const std::string aliceBefore = JSON::To(*alice->inventory),
                      bobBefore = JSON::To(*bob->inventory);
    OfferFirstForFirst();
    Tap(bobWindow->AcceptInputTrade.get());
    Tap(bobWindow->DeclineButton.get());
    // The player who declines is told of the failure in the same way as the one who made the
    // offer.
    ASSERT_TRUE(rig::testing::Pump(
        [&] { return Shown(aliceWindow->FailedTrade) && Shown(bobWindow->FailedTrade); }));
    EXPECT_FALSE(Shown(aliceWindow->AcceptedTrade));
    EXPECT_EQ(JSON::To(*alice->inventory), aliceBefore);
    EXPECT_EQ(JSON::To(*bob->inventory), bobBefore);
}

TEST_F(TradingLoopbackTest, AnUnknownCodeOrABusyPartnerIsToldAndNothingMoves) {
    aliceWindow = Open(alice);
    bobWindow = Open(bob);
    const size_t before = Parts(*alice) + Parts(*bob);

    // This relies on the server not having given 1 to either window.
    Find(aliceWindow, "1");
    ASSERT_TRUE(rig::testing::Pump([&] { return Shown(aliceWindow->MessageTrade); }));
    EXPECT_EQ(aliceWindow->MessageTradeText->text(),
              LanguageTranslator::TranslateByKey("popupTradeCodeDoesntExist"));
    // Alice is back on the main frame, so the same window can ask again for the second half of the
    // test.
    EXPECT_TRUE(Shown(aliceWindow->MainFrame));

    // While Bob has Alice's offer before him, Carol finds him busy.
    OfferFirstForFirst();
    auto carol = std::make_shared<User>("Carol", 4);
    auto carolWindow = Open(carol);
    Find(carolWindow, Code(bobWindow));
    ASSERT_TRUE(rig::testing::Pump([&] { return Shown(carolWindow->MessageTrade); }));
    EXPECT_EQ(carolWindow->MessageTradeText->text(),
              LanguageTranslator::TranslateByKey("popupUserIsTrading"));
    // TearDown knows only Alice's and Bob's windows, so this one is closed here.
    carolWindow->Close();
    EXPECT_EQ(Parts(*alice) + Parts(*bob), before);
}

TEST_F(TradingLoopbackTest, APartnerWhoLeavesMidTradeEndsItWithNothingMoved) {
    aliceWindow = Open(alice);
    bobWindow = Open(bob);
    const std::string aliceBefore = JSON::To(*alice->inventory);
    OfferFirstForFirst();
    // Bob leaves without pressing decline, so Alice can hear of the end only through the server.
    bobWindow->Close();
    ASSERT_TRUE(rig::testing::Pump([&] { return Shown(aliceWindow->FailedTrade); }));
    EXPECT_TRUE(Shown(aliceWindow->MainFrame));
    EXPECT_EQ(JSON::To(*alice->inventory), aliceBefore);
}

TEST_F(TradingLoopbackTest, AForgedOfferIsRefusedAndNeverReachesThePartner) {
    bobWindow = Open(bob);
    const std::string bobBefore = JSON::To(*bob->inventory);
    // A client of its own that offers a part it never reported, for Bob's video card.
    rig::WebSocketClient forger(server->tradingUrl());
    std::vector<std::string> got;
    forger.onMessage.Add([&](const std::string& text) { got.push_back(text); });
    bool open = false;
    forger.onOpen.Add([&] { open = true; });
    forger.Connect();
    ASSERT_TRUE(rig::testing::Pump([&] { return open; }));
    const std::string empty =
        R"({"pc":[],"pcCase":[],"mb":[],"cpu":[],"vc":[],"ram":[],"hdd":[],"ssd":[],"ps":[],"cool":[],"tg":[],"os":[],"osP":[]})";
    // The client reports an empty inventory, so the server has it on record as owning nothing.
    forger.Send(
        R"({"method":"initialize","args":{"user":{"userName":"Mallory","userHash":"m","avatarId":1},"inventory":)" +
        empty + "}}");
    // The first message back answers initialize and carries the client's own code, needed as a key
    // in the offer.
    ASSERT_TRUE(rig::testing::Pump([&] { return !got.empty(); }));
    const auto code = nlohmann::json::parse(got[0])["response"].get<int>();
    // Bob's side of the offer is a part he really owns, which leaves the forger's CPU as the one
    // false claim.
    const std::string card = JSON::To(*bob->inventory->vc[0]);
    // The items are keyed by trader code: under the client's code stands what it gives, under
    // Bob's what he gives.
    forger.Send(R"({"method":"sendTradeOffer","args":{"items":{")" + std::to_string(code) +
                R"(":{"cpu":[{"manufacturer":"X","model":"Y","hwHash":"ZZZZZ","rarity":7}]},")" +
                Code(bobWindow) + R"(":{"vc":[)" + card + "]}}}}");
    ASSERT_TRUE(rig::testing::Pump([&] { return got.size() == 2; }));
    // Result 1 is the one a window shows as a failed trade.
    EXPECT_EQ(nlohmann::json::parse(got[1]),
              (nlohmann::json{{"method", "TradeResult"}, {"response", 1}}));
    // Absence cannot be waited for, so ten frames give a wrongly forwarded offer time to arrive
    // before Bob's window is checked.
    Frames(10);
    EXPECT_FALSE(Shown(bobWindow->InputTrade));
    EXPECT_EQ(JSON::To(*bob->inventory), bobBefore);
}

}  // namespace
