/*
 * Runs the accept loop and the connections' read loops on a pool of threads. An accepted socket
 * becomes a Session, whose Loop does the handshake and hands text messages to Take, which applies
 * the nesting and rate limits, answers pings itself and passes other requests to the core. When
 * Loop ends, Serve tells the core that the peer is gone. Sessions refer to the limits kept in
 * Endpoint::Impl, so Stop joins the threads before that is destroyed.
 */
#include "server/Network.h"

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
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <thread>
#include <vector>

#include "server/WebSocketSession.h"

namespace rig::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct TooDeep {};

// Requests per second, with a second's worth of bursting.
class Bucket {
public:
    explicit Bucket(double rate) : rate_(rate), tokens_(rate) {}
    // Adds tokens for the time since the last call, capped at one second's worth, then spends one
    // if it can. At a rate of 200, an emptied bucket holds 20 after 0.1 s. A rate below 1 refuses
    // every call, as the cap stays under one token.
    bool Take() {
        const auto now = std::chrono::steady_clock::now();
        tokens_ =
            std::min(rate_, tokens_ + rate_ * std::chrono::duration<double>(now - last_).count());
        // Moves on a refusal too: that time is already credited and would otherwise count twice.
        last_ = now;
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    double rate_;
    double tokens_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

class Session : public WebSocketSession {
public:
    Session(tcp::socket socket, Core& core, const Limits& limits, const LogFn& log)
        : WebSocketSession(std::move(socket), log, "", limits.maxOutboxBytes),
          core_(core),
          limits_(limits),
          writes_(limits.writesPerSecond),
          listens_(limits.listensPerSecond) {}

private:
    // Closed is called even after a failed handshake, so the core can hear of a peer that sent it
    // nothing. It follows the session's last Received, as both run in this coroutine.
    asio::awaitable<void> Serve() override {
        co_await Loop();
        closed_ = true;
        core_.Closed(this);
    }

    asio::awaitable<void> Loop() {
        beast::error_code ec;
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(limits_.maxMessageBytes);
        co_await ws_.async_accept(asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        while (!closed_) {
            beast::flat_buffer buffer;
            co_await ws_.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    DropHere(fmt::format("it sent a message of more than {} bytes",
                                         limits_.maxMessageBytes));
                co_return;
            }
            if (!ws_.got_text()) {
                DropHere("it sent a binary message");
                co_return;
            }
            Take(beast::buffers_to_string(buffer.data()));
        }
    }

    void Take(const std::string& text) {
        json message;
        try {
            const int limit = limits_.maxNesting;
            // The callback runs during the parse, so with a limit of 64 the first event at depth
            // 65 ends it before the whole tree is built. The final false turns off parse
            // exceptions: malformed text gives a discarded value, which fails the object check
            // below.
            message = json::parse(
                text,
                [limit](int depth, json::parse_event_t, json&) {
                    if (depth > limit) throw TooDeep{};
                    return true;
                },
                false);
        } catch (const TooDeep&) {
            DropHere(fmt::format("it sent JSON nested deeper than {} levels", limits_.maxNesting));
            return;
        }
        if (!message.is_object() || !message.contains("op") || !message["op"].is_string()) {
            DropHere("it sent something that is not a request");
            return;
        }
        const std::string op = message["op"].get<std::string>();
        // Take stands last in the condition, so other operations spend no write token.
        if ((op == "update" || op == "cas" || op == "register" || op == "hello") &&
            !writes_.Take()) {
            DropHere(
                fmt::format("it sent more than {} writes in a second", limits_.writesPerSecond));
            return;
        }
        if (op == "listen" && !listens_.Take()) {
            DropHere(fmt::format("it asked for more than {} listeners in a second",
                                 limits_.listensPerSecond));
            return;
        }
        // Answered here, a ping does not wait for the core's thread; a missing id or value comes
        // back as null.
        if (op == "ping") {
            json answer = {{"re", message.value("id", json())},
                           {"ok", true},
                           {"value", message.value("value", json())}};
            Deliver(answer.dump());
            return;
        }
        core_.Received(shared_from_this(), std::move(message));
    }

    Core& core_;
    const Limits& limits_;
    Bucket writes_, listens_;
};

}  // namespace

// Member order matters: members are destroyed in reverse, so the io_context, with any coroutines
// still suspended in it, goes before the limits that sessions refer to.
struct Endpoint::Impl {
    Core& core;
    Limits limits;
    LogFn log;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::vector<std::thread> threads;

    Impl(Core& c, Limits l, LogFn g) : core(c), limits(l), log(std::move(g)) {}

    asio::awaitable<void> Accept() {
        return WebSocketSession::AcceptEach(acceptor, [this](tcp::socket socket) {
            return std::make_shared<Session>(std::move(socket), core, limits, log);
        });
    }
};

Endpoint::Endpoint(Core& core, Limits limits, LogFn log)
    : impl_(std::make_unique<Impl>(core, limits, std::move(log))) {}

Endpoint::~Endpoint() {
    Stop();
}

void Endpoint::Start(const std::string& host, uint16_t port, int threads) {
    // Takes a literal IP address; a host name throws, as nothing is resolved here.
    tcp::endpoint at(asio::ip::make_address(host), port);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    // Spawned before the threads start, because run() returns at once when the io_context has no
    // work.
    asio::co_spawn(impl_->ioc, impl_->Accept(), asio::detached);
    for (int i = 0; i < std::max(1, threads); ++i)
        impl_->threads.emplace_back([this] { impl_->ioc.run(); });
}

uint16_t Endpoint::port() const {
    return impl_->acceptor.local_endpoint().port();
}

// Does nothing before Start or when called again, so the destructor can follow an explicit Stop.
// Must not be called from a network thread, which would then join itself.
void Endpoint::Stop() {
    if (impl_->threads.empty()) return;
    asio::post(impl_->ioc, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
    });
    impl_->ioc.stop();
    for (auto& t : impl_->threads) t.join();
    impl_->threads.clear();
}

}  // namespace rig::server
