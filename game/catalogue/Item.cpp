/*
 * Finds a record's rarity colour through a hook that other code sets, with white as the fallback.
 */
#include "game/catalogue/Item.h"

#include "engine/Log.h"

namespace Caseworks::Data {

rig::Color Item::RarityColor() const {
    // Calling an empty std::function throws, so the hook is tested first; a null table ends the
    // same way.
    const std::vector<rig::Color>* table = rarityColorTable ? rarityColorTable() : nullptr;
    int index = static_cast<int>(rarity);
    if (!table) return rig::Color::white();
    if (index < 0 || static_cast<size_t>(index) >= table->size()) {
        rig::Debug::LogWarning("The rarity colour table has no entry for rarity " +
                               std::to_string(index) + "; the neutral colour is shown");
        return rig::Color::white();
    }
    return (*table)[static_cast<size_t>(index)];
}

}  // namespace Caseworks::Data
