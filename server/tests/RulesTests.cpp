// Every rule of server/rules.json, allowed and refused.
#include <gtest/gtest.h>

#include "server/Rules.h"

namespace rig::server {
namespace {

// In these brace lists nlohmann::json makes an object when every element is a pair that starts
// with a string, and an array otherwise. So this is an object, while {bob} further down is a list
// with one card.
json Card(const std::string& name, const std::string& hash) {
    return {{"userName", name}, {"userHash", hash}, {"avatarId", 1}};
}
// The hashes "a", "b" and "c" are the callers in the cases below, and the names are their caller
// names; a rule that compares a card with its caller needs both to agree.
const json alice = Card("Alice", "a"), bob = Card("Bob", "b"), carol = Card("Carol", "c");

// The roles as the cases use them: 2 is the owner, 1 a moderator, 0 a plain member.
json Member(const json& card, const std::string& company, int role) {
    return {{"user", card}, {"company", company}, {"role", role}};
}

// The tree the checks read, in the form written (arrays allowed).
json World() {
    // Several cases depend on details here. Alice has bob as a friend but not carol, so only bob
    // may rewrite her inventory. Dialog 5 was taken by b and counts him as a member, while 6 has
    // no entry, so a reference to 6 is refused. The save g-b is claimed by b and g-a by nobody,
    // which leaves g-a open to alice. Intel has an owner, a moderator and a member; AMD has only
    // bob as a plain member, so its ownership can still be bought. Changing an entry can turn a
    // case around without any rule having changed.
    return {
        {"Rigsmith",
         {{"Users",
           {{"a", {{"friends", {{"friends", {bob}}, {"outputFriends", {carol}}}}}},
            {"c", {{"friends", {{"outputFriends", {bob}}}}}}}}}},
        {"RigsmithServer",
         {{"dialogs", {{"5", {{"taker", "b"}, {"members", {{"b", true}}}}}}},
          {"claims", {{"saves", {{"g-b", "b"}}}}}}},
        {"CompaniesHandler",
         {{"companies",
           {{"Intel",
             {{"participants",
               {{"o", Member(Card("Owen", "o"), "Intel", 2)},
                {"m", Member(Card("Mia", "m"), "Intel", 1)},
                {"p", Member(Card("Pat", "p"), "Intel", 0)}}}}},
            {"AMD", {{"participants", {{"b", Member(bob, "AMD", 0)}}}}}}}}},
    };
}

// One write put to the rules: who asks, where, and the value at that path before and after. An
// empty caller stands for a client without identity. The name appears in the failure message, as
// all cases run through the same lines.
struct Case {
    const char* name;
    std::string caller, callerName, path;
    // The old value is given by the case and not looked up in World, so the two may differ: the
    // freeId cases start from 5 although World has no freeId.
    json before, after;  // null: missing / removed
    bool allowed;
};

// Brings a value into the form the database keeps, so that the rules see what they would see on
// the server. The depth is the number of keys above the value: 0 for the whole tree, 4 for a value
// at Rigsmith/Users/c/friends.
std::optional<json> Stored(const json& v, size_t depth) {
    std::optional<json> out;
    // An empty text means success. The check does not stop the test, so a bad value in a case is
    // reported here, apart from what the rules make of it.
    EXPECT_EQ(CloudNormalize(v, depth, out), "");
    return out;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the same rules document that ServerProcess hands to the real server, so a change
        // to it is tested here without starting one.
        rules = Rules::Load(RIGSMITH_SERVER_RULES);
        tree = Stored(World(), 0);
    }
    // Answers the reads that rules make elsewhere in the tree. It goes down one key at a time and
    // reports a missing value when a key is absent or a plain value stands in the way; an empty
    // path gives the whole tree. The tree must have been set by SetUp, since it is used without a
    // check.
    std::optional<json> Load(const CloudPath& path) const {
        const json* node = &*tree;
        for (auto& k : path) {
            if (!node->is_object() || !node->contains(k)) return std::nullopt;
            node = &(*node)[k];
        }
        return *node;
    }
    // Turns a case into the request that CheckWrite expects. The effects start empty and are
    // filled by the check, so each check needs a request of its own.
    Access Make(const Case& c) {
        Access a;
        a.caller = c.caller;
        a.callerName = c.callerName;
        // The empty path of the root case has to parse as well, giving a path without keys.
        EXPECT_EQ(CloudParsePath(c.path, a.path), "");
        // Null leaves the field unset, which is how the rules tell a creation (no before) and a
        // removal (no after) from a change.
        if (!c.before.is_null()) a.before = Stored(c.before, a.path.size());
        if (!c.after.is_null()) a.after = Stored(c.after, a.path.size());
        // The function refers back to this fixture, so a request must not be used after the test
        // that made it.
        a.load = [this](const CloudPath& p) { return Load(p); };
        return a;
    }
    // The member needs some value until SetUp loads the real document, and this is a small one
    // that Parse accepts.
    Rules rules = Rules::Parse(R"({"read":[],"write":[]})");
    std::optional<json> tree;
};

TEST_F(RulesTest, EachWriteRuleAllowsItsExchangeAndRefusesOthers) {
    // The two messages differ only in their sender, so where one passes and the other does not,
    // the sender decides. Bob may remove alice's message from dialog 5 but may not write one in
    // her name.
    const json msgB = {{"order", 0}, {"sender", bob}, {"messageType", 0}, {"messageText", "hi"}};
    const json msgA = {{"order", 0}, {"sender", alice}, {"messageType", 0}, {"messageText", "hi"}};
    // Most allowed writes stand beside refused ones that differ in one point, which shows what the
    // rule looks at. Counting freeId from 5 to 6 passes, but 7 skips an id, and 6 without an
    // identity is refused too. A friend request may add the sender's own card; adding another's
    // card, adding two, or losing an existing friend on the way fails. When a rule changes, add
    // the refused neighbour together with the allowed case, since an allowed case alone would also
    // pass under a rule that lets everything through.
    const Case cases[] = {
        {"own node", "a", "Alice", "Rigsmith/Users/a/x", nullptr, 1, true},
        {"another's node", "b", "Bob", "Rigsmith/Users/a/x", nullptr, 1, false},
        {"no identity", "", "", "Rigsmith/Users/a/x", nullptr, 1, false},
        {"own node whole", "a", "Alice", "Rigsmith/Users/a", nullptr, {{"x", 1}}, true},
        {"the lookup", "a", "Alice", "Rigsmith/UserNames/Alice", nullptr, alice, false},
        {"the server's records", "a", "Alice", "RigsmithServer/identities/a", nullptr, 1, false},
        {"an ancestor of rules", "a", "Alice", "Rigsmith/Dialogs", nullptr, {{"x", 1}}, false},
        {"the root", "a", "Alice", "", nullptr, {{"x", 1}}, false},
        // Friend request: the sender's own card added to the receiver's received list.
        {"request",
         "b",
         "Bob",
         "Rigsmith/Users/c/friends",
         {{"friends", {alice}}},
         {{"friends", {alice}}, {"inputFriends", {bob}}},
         true},
        {"request with another's card",
         "b",
         "Bob",
         "Rigsmith/Users/c/friends",
         nullptr,
         {{"inputFriends", {alice}}},
         false},
        {"request changing the friends",
         "b",
         "Bob",
         "Rigsmith/Users/c/friends",
         {{"friends", {alice}}},
         {{"inputFriends", {bob}}},
         false},
        {"request adding two",
         "b",
         "Bob",
         "Rigsmith/Users/c/friends",
         nullptr,
         {{"inputFriends", {bob, bob}}},
         false},
        // Accept: the requester's sent list loses the accepting card, his friends gain it.
        {"accept",
         "b",
         "Bob",
         "Rigsmith/Users/c/friends",
         {{"outputFriends", {bob}}},
         {{"friends", {bob}}},
         true},
        {"accept unasked",
         "a",
         "Alice",
         "Rigsmith/Users/c/friends",
         {{"outputFriends", {bob}}},
         {{"friends", {alice}}, {"outputFriends", {bob}}},
         false},
        // The partner's dialog reference, by the player the id was handed to.
        {"reference",
         "b",
         "Bob",
         "Rigsmith/Users/a/dialogReferences",
         nullptr,
         {{"dialogReference",
           {{{"userName", "System"}, {"reference", -1}}, {{"userName", "Bob"}, {"reference", 5}}}}},
         true},
        {"reference to an id not taken",
         "b",
         "Bob",
         "Rigsmith/Users/a/dialogReferences",
         nullptr,
         {{"dialogReference",
           {{{"userName", "System"}, {"reference", -1}}, {{"userName", "Bob"}, {"reference", 6}}}}},
         false},
        {"reference under another name",
         "b",
         "Bob",
         "Rigsmith/Users/a/dialogReferences",
         nullptr,
         {{"dialogReference",
           {{{"userName", "System"}, {"reference", -1}}, {{"userName", "Eve"}, {"reference", 5}}}}},
         false},
        // A friend's inventory, rewritten by the settling friend.
        {"friend's inventory",
         "b",
         "Bob",
         "Rigsmith/Users/a/Inventory",
         nullptr,
         {{"cpu", {{{"hwHash", "x"}}}}},
         true},
        {"stranger's inventory",
         "c",
         "Carol",
         "Rigsmith/Users/a/Inventory",
         nullptr,
         {{"cpu", {{{"hwHash", "x"}}}}},
         false},
        // The next dialog id counts up by one.
        {"take an id", "b", "Bob", "Rigsmith/Dialogs/freeId", 5, 6, true},
        {"skip ids", "b", "Bob", "Rigsmith/Dialogs/freeId", 5, 7, false},
        {"take an id without identity", "", "", "Rigsmith/Dialogs/freeId", 5, 6, false},
        // Dialog messages: its two members, each as himself.
        {"member's message", "b", "Bob", "Rigsmith/Dialogs/5/messages/m0", nullptr, msgB, true},
        {"member removes a message", "b", "Bob", "Rigsmith/Dialogs/5/messages/m0", msgA, nullptr,
         true},
        {"stranger's message", "a", "Alice", "Rigsmith/Dialogs/5/messages/m0", nullptr, msgA,
         false},
        {"member writing as another", "b", "Bob", "Rigsmith/Dialogs/5/messages/m0", nullptr, msgA,
         false},
        {"whole dialog",
         "b",
         "Bob",
         "Rigsmith/Dialogs/5",
         nullptr,
         {{"messages", {{"m0", msgB}}}},
         false},
        {"world chat", "a", "Alice", "Rigsmith/Dialogs/-1/messages/m9", nullptr, msgA, true},
        {"world chat as another", "a", "Alice", "Rigsmith/Dialogs/-1/messages/m9", nullptr, msgB,
         false},
        {"world chat without identity", "", "", "Rigsmith/Dialogs/-1/messages/m9", nullptr, msgA,
         false},
        // Reports are only made; saves and codes belong to their first writer.
        {"report", "a", "Alice", "Rigsmith/Reports/-N1", nullptr, {{"text", "t"}}, true},
        {"report rewritten",
         "a",
         "Alice",
         "Rigsmith/Reports/-N1",
         {{"text", "t"}},
         {{"text", "u"}},
         false},
        {"own save", "b", "Bob", "PlayerSaves/g-b", nullptr, {{"v", 1}}, true},
        {"new save", "a", "Alice", "PlayerSaves/g-a", nullptr, {{"v", 1}}, true},
        {"another's save", "a", "Alice", "PlayerSaves/g-b", nullptr, {{"v", 1}}, false},
        // Companies.
        {"join", "a", "Alice", "CompaniesHandler/companies/Intel/participants/a", nullptr,
         Member(alice, "Intel", 0), true},
        {"join while a member", "b", "Bob", "CompaniesHandler/companies/Intel/participants/b",
         nullptr, Member(bob, "Intel", 0), false},
        {"join as owner of an owned company", "a", "Alice",
         "CompaniesHandler/companies/Intel/participants/a", nullptr, Member(alice, "Intel", 2),
         false},
        {"buy", "a", "Alice", "CompaniesHandler/companies/AMD/participants/a", nullptr,
         Member(alice, "AMD", 2), true},
        {"join for another", "a", "Alice", "CompaniesHandler/companies/AMD/participants/c", nullptr,
         Member(carol, "AMD", 0), false},
        {"leave", "p", "Pat", "CompaniesHandler/companies/Intel/participants/p",
         Member(Card("Pat", "p"), "Intel", 0), nullptr, true},
        {"owner kicks", "o", "Owen", "CompaniesHandler/companies/Intel/participants/m",
         Member(Card("Mia", "m"), "Intel", 1), nullptr, true},
        {"moderator kicks a member", "m", "Mia", "CompaniesHandler/companies/Intel/participants/p",
         Member(Card("Pat", "p"), "Intel", 0), nullptr, true},
        {"moderator kicks the owner", "m", "Mia", "CompaniesHandler/companies/Intel/participants/o",
         Member(Card("Owen", "o"), "Intel", 2), nullptr, false},
        {"member kicks", "p", "Pat", "CompaniesHandler/companies/Intel/participants/m",
         Member(Card("Mia", "m"), "Intel", 1), nullptr, false},
        {"owner promotes", "o", "Owen", "CompaniesHandler/companies/Intel/participants/p/role", 0,
         1, true},
        {"moderator promotes", "m", "Mia", "CompaniesHandler/companies/Intel/participants/p/role",
         0, 1, false},
        {"owner makes an owner", "o", "Owen",
         "CompaniesHandler/companies/Intel/participants/p/role", 0, 2, false},
        {"member invests", "p", "Pat", "CompaniesHandler/companies/Intel/invests/p", nullptr, 2.5,
         true},
        {"stranger invests", "a", "Alice", "CompaniesHandler/companies/Intel/invests/a", nullptr,
         2.5, false},
        {"invests for another", "p", "Pat", "CompaniesHandler/companies/Intel/invests/m", nullptr,
         2.5, false},
        {"kick removes the investment", "m", "Mia", "CompaniesHandler/companies/Intel/invests/p", 3,
         nullptr, true},
        {"member removes another's investment", "p", "Pat",
         "CompaniesHandler/companies/Intel/invests/m", 3, nullptr, false},
        {"the battle", "o", "Owen", "CompaniesHandler/battle", nullptr, {{"battleId", 1}}, false},
        {"company chat",
         "p",
         "Pat",
         "CompaniesDialogsSystem/Intel/100",
         nullptr,
         {{"i", 100}, {"message", "hi"}, {"user", Card("Pat", "p")}},
         true},
        {"company chat as another",
         "p",
         "Pat",
         "CompaniesDialogsSystem/Intel/100",
         nullptr,
         {{"i", 100}, {"message", "hi"}, {"user", Card("Mia", "m")}},
         false},
        {"company chat of a stranger",
         "a",
         "Alice",
         "CompaniesDialogsSystem/Intel/100",
         nullptr,
         {{"i", 100}, {"message", "hi"}, {"user", alice}},
         false},
        {"company inventory",
         "p",
         "Pat",
         "CompaniesInventoriesSystem/Intel",
         nullptr,
         {{"cpu", {{{"hwHash", "x"}}}}},
         true},
        {"company inventory of a stranger",
         "a",
         "Alice",
         "CompaniesInventoriesSystem/Intel",
         nullptr,
         {{"cpu", {{{"hwHash", "x"}}}}},
         false},
    };
    for (const Case& c : cases) {
        // A new request for each case, while the tree stays as SetUp made it: nothing here applies
        // a write, so the order of the cases does not matter.
        Access a = Make(c);
        // Empty text means allowed; otherwise it is the reason, printed when a case goes the wrong
        // way.
        const std::string why = rules.CheckWrite(a);
        EXPECT_EQ(why.empty(), c.allowed) << c.name << ": " << why;
        // A refused write must leave nothing for the server to record. What an allowed one records
        // is tested separately below.
        if (!c.allowed) {
            EXPECT_TRUE(a.effects.empty()) << c.name;
        }
    }
}

TEST_F(RulesTest, AllowedExchangesKeepTheServersRecords) {
    // The id handed out is the old value: going from 5 to 6 gives dialog 5 to bob, so his hash is
    // expected under dialogs/5 and not under 6.
    Access take = Make({"take", "b", "Bob", "Rigsmith/Dialogs/freeId", 5, 6, true});
    ASSERT_EQ(rules.CheckWrite(take), "");
    // Stops the test when the count is wrong, because the lines below index into the list. Of the
    // two effects only the first is looked at, so their order matters here.
    ASSERT_EQ(take.effects.size(), 2u);
    EXPECT_EQ(CloudPathText(take.effects[0].path), "/RigsmithServer/dialogs/5/taker");
    EXPECT_EQ(*take.effects[0].value, "b");

    // World holds no claim on g-a, so this first write makes one; later writes can then be held
    // against it, as the cases for g-b show.
    Access save = Make({"save", "a", "Alice", "PlayerSaves/g-a", nullptr, {{"v", 1}}, true});
    ASSERT_EQ(rules.CheckWrite(save), "");
    ASSERT_EQ(save.effects.size(), 1u);
    EXPECT_EQ(CloudPathText(save.effects[0].path), "/RigsmithServer/claims/saves/g-a");
}

TEST_F(RulesTest, ReadsExceptTheRootAndTheServersRecords) {
    // The second argument is the caller: a player's node can be read even without an identity.
    EXPECT_EQ(rules.CheckRead({"Rigsmith", "Users", "a"}, ""), "");
    // The root contains the server's records, so reading it whole would give them away along with
    // the rest.
    EXPECT_NE(rules.CheckRead({}, "a"), "");
    // Refused even to the player whose own record it is.
    EXPECT_NE(rules.CheckRead({"RigsmithServer", "identities", "a"}, "a"), "");
}

// Uses no fixture, since each document is given in the test and neither the rules file nor World
// is needed.
TEST(RulesDocument, AFaultyDocumentIsRefusedWithItsReason) {
    // Each faulty document is paired with a word its error must contain. In order: an unknown
    // check, a check without its arguments, a variable the path does not bind, ** before the end
    // of a path, a write check used for reading, and a document that is not an object. The j in
    // the raw strings is needed because own($y)" contains the characters that would end a plain
    // raw string.
    const std::pair<const char*, const char*> cases[] = {
        {R"j({"read":[],"write":[{"path":"a","allow":["nosuch"]}]})j", "nosuch"},
        {R"j({"read":[],"write":[{"path":"a/$x","allow":["own"]}]})j", "arguments"},
        {R"j({"read":[],"write":[{"path":"a/$x","allow":["own($y)"]}]})j", "$y"},
        {R"j({"read":[],"write":[{"path":"**/a","allow":[]}]})j", "ends"},
        {R"j({"read":[{"path":"a","allow":["takeDialogId"]}],"write":[]})j", "reads"},
        {R"j([1])j", "object"},
    };
    for (auto& [text, fragment] : cases) {
        try {
            Rules::Parse(text);
            // Reached only when Parse accepts the document; the text tells which one it was.
            ADD_FAILURE() << text;
        } catch (const std::exception& e) {
            // Looks for a fragment and not the whole message, so the wording may change as long as
            // it still names the cause.
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace rig::server
