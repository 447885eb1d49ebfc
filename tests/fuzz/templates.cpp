// Template and scene documents, built into a world of their own.
#include <optional>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/Templates.h"
#include "engine/serial/Serial.h"
#include "game/setup/GameSetup.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (rig::Debug::SetConsoleEnabled(false), true);
    (void)installed;
    std::optional<rig::Json> doc = rig::serial::ParseJson(fuzz::Text(data, size));
    if (!doc) return 0;
    rig::World world;
    GameSetup::Register();  // every component type the game has
    rig::LoadReport report;
    if (rig::GameObject* tpl = rig::Templates::FromJson(*doc, "Prefabs/Fuzz", &report))
        rig::GameObject::Instantiate(tpl);
    rig::Templates::BuildScene(*doc, "Scenes/Fuzz", &report);
    world.Tick(1.0f / 60.0f);
    rig::Templates::ClearCache();
    return 0;
}
