#include "game/setup/GameSetup.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIComponents.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PartRecordTypes.h"
#include "game/core/base/CoreComponents.h"
#include "game/core/base/GameIdentity.h"
#include "game/core/user/DataBaseController.h"
#include "game/core/user/UserComponents.h"
#include "game/income/IncomeScreens.h"
#include "services/CloudDatabase.h"

namespace {

// One line per subsystem, lowest first.
struct Subsystem {
    const char* name;
    void (*registerTypes)();  // component, record and method types; once per process; may be null
    bool (*start)();          // when a World of the game starts; may be null
};

const Subsystem kSubsystems[] = {
    {"core", &CoreComponents::Register, nullptr},
    {"catalogue", &Caseworks::Data::RegisterPartRecordTypes,
     [] { return Caseworks::Data::LoadShippedHardWareDB(); }},
    {"pcmodel", nullptr, nullptr},  // records and checks only: nothing to register or load
    {"user", &UserComponents::Register, nullptr},
    {"income", &Caseworks::Income::IncomeComponents::Register, nullptr},
};

}  // namespace

void GameSetup::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    GameIdentity::Install();
    rig::RegisterUIComponents();
    rig::RegisterRenderComponents();
    for (const Subsystem& s : kSubsystems)
        if (s.registerTypes) s.registerTypes();
}

bool GameSetup::SetUp(rig::World& world) {
    Register();
    rig::Templates::InstallSceneLoader();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    world.SetBuildList({"GameLoading", "Main", "MiningRoom", "Room_Quantum"});
    // The cloud database the settings name (the embedded tree by default), opened now so a
    // store that cannot be used is reported at start-up.
    rig::CloudDatabase::DefaultInstance();
    bool ok = true;
    for (const Subsystem& s : kSubsystems) {
        if (!s.start || s.start()) continue;
        rig::Debug::LogError(std::string("The game's ") + s.name + " did not start");
        ok = false;
    }
    return ok;
}

void GameSetup::ShutDown() {
    Caseworks::User::DataBaseController::FlushSave();
}

std::vector<std::string> GameSetup::Subsystems() {
    std::vector<std::string> out;
    for (const Subsystem& s : kSubsystems) out.push_back(s.name);
    return out;
}
