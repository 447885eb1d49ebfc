/*
 * Checks how windows are found by alias and cloned under a canvas, and when a timed banner
 * appears. Each test gets a new PrefabsController with one usable template and one null entry,
 * plus a fake remote configuration that is fetched by hand. The tests call the static entry
 * points, advance time with Frames and Seconds, and then inspect the object tree.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "game/core/online/IRemoteConfig.h"
#include "game/core/tests/CoreUITestSupport.h"
#include "game/core/ui/InDevelopmentController.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/PrefabsService.h"

namespace coretest {
namespace {

using rig::GameObject;

// A remote configuration that has fetched (or not yet) the given values.
class FakeRemoteConfig : public IRemoteConfig {
public:
    std::map<std::string, long long> values{{"tovk_banner_delay", 120}, {"tovk_banner_index", 0}};
    bool fetched = false;
    std::vector<std::function<void()>> waiting;
    // Works as a one-time event: an action given after the fetch runs at once, and an earlier one
    // waits for Fetch.
    void OnFetch(std::function<void()> action) override {
        if (fetched)
            action();
        else
            waiting.push_back(std::move(action));
    }
    // at throws for a key that is not in the map, so a wrong key fails the test instead of reading
    // as 0.
    long long GetInt(const std::string& key) const override { return values.at(key); }
    void Fetch() {
        // The flag is set before the loop so that an action which calls OnFetch again runs
        // directly; a push_back into the vector being walked could invalidate its iterators.
        fetched = true;
        for (auto& a : waiting) a();
        waiting.clear();
    }
};

class WindowRegistryTest : public CoreUITest {
protected:
    void SetUp() override {
        CoreUITest::SetUp();
        GameObject* go = GameObject::Create("PrefabsController");
        registry = go->AddComponent<PrefabsController>();
        window = world->CreateAssetRoot("Window", std::make_unique<rig::Transform>());
        window->ReplaceTransform<rig::RectTransform>();
        // Window can be opened, while Empty has an alias but no prefab, which leads to the second
        // error text.
        registry->prefabs = {{"Window", rig::Ref<GameObject>(window)}, {"Empty", nullptr}};
        IRemoteConfig::SetCurrent(&config);
    }
    void TearDown() override {
        // config is a member of the fixture, so its address is withdrawn while it still exists.
        IRemoteConfig::SetCurrent(nullptr);
        CoreUITest::TearDown();
    }
    PrefabsController* registry = nullptr;
    GameObject* window = nullptr;
    FakeRemoteConfig config;
};

TEST_F(WindowRegistryTest, MissingAliasesAndEmptyEntriesFailWithTheirTexts) {
    struct Case {
        const char* alias;
        const char* error;
    };
    const Case cases[] = {
        {"Missing", "Presset not found. Check alias"},
        {"window", "Presset not found. Check alias"},  // aliases are case-sensitive
        {"Empty", "Presset found, but prefab is null. Check assignment"},
    };
    size_t before = world->objectCount();
    for (const Case& c : cases) {
        // Each bad alias goes through all three entry points, nine calls in all, and each call
        // must throw the same text.
        for (int form = 0; form < 3; ++form) {
            try {
                if (form == 0) PrefabsController::GetPrefab(c.alias);
                if (form == 1) PrefabsController::OpenUI(c.alias);
                if (form == 2) PrefabsController::GetUI(c.alias, canvas->transform());
                ADD_FAILURE() << c.alias << " did not fail";
            } catch (const WindowNotFoundException& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        }
    }
    EXPECT_EQ(world->objectCount(), before);  // no window was made
}

TEST_F(WindowRegistryTest, EachOpeningMakesANewCopyAsTheLastChild) {
    GameObject* first = PrefabsController::OpenUI("Window");
    GameObject* second = PrefabsController::OpenUI("Window");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), "Window(Clone)");
    EXPECT_EQ(first->transform()->parent(), canvas->transform());
    EXPECT_EQ(second->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(PrefabsController::GetPrefab("Window"), window);
}

TEST_F(WindowRegistryTest, WithoutTheNamedObjectOpenUIFallsBackToACanvasAndGetUIFails) {
    // Renaming makes the lookup by name miss while the canvas itself remains: OpenUI still finds
    // it, but GetUI without a parent argument throws.
    canvas->SetName("Other Canvas");
    GameObject* opened = PrefabsController::OpenUI("Window");
    EXPECT_EQ(opened->transform()->parent(), canvas->transform());
    EXPECT_THROW(PrefabsController::GetUI("Window"), rig::MissingReferenceException);
}

TEST_F(WindowRegistryTest, TheFirstRegistrySurvivesAndALaterOneRemovesItself) {
    // A Ref turns false once its object is destroyed, so it can be tested after the frame, where a
    // raw pointer would dangle.
    rig::Ref<GameObject> second(GameObject::Create("PrefabsController"));
    second->AddComponent<PrefabsController>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(PrefabsController::Instance.get(), registry);
}

TEST_F(WindowRegistryTest, BannerFollowsTheConfiguredDelayAndIndex) {
    GameObject* banner = world->CreateAssetRoot("Banner", std::make_unique<rig::Transform>());
    struct Case {
        const char* what;
        bool tovkPressed;
        long long index;
        bool fetchLater;
        bool shown;
    };
    // The list holds one banner, so 0 is the only valid index; -1 and 1 test both sides of it.
    const Case cases[] = {
        {"defaults", false, 0, false, true},
        {"fetched after the record", false, 0, true, true},
        {"already followed", true, 0, false, false},
        {"no banner", false, -1, false, false},
        {"past the end", false, 1, false, false},
    };
    for (const Case& c : cases) {
        registry->tovkBanners = {rig::Ref<GameObject>(banner)};
        config.values["tovk_banner_index"] = c.index;
        config.fetched = !c.fetchLater;
        registry->HandleUserLoaded(c.tovkPressed);
        if (c.fetchLater) {
            Seconds(10, 0.5f);
            config.Fetch();
        }
        // The delay is 120 seconds: nothing may show at 119, and the step to 121 crosses it. In
        // the late case 10 seconds have already passed, so an absent banner 129 seconds after the
        // record shows that the delay counts from the fetch.
        Seconds(119, 0.5f);
        EXPECT_EQ(GameObject::Find("Banner(Clone)"), nullptr) << c.what;
        Seconds(2, 0.5f);
        GameObject* shown = GameObject::Find("Banner(Clone)");
        EXPECT_EQ(shown != nullptr, c.shown) << c.what;
        if (shown) {
            EXPECT_EQ(shown->transform()->parent(), nullptr);
            // The clone is removed at once, or Find would meet it in the next case.
            rig::Object::DestroyImmediate(shown);
        }
    }
}

TEST_F(WindowRegistryTest, TheTapSwitchHasNoCount) {
    GameObject* panel = world->CreateAssetRoot("Panel", std::make_unique<rig::Transform>());
    panel->AddComponent<InDevelopmentController>();
    registry->prefabs.push_back({"Panel", rig::Ref<GameObject>(panel)});
    GameObject* a = PrefabsController::OpenUI("Panel");
    GameObject* b = PrefabsController::OpenUI("Panel");
    Frames(1);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    a->GetComponent<InDevelopmentController>()->ClosePanel();
    EXPECT_TRUE(RayCastController::RayCastsEnabled);  // although b is still open
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(WindowRegistryTest, PrefabsServiceFindsTemplatesByName) {
    auto* service = GameObject::Create("PrefabsService")->AddComponent<PrefabsService>();
    service->Prefabs = {rig::Ref<GameObject>(window)};
    GameObject* copy = PrefabsService::OpenUI("Window");
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
    // An unknown name gives an object without children here, where PrefabsController would throw.
    GameObject* none = PrefabsService::OpenUI("Nothing");
    EXPECT_EQ(none->transform()->childCount(), 0);
    EXPECT_EQ(PrefabsService::IntantiateRoot("Window")->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace coretest
