// Contract deliveries on a player's record: a computer that misses a requirement stays; one
// that meets them leaves the inventory with its parked system window; the last one pays the
// computer's price times the count and brings a new unsigned contract; a new contract costs
// $500, exactly the balance included.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/orders/ContractsController.h"
#include "game/orders/HelpPanelFiller.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/setup/GameSetup.h"
#include "game/user/UserOperations.h"
#include "game/user/records/orders/Contract.h"
#include "game/user/tests/UserFixture.h"

namespace {

using namespace Caseworks::Data;

// Gives every test a fresh local user who holds exactly two computers and a signed contract for
// two, so the deliveries can run from the first to the last. Tests change the user's record
// directly and then drive the panel that Open returns.
class ContractsTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        // The hardware database has to be loaded before GenerateRandom can pick parts. A failed
        // ASSERT here also keeps the test body from running.
        ASSERT_TRUE(LoadShippedHardWareDB());
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        user = NewLocalUser();
        // A new user may already own computers. Clearing them makes pc[0] and the inventory sizes
        // in the tests refer only to the two added below.
        user->inventory->pc.clear();
        for (int i = 0; i < 2; ++i) {
            auto pc = GenerateRandom();
            ASSERT_TRUE(pc);
            auto shared = std::make_shared<PC>(std::move(*pc));
            // Fixed hashes, PCK00 and PCK01, let a test create a parked window under the name of a
            // known computer.
            shared->hwHash = "PCK0" + std::to_string(i);
            ASSERT_TRUE(Caseworks::User::UserOperations::AddComputer(*user, shared));
        }
        auto contract = std::make_shared<Contract>();
        contract->companyName = "DEEPCOL";
        contract->accepted = true;
        contract->pcCount = 2;
        // A copy keeps the contract's computer, and so the price it pays, apart from the inventory
        // computer that gets delivered.
        contract->pcObject = user->inventory->pc[0]->Copy();
        // A threshold of 1 is low enough for the generated computers to pass. Tests that need a
        // refusal raise it.
        contract->requirements[PCRequirementType::PSPower] = 1;
        user->contract = contract;
    }
    void TearDown() override {
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }
    // Returns null if the prefab cannot be loaded, so callers assert on the result. EXPECT is used
    // because a gtest ASSERT cannot stand in a function that returns a value. The frame gives the
    // new panel time to start before its texts are read.
    ContractsController* Open() {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Career/ContractsPanel");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        auto* w = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        Frames(1);
        return w->GetComponent<ContractsController>();
    }
    rig::GameObject* canvas = nullptr;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(ContractsTest, DeliveriesCountThenPayAndTheParkedWindowGoesWithItsComputer) {
    ContractsController* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->PCCountText->text(), "0 / 2");
    // Price and balance are read up front, because the last delivery replaces the contract and its
    // computer.
    const double price = GetInstantlyPrice(*user->contract->pcObject);
    const float usd = user->currency->USD();

    // A requirement the computer misses: it stays, the count too.
    user->contract->requirements[PCRequirementType::PSPower] = 100000;
    panel->AddPC(user->inventory->pc[0]);
    EXPECT_EQ(user->inventory->pc.size(), 2u);
    EXPECT_EQ(user->contract->activePCCount, 0);
    user->contract->requirements[PCRequirementType::PSPower] = 1;

    // The object carries the first computer's hash as its name. The Ref turns false once the
    // object is destroyed, which is checked a frame after the delivery.
    rig::Ref<rig::GameObject> parked(rig::GameObject::Create("PCK00"));
    panel->AddPC(user->inventory->pc[0]);
    Frames(1);
    EXPECT_FALSE(parked) << "the parked system window goes with its computer";
    EXPECT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_EQ(user->contract->activePCCount, 1);
    EXPECT_EQ(panel->PCCountText->text(), "1 / 2");
    // A partial delivery pays nothing; the whole sum comes with the last computer.
    EXPECT_FLOAT_EQ(user->currency->USD(), usd);

    // The first delivery shortened the inventory, so pc[0] is now the other computer. This brings
    // the count to 2 of 2 and completes the contract.
    panel->AddPC(user->inventory->pc[0]);
    EXPECT_TRUE(user->inventory->pc.empty());
    // At a price of 750.50 the balance must rise by 1501. The tolerance of about a cent absorbs
    // rounding between the float balance and the double price.
    EXPECT_NEAR(user->currency->USD(), usd + price * 2, 0.011);
    EXPECT_FALSE(user->contract->accepted);
    EXPECT_EQ(user->contract->activePCCount, 0);
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

TEST_F(ContractsTest, ANewContractCostsFiveHundredDollars) {
    // The fixture's contract is signed, so it is made unsigned before the panel opens and a new
    // one is asked for.
    user->contract->accepted = false;
    ContractsController* panel = Open();
    ASSERT_TRUE(panel);
    user->currency->usd = 499.99f;
    // Comparing the serialized contract shows a change in any field it writes, whether the object
    // was replaced or altered in place.
    const std::string before = JSON::To(*user->contract);
    panel->NextContract();
    EXPECT_EQ(JSON::To(*user->contract), before);
    EXPECT_FLOAT_EQ(user->currency->USD(), 499.99f);

    // The lower bound itself: exactly 500 is enough and leaves 0, while 499.99 above was refused
    // with the balance untouched.
    user->currency->usd = 500;
    panel->NextContract();
    EXPECT_FLOAT_EQ(user->currency->USD(), 0);
    EXPECT_NE(JSON::To(*user->contract), before);
    EXPECT_EQ(user->contract->activePCCount, 0);
}

