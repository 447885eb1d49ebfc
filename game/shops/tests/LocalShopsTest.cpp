// The local shops: what a restock draws and what it costs, the restock timer on the wall
// clock, and buying a piece, including one sold from a card left open.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <type_traits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/GameController.h"
#include "game/shops/LocalShops.h"
#include "game/shops/ShopComponents.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {
namespace {

using Data::HardWareDB;
using std::chrono::seconds;

class LocalShopsTest : public testing::ShopsTest {
protected:
    void TearDown() override {
        LocalShopsController::localShops.clear();
        LocalShopController::activeManufacturer.clear();
        ShopsTest::TearDown();
    }
};

TEST_F(LocalShopsTest, ARestockDrawsBelowItsLimitFromTheMakersPartsWithoutPaste) {
    struct Case {
        const char* manufacturer;
        int limit;
        int most;  // the largest stock seen over the restocks
    };
    // A maker whose only parts are thermal paste has nothing to draw: its stock is empty,
    // and the draw ends.
    auto paste = std::make_shared<Data::ThermalGrease>(*HardWareDB::ThermalGreases.at(0));
    paste->manufacturer = "PASTEONLY";
    HardWareDB::ThermalGreases.push_back(paste);
    for (const Case& c : {Case{"INTOL", 5, 4}, Case{"INTOL", 1, 0}, Case{"NOBODY", 5, 0},
                          Case{"PASTEONLY", 5, 0}}) {
        SCOPED_TRACE(std::string(c.manufacturer) + " limit " + std::to_string(c.limit));
        LocalShop shop(c.manufacturer, seconds(60), c.limit);
        int most = 0;
        std::set<int> sizes;
        for (int i = 0; i < 200; ++i) {
            shop.Restore();
            sizes.insert(shop.Count());
            most = std::max(most, shop.Count());
            EXPECT_TRUE(shop.tgProducts.empty());
            shop.ForEachList([&](const auto& list, int) {
                for (const auto& offer : list) {
                    ASSERT_TRUE(offer.hardWare);
                    EXPECT_EQ(offer.hardWare->manufacturer, c.manufacturer);
                    EXPECT_EQ(offer.hardWare->hwHash.size(), 5u);
                    EXPECT_FLOAT_EQ(offer.hardWare->wear, 100);
                }
            });
        }
        EXPECT_EQ(most, c.most);
        if (c.most > 0) {
            EXPECT_EQ(sizes.size(), size_t(c.most + 1)) << "every size 0..limit-1";
        }
    }
}

TEST_F(LocalShopsTest, AnOfferCostsTheDiscountedWholeFactoryPrice) {
    GameController* gc = GameController::GetGameControllerInstance();
    ASSERT_TRUE(gc);
    gc->WorldShopDiscount = 0.8f;
    auto cpu = std::make_shared<Data::CPU>(*HardWareDB::cpus.at(0));
    cpu->manufacturer = "ONEPART";
    cpu->rarity = Data::Rarity::Normal;
    cpu->factoryPrice = 199.99f;
    HardWareDB::cpus.push_back(cpu);
    LocalShop shop("ONEPART", seconds(60), 3);
    for (int i = 0; i < 20 && shop.cpuProducts.empty(); ++i) shop.Restore();
    ASSERT_FALSE(shop.cpuProducts.empty());
    EXPECT_FLOAT_EQ(shop.cpuProducts[0].price, 0.97f * 159);
    EXPECT_NE(shop.cpuProducts[0].hardWare, cpu) << "an offer is a copy, not the catalogue's";
    // Exclusive parts are never offered.
    cpu->rarity = Data::Rarity::Exclusive;
    for (int i = 0; i < 20; ++i) {
        shop.Restore();
        EXPECT_EQ(shop.Count(), 0);
    }
}

TEST_F(LocalShopsTest, EachShopRestocksOnItsOwnWallClockTimer) {
    rig::GameObject* go = rig::GameObject::Create("LocalShops");
    go->SetTag("LocalShops");
    auto* controller = go->AddComponent<LocalShopsController>();
    controller->shopConfigs = {{"INTOL", 60, 5}, {"RMD", 90, 5}};
    controller->InitializeShops();
    Frames(1);
    ASSERT_EQ(LocalShopsController::localShops.size(), 2u);
    auto intol = LocalShopsController::GetShopByManufacturer("INTOL");
    auto rmd = LocalShopsController::GetShopByManufacturer("RMD");
    ASSERT_TRUE(intol && rmd);
    EXPECT_FALSE(LocalShopsController::GetShopByManufacturer("ASOS"));
    EXPECT_TRUE(logs->Contains("[Local Shops Controller] Shop <ASOS> NOT FOUND!"));
    int intolRestocks = 0, rmdRestocks = 0;
    intol->OnShopRestore([&] { ++intolRestocks; });
    rmd->OnShopRestore([&] { ++rmdRestocks; });

    // The game's time scale does not hurry the timer: only the wall clock counts.
    world->SetTimeScale(3);
    clock->Advance(seconds(50));
    Frames(1);
    EXPECT_EQ(intolRestocks, 0);
    EXPECT_NEAR(intol->RemainingTimeToRestore().count(), 10, 0.05);
    clock->Advance(seconds(10));
    Frames(1);
    EXPECT_EQ(intolRestocks, 1);
    EXPECT_EQ(rmdRestocks, 0);
    EXPECT_NEAR(intol->RemainingTimeToRestore().count(), 60, 1e-6) << "the next wait begins";
    clock->Advance(seconds(30));
    Frames(1);
    EXPECT_EQ(rmdRestocks, 1);
    EXPECT_EQ(intolRestocks, 1);
    // A wait far past its end gives one restock, then the next full wait.
    clock->Advance(std::chrono::hours(2));
    Frames(1);
    EXPECT_EQ(intolRestocks, 2);
    EXPECT_NEAR(intol->RemainingTimeToRestore().count(), 60, 1e-6);

    // A second controller (the carrying scene loaded again) removes itself and keeps the shops.
    rig::GameObject* again = rig::GameObject::Create("LocalShops");
    again->SetTag("LocalShops");
    again->AddComponent<LocalShopsController>()->shopConfigs = {{"INTOL", 60, 5}};
    Frames(2);
    EXPECT_EQ(LocalShopsController::localShops.size(), 2u);
    EXPECT_EQ(LocalShopsController::GetShopByManufacturer("INTOL"), intol);
}

// The shop interior of the building scene: the maker's signs and counters, the shelves, and
// Each shelf's counter shows the offers of its kinds; the two drives share one counter.
TEST_F(LocalShopsTest, TheCountersShowTheOffersOfEachShelf) {
    LocalShopController::activeManufacturer = "INTOL";
    ASSERT_TRUE(rig::SceneManager::LoadScene("LocalShop"));
    Frames(3);
    auto shop = LocalShopsController::GetShopByManufacturer("INTOL");
    auto* interior = rig::GameObject::FindObjectOfType<LocalShopController>();
    ASSERT_TRUE(shop && interior);
    shop->ForEachList([](auto& list, int) { list.clear(); });
    auto offers = [](auto& list, int n) {
        using T = typename std::decay_t<decltype(list.front().hardWare)>::element_type;
        for (int i = 0; i < n; ++i) list.emplace_back(10.0f, std::make_shared<T>());
    };
    offers(shop->mbProducts, 1);
    offers(shop->cpuProducts, 3);
    offers(shop->hddProducts, 2);
    offers(shop->ssdProducts, 4);
    offers(shop->psProducts, 5);
    offers(shop->tgProducts, 7);
    interior->UpdateHWCounters();
    const std::pair<rig::Ref<rig::Text>*, const char*> expected[] = {
        {&interior->CounterCASE, "0"}, {&interior->CounterMB, "1"},   {&interior->CounterCPU, "3"},
        {&interior->CounterRAM, "0"},  {&interior->CounterVC, "0"},   {&interior->CounterDISK, "6"},
        {&interior->CounterPS, "5"},   {&interior->CounterCOOL, "0"}, {&interior->CounterTG, "7"},
    };
    for (const auto& [label, text] : expected) {
        ASSERT_TRUE(*label);
        EXPECT_EQ((*label)->text(), text) << (*label)->gameObject()->name();
    }
}

// one piece bought through its detail card; the same card pressed again after the piece is
// gone sells nothing.
TEST_F(LocalShopsTest, APieceIsBoughtOnceFromTheShelf) {
    LocalShopController::activeManufacturer = "INTOL";
    ASSERT_TRUE(rig::SceneManager::LoadScene("LocalShop"));
    Frames(3);
    auto shop = LocalShopsController::GetShopByManufacturer("INTOL");
    ASSERT_TRUE(shop);
    auto* interior = rig::GameObject::FindObjectOfType<LocalShopController>();
    ASSERT_TRUE(interior);
    // A stock of at least one piece (a restock refreshes the open interior).
    for (int i = 0; i < 50 && (i == 0 || shop->Count() == 0); ++i) shop->Restore();
    ASSERT_GT(shop->Count(), 0);
    rig::Transform* canvas = rig::GameObject::Find("Canvas")->transform();
    EXPECT_TRUE(canvas->Find("Panel/ManufacturerIcons/INTOL")->gameObject()->activeSelf());
    EXPECT_FALSE(canvas->Find("Panel/ManufacturerIcons/RMD")->gameObject()->activeSelf());
    EXPECT_EQ(interior->CounterTG->text(), "0");
    EXPECT_EQ(interior->CounterCPU->text(), std::to_string(shop->cpuProducts.size()));
    EXPECT_TRUE(canvas->Find("ShopRestored(Clone)")) << "a restock in the interior is announced";

    // Every piece has a model in its box, from the first box on.
    const int stocked = shop->Count();
    for (int i = 0; i < int(interior->productBoxes.size()); ++i)
        EXPECT_EQ(interior->productBoxes[size_t(i)]->transform()->childCount(), i < stocked ? 1 : 0)
            << "box " << i;

    user->currency->usd = 5000;
    const size_t parts =
        user->inventory->cpu.size() + user->inventory->pcCase.size() + user->inventory->ram.size() +
        user->inventory->ssd.size() + user->inventory->cool.size() + user->inventory->mb.size() +
        user->inventory->vc.size() + user->inventory->hdd.size() + user->inventory->ps.size();
    auto* box = interior->productBoxes[0]->GetComponent<ProductBoxController>();
    ASSERT_TRUE(box && box->onMouseClick);
    box->onMouseClick();
    Frames(1);
    rig::Transform* card = canvas->Find("HWContextMenu(Clone)");
    ASSERT_TRUE(card);
    rig::Transform* buy = card->Find("HWContextMenuPanel/BuyButton");
    ASSERT_TRUE(buy);
    auto* buyButton = buy->gameObject()->GetComponent<rig::Button>();
    rig::Ref<rig::Button> sameCard(buyButton);
    buyButton->onClick.Invoke();
    EXPECT_EQ(shop->Count(), stocked - 1);
    EXPECT_LT(user->currency->usd, 5000);
    const float paid = user->currency->usd;
    const size_t after =
        user->inventory->cpu.size() + user->inventory->pcCase.size() + user->inventory->ram.size() +
        user->inventory->ssd.size() + user->inventory->cool.size() + user->inventory->mb.size() +
        user->inventory->vc.size() + user->inventory->hdd.size() + user->inventory->ps.size();
    EXPECT_EQ(after, parts + 1);
    EXPECT_EQ(User::UserOperations::CheckInvariants(*user), "");
    EXPECT_EQ(interior->productBoxes[size_t(stocked - 1)]->transform()->childCount(), 0)
        << "the shelf is refilled from the first box";

    // The same card's buy button again, before the card has gone: the piece is sold, nothing
    // is paid or added.
    ASSERT_TRUE(sameCard);
    sameCard->onClick.Invoke();
    Frames(1);
    EXPECT_FLOAT_EQ(user->currency->usd, paid);
    EXPECT_EQ(shop->Count(), stocked - 1);
    EXPECT_TRUE(logs->Contains("sold out"));

    // Short of money: "NoMoney", stock and balance as they were.
    user->currency->usd = 0;
    if (shop->Count() > 0) {
        interior->productBoxes[0]->GetComponent<ProductBoxController>()->onMouseClick();
        Frames(1);
        rig::Transform* second = canvas->GetChild(canvas->childCount() - 1);
        for (int i = 0; i < canvas->childCount(); ++i)
            if (canvas->GetChild(i)->gameObject()->name() == "HWContextMenu(Clone)")
                second = canvas->GetChild(i);
        second->Find("HWContextMenuPanel/BuyButton")
            ->gameObject()
            ->GetComponent<rig::Button>()
            ->onClick.Invoke();
        Frames(1);
        EXPECT_EQ(shop->Count(), stocked - 1);
        EXPECT_TRUE(canvas->Find("NoMoney(Clone)"));
    }

    // Leaving for the map ends the interior's link to the shop's restocks.
    interior->LoadPreviousScene();
    Frames(2);
    EXPECT_EQ(rig::World::Current().activeScene().name, "WorldMap");
    shop->Restore();  // nothing of the interior runs
}

}  // namespace
}  // namespace Caseworks::Shops
