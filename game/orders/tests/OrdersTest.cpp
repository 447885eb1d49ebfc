// Customer orders in play: accepting brings in a copy of the customer's computer (room
// permitting), delivering pays dollars, experience, reputation and a share of a company gem,
// declining costs reputation by whether the order was taken and whether the customer's
// computer comes back with parts swapped; arrival on a stepped clock up to the limit; the
// quantum order; and the orders window on a player's record.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/LevelUpController.h"
#include "game/orders/OrderRecordChanges.h"
#include "game/orders/OrderSystemController.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/setup/GameSetup.h"
#include "game/user/tests/UserFixture.h"

namespace {

using namespace Caseworks::Data;
using Caseworks::User::DataBaseController;
namespace Orders = Caseworks::Orders;
using Kind = PCRequirementType;

// Each test starts from a new local user in an empty room that holds at most two computers, with
// the shipped catalogue loaded and the random generator seeded. Tests put orders straight into the
// user's record and then drive Orders::Accept, Verify and Decline, which find an order by its hash
// and change the record and the inventory together. The arrival and window tests derive from this
// class, so a change to the room size or the seed reaches them too.
class OrdersTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        ASSERT_TRUE(LoadShippedHardWareDB());
        // A fixed seed makes the draws from this generator repeat from run to run.
        rig::Random::InitState(5);
        user = NewLocalUser();
        user->inventory->pc.clear();
        user->property->maxCapacityPC = 2;
        // The announcement callback and the coming switch are static, so a value left by one test
        // would reach the next. Both are put back here and again in TearDown. The callback matters
        // most: a test's lambda may hold a reference to that test's own local variables.
        OrderSystemController::onOrderCome = nullptr;
        OrderSystemController::OrderComingEnabled = true;
    }
    void TearDown() override {
        OrderSystemController::onOrderCome = nullptr;
        OrderSystemController::OrderComingEnabled = true;
        // The orders window switches raycasts off while it is open. A test that ends with the
        // window still up would leave them off for the tests after it.
        RayCastController::EnableRayCasts();
        UserTest::TearDown();
    }

    // An upgrade order on a random computer asking for a stronger supply.
    Order UpgradeOrder(float rep = 435) {
        // The computer is drawn from the catalogue, so its supply is not known beforehand. The
        // requirement below is therefore set relative to it: a 500 W supply would give an order
        // asking for 600 W. The computer as handed over thus never meets its own order, and Verify
        // answers Unmet until the supply is replaced.
        auto R = GenerateRandom();
        EXPECT_TRUE(R);
        Order o;
        o.orderHash = "UPG01";
        o.customerName = "Mira";
        o.orderType = OrderType::Upgrade;
        o.pcObject = R->Copy();
        o.pcObject->CreateHWHash();
        // Marks the computer as the customer's. The window relies on this kind of distinction when
        // it leaves customers' computers out of the choice for a creation order.
        o.pcObject->SetPCSource(HWSourceType::GivenByTask);
        o.requirements[Kind::PSPower] = R->powerSupply->power + 100;
        o.reward = RewardOrder(810, 290, rep);
        // The trip through JSON gives the order the form it would have when read back from a
        // stored record, so the tests do not depend on anything that storing would drop.
        o = JSON::From<Order>(JSON::To(o));
        user->orders->orders.push_back(o);
        return o;
    }

    // Looks the order up afresh on each call, so a test sees the record as it is now. The result
    // is null once the order has been delivered or declined, and tests use that to check that it
    // is gone.
    Order* Open(const std::string& hash) { return user->orders->Find(hash); }

    std::shared_ptr<Caseworks::User::User> user;
};

// Accept must copy the customer's computer deeply. Decline finds swapped parts by comparing the
// computer in the room with the one kept in the order, so a part shared between the two would
// change on both sides and hide the swap.
TEST_F(OrdersTest, AcceptingBringsInAnIndependentCopyOfTheCustomersComputer) {
    const Order order = UpgradeOrder();
    ASSERT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::Accepted);
    EXPECT_TRUE(Open("UPG01")->accepted);
    ASSERT_EQ(user->inventory->pc.size(), 1u);
    auto inRoom = user->inventory->pc[0];
    EXPECT_EQ(inRoom->hwHash, order.pcObject->hwHash);
    EXPECT_EQ(inRoom->source, HWSourceType::GivenByTask);
    // Changing the computer in the room leaves the record of the one handed over.
    EXPECT_NE(inRoom.get(), Open("UPG01")->pcObject.get());
    // Changes a part and not the computer itself, because a shallow copy would have separate
    // computers that still share their parts. The lookup two lines down also shows that the
    // computer is still recognised as the customer's after one of its parts has changed.
    inRoom->pcCase->hwHash = "NEWCS";
    EXPECT_NE(Open("UPG01")->pcObject->pcCase->hwHash, "NEWCS");
    EXPECT_EQ(Orders::CustomerPCInInventory(*user, *Open("UPG01")), inRoom);
    // A second accept changes nothing.
    EXPECT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::NoOrder);
    EXPECT_EQ(user->inventory->pc.size(), 1u);
}

