// Membership and investments on an in-memory tree: joins and buys report false before any
// write when refused and after a failed write (with nothing left behind), kicks and role
// changes of members only, the members menu's rights and order, the day's caps, and a result
// paid once.

#include <gtest/gtest.h>

#include "game/companies/BattleSystem.h"
#include "game/companies/CompaniesController.h"
#include "game/core/json/JSON.h"
#include "game/shops/WorldMap.h"
#include "game/user/tests/UserFixture.h"
#include "services/FakeCloudDatabase.h"

namespace Caseworks::Companies {
namespace {

using Caseworks::User::DataBaseController;
using Role = CompanyParticipantRole;

// A fixed date keeps the day's cap keys predictable: the caps test spells them out as 12/27/2026
// and, one day on, 12/28/2026.
const rig::DateTime kNow(2026, 12, 27, 10, 0, 0);

// The controller's local system, the default database and the NetworkTime hook are static, so they
// outlive a test. SetUp points them at this fixture and TearDown undoes that, or the next test
// would start with this one's members and clock.
class CompaniesControllerTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        client = tree.Connect();
        rig::CloudDatabase::SetDefaultInstance(client);
        // The hook reads the fixture's networkTime at each call, so a test moves to another day
        // just by assigning that field. It holds `this`, which is why TearDown has to replace it
        // before the fixture goes away.
        CompanyInvestmentHandler::NetworkTime() = [this] { return networkTime; };
        user = NewLocalUser("Ann", 2);
        user->userHash = "ann";
        CompaniesController::Reset();
    }
    void TearDown() override {
        CompaniesController::Reset();
        CompanyInvestmentHandler::NetworkTime() = [] { return rig::DateTime(); };
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        UserTest::TearDown();
    }
    // The tree at `json`, loaded.
    void Load(const std::string& json) {
        // The tree is written first and given two frames to settle, and only then does the
        // controller read it. The read's callback fills a local of this function, so the frames
        // that deliver it have to run before the function returns.
        bool loaded = false;
        client->GetReference("CompaniesHandler").SetRawJsonValueAsync(json);
        Frames(2);
        CompaniesController::Load(kNow, [&](bool ok) { loaded = ok; });
        Frames(2);
        ASSERT_TRUE(loaded);
    }
    // Runs one controller operation and returns its answer, or an empty optional if none came
    // within three frames. An empty optional equals neither true nor false, so a test expecting
    // false also fails when the callback is never called.
    std::optional<bool> Run(const std::function<void(Done)>& op) {
        std::optional<bool> result;
        op([&](bool ok) { result = ok; });
        Frames(3);
        return result;
    }
    // Reads the stored tree itself, past the client and the controller's local copy, so it shows
    // what was really written. A path with nothing under it gives an empty string.
    std::string Peek(const std::string& path) { return tree.PeekText(path); }
    // Gives the controller's local copy of a company, not the stored one. The name has to be one
    // the local system knows, as the result is dereferenced unchecked.
    Company& C(const std::string& name) {
        return *CompaniesController::localCompaniesSystem->GetCompany(name);
    }

    // Declared before the client, so it is destroyed after it.
    rig::FakeCloudDatabase tree;
    std::shared_ptr<rig::FakeCloudClient> client;
    std::shared_ptr<Caseworks::User::User> user;
    rig::DateTime networkTime = kNow;
};

// Builds the JSON of one participant, with the hash doubling as the user name. Role 0 is a plain
// member, 1 a moderator and 2 an owner. The strings go in unescaped, so they must hold no quotes
// or backslashes.
std::string Member(const std::string& hash, const std::string& company, int role) {
    return R"({"user":{"userName":")" + hash + R"(","userHash":")" + hash +
           R"(","avatarId":1},"company":")" + company + R"(","role":)" + std::to_string(role) + "}";
}

