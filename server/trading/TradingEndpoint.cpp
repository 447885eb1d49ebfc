/*
 * Accepts TCP connections on one background thread and carries text between WebSocket clients and
 * the trading server. An accept loop gives each socket a session, whose coroutine checks the HTTP
 * request, upgrades it, announces the peer with Opened, passes every text message to Received, and
 * reports Closed once at the end. In the other direction the server calls Deliver or Drop, which
 * post to the session's strand, so session state is touched there without a lock. Start must
 * succeed before port is asked for, and Stop joins the thread.
 */
#include "server/trading/TradingEndpoint.h"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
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

// One client connection. Shared ownership keeps it alive: the running coroutine, each posted call
// and each pending write hold a reference, and the session goes when the last of them ends.
class TradeSession : public Peer, public std::enable_shared_from_this<TradeSession> {
public:
    TradeSession(tcp::socket socket, TradingServer& server, size_t maxBytes, const LogFn& log)
        : ws_(std::move(socket)), server_(server), maxBytes_(maxBytes), log_(log) {
        // The client may already be gone, in which case the error code form gives a substitute
        // name instead of throwing out of the accept loop.
        beast::error_code ec;
        auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        name_ =
            ec ? "a connection" : fmt::format("{}:{}", remote.address().to_string(), remote.port());
    }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object.
    void Start() { asio::co_spawn(ws_.get_executor(), Run(shared_from_this()), asio::detached); }

    // The server calls this with its own lock held, possibly from another session's message.
    // Posting returns at once and moves the work to this session's strand, where outbox_ may be
    // changed.
    void Deliver(std::string text) override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       // A message posted before the end of the session may run after it and is
                       // then discarded.
                       if (self->closed_) return;
                       self->outbox_.push_back(std::move(text));
                       self->Write();
                   });
    }

    // Closing the socket makes the pending read fail, so Loop returns and Run tells the server.
    // Drop therefore does not call Closed itself, and a second Drop finds closed_ set and does
    // nothing.
    void Drop(std::string why) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), why = std::move(why)] {
            if (self->closed_) return;
            self->closed_ = true;
            self->log_(fmt::format("trading: dropped {}: {}", self->name_, why));
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    std::string Name() const override { return name_; }

private:
    // Takes the pointer by value, so the coroutine frame keeps the session alive until the loop
    // has ended. Closed is called only if Opened was, so the two stay paired; a failed handshake
    // never reaches the server.
    static asio::awaitable<void> Run(std::shared_ptr<TradeSession> self) {
        const bool opened = co_await self->Loop();
        self->closed_ = true;
        if (opened) self->server_.Closed(self.get());
    }

    // True once the connection was handed to the server.
    asio::awaitable<bool> Loop() {
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // A client that connects and sends no complete request is cut off after 30 seconds.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        co_await http::async_read(beast::get_lowest_layer(ws_), buffer, request,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        // The target is compared whole, so the right path with a query string behind it is refused
        // as well.
        if (!websocket::is_upgrade(request) || request.target() != kTradingPath) {
            http::response<http::string_body> refused{http::status::not_found, request.version()};
            refused.set(http::field::content_type, "text/plain");
            refused.body() = "no such endpoint\n";
            refused.prepare_payload();
            co_await http::async_write(beast::get_lowest_layer(ws_), refused,
                                       asio::redirect_error(asio::use_awaitable, ec));
            co_return false;
        }
        // The WebSocket stream brings its own timeouts, set on the next line. The timer of the TCP
        // stream has to be off, or the 30 seconds would run on and end a healthy connection.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(maxBytes_);
        co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        server_.Opened(shared_from_this());
        while (!closed_) {
            beast::flat_buffer message;
            co_await ws_.async_read(message, asio::redirect_error(asio::use_awaitable, ec));
            // Any read error ends the session, an ordinary close by the client included; only an
            // oversized message is worth a log line.
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    log_(fmt::format("trading: dropped {}: a message of more than {} bytes", name_,
                                     maxBytes_));
                co_return true;
            }
            if (!ws_.got_text()) {
                log_(fmt::format("trading: dropped {}: a binary message", name_));
                co_return true;
            }
            // Runs to its end before the next read starts, so the messages of one client are
            // handled in the order they came.
            server_.Received(shared_from_this(), beast::buffers_to_string(message.data()));
        }
        co_return true;
    }

    // Starts at most one write, since a WebSocket stream allows no second one while the first is
    // pending. With three queued messages the first call sends one, and each completion calls
    // Write again for the next.
    void Write() {
        if (writing_ || outbox_.empty() || closed_) return;
        writing_ = true;
        ws_.text(true);
        // The buffer only points at the text, so the front entry must stay in outbox_ until the
        // handler pops it. Appending to a deque meanwhile does not move it.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->outbox_.pop_front();
                            // After a failed write the rest is not tried. Ending the session is
                            // left to the read loop.
                            if (ec) {
                                self->outbox_.clear();
                                return;
                            }
                            self->Write();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    TradingServer& server_;
    size_t maxBytes_;
    // Refers to the endpoint's own LogFn, so a session must not outlive the Impl.
    const LogFn& log_;
    std::string name_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closed_ = false;
};

}  // namespace

// The order of the members matters: they are destroyed in reverse, so the io_context, with any
// session its handlers still hold, goes before the log function those sessions refer to. The
// acceptor needs the context constructed first.
struct TradingEndpoint::Impl {
    TradingServer& server;
    size_t maxBytes;
    LogFn log;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::thread thread;

    Impl(TradingServer& s, size_t m, LogFn g) : server(s), maxBytes(m), log(std::move(g)) {}

    asio::awaitable<void> Accept() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            // Each socket gets its own strand, which keeps the handlers of one session from
            // running at the same time.
            tcp::socket socket = co_await acceptor.async_accept(
                asio::make_strand(ioc), asio::redirect_error(asio::use_awaitable, ec));
            // A failed accept costs one connection; the loop ends only when the acceptor was
            // closed.
            if (ec) {
                if (!acceptor.is_open()) co_return;
                continue;
            }
            std::make_shared<TradeSession>(std::move(socket), server, maxBytes, log)->Start();
        }
    }
};

TradingEndpoint::TradingEndpoint(TradingServer& server, size_t maxMessageBytes, LogFn log)
    : impl_(std::make_unique<Impl>(server, maxMessageBytes, std::move(log))) {}

TradingEndpoint::~TradingEndpoint() {
    Stop();
}

// A bad address or a port in use throws before the thread exists, and Stop then has nothing to
// join. The accept coroutine is spawned before run is called, because run returns at once when the
// context has no work.
void TradingEndpoint::Start(const std::string& host, uint16_t port) {
    tcp::endpoint at(asio::ip::make_address(host), port);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    asio::co_spawn(impl_->ioc, impl_->Accept(), asio::detached);
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

// Asks the socket, so after a start with port 0 this is the port the system chose.
uint16_t TradingEndpoint::port() const {
    return impl_->acceptor.local_endpoint().port();
}

void TradingEndpoint::Stop() {
    // True before Start and after an earlier Stop, so the destructor may follow an explicit Stop.
    // It must not be called on the endpoint's own thread, which can't join itself.
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->ioc, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
    });
    impl_->ioc.stop();
    impl_->thread.join();
}

}  // namespace rig::server
