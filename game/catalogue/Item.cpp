#include "game/catalogue/Item.h"

namespace Caseworks::Data {

rig::Color Item::RarityColor() const {
    const std::vector<rig::Color>* table = rarityColorTable ? rarityColorTable() : nullptr;
    int index = static_cast<int>(rarity);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->size())
        return rig::Color::white();
    return (*table)[static_cast<size_t>(index)];
}

}  // namespace Caseworks::Data
