#pragma once
// ItemStack: a bag of parts sorted by kind, one list per part type plus a list of
// assembled computers. It carries parts from one place to another (a shop's stock, a
// trade, prizes, the parts of a computer); it only holds shared references, so the same
// object may stand in it more than once and in several bags at once.
//
// Its lists keep their own order: computers first, then cases, boards, processors, RAM
// before video cards, drives, supplies, coolers, pastes, systems and programs. The JSON
// form is an object with the thirteen list names as keys, each an array of records; a
// null entry read from JSON (a damaged trade or company inventory) is dropped with a warning.

#include <memory>
#include <vector>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/PartLists.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/ReadParts.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

class ItemStack : public PartLists {
public:
    std::vector<std::shared_ptr<PC>> pc;
    std::vector<std::shared_ptr<OS>> os;
    std::vector<std::shared_ptr<OSProgram>> osP;

    // Saved as computers, the parts in the kinds table's order, systems, programs.
    template <class V>
    void Fields(V& v) {
        ReadPartList(v, "ItemStack", "pc", pc);
        ForEachOwnedKind([&](const auto& kind) {
            ReadPartList(v, "ItemStack", kind.key.data(),
                         this->*std::decay_t<decltype(kind)>::inStack);
        });
        ReadPartList(v, "ItemStack", "os", os);
        ReadPartList(v, "ItemStack", "osP", osP);
    }

    // Appends every list of `other` to the list of the same name, keeping its order; the
    // objects are shared, not copied. Adding a bag to itself doubles each list.
    void Add(const ItemStack& other);

    // Computers, parts, systems and programs alike.
    int ItemsCount() const;

    // Draws one hardware part of `source` (every non-empty kind equally likely, then every
    // entry of that kind) and appends that same object here. False, and nothing added,
    // when `source` holds no hardware part; computers and software are never drawn.
    bool AddRandomItemFromItemStack(const ItemStack& source);
};

}  // namespace Caseworks::Data
