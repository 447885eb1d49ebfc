// The world map: the scroll position kept across a restart, the logos switch, and the shop
// context menu with the companies layer's answers, which come from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/core/ui/PopupDialog.h"
#include "game/shops/LocalShops.h"
#include "game/shops/WorldMap.h"
#include "game/shops/tests/ShopsFixture.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {
namespace {

class WorldMapTest : public testing::ShopsTest {
protected:
    void TearDown() override {
        CompaniesHooks::loaded = nullptr;
        CompaniesHooks::participants = nullptr;
        CompaniesHooks::hasOwner = nullptr;
        CompaniesHooks::userCompany = nullptr;
        CompaniesHooks::join = CompaniesHooks::buy = nullptr;
        CompaniesHooks::activeCompanyName.clear();
        WorldMapController::MarkersEnabled = true;
        LocalShopsController::localShops.clear();
        LocalShopController::activeManufacturer.clear();
        ShopsTest::TearDown();
    }
    WorldMapController* LoadMap() {
        EXPECT_TRUE(rig::SceneManager::LoadScene("WorldMap"));
        Frames(3);
        return rig::GameObject::FindObjectOfType<WorldMapController>();
    }
    static rig::Transform* Marker(const std::string& maker) {
        return rig::GameObject::Find("Canvas")->transform()->Find("Map/Viewport/Content/Map/" +
                                                                  maker);
    }
    static ShopContextMenuController* Menu() {
        return rig::GameObject::FindObjectOfType<ShopContextMenuController>(true);
    }
    void Tap(const std::string& maker) {
        rig::Transform* m = Marker(maker);
        ASSERT_TRUE(m);
        m->gameObject()->GetComponent<LocalShopButton>()->OpenLocalShopContextMenu();
        Frames(1);
    }
    // The companies layer's record, loaded, with answers from a thread of its own.
    void CompaniesLoaded(int members, bool owned) {
        CompaniesHooks::loaded = [] { return true; };
        CompaniesHooks::participants = [members](const std::string&) { return members; };
        CompaniesHooks::hasOwner = [owned](const std::string&) { return owned; };
        CompaniesHooks::userCompany = [] { return std::optional<std::string>(); };
        auto answer = [this](const std::string& company, std::function<void(bool)> done) {
            requests.push_back(company);
            std::thread([done] { done(true); }).join();
        };
        CompaniesHooks::join = answer;
        CompaniesHooks::buy = answer;
    }
    std::string SceneName() const { return rig::World::Current().activeScene().name; }

    std::vector<std::string> requests;
};

TEST_F(WorldMapTest, TheScrollPositionIsKeptAcrossARestart) {
    WorldMapController* map = LoadMap();
    ASSERT_TRUE(map && map->scrollRect);
    EXPECT_EQ(map->scrollRect->normalizedPosition(), glm::vec2(0, 0)) << "first visit";
    map->scrollRect->SetNormalizedPosition({0.75f, 0.25f});
    map->LoadPreviousScene();
    Frames(2);
    EXPECT_EQ(SceneName(), "Main");
    EXPECT_EQ(rig::PlayerPrefs::GetString(WorldMapController::kPositionKey),
              R"({"x":0.75,"y":0.25})");

    // The game ends and starts again: the preferences are read back from their file.
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    map = LoadMap();
    ASSERT_TRUE(map);
    EXPECT_NEAR(map->scrollRect->normalizedPosition().x, 0.75f, 1e-4);
    EXPECT_NEAR(map->scrollRect->normalizedPosition().y, 0.25f, 1e-4);

    // Entering a shop keeps the position too; a damaged preference opens the map at (0, 0).
    map->scrollRect->SetNormalizedPosition({0.5f, 1.0f});
    Tap("INTOL");
    Menu()->EntryLocalShop();
    Frames(2);
    EXPECT_EQ(SceneName(), "LocalShop");
    EXPECT_EQ(LocalShopController::activeManufacturer, "INTOL");
    EXPECT_EQ(rig::PlayerPrefs::GetString(WorldMapController::kPositionKey),
              R"({"x":0.5,"y":1.0})");
    rig::PlayerPrefs::SetString(WorldMapController::kPositionKey, "{not json");
    map = LoadMap();
    EXPECT_EQ(map->scrollRect->normalizedPosition(), glm::vec2(0, 0));
}

TEST_F(WorldMapTest, TheLogosSwitchOffForTheRestOfTheRun) {
    WorldMapController* map = LoadMap();
    ASSERT_TRUE(map);
    map->SwitchMarkers();
    EXPECT_FALSE(Marker("RMD")->Find("ManufacturerImage")->gameObject()->activeSelf());
    map->LoadPreviousScene();
    Frames(2);
    LoadMap();
    EXPECT_FALSE(Marker("RMD")->Find("ManufacturerImage")->gameObject()->activeSelf());
}

TEST_F(WorldMapTest, TheMenuJoinsAndBuysOnlyOnceTheCompaniesAreLoaded) {
    LoadMap();
    Tap("RMD");
    ShopContextMenuController* menu = Menu();
    ASSERT_TRUE(menu && menu->gameObject()->activeSelf());
    EXPECT_EQ(CompaniesHooks::activeCompanyName, "RMD");
    EXPECT_EQ(menu->ManufacturerName->text(), "RMD");
    // Before the companies record: no head count, join and buy wait.
    EXPECT_EQ(menu->ParticipantsIndicator->text(), "- / 300");
    EXPECT_FALSE(menu->JoinButton->GetComponent<rig::Button>()->interactable());
    EXPECT_FALSE(menu->BuyButton->GetComponent<rig::Button>()->interactable());
    menu->JoinToCompany();
    EXPECT_EQ(SceneName(), "WorldMap");

    // A full company with an owner: no buy button, and joining sends no request.
    CompaniesLoaded(300, true);
    menu->GenerateUI();
    EXPECT_EQ(menu->ParticipantsIndicator->text(), "300 / 300");
    EXPECT_FALSE(menu->BuyButton->activeSelf());
    menu->JoinToCompany();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(PopupDialog::OpenDialogs().empty());

    // Short of gems: "Not enough money" and no request.
    CompaniesLoaded(12, false);
    menu->GenerateUI();
    EXPECT_TRUE(menu->BuyButton->activeSelf());
    user->stats->companyGems = 29.8f;
    menu->BuyCompany();
    EXPECT_TRUE(requests.empty());

    // Exactly 30: the answer, given on another thread, is taken up in the next frame; the
    // gems go and the building opens.
    user->stats->companyGems = 30;
    menu->BuyCompany();
    ASSERT_EQ(requests, std::vector<std::string>{"RMD"});
    EXPECT_FLOAT_EQ(user->stats->companyGems, 30) << "nothing before the answer is taken up";
    Frames(2);
    EXPECT_FLOAT_EQ(user->stats->companyGems, 0);
    EXPECT_EQ(SceneName(), "LocalShop");
    EXPECT_EQ(LocalShopController::activeManufacturer, "RMD");

    // A member of the marker's company goes straight into the building.
    LoadMap();
    CompaniesLoaded(12, false);
    CompaniesHooks::userCompany = [] { return std::optional<std::string>("NSI"); };
    Tap("NSI");
    Frames(1);
    EXPECT_EQ(SceneName(), "LocalShop");
    EXPECT_EQ(CompaniesHooks::activeCompanyName, "NSI");
}

}  // namespace
}  // namespace Caseworks::Shops
