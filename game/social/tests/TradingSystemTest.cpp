// The code trade's offer record, its messages, and the window's own rules: the trade a
// success settles is the one the player waits on, whatever arrived or changed meanwhile.
#include <gtest/gtest.h>

#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/social/TradeOffer.h"
#include "game/social/TradingProtocol.h"
#include "game/social/TradingSystem.h"
#include "services/Settings.h"
#include "services/tests/EchoPeer.h"
#include "services/tests/LoopbackPeers.h"

namespace {

using Caseworks::Data::CPU;
using Caseworks::Data::Inventory;
using Caseworks::Data::RAM;
using Json = rig::serial::Json;

// Only the hash is set and the other fields keep their defaults, which is enough where parts are
// compared by hash.
template <class T>
std::shared_ptr<T> Hashed(const std::string& hash) {
    auto part = std::make_shared<T>();
    part->hwHash = hash;
    return part;
}

// Covers the record behind a trade: two bags, own and opponent's, each searched by the part's type
// and then by its hash.
TEST(TradeOfferTest, PartsAreToldApartByHashAlone) {
    TradeOffer offer(MiniUser("h", "Ada", 3));
    EXPECT_EQ(offer.status, TradeOffer::Status::PENDING);
    EXPECT_EQ(offer.sender.userName, "Ada");
    // A new offer already has its bags, equal to a default inventory, so parts can be added at
    // once.
    EXPECT_EQ(JSON::To(*offer.ownInventory), JSON::To(Inventory{}));

    auto cpu = Hashed<CPU>("aaaaa");
    offer.AddOwnItem(cpu);
    offer.AddOwnItem(cpu);
    EXPECT_EQ(offer.ownInventory->cpu.size(), 2u) << "adding does not test for duplicates";
    EXPECT_TRUE(offer.HasOwnItem(Hashed<CPU>("aaaaa"))) << "another object, the same hash";
    EXPECT_FALSE(offer.HasOponentItem(cpu));
    EXPECT_FALSE(offer.HasOwnItem(Hashed<RAM>("aaaaa"))) << "the list of its own kind only";
    // The list holds aaaaa twice, and a third object with that hash removes both, taking the size
    // from 2 to 0.
    offer.RemoveOwnItem(Hashed<CPU>("aaaaa"));
    EXPECT_TRUE(offer.ownInventory->cpu.empty()) << "one removal takes every entry";
    offer.AddOponentItem(Hashed<RAM>("bbbbb"));
    // Removing a hash that is not in the list changes nothing, so the one RAM stays.
    offer.RemoveOponentItem(Hashed<RAM>("zzzzz"));
    EXPECT_EQ(offer.oponentInventory->ram.size(), 1u);
}

// The outgoing messages are compared as whole strings, so the order of their members counts as
// well as their values.
TEST(TradingProtocolTest, MessagesHaveTheirFormsAndValuesReadInEitherForm) {
    const std::string empty =
        R"({"pc":[],"pcCase":[],"mb":[],"cpu":[],"vc":[],"ram":[],"hdd":[],"ssd":[],"ps":[],"cool":[],"tg":[],"os":[],"osP":[]})";
    EXPECT_EQ(
        TradingProtocol::Initialize(MiniUser("hash", "Ada", 3), Inventory{}),
        R"({"method":"initialize","args":{"user":{"userName":"Ada","userHash":"hash","avatarId":3},"inventory":)" +
            empty + "}}");
    // The code is passed on as typed; the blanks around 42 must survive into the message.
    EXPECT_EQ(TradingProtocol::GetTrader(" 42 "), R"({"method":"getTrader","args":" 42 "})");
    EXPECT_EQ(
        TradingProtocol::SendTradeOffer(
            {{"7", std::make_shared<Inventory>()}, {"9", std::make_shared<Inventory>()}}),
        R"({"method":"sendTradeOffer","args":{"items":{"7":)" + empty + R"(,"9":)" + empty + "}}}");
    EXPECT_EQ(TradingProtocol::Decline(), R"({"method":"decline"})");
    EXPECT_EQ(TradingProtocol::Accept(), R"({"method":"accept"})");

    // One value as it may arrive and the number expected from it; nullopt means the value must be
    // rejected and not read as 0.
    struct IntCase {
        Json value;
        std::optional<int32_t> read;
    };
    // A number and a string of digits read alike, with leading zeros or a sign allowed. 4x must
    // fail as a whole instead of giving 4. 4294967296 is 2 to the power 32, which would wrap to 0
    // if it were simply cut to 32 bits.
    const IntCase ints[] = {{42, 42},
                            {"00042", 42},
                            {"+7", 7},
                            {"-3", -3},
                            {"4x", std::nullopt},
                            {"", std::nullopt},
                            {4294967296LL, std::nullopt},
                            {Json::object(), std::nullopt}};
    for (const auto& c : ints) EXPECT_EQ(TradingProtocol::ReadInt(c.value), c.read) << c.value;

    const Json card = {{"userName", "Bob"}, {"userHash", ""}, {"avatarId", 2}};
    // The card may come as an object or as a string holding the object's JSON, and both must give
    // the same name and avatar.
    for (const Json& form : {Json{{"user", card}}, Json{{"user", card.dump()}}}) {
        auto member = TradingProtocol::ReadMember(form, "user");
        ASSERT_TRUE(member);
        auto read = TradingProtocol::ReadCard(*member);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->userName, "Bob");
        EXPECT_EQ(read->avatarId, 2);
    }
    // The receiver's code first or second reads the same.
    auto items = TradingProtocol::ReadItems(Json::parse(R"({"9":{"cpu":[]},"7":{"cpu":[]}})"));
    ASSERT_TRUE(items);
    // The bags keep the order of the text, so 9 is at 0 and 7 at 1. For the holder of code 7 the
    // other bag is therefore the first one; the choice goes by key and not by position.
    EXPECT_EQ(TradingProtocol::OtherBag(*items, "7"), items->at(0).second);
    EXPECT_EQ(TradingProtocol::BagOf(*items, "7"), items->at(1).second);
    // One bag that cannot be read makes the whole set fail, so no half-read offer comes out.
    EXPECT_FALSE(TradingProtocol::ReadItems(Json::parse(R"({"9":"not json"})")));
    EXPECT_FALSE(TradingProtocol::Read("not json"));
    // Valid JSON is not enough: a message without a method is refused too.
    EXPECT_FALSE(TradingProtocol::Read(R"({"response":1})"));
}

