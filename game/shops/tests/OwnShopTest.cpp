// The own shop: its three panels by the shop's state, listing a computer from the picker
// through the sale panel, taking it back, the upgrade, and the simulated buyers paying a
// listing into the saved record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "engine/GameObject.h"
#include "engine/World.h"

#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/NumberFormat.h"
#include "game/core/ui/PopupDialog.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/room/SellPCController.h"
#include "game/shops/OwnShop.h"
#include "game/shops/ShopComponents.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {
namespace {

using User::UserOperations;

class OwnShopTest : public testing::ShopsTest {
protected:
    void TearDown() override {
        OwnShopProcessController::onPurchase = nullptr;
        ShopsTest::TearDown();
    }
    // A computer of fitting catalogue parts, stored in the room.
    std::shared_ptr<Data::PC> StoredComputer() {
        auto pc = Data::GenerateRandom();
        EXPECT_TRUE(pc);
        if (!pc) return nullptr;
        auto shared = std::make_shared<Data::PC>(std::move(*pc));
        EXPECT_TRUE(UserOperations::AddComputer(*user, shared));
        return shared;
    }
    rig::Transform* Canvas() { return rig::GameObject::Find("Canvas")->transform(); }
    static void Press(rig::Transform* t) {
        ASSERT_TRUE(t);
        ShopsTest::Press(t->gameObject());
    }
    OwnShopController* LoadShop() {
        EXPECT_TRUE(rig::SceneManager::LoadScene("OwnShop"));
        Frames(3);
        return rig::GameObject::FindObjectOfType<OwnShopController>();
    }
    // The sale panel of `pc`, opened as the player opens it: the shop's sell button, then the
    // computer in the picker. Null when either did not open.
    PCSellController* OpenSalePanel(OwnShopController* shop, const std::shared_ptr<Data::PC>& pc) {
        shop->SellPC();
        Frames(1);
        auto* picker = rig::GameObject::FindObjectOfType<PCSelectController>();
        EXPECT_TRUE(picker);
        if (!picker) return nullptr;
        picker->Select(pc);
        Frames(1);
        return rig::GameObject::FindObjectOfType<PCSellController>();
    }
};

TEST_F(OwnShopTest, ABoughtShopIsSetUpThenListsAndTakesBackComputers) {
    user->stats->usrLvl.SetLevel(10);
    user->currency->usd = 6000;  // after the levels' rewards
    auto pc = StoredComputer();
    ASSERT_TRUE(pc);
    OwnShopController* shop = LoadShop();
    ASSERT_TRUE(shop);
    rig::Transform* canvas = Canvas();
    EXPECT_TRUE(shop->PromotionPanel->activeSelf());
    EXPECT_FALSE(shop->MainPanel->activeSelf());
    EXPECT_TRUE(shop->BuyButton->activeSelf()) << "level 10 may buy the shop";

    Press(shop->BuyButton->transform());
    EXPECT_TRUE(user->ownShop->status.bought);
    EXPECT_FLOAT_EQ(user->currency->usd, 1000);
    EXPECT_TRUE(shop->SetupPanel->activeSelf());
    EXPECT_EQ(shop->ShopName->text(), "TESTER");
    EXPECT_TRUE(shop->ShopLogos->transform()->Find("4")->gameObject()->activeSelf());
    Press(shop->LogosGrid->transform()->Find("2"));
    EXPECT_EQ(user->ownShop->parameters.logoId, 2);
    EXPECT_TRUE(shop->ShopLogos->transform()->Find("2")->gameObject()->activeSelf());
    EXPECT_FALSE(shop->ShopLogos->transform()->Find("4")->gameObject()->activeSelf());
    Press(shop->StartButton->transform());
    EXPECT_TRUE(user->ownShop->status.setuped);
    ASSERT_TRUE(shop->MainPanel->activeSelf());
    EXPECT_EQ(shop->LotsPanel->transform()->childCount(), 5) << "five free places";
    EXPECT_TRUE(shop->SellButton->activeSelf());

    // The picker's computer opens the sale panel; its price lists it.
    auto* sale = OpenSalePanel(shop, pc);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->InstantlyPrice->text(),
              "$" + Data::FormatFixed(Data::GetInstantlyPrice(*pc), 2));
    sale->PriceInputField->SetText("-5");
    sale->Sell();
    EXPECT_TRUE(user->ownShop->pcLots.empty()) << "a negative price lists nothing";
    sale->PriceInputField->SetText("1234.5");
    sale->Sell();
    Seconds(1);  // the panel goes
    ASSERT_EQ(user->ownShop->pcLots.size(), 1u);
    EXPECT_FLOAT_EQ(user->ownShop->pcLots[0].price, 1234.5f);
    EXPECT_TRUE(user->inventory->pc.empty());
    EXPECT_EQ(shop->ProductBoxes[0]->transform()->childCount(), 1) << "the computer on a stand";
    EXPECT_EQ(shop->LotsPanel->transform()->childCount(), 5) << "one listing, four free places";
    EXPECT_EQ(UserOperations::CheckInvariants(*user), "");

