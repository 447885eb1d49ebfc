#pragma once
// The code trade's WebSocket endpoint: accepts connections at the path "/KVLTrading" (any
// other path is refused with 404), holds each to a message size, and hands the text
// messages to the trading server. Beast lives in TradingEndpoint.cpp only.

#include <cstdint>
#include <memory>
#include <string>

#include "server/trading/TradingServer.h"

namespace rig::server {

class TradingEndpoint {
public:
    TradingEndpoint(TradingServer& server, size_t maxMessageBytes, LogFn log);
    ~TradingEndpoint();
    // Listens at host:port (0: any free port) on one network thread. Throws when the address
    // cannot be taken.
    void Start(const std::string& host, uint16_t port);
    uint16_t port() const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rig::server
