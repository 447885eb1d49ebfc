/*
 * Drives one connection from name lookup to its end in a single coroutine, which keeps the session
 * alive through self. The order of the checks after Open decides which event ends it.
 */
#pragma once
// The course of a session: resolve, open (WebSocketSessionOpen.h), then read until the end.

#include "services/WebSocketSession.h"

namespace rig::ws {

template <class WS>
asio::awaitable<void> Session<WS>::Run() {
    auto self = this->shared_from_this();
    beast::error_code ec;
    auto results = co_await resolver_.async_resolve(address_.host, std::to_string(address_.port),
                                                    asio::redirect_error(asio::use_awaitable, ec));
    if (!ec && !closeRequested_) {
        MakeStream();
        ws_->control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::close && !peerClose_) peerClose_ = ws_->reason();
        });
        co_await Open(results, ec);
    }
    if (finished_) co_return;
    // Tested before ec, because a requested close cancels the pending step and that error must not
    // be reported as a failure.
    if (closeRequested_ && !open_) {
        Finish(1000, "");
        co_return;
    }
    if (ec) {
        // Set by hand, since Finish would also send a closed event, and nothing may follow a final
        // failure.
        finished_ = true;
        closeTimer_.cancel();
        Tell([&](ConnectionEvents& e) { e.Failed(ec.message(), true); });
        co_return;
    }
    co_await ReadLoop();
}

}  // namespace rig::ws
