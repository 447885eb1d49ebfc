/*
 * Pins down the life cycle of the two self-registering component bases, Service and Singletone,
 * through small probe types. The fixture registers two scenes whose shared builder, Build, adds a
 * fresh service or singleton when the matching flags are set, so a test sets the flags first and
 * then loads. Index 0 is the loading scene and index 1 the main one, and several rules depend on
 * which of them is loaded. Tests with a table call TearDown and SetUp for each row to start from a
 * new world. Refs are used for objects that may be destroyed, as they then read as false.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"
#include "game/core/base/Service.h"
#include "game/core/base/ServicesFolder.h"
#include "game/core/base/Singletone.h"

namespace {

using rig::GameObject;
using rig::LogType;
using rig::Ref;

// The counter is static and so adds up over all instances: a replaced service shows as 2, a copy
// that was turned away leaves it at 1.
class ProbeService : public Service<ProbeService> {
public:
    static constexpr const char* kTypeName = "ProbeService";
    static inline int executions = 0;
    void Execute() override { ++executions; }
};

class ProbeSingleton : public Singletone<ProbeSingleton> {
public:
    static constexpr const char* kTypeName = "ProbeSingleton";
};
using Option = ProbeSingleton::Option;

int CountOf(std::vector<ProbeService*> v) {
    return static_cast<int>(v.size());
}

class ServiceTest : public rig::testing::WorldTest {
protected:
    // The counter and the default options are static and outlive the world, so they are set back
    // here. The order of the build list gives the scene indexes used throughout: 0 for
    // GameLoading, 1 for Main.
    void SetUp() override {
        WorldTest::SetUp();
        ProbeService::executions = 0;
        ProbeSingleton::SetDefaultOptions(Option::None);
        world->SetBuildList({"GameLoading", "Main"});
        world->RegisterSceneBuilder("GameLoading", [this] { Build(); });
        world->RegisterSceneBuilder("Main", [this] { Build(); });
    }
    void TearDown() override {
        ProbeSingleton::SetDefaultOptions(Option::None);
        WorldTest::TearDown();
    }

    // What the next loaded scene holds: a fresh service copy and/or a singleton.
    void Build() {
        // Runs inside LoadScene and reads the flags at that moment, so changing them affects the
        // next load and not the scene already there.
        if (sceneHasService) {
            auto* s = GameObject::Create("Fresh")->AddComponent<ProbeService>();
            s->RestartServiceOnLoad = freshRestarts;
            fresh = s;
        }
        if (sceneHasSingleton)
            GameObject::Create("Controller")->AddComponent<ProbeSingleton>()->options =
                singletonOptions;
    }

    bool sceneHasService = false;
    bool freshRestarts = true;
    // A fresh copy that loses is removed, so it is held in a way that notices this.
    Ref<ProbeService> fresh;
    bool sceneHasSingleton = false;
    Option singletonOptions = Option::None;
};

// ---------------------------------------------------------------- Service

TEST_F(ServiceTest, GetInstanceCreatesNamedExecutedServiceUnderPersistentRoot) {
    EXPECT_EQ(ServicesFolder::Folder(), nullptr);
    // Asking for instance() does not create anything, unlike GetInstance() below.
    EXPECT_EQ(ProbeService::instance(), nullptr);

    ProbeService* s = ProbeService::GetInstance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ProbeService::instance(), s);
    EXPECT_EQ(ProbeService::executions, 1);

    std::smatch m;
    const std::string name = s->gameObject()->name();
    // The object is called by the type name, a dollar sign and five digits; the range from 10000
    // to 99998 checked below keeps the number at that width.
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(ProbeService\$(\d{5}))"))) << name;
    const int number = std::stoi(m[1].str());
    EXPECT_GE(number, 10000);
    EXPECT_LE(number, 99998);

    GameObject* folder = ServicesFolder::Folder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->name(), "Services");
    EXPECT_EQ(s->transform()->parent(), folder->transform());
    EXPECT_EQ(folder->scene(), world->persistentScene());
    EXPECT_TRUE(logs->Contains("[ProbeService] Service initialized"));

    // Handed out again, not renewed, and kept across loads of other scenes.
    EXPECT_EQ(ProbeService::GetInstance(), s);
    // No scene flag is set, so the loaded scene brings no copy and the service has only the change
    // of scene to survive.
    ASSERT_TRUE(world->LoadScene(1));
    EXPECT_EQ(ProbeService::GetInstance(), s);
    EXPECT_EQ(ServicesFolder::Folder(), folder);
    EXPECT_EQ(ProbeService::executions, 1);
}

TEST_F(ServiceTest, ExecuteOnStartClearedInitializesWithoutExecuting) {
    // The batch lets the flag be cleared before the service acts on it; outside one, the service
    // could already have executed by the time AddComponent returns.
    world->BeginBatch();
    auto* s = GameObject::Create("Quiet")->AddComponent<ProbeService>();
    s->ExecuteOnStart = false;
    world->EndBatch();

    EXPECT_EQ(ProbeService::instance(), s);
    EXPECT_EQ(ProbeService::executions, 0);
    // Skipping Execute does not skip the rest: the service is still registered, renamed and moved
    // under the services folder.
    EXPECT_EQ(s->transform()->parent(), ServicesFolder::Folder()->transform());
    EXPECT_EQ(s->gameObject()->name().rfind("ProbeService$", 0), 0u);
}

// A registered service meets a fresh copy that comes with a loaded scene.
TEST_F(ServiceTest, FreshCopyReplacesOnlyInTheLoadingSceneWithRestartSet) {
    struct Case {
        int scene;
        bool restart;
        bool freshWins;
    };
    // Both conditions are needed. Only the row with scene 0 and restart set lets the fresh copy
    // win; with either one changed, the registered service stays.
    const Case cases[] = {
        {0, true, true},
        {0, false, false},
        {1, true, false},
        {1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " restart " + std::to_string(c.restart));
        // Gives the row a world of its own, with the counter at 0 and no service left registered
        // from the row before.
        TearDown();
        SetUp();
        Ref<ProbeService> old = ProbeService::GetInstance();
        GameObject* folder = ServicesFolder::Folder();
        sceneHasService = true;
        freshRestarts = c.restart;

        ASSERT_TRUE(world->LoadScene(c.scene));

        if (c.freshWins) {
            // At once, before any frame.
            EXPECT_FALSE(old);
            ASSERT_TRUE(fresh);
            EXPECT_EQ(ProbeService::instance(), fresh.get());
            // One execution by the old service and one by the fresh one that took its place.
            EXPECT_EQ(ProbeService::executions, 2);
            EXPECT_EQ(fresh->transform()->parent(), folder->transform());
        } else {
            EXPECT_EQ(ProbeService::instance(), old.get());
            // The losing copy must not execute, not even once before it is removed.
            EXPECT_EQ(ProbeService::executions, 1);
        }
        // The losing copy may still exist right after the load, so the objects are counted only
        // after a frame.
        Frames(1);
        EXPECT_EQ(CountOf(GameObject::FindObjectsOfType<ProbeService>(true)), 1);
        EXPECT_EQ(ProbeService::instance(), c.freshWins ? fresh.get() : old.get());
        EXPECT_EQ(ServicesFolder::Folder(), folder);
        EXPECT_EQ(ProbeService::executions, c.freshWins ? 2 : 1);
    }
}

TEST_F(ServiceTest, SecondCopyOnTheRegisteredObjectRemovesOnlyItself) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        TearDown();
        SetUp();
        // Loaded before the service exists, so that the rule is checked in the loading scene as
        // well, where a fresh copy could otherwise replace the first.
        ASSERT_TRUE(world->LoadScene(scene));
        Ref<ProbeService> first = ProbeService::GetInstance();
        Ref<GameObject> object = first->gameObject();

        // Both copies share one object here. Removing that object would take the registered
        // service along, so only the second component may go.
        Ref<ProbeService> second = object->AddComponent<ProbeService>();
        Frames(1);

        EXPECT_TRUE(first);
        EXPECT_TRUE(object);
        EXPECT_FALSE(second);
        EXPECT_EQ(ProbeService::instance(), first.get());
        EXPECT_EQ(ProbeService::executions, 1);
    }
}

TEST_F(ServiceTest, CrashRenamesLogsAndMakesGetInstanceRefuse) {
    ProbeService* s = ProbeService::GetInstance();
    s->Crash("disk on fire");

    EXPECT_EQ(s->gameObject()->name(), "ProbeService$CRASHED");
    const auto errors = logs->Texts(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[ProbeService] Service crashed with message: disk on fire");
    // A crashed service stays registered and instance() still returns it. GetInstance() refuses
    // instead, and the count at the end shows that it creates no replacement.
    EXPECT_EQ(ProbeService::instance(), s);

    EXPECT_EQ(ProbeService::GetInstance(), nullptr);
    EXPECT_TRUE(logs->Contains("[ProbeService] Trying to get crashed service"));
    EXPECT_EQ(CountOf(GameObject::FindObjectsOfType<ProbeService>(true)), 1);
}

TEST_F(ServiceTest, DestroyedServiceReadsAsNoneAndGetInstanceCreatesAnother) {
    Ref<ProbeService> first = ProbeService::GetInstance();
    // Destroyed at once, so the next line reads the registration without a frame in between.
    rig::Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(ProbeService::instance(), nullptr);

    ProbeService* second = ProbeService::GetInstance();
    ASSERT_NE(second, nullptr);
    // The static counter covers both services, so 2 means that the new one executed too.
    EXPECT_EQ(ProbeService::executions, 2);
    EXPECT_EQ(second->transform()->parent(), ServicesFolder::Folder()->transform());
}

// ---------------------------------------------------------------- Singletone

TEST_F(ServiceTest, CheckFlagNeedsEveryBitAndIsFalseForNone) {
    struct Case {
        Option options;
        Option value;
        bool expected;
    };
    // Two bits at once, to tell "has every bit" from "has some bit": against CreateOnNull with
    // Restart, the Restart bit matches but CreateOnNull is missing, so the answer is false. Asking
    // for None is true here, yet false when the options themselves are None.
    const Option ddolRestart = Option::DontDestroyOnLoad | Option::Restart;
    const Case cases[] = {
        {Option::None, Option::DontDestroyOnLoad, false},
        {Option::None, Option::CreateOnNull, false},
        {Option::None, Option::Restart, false},
        {Option::None, ddolRestart, false},
        {Option::None, Option::None, false},
        {ddolRestart, Option::DontDestroyOnLoad, true},
        {ddolRestart, Option::Restart, true},
        {ddolRestart, ddolRestart, true},
        {ddolRestart, Option::CreateOnNull, false},
        {ddolRestart, Option::CreateOnNull | Option::Restart, false},
        {ddolRestart, Option::None, true},  // no bit asked, so none missing
    };
    auto* s = GameObject::Create("Flags")->AddComponent<ProbeSingleton>();
    for (const Case& c : cases) {
        s->options = c.options;
        EXPECT_EQ(s->CheckFlag(c.value), c.expected)
            << static_cast<int>(c.options) << " / " << static_cast<int>(c.value);
    }
}

TEST_F(ServiceTest, SingletonOptionsChooseWhichLoadsItSurvives) {
    struct Case {
        Option options;
        bool survivesMain;
        bool survivesLoading;
    };
    // Restart takes effect only together with DontDestroyOnLoad: such a singleton lives through
    // loads of Main and is given up when the loading scene comes.
    const Case cases[] = {
        {Option::None, false, false},
        {Option::Restart, false, false},  // Restart alone changes nothing
        {Option::DontDestroyOnLoad, true, true},
        {Option::DontDestroyOnLoad | Option::Restart, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.options));
        TearDown();
        SetUp();
        sceneHasSingleton = true;
        singletonOptions = c.options;
        // The first load of Main creates the original through Build, with the options of this row.
        ASSERT_TRUE(world->LoadScene(1));
        Ref<ProbeSingleton> original = ProbeSingleton::Instance();
        ASSERT_TRUE(original);

        // Main again: its own copy loses to a survivor, or takes the place of the old one.
        ASSERT_TRUE(world->LoadScene(1));
        Frames(1);
        EXPECT_EQ(static_cast<bool>(original), c.survivesMain);
        ASSERT_NE(ProbeSingleton::Instance(), nullptr);
        EXPECT_EQ(ProbeSingleton::Instance() == original.get(), c.survivesMain);
        // Whichever copy wins, a single one may remain.
        EXPECT_EQ(GameObject::FindObjectsOfType<ProbeSingleton>(true).size(), 1u);

        // The loading scene now brings no copy of its own, so an instance found afterwards can
        // only be the original.
        sceneHasSingleton = false;
        ASSERT_TRUE(world->LoadScene(0));
        Frames(1);
        // Both flags are needed, because an original already lost in Main cannot come back. With
        // options None its replacement is lost in this load as well, so no instance is left.
        EXPECT_EQ(static_cast<bool>(original), c.survivesMain && c.survivesLoading);
        EXPECT_EQ(ProbeSingleton::Instance() != nullptr, c.survivesMain && c.survivesLoading);
        if (!original) {
            EXPECT_EQ(world->sceneLoaded.Count(), 0u);  // the hook went with it
        }
    }
}

TEST_F(ServiceTest, InstanceWithNoneRegisteredFollowsTheTypeDefaults) {
    struct Case {
        Option defaults;
        bool created;
        bool survivesLoad;
    };
    // CreateOnNull alone decides whether one is made, and DontDestroyOnLoad whether it outlives a
    // load.
    const Case cases[] = {
        {Option::None, false, false},
        {Option::DontDestroyOnLoad, false, false},
        {Option::CreateOnNull, true, false},
        {Option::CreateOnNull | Option::DontDestroyOnLoad, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.defaults));
        TearDown();
        SetUp();
        // Has to follow SetUp, which puts the defaults back to None.
        ProbeSingleton::SetDefaultOptions(c.defaults);
        const size_t objectsBefore = world->objectCount();

        Ref<ProbeSingleton> s = ProbeSingleton::Instance();
        EXPECT_EQ(static_cast<bool>(s), c.created);
        if (!c.created) {
            // The object count shows that asking left nothing behind in the world, beyond the null
            // result.
            EXPECT_EQ(world->objectCount(), objectsBefore);
            continue;
        }
        EXPECT_EQ(s->gameObject()->name(), "ProbeSingleton");
        EXPECT_EQ(ProbeSingleton::Instance(), s.get());
        ASSERT_TRUE(world->LoadScene(1));
        EXPECT_EQ(static_cast<bool>(s), c.survivesLoad);
    }
}

TEST_F(ServiceTest, SecondSingletonInOneSceneRemovesItselfAndTheFirstStays) {
    Ref<ProbeSingleton> first = GameObject::Create("A")->AddComponent<ProbeSingleton>();
    Ref<GameObject> secondObject = GameObject::Create("B");
    secondObject->AddComponent<ProbeSingleton>();
    Frames(1);
    EXPECT_TRUE(first);
    // The whole second object goes, not just its component as with a second service on a shared
    // object.
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(ProbeSingleton::Instance(), first.get());
}

}  // namespace

namespace {

// This counter belongs to the instance, unlike the static one in ProbeService, so 1 says that this
// very object executed once.
class OnDemandService : public Service<OnDemandService> {
public:
    static constexpr const char* kTypeName = "OnDemandService";
    int executed = 0;
    void Execute() override { ++executed; }
};

class ServiceDuringBuildTest : public rig::testing::WorldTest {};

TEST_F(ServiceDuringBuildTest, GetInstanceWhileASceneBuildsGivesOneReadyService) {
    world->SetBuildList({"GameLoading", "Main"});
    OnDemandService* first = nullptr;
    OnDemandService* second = nullptr;
    // Both calls happen while the scene is still being built, so the second must already find the
    // first one's service. The locals are captured by reference, which works because the builder
    // runs within LoadScene below.
    world->RegisterSceneBuilder("Main", [&] {
        first = OnDemandService::GetInstance();
        second = OnDemandService::GetInstance();
    });
    world->LoadScene(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Checked after the load has finished, so an additional execution at the end of the build
    // would show as 2.
    EXPECT_EQ(first->executed, 1);
    EXPECT_EQ(rig::GameObject::FindObjectsOfType<OnDemandService>().size(), 1u);
}

}  // namespace
