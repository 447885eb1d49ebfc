#pragma once
// A fixture for the shared widgets: a World with the game registered (GameSetup),
// a "Canvas" and a timer service; the global switches start as in a fresh process
// (WorldTest resets them).

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/tests/UITestSupport.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"

namespace coretest {

class CoreUITest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        rig::GameObject::Create("TimeService")->AddComponent<TimeService>();
        canvas = rig::testing::MakeCanvas("Canvas");
    }
    static glm::vec2 At(glm::vec2 p) { return glm::vec2(960, 540) + p; }
    void Press(glm::vec2 p) {
        rig::Input::FeedPointerDown(0, At(p));
        Frames(1);
    }
    void Release(glm::vec2 p) {
        rig::Input::FeedPointerUp(0, At(p));
        Frames(1);
    }
    rig::GameObject* canvas = nullptr;
};

}  // namespace coretest