TEST_F(OrdersTest, AFullRoomRefusesACustomersComputerButNotACreationOrder) {
    // Two blank computers fill the room, whose capacity SetUp put at 2.
    for (int i = 0; i < 2; ++i) user->inventory->pc.push_back(std::make_shared<PC>());
    UpgradeOrder();
    EXPECT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::RoomFull);
    EXPECT_FALSE(Open("UPG01")->accepted);
    EXPECT_EQ(user->inventory->pc.size(), 2u);
    // This order has a hash and no computer set, so accepting it needs no free place: it is
    // accepted in the same full room and the inventory stays at 2.
    Order create;
    create.orderHash = "CRE01";
    user->orders->orders.push_back(create);
    EXPECT_EQ(Orders::Accept(*user, "CRE01"), Orders::AcceptResult::Accepted);
    EXPECT_TRUE(Open("CRE01")->accepted);
    EXPECT_EQ(user->inventory->pc.size(), 2u);
}

// Walks one order through Verify's answers in turn. Each refusal must leave the computer, the
// money and the order in place, because the same order is still to be paid at the end.
TEST_F(OrdersTest, DeliveringPaysTheRewardAndTakesTheComputerAndTheOrder) {
    const Order order = UpgradeOrder();
    // Not taken yet: the customer's computer as handed over cannot be delivered.
    EXPECT_EQ(Orders::Verify(*user, "UPG01", order.pcObject.get()), Orders::VerifyResult::NoOrder);
    ASSERT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::Accepted);
    auto pc = user->inventory->pc[0];
    const float usd = user->currency->USD();
    const int rep = user->stats->reputation;
    const float gems = user->stats->companyGems;

    // Not yet: no computer, a mining one, a requirement not met.
    EXPECT_EQ(Orders::Verify(*user, "UPG01", nullptr), Orders::VerifyResult::NoComputer);
    // At this point the supply requirement is unmet as well, so the answer Mining also fixes the
    // order of the checks: mining is looked at before the requirements.
    pc->miningInfo.active = true;
    EXPECT_EQ(Orders::Verify(*user, "UPG01", pc.get()), Orders::VerifyResult::Mining);
    pc->miningInfo.active = false;
    EXPECT_EQ(Orders::Verify(*user, "UPG01", pc.get()), Orders::VerifyResult::Unmet);
    EXPECT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_EQ(user->currency->USD(), usd);

    // A supply strong enough, put in the room's computer: paid.
    for (const auto& ps : HardWareDB::PowerSupplys)
        if (ps->power >= pc->powerSupply->power + 100) {
            // The catalogue entry is cloned through JSON, so the room's computer gets a supply of
            // its own and the shared catalogue is not tied to the player's inventory.
            pc->powerSupply =
                std::make_shared<PowerSupply>(JSON::UFrom<PowerSupply>(JSON::UTo(*ps)));
            // The bound in the condition is read from the supply now in the computer. Without the
            // break it would rise to 100 W above the supply just fitted, and the loop would go on
            // replacing it with stronger ones.
            break;
        }
    // One successful Verify does everything at once: it pays, takes the computer out of the room
    // and removes the order. The EXP check compares with the bare 290, which relies on a new user
    // starting with none.
    ASSERT_EQ(Orders::Verify(*user, "UPG01", pc.get()), Orders::VerifyResult::Paid);
    EXPECT_FLOAT_EQ(user->currency->USD(), usd + 810);
    EXPECT_EQ(user->stats->usrLvl.EXP(), 290);
    EXPECT_EQ(user->stats->reputation, rep + 435);
    EXPECT_FLOAT_EQ(user->stats->companyGems, gems + 0.200001f);
    EXPECT_TRUE(user->inventory->pc.empty());
    EXPECT_FALSE(Open("UPG01"));
}

