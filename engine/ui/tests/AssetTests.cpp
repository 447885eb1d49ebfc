/*
 * Writes small JSON files into a temporary asset folder, loads them through the real loaders and
 * checks what gets built. The fixture points Resources at that folder and clears the template
 * cache before and after each test, so nothing loaded earlier is reused. Probe is a component that
 * records the calls made by events and clips, which makes bindings and timing visible. The tests
 * cover copying, error reports, path limits, lazy loading, scenes and animation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIComponents.h"

namespace rig::testing {
namespace {

// Counts the calls that scene data makes.
struct Probe : MonoBehaviour {
    std::vector<std::string> calls;
    // Game time of each Finish call, used to check in which frame a clip's end event fires.
    std::vector<double> times;
    Ref<Text> label;
    Ref<GameObject> spawn;
    float level = 0;
    void Finish() {
        calls.push_back("Finish");
        times.push_back(World::Current().time());
    }
    void Say(std::string s) { calls.push_back("Say:" + s); }
    void Hide() { gameObject()->SetActive(false); }
    // Moves label from the template's Text to the matching one in the copy. spawn is not remapped,
    // since it names a separate template rather than an object in the tree.
    void OnCloned(const CloneMap& m) override { m.Remap(label); }
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("spawn", spawn);
        v("level", level);
    }
};

class AssetTest : public WorldTest {
protected:
    // The base comes first because it provides dir. The root must be switched before anything is
    // loaded, and Probe registered before any JSON names it.
    void SetUp() override {
        WorldTest::SetUp();
        savedRoot = Resources::Root();
        Resources::SetRoot(dir->File("assets"));
        RegisterUIComponents();
        Templates::ClearCache();
        ComponentTypes::Register<Probe>("Probe");
        Methods::Register<Probe>("Probe", "Finish", &Probe::Finish);
        Methods::Register<Probe>("Probe", "Say", &Probe::Say);
        Methods::Register<Probe>("Probe", "Hide", &Probe::Hide);
    }
    void TearDown() override {
        // Templates from this test's folder must not stay cached for the next test, which may
        // write other content under the same path.
        Templates::ClearCache();
        Resources::SetRoot(savedRoot);
        WorldTest::TearDown();
    }
    // Takes a path relative to the asset root and creates the folders in between. The temporary
    // stream closes at the end of the statement, so the text can be read back at once.
    void Write(const std::string& path, const std::string& text) {
        std::string file = dir->File("assets/" + path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text;
    }
    std::string savedRoot;
};

// Exercises references in both directions: Probe on the root points down to Header/Text, and the
// button on Close calls Say on the root's Probe. The Fade clip is named here, but its file is
// written just by the tests that play it.
const char* kPanel = R"({
  "name": "NoMoney", "tag": "Popup",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Image", "color": "#00000080"},
    {"type": "Probe", "label": {"ref": "Header/Text"}, "level": 3},
    {"type": "Animation", "clips": ["Fade"]}
  ],
  "children": [
    {"name": "Header", "rect": {"sizeDelta": [400, 80]}, "children": [
      {"name": "Text", "components": [{"type": "Text", "text": "Not enough money", "fontSize": 40,
                                       "alignment": "MiddleCenter"}]}
    ]},
    {"name": "Close", "active": false, "components": [
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "Say", "argument": "close"}]}
    ]}
  ]
})";

TEST_F(AssetTest, TemplateLoadsAndCopiesWithReferencesIntoTheCopy) {
    Write("Prefabs/NoMoney.json", kPanel);
    GameObject* tpl = Resources::Load<GameObject>("Prefabs/NoMoney");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->isAsset());
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/NoMoney"), tpl);  // loaded once

    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    // The template is an asset, so the test works on a copy of it placed under a canvas.
    GameObject* copy = GameObject::Instantiate(tpl, canvas->transform());
    EXPECT_EQ(copy->name(), "NoMoney(Clone)");
    EXPECT_EQ(copy->tag(), "Popup");
    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->level, 3);
    ASSERT_TRUE(p->label);
    // Comparing objects rather than texts shows that the reference leads into the copy; the
    // template's own label has the same text.
    EXPECT_EQ(p->label->gameObject(), copy->transform()->Find("Header/Text")->gameObject());
    EXPECT_EQ(p->label->text(), "Not enough money");
    EXPECT_EQ(p->label->alignment, TextAnchor::MiddleCenter);
    // The hexadecimal alpha 80 is 128, hence 128 / 255.
    EXPECT_EQ(copy->GetComponent<Image>()->color, Color(0, 0, 0, 128 / 255.0f));
    GameObject* close = copy->transform()->Find("Close")->gameObject();
    EXPECT_FALSE(close->activeSelf());
    // Close is inactive, so OnPointerClick would ignore a click. Invoking the event directly tests
    // the binding alone.
    close->GetComponent<Button>()->onClick.Invoke();
    // The call lands on the copy's Probe, so the event target was moved into the copy as well.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Say:close"}));
}

TEST_F(AssetTest, BadAssetsAreReportedAndTheRestIsBuilt) {
    struct Case {
        const char* doc;
        const char* error;  // a fragment of the report
    };
    // Each document holds one mistake: an unknown type, field or method, an unreadable value, or a
    // reference that leads nowhere.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "no component type 'Nope'"},
        {R"({"name": "A", "components": [{"type": "Image", "colour": "#FFF"}]})",
         "no field 'colour'"},
        {R"({"name": "A", "components": [{"type": "Image", "color": "pink-ish"}]})",
         "expected a colour"},
        {R"({"name": "A", "components": [{"type": "Probe", "label": {"ref": "Missing"}}]})",
         "no object at 'Missing'"},
        {R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "Nope"}]}]})",
         "no method 'Nope'"},
        {R"({"name": "A", "colour": 1})", "no field 'colour'"},
        {R"({"name": "A", "components": [{"type": "Text", "alignment": "Sideways"}]})",
         "expected an enumeration value"},
        {R"({"name": "A", "children": [{"name": "B", "rect": {"size": [1, 2]}}]})",
         "no field 'size'"},
    };
    for (const Case& c : cases) {
        LoadReport report;
        GameObject* go = Templates::FromJson(Json::parse(c.doc), "Prefabs/A", &report);
        // A mistake costs the faulty part and not the object, so a result is expected in each
        // case.
        ASSERT_NE(go, nullptr) << c.doc;
        // Exactly one error is required, so a mistake that set off further reports would fail
        // here.
        ASSERT_EQ(report.errors.size(), 1u) << c.doc << "\n"
                                            << report.errors.front() << "\n"
                                            << report.errors.back();
        EXPECT_NE(report.errors[0].find(c.error), std::string::npos) << report.errors[0];
    }
    // A missing file gives null instead of a placeholder, for templates and sprites alike.
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Avatars/2"), nullptr);
}

// Members of the wrong kind where the loader needs a text, and nesting past the loader's
// bound: one error line naming the asset and the member, and the rest is built.
TEST_F(AssetTest, MembersOfTheWrongKindAreReportedAndTheRestLoads) {
    // Nests 20 levels more than the bound. Each pass of the first loop opens an object and its
    // child array, the second loop closes as many, and the last line closes Top.
    std::string deep = R"({"name": "Top", "children": [)";
    for (int i = 0; i < LoadContext::kMaxDepth + 20; ++i) deep += R"({"name": "L", "children": [)";
    for (int i = 0; i < LoadContext::kMaxDepth + 20; ++i) deep += "]}";
    deep += "]}";
    struct Case {
        std::string doc;
        const char* error;
        const char* built;  // a child that still exists
    };
    // Wrong kinds are tried for the object's name, a component's type and a component entry. In
    // the wide cases the sibling B must survive; in the deep one, the levels near the top.
    const Case cases[] = {
        {R"({"name": 1, "children": [{"name": "B"}]})",
         "Prefabs/A: GameObject.name: expected a string", "B"},
        {R"({"name": "A", "components": [{"type": 5}, {"type": "Image"}], "children": [{"name": "B"}]})",
         "Prefabs/A: A.components[0].type: expected a component type name", "B"},
        {R"({"name": "A", "components": [{"color": "#FFF"}], "children": [{"name": "B"}]})",
         "Prefabs/A: A.components[0].type: expected a component type name", "B"},
        {R"({"name": "A", "components": [7], "children": [{"name": "B"}]})",
         "Prefabs/A: A.components[0]: expected an object", "B"},
        {R"({"name": "A", "children": [{"name": {"x": 1}}, {"name": "B"}]})",
         "Prefabs/A: GameObject.name: expected a string", "B"},
        {deep, "Prefabs/A: children: objects nest deeper than", "L/L/L"},
    };
    for (const Case& c : cases) {
        LoadReport report;
        GameObject* go = Templates::FromJson(Json::parse(c.doc), "Prefabs/A", &report);
        ASSERT_NE(go, nullptr) << c.doc;
        ASSERT_EQ(report.errors.size(), 1u) << c.doc << "\n" << report.errors.front();
        // rfind with position 0 matches at the start alone, so the report has to begin with the
        // asset and the member at fault.
        EXPECT_EQ(report.errors[0].rfind(c.error, 0), 0u) << report.errors[0];
        EXPECT_NE(go->transform()->Find(c.built), nullptr) << c.doc;
    }

    const Case scenes[] = {
        {R"({"objects": [{"name": []}, {"name": "Kept"}]})",
         "Scenes/S: GameObject.name: expected a string", "Kept"},
        {R"({"name": [], "objects": [{"name": "Kept"}]})",
         "Scenes/S: scene.name: expected a string", "Kept"},
        {R"({"objects": [{"name": "Kept", "components": [{"type": null}]}]})",
         "Scenes/S: Kept.components[0].type: expected a component type name", "Kept"},
    };
    for (const Case& c : scenes) {
        LoadReport report;
        // A scene with a faulty member still counts as built.
        EXPECT_TRUE(Templates::BuildScene(Json::parse(c.doc), "Scenes/S", &report)) << c.doc;
        ASSERT_EQ(report.errors.size(), 1u) << c.doc << "\n" << report.errors.front();
        EXPECT_EQ(report.errors[0].rfind(c.error, 0), 0u) << report.errors[0];
        EXPECT_NE(GameObject::Find(c.built), nullptr) << c.doc;
        // The cases all look for an object called Kept, so one left over from an earlier scene
        // would satisfy the next search wrongly.
        for (GameObject* root : World::Current().AllRoots())
            World::Current().DestroyImmediate(root);
    }
}

// A template named by a path that leaves the asset folder is not loaded, however the path
// is written.
TEST_F(AssetTest, TemplatesOutsideTheAssetFolderAreNotLoaded) {
    // The file really exists, one level above the asset root, so a failed load is due to the path
    // and not to a missing file.
    std::ofstream(dir->File("evil.json")) << R"({"name": "Evil"})";
    Write("Prefabs/Good.json", R"({"name": "Good"})");
    struct Case {
        std::string prefab;
        bool loaded;
    };
    // The same outside file is named by its full path, by a step up from the root, and by a step
    // up hidden behind a valid folder. Good shows that an ordinary path still works.
    const Case cases[] = {
        {"Prefabs/Good", true},
        {dir->File("evil"), false},
        {"../evil", false},
        {"Prefabs/../../evil", false},
    };
    for (const Case& c : cases) {
        LoadReport report;
        GameObject* go = Templates::FromJson(
            Json::parse(R"({"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": ")" +
                        c.prefab + R"("}}]})"),
            "Prefabs/A", &report);
        ASSERT_NE(go, nullptr);
        Probe* probe = go->GetComponent<Probe>();
        // The conversion to bool is what resolves the reference, so this also checks that a
        // refused template reads as none.
        EXPECT_EQ(bool(probe->spawn), c.loaded) << c.prefab;
        EXPECT_EQ(report.errors.size(), c.loaded ? 0u : 1u) << c.prefab;
        // The size check above does not stop the test, so the list may be empty here and must be
        // checked before indexing.
        if (!c.loaded && !report.errors.empty()) {
            EXPECT_NE(report.errors[0].find("no template '" + c.prefab + "'"), std::string::npos)
                << report.errors[0];
        }
    }
}

// A template that an asset names is read from its file when it is first used, once, for every
// copy of the reference; a copied tree keeps the reference without reading it.
TEST_F(AssetTest, ANamedTemplateIsReadWhenFirstUsedAndOnce) {
    LogCapture logs;
    Write("Prefabs/Later.json", R"({"name": "Later"})");
    Write("Prefabs/Broken.json", R"({"name": )");
    // Builds an object whose Probe names the given template. No error is expected even for the
    // broken file, because building the holder does not parse it.
    auto build = [](const std::string& prefab) {
        LoadReport report;
        GameObject* go = Templates::FromJson(
            Json::parse(R"({"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": ")" +
                        prefab + R"("}}]})"),
            "Prefabs/A", &report);
        EXPECT_TRUE(report.errors.empty()) << prefab;
        return go;
    };
    GameObject* holder = build("Prefabs/Later");
    ASSERT_NE(holder, nullptr);
    // Changed after the holder was read: what is used is the file as it is when first used.
    Write("Prefabs/Later.json", R"({"name": "Changed before use"})");
    GameObject* copy = GameObject::Instantiate(holder);
    Probe* probe = holder->GetComponent<Probe>();
    Probe* copied = copy->GetComponent<Probe>();
    // Both checks must come before spawn is tested or dereferenced, since that first use loads the
    // template.
    EXPECT_TRUE(probe->spawn.unmade() && copied->spawn.unmade()) << "copying reads nothing";
    // The first use, made through the copy; the holder's own reference is still unread at this
    // point.
    ASSERT_TRUE(copied->spawn);
    EXPECT_EQ(copied->spawn->name(), "Changed before use");
    Write("Prefabs/Later.json", R"({"name": "Changed after use"})");
    // If the holder's reference read the file itself, it would yield a different object named
    // "Changed after use".
    EXPECT_EQ(probe->spawn.get(), copied->spawn.get()) << "read once for every copy";
    // Loading by path returns the same object too, so references and direct loads share one cache.
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Later"), probe->spawn.get());

    // A broken template is reported when it is first used, once, and reads as none.
    GameObject* broken = build("Prefabs/Broken");
    // Nothing may be logged yet: the broken file has been named but not used.
    EXPECT_FALSE(logs.Contains("Template 'Prefabs/Broken' is not valid JSON"));
    Probe* brokenProbe = broken->GetComponent<Probe>();
    EXPECT_FALSE(brokenProbe->spawn);
    // Repeated on purpose: the second use must fail quietly, which the error count of 1 below
    // confirms.
    EXPECT_FALSE(brokenProbe->spawn);
    EXPECT_EQ(logs.Count(LogType::Error), 1);
    EXPECT_TRUE(logs.Contains("Template 'Prefabs/Broken' is not valid JSON"));
}

// Template and scene files go through the guarded parse: text nesting past its bound is
// one error line, not a stack overflow.
TEST_F(AssetTest, DeeplyNestedFilesAreRefused) {
    LogCapture logs;
    // 200,000 opening brackets and as many closing ones: balanced text whose sole problem is its
    // depth, enough to exhaust the stack of an unbounded recursive parser.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    Write("Prefabs/Deep.json", deep);
    Write("Scenes/Deep.json", R"({"objects": )" + deep + "}");
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Deep"), nullptr);
    // The scene is put in the build list and the loader installed first, so that the load reaches
    // the file.
    world->SetBuildList({"Deep"});
    Templates::InstallSceneLoader();
    world->LoadScene("Deep");
    // The message has to name both the asset and the reason, so another parse failure would not
    // pass.
    EXPECT_TRUE(logs.Contains("Template 'Prefabs/Deep' is not valid JSON: The text nests"));
    EXPECT_TRUE(logs.Contains("Scene 'Scenes/Deep' is not valid JSON: The text nests"));
}

TEST_F(AssetTest, SceneLoaderBuildsScenesFromAssets) {
    // Logic refers to a label under a different root object, so the path starts with that root's
    // name and is resolved across the scene.
    Write("Scenes/Main.json", R"({"objects": [
        {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]},
        {"name": "Logic", "components": [{"type": "Probe", "label": {"ref": "Canvas/Label"}}]}
    ]})");
    world->SetBuildList({"Loading", "Main"});
    Templates::InstallSceneLoader();
    // The scene is loaded by its bare name; the loader finds it as Scenes/Main.
    ASSERT_TRUE(world->LoadScene("Main"));
    GameObject* logic = GameObject::Find("Logic");
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->GetComponent<Probe>()->label->text(), "hi");
    EXPECT_NE(GameObject::Find("EventSystem"), nullptr);  // the canvas made one
}

// Level rises from 0 to 6 in 1.5 s, which is 4 per second. The events are listed out of time
// order, so the test can tell that they fire by time and not by position.
const char* kClip = R"({
  "name": "Fade", "length": 1.5,
  "tracks": [
    {"property": "alpha", "keys": [[0, 1], [1.5, 0]]},
    {"path": "Header", "property": "scale", "keys": [[0, [1, 1, 1]], [1.5, [0, 0, 0]]]},
    {"property": "float", "component": "Probe", "field": "level", "keys": [[0, 0], [1.5, 6]]}
  ],
  "events": [{"time": 1.5, "function": "Finish"}, {"time": 0.5, "function": "Say", "argument": "half"}]
})";

TEST_F(AssetTest, ClipsPlayWithEventsOnScaledTime) {
    Write("Prefabs/NoMoney.json", kPanel);
    Write("Animations/Fade.json", kClip);
    // Running at normal and triple speed shows that clips follow the world's scaled time.
    for (float scale : {1.0f, 3.0f}) {
        world->SetTimeScale(scale);
        GameObject* go = GameObject::Instantiate(Resources::Load<GameObject>("Prefabs/NoMoney"));
        auto* anim = go->GetComponent<Animation>();
        auto* probe = go->GetComponent<Probe>();
        // One frame passes before the clock is read, so the new object is already running when the
        // clip starts.
        Frames(1);
        double start = world->time();
        ASSERT_TRUE(anim->Play("Fade"));
        Frames(1, 0.05f);
        EXPECT_TRUE(anim->isPlaying());
        // After one frame of 0.05 s the level is 0.2 at scale 1 and 0.6 at scale 3.
        EXPECT_NEAR(probe->level, 0.05f * scale * 4, 1e-4f);
        // Dividing by the scale gives about 2 s of game time in either run, which is beyond the
        // clip's 1.5 s.
        Seconds(2.0f / scale, 0.05f);
        EXPECT_FALSE(anim->IsPlaying("Fade"));
        EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:half", "Finish"})) << scale;
        // The end event comes in the frame that reaches 1.5 s of game time.
        ASSERT_EQ(probe->times.size(), 1u);
        EXPECT_GE(probe->times[0] - start, 1.5 - 1e-6);
        // The event can be late by less than one frame of game time: 0.05 s at scale 1 and 0.15 s
        // at scale 3.
        EXPECT_LT(probe->times[0] - start, 1.5 + 0.05 * scale);
        EXPECT_NEAR(go->GetComponent<Image>()->color.a, 0.0f, 1e-6f);
        // The track names the path Header, so it is the child that shrinks and not the root.
        EXPECT_EQ(go->transform()->Find("Header")->localScale(), glm::vec3(0.0f));
        EXPECT_FALSE(anim->Play("Unknown"));
        // Removed at once so that the next pass starts without this panel.
        Object::DestroyImmediate(go);
    }
}

TEST_F(AssetTest, QueuedClipsFollowAndStopEndsWithoutEvents) {
    Write("Prefabs/NoMoney.json", kPanel);
    Write("Animations/Fade.json", kClip);
    // This clip has no name of its own and is played by the name of its file.
    Write("Animations/Short.json",
          R"({"length": 0.2, "events": [{"time": 0.2, "function": "Say", "argument": "short"}]})");
    GameObject* go = GameObject::Instantiate(Resources::Load<GameObject>("Prefabs/NoMoney"));
    auto* anim = go->GetComponent<Animation>();
    // Added to this copy's list at run time, as the panel's JSON lists just Fade.
    anim->clips.push_back("Short");
    auto* probe = go->GetComponent<Probe>();
    Frames(1);
    anim->Play("Short");
    anim->PlayQueued("Fade");
    // Long enough for Short to end at 0.2 s and Fade to begin, but well before Fade's first event
    // at 0.5 s.
    Seconds(0.3f, 0.05f);
    EXPECT_TRUE(anim->IsPlaying("Fade"));
    anim->Stop();
    // Had Fade gone on, both its events, at 0.5 s and 1.5 s, would have been recorded by now.
    Seconds(2, 0.05f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:short"}));
}

}  // namespace
}  // namespace rig::testing
