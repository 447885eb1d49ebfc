#pragma once
// What every run of the game sets up in its World before the first scene loads: the
// build list, asset loading (templates, scenes, sprites, the component types they name),
// the engine systems (collider pointer events, rendering) and the cloud database.
// Shared by the window, headless and scenario runs.

namespace rig {
class World;
}

void SetUpGame(rig::World& world);

// What every run does when it ends: the player record's last save is written and committed.
void ShutDownGame();
