/*
 * Gives each view test a fresh world and helpers that reach prefab children by path. SetUp runs
 * GameSetup::Register before it loads a prefab, then puts up the prefab registry, the controller
 * and the canvas and lets one frame pass before the test body starts. The hooks on
 * HWContextMenuController are static and outlast a test, so TearDown resets them.
 */
#pragma once
// A scene as the game sets it up for the part views: the shipped window registry, the
// colour tables of the shipped GameController and a canvas, with the shipped catalogue.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/setup/GameSetup.h"

class ViewsTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        rig::Templates::ClearCache();
        // The catalogue is static and stays filled between tests, so only a test that finds it
        // empty loads it.
        if (Caseworks::Data::HardWareDB::Items().empty()) {
            ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        }
        rig::GameObject::Instantiate(Load("Prefabs/PrefabsController"))
            ->SetName("PrefabsController");
        controller = rig::GameObject::Instantiate(Load("Prefabs/GameController"))
                         ->GetComponent<GameController>();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        canvas->AddComponent<rig::Canvas>();
        // The lambda reads the member at each call, so a test can change energySaving midway. It
        // captures this, so the hook must be cleared before the fixture is gone.
        HWContextMenuController::energySaving = [this] { return energySaving; };
        RayCastController::EnableRayCasts();
        Frames(1);
    }
    void TearDown() override {
        HWContextMenuController::energySaving = nullptr;
        HWContextMenuController::onOpen = nullptr;
        rig::Templates::ClearCache();
        WorldTest::TearDown();
    }
    static rig::GameObject* Load(const std::string& path) {
        rig::GameObject* go = rig::Resources::Load<rig::GameObject>(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    template <class T>
    static std::shared_ptr<T> First(const std::vector<std::shared_ptr<T>>& list) {
        EXPECT_FALSE(list.empty());
        return list.front();
    }
    static rig::GameObject* Child(rig::GameObject* root, const std::string& path) {
        rig::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Invokes the click event directly, with no pointer or ray cast involved. A missing child
    // fails the test but ends only this helper; the caller runs on.
    static void Press(rig::GameObject* root, const std::string& path) {
        rig::GameObject* go = Child(root, path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<rig::Button>()->onClick.Invoke();
    }
    // A missing child or text comes back as a marker holding the path, so a failed comparison
    // shows which lookup went wrong.
    static std::string TextOf(rig::GameObject* root, const std::string& path) {
        rig::GameObject* go = Child(root, path);
        auto* t = go ? go->GetComponent<rig::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }

    GameController* controller = nullptr;
    rig::GameObject* canvas = nullptr;
    bool energySaving = true;
};
