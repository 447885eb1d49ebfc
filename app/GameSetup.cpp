#include "app/GameSetup.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Templates.h"
#include "game/catalogue/ui/CatalogueUiComponents.h"
#include "services/CloudDatabase.h"

void SetUpGame(rig::World& world) {
    rig::Templates::Install();
    rig::RegisterRenderComponents();
    CatalogueUiComponents::Register();  // the core types and the part views
    rig::Templates::InstallSceneLoader();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    world.SetBuildList({"GameLoading", "Main", "HWGallery"});
    // The cloud database the settings name (the embedded tree by default), opened now so a
    // store that cannot be used is reported at start-up.
    rig::CloudDatabase::DefaultInstance();
}
