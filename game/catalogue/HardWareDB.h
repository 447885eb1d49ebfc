#pragma once
// HardWareDB: the game's read-only table of every part and program, twelve lists of
// templates, one per record type, in catalogue order: cases, motherboards, CPUs, video
// cards, RAM, HDDs, SSDs, power supplies, coolers, thermal pastes, operating systems,
// programs. Every walk over the whole catalogue follows that order. The lists hand out
// the templates themselves: callers copy an entry before changing it or giving it away.
// Main thread only. The per-type Find of the records walks these lists.
//
// This folder may include the engine and game/core.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ProcessState.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

class HWPattern;  // the catalogue document (HWPattern.h, which the kinds table brings in)

class ItemStack;

class HardWareDB {
public:
    template <class T>
    using List = std::vector<std::shared_ptr<T>>;

    static inline List<PCCase> PCCases;
    static inline List<MotherBoard> motherBoards;
    static inline List<CPU> cpus;
    static inline List<VideoCard> videoCards;
    static inline List<RAM> RAMs;
    static inline List<HDD> HDDs;
    static inline List<SSD> SSDs;
    static inline List<PowerSupply> PowerSupplys;
    static inline List<Cooler> Coolers;
    static inline List<ThermalGrease> ThermalGreases;
    static inline List<OS> OSs;
    static inline List<OSProgram> OSPrograms;

    // All twelve lists joined in catalogue order, built at the first use that finds
    // entries and kept from then on (a later load does not rebuild it).
    static const List<Item>& Items();
    // The same concatenation in a second, independent cache.
    static const List<Item>& GetItems();
    // A new list of one category's entries (DRIVES: HDDs then SSDs; OS: systems then
    // programs); none for NONE or a name that is no category.
    static std::optional<List<Item>> GetItems(const HWCategory& hWCategory);
    // The first entry in catalogue order whose ShortName equals `shortName` exactly.
    static std::shared_ptr<Item> GetItem(const std::string& shortName);
    // A new bag of every hardware entry of `manufacturer` (exact comparison) except those
    // of rarity Exclusive; its computer, system and program lists stay empty.
    static ItemStack GetItemsStackByManufacturer(const std::string& manufacturer);

    // Back to the last loaded catalogue for each test (ProcessState): the lists as the last
    // load left them, the joined caches dropped (they are built again at their next use).
    static void ResetState();
    static inline const bool kReset = rig::ProcessState::OnReset("HardWareDB", &ResetState);

private:
    friend void LoadHWDB(const HWPattern& HWDBPattern);
    friend struct HardWareDBTestAccess;  // lets tests start from an unloaded catalogue
    static inline std::optional<List<Item>> items;
    static inline List<Item> _items;
};

// Replaces the twelve lists with the records of the document, in document order. The
// database component's LoadHWDB calls this at start-up. Entries without a record are
// skipped, each with one warning line naming its list and position.
void LoadHWDB(const HWPattern& HWDBPattern);

// Start-up in one step: the shipped asset's text, read as a document, loaded with
// LoadHWDB. False, after an error line, when the asset is missing. Asked again while the lists
// are still the ones that asset gave, it reads nothing.
bool LoadShippedHardWareDB(const std::string& assetPath = "HardWareController");

}  // namespace Caseworks::Data

// The bag the catalogue hands out, after the catalogue itself: the kinds table, which the bag
// includes, names the catalogue's lists.
#include "game/catalogue/ItemStack.h"  // IWYU pragma: export
