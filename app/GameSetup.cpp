#include "app/GameSetup.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Templates.h"
#include "game/core/CoreComponents.h"
#include "game/core/user/DataBaseController.h"
#include "game/core/user/UserComponents.h"
#include "game/orders/LevelUpController.h"
#include "game/os/SoftwareController.h"
#include "game/room/RoomComponents.h"
#include "services/CloudDatabase.h"

void SetUpGame(rig::World& world) {
    rig::Templates::Install();
    rig::RegisterRenderComponents();
    CoreComponents::Register();
    UserComponents::Register();
    RoomComponents::Register();
    OrdersComponents::Register();
    OSComponents::Register();
    rig::Templates::InstallSceneLoader();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    world.SetBuildList({"GameLoading", "Main"});
    // The cloud database the settings name (the embedded tree by default), opened now so a
    // store that cannot be used is reported at start-up.
    rig::CloudDatabase::DefaultInstance();
}

void ShutDownGame() {
    Caseworks::User::DataBaseController::FlushSave();
}