    // From the stand: a full room keeps the listing ("NO PLACE IN ROOM"), an empty one takes
    // it back.
    user->property->maxCapacityPC = 0;
    shop->ProductBoxes[0]->GetComponent<ProductBoxController>()->onMouseClick();
    Frames(1);
    sale = rig::GameObject::FindObjectOfType<PCSellController>();
    ASSERT_TRUE(sale);
    EXPECT_TRUE(sale->StopButton->activeSelf());
    EXPECT_FALSE(sale->SellButton->activeSelf());
    EXPECT_EQ(sale->PriceInputField->text(), "1234.50");
    sale->Stop();
    Seconds(1);
    EXPECT_EQ(user->ownShop->pcLots.size(), 1u);
    EXPECT_FALSE(PopupDialog::OpenDialogs().empty());
    user->property->maxCapacityPC = 2;
    shop->StopLot(*pc->hwHash, true);
    EXPECT_TRUE(user->ownShop->pcLots.empty());
    ASSERT_EQ(user->inventory->pc.size(), 1u);
    EXPECT_EQ(shop->ProductBoxes[0]->transform()->childCount(), 0);
    (void)canvas;
}

// The sale panel lists a computer's parts kind by kind, each on its kind's line: the board,
// the first processor only, every module and card, the disks of both kinds on the one disk
// line, the supply and the cooler; the case has no line.
TEST_F(OwnShopTest, TheSalePanelListsEachKindOnItsLine) {
    auto pc = StoredComputer();
    ASSERT_TRUE(pc);
    ASSERT_FALSE(pc->CPUs.empty());
    ASSERT_FALSE(Data::HardWareDB::HDDs.empty());
    ASSERT_FALSE(Data::HardWareDB::SSDs.empty());
    pc->CPUs.push_back(std::make_shared<Data::CPU>(*pc->CPUs[0]));
    pc->HDDs = {std::make_shared<Data::HDD>(*Data::HardWareDB::HDDs[0])};
    pc->SSDs = {std::make_shared<Data::SSD>(*Data::HardWareDB::SSDs[0])};
    OwnShopController* shop = LoadShop();
    ASSERT_TRUE(shop);
    auto* sale = OpenSalePanel(shop, pc);
    ASSERT_TRUE(sale);
    ASSERT_TRUE(sale->HWListPanel);

    struct Line {
        std::string tpl, text;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> expected;
    auto add = [&](const rig::Ref<rig::GameObject>& tpl, const Data::Item* part) {
        ASSERT_TRUE(tpl);
        expected.push_back({tpl->name() + "(Clone)", part->ShortName()});
    };
    add(sale->MBLinePrefab, pc->motherBoard.get());
    add(sale->CPULinePrefab, pc->CPUs[0].get());
    for (const auto& m : pc->RAMs) add(sale->RAMLinePrefab, m.get());
    for (const auto& v : pc->videoCards) add(sale->GPULinePrefab, v.get());
    add(sale->DiskLinePrefab, pc->HDDs[0].get());
    add(sale->DiskLinePrefab, pc->SSDs[0].get());
    add(sale->PSLinePrefab, pc->powerSupply.get());
    add(sale->CoolerLinePrefab, pc->cooler.get());
    std::vector<Line> shown;
    for (rig::Transform* line : sale->HWListPanel->transform()->Children()) {
        rig::Transform* text = line->Find("Text");
        ASSERT_TRUE(text);
        shown.push_back(
            {line->gameObject()->name(), text->gameObject()->GetComponent<rig::Text>()->text()});
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(OwnShopTest, AnUpgradeCostsTheLevelTimes250AndAShortFallOpensTheFreePanel) {
    UserOperations::Edit(*user, [](User::User& u) {
        u.ownShop->status.bought = u.ownShop->status.setuped = true;
        u.stats->reputation = 300;
    });
    OwnShopController* shop = LoadShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->UpgradePrice->text(), "250");
    shop->UpgradeShopButton();
    EXPECT_EQ(user->ownShop->parameters.shopLevel, 2);
    EXPECT_EQ(user->stats->reputation, 50);
    EXPECT_EQ(shop->UIShopLevel->text(), "2");
    EXPECT_EQ(shop->UpgradePrice->text(), "500");
    EXPECT_TRUE(shop->OwnShopElements[1]->activeSelf());
    EXPECT_FALSE(shop->OwnShopElements[2]->activeSelf());
    shop->UpgradeShopButton();
    EXPECT_EQ(user->ownShop->parameters.shopLevel, 2);
    EXPECT_TRUE(rig::GameObject::FindObjectOfType<OwnShopFreeUpgradeController>());
}

// Listing a computer ends the system window left running for it (named by its hash); a
// customer's computer is refused with its popup and keeps its window.
TEST_F(OwnShopTest, ListingAComputerClosesItsRunningSystemWindow) {
    UserOperations::Edit(
        *user, [](User::User& u) { u.ownShop->status.bought = u.ownShop->status.setuped = true; });
    auto mine = StoredComputer();
    auto customers = StoredComputer();
    ASSERT_TRUE(mine && customers);
    customers->source = Data::HWSourceType::GivenByTask;
    OwnShopController* shop = LoadShop();
    ASSERT_TRUE(shop);
    rig::Ref<rig::GameObject> mineWindow(rig::GameObject::Create(*mine->hwHash));
    rig::Ref<rig::GameObject> customersWindow(rig::GameObject::Create(*customers->hwHash));
    shop->ListPC(customers, 100);
    Frames(1);
    EXPECT_TRUE(customersWindow);
    EXPECT_TRUE(user->ownShop->pcLots.empty());
    EXPECT_FALSE(PopupDialog::OpenDialogs().empty());
    shop->ListPC(mine, 100);
    Frames(1);
    EXPECT_FALSE(mineWindow);
    EXPECT_EQ(user->ownShop->pcLots.size(), 1u);
}

// A listing at the computer's instant price sells at the first attempt (affordability above
// 1); the buyer pays it into the saved record from any scene, and the shop's views follow.
TEST_F(OwnShopTest, ASimulatedBuyerBuysAListingAndPaysIt) {
    auto pc = StoredComputer();
    ASSERT_TRUE(pc);
    UserOperations::Edit(*user, [](User::User& u) { u.ownShop->status.bought = true; });
    user->currency->usd = 100;
    const float price = std::floor(Data::GetInstantlyPrice(*pc));
    ASSERT_TRUE(UserOperations::ListComputer(*user, pc, price));
    rig::GameObject* go = rig::GameObject::Create("OwnShopProcess");
    go->SetTag("OwnShopProcess");
    auto* buyers = go->AddComponent<OwnShopProcessController>();
    buyers->RequestTimeDelay = 10;
    int refreshed = 0;
    OwnShopProcessController::onPurchase = [&] { ++refreshed; };
    Frames(4 * 60);  // the first attempt comes 5 seconds after the start
    EXPECT_EQ(user->ownShop->pcLots.size(), 1u);
    Frames(2 * 60);
    EXPECT_TRUE(user->ownShop->pcLots.empty());
    EXPECT_FLOAT_EQ(user->currency->usd, 100 + price);
    EXPECT_FLOAT_EQ(user->ownShop->parameters.totalEarnedMoney, price);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(logs->Contains("[RQ]"));
    User::DataBaseController::FlushSave();
    const auto saved = nlohmann::json::parse(Stored());
    EXPECT_NEAR(saved["ownShop"]["parameters"]["totalEarnedMoney"].get<double>(), price, 0.01);
    EXPECT_TRUE(saved["ownShop"]["pcLots"].empty());
    EXPECT_NEAR(saved["currency"]["usd"].get<double>(), 100 + price, 0.01);

    // A price far above the computer's worth is hardly ever bought: a second copy of the
    // buyers removes itself, so one loop tries once every ten seconds.
    auto dear = StoredComputer();
    ASSERT_TRUE(dear);
    ASSERT_TRUE(UserOperations::ListComputer(*user, dear, Data::GetInstantlyPrice(*dear) * 3));
    rig::GameObject* again = rig::GameObject::Create("OwnShopProcess");
    again->SetTag("OwnShopProcess");
    again->AddComponent<OwnShopProcessController>();
    Frames(2);
    EXPECT_EQ(rig::GameObject::FindGameObjectsWithTag("OwnShopProcess").size(), 1u);
    Frames(60 * 60);
    EXPECT_EQ(user->ownShop->pcLots.size(), 1u) << "(1/3)^5 x 1.05: about 0.4% a try";
}

}  // namespace
}  // namespace Caseworks::Shops
