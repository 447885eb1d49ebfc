#pragma once
// The TLS stream kind, shared by the units that build its session's phases.

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "services/WebSocketSession.h"

namespace rig::ws {

using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The TLS layer, defined in WebSocketSecureTls.cpp.
template <>
void Session<Secure>::MakeStream();
template <>
asio::awaitable<void> Session<Secure>::OpenLayers(const tcp::resolver::results_type& results,
                                                  beast::error_code& ec);

}  // namespace rig::ws
