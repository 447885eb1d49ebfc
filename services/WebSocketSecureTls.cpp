// "wss://" connections, the TLS layer: the server's certificate is checked against the
// system's authorities and the host name.
#include "services/WebSocketSecure.h"

namespace rig::ws {

template <>
void Session<Secure>::MakeStream() {
    auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    tls->set_default_verify_paths();
    tls->set_verify_mode(asio::ssl::verify_peer);
    ws_ = std::make_unique<Secure>(ioc_, *tls);
    // The stream was given the context by reference, so the session holds it; keep_ is declared
    // before ws_ and is thus destroyed after it.
    keep_ = tls;
}

template <>
asio::awaitable<void> Session<Secure>::OpenLayers(const tcp::resolver::results_type&,
                                                  beast::error_code& ec) {
    // Names the host in the handshake (SNI), so that a server with several certificates can pick
    // the matching one.
    if (!SSL_set_tlsext_host_name(ws_->next_layer().native_handle(), address_.host.c_str())) {
        ec =
            beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category());
        co_return;
    }
    // A valid chain alone would also admit another host's certificate; this adds the name check
    // and must be in place before the handshake.
    ws_->next_layer().set_verify_callback(asio::ssl::host_name_verification(address_.host));
    co_await ws_->next_layer().async_handshake(asio::ssl::stream_base::client,
                                               asio::redirect_error(asio::use_awaitable, ec));
}

}  // namespace rig::ws