// The window connected to a peer that echoes what it is sent (names in lower case, which the
// window ignores): the test plays the server's part.
class TradingWindowTest : public Caseworks::Shops::testing::ShopsTest {
protected:
    // The port has to be set before the panel is made, because the window connects by itself and
    // sends initialize with no further call from the test.
    void SetUp() override {
        ShopsTest::SetUp();
        rig::Settings::Set("TradingServerPort", std::to_string(echo.port()));
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Trading/TradingPanel");
        ASSERT_TRUE(tpl);
        window =
            rig::Ref<TradingSystem>(rig::GameObject::Instantiate(tpl, canvas->transform(), false)
                                        ->GetComponent<TradingSystem>());
        ASSERT_TRUE(rig::testing::Pump([&] { return Sent("initialize") == 1; }));
        // The part is added after initialize has reached the peer, so that message does not list
        // it. The fixed hash lets the tests name the same part in the messages they make up.
        own = Listed(Caseworks::Data::HardWareDB::RAMs.at(0), "own01");
        user->inventory->ram.push_back(own);
    }
    // Close is skipped if the window is already gone. The port setting is removed so that a later
    // test does not try this peer.
    void TearDown() override {
        if (window) window->Close();
        Frames(2);
        rig::Settings::Unset("TradingServerPort");
        ShopsTest::TearDown();
    }
    // Works on a copy, since writing a hash into the catalogue entry itself would change it for
    // everyone who shares it.
    template <class T>
    static std::shared_ptr<T> Listed(const std::shared_ptr<T>& entry, const std::string& hash) {
        auto copy = entry->Copy();
        copy->hwHash = hash;
        return copy;
    }
    // The window's handler is called directly and not through the socket, so its effects can be
    // checked on the next line without running frames.
    void Say(const Json& message) { window->OnSocketMessage(message.dump()); }
    // Starts from an empty inventory so that the lists are present, then adds one part. The kind
    // must be one of the list names in that form, such as cpu or ram; another name would just
    // create a new member.
    static Json Bag(const std::string& kind, const std::string& part) {
        Json bag = Json::parse(JSON::To(Inventory{}));
        bag[kind].push_back(Json::parse(part));
        return bag;
    }
    static bool Shown(const rig::Ref<rig::GameObject>& go) { return go && go->activeSelf(); }
    // How many messages of the method the window sent.
    int Sent(const std::string& method) {
        // Counts over what the peer has received so far, so an expected 1 also means that the
        // message was not sent twice.
        int n = 0;
        for (const auto& text : echo.received())
            if (Json::parse(text, nullptr, false).value("method", "") == method) ++n;
        return n;
    }

