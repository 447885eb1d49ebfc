#pragma once
// A world of its own (data folder, seeded generator, stepped clock) with no player record
// loaded, the user components' hooks installed and the remote configuration at its defaults.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/TestSupport.h"
#include "game/core/online/RemoteConfig.h"
#include "game/core/time/TimeService.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserComponents.h"
#include "game/user/records/companies/BattleService.h"
#include "services/PlayerPrefs.h"
#include "services/RemoteConfigService.h"

namespace Caseworks::User::testing {

class UserTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        UserComponents::Register();
        DataBaseController::ResetState();
        BattleService::IsBattleActive = false;
        auto config = std::make_shared<rig::LocalRemoteConfig>();
        config->SetDefaultsAsync(RemoteConfig::Defaults(), {});
        rig::RemoteConfigService::SetCurrent(config);
        TimeService::GetInstance();
        Frames(1);
    }
    void TearDown() override {
        DataBaseController::ResetState();
        BattleService::IsBattleActive = false;
        rig::RemoteConfigService::SetCurrent(nullptr);
        WorldTest::TearDown();
    }

    // A new record as the local one, saved.
    std::shared_ptr<User> NewLocalUser(const std::string& name = "Tester", int avatar = 3) {
        auto user = std::make_shared<User>(name, avatar);
        DataBaseController::SetLocalUser(user);
        DataBaseController::FlushSave();
        return user;
    }

    static std::string Stored() { return rig::PlayerPrefs::GetString("User"); }
};

}  // namespace Caseworks::User::testing
