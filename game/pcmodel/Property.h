#pragma once
// Property: the player's room state, saved in the player record: the room preset shown,
// how many computers the player may own, the won Christmas tree, and the monitor on the
// work table. Monitor: one monitor model, the player's current one or an upgrade preset
// (a preset is always copied before it becomes the player's).

#include <cstdint>
#include <string>

namespace Caseworks::Data {

class Monitor {
public:
    int32_t prefabId = 0;
    std::string model = "FIRST MONITOR";
    int32_t frequencyLimit = 60;  // Hz; 0: no limit
    std::string resolution = "1366x768";
    int32_t diagonal = 23;  // inches
    std::string matrix = "TN + Film";
    int32_t minimumRequirementUserLevel = 0;
    float price = 0;  // bitcoin

    template <class V>
    void Fields(V& v) {
        v("prefabId", prefabId);
        v("model", model);
        v("frequencyLimit", frequencyLimit);
        v("resolution", resolution);
        v("diagonal", diagonal);
        v("matrix", matrix);
        v("minimumRequirementUserLevel", minimumRequirementUserLevel);
        v("price", price);
    }
};

class Property {
public:
    int32_t roomId = 0;
    int32_t maxCapacityPC = 2;
    bool cTree = false;
    Monitor monitor;

    template <class V>
    void Fields(V& v) {
        v("roomId", roomId);
        v("maxCapacityPC", maxCapacityPC);
        v("cTree", cTree);
        v("monitor", monitor);
    }
};

}  // namespace Caseworks::Data
