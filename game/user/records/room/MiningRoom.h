#pragma once
// MiningRoom: the player's rack of mining computers, whether the room is bought and its level.
// Kept in the player record; the mining-room screen works on it.
// This folder may include game/core, game/catalogue and game/pcmodel.

#include <memory>
#include <vector>

#include "game/catalogue/PC.h"
#include "game/catalogue/ReadParts.h"

namespace Caseworks::Data {

class MiningRoomBoughtStatus {
public:
    bool bought = false;
    int adsLeft = 4;  // shown on the promotion panel; nothing changes it

    template <class V>
    void Fields(V& v) {
        v("bought", bought);
        v("adsLeft", adsLeft);
    }
};

class MiningRoomParameters {
public:
    int roomLevel = 1;
    int pcLimit = 5;

    template <class V>
    void Fields(V& v) {
        v("roomLevel", roomLevel);
        v("pcLimit", pcLimit);
    }
};

class MiningRoom {
public:
    std::vector<std::shared_ptr<PC>> miningPC;
    MiningRoomBoughtStatus status;
    MiningRoomParameters parameters;

    template <class V>
    void Fields(V& v) {
        ReadPartList(v, "MiningRoom", "miningPC", miningPC);
        v("status", status);
        v("parameters", parameters);
    }
};

}  // namespace Caseworks::Data
