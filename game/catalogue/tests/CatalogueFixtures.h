#pragma once
// Small catalogues built in code for the catalogue tests, and a way back to the state
// of a run that has not loaded any catalogue yet.

#include <memory>
#include <string>

#include "game/catalogue/HardWareDB.h"

namespace Caseworks::Data {

struct HardWareDBTestAccess {
    // Empty lists and caches, as at the start of the run.
    static void Unload() {
        LoadHWDB(HWPattern{});
        HardWareDB::items.reset();
        HardWareDB::_items.clear();
    }
};

namespace testing {

template <class T>
std::shared_ptr<T> Part(std::string manufacturer, std::string model,
                        Rarity rarity = Rarity::Normal) {
    auto part = std::make_shared<T>();
    part->manufacturer = std::move(manufacturer);
    part->model = std::move(model);
    part->rarity = rarity;
    return part;
}

template <class Pattern, class T>
Pattern Entry(std::shared_ptr<T> obj) {
    Pattern p;
    p.model = obj ? obj->ShortName() : "";
    p.obj = std::move(obj);
    return p;
}

}  // namespace testing
}  // namespace Caseworks::Data
