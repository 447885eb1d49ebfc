#pragma once
// The building workshop (subsystem 5): the 3D scene "3DBuilding" in which a computer is
// assembled or edited part by part and finished into the player's inventory. It may
// include the engine, services, game/core, game/catalogue and game/pcmodel.
//
// WorkshopPlayer: what the workshop needs of the player record: the inventory in use (the
// record's Inventory accessor), the room capacity, the Building skill, and the save. Each
// comes from a hook when one is set (tests, benchmarks), else from the local player record
// (DataBaseController's) when one is loaded. With neither, a stand-in keeps the inventory
// and the property of the saved record (the preference "User", members "inventory" and
// "property"), read when a workshop visit starts, and saves by writing those two members
// back into that document, leaving its other members as they were: for a workshop opened
// without the loading scene (scenarios).

#include <functional>
#include <string>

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
    // Writes the whole player record.
    static inline std::function<void()> save;

    static Caseworks::Data::Inventory& Inventory();
    static int MaxCapacityPC();
    static float BuildingSkill();
    static void Save();

    // Reads the stand-in's record again from the preference "User" (a visit starts); does
    // nothing while a hook or the local record serves.
    static void Reload();

private:
    struct StandIn {
        Caseworks::Data::Inventory inventory;
        Caseworks::Data::Property property;
        float buildingSkill = 0;
        bool loaded = false;
    };
    static StandIn& Local();
};
