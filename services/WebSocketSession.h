#pragma once
// One WebSocket connection over a Beast stream. Its phases are defined in headers beside this
// one (its course, opening, reading, writing and closing); each stream kind instantiates them in
// units of its own (WebSocketPlain*.cpp, WebSocketSecure*.cpp), so they build side by side.
// Everything here runs on the network thread unless it says otherwise.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "services/WebSocketConnection.h"

namespace rig::ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The context of the one network thread that serves every WebSocket of the process
// (WebSocketNetwork.cpp). It lives until exit, so no stream outlives it.
asio::io_context& NetworkContext();

template <class WS>
class Session : public Connection, public std::enable_shared_from_this<Session<WS>> {
public:
    Session(Address address, std::weak_ptr<ConnectionEvents> events)
        : address_(std::move(address)), events_(std::move(events)) {}

    // Any thread.
    void Start() {
        asio::post(ioc_, [self = this->shared_from_this()] {
            asio::co_spawn(self->ioc_, self->Run(), asio::detached);
        });
    }

    void Send(std::string text) override {
        asio::post(ioc_, [self = this->shared_from_this(), text = std::move(text)]() mutable {
            if (!self->open_) {
                self->Tell(
                    [](ConnectionEvents& e) { e.Failed("The WebSocket is not open", false); });
                return;
            }
            self->outbox_.push_back(std::move(text));
            self->Write();
        });
    }

    void Close(double timeoutSeconds) override {
        asio::post(ioc_, [self = this->shared_from_this(), timeoutSeconds] {
            if (self->closeRequested_ || self->finished_) return;
            self->closeRequested_ = true;
            // Whatever the peer does (never answering, flooding, not reading), the close ends.
            self->closeTimer_.expires_after(std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::duration<double>(timeoutSeconds)));
            self->closeTimer_.async_wait([self](beast::error_code ec) {
                if (!ec) self->Abandon();
            });
            if (self->open_)
                self->StartClose();
            else if (self->ws_)
                beast::get_lowest_layer(*self->ws_).cancel();
            else
                self->resolver_.cancel();
        });
    }

private:
    // Defined beside each instantiation: makes the stream (and what it needs) and, for TLS,
    // runs the layers below the WebSocket handshake.
    void MakeStream();
    asio::awaitable<void> OpenLayers(const tcp::resolver::results_type& results,
                                     beast::error_code& ec);

    template <class F>
    void Tell(F&& f) {
        if (auto e = events_.lock()) f(*e);
    }

    // The connection is over: one closed event, nothing after it.
    void Finish(int code, std::string reason) {
        if (finished_) return;
        finished_ = true;
        closeTimer_.cancel();
        Tell([&](ConnectionEvents& e) { e.Closed(code, std::move(reason)); });
    }

    // The code and reason of the first close frame received (1005 when it had no code), else
    // 1006: the connection ended without one. A close frame read while our own close waits
    // for its answer is recorded by the stream, not passed to the control callback.
    void FinishAsTheFramesTell(bool closeFrameReceived = false) {
        std::optional<websocket::close_reason> received = peerClose_;
        if (!received && ws_ && (closeFrameReceived || ws_->reason().code != 0))
            received = ws_->reason();
        if (received)
            Finish(received->code == websocket::close_code::none ? 1005 : received->code,
                   std::string(received->reason.c_str()));
        else
            Finish(1006, "");
    }

    // The close took too long: the socket is shut and the connection ends.
    void Abandon() {
        if (finished_) return;
        FinishAsTheFramesTell();
        resolver_.cancel();
        if (ws_) {
            beast::error_code ignored;
            beast::get_lowest_layer(*ws_).socket().close(ignored);
        }
    }

    // The phases, each defined in a header of its own so that each stream kind can build them
    // in separate units. WebSocketSessionRun.h: Run resolves, opens, then reads until the end.
    // WebSocketSessionOpen.h: Open connects and makes the handshakes. WebSocketSessionRead.h:
    // ReadLoop. WebSocketSessionWrite.h: Write sends the outbox in order; StartClose starts
    // the closing handshake.
    asio::awaitable<void> Run();
    asio::awaitable<void> Open(const tcp::resolver::results_type& results, beast::error_code& ec);
    asio::awaitable<void> ReadLoop();
    void Write();
    void StartClose();

    asio::io_context& ioc_ = NetworkContext();
    Address address_;
    std::weak_ptr<ConnectionEvents> events_;
    tcp::resolver resolver_{ioc_};
    asio::steady_timer closeTimer_{ioc_};
    std::shared_ptr<void> keep_;  // what the stream needs besides the context (TLS settings)
    std::unique_ptr<WS> ws_;
    std::optional<websocket::close_reason> peerClose_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool open_ = false;
    bool closeRequested_ = false;
    bool finished_ = false;
};

}  // namespace rig::ws
