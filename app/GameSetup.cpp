#include "app/GameSetup.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/Sprites.h"

void SetUpGame(rig::World& world) {
    rig::SpriteLibrary::Install();
    rig::ColliderPointerEvents::Install(world);
    rig::Graphics::Install(world);
    world.SetBuildList({"GameLoading", "Main"});
}
