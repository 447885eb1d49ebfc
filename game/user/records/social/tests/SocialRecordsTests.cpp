// The friends, dialog and trade records: their lookups, the dialog's order of messages and
// the two JSON forms as the cloud tree stores them.

#include <gtest/gtest.h>

#include "game/catalogue/CPU.h"
#include "game/catalogue/RAM.h"
#include "game/core/json/JSON.h"
#include "game/user/records/social/Dialog.h"
#include "game/user/records/social/Friends.h"
#include "game/user/records/social/Trade.h"

namespace Caseworks::Data {
namespace {

// The constructor takes the hash before the name, while the JSON writes userName first.
const MiniUser kAda("hashAda", "Ada", 3);
// The exact JSON of a stack without items. The tests compare whole strings, so adding, renaming or
// reordering a field of the stack breaks them.
const std::string kEmptyStack =
    R"({"pc":[],"pcCase":[],"mb":[],"cpu":[],"ram":[],"vc":[],"hdd":[],"ssd":[],"ps":[],)"
    R"("cool":[],"tg":[],"os":[],"osP":[]})";

// Each message's text is its order as a string, so a test can tell which message holds a key. A
// repeated order fails the expectation, because the key is already taken.
Dialog WithOrders(std::initializer_list<int> orders) {
    Dialog d;
    for (int o : orders) EXPECT_TRUE(d.AddMessage(Message(kAda, std::to_string(o)).SetOrder(o)));
    return d;
}

// Collects the order fields, not the key numbers, in list order; the two differ when a message
// sits under another message's key.
std::vector<int> OrdersOf(const Dialog& d) {
    std::vector<int> out;
    for (auto& m : d.GetMessagesList()) out.push_back(m.order);
    return out;
}

// The answer -1 is both the world chat's id and the reply for an unknown name, so only the Has
// call tells "System" from "Bob" here.
TEST(SocialRecords, DialogReferencesStartWithTheWorldChatAndAnswerMinusOneForOthers) {
    DialogReferences refs;
    EXPECT_TRUE(refs.HasReferenceByUserName("System"));
    EXPECT_EQ(refs.GetReferenceByUserName("System"), -1);
    EXPECT_FALSE(refs.HasReferenceByUserName("Bob"));
    EXPECT_EQ(refs.GetReferenceByUserName("Bob"), -1);
    refs.AddNewReference({"Bob", 4});
    refs.AddNewReference({"Bob", 9});  // appended although the name is there
    // With two entries for one name the lookup answers the first, 4 and not 9.
    EXPECT_EQ(refs.GetReferenceByUserName("Bob"), 4);
    EXPECT_EQ(refs.dialogReference.size(), 3u);
    EXPECT_EQ(JSON::UTo(refs),
              R"({"dialogReference":[{"userName":"System","reference":-1},)"
              R"({"userName":"Bob","reference":4},{"userName":"Bob","reference":9}]})");
}

TEST(SocialRecords, FriendsListsCompareByNameAndCardsByNameAndHash) {
    Friends f;
    f.friends.push_back(kAda);
    // Membership goes by user name alone, so another hash and avatar still match.
    EXPECT_TRUE(f.FriendsListContains(MiniUser("otherHash", "Ada", 1)));
    EXPECT_FALSE(f.InputFriendsListContains(kAda));
    // A card must match in name and hash; the avatar is ignored, as 7 against 3 shows in the next
    // check.
    EXPECT_EQ(Friends::FindCard(f.friends, MiniUser("otherHash", "Ada", 3)), nullptr);
    EXPECT_NE(Friends::FindCard(f.friends, MiniUser("hashAda", "Ada", 7)), nullptr);
    EXPECT_EQ(JSON::UTo(f), R"({"friends":[{"userName":"Ada","userHash":"hashAda","avatarId":3}],)"
                            R"("inputFriends":[],"outputFriends":[]})");
    // Lists absent from the JSON come back empty, so a record stored without them still loads.
    const Friends back = JSON::UFrom<Friends>(R"({"inputFriends":[]})");
    EXPECT_TRUE(back.friends.empty() && back.inputFriends.empty() && back.outputFriends.empty());
}

TEST(SocialRecords, TheMessageListRunsInNumericOrderOverGaps) {
    struct Case {
        std::initializer_list<int> stored;
        std::vector<int> listed;
        int least, most;
    };
    // The last case stores 11, 9, 10, 2, which the map keeps as m10, m11, m2, m9; only sorting by
    // number gives 2, 9, 10, 11. The empty dialog answers -1 for both ends, so the highest order
    // plus one gives 0 for its first message.
    for (const Case& c : {Case{{}, {}, -1, -1}, Case{{3, 4, 7}, {3, 4, 7}, 3, 7},
                          Case{{11, 9, 10, 2}, {2, 9, 10, 11}, 2, 11}}) {
        const Dialog d = WithOrders(c.stored);
        EXPECT_EQ(OrdersOf(d), c.listed);
        EXPECT_EQ(d.GetMinimalOrder(), c.least);
        EXPECT_EQ(d.GetMaximalOrder(), c.most);
    }
    Dialog d = WithOrders({3, 4});
    EXPECT_EQ(d.GetFirstMessage().order, 3);
    EXPECT_EQ(d.GetLastMesssage().order, 4);
    EXPECT_FALSE(d.AddMessage(Message(kAda, "again").SetOrder(4)));
    EXPECT_EQ(*d.messages.at("m4").messageText, "4") << "a taken key leaves the dialog as it was";
}

TEST(SocialRecords, AMessageUnderAWrongKeyEndsTheListInsteadOfHangingIt) {
    Dialog d = WithOrders({1, 2});
    // Writes to the map directly, because AddMessage derives the key from the order and could not
    // produce these mismatches.
    d.messages["m5"] = Message(kAda, "wrong").SetOrder(40);
    d.messages["note"] = Message(kAda, "no key").SetOrder(3);
    d.messages["m07"] = Message(kAda, "padded").SetOrder(7);
    // The key m5 places its message third although its order is 40. "note" has no number and "m07"
    // is padded, so both are left out.
    EXPECT_EQ(OrdersOf(d), (std::vector<int>{1, 2, 40}));
    EXPECT_EQ(d.GetMaximalOrder(), 40) << "the next order passes every stored one";
}

TEST(SocialRecords, MessagesAreWrittenInBothFormsKeyForKey) {
    // Filled gives the text message an empty Waiting trade, hence the status 0 and the two empty
    // stacks in the expected string.
    const std::string text = JSON::UTo(Message(kAda, "hi").SetOrder(0).Filled());
    EXPECT_EQ(text, R"({"order":0,"sender":{"userName":"Ada","userHash":"hashAda","avatarId":3},)"
                    R"("messageType":0,"messageText":"hi","trade":{"status":0,"inItems":)" +
                        kEmptyStack + R"(,"outItems":)" + kEmptyStack + "}}");
    Message status(kAda);
    status.SetOrder(8);
    status.messageType = DialogMessageType::Trade;
    status.trade = std::make_shared<Trade>(TradeStatus::Declined);
    // Without Filled the absent text is written as null, not as "".
    EXPECT_EQ(JSON::To(status),
              R"({"order":8,"sender":{"userName":"Ada","userHash":"hashAda","avatarId":3},)"
              R"("messageType":2,"messageText":null,"trade":{"status":2,"inItems":)" +
                  kEmptyStack + R"(,"outItems":)" + kEmptyStack + "}}");
    // Read back from a store that kept no empty lists.
    const Message back = JSON::UFrom<Message>(
        R"({"order":5,"sender":{"userName":"Ada","userHash":"hashAda"},"messageType":2,)"
        R"("trade":{"inItems":{"cpu":["c1"]}}})");
    ASSERT_TRUE(back.trade);
    // The stored trade names no status, so it keeps the default Waiting, and with message type 2
    // it counts as a pending offer.
    EXPECT_TRUE(back.IsPendingTrade());
    EXPECT_EQ(back.trade->inItems.cpu, std::vector<std::string>{"c1"});
    EXPECT_EQ(back.sender.avatarId, 0);
}

TEST(SocialRecords, ADialogReadsWholeInTheWrapperForm) {
    // The JSON lists m10 before m9 to show that the listing does not depend on the stored
    // sequence.
    const auto d = JSON::TryFrom<Dialog>(
        R"({"messages":{"m10":{"order":10,"messageText":"b"},"m9":{"order":9,"messageText":"a"}}})");
    ASSERT_TRUE(d);
    EXPECT_EQ(OrdersOf(*d), (std::vector<int>{9, 10}));
    EXPECT_EQ(d->GetLastMesssage().messageText.value_or(""), "b");
}

TEST(SocialRecords, ATradeMarksPartsByHashPerKind) {
    Trade t;
    EXPECT_EQ(t.status, TradeStatus::Waiting);
    EXPECT_EQ(t.inItems.ItemsCount() + t.outItems.ItemsCount(), 0);
    CPU cpu;
    cpu.hwHash = "c1";
    CPU twin;
    twin.hwHash = "c1";
    RAM ram;
    ram.hwHash = "c1";
    // Adding does not check for duplicates, so the same part twice leaves two equal hashes in the
    // list.
    t.AddIncomingItem(cpu);
    t.AddIncomingItem(cpu);
    EXPECT_EQ(t.inItems.cpu.size(), 2u);
    EXPECT_TRUE(t.HasIncomingItem(twin)) << "two parts of one kind and hash are one part";
    EXPECT_FALSE(t.HasOutcomingItem(cpu));
    EXPECT_FALSE(t.HasIncomingItem(ram)) << "a hash counts within its own kind";
    // Removal erases every equal hash, so one call through the twin clears both entries.
    t.RemoveIncomingItem(twin);
    EXPECT_TRUE(t.inItems.cpu.empty());
    t.AddOutcomingItem(ram);
    EXPECT_TRUE(t.HasOutcomingItem(ram));
    // Checks only the first 12 characters, enough to show that status is written first and as a
    // number.
    EXPECT_EQ(JSON::UTo(t).substr(0, 12), R"({"status":0,)");
}

}  // namespace
}  // namespace Caseworks::Data
