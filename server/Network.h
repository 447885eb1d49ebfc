#pragma once
// The server's WebSocket endpoint: accepts connections, holds each to the limits (message
// size, nesting, writes and listens per second, what it leaves unread) and hands its requests
// to the core. A connection that breaks a limit or sends what is not a request is dropped,
// with the reason in the log; the others go on. Beast lives in Network.cpp and the
// session it shares with the path endpoints (WebSocketSession.h) only.

#include <cstdint>
#include <memory>
#include <string>

#include "server/Core.h"

namespace rig::server {

class Endpoint {
public:
    Endpoint(Core& core, Limits limits, LogFn log);
    ~Endpoint();
    // Listens at host:port (0: any free port) on `threads` network threads. Throws when the
    // address cannot be taken.
    void Start(const std::string& host, uint16_t port, int threads);
    uint16_t port() const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rig::server
