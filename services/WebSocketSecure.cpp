// "wss://" connections: the session's course (its opening phase is in WebSocketSecureOpen.cpp,
// the TLS layer in WebSocketSecureTls.cpp).
#include "services/WebSocketSecure.h"

#include "services/WebSocketSessionRun.h"

namespace rig::ws {

template asio::awaitable<void> Session<Secure>::Run();

std::shared_ptr<Connection> ConnectSecure(const Address& address,
                                          std::weak_ptr<ConnectionEvents> events) {
    auto session = std::make_shared<Session<Secure>>(address, std::move(events));
    session->Start();
    return session;
}

}  // namespace rig::ws
