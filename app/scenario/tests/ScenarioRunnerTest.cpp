/*
 * Runs scenario scripts against a small world built in code and checks the verdict, failing line,
 * exit code, message and step count that come back. The fixture registers an empty scene and one
 * with a canvas, a camera and a collider box. The components there answer input by writing log
 * lines, a label or a saved preference, and the scripts' own expectations read those back, so an
 * input step is proved by its effect on the game objects. The tests cover one long passing script,
 * a table of failing ones, the screenshot callback and the ways a script file can be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenario/ScenarioRunner.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/PointerEvents.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "services/PlayerPrefs.h"

namespace rig {
namespace {

// A button that counts its clicks into a label and the saved record.
class PlayButton : public MonoBehaviour, public IPointerClickHandler {
public:
    // Must be set before the first click, since OnPointerClick uses it unchecked; Build assigns it
    // right after adding the component.
    Ref<Text> label;
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override {
        ++clicks;
        label->SetText("Clicked " + std::to_string(clicks));
        // The same count goes out a second way, as JSON under the key "User", so that the
        // preference expectations have something to read: two taps leave {"clicks":2}.
        PlayerPrefs::SetString("User", "{\"clicks\":" + std::to_string(clicks) + "}");
        Debug::Log("Play clicked");
    }
};

// Logs how long it was held, and where a drag ended.
class Handle : public MonoBehaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IEndDragHandler {
public:
    double downAt = 0;
    // Unscaled time, so a script's time scale does not change the measured hold.
    void OnPointerDown(PointerEventData&) override { downAt = Time::unscaledTime(); }
    void OnPointerUp(PointerEventData&) override {
        // Rounded because time advances in whole frames: a hold measured as 1.99 or 2.02 seconds
        // still logs "held 2", where plain truncation would turn 1.99 into 1.
        Debug::Log("held " + std::to_string(int(std::round(Time::unscaledTime() - downAt))));
    }
    // Empty, as the scripts check only where a drag ends, which OnEndDrag logs.
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override {
        // Cut to whole pixels, x only: a drag that ends at 1500,540 logs "dropped at 1500".
        Debug::Log("dropped at " + std::to_string(int(e.position.x)));
    }
};

// Lives in the 3D scene, not on the canvas: a tap reaches it through its BoxCollider and the
// collider events that SetUp installs.
class Box : public MonoBehaviour, public ColliderPointerHandler {
public:
    void OnMouseUpAsButton() override { Debug::Log("Box tapped"); }
};

// Polls in Update instead of handling an event, so it shows that a key press and the game clock
// are visible to ordinary per-frame code while the script runs.
class Back : public MonoBehaviour {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Debug::Log("Back pressed");
        // This is scaled game time. The flag keeps the message to one line for each component;
        // loading Fixture again builds a new component with the flag cleared.
        if (Time::time() >= 2.0 && !logged) {
            logged = true;
            Debug::Log("two seconds of game time");
        }
    }
    bool logged = false;
};

class ScenarioRunnerTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Scripts give places such as 1500,540 in screen pixels, so the screen size is pinned to
        // make them mean the same on each run.
        Canvas::SetScreenSize({1920, 1080});
        ColliderPointerEvents::Install(*world);
        // The order gives the scene indexes: "load 0" in the passing script goes to Empty, which
        // is why Canvas is missing afterwards. "Nowhere" is not in the list, so the case that
        // loads it fails.
        world->SetBuildList({"Empty", "Fixture"});
        world->RegisterSceneBuilder("Empty", [] {});
        world->RegisterSceneBuilder("Fixture", [] { Build(); });
    }

    // Creates the object with a RectTransform as its transform, which is what makes the
    // static_cast below valid. Anchors and pivot keep their defaults; only the offset and the size
    // are set.
    static GameObject* Rect(const std::string& name, GameObject* parent, glm::vec2 pos,
                            glm::vec2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }

    // Static, so that the scene builder's lambda can call it without a capture. It makes new
    // objects at each load, so the click count starts again from 0, while a preference saved by an
    // earlier click is left as it was.
    static void Build() {
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        // Made before the button because the button needs this Text as its label.
        GameObject* label = Rect("Label", canvas, {0, 300}, {400, 60});
        auto* text = label->AddComponent<Text>();
        text->SetText("Not clicked");
        GameObject* play = Rect("Play Button", canvas, {-400, 0}, {200, 80});
        play->AddComponent<Image>();
        play->AddComponent<PlayButton>()->label = text;
        GameObject* handle = Rect("Handle", canvas, {400, 0}, {100, 100});
        handle->AddComponent<Image>();
        handle->AddComponent<Handle>();
        GameObject* name = Rect("Name", canvas, {0, -300}, {400, 60});
        name->AddComponent<Image>();
        name->AddComponent<InputField>();
        // Present but inactive, which sets it apart from a missing object: "expect inactive" must
        // find it and a tap on it must fail.
        Rect("Hidden", canvas, {0, 0}, {10, 10})->SetActive(false);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        GameObject* box = GameObject::Create("Box");
        box->transform()->SetPosition({0, -3, 0});
        box->AddComponent<BoxCollider>();
        box->AddComponent<Box>();
        // Has neither a RectTransform nor a collider; the "tap Keys" failure case relies on that.
        GameObject::Create("Keys")->AddComponent<Back>();
    }
};

// Each expectation reads the effect of the steps before it, so the order of the script matters.
// Press, move and release do by hand what drag does in one step, and they end at 1300 instead of
// 1500 so that the log line of the first drag cannot satisfy the second check.
TEST_F(ScenarioRunnerTest, APassingScriptUsesEveryStep) {
    const char* script = R"(# every kind of step
load Fixture
expect scene Fixture
expect exists "Canvas/Play Button"
expect missing Canvas/Nothing
expect inactive Canvas/Hidden
expect active Canvas/Label
expect text Canvas/Label == "Not clicked"
expect text Canvas/* == "Not clicked"
expect exists Canvas/*
expect missing Canvas/*/Nothing
tap "Canvas/Play Button"
tap "Canvas/Play Button"
expect text Canvas/Label contains "2"
expect user contains "\"clicks\":2"
expect pref User contains "clicks"
expect log contains "Play clicked"
longpress Canvas/Handle 2
expect log contains "held 2"
drag Canvas/Handle 1500,540
expect log contains "dropped at 1500"
press Canvas/Handle
move 1200,540
move 1300,540
release
expect log contains "dropped at 1300"
tap Box
expect log contains "Box tapped"
type Canvas/Name "Ada"
expect text Canvas/Name == "Ada"
escape
expect log contains "Back pressed"
timescale 2
seconds 1
frames 1
expect log contains "two seconds of game time"
load 0
expect missing Canvas
)";
    ScenarioRunner runner(*world);
    ScenarioResult r = runner.Run(script, "pass.txt");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.exitCode, 0);
    // Counts each step line, expectations included, but not the comment at the top. Adding or
    // removing a step in the script changes this number.
    EXPECT_EQ(r.steps, 37);
}