// RMD has one member of each role, so it cannot be bought. NSI has a plain member only, so its
// ownership is free. Neither has an invests node, and ann is in neither.
const std::string kTree = R"({"companies":{
    "RMD":{"name":"RMD","participants":{"own":)" +
                          Member("own", "RMD", 2) + R"(,
            "mod":)" + Member("mod", "RMD", 1) +
                          R"(,"pat":)" + Member("pat", "RMD", 0) + R"(}},
    "NSI":{"name":"NSI","participants":{"old":)" +
                          Member("old", "NSI", 0) + R"(}}}})";

TEST_F(CompaniesControllerTest, JoinAndBuyWriteTheMemberAndAZeroInvestment) {
    Load(kTree);
    // RMD already has an owner, "own" with role 2, so the buy is refused and the empty path below
    // shows that no participant was written first.
    EXPECT_EQ(Run([](Done d) { CompaniesController::BuyCompany("RMD", d); }), false);
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/participants/ann"), "");

    EXPECT_EQ(Run([](Done d) { CompaniesController::BuyCompany("NSI", d); }), true);
    // A buy stores role 2 and opens an investment entry of 0 beside it. The local copy must know
    // of the membership too, since the refusals below depend on it.
    EXPECT_EQ(Peek("CompaniesHandler/companies/NSI/participants/ann/role"), "2");
    EXPECT_EQ(Peek("CompaniesHandler/companies/NSI/invests/ann"), "0");
    EXPECT_TRUE(CompaniesController::localCompaniesSystem->IsParticipant("ann"));

    // A member joins nothing more, not even his own company.
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("NSI", d); }), false);
    // ASOS has no node in the tree, so the refusal comes from ann's membership of NSI and not from
    // anything about ASOS.
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("ASOS", d); }), false);
    EXPECT_EQ(Peek("CompaniesHandler/companies/ASOS"), "");
}

TEST_F(CompaniesControllerTest, AJoinWhoseWriteFailsReportsFalseAndLeavesNothing) {
    Load(kTree);
    // A join writes a participant and an investment entry. Refusing the second path and then
    // finding nothing at all under ASOS proves that the participant does not stay behind alone.
    client->FailPath("CompaniesHandler/companies/ASOS/invests", "refused");
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("ASOS", d); }), false);
    EXPECT_EQ(Peek("CompaniesHandler/companies/ASOS"), "");
    EXPECT_FALSE(CompaniesController::localCompaniesSystem->IsParticipant("ann"));

    // The participant's path is refused as well, this time for a buy.
    client->FailPath("CompaniesHandler/companies/ASOS/participants", "refused");
    EXPECT_EQ(Run([](Done d) { CompaniesController::BuyCompany("ASOS", d); }), false);
    client->ClearFailures();
    // This success also checks the local copy: had a failed attempt left ann recorded as a member,
    // the join would be refused. The role is 0, so nothing remains of the failed buy, which would
    // have stored 2.
    EXPECT_EQ(Run([](Done d) { CompaniesController::JoinToCompany("ASOS", d); }), true);
    EXPECT_EQ(Peek("CompaniesHandler/companies/ASOS/participants/ann/role"), "0");
}

TEST_F(CompaniesControllerTest, KicksAndRolesActOnMembersOnly) {
    Load(kTree);
    // Gives pat an investment, so that the kick has an entry to remove besides the participant.
    // Without it the empty invests path below would prove nothing.
    client->GetReference("CompaniesHandler/companies/RMD/invests/pat").SetValueAsync(500);
    Frames(2);
    EXPECT_EQ(Run([](Done d) { CompaniesController::KickParticipant("RMD", "pat", d); }), true);
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/participants/pat"), "");
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/invests/pat"), "");
    EXPECT_EQ(C("RMD").Find("pat"), nullptr);

    // No member of that hash: an answer at once, and nothing written.
    EXPECT_EQ(Run([](Done d) { CompaniesController::KickParticipant("RMD", "pat", d); }), false);
    EXPECT_EQ(Run([](Done d) { CompaniesController::SetRole("RMD", "pat", Role::Moder, d); }),
              false);
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/participants/pat"), "");

    // A successful change shows in both places: the tree holds 0 and the local member is a
    // Participant.
    EXPECT_EQ(Run([](Done d) { CompaniesController::SetRole("RMD", "mod", Role::Participant, d); }),
              true);
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/participants/mod/role"), "0");
    EXPECT_EQ(C("RMD").Find("mod")->role, Role::Participant);
    // With the write refused, mod must keep the Participant role set just above. A local copy
    // changed ahead of the write and not put back would show Moder here.
    client->FailPath("CompaniesHandler/companies/RMD/participants/mod", "refused");
    EXPECT_EQ(Run([](Done d) { CompaniesController::SetRole("RMD", "mod", Role::Moder, d); }),
              false);
    EXPECT_EQ(C("RMD").Find("mod")->role, Role::Participant);
}

