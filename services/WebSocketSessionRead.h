#pragma once
// The reading phase of a session: messages in, and how the connection ended.

#include "services/WebSocketSession.h"

namespace rig::ws {

template <class WS>
asio::awaitable<void> Session<WS>::ReadLoop() {
    auto self = this->shared_from_this();
    if (closeRequested_) StartClose();
    while (true) {
        beast::flat_buffer buffer;
        beast::error_code ec;
        co_await ws_->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            open_ = false;
            if (finished_) co_return;
            // A peer that sent its close frame and then dropped the connection (without
            // waiting for the answer) still closed it: its code and reason stand.
            if (!peerClose_ && !closeRequested_)
                Tell([&](ConnectionEvents& e) { e.Failed(ec.message(), false); });
            FinishAsTheFramesTell();
            co_return;
        }
        std::string text = beast::buffers_to_string(buffer.data());
        Tell([&](ConnectionEvents& e) { e.Received(std::move(text)); });
    }
}

}  // namespace rig::ws
