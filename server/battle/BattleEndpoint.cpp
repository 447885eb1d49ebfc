/*
 * Takes WebSocket connections and turns each into a player of the battle server. One thread runs
 * an io_context with the accept loop, a timer loop and the coroutines of the sessions. A session
 * reads the HTTP request, upgrades it when the path fits, then calls Opened once, Received for
 * each text message and Closed at the end. Answers come back through Deliver and Drop, which post
 * to the session's strand. Start sets all this going; Stop ends the loop and joins the thread.
 */
#include "server/battle/BattleEndpoint.h"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <thread>

namespace rig::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The session lives as long as its coroutine, a posted call or a write holds a shared pointer to
// it. Its outbox and flags are used on the strand only, so they need no lock.
class BattleSession : public Peer, public std::enable_shared_from_this<BattleSession> {
public:
    BattleSession(tcp::socket socket, BattleServer& battle, size_t maxBytes, const LogFn& log)
        : ws_(std::move(socket)), battle_(battle), maxBytes_(maxBytes), log_(log) {
        beast::error_code ec;
        auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        name_ = ec ? "a player" : fmt::format("{}:{}", remote.address().to_string(), remote.port());
    }

    void Start() { asio::co_spawn(ws_.get_executor(), Run(shared_from_this()), asio::detached); }

    void Deliver(std::string text) override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       if (self->closed_) return;
                       self->outbox_.push_back(std::move(text));
                       self->Write();
                   });
    }

    void Drop(std::string why) override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), why = std::move(why)] { self->DropHere(why); });
    }

    std::string Name() const override { return name_; }

private:
    static asio::awaitable<void> Run(std::shared_ptr<BattleSession> self) {
        const bool opened = co_await self->Loop();
        // Set before Closed, so that answers still posted for this player are thrown away. Closed
        // is called only for a player that Opened announced.
        self->closed_ = true;
        if (opened) self->battle_.Closed(self.get());
    }

    // True once the player was handed to the battle server.
    asio::awaitable<bool> Loop() {
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // The peer has 30 seconds to send its whole request. The limit is lifted below, before the
        // WebSocket's own time-outs take over, because the two must not run together.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        co_await http::async_read(beast::get_lowest_layer(ws_), buffer, request,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        // The target is compared whole, so the right path with a query string added also gets the
        // 404.
        if (!websocket::is_upgrade(request) || request.target() != kBattlePath) {
            http::response<http::string_body> notFound{http::status::not_found, request.version()};
            notFound.set(http::field::content_type, "text/plain");
            notFound.body() = "not found\n";
            notFound.prepare_payload();
            co_await http::async_write(beast::get_lowest_layer(ws_), notFound,
                                       asio::redirect_error(asio::use_awaitable, ec));
            co_return false;
        }
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(maxBytes_);
        co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        // Only after the handshake: Opened sends a greeting at once, and that needs an open
        // WebSocket.
        battle_.Opened(shared_from_this());
        while (!closed_) {
            beast::flat_buffer message;
            co_await ws_.async_read(message, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                // Other read errors, an ordinary close among them, end the session without a log
                // line.
                if (ec == websocket::error::message_too_big)
                    log_(fmt::format("battle: dropped {}: it sent a message of more than {} bytes",
                                     name_, maxBytes_));
                co_return true;
            }
            if (!ws_.got_text()) {
                DropHere("it sent a binary message");
                co_return true;
            }
            battle_.Received(shared_from_this(), beast::buffers_to_string(message.data()));
        }
        co_return true;
    }

    void Write() {
        if (writing_ || outbox_.empty() || closed_) return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            // The front text is the write's buffer, so it goes only now that the
                            // write has ended.
                            self->outbox_.pop_front();
                            if (ec || self->closed_) {
                                self->outbox_.clear();
                                return;
                            }
                            self->Write();
                        });
    }

    void DropHere(const std::string& why) {
        // The first reason wins and is the one logged. Closing the socket makes a pending read
        // fail, which lets Loop end and Run report Closed.
        if (closed_) return;
        closed_ = true;
        log_(fmt::format("battle: closed {}: {}", name_, why));
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws_;
    BattleServer& battle_;
    size_t maxBytes_;
    const LogFn& log_;
    std::string name_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closed_ = false;
};

}  // namespace

struct BattleEndpoint::Impl {
    BattleServer& battle;
    size_t maxBytes;
    LogFn log;
    // Declared after log, so it is destroyed first: sessions still held by its handlers go while
    // the log they refer to exists.
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer ticker{ioc};
    std::thread thread;

    Impl(BattleServer& b, size_t m, LogFn l) : battle(b), maxBytes(m), log(std::move(l)) {}

    asio::awaitable<void> Accept() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(
                asio::make_strand(ioc), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                if (!acceptor.is_open()) co_return;
                continue;
            }
            std::make_shared<BattleSession>(std::move(socket), battle, maxBytes, log)->Start();
        }
    }

    asio::awaitable<void> Tick() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            // A deadline of the battle server is noticed up to about 100 ms late, since Tick is
            // what looks for it.
            ticker.expires_after(std::chrono::milliseconds(100));
            co_await ticker.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            battle.Tick();
        }
    }
};

BattleEndpoint::BattleEndpoint(BattleServer& battle, size_t maxMessageBytes, LogFn log)
    : impl_(std::make_unique<Impl>(battle, maxMessageBytes, std::move(log))) {}

BattleEndpoint::~BattleEndpoint() {
    Stop();
}

void BattleEndpoint::Start(const std::string& host, uint16_t port) {
    // The host must be a numeric address, not a name. This and the socket calls below throw on
    // failure, before the thread exists, so a failed start leaves none running.
    tcp::endpoint at(asio::ip::make_address(host), port);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    // Both loops are queued before run is called: an io_context without work returns from run at
    // once.
    asio::co_spawn(impl_->ioc, impl_->Accept(), asio::detached);
    asio::co_spawn(impl_->ioc, impl_->Tick(), asio::detached);
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

uint16_t BattleEndpoint::port() const {
    // After a start on port 0 this gives the port the system chose.
    return impl_->acceptor.local_endpoint().port();
}

void BattleEndpoint::Stop() {
    // Makes a second Stop, or one without a Start, do nothing; the destructor relies on it.
    if (!impl_->thread.joinable()) return;
    impl_->ioc.stop();
    impl_->thread.join();
}

}  // namespace rig::server
