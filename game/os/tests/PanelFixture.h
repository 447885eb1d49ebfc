/*
 * Builds the starting state in SetUp, and its helpers then work on the fields filled there.
 * AddComputer puts a record into the player's inventory, Open makes a live panel for one under the
 * canvas, and Find, TextAt and Tap reach into that panel by transform path. A derived fixture that
 * overrides SetUp or TearDown must call the ones here, because the helpers use user and canvas
 * without checking them.
 */
#pragma once
// A world with the whole game set up, a local player and one complete computer, and the
// system panel opened on its real template for that computer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/os/SoftwareController.h"
#include "game/pcmodel/tests/PCParts.h"
#include "game/setup/GameSetup.h"
#include "game/user/User.h"
#include "game/user/tests/UserFixture.h"

namespace os_testing {

class PanelFixture : public Caseworks::User::testing::UserTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        UserTest::SetUp();
        GameSetup::SetUp(*world);
        user = NewLocalUser("Ada", 2);
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        // Panels closed while their computer is running are parked under this object.
        rig::GameObject::Create<rig::RectTransform>("SaveActiveMonitorsPanel", canvas->transform());
        computer = AddComputer("PC001");
    }
    void TearDown() override {
        // The time scale is global, and the panel's keyboard can raise it.
        rig::Time::SetTimeScale(1);
        UserTest::TearDown();
    }

    std::shared_ptr<Caseworks::Data::PC> AddComputer(const std::string& hash) {
        auto pc = std::make_shared<Caseworks::Data::PC>(Caseworks::Data::testing::MakeCompletePC());
        pc->hwHash = hash;
        pc->motherBoard->manufacturer = "ASOS";
        pc->InitializeBIOS();
        // The inventory shares this pointer, so tests see the game's changes through the returned
        // one.
        user->GetInventory()->pc.push_back(pc);
        return pc;
    }
    SoftwareController* Open(const std::shared_ptr<Caseworks::Data::PC>& pc) {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/OSPanel");
        EXPECT_NE(tpl, nullptr);
        rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        // The hash as name lets a test find the panel with GameObject::Find.
        go->SetName(*pc->hwHash);
        auto* c = go->GetComponent<SoftwareController>();
        // The index is fixed at 0, the place of the computer that SetUp adds.
        c->Bind(pc, 0);
        Frames(1);
        return c;
    }
    rig::GameObject* Find(SoftwareController* c, const std::string& path) {
        rig::Transform* t = c->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    std::string TextAt(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        auto* text = go ? go->GetComponent<rig::Text>() : nullptr;
        return text ? text->text() : std::string("<no text>");
    }
    // Fires the click event directly, without pointer input. A failed assertion leaves only Tap,
    // and the calling test runs on.
    void Tap(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<rig::Button>()->onClick.Invoke();
    }

    std::shared_ptr<Caseworks::User::User> user;
    std::shared_ptr<Caseworks::Data::PC> computer;
    rig::GameObject* canvas = nullptr;
};

}  // namespace os_testing
