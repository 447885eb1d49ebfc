#pragma once
// A fixture for the shared widgets: a World with the core component types registered,
// a "Canvas", a timer service and the global switches at their start values.

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/tests/UITestSupport.h"
#include "game/core/CoreComponents.h"
#include "game/core/RayCastController.h"
#include "game/core/TimeService.h"
#include "game/core/TutorialController.h"

namespace coretest {

class CoreUITest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CoreComponents::Register();
        RayCastController::RayCastsEnabled = true;
        TutorialController::isPlaying = false;
        rig::GameObject::Create("TimeService")->AddComponent<TimeService>();
        canvas = rig::testing::MakeCanvas("Canvas");
    }
    void TearDown() override {
        RayCastController::RayCastsEnabled = true;
        TutorialController::isPlaying = false;
        WorldTest::TearDown();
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
