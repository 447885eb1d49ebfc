/*
 * Checks which mouse callbacks a collider's object receives, and in what order. The fixture puts
 * two boxes before an orthographic camera, each with a component that writes its callbacks to a
 * shared list. Tests feed pointer input at a box's screen position, run frames so that the input
 * is handled, and compare the list. Input has no effect on the list until a frame runs.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/PointerEvents.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

// The list the recorders write to. It points at the fixture's events from SetUp to TearDown and is
// null otherwise, so recorders must be called only in between.
std::vector<std::string>* g_events = nullptr;

// Writes each callback as the object's name and a word, such as "A down", so one list shows the
// order across both boxes.
class Recorder : public MonoBehaviour, public ColliderPointerHandler {
public:
    void OnMouseDown() override { Log("down"); }
    void OnMouseUp() override { Log("up"); }
    void OnMouseUpAsButton() override { Log("click"); }
    void OnMouseEnter() override { Log("enter"); }
    void OnMouseExit() override { Log("exit"); }

private:
    void Log(const char* what) { g_events->push_back(name() + " " + what); }
};

class PointerEventsTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_events = &events;
        Screen::SetResolution(800, 600);
        ColliderPointerEvents::Install(*world);
        GameObject* cam = GameObject::Create("Main Camera");
        // Over finds this camera through Camera::main, which goes by the tag.
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetOrthographic(true);
        // Two boxes side by side: A left of the centre, B right of it.
        a = MakeBox("A", -2);
        b = MakeBox("B", 2);
    }
    void TearDown() override {
        g_events = nullptr;
        // The resolution is global, so it is set again here for the tests that follow.
        Screen::SetResolution(1920, 1080);
        WorldTest::TearDown();
    }
    GameObject* MakeBox(const char* name, float x) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Recorder>();
        return go;
    }
    // Projects the object's centre to the screen and drops the depth. The object must still be
    // alive.
    glm::vec2 Over(GameObject* go) {
        glm::vec3 s = Camera::main()->WorldToScreenPoint(go->transform()->position());
        return {s.x, s.y};
    }
    std::vector<std::string> events;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    const glm::vec2 nowhere{5, 5};
};

struct Gesture {
    const char* what;
    // Where the press starts and ends: 0 nowhere, 1 over A, 2 over B.
    int from, to;
    bool sameFrame;
    std::vector<std::string> expected;
};

TEST_F(PointerEventsTest, PressReleaseAndClick) {
    // The release goes to the box that was pressed, wherever the pointer is by then: "A up" comes
    // even over B. A click needs the release over that same box, and a release with no press
    // behind it gives only the enter.
    const Gesture cases[] = {
        {"tap on A", 1, 1, false, {"A enter", "A down", "A up", "A click"}},
        {"tap on A in one frame", 1, 1, true, {"A enter", "A down", "A up", "A click"}},
        {"press A, release over B",
         1,
         2,
         false,
         {"A enter", "A down", "A exit", "B enter", "A up"}},
        {"press A, release nowhere", 1, 0, false, {"A enter", "A down", "A exit", "A up"}},
        {"press nowhere, release on B", 0, 2, false, {"B enter"}},
    };
    for (const auto& c : cases) {
        auto at = [&](int which) { return which == 1 ? Over(a) : which == 2 ? Over(b) : nowhere; };
        // Moves the pointer off both boxes and lets a frame report any exit before the list is
        // cleared, so each gesture starts from the same state.
        Input::FeedMouseMove(nowhere);
        Frames(1);
        events.clear();
        Input::FeedPointerDown(0, at(c.from));
        // Skipped for a one-frame tap, so that press and release are both waiting when the next
        // frame runs.
        if (!c.sameFrame) {
            Frames(1);
            Input::FeedPointerMove(0, at(c.to));
            Frames(1);
        }
        Input::FeedPointerUp(0, at(c.to));
        Frames(1);
        EXPECT_EQ(events, c.expected) << c.what;
        Input::FeedMouseMove(nowhere);
        Frames(1);
    }
}

TEST_F(PointerEventsTest, DisabledHandlersAndCollidersGetNothing) {
    // A can still be hit but its handler is off; B's handler is on but nothing can hit it. Either
    // is enough to silence a box.
    a->GetComponent<Recorder>()->SetEnabled(false);
    b->GetComponent<BoxCollider>()->SetEnabled(false);
    for (GameObject* go : {a, b}) {
        Input::FeedPointerDown(0, Over(go));
        Frames(1);
        Input::FeedPointerUp(0, Over(go));
        Frames(1);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(PointerEventsTest, ReleaseAfterThePressedObjectIsDestroyedIsHarmless) {
    Input::FeedPointerDown(0, Over(a));
    Frames(1);
    // Destroy takes effect during the next frame, so the release is fed only after that frame has
    // run.
    Object::Destroy(a);
    Frames(1);
    Input::FeedPointerUp(0, Over(b));
    Frames(1);
    // A gets neither exit nor up once it is gone, and B gets no up because the press was not on
    // it.
    EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A down", "B enter"}));
}

}  // namespace
}  // namespace rig