// With 435 reputation at stake, a new order costs a tenth, 43.5, cut to 43. A taken one costs
// half, 217.5, cut to 217. A forbidden swap costs four times the half, 870; cutting before
// multiplying would give 868, so the fraction must be dropped last.
TEST_F(OrdersTest, DecliningCostsReputationByTakenAndSwapped) {
    struct Case {
        const char* what;
        bool accept;
        int swap;  // 0 none, 1 the case (never allowed), 2 the supply (asked for), 3 computer gone
        int penalty;
        size_t pcsLeft;
    } cases[] = {
        {"new", false, 0, 43, 0},
        {"taken", true, 0, 217, 0},
        {"taken, case swapped", true, 1, 870, 0},
        {"taken, supply swapped", true, 2, 217, 0},
        {"taken, computer gone", true, 3, 217, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one user, so orders, inventory and reputation are reset each time.
        // Otherwise a second UPG01 or a leftover computer would change what Accept and Decline
        // find.
        user->orders->orders.clear();
        user->inventory->pc.clear();
        user->stats->reputation = 1000;
        UpgradeOrder(435);
        if (c.accept) {
            ASSERT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::Accepted);
        }
        // Giving a part another hash stands for swapping it. The case is not in the order's
        // requirements, so this counts as a swap; the supply on the next line was asked for, so
        // changing it does not. A missing computer is not counted as a swap either.
        if (c.swap == 1) user->inventory->pc[0]->pcCase->hwHash = "OTHER";
        if (c.swap == 2) user->inventory->pc[0]->powerSupply->hwHash = "OTHER";
        if (c.swap == 3) user->inventory->pc.clear();
        const auto result = Orders::Decline(*user, "UPG01");
        EXPECT_TRUE(result.declined);
        EXPECT_EQ(result.swapped, c.swap == 1);
        EXPECT_EQ(result.penalty, c.penalty);
        EXPECT_EQ(user->stats->reputation, 1000 - c.penalty);
        EXPECT_FALSE(Open("UPG01"));
        EXPECT_EQ(user->inventory->pc.size(), c.pcsLeft);
    }
    // The whole penalty is taken, leaving the reputation below zero where it must.
    user->stats->reputation = 10;
    UpgradeOrder(435);
    EXPECT_EQ(Orders::Decline(*user, "UPG01").penalty, 43);
    EXPECT_EQ(user->stats->reputation, -33);
    EXPECT_FALSE(Open("UPG01"));
}

// The quantum order does not go through Accept, as it is made already accepted. CompleteQuantum
// then checks the computer, pays in bitcoin, marks the order as done for this user and removes
// both the order and the computer.
TEST_F(OrdersTest, TheQuantumOrderPaysTwentyBitcoinOnceForAQuantumComputer) {
    const Order quantum = OrderSystemController::QuantumOrder();
    EXPECT_TRUE(quantum.accepted);
    EXPECT_EQ(quantum.orderHash, "QUANTUM_ORDER_QO");
    EXPECT_EQ(quantum.customerAvatarID, 25);
    ASSERT_TRUE(quantum.pcObject && quantum.pcObject->pcCase);
    EXPECT_TRUE(quantum.pcObject->HDDs.empty());
    user->orders->orders.insert(user->orders->orders.begin(), quantum);
    auto plain = GenerateRandom();
    ASSERT_TRUE(plain);
    EXPECT_EQ(Orders::CompleteQuantum(*user, "QUANTUM_ORDER_QO", &*plain),
              Orders::VerifyResult::Unmet);
    // The order's own computer is all quantum parts; as the player's it meets the requirement.
    auto built = quantum.pcObject->Copy();
    // The copy gets a hash of its own and goes into the inventory, so that the order is completed
    // with a computer the player owns and its removal can be checked.
    built->hwHash = "QPC01";
    user->inventory->pc.push_back(built);
    const float btc = user->currency->BTC();
    ASSERT_EQ(Orders::CompleteQuantum(*user, "QUANTUM_ORDER_QO", built.get()),
              Orders::VerifyResult::Paid);
    EXPECT_FLOAT_EQ(user->currency->BTC(), btc + 20);
    EXPECT_TRUE(user->quantumOrderDone);
    EXPECT_FALSE(user->orders->HasQuantumOrder());
    EXPECT_TRUE(user->inventory->pc.empty());
}

