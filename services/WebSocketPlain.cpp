// "ws://" connections, opening phase: the session over a plain TCP stream.
#include "services/WebSocketPlain.h"

#include "services/WebSocketSessionOpen.h"
#include "services/WebSocketSessionRun.h"

namespace rig::ws {

// This and OpenLayers are specialised ahead of the instantiations below that use them; a
// specialisation after its first use would be ill-formed.
template <>
void Session<Plain>::MakeStream() {
    ws_ = std::make_unique<Plain>(ioc_);
}

// Nothing lies between TCP and the WebSocket handshake here, so ec is left untouched and Open goes
// on.
template <>
asio::awaitable<void> Session<Plain>::OpenLayers(const tcp::resolver::results_type&,
                                                 beast::error_code&) {
    co_return;
}

template asio::awaitable<void> Session<Plain>::Run();
template asio::awaitable<void> Session<Plain>::Open(const tcp::resolver::results_type&,
                                                    beast::error_code&);

std::shared_ptr<Connection> ConnectPlain(const Address& address,
                                         std::weak_ptr<ConnectionEvents> events) {
    auto session = std::make_shared<Session<Plain>>(address, std::move(events));
    // Start calls shared_from_this, so a shared_ptr must already own the session.
    session->Start();
    return session;
}

}  // namespace rig::ws