TEST_F(CompaniesControllerTest, TheMembersMenuRightsAndTheListOrder) {
    // The members are stored with their roles mixed, so the order expected further down cannot
    // come from the order in this text.
    Load(R"({"companies":{"RMD":{"name":"RMD","participants":{
        "p1":)" +
         Member("p1", "RMD", 0) + R"(,"o1":)" + Member("o1", "RMD", 2) + R"(,
        "m1":)" +
         Member("m1", "RMD", 1) + R"(,"o2":)" + Member("o2", "RMD", 2) + R"(,
        "m2":)" +
         Member("m2", "RMD", 1) + R"(}}}})");
    const Company& c = C("RMD");
    struct Case {
        const char *own, *target;
        bool open, kick, promote, demote;
    };
    // Owners may act on moderators and plain members, moderators on each other and on plain
    // members, but neither on an owner. Only an owner changes roles: promote applies to a plain
    // member, demote to a moderator. Acting on oneself or on an unknown hash gives no rights, and
    // plain members have none.
    const Case cases[] = {
        {"o1", "p1", true, true, true, false},        {"o1", "m1", true, true, false, true},
        {"o1", "o2", false, false, false, false},     {"o1", "o1", false, false, false, false},
        {"m1", "m2", true, true, false, false},       {"m1", "p1", true, true, false, false},
        {"m1", "o1", false, false, false, false},     {"p1", "m1", false, false, false, false},
        {"m1", "nobody", false, false, false, false},
    };
    for (auto& k : cases) {
        const MemberRights r = CompaniesController::RightsOver(c, k.own, k.target);
        EXPECT_EQ(r.open, k.open) << k.own << " on " << k.target;
        EXPECT_EQ(r.kick, k.kick) << k.own << " on " << k.target;
        EXPECT_EQ(r.promote, k.promote) << k.own << " on " << k.target;
        EXPECT_EQ(r.demote, k.demote) << k.own << " on " << k.target;
    }
    std::vector<std::string> order;
    for (auto& p : CompaniesController::ListMembers(c, "")) order.push_back(p.user.userHash);
    // Owners come first, then moderators, then plain members, and members of equal role come out
    // as o1, o2 and m1, m2.
    EXPECT_EQ(order, (std::vector<std::string>{"o1", "o2", "m1", "m2", "p1"}));
    // The filter ignores case: "M" finds m1 and m2. A filter that matches nobody gives an empty
    // list.
    EXPECT_EQ(CompaniesController::ListMembers(c, "M").size(), 2u);
    EXPECT_TRUE(CompaniesController::ListMembers(c, "zz").empty());
}