TEST_F(OrdersTest, ARestartInTheMiddleOfAnAcceptedOrderKeepsIt) {
    UpgradeOrder();
    ASSERT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::Accepted);
    user->inventory->pc[0]->powerSupply->hwHash = "SWAP1";  // work begun on it
    DataBaseController::SaveLocalUser();
    // The save has to be written out before the state is reset, or the load below would not find
    // the accepted order.
    ASSERT_TRUE(DataBaseController::FlushSave());
    // Held by value, because the user this order belongs to is replaced by the load.
    const Order before = *Open("UPG01");
    // A new run reads the record back.
    DataBaseController::ResetState();
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    // The fixture still points to the user from before the reset. It must be pointed at the loaded
    // one, or the checks below, and Open with them, would read the old record.
    user = DataBaseController::localUser();
    ASSERT_TRUE(user);
    const Order* after = Open("UPG01");
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->accepted);
    EXPECT_EQ(JSON::To(*after), JSON::To(before));
    auto own = Orders::CustomerPCInInventory(*user, *after);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->powerSupply->hwHash, "SWAP1");
    // The swap is still seen after the restart: the supply was asked for, so no fourfold cost.
    EXPECT_FALSE(Orders::Decline(*user, "UPG01").swapped);
}

class ArrivalTest : public OrdersTest {
protected:
    // Makes the object that brings orders, with its first wait and the bounds of the later ones in
    // seconds. The values are set before any frame runs, so that the first wait already uses them.
    // Equal bounds give a fixed wait.
    OrderSystemController* Arrival(float first = 5, float lo = 10, float hi = 20) {
        auto* go = rig::GameObject::Create("OrderSystem");
        go->SetTag("OrderSystem");
        auto* c = go->AddComponent<OrderSystemController>();
        c->firstOrderInterval = first;
        c->minOrderInterval = lo;
        c->maxOrderInterval = hi;
        return c;
    }
};

TEST_F(ArrivalTest, OrdersArriveAfterTheirWaitsUpToTheLimitAndAreSavedBeforeTheyAreAnnounced) {
    // Keeps the quantum order away, so that the counts below are of regular orders alone.
    user->quantumOrderDone = true;
    int announced = 0;
    Arrival();
    // The default announcement must be in place before the test sets its own; set earlier, the
    // test's callback could be replaced by it.
    Frames(1);
    // The popup is the default announcement; a test's own replaces it.
    ASSERT_TRUE(OrderSystemController::onOrderCome);
    // The stored text is searched inside the callback, at the moment of the announcement. An order
    // saved only afterwards would fail here, although it would look right at the end of the test.
    OrderSystemController::OnOrderCome([&](const Order& o) {
        ++announced;
        DataBaseController::FlushSave();
        EXPECT_NE(Stored().find(o.orderHash), std::string::npos);
    });
    // The first wait is 5 s: 4.8 s falls just short of it, and 0.4 s more, 5.2 s in all, goes just
    // past it.
    Seconds(4.8f);
    EXPECT_TRUE(user->orders->orders.empty());
    Seconds(0.4f);
    ASSERT_EQ(user->orders->orders.size(), 1u);
    EXPECT_EQ(announced, 1);
    // With orders open the waits are 10 to 20 s: none before 10 s, the next by 20 s.
    Seconds(9.5f);
    EXPECT_EQ(user->orders->orders.size(), 1u);
    Seconds(10.6f);
    EXPECT_EQ(user->orders->orders.size(), 2u);
    Seconds(45);
    EXPECT_EQ(user->orders->orders.size(), 3u);
    // At the limit nothing more comes, however long.
    Seconds(120);
    EXPECT_EQ(user->orders->orders.size(), 3u);
    EXPECT_EQ(announced, 3);
    // One gone: a later wait fills the place.
    user->orders->orders.pop_back();
    // Slightly more than the longest wait of 20 s, so a round must end in this time wherever in
    // its wait the routine stands.
    Seconds(21);
    EXPECT_EQ(user->orders->orders.size(), 3u);
    // A higher limit lets more in; switched off, nothing comes.
    user->orders->concurrentOrdersLimit = 4;
    OrderSystemController::DisableComing();
    Seconds(60);
    EXPECT_EQ(user->orders->orders.size(), 3u);
    OrderSystemController::EnableComing();
    Seconds(21);
    EXPECT_EQ(user->orders->orders.size(), 4u);
}

TEST_F(ArrivalTest, ASecondArrivalObjectRemovesItself) {
    user->quantumOrderDone = true;
    // A Ref turns false once its object is destroyed, so both can be tested after one of them has
    // removed itself. A plain pointer could not be.
    rig::Ref<OrderSystemController> first(Arrival(1, 1, 1));
    Frames(1);
    rig::Ref<OrderSystemController> second(Arrival(1, 1, 1));
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    OrderSystemController::OnOrderCome(nullptr);
    // Long enough for one round of 1 s and too short for two. Two routines running side by side
    // would have brought two orders.
    Seconds(1.2f);
    EXPECT_EQ(user->orders->orders.size(), 1u);
}

