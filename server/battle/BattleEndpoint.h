#pragma once
// The battle's WebSocket endpoint: ws://HOST:PORT/Arc/1/KVLBattle (another path is answered
// 404). Each connection is a player of the battle server; a message larger than the limit
// ends it. The endpoint also runs the server's time-outs. Beast lives in BattleEndpoint.cpp
// only.

#include <cstdint>
#include <memory>
#include <string>

#include "server/battle/BattleServer.h"

namespace rig::server {

inline constexpr const char* kBattlePath = "/Arc/1/KVLBattle";

class BattleEndpoint {
public:
    BattleEndpoint(BattleServer& battle, size_t maxMessageBytes, LogFn log);
    ~BattleEndpoint();
    // Listens at host:port (0: any free port). Throws when the address cannot be taken.
    void Start(const std::string& host, uint16_t port);
    uint16_t port() const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rig::server