TEST_F(CompaniesControllerTest, InvestmentsWithinTheDaysCapsAndPaidOnlyWhenWritten) {
    Load(R"({"companies":{"RMD":{"name":"RMD","participants":{"ann":)" + Member("ann", "RMD", 0) +
         R"(}}}})");
    // Folds an outcome into one string: "ok", the refusal's message key, or "none" when no answer
    // came within three frames.
    auto invest = [&](InvestKind kind) {
        std::optional<InvestOutcome> out;
        CompaniesController::Invest(kind, [&](InvestOutcome o) { out = o; });
        Frames(3);
        return out ? (out->ok ? std::string("ok") : out->message) : std::string("none");
    };
    // One reputation investment costs 250, so 260 pays for one and leaves 10, too little for the
    // second.
    user->stats->reputation = 260;
    // No entry yet: the first investment makes one of 250.
    EXPECT_EQ(invest(InvestKind::Reputation), "ok");
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/invests/ann"), "250.0");
    EXPECT_EQ(user->stats->reputation, 10);
    EXPECT_EQ(invest(InvestKind::Reputation), "companyNotEnoughReputation");

    // 9750 counted today: one more goes, then the cap stops even a player with no balance left.
    user->stats->reputation = 250;
    // The day's count sits in the player prefs under a key that ends in the date. Setting it to
    // 9750 stands for 39 investments of 250, and the next brings it to exactly 10000, which is
    // still allowed.
    rig::PlayerPrefs::SetInt("CompanyReputationInvestLimit_12/27/2026", 9750);
    EXPECT_EQ(invest(InvestKind::Reputation), "ok");
    EXPECT_EQ(rig::PlayerPrefs::GetInt("CompanyReputationInvestLimit_12/27/2026"), 10000);
    EXPECT_EQ(invest(InvestKind::Reputation), "companyReputationLimit");
    // Two investments of 250 have been written by now. The count put into the prefs affects the
    // cap alone, not the company's stored sum.
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/invests/ann"), "500.0");

    // A new date starts at 0.
    networkTime = kNow.AddDays(1);
    user->stats->reputation = 250;
    EXPECT_EQ(invest(InvestKind::Reputation), "ok");

    // A gem investment takes one whole gem, so 0.8 is refused, while the 2.4 set next covers it.
    user->stats->companyGems = 0.8f;
    EXPECT_EQ(invest(InvestKind::Gem), "companyNotEnoughGems");
    user->stats->companyGems = 2.4f;
    // A failed write takes nothing and counts nothing.
    client->FailPath("CompaniesHandler/companies/RMD/invests", "down");
    EXPECT_EQ(invest(InvestKind::Gem), "companyInvestFailed");
    EXPECT_FLOAT_EQ(user->stats->companyGems, 2.4f);
    EXPECT_EQ(rig::PlayerPrefs::GetInt("CompanyGemInvestLimit_12/28/2026"), 0);
    client->ClearFailures();
    EXPECT_EQ(invest(InvestKind::Gem), "ok");
    EXPECT_NEAR(user->stats->companyGems, 1.4f, 1e-5);
    // One gem counts as 1000 here: 500 from the first day, 250 from the second and 1000 for the
    // gem make 1750.
    EXPECT_EQ(Peek("CompaniesHandler/companies/RMD/invests/ann"), "1750.0");
    // Ten gems are the day's cap. The player still holds 1.4, so it is the count that stops this
    // one and not the balance.
    rig::PlayerPrefs::SetInt("CompanyGemInvestLimit_12/28/2026", 10);
    EXPECT_EQ(invest(InvestKind::Gem), "companyGemLimit");

    // Out of every company nothing is taken.
    CompaniesController::localCompaniesSystem->GetCompany("RMD")->participants.clear();
    // Only the local copy was cleared and the tree still lists ann, so membership is decided
    // locally. Her reputation is 0 by now, yet the answer names the missing company, so that check
    // comes before the balance.
    EXPECT_EQ(invest(InvestKind::Reputation), "companyInvestNoCompany");
}

TEST_F(CompaniesControllerTest, NoticesReplaceTheMapsAndRunTheCallbacksStillRegistered) {
    Load(kTree);
    int runs = 0, removedRuns = 0;
    // Each registration returns a handle, and that handle is what RemoveInvestAction takes to drop
    // one callback and leave the others.
    auto kept = CompaniesController::OnInvestValueChange([&] { ++runs; });
    auto removed = CompaniesController::OnInvestValueChange([&] { ++removedRuns; });
    CompaniesController::SetInvestsEvents();
    Frames(2);
    const int initial = runs;
    // The tree holds two companies, but the callback has run 17 times, so companies without any
    // stored data give a first notice as well.
    EXPECT_EQ(initial, 17);  // every company's current value
    CompaniesController::RemoveInvestAction(removed);
    // One changed value must give one more run for the callback still registered and none for the
    // removed one, which stays at 17. The notice also updates the local map, whose sum is then
    // 5.5.
    client->GetReference("CompaniesHandler/companies/RMD/invests/own").SetValueAsync(5.5);
    Frames(2);
    EXPECT_EQ(runs, initial + 1);
    EXPECT_EQ(removedRuns, 17);
    EXPECT_FLOAT_EQ(C("RMD").GetSummaryInvests(), 5.5f);
    // Removing the whole node arrives as a notice without data. It has to empty the local map, not
    // leave the old 5.5 in it.
    client->GetReference("CompaniesHandler/companies/RMD/invests").RemoveValueAsync();
    Frames(2);
    EXPECT_TRUE(C("RMD").invests.empty());

    // Every read ends the refresh, a failed one too.
    client->FailPath("CompaniesHandler/companies/NSI/invests", "down");
    // Counts the calls, because the callback must come exactly once for the whole refresh: 0 would
    // mean the failed read left it hanging, more than 1 that single companies reported.
    int done = 0;
    CompaniesController::UpdateInvests([&] { ++done; });
    Frames(3);
    EXPECT_EQ(done, 1);
    (void)kept;
}

