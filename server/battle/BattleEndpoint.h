#pragma once
// The battle's WebSocket endpoint: ws://HOST:PORT/Arc/1/KVLBattle (another path is answered
// 404). Each connection is a player of the battle server; a message larger than the limit
// ends it. The endpoint also runs the server's time-outs.

#include <chrono>
#include <string>
#include <utility>

#include "server/PathEndpoint.h"
#include "server/battle/BattleServer.h"

namespace rig::server {

inline constexpr const char* kBattlePath = "/Arc/1/KVLBattle";

class BattleEndpoint : public PathEndpoint {
public:
    BattleEndpoint(BattleServer& battle, size_t maxMessageBytes, LogFn log)
        : PathEndpoint("battle", kBattlePath, battle, maxMessageBytes, std::move(log),
                       std::chrono::milliseconds(100)) {}
};

}  // namespace rig::server
