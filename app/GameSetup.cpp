#include "app/GameSetup.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Templates.h"
#include "game/core/CoreComponents.h"
#include "game/workshop/WorkshopComponents.h"
#include "services/CloudDatabase.h"

void SetUpGame(rig::World& world) {
    rig::Templates::Install();
    rig::RegisterRenderComponents();
    CoreComponents::Register();
    WorkshopComponents::Register();
    rig::Templates::InstallSceneLoader();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    // Scenes by build index; the ones not made yet have no name.
    world.SetBuildList({"GameLoading", "Main", "", "", "", "", "", "", "", "", "3DBuilding"});
    // The cloud database the settings name (the embedded tree by default), opened now so a
    // store that cannot be used is reported at start-up.
    rig::CloudDatabase::DefaultInstance();
}