TEST_F(CompaniesControllerTest, AResultIsPaidOnceToAnInvestorOfTheWinner) {
    Load(R"({"companies":{"RMD":{"name":"RMD","participants":{"ann":)" + Member("ann", "RMD", 0) +
         R"(}}}})");
    const float btc = user->currency->btc;
    // RMD wins with 900 to 100, and ann's own share is 2.5. The payment comes from
    // participantsReward, not from the total of 30.
    auto result = JSON::From<CompanyBattleResults>(
        R"({"battleId":"R0001","companiesRating":[{"companyName":"RMD","summaryRating":900},
            {"companyName":"NSI","summaryRating":100}],"participantsReward":{"ann":2.5},"reward":30})");
    EXPECT_FLOAT_EQ(CompaniesController::SettleViewedResult(result), 2.5f);
    EXPECT_NEAR(user->currency->btc, btc + 2.5f, 1e-5);
    EXPECT_TRUE(result.IsViewed());
    // The first settling marked the result as viewed, so the second returns 0 and leaves the
    // balance alone.
    EXPECT_FLOAT_EQ(CompaniesController::SettleViewedResult(result), 0);
    EXPECT_NEAR(user->currency->btc, btc + 2.5f, 1e-5);

    // A member of a losing company sees it, unpaid, and it is marked.
    auto lost = result;
    // The copy needs an id of its own. Under the old one it would already count as viewed, and a
    // payment of 0 would prove nothing.
    lost.battleId = "R0002";
    // Renaming the entry with 900 makes NSI the winner. The copy still lists 2.5 for ann, so what
    // withholds the payment is that her company, RMD, did not win.
    lost.companiesRating[0].companyName = "NSI";
    EXPECT_FLOAT_EQ(CompaniesController::SettleViewedResult(lost), 0);
    EXPECT_TRUE(lost.IsViewed());
}

TEST_F(CompaniesControllerTest, TheWorldMapsMenuIsServedFromTheRecordItAsksToRead) {
    using Hooks = Caseworks::Shops::CompaniesHooks;
    // Fills in the hooks that the shops' code calls. The tree is then written without the
    // fixture's Load, because the first call of Loaded has to start the read itself.
    CompaniesComponents::Register();
    client->GetReference("CompaniesHandler").SetRawJsonValueAsync(kTree);
    Frames(2);
    // The first ask starts the read; the menu waits for it.
    EXPECT_FALSE(Hooks::Loaded());
    Frames(3);
    ASSERT_TRUE(Hooks::Loaded());
    EXPECT_EQ(Hooks::participants("RMD"), 3);
    // An unknown company counts 0 members and is not an error.
    EXPECT_EQ(Hooks::participants("NOSUCH"), 0);
    EXPECT_TRUE(Hooks::hasOwner("RMD"));
    // NSI's one member has role 0, so it has members but no owner.
    EXPECT_FALSE(Hooks::hasOwner("NSI"));
    EXPECT_EQ(Hooks::userCompany(), std::nullopt);
    std::optional<bool> joined;
    Hooks::join("NSI", [&](bool ok) { joined = ok; });
    Frames(3);
    ASSERT_EQ(joined, std::optional<bool>(true));
    // The same hook was empty before the join, so it follows the controller's current state and
    // not a value taken when the record was read.
    EXPECT_EQ(Hooks::userCompany(), std::optional<std::string>("NSI"));
}

}  // namespace
}  // namespace Caseworks::Companies
