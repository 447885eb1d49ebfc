/*
 * Drives the button components as a player or the game would and checks the callbacks they fire
 * and the state they leave. The fixture supplies a plain button, and each test adds the one
 * component it is about. Pointer tests feed input and then step frames of 0.05 s, so hold times
 * follow from frame counts and not from the real clock. The other tests call the component or the
 * button's click event directly.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/tests/CoreUITestSupport.h"
#include "game/core/ui/AdvancedButton.h"
#include "game/core/ui/ButtonImageColorSwaper.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/ButtonSwitcher.h"

namespace coretest {
namespace {

using rig::GameObject;
using rig::testing::MakeRect;

class ButtonTest : public CoreUITest {
protected:
    GameObject* MakeButton() {
        GameObject* go = MakeRect("Button", canvas, {0, 0}, {200, 100});
        go->AddComponent<rig::Image>();
        go->AddComponent<rig::Button>();
        return go;
    }
};

TEST_F(ButtonTest, AdvancedButtonTellsClicksFromLongClicks) {
    struct Case {
        const char* what;
        // The press itself takes one more frame, so 4 means 5 x 0.05 = 0.25 s, short of the 500 ms
        // delay set below, and 12 means 13 x 0.05 = 0.65 s, past it.
        int holdFrames;  // of 0.05 s before the release
        glm::vec2 releaseAt;
        bool interactable, tutorial;
        int clicks, longClicks;
        // Tells when the long click comes: in the "hold" case it is already counted before the
        // release, and the release then adds no click. During a tutorial the same hold counts as
        // an ordinary click.
        int longClicksWhileHeld;
    };
    const Case cases[] = {
        {"short press", 4, {0, 0}, true, false, 1, 0, 0},
        {"hold", 12, {0, 0}, true, false, 0, 1, 1},
        {"press, move, release", 4, {30, 0}, true, false, 0, 0, 0},
        {"hold and move", 12, {30, 0}, true, false, 0, 0, 0},
        {"not interactable", 12, {0, 0}, false, false, 0, 0, 0},
        {"tutorial hold", 12, {0, 0}, true, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        GameObject* go = MakeButton();
        auto* ab = go->AddComponent<AdvancedButton>();
        ab->longClickDelay = 500;
        go->GetComponent<rig::Button>()->SetInteractable(c.interactable);
        // This flag is static and outlives the button, so it is reset at the end of each case.
        TutorialController::isPlaying = c.tutorial;
        int clicks = 0, longClicks = 0;
        ab->OnClick([&] { ++clicks; });
        ab->OnLongClick([&] { ++longClicks; });
        Frames(1);
        rig::Input::FeedPointerDown(0, At({0, 0}));
        Frames(1, 0.05f);
        // The move comes one frame after the press, well before the hold time is over, so it can
        // still call off the long click.
        if (c.releaseAt != glm::vec2(0, 0)) rig::Input::FeedPointerMove(0, At(c.releaseAt));
        Frames(c.holdFrames, 0.05f);
        EXPECT_EQ(longClicks, c.longClicksWhileHeld) << c.what;
        rig::Input::FeedPointerUp(0, At(c.releaseAt));
        Frames(1, 0.05f);
        // Another 20 x 0.05 = 1 s, twice the delay, so a long click that fires late would show in
        // the counts below.
        Frames(20, 0.05f);  // a hold timer still pending finds the pointer elsewhere
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(longClicks, c.longClicks) << c.what;
        TutorialController::isPlaying = false;
        // Removes the button at once, since the next case puts a new one in the same place.
        rig::Object::DestroyImmediate(go);
    }
}

TEST_F(ButtonTest, AClickStopsOnlyItsOwnHoldTimer) {
    GameObject* go = MakeButton();
    auto* ab = go->AddComponent<AdvancedButton>();
    ab->longClickDelay = 500;
    int ticks = 0;
    // A timer unrelated to the button; it must keep running when the click ends the button's own
    // hold timer.
    auto interval = TimeService::Interval(
        0.1f, [&] { ++ticks; }, true);
    Frames(1, 0.05f);
    rig::Input::FeedPointerDown(0, At({0, 0}));
    Frames(2, 0.05f);
    rig::Input::FeedPointerUp(0, At({0, 0}));
    Frames(1, 0.05f);
    int before = ticks;
    Frames(10, 0.05f);
    // Ten frames are 0.5 s, or five ticks of 0.1 s; one is allowed to fall outside because of
    // phase and rounding. Had the click stopped every timer, the count would not have moved.
    EXPECT_GE(ticks, before + 4);
}

TEST_F(ButtonTest, LoadingHidesTheContentAndShowsEveryChildAfterwards) {
    GameObject* go = MakeButton();
    GameObject* a = MakeRect("A", go, {0, 0}, {10, 10});
    GameObject* b = MakeRect("B", go, {0, 0}, {10, 10});
    GameObject* circle = MakeRect("LoadingCircle", go, {0, 0}, {10, 10});
    // B is inactive beforehand to show that StopLoading does not restore earlier states: it ends
    // up active, just like A.
    b->SetActive(false);
    auto* loading = go->AddComponent<ButtonLoading>();
    // Nothing hands the circle to the component, which has to find it among the children by
    // itself.
    loading->StartLoading();
    EXPECT_FALSE(go->GetComponent<rig::Button>()->interactable());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(circle->activeSelf());
    loading->StopLoading();
    EXPECT_TRUE(go->GetComponent<rig::Button>()->interactable());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(circle->activeSelf());
}

TEST_F(ButtonTest, SwitcherFlipsOnClicksAndAppliesTheStateColours) {
    GameObject* go = MakeButton();
    auto* sw = go->AddComponent<ButtonSwitcher>();
    sw->States.ActiveState.normalColor = rig::Color::green();
    sw->States.InactiveState.normalColor = rig::Color::red();
    std::vector<bool> seen;
    sw->onValueChange.AddListener([&](bool v) { seen.push_back(v); });
    Frames(1);
    auto* button = go->GetComponent<rig::Button>();
    // Compares with a default colour block, so it fails if the switcher applies either state
    // before the first click.
    EXPECT_EQ(button->colors(), rig::ColorBlock());  // nothing applied at start
    button->onClick.Invoke();
    EXPECT_EQ(button->colors().normalColor, rig::Color::green());
    button->onClick.Invoke();
    EXPECT_EQ(button->colors().normalColor, rig::Color::red());
    // The first click reports true and the second false, so the value starts as false, and each
    // click notifies exactly once.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(sw->Value);
}

TEST_F(ButtonTest, ColorSwaperLeavesANonInteractableButtonAlone) {
    GameObject* go = MakeButton();
    GameObject* image = MakeRect("Image", go, {0, 0}, {10, 10});
    image->AddComponent<rig::Image>()->color = rig::Color::white();
    auto* swaper = go->AddComponent<ButtonImageColorSwaper>();
    swaper->activeColor = rig::Color::green();
    // The same call is made with the button off and then on, so interactability alone decides
    // whether the image turns green.
    go->GetComponent<rig::Button>()->SetInteractable(false);
    swaper->SetActiveState();
    EXPECT_EQ(image->GetComponent<rig::Image>()->color, rig::Color::white());
    go->GetComponent<rig::Button>()->SetInteractable(true);
    swaper->SetActiveState();
    EXPECT_EQ(image->GetComponent<rig::Image>()->color, rig::Color::green());
}

}  // namespace
}  // namespace coretest
