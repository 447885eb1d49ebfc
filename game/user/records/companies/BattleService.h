#pragma once
// The benchmark battle's records: the player's battle card, the running battle and its
// result, the stored battle results, and the battle service with its activity flag (while
// set, the player record's Inventory accessor works on the battle inventory).
//
// BattleService is declared here, below the player record, because the record reads its
// flag; the service's work (its connection, the result handling) is in game/companies
// (BattleService.cpp), which is the only library that creates it.
// This folder may include game/core.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "game/core/Model.h"
#include "game/core/base/Service.h"

// The card sent for matchmaking and shown to the opponent.
class BattleMiniUser {
public:
    std::string userName;
    int32_t avatarId = 0;
    int32_t skillFactor = 1;
    std::string derivedData;  // the card's kit: a bag of parts as typed JSON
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

    // One more win (counted and added to the history), or one more loss; the caller saves.
    BattleStats& Win() {
        ++winsCount;
        gameHistory.push_back(true);
        return *this;
    }
    BattleStats& Loose() {
        gameHistory.push_back(false);
        return *this;
    }
    // The last `count` results, newest first.
    std::vector<bool> Latest(size_t count = 8) const {
        std::vector<bool> out(gameHistory.rbegin(), gameHistory.rend());
        if (out.size() > count) out.resize(count);
        return out;
    }
};

// A battle's result as the server sent it (or as the client makes it when the connection
// drops during the battle). Not saved.
class BattleSessionResult {
public:
    int32_t ownScore = 0;
    std::string ownStatus;
    int32_t opponentScore = 0;
    std::string opponentStatus;
};

// The running battle. Not saved.
class BattleSession {
public:
    rig::DateTime finishTime;  // device clock
    BattleMiniUser opponent;
    std::shared_ptr<BattleSessionResult> result;
};

class BattleWS;

class BattleService : public Service<BattleService> {
public:
    static constexpr const char* kTypeName = "BattleService";

    // Battle mode: from the server's start message until the player leaves the result.
    static inline bool IsBattleActive = false;

    std::shared_ptr<BattleWS> WS;
    std::shared_ptr<BattleSession> ActiveSession;
    rig::Ref<rig::GameObject> BattlePanel;

    void Execute() override;
    // The Finish button: opens the window on its waiting view and reports the computer and
    // its score.
    void Finish();
    // The service goes with the application: its connection is closed.
    void OnDestroy() override;
};
