#pragma once
// The writing phase of a session: the outbox in order, and the closing handshake.

#include "services/WebSocketSession.h"

namespace rig::ws {

template <class WS>
void Session<WS>::Write() {
    if (writing_ || outbox_.empty() || !open_) return;
    writing_ = true;
    ws_->text(true);
    ws_->async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](
                                                        beast::error_code ec, std::size_t) {
        self->writing_ = false;
        self->outbox_.pop_front();
        if (ec) {
            if (ec != asio::error::operation_aborted && self->open_ && !self->finished_)
                self->Tell([&](ConnectionEvents& e) { e.Failed(ec.message(), false); });
            self->outbox_.clear();
            return;
        }
        self->Write();
    });
}

template <class WS>
void Session<WS>::StartClose() {
    if (!ws_->is_open()) return;
    ws_->async_close(websocket::close_code::normal,
                     [self = this->shared_from_this()](beast::error_code ec) {
                         // Without an error the peer answered with its close frame.
                         self->FinishAsTheFramesTell(!ec);
                     });
}

}  // namespace rig::ws
