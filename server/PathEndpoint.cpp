/*
 * Serves WebSocket connections on a single URL path and passes their events to a PathHandler. A
 * PathSession reads the HTTP request itself, answers 404 to anything but an upgrade on that path,
 * and then calls the handler in a fixed order: Opened, Received for the text messages, Closed. One
 * thread runs the io_context that holds the accept loop and the optional ticker. Start opens the
 * acceptor before spawning either, since the ticker runs only while it is open.
 */
#include "server/PathEndpoint.h"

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
#include <limits>
#include <thread>
#include <utility>

#include "server/WebSocketSession.h"

namespace rig::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// What every connection of an endpoint shares; lives as long as the endpoint.
struct Settings {
    std::string what, path;
    // Held by reference: the handler must outlive the endpoint.
    PathHandler& handler;
    size_t maxBytes;
    LogFn log;
};

class PathSession : public WebSocketSession {
public:
    // The outbox of a path endpoint's connection has no limit of its own.
    PathSession(tcp::socket socket, const Settings& settings)
        : WebSocketSession(std::move(socket), settings.log, settings.what + ": ",
                           std::numeric_limits<size_t>::max()),
          settings_(settings) {}

private:
    // Closed is paired with Opened: a connection that failed or was refused before Opened is not
    // reported to the handler.
    asio::awaitable<void> Serve() override {
        const bool opened = co_await Loop();
        closed_ = true;
        if (opened) settings_.handler.Closed(this);
    }

    // True once the connection was handed to the handler.
    asio::awaitable<bool> Loop() {
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // One deadline for reading the request and, on a refusal, for writing the 404, so a client
        // that connects and stays silent is let go after 30 seconds.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        co_await http::async_read(beast::get_lowest_layer(ws_), buffer, request,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        // The target is compared whole, query string included: with the path "/a", a request for
        // "/a?b=1" gets the 404.
        if (!websocket::is_upgrade(request) || request.target() != settings_.path) {
            http::response<http::string_body> notFound{http::status::not_found, request.version()};
            notFound.set(http::field::content_type, "text/plain");
            notFound.body() = "not found\n";
            notFound.prepare_payload();
            co_await http::async_write(beast::get_lowest_layer(ws_), notFound,
                                       asio::redirect_error(asio::use_awaitable, ec));
            co_return false;
        }
        // The websocket stream keeps its own timeouts from here on; the 30-second deadline left in
        // place would cut off an open connection.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(settings_.maxBytes);
        // Accepts with the request already read; the overload without it would wait for a second
        // one from the client.
        co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        settings_.handler.Opened(shared_from_this());
        while (!closed_) {
            beast::flat_buffer message;
            co_await ws_.async_read(message, asio::redirect_error(asio::use_awaitable, ec));
            // Any other error, an ordinary close by the client included, ends the loop without a
            // log line here. True is returned all the same, as Opened has been called.
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    LogDropped(
                        fmt::format("it sent a message of more than {} bytes", settings_.maxBytes));
                co_return true;
            }
            if (!ws_.got_text()) {
                DropHere("it sent a binary message");
                co_return true;
            }
            settings_.handler.Received(shared_from_this(),
                                       beast::buffers_to_string(message.data()));
        }
        co_return true;
    }

    const Settings& settings_;
};

}  // namespace

// The settings stand before the io_context, so they are destroyed after it and after any suspended
// coroutine whose session refers to them.
struct PathEndpoint::Impl {
    Settings settings;
    std::chrono::milliseconds tick;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer ticker{ioc};
    std::thread thread;

    Impl(Settings s, std::chrono::milliseconds t) : settings(std::move(s)), tick(t) {}

    asio::awaitable<void> Accept() {
        return WebSocketSession::AcceptEach(acceptor, [this](tcp::socket socket) {
            return std::make_shared<PathSession>(std::move(socket), settings);
        });
    }

    // The wait starts again after the handler returns, so the period is the tick plus the
    // handler's own time: 100 ms with a handler taking 20 ms gives a call about every 120 ms. The
    // acceptor is checked before the wait and not after it, so one more call can follow its
    // closing.
    asio::awaitable<void> Tick() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            ticker.expires_after(tick);
            co_await ticker.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            settings.handler.Tick();
        }
    }
};

PathEndpoint::PathEndpoint(std::string what, std::string path, PathHandler& handler,
                           size_t maxMessageBytes, LogFn log, std::chrono::milliseconds tick)
    : impl_(new Impl{
          Settings{std::move(what), std::move(path), handler, maxMessageBytes, std::move(log)},
          tick}) {}

PathEndpoint::~PathEndpoint() {
    Stop();
}

void PathEndpoint::Start(const std::string& host, uint16_t port) {
    tcp::endpoint at(asio::ip::make_address(host), port);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    asio::co_spawn(impl_->ioc, impl_->Accept(), asio::detached);
    // A tick of zero or less means the handler's Tick is never called.
    if (impl_->tick.count() > 0) asio::co_spawn(impl_->ioc, impl_->Tick(), asio::detached);
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

// Asks the socket and not the settings, so after a Start with port 0 it gives the port the system
// chose.
uint16_t PathEndpoint::port() const {
    return impl_->acceptor.local_endpoint().port();
}

// The thread is joinable only between Start and the first Stop, so other calls return at once. The
// handler must not call this from its Tick, which runs on the thread being joined.
void PathEndpoint::Stop() {
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->ioc, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
    });
    impl_->ioc.stop();
    impl_->thread.join();
}

}  // namespace rig::server