    // Being a member, the peer exists before SetUp runs, so its port is known when the setting is
    // written.
    rig::testing::EchoPeer echo;
    rig::Ref<TradingSystem> window;
    std::shared_ptr<RAM> own;
};

// The trade must be settled from what was fixed when the player sent the offer. Between sending
// and success the test changes what a careless lookup might use instead: the code field, the
// latest incoming offer and the player's own code.
TEST_F(TradingWindowTest, ASuccessSettlesTheOfferThePlayerSentNotOneThatCameLater) {
    // The code arrives as a string with leading zeros and is shown as the number 42.
    Say({{"method", "Initialize"}, {"response", "00042"}});
    EXPECT_EQ(window->UserCode->text(), "42");
    auto theirs = Listed(Caseworks::Data::HardWareDB::cpus.at(0), "cpu01");
    Json partner = Json::parse(JSON::To(Inventory{}));
    partner["cpu"].push_back(Json::parse(JSON::To(*theirs)));
    // The grease is put in the partner's inventory to be left out: two parts are sent, but one
    // card is expected.
    partner["tg"].push_back(
        Json::parse(JSON::To(*Caseworks::Data::HardWareDB::ThermalGreases.at(0))));
    Say({{"method", "GetTrader"},
         {"response", {{"inventory", partner}, {"user", {{"userName", "Bob"}, {"avatarId", 2}}}}}});
    ASSERT_TRUE(Shown(window->TradingFrame));
    ASSERT_EQ(window->FriendItemListContent->transform()->childCount(), 1) << "no thermal paste";
    // The field now names another trader than the one being dealt with, and the offer must not
    // follow it.
    window->CodeInput->SetText("77");
    auto pick = [](rig::GameObject* card) {
        card->GetComponent<SelectableFlex>()->selectBtn->onClick.Invoke();
    };
    pick(window->FriendItemListContent->transform()->GetChild(0)->gameObject());
    pick(window->OwnItemListContent->transform()->GetChild(0)->gameObject());
    window->SendTrade->onClick.Invoke();

    // Another player's offer arrives, and the server gives a new code, before the result.
    Say({{"method", "SendTradeOffer"},
         {"response",
          {{"items",
            {{"42", Bag("ram", JSON::To(*own))},
             {"55", Bag("ram", JSON::To(*Listed(own, "evil1")))}}},
           {"sender", {{"userName", "Eve"}, {"avatarId", 1}}}}}});
    // This offer asks for own01 and promises evil1. It is shown to the player, but it must not
    // replace the offer already sent.
    EXPECT_TRUE(Shown(window->InputTrade));
    // The offer was made under code 42, so looking up the own side by the new code 43 would find
    // nothing.
    Say({{"method", "Initialize"}, {"response", 43}});
    Say({{"method", "TradeResult"}, {"response", 0}});

    EXPECT_TRUE(Shown(window->AcceptedTrade));
    EXPECT_FALSE(Shown(window->InputTrade));
    ASSERT_EQ(user->inventory->cpu.size(), 1u);
    EXPECT_EQ(user->inventory->cpu[0]->hwHash, "cpu01");
    EXPECT_TRUE(user->inventory->ram.empty()) << "the given part left, Eve's never came";

    // A second success settles nothing: the player waits on no trade.
    Say({{"method", "TradeResult"}, {"response", 0}});
    // The first success used up the awaited trade; if it were still held, cpu01 would be added
    // again and the size would be 2.
    EXPECT_EQ(user->inventory->cpu.size(), 1u);
    EXPECT_TRUE(user->inventory->ram.empty());
}