struct FailCase {
    const char* script;
    // Counted from 1 with blank and comment lines included: in the second case the failing step is
    // the second one run, yet its line is 4.
    int line;
    int exitCode;
    // A part of the message, matched anywhere in it; the "file:line:" prefix is checked
    // separately.
    const char* message;
};

TEST_F(ScenarioRunnerTest, StopsAtTheFirstFailureWithItsLine) {
    // Exit code 2 goes with lines refused for their form or range, 1 with steps that were
    // understood but failed. At scale 1 "seconds 600" takes 600 x 60 = 36000 frames, just the
    // limit; at scale 0.01 it would take a hundred times as many, so that line is well formed and
    // fails with 1.
    const FailCase cases[] = {
        {"load Fixture\nexpect text Canvas/Label == \"Clicked 1\"\nexpect exists Canvas", 2, 1,
         "is \"Not clicked\", expected equal to \"Clicked 1\""},
        {"load Fixture\n\n# comment\nexpect exists Canvas/Nope\n", 4, 1,
         "no object at \"Canvas/Nope\""},
        {"load Fixture\ntap Canvas/Hidden", 2, 1, "\"Canvas/Hidden\" is not active"},
        {"load Fixture\ntap Keys", 2, 1, "has no UI rectangle or collider to touch"},
        {"load Nowhere", 1, 1, "could not be loaded"},
        {"load Fixture\nexpect user contains \"x\"", 2, 1, "no preference \"User\""},
        {"load Fixture\nexpect log contains \"never said\"", 2, 1, "no log line contains"},
        {"load Fixture\ntap \"Canvas/Play Button\"\nexpect text Canvas/Label == \"Clicked 2\"", 3,
         1, "expected equal to \"Clicked 2\""},
        {"jump Canvas", 1, 2, "unknown step \"jump\""},
        {"frames many", 1, 2, "whole number"},
        {"expect text Canvas/Label \"x\"", 1, 2, "expected: expect text"},
        {"tap \"Canvas/Play", 1, 2, "unclosed quote"},
        {"timescale 0\nseconds 1", 2, 1, "time scale is 0"},
        // Numbers out of range, and steps that would never end.
        {"frames 3000000000", 1, 2, "N must be at most 36000"},
        {"frames 1e300", 1, 2, "N must be at most"},
        {"frames 1e9", 1, 2, "N must be at most"},
        {"frames -1", 1, 2, "whole number"},
        {"frames nan", 1, 2, "whole number"},
        {"load 1e300", 1, 2, "a scene index must be a whole number from 0"},
        {"load -1", 1, 2, "a scene index must be"},
        {"seconds 1e12", 1, 2, "S must be at most 600"},
        {"seconds inf", 1, 2, "S must be a number"},
        {"load Fixture\nlongpress Canvas/Handle 1e12", 2, 2, "seconds must be at most 600"},
        {"timescale 1e300", 1, 2, "the factor must be at most 100"},
        {"load Fixture\ntap 1e300,5", 2, 2, "a place must lie within"},
        {"timescale 0.01\nseconds 600", 2, 1, "the step needs more than 36000 frames"},
        {"expect", 1, 2, "expect what?"},
        {"expect colour Canvas", 1, 2, "unknown expectation \"colour\""},
        {"longpress a b c", 1, 2, "expected: longpress"},
        // A held press: moved and released only while held, and no other touch meanwhile.
        {"move 10,10", 1, 1, "move: no press is held"},
        {"release", 1, 1, "release: no press is held"},
        {"load Fixture\npress Canvas/Handle\ntap Box", 3, 1, "a press is held"},
        // A screenshot's name becomes a file name: plain, short and never a path.
        {"screenshot ../room", 1, 2, "a screenshot's name is 1 to 64"},
        {"screenshot a/b", 1, 2, "a screenshot's name is"},
        {"screenshot \"\"", 1, 2, "a screenshot's name is"},
        {"screenshot", 1, 2, "expected: screenshot <name>"},
    };
    // The cases share one world and nothing here clears the preferences. The case expecting no
    // preference "User" therefore has to stay before the one that taps the play button, which
    // saves it.
    for (const auto& c : cases) {
        ScenarioRunner runner(*world);
        ScenarioResult r = runner.Run(c.script, "fail.txt");
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.line, c.line) << c.script;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
        EXPECT_NE(r.message.find("fail.txt:" + std::to_string(c.line) + ":"), std::string::npos)
            << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // Undoes what a case leaves behind: some end with a time scale of 0 or 0.01, which would
        // slow or stop the next case, and most have loaded Fixture.
        world->SetTimeScale(1);
        world->LoadScene("Empty");
    }
}

