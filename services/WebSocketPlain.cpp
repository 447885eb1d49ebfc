// "ws://" connections: the session over a plain TCP stream.
#include "services/WebSocketSession.h"

#include <boost/beast/websocket.hpp>

namespace rig::ws {

using Plain = websocket::stream<beast::tcp_stream>;

template <>
void Session<Plain>::MakeStream() {
    ws_ = std::make_unique<Plain>(ioc_);
}

template <>
asio::awaitable<void> Session<Plain>::OpenLayers(const tcp::resolver::results_type&,
                                                 beast::error_code&) {
    co_return;
}

std::shared_ptr<Connection> ConnectPlain(const Address& address,
                                         std::weak_ptr<ConnectionEvents> events) {
    auto session = std::make_shared<Session<Plain>>(address, std::move(events));
    session->Start();
    return session;
}

}  // namespace rig::ws
