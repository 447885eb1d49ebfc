// The whole game assembled through its setup: who it is, every subsystem present, the
// catalogue loaded, and its process-wide state back at the start after a reset.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ProcessState.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/Item.h"
#include "game/core/base/GameIdentity.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"
#include "services/Settings.h"

namespace {

using GameSetupTest = rig::testing::WorldTest;

// SetUp carries on past a subsystem that fails to start, logging an error and returning false at
// the end. The result and the error count therefore belong together, and the checks between them
// show that registering and loading had an effect.
TEST_F(GameSetupTest, TheGameStartsWithEverySubsystemAndItsCatalogue) {
    EXPECT_TRUE(GameSetup::SetUp(*world));
    EXPECT_EQ(GameSetup::Subsystems(),
              (std::vector<std::string>{"core", "catalogue", "pcmodel", "user", "room", "income",
                                        "workshop", "os", "orders", "shops", "tutorial"}));
    EXPECT_EQ(rig::Application::productName(), "Rigsmith");
    EXPECT_EQ(rig::Application::EnvironmentName("SETTINGS"), "RIGSMITH_SETTINGS");
    // A type of the toolkit, of the 3D layer and of the game's core, each by its name.
    for (const char* type : {"Button", "MeshRenderer", "PrefabsController", "EditorHelper",
                             "BuildingController", "ProductBoxController"})
        EXPECT_NE(rig::ComponentTypes::Find(type), nullptr) << type;
    // Registering the types leaves the catalogue empty of parts; the catalogue's start function
    // loads them, so this check needs SetUp and not just Register.
    EXPECT_FALSE(Caseworks::Data::HardWareDB::cpus.empty());
    EXPECT_EQ(logs->Count(rig::LogType::Error), 0);
}

// Register is enough here, because it installs the game's identity and settings and no World has
// to start.
TEST_F(GameSetupTest, TheGamesServerDefaultsStayOnThisMachine) {
    GameSetup::Register();
    for (auto& [key, value] : GameIdentity::SettingsDefaults()) {
        EXPECT_EQ(rig::Settings::Get(key), value) << key;
        // A value without a scheme is not an address and is only compared with the stored setting.
        if (value.find("://") != std::string::npos) {
            EXPECT_NE(value.find("://127.0.0.1"), std::string::npos) << key;
        }
    }
}

TEST_F(GameSetupTest, ProcessWideStateIsBackAtTheStartAfterAReset) {
    GameSetup::Register();
    // EditorHelper keeps only a pointer to this, so it is declared outside the cases and outlives
    // them.
    std::function<void()> orders = [] {};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    const std::vector<Case> cases = {
        {"ray casts", [] { RayCastController::DisableRayCasts(); },
         [] { return RayCastController::RayCastsEnabled; }},
        {"tutorial", [] { TutorialController::isPlaying = true; },
         [] { return !TutorialController::isPlaying; }},
        {"orders on close", [&] { EditorHelper::ordersOnClose = &orders; },
         [] { return EditorHelper::ordersOnClose == nullptr; }},
        {"rarity colours", [] { Caseworks::Data::Item::rarityColorTable = [] { return nullptr; }; },
         [] { return !Caseworks::Data::Item::rarityColorTable; }},
        {"setting override", [] { rig::Settings::Set("DataBaseURL", "elsewhere"); },
         [] { return rig::Settings::Get("DataBaseURL") == "http://127.0.0.1:9400"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Proves that the change took hold; otherwise the check after the reset could pass without
        // the reset doing anything.
        EXPECT_FALSE(c.atStart());
        // Resetting inside the loop keeps one case's change from reaching the next.
        rig::ProcessState::Reset();
        EXPECT_TRUE(c.atStart());
    }
}

}  // namespace