// Draws many contracts and checks each against its own computer, then compares how often kinds
// came up over the whole run. The fixed seed makes those counts repeatable; changing the seed or
// the number of draws changes the samples behind the final comparisons.
TEST_F(ContractsTest, ADrawnContractHoldsFourKindsItsComputerGivesByTheirWeights) {
    // Kinds in both order pools stand twice in the contract's pool.
    const std::set<PCRequirementType> twice = {PCRequirementType::RAMSize, PCRequirementType::SSD,
                                               PCRequirementType::M2SSD, PCRequirementType::PSPower,
                                               PCRequirementType::WaterCooler};
    const std::set<PCRequirementType> once = {PCRequirementType::Purpose,
                                              PCRequirementType::Socket,
                                              PCRequirementType::Chipset,
                                              PCRequirementType::CPUManufacturer,
                                              PCRequirementType::RAMType,
                                              PCRequirementType::CPUBenchmark,
                                              PCRequirementType::VideocardsBenchmark,
                                              PCRequirementType::TotalDriveMemorySize};
    const auto& names = Contract::CompanyNames();
    std::map<PCRequirementType, int> seen;
    rig::Random::InitState(77);
    const int draws = 400;
    for (int i = 0; i < draws; ++i) {
        auto c = Contract::Random();
        ASSERT_TRUE(c && c->pcObject);
        EXPECT_FALSE(c->accepted);
        EXPECT_NE(std::find(names.begin(), names.end(), c->companyName), names.end());
        EXPECT_GE(c->pcCount, 5);
        EXPECT_LE(c->pcCount, 14);
        // Integer division rounds down: 5 computers give 2 ads and 14 give 7.
        EXPECT_EQ(c->adsLeft, c->pcCount / 2);
        // Requirements are keyed by kind, so a size of 4 means four different kinds, with no
        // duplicate among them.
        ASSERT_EQ(c->requirements.size(), 4u) << JSON::To(*c);
        const PC& pc = *c->pcObject;
        for (const auto& [kind, value] : c->requirements) {
            ++seen[kind];
            EXPECT_TRUE(twice.count(kind) || once.count(kind)) << static_cast<int>(kind);
            // What the computer itself has, it meets; the scores ask 500 more than it has.
            switch (kind) {
                // A processor scoring 9000 is asked for 9500, for example, so the computer the
                // contract was drawn from must fail the check.
                case PCRequirementType::CPUBenchmark:
                case PCRequirementType::VideocardsBenchmark:
                case PCRequirementType::TotalDriveMemorySize:
                    EXPECT_FALSE(CheckRequirement(pc, kind, value)) << value.dump();
                    break;
                case PCRequirementType::WaterCooler:  // asked whatever cooler it has
                    break;
                default:
                    EXPECT_TRUE(CheckRequirement(pc, kind, value))
                        << static_cast<int>(kind) << " " << value.dump();
            }
        }
        // A kind that rests on a part may be drawn only when the computer has that part.
        if (c->requirements.count(PCRequirementType::SSD)) {
            EXPECT_FALSE(pc.SSDs.empty());
        }
    }
    // Two kinds every computer gives, one standing twice: the doubled one comes up clearly
    // more often.
    EXPECT_GT(seen[PCRequirementType::RAMSize], seen[PCRequirementType::RAMType] * 5 / 4)
        << seen[PCRequirementType::RAMSize] << " vs " << seen[PCRequirementType::RAMType];
    // The product is taken before the integer division, so 80 sockets give 100 and the cooler
    // needs at least 101. Equal weights would leave the two counts close together and fail this.
    EXPECT_GT(seen[PCRequirementType::WaterCooler], seen[PCRequirementType::Socket] * 5 / 4);
}

// With no builder the contract's computer has no parts, which leaves exactly four kinds to draw. A
// contract needs four, so the draw must find every one of them and then stop.
TEST_F(ContractsTest, AComputerWithoutPartsStillEndsItsDraw) {
    auto builder = Contract::randomPC;
    Contract::randomPC = nullptr;
    rig::Random::InitState(5);
    auto c = Contract::Random();
    // The builder is static and shared by all tests. It is put back before the first ASSERT, which
    // would leave the function early and keep it null for later tests.
    Contract::randomPC = builder;
    ASSERT_TRUE(c);
    std::set<PCRequirementType> kinds;
    for (const auto& [kind, value] : c->requirements) kinds.insert(kind);
    // Only the kinds that need no part hold for an empty computer.
    EXPECT_EQ(kinds, (std::set<PCRequirementType>{
                         PCRequirementType::RAMSize, PCRequirementType::VideocardsBenchmark,
                         PCRequirementType::TotalDriveMemorySize, PCRequirementType::WaterCooler}));
}

TEST_F(ContractsTest, TheHelpButtonOpensTheCardsOfTheContractsKinds) {
    // Removes the fixture's own requirement, so the contract holds exactly the two kinds set next
    // and the expected number of cards is 2.
    user->contract->requirements.clear();
    user->contract->requirements[PCRequirementType::PSPower] = 300;
    user->contract->requirements[PCRequirementType::Socket] = 1;
    ContractsController* panel = Open();
    ASSERT_TRUE(panel && panel->FAQ);
    if (auto* registry = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
        rig::GameObject::Instantiate(registry, nullptr, false)->SetName(registry->name());
    // Invoking the button's own event also tests that the panel has wired it up, which calling a
    // handler directly would not.
    panel->FAQ->onClick.Invoke();
    Frames(1);
    // The window is looked up by component type across the scene, so the test does not depend on
    // where it is attached.
    auto* filler = rig::GameObject::FindObjectOfType<HelpPanelFiller>();
    ASSERT_TRUE(filler && filler->content) << "the help window opens";
    EXPECT_EQ(filler->content->transform()->childCount(), 2);
}

}  // namespace
