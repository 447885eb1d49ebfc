#pragma once
// QuantumRoom: the quantum room's purchase, its level and the step of each research branch.
// Kept in the player record.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nlohmann/json.hpp"

namespace Caseworks::Data {

class QuantumRoom {
public:
    bool isBought = false;
    // Branch name to step, in the order the branches are shown.
    nlohmann::ordered_map<std::string, int32_t> branches{
        {"Medicine", 0}, {"Robotics", 0}, {"Aerospace", 0}, {"Biochemistry", 0}};

    int32_t Level() const { return lvl; }
    // Stores the level, then runs every level-up listener.
    void SetLevel(int32_t value) {
        lvl = value;
        auto listeners = onLvlUp;  // a listener may remove itself
        for (auto& [key, fn] : listeners)
            if (fn) fn();
    }
    // Adds a level-up listener unless one with the same key is registered; the key names
    // the listening behaviour (one per kind of listener, not per object).
    void AddActionOnLVLUp(const void* key, std::function<void()> fn) {
        for (auto& entry : onLvlUp)
            if (entry.first == key) return;
        onLvlUp.emplace_back(key, std::move(fn));
    }
    void RemoveActionOnLVLUp(const void* key) {
        std::erase_if(onLvlUp, [key](const auto& entry) { return entry.first == key; });
    }
    std::size_t LevelUpListenerCount() const { return onLvlUp.size(); }

    template <class V>
    void Fields(V& v) {
        v("isBought", isBought);
        v("lvl", lvl);
        v("branches", branches);
    }

private:
    int32_t lvl = 0;
    std::vector<std::pair<const void*, std::function<void()>>> onLvlUp;  // not saved
};

}  // namespace Caseworks::Data
