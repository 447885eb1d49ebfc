#pragma once
// The whole game, assembled in one place: the game's identity and settings, the asset
// loaders, the component types of the engine and of every subsystem, the engine systems
// (the scene loader, collider pointer events, rendering), the build list, the cloud
// database, and the catalogue loaded from its asset. The executable, the scenario runs and the test
// fixtures all start the game through here.
//
// A subsystem joins the game by adding one line to the table in GameSetup.cpp: its name,
// what it registers (component types, record types, methods) and what it does when a
// World starts (load its data). This folder may include every game subsystem, services
// and the engine (not engine/sdl).

#include <string>
#include <vector>

namespace rig {
class World;
}

class GameSetup {
public:
    // Registers the game with the engine and the services: identity, settings, asset
    // loaders, every component and record type. Once per process; later calls do nothing.
    // Test fixtures that build their own World call this.
    static void Register();

    // Register, then everything a World of the game needs before its first scene: the
    // scene loader, collider pointer events, rendering, the build list, and each
    // subsystem's start (the catalogue read from its asset). False, after an error line,
    // when a subsystem could not start; the game still runs with what did.
    static bool SetUp(rig::World& world);

    // What every run does when it ends: the player record's last save is written and
    // committed.
    static void ShutDown();
    // When the run's World is gone: what its teardown marked is saved, then the stored
    // preferences are written out and closed. Nothing waits in memory to be written after it.
    static void CloseStores();
    // Writes what the game's save point holds back (the player record marked this frame),
    // for a reader of the stored preferences outside the game (the scenario runner).
    static void FlushSaves();

    // The subsystems, in the order they register and start.
    static std::vector<std::string> Subsystems();
};
