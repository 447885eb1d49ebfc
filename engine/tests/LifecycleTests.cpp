// Lifecycle order: who is called when, for creation, activation, destruction and scene loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"

namespace {

// Shared by the probes and the cases, which add markers of their own between calls. It outlives a
// single test, so each run has to start by clearing it.
std::vector<std::string> g_calls;

// Writes "<id>.<callback>" for each callback it receives, so the order of calls across several
// objects becomes one list that can be compared whole.
class Probe : public rig::MonoBehaviour {
public:
    std::string id;
    explicit Probe(std::string i = "P") : id(std::move(i)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Looks up another object in Awake: it must already exist when objects are created together.
class Finder : public rig::MonoBehaviour {
public:
    // Read in Awake, so it has to be set before the object wakes. That works inside a scene
    // builder, where waking waits until the builder has returned.
    std::string target;
    bool found = false;
    void Awake() override { found = rig::GameObject::Find(target) != nullptr; }
};

// One scenario and the exact call list it must leave behind.
struct LifecycleCase {
    const char* name;
    // A plain function pointer, so the case lambdas cannot capture anything; the world and the
    // means to advance frames are passed in instead.
    void (*run)(rig::World& w, std::function<void(int)> frames);
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LifecycleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleTest : public rig::testing::WorldTest,
                      public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, CallOrder) {
    // Calls logged by an earlier case, including any made while its world was torn down, would
    // otherwise count against this one.
    g_calls.clear();
    // The wrapper lends the fixture's Frames to lambdas that have no access to the fixture.
    GetParam().run(*world, [this](int n) { Frames(n); });
    EXPECT_EQ(g_calls, GetParam().expected);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"CreateThenFrames",
                      [](rig::World&, auto frames) {
                          auto* go = rig::GameObject::Create("A");
                          go->AddComponent<Probe>("A");
                          // Marks the point where AddComponent has returned: Awake and OnEnable
                          // come before it, while Start waits for the first frame.
                          g_calls.push_back("returned");
                          frames(2);
                      },
                      {"A.Awake", "A.OnEnable", "returned", "A.Start", "A.Update", "A.LateUpdate",
                       "A.Update", "A.LateUpdate"}},
        LifecycleCase{"AddedToInactiveWakesOnActivation",
                      [](rig::World&, auto frames) {
                          auto* go = rig::GameObject::Create("A");
                          // Comes before AddComponent so that the probe is added to an object that
                          // is already inactive and its Awake is held back.
                          go->SetActive(false);
                          go->AddComponent<Probe>("A");
                          frames(1);
                          // The expected list begins with this marker, which proves that the frame
                          // spent inactive made no calls at all.
                          g_calls.push_back("activate");
                          go->SetActive(true);
                          frames(1);
                      },
                      {"activate", "A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
        LifecycleCase{"DeactivateStopsUpdatesAndReactivateDoesNotStartAgain",
                      [](rig::World&, auto frames) {
                          auto* go = rig::GameObject::Create("A");
                          go->AddComponent<Probe>("A");
                          frames(1);
                          go->SetActive(false);
                          // An idle frame: OnDisable is followed directly by OnEnable in the
                          // expected list. Start is missing from the second round because it runs
                          // once in a component's life.
                          frames(1);
                          go->SetActive(true);
                          frames(1);
                      },
                      {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                       "A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}},
        LifecycleCase{"DisabledComponentStartsWhenEnabled",
                      [](rig::World&, auto frames) {
                          auto* go = rig::GameObject::Create("A");
                          auto* p = go->AddComponent<Probe>("A");
                          // Disabled before its first frame, the probe has been woken but not
                          // started. Start stays pending through the idle frame and comes in the
                          // first frame after it is enabled again.
                          p->SetEnabled(false);
                          frames(1);
                          p->SetEnabled(true);
                          frames(1);
                      },
                      {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update",
                       "A.LateUpdate"}},
        LifecycleCase{
            "DeferredDestroyRunsToEndOfFrame",
            [](rig::World&, auto frames) {
                auto* go = rig::GameObject::Create("A");
                go->AddComponent<Probe>("A");
                frames(1);
                // Only a request: the object still gets Update and LateUpdate in the next frame
                // and is torn down at the end of it.
                rig::Object::Destroy(go);
                g_calls.push_back("destroy requested");
                // The second frame shows that nothing is called once the object is gone.
                frames(2);
            },
            {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "destroy requested",
             "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        LifecycleCase{"ImmediateDestroyOfParentTakesChildren",
                      [](rig::World&, auto frames) {
                          auto* parent = rig::GameObject::Create("P");
                          parent->AddComponent<Probe>("P");
                          auto* child = rig::GameObject::Create("C", parent->transform());
                          child->AddComponent<Probe>("C");
                          frames(1);
                          // Drops the creation calls so that the list holds only the teardown.
                          g_calls.clear();
                          // The whole tree is disabled before anything in it is destroyed, parent
                          // first in both passes, and all of it finishes before the call returns.
                          rig::Object::DestroyImmediate(parent);
                          g_calls.push_back("after");
                      },
                      {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy", "after"}},
        LifecycleCase{"NeverWokenComponentGetsNoDestroy",
                      [](rig::World&, auto) {
                          auto* go = rig::GameObject::Create("A");
                          go->SetActive(false);
                          go->AddComponent<Probe>("A");
                          // OnDisable and OnDestroy answer to an earlier OnEnable and Awake. This
                          // probe had neither, so it leaves without a call.
                          rig::Object::DestroyImmediate(go);
                          g_calls.push_back("gone");
                      },
                      {"gone"}},
        LifecycleCase{"SceneLoadDestroysOldWakesNewThenStarts",
                      [](rig::World& w, auto frames) {
                          w.SetBuildList({"First", "Second"});
                          w.RegisterSceneBuilder("First", [] {
                              rig::GameObject::Create("A")->AddComponent<Probe>("A");
                          });
                          w.RegisterSceneBuilder("Second", [] {
                              rig::GameObject::Create("B")->AddComponent<Probe>("B");
                              rig::GameObject::Create("C")->AddComponent<Probe>("C");
                          });
                          // The event falls between waking and starting: listeners find every
                          // object of the new scene awake, but no Start has run yet.
                          w.sceneLoaded.Add([](rig::Scene s, rig::LoadSceneMode) {
                              g_calls.push_back("loaded " + s.name);
                          });
                          w.LoadScene(0);
                          frames(1);
                          // Removes what the first scene logged, including its own "loaded First",
                          // so the list starts with the teardown of A.
                          g_calls.clear();
                          // Requested between frames, the load is carried out at once, so A is
                          // destroyed before B and C are built. The frame after it then runs phase
                          // by phase: both Starts, both Updates, both LateUpdates.
                          w.LoadScene("Second");
                          frames(1);
                      },
                      {"A.OnDisable", "A.OnDestroy", "B.Awake", "B.OnEnable", "C.Awake",
                       "C.OnEnable", "loaded Second", "B.Start", "C.Start", "B.Update", "C.Update",
                       "B.LateUpdate", "C.LateUpdate"}},
        LifecycleCase{"LoadRequestedInsideFrameHappensAtItsEnd",
                      [](rig::World& w, auto frames) {
                          w.SetBuildList({"First", "Second"});
                          w.RegisterSceneBuilder("First", [] {
                              rig::GameObject::Create("A")->AddComponent<Probe>("A");
                          });
                          w.RegisterSceneBuilder("Second", [] {});
                          w.LoadScene(0);
                          frames(1);
                          g_calls.clear();
                          // Asks for the load in the middle of a frame. A still gets its
                          // LateUpdate before it is disabled, which shows that the switch waits
                          // for the end of the frame.
                          w.AddSystem(rig::FramePhase::AfterUpdate, [&w] {
                              // The name check stops the system from asking again once Second is
                              // active.
                              if (w.activeScene().name == "First") w.LoadScene(1);
                          });
                          frames(1);
                      },
                      {"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

class SceneTest : public rig::testing::WorldTest {};

TEST_F(SceneTest, ObjectsCreatedTogetherWakeAfterTheWholeBatch) {
    world->SetBuildList({"S"});
    // Filled inside the builder but read after the load, so it is declared out here and captured
    // by reference.
    rig::Ref<Finder> finder;
    world->RegisterSceneBuilder("S", [&] {
        finder = rig::GameObject::Create("First")->AddComponent<Finder>();
        // Set after AddComponent has returned, and still in time because Awake has not run yet.
        // The object being looked up is created only on the next line.
        finder->target = "Second";
        rig::GameObject::Create("Second");
    });
    // No frame is run afterwards: a load requested outside a frame has built and woken the scene
    // by the time it returns.
    world->LoadScene(0);
    ASSERT_TRUE(finder);
    EXPECT_TRUE(finder->found);
}

TEST_F(SceneTest, AnUnnamedOrMissingBuildSlotIsRefusedAndTheSceneStays) {
    world->SetBuildList({"A", ""});
    world->RegisterSceneBuilder("A", [] { rig::GameObject::Create("Here"); });
    ASSERT_TRUE(world->LoadScene(0));
    // Slot 1 exists but has an empty name, 2 is past the end of the list and -1 is before its
    // start.
    for (int index : {1, 2, -1}) {
        EXPECT_FALSE(world->LoadScene(index)) << index;
        EXPECT_EQ(world->LoadSceneAsync(index), nullptr) << index;
        // Gives a wrongly queued load the chance to happen before the old scene is checked.
        Frames(1);
        EXPECT_NE(rig::GameObject::Find("Here"), nullptr) << index;
        EXPECT_EQ(rig::SceneManager::GetActiveScene().name, "A");
    }
    // Three indexes, each refused once by LoadScene and once by LoadSceneAsync, make six errors.
    EXPECT_EQ(logs->Count(rig::LogType::Error), 6);
}

TEST_F(SceneTest, SurvivorsOutliveLoadsAndOthersGo) {
    world->SetBuildList({"A", "B"});
    // These references test false once their object is destroyed, so they can be checked after the
    // loads.
    rig::Ref<rig::GameObject> kept, dropped;
    world->RegisterSceneBuilder("A", [&] {
        kept = rig::GameObject::Create("Kept");
        rig::Object::DontDestroyOnLoad(kept.get());
        dropped = rig::GameObject::Create("Dropped");
    });
    world->RegisterSceneBuilder("B", [] {});
    world->LoadScene(0);
    world->LoadScene(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(world->activeScene().buildIndex, 1);
    EXPECT_EQ(world->activeScene().name, "B");
    // A survivor leaves the scene that built it and reports a separate one with this name.
    EXPECT_EQ(kept->scene().name, "DontDestroyOnLoad");
}

TEST_F(SceneTest, BackgroundLoadCompletesOverFramesAndHonoursActivation) {
    world->SetBuildList({"A", "B"});
    world->RegisterSceneBuilder("A", [] {});
    world->RegisterSceneBuilder("B", [] { rig::GameObject::Create("InB"); });
    world->LoadScene(0);
    auto op = world->LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Has to be set before the first frame, or the load could finish before it is held back.
    op->allowSceneActivation = false;
    // Held back, the load stops at 0.9 however many frames pass, and the old scene stays active.
    // Once released it needs just one more frame.
    Frames(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(world->activeScene().name, "A");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world->activeScene().name, "B");
    EXPECT_NE(rig::GameObject::Find("InB"), nullptr);
}

TEST_F(SceneTest, LoadingAnUnknownSceneIsAnErrorAndChangesNothing) {
    world->SetBuildList({"A"});
    world->RegisterSceneBuilder("A", [] {});
    world->LoadScene(0);
    // Index 3 lies outside a one-entry list and "Nowhere" is not in it. Each refusal logs one
    // error and leaves A active.
    EXPECT_FALSE(world->LoadScene(3));
    EXPECT_FALSE(world->LoadScene("Nowhere"));
    EXPECT_EQ(world->activeScene().name, "A");
    EXPECT_EQ(logs->Count(rig::LogType::Error), 2);
}

TEST_F(SceneTest, ExceptionInUpdateIsLoggedAndOthersKeepRunning) {
    // Throws in every Update. Three frames must give three logged exceptions, so the engine
    // neither stops the frame nor switches the component off after the first.
    struct Thrower : rig::MonoBehaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counter : rig::MonoBehaviour {
        int n = 0;
        void Update() override { ++n; }
    };
    rig::GameObject::Create("T")->AddComponent<Thrower>();
    // Created after the thrower, so the counter shows that one component's exception does not cost
    // another its Update.
    auto* c = rig::GameObject::Create("C")->AddComponent<Counter>();
    Frames(3);
    EXPECT_EQ(c->n, 3);
    EXPECT_EQ(logs->Count(rig::LogType::Exception), 3);
}

}  // namespace
