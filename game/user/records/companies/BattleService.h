#pragma once
// The benchmark battle: its activity flag (while set, the player record's Inventory accessor
// works on the battle inventory), the player's battle card and the stored battle results.
// This folder may include game/core.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Model.h"

class BattleService {
public:
    static inline bool IsBattleActive = false;
};

// The card sent for matchmaking.
class BattleMiniUser {
public:
    std::string userName;
    int32_t avatarId = 0;
    float skillFactor = 0;
    std::string derivedData;  // the player's parts as a classified JSON bag
    int32_t winsCount = 0;
    std::vector<bool> gameHistory;  // newest first
    std::string level;

    template <class V>
    void Fields(V& v) {
        v("userName", userName);
        v("avatarId", avatarId);
        v("skillFactor", skillFactor);
        v("derivedData", derivedData);
        v("winsCount", winsCount);
        v("gameHistory", gameHistory);
        v("level", level);
    }
};

// Stored under "BattleStatsModel" (see Model).
class BattleStats : public Model<BattleStats> {
public:
    static constexpr const char* kTypeName = "BattleStats";

    int32_t winsCount = 0;
    std::vector<bool> gameHistory;  // oldest first

    template <class V>
    void Fields(V& v) {
        v("winsCount", winsCount);
        v("gameHistory", gameHistory);
    }
};
