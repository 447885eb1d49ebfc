#pragma once
// The network side of a WebSocket client, kept apart from the client (WebSocket.cpp) so that
// Boost.Beast is compiled only where a stream kind is made: WebSocketPlain.cpp ("ws://") and
// WebSocketSecure.cpp ("wss://"), which build in parallel. Nothing here includes Boost.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rig::ws {

struct Address {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
    std::string target;  // path and query, at least "/"
};

// ws://host[:port][/path][?query] or wss://..., the host possibly as [IPv6]. Nothing for any
// other address, a port that is not a number in 1-65535 included.
std::optional<Address> ParseAddress(const std::string& url);

// What a connection tells its client, on the network thread, one call per event.
class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    virtual void Opened() = 0;
    virtual void Received(std::string text) = 0;
    // The connection failed or broke. `final`: nothing follows (there is no closed event).
    virtual void Failed(std::string what, bool final) = 0;
    virtual void Closed(int code, std::string reason) = 0;
};

// One connection. Calls come from any thread and return at once; the work is done on the
// network thread. The connection keeps itself alive until it has ended.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void Send(std::string text) = 0;
    // Starts the closing handshake, or stops a connection still being made. The closed event
    // follows within `timeoutSeconds`; a handshake not finished by then ends as 1006.
    virtual void Close(double timeoutSeconds) = 0;
};

// Starts connecting. Events go to `events` for as long as it exists.
std::shared_ptr<Connection> ConnectPlain(const Address& address,
                                         std::weak_ptr<ConnectionEvents> events);
std::shared_ptr<Connection> ConnectSecure(const Address& address,
                                          std::weak_ptr<ConnectionEvents> events);

}  // namespace rig::ws
