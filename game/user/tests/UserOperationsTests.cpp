// The checked operations on the player record: every operation allowed and refused, exact
// money, the invariants after thousands of random operations, the saved form kept byte for
// byte, and the one save point.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/core/json/JSON.h"
#include "game/user/GameLoading.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using Data::CPU;
using Data::Item;
using Data::PC;
using Data::PCCase;
using Data::RAM;
using Data::SSD;
using testing::UserTest;
using Ops = UserOperations;

// Makes a part that is told from others of its kind by its hash alone. Calling it twice with one
// hash gives two separate objects, which is how the tests offer a copy of a part already held.
template <class T>
std::shared_ptr<T> Part(const std::string& hash) {
    auto part = std::make_shared<T>();
    part->hwHash = hash;
    // Not each kind of item has a maker and a model; the kinds without a model member skip this at
    // compile time, so one helper serves hardware and software.
    if constexpr (requires { part->model; }) {
        part->manufacturer = "MAKER";
        part->model = "MODEL " + hash;
    }
    return part;
}

// The case may be null, as in the "PC404" computers that are never stored. A null CPU is left out,
// so the CPU list never gets an empty entry from here. The parts are shared and not copied: a
// build made from list entries points at the same objects as the lists.
std::shared_ptr<PC> Computer(const std::string& hash, std::shared_ptr<PCCase> pcCase,
                             std::shared_ptr<CPU> cpu = nullptr) {
    auto pc = std::make_shared<PC>();
    pc->hwHash = hash;
    pc->pcCase = std::move(pcCase);
    if (cpu) pc->CPUs.push_back(std::move(cpu));
    return pc;
}

// A file that can't be opened gives an empty string and no error, so the caller has to check for
// that. The path is relative to the working directory of the test run.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UserOperationsTest : public UserTest {
protected:
    // A record with $1600.45, 0.5 bitcoin, 2.5 quantum bitcoin, a case and a CPU in the lists
    // and one stored computer "PC001" of its own case "c0".
    std::shared_ptr<User> Sample() {
        // This record is not made the local one; the operations work on whatever record they are
        // given. A new record also starts with a reputation of 100, which the reputation and skill
        // cases rely on: a change of -100 passes and -101 is refused.
        auto user = std::make_shared<User>("Tester", 1);
        user->currency->usd = 1600.45f;
        user->currency->btc = 0.5f;
        user->currency->qbtc = 2.5f;
        user->inventory->pcCase.push_back(Part<PCCase>("c1"));
        user->inventory->cpu.push_back(Part<CPU>("p1"));
        user->inventory->pc.push_back(Computer("PC001", Part<PCCase>("c0")));
        return user;
    }
};

// ---- every operation, allowed and refused

struct OperationCase {
    const char* name;
    // Takes the record as an argument, so a case can pick its parts and computers out of the very
    // record it runs on.
    std::function<OpResult(User&)> operation;
    // None means that the operation has to be applied.
    Refusal expected;
};