TEST_F(ArrivalTest, ARoundWithoutAnOrderIsSkippedAndTheRoutineGoesOn) {
    user->quantumOrderDone = true;
    Arrival(1, 1, 1);
    Frames(1);
    OrderSystemController::OnOrderCome(nullptr);
    // A catalogue without computers: no draw succeeds.
    auto cases = HardWareDB::PCCases;
    // The catalogue is static and shared with other tests, so it must be restored. The check
    // before the restoring line is an EXPECT, since an ASSERT would leave the test with the
    // catalogue still empty.
    HardWareDB::PCCases.clear();
    // Three rounds of 1 s pass without an order. The single order after the catalogue is back
    // shows that a failed draw does not end the routine.
    Seconds(3.5f);
    EXPECT_TRUE(user->orders->orders.empty());
    HardWareDB::PCCases = cases;
    Seconds(1.2f);
    EXPECT_EQ(user->orders->orders.size(), 1u);
}

// The quantum order comes only when the tutorial is passed, the order has not been done and none
// is open yet. Each of the last three cases breaks one of these conditions.
TEST_F(ArrivalTest, TheQuantumOrderComesOnceAfterTheTutorial) {
    struct Case {
        bool passed, done, alreadyOpen;
        size_t quantum;
    } cases[] = {{true, false, false, 1},
                 {false, false, false, 0},
                 {true, true, false, 0},
                 {true, false, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.passed << c.done << c.alreadyOpen);
        user->orders->orders.clear();
        Order regular;
        regular.orderHash = "REG01";
        // A regular order already in the list makes the place of the quantum one visible: it must
        // go in at the front, before REG01.
        user->orders->orders.push_back(regular);
        user->tutorialPassed = c.passed;
        user->quantumOrderDone = c.done;
        if (c.alreadyOpen) user->orders->orders.push_back(OrderSystemController::QuantumOrder());
        // Waits of 1000 s keep regular orders from arriving during the few frames of the test.
        auto* a = Arrival(1000, 1000, 1000);
        Frames(3);
        size_t n = 0;
        for (const auto& o : user->orders->orders) n += o.orderType == OrderType::Quantum;
        EXPECT_EQ(n, c.quantum);
        if (c.quantum && !c.alreadyOpen) {
            EXPECT_EQ(user->orders->orders[0].orderHash, "QUANTUM_ORDER_QO");
        }
        // Destroyed at once, since the next case creates another arrival object, which would
        // remove itself if this one were still there.
        rig::Object::DestroyImmediate(a->gameObject());
    }
}

// ---- the window

class OrdersPanelTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
    }
    void TearDown() override {
        rig::Templates::ClearCache();
        OrdersTest::TearDown();
    }
    // Opens the window from its prefab under the canvas and runs one frame, so that it has filled
    // itself from the user's record. Orders must therefore be in the record before the call. A
    // missing prefab is recorded as a failure and gives null, which callers have to check.
    OrdersSystemHandler* OpenPanel() {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Orders/OrdersPanel");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        auto* w = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        Frames(1);
        return w->GetComponent<OrdersSystemHandler>();
    }
    rig::GameObject* At(OrdersSystemHandler* h, const std::string& path) {
        rig::Transform* t = h->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    rig::GameObject* canvas = nullptr;
};

TEST_F(OrdersPanelTest, WithNoOrderOnlyTheNoticeShows) {
    auto* h = OpenPanel();
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->NoOrdersPanel->activeInHierarchy());
    EXPECT_FALSE(h->CustomersList->activeInHierarchy());
    EXPECT_FALSE(h->MainOrderPanel->activeInHierarchy());
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
}

