#include "app/GameSetup.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Templates.h"
#include "game/core/CoreComponents.h"

void SetUpGame(rig::World& world) {
    rig::Templates::Install();
    rig::RegisterRenderComponents();
    CoreComponents::Register();
    rig::Templates::InstallSceneLoader();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    world.SetBuildList({"GameLoading", "Main"});
}
