#pragma once
// The part records: everything a player can own, buy, install or trade. Item is the root
// of the record tree (Hardware with Drive, and Software); the records are plain data
// whose saved form is a JSON object of exactly their fields, listed once, in saved
// order, by Fields(). Catalogue templates are shared and read-only; every part a player
// owns is an owned copy with its own 5-character hwHash.
//
// Records are owned through std::shared_ptr; nested records (a processor's paste, a
// case's power supply) are held by value and are always present.
// This folder may include the engine and game/core.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/ProcessState.h"
#include "engine/serial/Serial.h"
#include "game/catalogue/HWDetailRows.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/ReadParts.h"

namespace rig {
class GameObject;
struct Sprite;
}  // namespace rig

namespace Caseworks::Data {

class Item : public rig::serial::Polymorphic, public std::enable_shared_from_this<Item> {
    RIG_POLYMORPHIC_RECORD(Item)

    int prefabIndex = 0;
    int iconIndex = 0;
    Rarity rarity = Rarity::Ancient;
    float rating = 0;
    float factoryPrice = 0;  // a price read that is not finite keeps the one before
    std::string hwHash;
    uint16_t minimumRequiredLevel = 0;

    template <class V>
    void Fields(V& v) {
        v("prefabIndex", prefabIndex);
        v("iconIndex", iconIndex);
        v("rarity", rarity);
        v("rating", rating);
        ReadFinite(v, "Item", "factoryPrice", factoryPrice);
        v("hwHash", hwHash);
        v("minimumRequiredLevel", minimumRequiredLevel);
    }

    // The part's picture; null when the resource is missing.
    virtual rig::Sprite* IconSprite() const = 0;
    virtual std::string ShortName() const = 0;
    virtual std::vector<HWSpecification> SpecificationsList() const = 0;
    // The resale price.
    virtual float GetPrice() const = 0;

    // Entry [rarity] of the rarity colour table; white while no table is set or when the
    // table has no entry for the rarity.
    rig::Color RarityColor() const;

    // Set by the scene's colour tables: the rarity colours, one per Rarity value. A hook: the
    // colour tables are in the catalogue's screens, a library above the records.
    static inline std::function<const std::vector<rig::Color>*()> rarityColorTable;

protected:
    Item() = default;
    Item(const Item&) = default;
    Item& operator=(const Item&) = default;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("Item", [] { rarityColorTable = nullptr; });
};

}  // namespace Caseworks::Data