TEST_F(UserOperationsTest, EveryOperationIsAllowedOrRefusedWithItsReason) {
    // Each case runs on a fresh Sample(), so the order of the table doesn't matter and no case
    // sees the changes of another.
    const std::vector<OperationCase> cases = {
        {"pay dollars", [](User& u) { return Ops::Pay(u, Coin::USD, 1500); }, Refusal::None},
        {"pay the whole balance", [](User& u) { return Ops::Pay(u, Coin::USD, 1600.45); },
         Refusal::None},
        {"pay a cent more", [](User& u) { return Ops::Pay(u, Coin::USD, 1600.46); },
         Refusal::NotEnoughMoney},
        {"pay a negative amount", [](User& u) { return Ops::Pay(u, Coin::USD, -1); },
         Refusal::BadAmount},
        {"pay NaN", [](User& u) { return Ops::Pay(u, Coin::BTC, std::nan("")); },
         Refusal::BadAmount},
        {"pay bitcoin", [](User& u) { return Ops::Pay(u, Coin::BTC, 0.5); }, Refusal::None},
        {"pay too much bitcoin", [](User& u) { return Ops::Pay(u, Coin::BTC, 0.50001); },
         Refusal::NotEnoughMoney},
        {"pay quantum bitcoin", [](User& u) { return Ops::Pay(u, Coin::QBTC, 2.5); },
         Refusal::None},
        {"earn dollars", [](User& u) { return Ops::Earn(u, Coin::USD, 10); }, Refusal::None},
        {"earn infinity", [](User& u) { return Ops::Earn(u, Coin::USD, INFINITY); },
         Refusal::BadAmount},
        {"earn a negative amount", [](User& u) { return Ops::Earn(u, Coin::QBTC, -0.001); },
         Refusal::BadAmount},
        {"reputation up", [](User& u) { return Ops::ChangeReputation(u, 50); }, Refusal::None},
        {"reputation to zero", [](User& u) { return Ops::ChangeReputation(u, -100); },
         Refusal::None},
        {"reputation below zero", [](User& u) { return Ops::ChangeReputation(u, -101); },
         Refusal::NotEnoughReputation},
        {"a penalty past zero", [](User& u) { return Ops::ChargeReputationPenalty(u, 130); },
         Refusal::None},
        {"a gain on a reputation below zero",
         [](User& u) {
             // The penalty is larger than the whole reputation of 100 and still applies, where
             // ChangeReputation would refuse the same loss. The gain after it has to pass, so that
             // a player can climb back.
             Ops::ChargeReputationPenalty(u, 130);
             return Ops::ChangeReputation(u, 10);
         },
         Refusal::None},
        {"a negative penalty", [](User& u) { return Ops::ChargeReputationPenalty(u, -1); },
         Refusal::BadAmount},
        {"add a new part", [](User& u) { return Ops::AddPart(u, Part<RAM>("r1")); }, Refusal::None},
        {"add a null part", [](User& u) { return Ops::AddPart(u, nullptr); }, Refusal::NoPart},
        {"add a part held in the lists",
         [](User& u) { return Ops::AddPart(u, u.inventory->pcCase[0]); }, Refusal::PartAlreadyHeld},
        {"add a copy with a held hash", [](User& u) { return Ops::AddPart(u, Part<PCCase>("c1")); },
         Refusal::PartAlreadyHeld},
        {"add a part of a stored computer",
         [](User& u) { return Ops::AddPart(u, u.inventory->pc[0]->pcCase); },
         Refusal::PartAlreadyHeld},
        {"add another kind with a held hash",
         [](User& u) { return Ops::AddPart(u, Part<SSD>("c1")); }, Refusal::None},
        {"remove a held part", [](User& u) { return Ops::RemovePart(u, u.inventory->cpu[0]); },
         Refusal::None},
        {"remove a part not held", [](User& u) { return Ops::RemovePart(u, Part<CPU>("zz")); },
         Refusal::PartNotHeld},
        {"remove a part of a computer",
         [](User& u) { return Ops::RemovePart(u, u.inventory->pc[0]->pcCase); },
         Refusal::PartNotHeld},
        {"add a computer of free parts",
         [](User& u) { return Ops::AddComputer(u, Computer("PC002", Part<PCCase>("c9"))); },
         Refusal::None},
        {"add a computer again", [](User& u) { return Ops::AddComputer(u, u.inventory->pc[0]); },
         Refusal::ComputerAlreadyStored},
        {"add a computer with a stored hash",
         [](User& u) { return Ops::AddComputer(u, Computer("PC001", Part<PCCase>("c9"))); },
         Refusal::ComputerAlreadyStored},
        {"add a computer of held parts",
         [](User& u) { return Ops::AddComputer(u, Computer("PC002", u.inventory->pcCase[0])); },
         Refusal::PartsNotFree},
        {"add a null computer", [](User& u) { return Ops::AddComputer(u, nullptr); },
         Refusal::NoComputer},
        {"store a build of held parts",
         [](User& u) {
             // The build points at the case and the CPU still lying in the lists. StoreComputer
             // takes them out of there, while AddComputer refuses such a build with PartsNotFree.
             return Ops::StoreComputer(
                 u, Computer("PC002", u.inventory->pcCase[0], u.inventory->cpu[0]));
         },
         Refusal::None},
        {"store a computer twice",
         [](User& u) { return Ops::StoreComputer(u, u.inventory->pc[0]); },
         Refusal::ComputerAlreadyStored},
        {"store a build using another computer's case",
         [](User& u) {
             // The case "c0" belongs to the stored "PC001" and lies in no list, so it can't be
             // taken for a second computer.
             return Ops::StoreComputer(u, Computer("PC002", u.inventory->pc[0]->pcCase));
         },
         Refusal::PartsNotFree},
        {"replace a stored computer",
         [](User& u) {
             // The new computer carries the hash of the one it replaces, which must not count as a
             // computer already stored.
             return Ops::ReplaceComputer(u, u.inventory->pc[0],
                                         Computer("PC001", u.inventory->pcCase[0]));
         },
         Refusal::None},
        {"replace a computer not stored",
         [](User& u) {
             // Two separate objects, neither of them stored; the missing old computer is what gets
             // reported.
             return Ops::ReplaceComputer(u, Computer("PC404", nullptr), Computer("PC404", nullptr));
         },
         Refusal::ComputerNotStored},
        {"remove a stored computer",
         [](User& u) { return Ops::RemoveComputer(u, u.inventory->pc[0]); }, Refusal::None},
        {"remove a computer not stored",
         [](User& u) { return Ops::RemoveComputer(u, Computer("PC404", nullptr)); },
         Refusal::ComputerNotStored},
        {"take a stored computer apart",
         [](User& u) { return Ops::DisassembleComputer(u, u.inventory->pc[0]); }, Refusal::None},
        {"take apart a computer not stored",
         [](User& u) { return Ops::DisassembleComputer(u, Computer("PC404", nullptr)); },
         Refusal::ComputerNotStored},
        {"sell a stored computer",
         [](User& u) { return Ops::SellComputer(u, u.inventory->pc[0], 99.5); }, Refusal::None},
        {"sell a computer for a negative price",
         [](User& u) { return Ops::SellComputer(u, u.inventory->pc[0], -1); }, Refusal::BadAmount},
        {"sell a computer not stored",
         [](User& u) { return Ops::SellComputer(u, Computer("PC404", nullptr), 5); },
         Refusal::ComputerNotStored},
        {"buy a part", [](User& u) { return Ops::BuyPart(u, Coin::USD, 100, Part<RAM>("r1")); },
         Refusal::None},
        {"buy a part too dear",
         [](User& u) { return Ops::BuyPart(u, Coin::USD, 2000, Part<RAM>("r1")); },
         Refusal::NotEnoughMoney},
        {"buy a part already held",
         [](User& u) { return Ops::BuyPart(u, Coin::USD, 1, u.inventory->cpu[0]); },
         Refusal::PartAlreadyHeld},
        {"buy a skill step", [](User& u) { return Ops::BuySkillStep(u, SkillType::Mining, 60); },
         Refusal::None},
        {"buy a skill step with all the reputation",
         [](User& u) { return Ops::BuySkillStep(u, SkillType::Building, 100); }, Refusal::None},
        {"buy a skill step too dear",
         [](User& u) { return Ops::BuySkillStep(u, SkillType::Mining, 101); },
         Refusal::NotEnoughReputation},
        {"buy a skill step at a negative price",
         [](User& u) { return Ops::BuySkillStep(u, SkillType::Mining, -5); }, Refusal::BadAmount},
        {"buy three parts at one price",
         [](User& u) {
             // The price is for one part: 3 x 533.48 = 1600.44, a cent under the balance of
             // 1600.45.
             return Ops::BuyParts(u, Coin::USD, 533.48,
                                  {Part<RAM>("r1"), Part<RAM>("r2"), Part<RAM>("r3")});
         },
         Refusal::None},
        {"buy three parts a cent too dear each",
         [](User& u) {
             // One cent more for each part makes 3 x 533.49 = 1600.47, two cents over the balance,
             // and none of the three is bought.
             return Ops::BuyParts(u, Coin::USD, 533.49,
                                  {Part<RAM>("r1"), Part<RAM>("r2"), Part<RAM>("r3")});
         },
         Refusal::NotEnoughMoney},
        {"buy no parts", [](User& u) { return Ops::BuyParts(u, Coin::USD, 1, {}); },
         Refusal::NoPart},
        {"buy parts with a null among them",
         [](User& u) {
             // The good part comes first, so this also shows that a purchase is refused whole: the
             // comparison below would find an "r1" already added.
             return Ops::BuyParts(u, Coin::USD, 1, {Part<RAM>("r1"), nullptr});
         },
         Refusal::NoPart},
        {"buy parts with one hash twice",
         [](User& u) {
             // Neither part is held yet; the clash is inside the purchase itself, so the parts
             // have to be checked against each other as well as against the record.
             return Ops::BuyParts(u, Coin::USD, 1, {Part<RAM>("r1"), Part<RAM>("r1")});
         },
         Refusal::PartAlreadyHeld},
        {"buy parts with one already held",
         [](User& u) {
             // The new part must not be kept when the second one is refused.
             return Ops::BuyParts(u, Coin::USD, 1, {Part<RAM>("r1"), u.inventory->cpu[0]});
         },
         Refusal::PartAlreadyHeld},
        {"buy an operating system and a program",
         [](User& u) {
             return Ops::BuyParts(u, Coin::USD, 50,
                                  {Part<Data::OS>("o1"), Part<Data::OSProgram>("g1")});
         },
         Refusal::None},
        {"sell an operating system",
         [](User& u) {
             // Put into the list directly, because Sample() holds no software. The change counter
             // doesn't move for this, so the check below still needs the sale to mark the record.
             u.inventory->os.push_back(Part<Data::OS>("o1"));
             return Ops::SellPart(u, u.inventory->os[0], 10);
         },
         Refusal::None},
        {"sell a loose part", [](User& u) { return Ops::SellPart(u, u.inventory->cpu[0], 44.99); },
         Refusal::None},
        {"sell a part not held", [](User& u) { return Ops::SellPart(u, Part<CPU>("zz"), 1); },
         Refusal::PartNotHeld},
        {"sell a part of a stored computer",
         [](User& u) { return Ops::SellPart(u, u.inventory->pc[0]->pcCase, 1); },
         Refusal::PartNotHeld},
        {"sell a part for a negative price",
         [](User& u) { return Ops::SellPart(u, u.inventory->cpu[0], -1); }, Refusal::BadAmount},
        {"edit a member", [](User& u) { return Ops::Edit(u, [](User& r) { r.avatarId = 7; }); },
         Refusal::None},
        {"give the tutorial's start",
         [](User& u) {
             // The hashes differ from those in Sample(), and the kit holds each of them once.
             auto kit = std::make_shared<Inventory>();
             kit->pcCase.push_back(Part<PCCase>("k1"));
             kit->ram.push_back(Part<RAM>("k2"));
             return Ops::GiveTutorialStart(u, std::make_shared<Data::OrdersSystem>(), kit);
         },
         Refusal::None},
        {"give the tutorial's start with no inventory",
         [](User& u) {
             return Ops::GiveTutorialStart(u, std::make_shared<Data::OrdersSystem>(), nullptr);
         },
         Refusal::NoRecord},
        {"give the tutorial's start with no orders",
         [](User& u) { return Ops::GiveTutorialStart(u, nullptr, std::make_shared<Inventory>()); },
         Refusal::NoRecord},
        {"give the tutorial's start with a part twice",
         [](User& u) {
             // The clash lies within the kit. The same hash under two different kinds would be
             // allowed, so both entries are RAM.
             auto kit = std::make_shared<Inventory>();
             kit->ram.push_back(Part<RAM>("k2"));
             kit->ram.push_back(Part<RAM>("k2"));
             return Ops::GiveTutorialStart(u, std::make_shared<Data::OrdersSystem>(), kit);
         },
         Refusal::PartAlreadyHeld},
        {"pass the tutorial", [](User& u) { return Ops::PassTutorial(u); }, Refusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = Sample();
        // The saved text stands for the whole record: a refused operation that touched any saved
        // member would show up as a difference.
        const std::string before = JSON::To(*user);
        const long long changes = Ops::Changes();
        const OpResult result = c.operation(*user);
        // Names are compared instead of the enum values so that a failure prints readable reasons.
        EXPECT_STREQ(RefusalName(result.refusal), RefusalName(c.expected));
        if (c.expected == Refusal::None) {
            // Only growth is asked for, not exactly one, since a case may apply two operations, as
            // the penalty followed by a gain does.
            EXPECT_GT(Ops::Changes(), changes) << "an applied operation marks the record";
        } else {
            EXPECT_EQ(JSON::To(*user), before) << "a refused operation changes nothing";
            EXPECT_EQ(Ops::Changes(), changes);
        }
        // Holds after allowed and refused operations alike; an empty string means no fault was
        // found.
        EXPECT_EQ(Ops::CheckInvariants(*user), "");
    }

    // A skill step costs its reputation and raises the skill by one; a complete skill sells
    // no more steps.
    auto learner = Sample();
    // 100 - 60 leaves 40, just enough for the Building step that follows.
    ASSERT_TRUE(Ops::BuySkillStep(*learner, SkillType::Mining, 60));
    EXPECT_EQ(learner->stats->reputation, 40);
    // One step was bought, so a new record stands at step 1 and not at 0.
    EXPECT_EQ(learner->skills->GetStep(SkillType::Mining), 2);
    ASSERT_TRUE(Ops::BuySkillStep(*learner, SkillType::Building, 40));
    EXPECT_EQ(learner->stats->reputation, 0);
    // A single step completes Building for this new record, which is why the next purchase can
    // test the limit.
    EXPECT_TRUE(learner->skills->IsMaximumSkill(SkillType::Building));
    // With reputation in hand again and a price of 0 below, the complete skill is the only reason
    // left to refuse.
    ASSERT_TRUE(Ops::ChangeReputation(*learner, 10));
    EXPECT_EQ(Ops::BuySkillStep(*learner, SkillType::Building, 0).refusal, Refusal::SkillComplete);
    EXPECT_EQ(learner->stats->reputation, 10);

    // A balance below zero or not a number from an earlier version starts again from zero.
    auto damaged = Sample();
    // Set on the fields directly, because Pay would refuse to bring a balance below zero and a bad
    // amount is turned down too.
    damaged->currency->btc = -0.5f;
    damaged->currency->qbtc = NAN;
    ASSERT_TRUE(Ops::RepairBalances(*damaged));
    // The dollar balance was sound and has to come through the repair unchanged; only the two
    // damaged ones are reset.
    EXPECT_EQ(JSON::To(*damaged->currency), R"({"usd":1600.45,"btc":0.0,"qbtc":0.0})");
    EXPECT_EQ(Ops::CheckInvariants(*damaged), "");

    // The tutorial's start replaces the orders and the inventory whole: the stored computer
    // and the parts held before are gone, the kit alone is there.
    auto newcomer = Sample();
    auto kit = std::make_shared<Inventory>();
    kit->cpu.push_back(Part<CPU>("k3"));
    auto orders = std::make_shared<Data::OrdersSystem>();
    orders->orders.emplace_back().orderHash = "FIRST";
    ASSERT_TRUE(Ops::GiveTutorialStart(*newcomer, orders, kit));
    // Compares pointers: the record takes over the very kit it was given and makes no copy, so
    // later changes through kit would reach the record.
    EXPECT_EQ(newcomer->inventory, kit);
    EXPECT_TRUE(newcomer->inventory->pc.empty() && newcomer->inventory->pcCase.empty());
    ASSERT_EQ(newcomer->orders->orders.size(), 1u);
    EXPECT_EQ(newcomer->orders->orders[0].orderHash, "FIRST");
    ASSERT_TRUE(Ops::PassTutorial(*newcomer));
    EXPECT_TRUE(newcomer->tutorialPassed);

    // A record read before its repair may lack the sub-record an operation changes.
    User bare;
    // The amounts and parts in these calls are valid, so the missing sub-record is the only thing
    // that can refuse them. Without that check each would reach through a null pointer.
    EXPECT_EQ(Ops::Pay(bare, Coin::USD, 1).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::Earn(bare, Coin::BTC, 1).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::ChangeReputation(bare, 1).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::AddExperience(bare, 1).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::AddPart(bare, Part<RAM>("r1")).refusal, Refusal::NoRecord);
    // The computer has no case, yet NoRecord is the answer, so the missing record is reported
    // ahead of anything about the build.
    EXPECT_EQ(Ops::StoreComputer(bare, Computer("PC002", nullptr)).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::BuyParts(bare, Coin::USD, 1, {Part<RAM>("r1")}).refusal, Refusal::NoRecord);
    EXPECT_EQ(Ops::SellPart(bare, Part<RAM>("r1"), 1).refusal, Refusal::NoRecord);
}

TEST_F(UserOperationsTest, ComputersAndPartsMoveBetweenListAndComputer) {
    auto user = Sample();
    // The pointers are kept here because storing the build empties both lists, and the later
    // checks need to know these exact objects again.
    auto pcCase = user->inventory->pcCase[0];
    auto cpu = user->inventory->cpu[0];
    auto build = Computer("PC002", pcCase, cpu);
    ASSERT_TRUE(Ops::StoreComputer(*user, build));
    EXPECT_TRUE(user->inventory->pcCase.empty());
    EXPECT_TRUE(user->inventory->cpu.empty());
    EXPECT_EQ(user->inventory->pc.size(), 2u);
    // The same object is offered twice, as when a build is finished two times. The stored check
    // has to win here, although its parts are no longer in the lists either.
    EXPECT_EQ(Ops::StoreComputer(*user, build).refusal, Refusal::ComputerAlreadyStored)
        << "a second finish stores nothing";
    EXPECT_EQ(user->inventory->pc.size(), 2u);

    // Edited: the CPU comes out, a new case goes in; the old case returns to the list.
    auto newCase = Part<PCCase>("c7");
    // The new case goes into the list first and is taken out of it by the replacement, the same
    // way StoreComputer takes its parts.
    ASSERT_TRUE(Ops::AddPart(*user, newCase));
    // Same hash "PC002" as the computer it replaces, but with another case and no CPU.
    auto edited = Computer("PC002", newCase);
    ASSERT_TRUE(Ops::ReplaceComputer(*user, build, edited));
    ASSERT_EQ(user->inventory->pc.size(), 2u);
    // Index 0 is "PC001" from Sample(). Keeping the position matters because the order of the list
    // is part of the saved form.
    EXPECT_EQ(user->inventory->pc[1], edited) << "in the old one's place";
    // Pointers are compared, so the list has to hold the original "c1" object and nothing else;
    // "c7" went into the computer.
    EXPECT_EQ(user->inventory->pcCase, std::vector<std::shared_ptr<PCCase>>{pcCase});
    EXPECT_EQ(user->inventory->cpu, std::vector<std::shared_ptr<CPU>>{cpu});
    EXPECT_EQ(Ops::CheckInvariants(*user), "");

    // The rack's computers count as stored.
    auto racked = Computer("PC003", Part<PCCase>("c8"));
    // Put on the rack directly, past the operations. The inventory's own list doesn't know this
    // computer, so a check that looked only there would store it twice.
    user->miningRoom->miningPC.push_back(racked);
    EXPECT_EQ(Ops::AddComputer(*user, racked).refusal, Refusal::ComputerAlreadyStored);
    EXPECT_EQ(Ops::AddPart(*user, racked->pcCase).refusal, Refusal::PartAlreadyHeld);

    // Taken apart, its parts join the lists once each; sold, they leave with it.
    ASSERT_TRUE(Ops::DisassembleComputer(*user, edited));
    // "c7" from the computer joins "c1", which came back at the replacement.
    EXPECT_EQ(user->inventory->pcCase.size(), 2u);
    // With "PC002" gone, index 0 is "PC001", the only computer left.
    ASSERT_TRUE(Ops::SellComputer(*user, user->inventory->pc[0], 12.34));
    EXPECT_TRUE(user->inventory->pc.empty());
    // Balances are compared in whole cents: 160045 + 1234 = 161279. Nothing else in this test
    // moves money.
    EXPECT_EQ(Ops::BalanceUnits(*user->currency, Coin::USD), 161279);
    EXPECT_EQ(Ops::CheckInvariants(*user), "");
}

TEST_F(UserOperationsTest, PartsAreBoughtByTheQuantityAndSoldOneAtATime) {
    auto user = Sample();
    std::vector<std::shared_ptr<Item>> three = {Part<RAM>("r1"), Part<RAM>("r2"), Part<RAM>("r3")};
    // The price is per part: 3 x 10005 = 30015 cents, and 160045 - 30015 = 130030.
    ASSERT_TRUE(Ops::BuyParts(*user, Coin::USD, 100.05, three));
    ASSERT_EQ(user->inventory->ram.size(), 3u);
    // The very objects offered are stored, in the order they were given.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(user->inventory->ram[i], three[i]);
    EXPECT_EQ(Ops::BalanceUnits(*user->currency, Coin::USD), 130030);

    // A sale takes out the one part sold and pays once; a second sale of it is refused.
    auto sold = user->inventory->ram[1];
    // 44.991 counts as 4499 cents, the part below a cent being dropped: 130030 + 4499 = 134529.
    ASSERT_TRUE(Ops::SellPart(*user, sold, 44.991));
    EXPECT_EQ(user->inventory->ram.size(), 2u);
    EXPECT_EQ(Ops::BalanceUnits(*user->currency, Coin::USD), 134529) << "whole cents only";
    // The test still holds the pointer, but the list no longer does; the list is what decides, so
    // the part can't be paid for twice.
    EXPECT_EQ(Ops::SellPart(*user, sold, 44.991).refusal, Refusal::PartNotHeld);
    EXPECT_EQ(Ops::BalanceUnits(*user->currency, Coin::USD), 134529);

    // Software has lists of its own.
    auto program = Part<Data::OSProgram>("g1");
    ASSERT_TRUE(Ops::BuyParts(*user, Coin::USD, 1, {program}));
    // The program lands in osP, apart from the hardware lists, and SellPart has to look for it
    // there.
    EXPECT_EQ(user->inventory->osP, std::vector<std::shared_ptr<Data::OSProgram>>{program});
    ASSERT_TRUE(Ops::SellPart(*user, program, 1));
    EXPECT_TRUE(user->inventory->osP.empty());

    // Two entries under one hash (a record written by an older game): one leaves per sale.
    user->inventory->ram.push_back(Part<RAM>("r1"));
    // The part sold is the last entry, which shares the hash "r1" with the first. Matching by hash
    // alone could take out the wrong one, or both.
    ASSERT_TRUE(Ops::SellPart(*user, user->inventory->ram.back(), 10));
    ASSERT_EQ(user->inventory->ram.size(), 2u);
    // The original "r1" stays, so the object itself decided which entry left. With the double gone
    // the invariants hold again.
    EXPECT_EQ(user->inventory->ram[0], three[0]);
    EXPECT_EQ(Ops::CheckInvariants(*user), "");
}

// ---- money

TEST_F(UserOperationsTest, MoneyIsExactInEachCurrencysUnit) {
    struct MoneyCase {
        Coin coin;
        // A float, as in the record, so that each case starts from the rounding error a real
        // balance carries; 0.3f is not exactly 0.3.
        float balance;
        double amount;
        bool pay;
        // The text is compared and not the number, because a balance such as 100.44999 would pass
        // a tolerant comparison and still spoil the saved form.
        const char* savedBalance;  // the balance's saved text after the operation
    };
    // The units are 0.01 for dollars, 0.00001 for bitcoin and 0.001 for quantum bitcoin, and an
    // amount is cut down to whole units. A price of 1.2345 quantum bitcoin is 1234 units, so 10000
    // - 1234 = 8766 is saved as 8.766; earning 0.0025 adds 2 units to 1 and gives 0.003.
    const std::vector<MoneyCase> cases = {
        {Coin::USD, 1600.45f, 1500, true, "100.45"},  // room 1 bought with $1600.45
        {Coin::USD, 0.3f, 0.1, true, "0.2"},
        {Coin::USD, 100.1f, 0.07, true, "100.03"},
        {Coin::USD, 10.01f, 0.005, true, "10.01"},   // half a cent costs nothing
        {Coin::QBTC, 10.0f, 1.2345, true, "8.766"},  // never more than the price
        {Coin::USD, 19.99f, 0.01, false, "20.0"},
        {Coin::USD, 0.0f, 0.009, false, "0.0"},  // an earning below a cent pays nothing
        {Coin::BTC, 0.01f, 0.002, true, "0.008"},
        {Coin::BTC, 0.00673f, 0.00001, false, "0.00674"},
        {Coin::BTC, 1.0f, 0.33333, true, "0.66667"},
        {Coin::QBTC, 2.5f, 0.1, true, "2.4"},
        {Coin::QBTC, 0.001f, 0.0025, false, "0.003"},
        {Coin::QBTC, 12.345f, 12.345, true, "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + (c.pay ? " - " : " + ") +
                     std::to_string(c.amount));
        auto user = std::make_shared<User>("Tester", 1);
        // A reference into the record, so the assignment below sets the stored balance of the
        // chosen coin itself.
        float& balance = c.coin == Coin::USD   ? user->currency->usd
                         : c.coin == Coin::BTC ? user->currency->btc
                                               : user->currency->qbtc;
        balance = c.balance;
        ASSERT_TRUE(c.pay ? Ops::Pay(*user, c.coin, c.amount) : Ops::Earn(*user, c.coin, c.amount));
        const std::string key = c.coin == Coin::USD ? "usd" : c.coin == Coin::BTC ? "btc" : "qbtc";
        const std::string saved = JSON::To(*user->currency);
        // The opening quote keeps "btc" from matching inside "qbtc".
        const std::string member = "\"" + key + "\":" + c.savedBalance;
        // The sign after the number has to be checked too: without it 100.45 would also be found
        // in 100.4500001. The last member ends with a brace, the others with a comma.
        EXPECT_TRUE(saved.find(member + ",") != std::string::npos ||
                    saved.find(member + "}") != std::string::npos)
            << saved;
        EXPECT_EQ(Ops::CheckInvariants(*user), "");
    }
}

// ---- the invariants after many random operations

TEST_F(UserOperationsTest, RandomOperationsKeepEveryInvariant) {
    // A fixed seed, so a failing run can be repeated with the same draws.
    std::mt19937 draw(20240611);
    auto user = Sample();
    int next = 0;
    std::vector<std::shared_ptr<Item>> seen;  // parts handed out, to be offered again
    std::vector<std::shared_ptr<PC>> builds;  // computers made, to be offered again
    // Returns a reference to the list's own entry. The list must not be empty, since the remainder
    // would then divide by zero; each caller checks that first.
    auto pick = [&](auto& list) -> decltype(list[0]) { return list[draw() % list.size()]; };
    auto newPart = [&]() -> std::shared_ptr<Item> {
        // Only h0 to h39 exist, so after 40 parts the hashes come round again and clash with parts
        // held earlier. The kind is drawn apart from the hash, so one hash also turns up under
        // different kinds, which is allowed.
        const std::string hash = "h" + std::to_string(next++ % 40);  // hashes repeat
        std::shared_ptr<Item> part;
        switch (draw() % 3) {
            case 0:
                part = Part<PCCase>(hash);
                break;
            case 1:
                part = Part<CPU>(hash);
                break;
            default:
                part = Part<RAM>(hash);
        }
        // Kept whatever becomes of the part, so that later draws offer parts that are held,
        // already removed, or were refused.
        seen.push_back(part);
        return part;
    };
    // About half the draws are new parts and half are old ones; the first call finds nothing seen
    // and has to make one.
    auto partFromAnywhere = [&]() -> std::shared_ptr<Item> {
        return seen.empty() || draw() % 2 ? newPart() : pick(seen);
    };
    auto heldCase = [&]() -> std::shared_ptr<PCCase> {
        auto& list = user->inventory->pcCase;
        // Usually a case from the list, which StoreComputer can take. One time in four it is a
        // fresh one whose hash comes from the same forty and may clash with a held case.
        return list.empty() || draw() % 4 == 0 ? Part<PCCase>("h" + std::to_string(draw() % 40))
                                               : pick(list);
    };
    auto heldCpu = [&]() -> std::shared_ptr<CPU> {
        auto& list = user->inventory->cpu;
        // Null means a computer without a CPU, which Computer() leaves out of its list.
        return list.empty() || draw() % 4 == 0 ? nullptr : pick(list);
    };
    auto computer = [&]() -> std::shared_ptr<PC> {
        // An old build may be stored at the moment, or hold parts that have since moved elsewhere;
        // both have to be handled without one part ending up in two places.
        if (!builds.empty() && draw() % 3 == 0) return pick(builds);
        // Thirty hashes over thousands of draws make computers with a stored hash but different
        // parts common.
        auto pc = Computer("PC" + std::to_string(draw() % 30), heldCase(), heldCpu());
        builds.push_back(pc);
        return pc;
    };
    auto stored = [&]() -> std::shared_ptr<PC> {
        auto& list = user->inventory->pc;
        // With nothing stored the operation gets a computer the inventory doesn't hold, which
        // tries the refusal as well.
        return list.empty() ? computer() : pick(list);
    };
    const Coin coins[] = {Coin::USD, Coin::BTC, Coin::QBTC};
    int allowed = 0;
    for (int i = 0; i < 5000; ++i) {
        const Coin coin = coins[draw() % 3];
        // Slightly more than one amount in a hundred is negative, so BadAmount comes up among the
        // ordinary payments.
        const double amount = std::uniform_real_distribution<double>(-5, 400)(draw);
        OpResult result;
        std::string what;
        switch (draw() % 10) {
            case 0:
                what = "pay";
                result = Ops::Pay(*user, coin, amount);
                break;
            case 1:
                what = "earn";
                // A third of what payments ask for, so the balances tend to run down and payments
                // meet both enough and too little money.
                result = Ops::Earn(*user, coin, amount / 3);
                break;
            case 2:
                what = "reputation";
                // Gives whole changes from -155 to 249, so losses larger than the reputation at
                // hand turn up beside gains.
                result = Ops::ChangeReputation(*user, static_cast<int64_t>(amount) - 150);
                break;
            case 3:
                what = "add part";
                result = Ops::AddPart(*user, partFromAnywhere());
                break;
            case 4:
                what = "remove part";
                result = Ops::RemovePart(*user, partFromAnywhere());
                break;
            case 5:
                what = "add computer";
                result = Ops::AddComputer(*user, computer());
                break;
            // Two numbers of the ten, so that storing, which moves parts from the lists into a
            // computer, is tried twice as often as the other operations.
            case 6:
            case 7:
                what = "store computer";
                result = Ops::StoreComputer(*user, computer());
                break;
            case 8:
                what = "replace computer";
                result = Ops::ReplaceComputer(*user, stored(), computer());
                break;
            default:
                what = "remove computer";
                result = Ops::RemoveComputer(*user, stored());
        }
        allowed += result.ok();
        // Checked after each single operation and ended at the first fault, so the message names
        // the operation that broke the record and not a later one.
        const std::string fault = Ops::CheckInvariants(*user);
        ASSERT_EQ(fault, "") << "after operation " << i << " (" << what << ", "
                             << RefusalName(result.refusal) << ")";
    }
    // Guards the test itself: if nearly all draws were refused, the invariants would hold without
    // having been tried.
    EXPECT_GT(allowed, 1000) << "the draws exercise allowed operations too";
}

// ---- the saved form

TEST_F(UserOperationsTest, TheSavedFormIsKeptByteForByte) {
    // A record saved by an earlier version, with parts, computers and balances with decimals.
    const std::string stored = ReadFile("game/user/tests/data/saved_user.json");
    // ReadFile gives an empty string for a missing file, so a wrong working directory shows up
    // here and not as a puzzling difference later.
    ASSERT_FALSE(stored.empty());
    // The same two steps as a load: the text is read, then missing members are filled in. A
    // complete record has to pass through the second step untouched.
    auto user = GameLoading::ProcessNullFields(GameLoading::ReadStoredUser(stored));
    ASSERT_TRUE(user);
    EXPECT_EQ(JSON::To(*user), stored) << "read and written again unchanged";
    EXPECT_EQ(Ops::CheckInvariants(*user), "");

    // Operations that come back to where they started leave the same bytes.
    ASSERT_TRUE(Ops::Pay(*user, Coin::USD, 99.99));
    // 99.99 is 9999 whole cents and 0.00123 is 123 whole bitcoin units, so nothing is cut off on
    // either way and the balances return exactly.
    ASSERT_TRUE(Ops::Earn(*user, Coin::USD, 99.99));
    ASSERT_TRUE(Ops::Pay(*user, Coin::BTC, 0.00123));
    ASSERT_TRUE(Ops::Earn(*user, Coin::BTC, 0.00123));
    // This pointer keeps the computer alive while it is out of the inventory, so the same object
    // with the same parts goes back.
    auto pc = user->inventory->pc.at(0);
    ASSERT_TRUE(Ops::RemoveComputer(*user, pc));
    ASSERT_TRUE(Ops::AddComputer(*user, pc));
    // The order of the list is part of the text, so the computer also has to come back to its old
    // position.
    EXPECT_EQ(JSON::To(*user), stored);
}

// ---- the save point

TEST_F(UserOperationsTest, ChangesInAFrameAreWrittenOnceWhenItEnds) {
    auto user = NewLocalUser();
    // Taken after NewLocalUser, which writes once itself; the counter is compared only by its
    // growth.
    const long long before = DataBaseController::SavesWritten();
    // The work runs inside a frame, as the game's own changes do, and the lambda refers to locals
    // of this test, so it has to be removed before they go.
    const int system = world->AddSystem(rig::FramePhase::EarlyUpdate, [&] {
        for (int i = 0; i < 20; ++i) Ops::Earn(*user, Coin::USD, 1);
        Ops::Pay(*user, Coin::USD, 100000);  // refused: nothing to write for it
    });
    Frames(1);
    // Removed before the next frame, or that frame would earn another 20 dollars and mark the
    // record again.
    world->RemoveSystem(system);
    // The twenty changes have been made but none has been written yet; the write shows up with the
    // next frame.
    EXPECT_EQ(DataBaseController::SavesWritten(), before);
    Frames(1);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1);
    // The twenty earnings make up the 20 above the 500 a new record starts with; the refused
    // payment left no trace.
    EXPECT_NE(Stored().find("\"usd\":520.0"), std::string::npos);
    Frames(2);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1) << "nothing changed since";
}

