#pragma once
// The code trade's WebSocket endpoint: accepts connections at the path "/KVLTrading" (any
// other path is refused with 404), holds each to a message size, and hands the text
// messages to the trading server.

#include <chrono>
#include <string>
#include <utility>

#include "server/PathEndpoint.h"
#include "server/trading/TradingServer.h"

namespace rig::server {

class TradingEndpoint : public PathEndpoint {
public:
    TradingEndpoint(TradingServer& server, size_t maxMessageBytes, LogFn log)
        : PathEndpoint("trading", kTradingPath, server, maxMessageBytes, std::move(log)) {}
};

}  // namespace rig::server
