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
#include <deque>
#include <thread>
#include <utility>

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
    PathHandler& handler;
    size_t maxBytes;
    LogFn log;
};

class PathSession : public Peer, public std::enable_shared_from_this<PathSession> {
public:
    PathSession(tcp::socket socket, const Settings& settings)
        : ws_(std::move(socket)), settings_(settings) {
        beast::error_code ec;
        auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        name_ =
            ec ? "a connection" : fmt::format("{}:{}", remote.address().to_string(), remote.port());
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
    static asio::awaitable<void> Run(std::shared_ptr<PathSession> self) {
        const bool opened = co_await self->Loop();
        self->closed_ = true;
        if (opened) self->settings_.handler.Closed(self.get());
    }

    // True once the connection was handed to the handler.
    asio::awaitable<bool> Loop() {
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        co_await http::async_read(beast::get_lowest_layer(ws_), buffer, request,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        if (!websocket::is_upgrade(request) || request.target() != settings_.path) {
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
        ws_.read_message_max(settings_.maxBytes);
        co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        settings_.handler.Opened(shared_from_this());
        while (!closed_) {
            beast::flat_buffer message;
            co_await ws_.async_read(message, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    Log(fmt::format("it sent a message of more than {} bytes", settings_.maxBytes));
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

    void Write() {
        if (writing_ || outbox_.empty() || closed_) return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->outbox_.pop_front();
                            if (ec || self->closed_) {
                                self->outbox_.clear();
                                return;
                            }
                            self->Write();
                        });
    }

    void Log(const std::string& why) const {
        settings_.log(fmt::format("{}: dropped {}: {}", settings_.what, name_, why));
    }

    void DropHere(const std::string& why) {
        if (closed_) return;
        closed_ = true;
        Log(why);
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws_;
    const Settings& settings_;
    std::string name_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closed_ = false;
};

}  // namespace

struct PathEndpoint::Impl {
    Settings settings;
    std::chrono::milliseconds tick;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer ticker{ioc};
    std::thread thread;

    Impl(Settings s, std::chrono::milliseconds t) : settings(std::move(s)), tick(t) {}

    asio::awaitable<void> Accept() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(
                asio::make_strand(ioc), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                if (!acceptor.is_open()) co_return;
                continue;
            }
            std::make_shared<PathSession>(std::move(socket), settings)->Start();
        }
    }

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
    if (impl_->tick.count() > 0) asio::co_spawn(impl_->ioc, impl_->Tick(), asio::detached);
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

uint16_t PathEndpoint::port() const {
    return impl_->acceptor.local_endpoint().port();
}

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
