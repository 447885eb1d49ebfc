#pragma once
// A world with the whole game registered, the shipped catalogue and its filters, a canvas,
// the shipped window registry and colours, and a local player record.

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/OnlineShopState.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/ui/RayCastController.h"
#include "game/setup/GameSetup.h"
#include "game/shops/OnlineShop.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::Shops::testing {

class ShopsTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        rig::Templates::ClearCache();
        ASSERT_TRUE(GameSetup::SetUp(*world));
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        Caseworks::Data::HWFilter::GenerateHWFilters();
        // The shipped English texts, as the loading scene would have loaded them.
        std::ifstream in(std::string(RIGSMITH_ASSETS_DIR) + "/Languages.json");
        const auto doc = nlohmann::json::parse(in);
        LanguagesService::SetLoadedTable(
            LanguagePreset(doc.at("en").get<LanguagePreset::Dictionary>()));
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        for (const char* tpl : {"Prefabs/PrefabsController", "Prefabs/GameController"})
            if (auto* t = rig::Resources::Load<rig::GameObject>(tpl))
                rig::GameObject::Instantiate(t, nullptr, false)->SetName(t->name());
        user = NewLocalUser();
        user->inventory->pc.clear();
        Frames(1);
    }
    void TearDown() override {
        RayCastController::EnableRayCasts();
        OnlineShopState::opened = false;
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }

    rig::GameObject* At(const std::string& path) {
        rig::Transform* t = canvas->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A shop window opened as the room opens it.
    OnlineShopController* OpenShop() {
        OnlineShopController* shop = OnlineShopController::Open();
        Frames(1);
        return shop;
    }
    // Steps frames until the shop's listing has made its last card.
    void Listed(OnlineShopController* shop) {
        for (int i = 0; i < 400 && shop->Listing(); ++i) Frames(1);
        ASSERT_FALSE(shop->Listing());
    }
    // Taps a button as a player would (its listeners run).
    static void Press(rig::GameObject* go) {
        ASSERT_TRUE(go);
        auto* b = go->GetComponent<rig::Button>();
        ASSERT_TRUE(b);
        b->onClick.Invoke();
    }

    rig::GameObject* canvas = nullptr;
    std::shared_ptr<Caseworks::User::User> user;
};

}  // namespace Caseworks::Shops::testing