TEST_F(TradingWindowTest, ResultsShowTheirNoticesAndOnlyAnAcceptedOfferIsApplied) {
    Say({{"method", "Initialize"}, {"response", 42}});
    const std::string before = JSON::To(*user->inventory);
    // One result number, which of the three notices it must show, and the text key where the
    // notice has a message.
    struct Case {
        int result;
        bool accepted, failed, message;
        const char* text;
    };
    const Case cases[] = {{1, false, true, false, nullptr},
                          {2, false, false, true, "popupUserIsTrading"},
                          {3, false, false, true, "popupTradeCodeDoesntExist"},
                          {0, true, false, false, nullptr}};  // a success of nothing waited on
    // All three notices are checked each time on the same window, so one left over from the
    // previous result fails the next round.
    for (const auto& c : cases) {
        Say({{"method", "TradeResult"}, {"response", c.result}});
        EXPECT_EQ(Shown(window->AcceptedTrade), c.accepted) << c.result;
        EXPECT_EQ(Shown(window->FailedTrade), c.failed) << c.result;
        EXPECT_EQ(Shown(window->MessageTrade), c.message) << c.result;
        if (c.text) {
            EXPECT_EQ(window->MessageTradeText->text(), LanguageTranslator::TranslateByKey(c.text));
        }
        EXPECT_TRUE(Shown(window->MainFrame));
    }
    EXPECT_EQ(JSON::To(*user->inventory), before);

    // An offer reviewed and accepted: the given RAM leaves, the received CPU arrives.
    auto theirs = Listed(Caseworks::Data::HardWareDB::cpus.at(0), "cpu01");
    // Here the sender is a string of JSON, while the test above sends an object. The player's code
    // 42 comes second, so RAM is what he gives and the CPU under 9 is what he gets.
    Say({{"method", "SendTradeOffer"},
         {"response",
          {{"items", {{"9", Bag("cpu", JSON::To(*theirs))}, {"42", Bag("ram", JSON::To(*own))}}},
           {"sender", JSON::To(MiniUser("", "Bob", 2))}}}});
    ASSERT_TRUE(Shown(window->InputTrade));
    EXPECT_EQ(window->InputUserName->text(), "Bob");
    window->AcceptInputTrade->onClick.Invoke();
    // A second tap must not fill the review lists again; the counts of 1 below would become 2.
    window->AcceptInputTrade->onClick.Invoke();
    EXPECT_TRUE(Shown(window->ConfirmButtons));
    // In a review the player answers an offer and does not make one, so the confirm buttons stand
    // in for the send button.
    EXPECT_FALSE(window->SendTrade->gameObject()->activeSelf());
    EXPECT_EQ(window->OwnItemListContent->transform()->childCount(), 1);
    EXPECT_EQ(window->FriendItemListContent->transform()->childCount(), 1);
    window->AcceptButton->onClick.Invoke();
    EXPECT_TRUE(Shown(window->LoadingFrame));
    // The accept message goes over the real socket and needs frames to arrive, unlike what Say
    // delivers.
    EXPECT_TRUE(rig::testing::Pump([&] { return Sent("accept") == 1; }));
    Say({{"method", "TradeResult"}, {"response", 0}});
    EXPECT_TRUE(Shown(window->AcceptedTrade));
    ASSERT_EQ(user->inventory->cpu.size(), 1u);
    EXPECT_EQ(user->inventory->cpu[0]->hwHash, "cpu01");
    EXPECT_TRUE(user->inventory->ram.empty());
}

TEST_F(TradingWindowTest, AnEmptyOrOwnCodeIsRefusedHere) {
    Say({{"method", "Initialize"}, {"response", 42}});
    // An empty code names nobody, and 42 is the player's own. Both are turned down without leaving
    // the main frame.
    for (const char* code : {"", "42"}) {
        window->CodeInput->SetText(code);
        window->StartButton->onClick.Invoke();
        EXPECT_TRUE(Shown(window->MainFrame)) << code;
        EXPECT_FALSE(Shown(window->LoadingFrame)) << code;
        Frames(1);
    }
    // A code is sent as typed, blanks and all.
    window->CodeInput->SetText(" 7");
    window->StartButton->onClick.Invoke();
    EXPECT_TRUE(Shown(window->LoadingFrame));
    // A count of exactly 1 also proves that the two refused codes were never sent.
    ASSERT_TRUE(rig::testing::Pump([&] { return Sent("getTrader") == 1; }));
    EXPECT_NE(echo.received().back().find(R"("args":" 7")"), std::string::npos);
}

// No server at the address: the window stays, on its main frame with the failure notice.
using TradingUnreachableTest = Caseworks::Shops::testing::ShopsTest;
TEST_F(TradingUnreachableTest, AServerThatCannotBeReachedLeavesTheFailureNotice) {
    // Counts on nothing listening at port 1, so that the connection fails.
    rig::Settings::Set("TradingServerPort", "1");
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Trading/TradingPanel");
    ASSERT_TRUE(tpl);
    rig::Ref<TradingSystem> window(rig::GameObject::Instantiate(tpl, canvas->transform(), false)
                                       ->GetComponent<TradingSystem>());
    ASSERT_TRUE(rig::testing::Pump([&] { return window && window->FailedTrade->activeSelf(); }));
    // Thirty more frames show that the window does not close itself some time after the failure.
    Frames(30);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->MainFrame->activeSelf());
    EXPECT_FALSE(RayCastController::RayCastsEnabled) << "taps stay off while the window is open";
    window->Close();
    // Closing takes effect as frames run; the reference then reads as empty and ray casts are on
    // again.
    Frames(2);
    EXPECT_FALSE(window);
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
    rig::Settings::Unset("TradingServerPort");
}

}  // namespace
