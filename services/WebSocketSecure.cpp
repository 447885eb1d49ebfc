// "wss://" connections, opening phase (the TLS layer is in WebSocketSecureTls.cpp).
#include "services/WebSocketSecure.h"

#include "services/WebSocketSessionOpen.h"

namespace rig::ws {

template asio::awaitable<void> Session<Secure>::Run();
template asio::awaitable<void> Session<Secure>::Open(const tcp::resolver::results_type&,
                                                     beast::error_code&);

std::shared_ptr<Connection> ConnectSecure(const Address& address,
                                          std::weak_ptr<ConnectionEvents> events) {
    auto session = std::make_shared<Session<Secure>>(address, std::move(events));
    session->Start();
    return session;
}

}  // namespace rig::ws
