/*
 * Carries messages between the server and one WebSocket connection. Deliver and Drop only post to
 * the connection's strand, where the outbox, the byte count and the flags are changed without a
 * lock. Deliver queues a text and starts Write, which then goes on by itself until the outbox is
 * empty. Posted work and the running coroutine hold shared pointers, so a session must already be
 * owned by one when Start is called.
 */
#include "server/WebSocketSession.h"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <utility>

namespace rig::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

WebSocketSession::WebSocketSession(tcp::socket socket, const LogFn& log, std::string logPrefix,
                                   size_t maxOutboxBytes)
    : ws_(std::move(socket)),
      log_(log),
      logPrefix_(std::move(logPrefix)),
      maxOutboxBytes_(maxOutboxBytes) {
    beast::error_code ec;
    auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
    name_ = ec ? "a connection" : fmt::format("{}:{}", remote.address().to_string(), remote.port());
}

asio::awaitable<void> WebSocketSession::AcceptEach(tcp::acceptor& acceptor, MakeFn make) {
    while (acceptor.is_open()) {
        beast::error_code ec;
        // The new socket gets a strand of its own, which becomes the executor the session posts
        // its work to.
        tcp::socket socket =
            co_await acceptor.async_accept(asio::make_strand(acceptor.get_executor()),
                                           asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            if (!acceptor.is_open()) co_return;
            continue;
        }
        make(std::move(socket))->Start();
    }
}

void WebSocketSession::Start() {
    asio::co_spawn(ws_.get_executor(), Run(shared_from_this()), asio::detached);
}

asio::awaitable<void> WebSocketSession::Run(std::shared_ptr<WebSocketSession> self) {
    co_await self->Serve();
}

void WebSocketSession::Deliver(std::string text) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
        // Tested on the strand, since the connection may have closed while the text was on its way
        // here.
        if (self->closed_) return;
        self->outBytes_ += text.size();
        // outBytes_ still counts the message being written: with a limit of 1000, 700 unsent bytes
        // and a new text of 400 make 1100 and end the connection.
        if (self->outBytes_ > self->maxOutboxBytes_) {
            self->DropHere("it does not read what it is sent");
            return;
        }
        self->outbox_.push_back(std::move(text));
        self->Write();
    });
}

void WebSocketSession::Drop(std::string why) {
    asio::post(ws_.get_executor(),
               [self = shared_from_this(), why = std::move(why)] { self->DropHere(why); });
}

void WebSocketSession::Write() {
    // Beast allows one write at a time on a stream; the handler below starts the next.
    if (writing_ || outbox_.empty() || closed_) return;
    writing_ = true;
    ws_.text(true);
    // The buffer only points at the front string, which must stay in place until the handler runs;
    // adding at the back of a deque does not move it.
    ws_.async_write(asio::buffer(outbox_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->writing_ = false;
                        self->outBytes_ -= self->outbox_.front().size();
                        self->outbox_.pop_front();
                        if (ec || self->closed_) {
                            self->closed_ = true;
                            self->outbox_.clear();
                            self->outBytes_ = 0;
                            return;
                        }
                        self->Write();
                    });
}

void WebSocketSession::LogDropped(const std::string& why) const {
    log_(fmt::format("{}dropped {}: {}", logPrefix_, name_, why));
}

void WebSocketSession::DropHere(const std::string& why) {
    if (closed_) return;
    closed_ = true;
    LogDropped(why);
    // A write on its way still reads the message at the front: that one goes when it ends.
    while (outbox_.size() > (writing_ ? 1u : 0u)) {
        outBytes_ -= outbox_.back().size();
        outbox_.pop_back();
    }
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

}  // namespace rig::server
