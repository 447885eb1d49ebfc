#pragma once
// A WebSocket endpoint on one path of its own port, for the servers beside the cloud tree
// (the code trade, the benchmark battle): another path is answered 404, each connection is
// held to a message size, and its text messages go to the handler. One network thread runs
// the connections, the handler's calls and its ticks. Beast lives in PathEndpoint.cpp
// and WebSocketSession.h only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "server/Core.h"

namespace rig::server {

// What a path endpoint hands its connections to; called on the endpoint's network thread.
class PathHandler {
public:
    virtual ~PathHandler() = default;
    virtual void Opened(const std::shared_ptr<Peer>& peer) = 0;
    virtual void Received(const std::shared_ptr<Peer>& peer, const std::string& text) = 0;
    virtual void Closed(const Peer* peer) = 0;
    // Every tick interval while the endpoint listens (when it was given one).
    virtual void Tick() {}
};

class PathEndpoint {
public:
    // `what` begins the log lines ("battle", "trading"); a zero `tick` ticks never.
    PathEndpoint(std::string what, std::string path, PathHandler& handler, size_t maxMessageBytes,
                 LogFn log, std::chrono::milliseconds tick = std::chrono::milliseconds(0));
    ~PathEndpoint();
    // Listens at host:port (0: any free port). Throws when the address cannot be taken.
    void Start(const std::string& host, uint16_t port);
    uint16_t port() const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rig::server
