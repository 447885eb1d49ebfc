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
#include "game/catalogue/ui/CatalogueUiComponents.h"
#include "game/companies/BattleSystem.h"
#include "game/core/base/CoreComponents.h"
#include "game/core/base/GameIdentity.h"
#include "game/minigames/MiniGames.h"
#include "game/orders/LevelUpController.h"
#include "game/orders/RewardPanels.h"
#include "game/os/SoftwareController.h"
#include "game/pcmodel/LocalPlayerHooks.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/room/IncomeScreens.h"
#include "game/room/RoomComponents.h"
#include "game/shops/OnlineShop.h"
#include "game/social/SocialComponents.h"
#include "game/tutorial/TutorialComponents.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserComponents.h"
#include "game/user/UserOperations.h"
#include "game/user/records/orders/Contract.h"
#include "game/workshop/WorkshopComponents.h"
#include "services/CloudDatabase.h"
#include "services/PlayerPrefs.h"

namespace {

// The computer figures read the local player's Mining skill and shop level and pay mining
// income into the balance through these; they sit below the player record.
void InstallLocalPlayerHooks() {
    using Caseworks::Data::LocalPlayerHooks;
    using Caseworks::User::DataBaseController;
    LocalPlayerHooks::miningSkillAmount = [] {
        auto user = DataBaseController::localUser();
        return user && user->skills
                   ? user->skills->GetSkillAmount(Caseworks::User::SkillType::Mining)
                   : 0.0f;
    };
    LocalPlayerHooks::ownShopLevel = [] {
        auto user = DataBaseController::localUser();
        return user && user->ownShop ? user->ownShop->parameters.shopLevel : 0;
    };
    LocalPlayerHooks::addBTC = [](float amount) {
        auto user = DataBaseController::localUser();
        if (!user || !user->currency) {
            rig::Debug::LogError("Mining income has no player record to go to");
            return;
        }
        Caseworks::User::UserOperations::Earn(*user, Caseworks::User::Coin::BTC, amount);
    };
}

// A random computer from the catalogue, for contracts (null when no
// complete computer can be drawn).
std::shared_ptr<Caseworks::Data::PC> RandomPC() {
    auto pc = Caseworks::Data::GenerateRandom();
    return pc ? std::make_shared<Caseworks::Data::PC>(std::move(*pc)) : nullptr;
}

// One line per subsystem, lowest first.
struct Subsystem {
    const char* name;
    void (*registerTypes)();  // component, record and method types; once per process; may be null
    bool (*start)();          // when a World of the game starts; may be null
};

const Subsystem kSubsystems[] = {
    {"core", &CoreComponents::Register, nullptr},
    {"catalogue",
     [] {
         Caseworks::Data::RegisterPartRecordTypes();
         CatalogueUiComponents::Register();  // the part views
     },
     [] { return Caseworks::Data::LoadShippedHardWareDB(); }},
    {"pcmodel", nullptr, nullptr},  // records and checks only: nothing to register or load
    {"user", &UserComponents::Register,
     [] {
         InstallLocalPlayerHooks();
         Caseworks::Data::Contract::randomPC = &RandomPC;
         return true;
     }},
    {"room", &RoomComponents::Register, nullptr},                         // the main room scene
    {"income", &Caseworks::Income::IncomeComponents::Register, nullptr},  // the income rooms
    {"workshop", &WorkshopComponents::Register, nullptr},
    {"os", &OSComponents::Register, nullptr},  // the system panel
    {"orders",  // the level-up window the room opens, the reward windows
     [] {
         OrdersComponents::Register();
         Caseworks::Rewards::RewardComponents::Register();
     },
     nullptr},
    {"shops", &ShopsComponents::Register,
     nullptr},  // the online shop window, what the rooms use of the shops
    {"companies", &CompaniesComponents::Register, nullptr},  // companies and the benchmark battle
    {"minigames", &Caseworks::MiniGames::MiniGamesComponents::Register,
     nullptr},  // the fortune wheel, the Santa gift game, the memory game
    {"social", &SocialComponents::Register, nullptr},  // friends, chat and trading
    {"tutorial", &Caseworks::Tutorial::TutorialComponents::Register, nullptr},  // the first run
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
    // Scenes by build index; those not made yet have no name. The parts gallery, which no
    // room opens yet, the income rooms, the inventory screen and the companies screen, opened by
    // name, come after the numbered scenes.
    world.SetBuildList({"GameLoading", "Main", "Friends", "", "", "WorldMap", "LocalShop",
                        "Overclocking", "OwnShop", "", "3DBuilding", "HWGallery", "MiningRoom",
                        "Room_Quantum", "Inventory", "Companies"});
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

void GameSetup::CloseStores() {
    Caseworks::User::DataBaseController::FlushSave();
    rig::PlayerPrefs::Close();
}

void GameSetup::FlushSaves() {
    Caseworks::User::DataBaseController::FlushSave();
}

std::vector<std::string> GameSetup::Subsystems() {
    std::vector<std::string> out;
    for (const Subsystem& s : kSubsystems) out.push_back(s.name);
    return out;
}
