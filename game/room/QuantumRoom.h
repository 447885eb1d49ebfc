#pragma once
// QuantumRoom: the quantum room's purchase, its level and the step of each research branch.
// Kept in the player record.

#include <cstdint>
#include <string>

#include "nlohmann/json.hpp"

namespace Caseworks::Data {

class QuantumRoom {
public:
    bool isBought = false;
    // Branch name to step, in the order the branches are shown.
    nlohmann::ordered_map<std::string, int32_t> branches{
        {"Medicine", 0}, {"Robotics", 0}, {"Aerospace", 0}, {"Biochemistry", 0}};

    int32_t Level() const { return lvl; }

    template <class V>
    void Fields(V& v) {
        v("isBought", isBought);
        v("lvl", lvl);
        v("branches", branches);
    }

private:
    int32_t lvl = 0;
};

}  // namespace Caseworks::Data
