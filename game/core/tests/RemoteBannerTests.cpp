// The sibling-product banner of the window registry, driven by the real remote
// configuration: defaults, a local values file, and the fetch finishing after the record.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/tests/UITestSupport.h"
#include "game/core/online/IRemoteConfig.h"
#include "game/core/online/RemoteConfig.h"
#include "game/core/tests/OnlineFixture.h"
#include "game/core/ui/PrefabsController.h"

namespace {

using rig::GameObject;

class RemoteBannerTest : public OnlineTest {
protected:
    // One test installs a reader by hand, so the current one is taken away here, before the base
    // class resets the rest.
    void TearDown() override {
        IRemoteConfig::SetCurrent(nullptr);
        OnlineTest::TearDown();
    }
};

TEST_F(RemoteBannerTest, TheBannerFollowsTheFetchedValues) {
    struct Case {
        std::string name;
        std::string values;  // the local remote-configuration file
        float delay;         // seconds until shown; < 0: never
    };
    // The registry below gets a single banner, so 0 is the only index that names one; 1 lies past
    // the end and -1 asks for none. The defaults row shows that index 0 and 120 seconds apply when
    // the file says nothing.
    const std::vector<Case> cases = {
        {"defaults", "{}", 120.0f},
        {"configured delay", R"({"tovk_banner_delay": 5})", 5.0f},
        {"no banner", R"({"tovk_banner_index": -1})", -1.0f},
        {"index past the list", R"({"tovk_banner_index": 1})", -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would start with the fetched flag still set from the row before, and
        // the wait below would end at once. The current service is dropped for the same reason.
        RemoteConfig::ResetState();
        rig::RemoteConfigService::SetCurrent(nullptr);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(rig::Application::configPath() + "/remote-config.json") << c.values;
        rig::Settings::Set("RemoteConfigFile", "remote-config.json");

        rig::testing::MakeCanvas("Canvas");
        auto* registry = GameObject::Create("PrefabsController")->AddComponent<PrefabsController>();
        GameObject* banner = world->CreateAssetRoot("Banner", std::make_unique<rig::Transform>());
        registry->tovkBanners = {rig::Ref<GameObject>(banner)};
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        // The record arrives before the fetch has finished: the banner waits for it.
        registry->HandleUserLoaded(false);
        ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
        if (c.delay < 0) {
            // 200 seconds is well past the default delay of 120, so a banner shown in spite of its
            // index would be found.
            Seconds(200.0f, 0.5f);
            EXPECT_EQ(GameObject::Find("Banner(Clone)"), nullptr);
        } else {
            // Looks one second before and one second after the due time: with a delay of 5,
            // nothing at 4 seconds and the banner at 6.
            Seconds(c.delay - 1.0f, 0.5f);
            EXPECT_EQ(GameObject::Find("Banner(Clone)"), nullptr);
            Seconds(2.0f, 0.5f);
            EXPECT_NE(GameObject::Find("Banner(Clone)"), nullptr);
        }
        // Clears the canvas, registry and banner so that the next row's Find cannot meet them. The
        // time service is then requested again, as the fixture's SetUp does.
        for (GameObject* root : world->AllRoots()) rig::Object::DestroyImmediate(root);
        TimeService::GetInstance();
    }
}

TEST_F(RemoteBannerTest, ARecordDeliveredBeforeTheConfigurationWakesStillGetsTheBanner) {
    IRemoteConfig::SetCurrent(&RemoteConfig::Reader());  // as at program start
    rig::testing::MakeCanvas("Canvas");
    auto* registry = GameObject::Create("PrefabsController")->AddComponent<PrefabsController>();
    GameObject* banner = world->CreateAssetRoot("Banner", std::make_unique<rig::Transform>());
    registry->tovkBanners = {rig::Ref<GameObject>(banner)};
    registry->HandleUserLoaded(false);
    // Frames pass with a reader installed but no component yet, so the record has to be kept until
    // the fetch.
    Frames(5);
    GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    Seconds(121.0f, 0.5f);
    EXPECT_NE(GameObject::Find("Banner(Clone)"), nullptr);
}

TEST_F(RemoteBannerTest, ARecordWithTheBannerFollowedGetsNone) {
    rig::testing::MakeCanvas("Canvas");
    auto* registry = GameObject::Create("PrefabsController")->AddComponent<PrefabsController>();
    GameObject* banner = world->CreateAssetRoot("Banner", std::make_unique<rig::Transform>());
    registry->tovkBanners = {rig::Ref<GameObject>(banner)};
    GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    // The fetch is already complete, so the argument alone is what keeps the banner away.
    registry->HandleUserLoaded(true);
    Seconds(200.0f, 0.5f);
    EXPECT_EQ(GameObject::Find("Banner(Clone)"), nullptr);
}

}  // namespace
