/*
 * Takes a session through TCP connect, the layers below and the WebSocket handshake, and marks it
 * open only when all succeed. A posted Close can run during each wait, so both ec and
 * closeRequested_ are checked after it: a cancel may come too late to cause an error.
 */
#pragma once
// The opening phase of a session: connect, the layers below, the WebSocket handshake.

#include "services/WebSocketSession.h"

namespace rig::ws {

template <class WS>
asio::awaitable<void> Session<WS>::Open(const tcp::resolver::results_type& results,
                                        beast::error_code& ec) {
    auto& tcpStream = beast::get_lowest_layer(*ws_);
    tcpStream.expires_after(std::chrono::seconds(30));
    co_await tcpStream.async_connect(results, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || closeRequested_) co_return;
    co_await OpenLayers(results, ec);
    if (ec || closeRequested_) co_return;
    // The 30 seconds cover the connect and the lower layers together; the limit is lifted here
    // because the WebSocket stream brings its own time-outs.
    tcpStream.expires_never();
    ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    const std::string host = address_.host + ":" + std::to_string(address_.port);
    co_await ws_->async_handshake(host, address_.target,
                                  asio::redirect_error(asio::use_awaitable, ec));
    if (ec || closeRequested_) co_return;
    open_ = true;
    Tell([](ConnectionEvents& e) { e.Opened(); });
}

}  // namespace rig::ws
