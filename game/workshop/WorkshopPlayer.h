#pragma once
// The building workshop (subsystem 5): the 3D scene "3DBuilding" in which a computer is
// assembled or edited part by part and finished into the player's inventory. It may
// include the engine, services, game/core, game/catalogue and game/pcmodel.
//
// WorkshopPlayer: what the workshop needs of the player record: the inventory in use (the
// record's Inventory accessor), the room capacity, the Building skill, and the mark that the
// record changed. Each comes from a hook when one is set (tests, benchmarks), else from the
// local player record (DataBaseController's). A workshop opened without the loading scene
// (scenarios) loads the stored record as the loading scene does, or starts an empty one; the
// record is written only by its one save point.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProcessState.h"
#include "game/pcmodel/Inventory.h"
#include "game/pcmodel/Property.h"

class WorkshopPlayer {
public:
    // The inventory in use; the reference stays valid for the visit.
    static inline std::function<Caseworks::Data::Inventory&()> inventory;
    // The player's room capacity (Property.maxCapacityPC).
    static inline std::function<int()> maxCapacityPC;
    // The Building skill's amount, 0 to 1.
    static inline std::function<float()> buildingSkill;
    // The record changed (the operations' mark).
    static inline std::function<void()> save;
    // Back to the start for each test (ProcessState): no hooks.
    static inline const bool kReset = rig::ProcessState::OnReset("WorkshopPlayer", [] {
        inventory = nullptr;
        maxCapacityPC = nullptr;
        buildingSkill = nullptr;
        save = nullptr;
    });

    static Caseworks::Data::Inventory& Inventory();
    static int MaxCapacityPC();
    static float BuildingSkill();
    static void Save();

    // Loads the local record when none is (a visit starts); does nothing while a hook serves.
    static void Reload();
    // The mining rack's computers, which count as the player's too; none while a hook serves.
    static const std::vector<std::shared_ptr<Caseworks::Data::PC>>* Rack();
};
