// Contract deliveries on a player's record: a computer that misses a requirement stays; one
// that meets them leaves the inventory with its parked system window; the last one pays the
// computer's price times the count and brings a new unsigned contract; a new contract costs
// $500, exactly the balance included.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/orders/ContractsController.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/setup/GameSetup.h"
#include "game/user/UserOperations.h"
#include "game/user/records/orders/Contract.h"
#include "game/user/tests/UserFixture.h"

namespace {

using namespace Caseworks::Data;

class ContractsTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        ASSERT_TRUE(LoadShippedHardWareDB());
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        user = NewLocalUser();
        user->inventory->pc.clear();
        for (int i = 0; i < 2; ++i) {
            auto pc = GenerateRandom();
            ASSERT_TRUE(pc);
            auto shared = std::make_shared<PC>(std::move(*pc));
            shared->hwHash = "PCK0" + std::to_string(i);
            ASSERT_TRUE(Caseworks::User::UserOperations::AddComputer(*user, shared));
        }
        auto contract = std::make_shared<Contract>();
        contract->companyName = "Fenwick";
        contract->accepted = true;
        contract->pcCount = 2;
        contract->pcObject = user->inventory->pc[0]->Copy();
        contract->requirements[PCRequirementType::PSPower] = 1;
        user->contract = contract;
    }
    void TearDown() override {
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }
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
    const double price = GetInstantlyPrice(*user->contract->pcObject);
    const float usd = user->currency->USD();

    // A requirement the computer misses: it stays, the count too.
    user->contract->requirements[PCRequirementType::PSPower] = 100000;
    panel->AddPC(user->inventory->pc[0]);
    EXPECT_EQ(user->inventory->pc.size(), 2u);
    EXPECT_EQ(user->contract->activePCCount, 0);
    user->contract->requirements[PCRequirementType::PSPower] = 1;

    rig::Ref<rig::GameObject> parked(rig::GameObject::Create("PCK00"));
    panel->AddPC(user->inventory->pc[0]);
    Frames(1);
    EXPECT_FALSE(parked) << "the parked system window goes with its computer";
    EXPECT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_EQ(user->contract->activePCCount, 1);
    EXPECT_EQ(panel->PCCountText->text(), "1 / 2");
    EXPECT_FLOAT_EQ(user->currency->USD(), usd);

    panel->AddPC(user->inventory->pc[0]);
    EXPECT_TRUE(user->inventory->pc.empty());
    EXPECT_NEAR(user->currency->USD(), usd + price * 2, 0.011);
    EXPECT_FALSE(user->contract->accepted);
    EXPECT_EQ(user->contract->activePCCount, 0);
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

TEST_F(ContractsTest, ANewContractCostsFiveHundredDollars) {
    user->contract->accepted = false;
    ContractsController* panel = Open();
    ASSERT_TRUE(panel);
    user->currency->usd = 499.99f;
    const std::string before = JSON::To(*user->contract);
    panel->NextContract();
    EXPECT_EQ(JSON::To(*user->contract), before);
    EXPECT_FLOAT_EQ(user->currency->USD(), 499.99f);

    user->currency->usd = 500;
    panel->NextContract();
    EXPECT_FLOAT_EQ(user->currency->USD(), 0);
    EXPECT_NE(JSON::To(*user->contract), before);
    EXPECT_EQ(user->contract->activePCCount, 0);
}

}  // namespace