TEST_F(OrdersPanelTest, ItOpensOnTheFirstRegularOrderAndColoursTheCustomersComputer) {
    // The quantum order is put first on purpose: the window must pass over it and open on UPG01,
    // the second in the list.
    user->orders->orders.push_back(OrderSystemController::QuantumOrder());
    const Order upgrade = UpgradeOrder(300);
    Order create;
    create.orderHash = "CRE01";
    create.orderType = OrderType::Create;
    create.requirements[Kind::Socket] = 0;
    create.reward = RewardOrder(100, 100, 300);
    user->orders->orders.push_back(create);
    auto* h = OpenPanel();
    ASSERT_TRUE(h);
    ASSERT_EQ(h->Customers.size(), 3u);
    ASSERT_TRUE(h->activeOrder);
    EXPECT_EQ(h->activeOrder->orderHash, "UPG01");
    // A new upgrade order shows the customer's computer and a tenth of REP as the penalty.
    ASSERT_TRUE(h->activePC);
    EXPECT_EQ(h->activePC->hwHash, upgrade.pcObject->hwHash);
    EXPECT_EQ(h->PenaltyValue->text(), "-30");
    EXPECT_TRUE(h->AcceptButton->activeSelf());
    EXPECT_FALSE(h->VerifyButton->activeSelf());
    ASSERT_EQ(h->RequirementsPanel->transform()->childCount(), 1);

    // Accepted: the verify button, half REP, the computer in the inventory.
    h->AcceptOrder();
    Frames(1);
    EXPECT_TRUE(Open("UPG01")->accepted);
    EXPECT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_EQ(h->PenaltyValue->text(), "-150");
    EXPECT_FALSE(h->AcceptButton->activeSelf());
    EXPECT_TRUE(h->VerifyButton->activeSelf());
    // Before accepting, the window shows the computer kept in the order. From here on it shows the
    // very object in the inventory, so work done on it in the room is what gets verified.
    EXPECT_EQ(h->activePC, user->inventory->pc[0]);

    // The creation order: no preview until a computer is picked; customers' computers are
    // never offered.
    h->SelectCustomer(*Open("CRE01"));
    EXPECT_FALSE(h->activePC);
    EXPECT_FALSE(h->PCPreviewIcon->activeSelf());
    // The room now holds two computers, the customer's and this one of the player's own. Only one
    // button may appear, and it is named after the computer's hash.
    user->inventory->pc.push_back(GenerateRandom()->Copy());
    user->inventory->pc.back()->hwHash = "MINE1";
    h->OpenPCSelectionPanel();
    Frames(1);
    ASSERT_EQ(h->PCSelectionButtons.size(), 1u);
    EXPECT_EQ(h->PCSelectionButtons[0]->name(), "MINE1");
    h->PCSelectionButtons[0]->GetComponent<rig::Button>()->onClick.Invoke();
    ASSERT_TRUE(h->activePC);
    EXPECT_EQ(h->activePC->hwHash, "MINE1");
    EXPECT_NE(h->activePC, user->inventory->pc.back());  // a copy
    h->GenerateMainOrderPanel();
    EXPECT_TRUE(h->PCPreviewIcon->activeSelf());

    // The quantum customer opens the quantum panel.
    h->SelectCustomer(user->orders->orders[0]);
    EXPECT_TRUE(h->quantumPanel->activeSelf());
    EXPECT_FALSE(h->MainOrderPanel->activeSelf());
}

TEST_F(OrdersPanelTest, DecliningTheLastOrderClosesTheWindow) {
    UpgradeOrder(300);
    ASSERT_EQ(Orders::Accept(*user, "UPG01"), Orders::AcceptResult::Accepted);
    // Leaves an accepted order without its computer, so the window has none to show. Declining
    // must still work from there.
    user->inventory->pc.clear();  // the customer's computer is gone
    auto* h = OpenPanel();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->activePC);
    // The window destroys itself after the last order is declined, so h must not be used after
    // that; the Ref can still be asked.
    rig::Ref<OrdersSystemHandler> ref(h);
    h->DeclineOrder();
    Seconds(0.5f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(user->orders->orders.empty());
    EXPECT_EQ(user->stats->reputation, 0);  // 150 asked, 100 held
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
}

TEST_F(OrdersPanelTest, RequirementLinesFillTheValueAndNameUnknownKinds) {
    // The texts are kept in static maps. They are emptied first, so that Socket surely has no
    // entry and the fallback text is what gets tested.
    OrdersSystemHandler::requirements.clear();
    OrdersSystemHandler::requirements[Kind::PSPower] = "A supply of {0} W or more";
    EXPECT_EQ(OrdersSystemHandler::RequirementLine(Kind::PSPower, 600),
              "A supply of 600 W or more");
    EXPECT_EQ(OrdersSystemHandler::RequirementLine(Kind::Socket, 2), "Unknown requirement");
    OrdersSystemHandler::shortDescriptions.clear();
    EXPECT_EQ(OrdersSystemHandler::ShortDescriptionOf(OrderType::Create), "Unknown Type");
}

}  // namespace
