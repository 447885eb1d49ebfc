#include "game/core/online/GameServicesManager.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/core/tests/OnlineFixture.h"

namespace {

class GameServicesManagerTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        local = std::make_shared<rig::LocalGamesServices>();
        rig::GamesServices::SetCurrent(local);
    }
    GameServicesManager* Create() {
        return rig::GameObject::Create("GameServices")->AddComponent<GameServicesManager>();
    }
    std::shared_ptr<rig::LocalGamesServices> local;
};

TEST_F(GameServicesManagerTest, StartSignsInSilentlyThenOnceWithTheDialog) {
    struct Case {
        std::string mode;
        int dialogs;
        bool signedIn;
    };
    // "always" succeeds silently, so no dialog is shown. "interactive" fails silently and succeeds
    // with the dialog. "never" fails both ways, and its count stays at 1 after ten frames, so
    // there is no further retry.
    for (const auto& c :
         std::vector<Case>{{"always", 0, true}, {"interactive", 1, true}, {"never", 1, false}}) {
        SCOPED_TRACE(c.mode);
        rig::Settings::Set("GamesServicesSignIn", c.mode);
        local = std::make_shared<rig::LocalGamesServices>();
        rig::GamesServices::SetCurrent(local);
        // The previous manager has to go first: a manager created beside a living one removes
        // itself, and the new service would never be asked.
        if (GameServicesManager* old = GameServicesManager::Instance())
            rig::Object::DestroyImmediate(old->gameObject());
        Create();
        Frames(10);
        EXPECT_EQ(local->dialogsShown(), c.dialogs);
        EXPECT_EQ(GameServicesManager::IsAuthenticated(), c.signedIn);
        EXPECT_EQ(GameServicesManager::GetUserID().empty(), !c.signedIn);
        EXPECT_TRUE(local->activated());
        EXPECT_TRUE(local->config().requestServerAuthCode);
        EXPECT_FALSE(local->config().forceRefresh);
    }
}

TEST_F(GameServicesManagerTest, AuthenticateWithTheDialogAfterAFailedSilentOne) {
    rig::Settings::Set("GamesServicesSignIn", "interactive");
    std::vector<bool> outcomes;
    GameServicesManager::Authenticate([&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(Pump([&] { return outcomes.size() == 1; }));
    // The last argument switches off the silent mode, which is the default, so only this call may
    // show a dialog.
    GameServicesManager::Authenticate([&](bool ok) { outcomes.push_back(ok); }, false);
    ASSERT_TRUE(Pump([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(local->dialogsShown(), 1);
}

TEST_F(GameServicesManagerTest, ASecondManagerRemovesItsOwnObject) {
    rig::Settings::Set("GamesServicesPlatform", "Local Arcade");
    GameServicesManager* first = Create();
    Frames(5);
    const int dialogs = local->dialogsShown();
    // The Ref turns false once its object is destroyed, so the test can check that without
    // touching a dead pointer.
    rig::Ref<rig::GameObject> second(rig::GameObject::Create("Second"));
    second->AddComponent<GameServicesManager>();
    Frames(5);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameServicesManager::Instance(), first);
    EXPECT_EQ(GameServicesManager::Platform(), "Local Arcade");
    EXPECT_EQ(local->dialogsShown(), dialogs);
}

}  // namespace