TEST_F(UserOperationsTest, LosingFocusWritesAMarkedRecordAtOnce) {
    auto user = NewLocalUser();
    rig::GameObject* holder = rig::GameObject::Create("DataBase");
    // The component is needed for this test because the change of focus has to reach it; the test
    // above gets its write without one.
    holder->AddComponent<DataBaseController>();
    const long long before = DataBaseController::SavesWritten();
    // No save count can be -1, so a system that never ran would fail the check below.
    long long inFrame = -1;
    const int system = world->AddSystem(rig::FramePhase::EarlyUpdate, [&] {
        Ops::Earn(*user, Coin::BTC, 0.25);
        // Focus is lost in the middle of the frame, straight after the change, when the usual
        // write at the frame's end is still to come.
        world->SetApplicationFocus(false);
        // Read while still inside the frame; read after Frames(1), the count couldn't tell a write
        // at once from a later one.
        inFrame = DataBaseController::SavesWritten();
    });
    Frames(1);
    world->RemoveSystem(system);
    EXPECT_EQ(inFrame, before + 1) << "written before the frame is over";
    EXPECT_NE(Stored().find("\"btc\":0.25"), std::string::npos);
    // The early write has to clear the mark, or this frame would save the same record again.
    Frames(1);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1) << "and only once";
    world->SetApplicationFocus(true);
}

}  // namespace
}  // namespace Caseworks::User