// The screenshot step hands each name to the shooter after the steps before it ran; a
// shooter that fails stops the script there. Without one it only runs a frame.
TEST_F(ScenarioRunnerTest, ScreenshotStepsGoToTheShooterInOrder) {
    ScenarioRunner runner(*world);
    std::vector<std::string> shots;
    runner.SetShooter([&](const std::string& name, std::string& error) {
        // Recorded before the failure is decided, so the refused name is in the list too. The
        // preference is kept beside the name to show which steps had run by then.
        shots.push_back(name + ":" + rig::PlayerPrefs::GetString("User"));
        if (name == "broken") error = "no window";
        return name != "broken";
    });
    ScenarioResult r = runner.Run(
        "load Fixture\nscreenshot 01-start\ntap \"Canvas/Play Button\"\n"
        "screenshot 02_clicked\nscreenshot broken\nframes 1\n",
        "shots.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 5);
    EXPECT_NE(r.message.find("the screenshot was not written: no window"), std::string::npos)
        << r.message;
    // Fatal, because the lines below index the list. Three entries also show that the script got
    // as far as the failing shot.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].rfind("01-start:", 0), 0u);
    EXPECT_NE(shots[1].find("\"clicks\":1"), std::string::npos) << shots[1];

    ScenarioRunner plain(*world);
    const int64_t before = world->frameCount();
    EXPECT_TRUE(plain.Run("screenshot one\n", "plain.txt").ok);
    // Exactly one frame more, so a screenshot step advances the game even when there is no
    // shooter.
    EXPECT_EQ(world->frameCount(), before + 1);
}

TEST_F(ScenarioRunnerTest, AMissingFileIsReported) {
    ScenarioRunner runner(*world);
    ScenarioResult r = runner.RunFile(dir->File("none.txt"));
    EXPECT_FALSE(r.ok);
    // An unreadable file gives the same code as a line that was not understood, not the 1 of a
    // failed expectation.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("cannot be read"), std::string::npos);
}

// Only a regular file within the size bound is run, and a script must hold a step.
TEST_F(ScenarioRunnerTest, ScriptsThatAreNoFileTooLargeOrEmptyFail) {
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned.
    auto write = [this](const std::string& name, const std::string& text) {
        std::ofstream(dir->File(name), std::ios::binary) << text;
        return dir->File(name);
    };
    std::filesystem::create_directories(dir->File("folder"));
    struct Case {
        std::string path;
        const char* message;
    };
    // The huge file is 2^20 + 1 = 1048577 bytes, one over the bound. It holds nothing but '#', so
    // the message is what tells the size check from the "has no steps" one. /dev/zero exists but
    // never ends, so it has to be refused by its kind and not by reading it.
    const Case cases[] = {
        {dir->File("folder"), "cannot be read (not a file)"},
        {"/dev/zero", "cannot be read (not a file)"},
        {write("huge.txt", std::string((1 << 20) + 1, '#')), "is larger than 1048576 bytes"},
        {write("empty.txt", ""), "has no steps"},
        {write("comments.txt", "# nothing\n\n   \n"), "has no steps"},
    };
    for (const Case& c : cases) {
        ScenarioRunner runner(*world);
        ScenarioResult r = runner.RunFile(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_EQ(r.steps, 0) << c.path;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // The counterpart to the refusals: one step in a regular file is enough to pass.
    ScenarioRunner runner(*world);
    ScenarioResult r = runner.RunFile(write("one.txt", "load Fixture\n"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.steps, 1);
}

}  // namespace
}  // namespace rig
