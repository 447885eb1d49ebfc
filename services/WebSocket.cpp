// The only translation unit that includes Boost.Beast (it is slow to compile).
#include "services/WebSocket.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/MainThread.h"

namespace rig {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// One network thread serves every WebSocket of the process. At exit the thread stops;
// the context itself is kept, since clients (or their events still queued for the main
// thread) may outlive it and their streams belong to it.
class Network {
public:
    static Network& Instance() {
        static Network n;
        return n;
    }
    asio::io_context& context() { return *ioc_; }

private:
    Network()
        : ioc_(new asio::io_context),
          guard_(asio::make_work_guard(*ioc_)),
          thread_([this] { ioc_->run(); }) {}
    ~Network() {
        guard_.reset();
        ioc_->stop();
        thread_.join();
    }
    asio::io_context* ioc_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

struct Address {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
};

std::optional<Address> ParseAddress(const std::string& url) {
    Address a;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        a.secure = true;
        rest = url.substr(6);
    } else {
        return std::nullopt;
    }
    const auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (a.target[0] == '?') a.target = "/" + a.target;
    if (authority.empty()) return std::nullopt;
    if (authority.front() == '[') {  // [IPv6]:port
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            a.port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        a.host = authority.substr(0, colon);
        if (colon != std::string::npos) a.port = authority.substr(colon + 1);
    }
    if (a.port.empty()) a.port = a.secure ? "443" : "80";
    if (a.host.empty() || a.port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return a;
}

std::exception_ptr Failure(const std::string& what) {
    return std::make_exception_ptr(std::runtime_error(what));
}

}  // namespace

struct WebSocketClient::Impl : std::enable_shared_from_this<Impl> {
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    // Main thread only.
    WebSocketClient* owner = nullptr;
    State state = State::Closed;
    bool used = false;
    std::string url;

    // Network thread only.
    std::optional<Address> address;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::unique_ptr<Plain> plain;
    std::unique_ptr<Secure> secure;
    std::deque<std::string> outbox;
    bool writing = false;
    bool open = false;
    bool closeRequested = false;
    bool finished = false;

    void Emit(std::function<void(WebSocketClient&)> event, std::optional<State> next = {}) {
        MainThread::Post([self = shared_from_this(), event = std::move(event), next] {
            // A close asked for meanwhile stays in force over a late open.
            if (next && !(*next == State::Open && self->state == State::Closing))
                self->state = *next;
            if (self->owner) event(*self->owner);
        });
    }

    void EmitError(std::exception_ptr e) {
        Emit([e](WebSocketClient& c) { c.onError.Invoke(e); });
    }

    void EmitClosed(int code, std::string reason) {
        if (finished) return;
        finished = true;
        Emit([code, reason](WebSocketClient& c) { c.onClosed.Invoke(code, reason); },
             State::Closed);
    }

    template <class F>
    void WithStream(F&& f) {
        if (plain) f(*plain);
        if (secure) f(*secure);
    }

    asio::awaitable<void> Run() {
        auto self = shared_from_this();
        auto& ioc = Network::Instance().context();
        beast::error_code ec;
        tcp::resolver resolver(ioc);
        auto results = co_await resolver.async_resolve(
            address->host, address->port, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec && !closeRequested) {
            if (address->secure) {
                tls.set_default_verify_paths();
                tls.set_verify_mode(asio::ssl::verify_peer);
                secure = std::make_unique<Secure>(ioc, tls);
                co_await Open(*secure, results, ec);
            } else {
                plain = std::make_unique<Plain>(ioc);
                co_await Open(*plain, results, ec);
            }
        }
        if (closeRequested && !open) {
            EmitClosed(1000, "");
            co_return;
        }
        if (ec) {
            finished = true;
            Emit([e = Failure(ec.message())](WebSocketClient& c) { c.onError.Invoke(e); },
                 State::Closed);
            co_return;
        }
        if (plain) co_await ReadLoop(*plain);
        if (secure) co_await ReadLoop(*secure);
    }

    template <class WS>
    asio::awaitable<void> Open(WS& ws, const tcp::resolver::results_type& results,
                               beast::error_code& ec) {
        auto& tcpStream = beast::get_lowest_layer(ws);
        tcpStream.expires_after(std::chrono::seconds(30));
        co_await tcpStream.async_connect(results, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || closeRequested) co_return;
        if constexpr (std::is_same_v<WS, Secure>) {
            if (!SSL_set_tlsext_host_name(ws.next_layer().native_handle(), address->host.c_str())) {
                ec = beast::error_code(static_cast<int>(::ERR_get_error()),
                                       asio::error::get_ssl_category());
                co_return;
            }
            ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(address->host));
            co_await ws.next_layer().async_handshake(asio::ssl::stream_base::client,
                                                     asio::redirect_error(asio::use_awaitable, ec));
            if (ec || closeRequested) co_return;
        }
        tcpStream.expires_never();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        std::string host = address->host + ":" + address->port;
        co_await ws.async_handshake(host, address->target,
                                    asio::redirect_error(asio::use_awaitable, ec));
        if (ec || closeRequested) co_return;
        open = true;
        Emit([](WebSocketClient& c) { c.onOpen.Invoke(); }, State::Open);
    }

    template <class WS>
    asio::awaitable<void> ReadLoop(WS& ws) {
        auto self = shared_from_this();
        if (closeRequested) StartClose();
        while (true) {
            beast::flat_buffer buffer;
            beast::error_code ec;
            co_await ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
            if (ec == websocket::error::closed) {
                open = false;
                const auto& reason = ws.reason();
                EmitClosed(static_cast<int>(reason.code), std::string(reason.reason.c_str()));
                co_return;
            }
            if (ec) {
                open = false;
                if (!finished) {
                    if (!closeRequested) EmitError(Failure(ec.message()));
                    EmitClosed(closeRequested ? 1000 : 1006, "");
                }
                co_return;
            }
            std::string text = beast::buffers_to_string(buffer.data());
            Emit([text = std::move(text)](WebSocketClient& c) { c.onMessage.Invoke(text); });
        }
    }

    void Write() {
        if (writing || outbox.empty() || !open) return;
        writing = true;
        WithStream([this](auto& ws) {
            ws.text(true);
            ws.async_write(asio::buffer(outbox.front()),
                           [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               self->writing = false;
                               self->outbox.pop_front();
                               if (ec) {
                                   if (ec != asio::error::operation_aborted && self->open)
                                       self->EmitError(Failure(ec.message()));
                                   self->outbox.clear();
                                   return;
                               }
                               self->Write();
                           });
        });
    }

    void StartClose() {
        WithStream([this](auto& ws) {
            if (!ws.is_open()) return;
            ws.async_close(websocket::close_code::normal,
                           [self = shared_from_this()](beast::error_code ec) {
                               if (ec) self->EmitClosed(1000, "");
                           });
        });
    }

    // Stops a connection that is still being made: its pending operations end at once.
    void CancelOpening() {
        WithStream([](auto& ws) { beast::get_lowest_layer(ws).cancel(); });
    }
};

WebSocketClient::WebSocketClient(std::string url)
    : url_(std::move(url)), impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->url = url_;
}

WebSocketClient::~WebSocketClient() {
    impl_->owner = nullptr;
    if (impl_->state == State::Connecting || impl_->state == State::Open ||
        impl_->state == State::Closing)
        Close();
}

void WebSocketClient::Connect() {
    if (impl_->state != State::Closed) {
        impl_->EmitError(Failure("The WebSocket is already open or opening"));
        return;
    }
    auto address = ParseAddress(url_);
    if (!address) {
        impl_->EmitError(Failure("Not a WebSocket address: " + url_));
        return;
    }
    // A client is opened once; a new connection needs a new client.
    if (impl_->used) {
        impl_->EmitError(Failure("The WebSocket was already used; make a new one"));
        return;
    }
    impl_->used = true;
    impl_->state = State::Connecting;
    auto impl = impl_;
    asio::post(Network::Instance().context(), [impl, address = std::move(*address)]() mutable {
        impl->address = std::move(address);
        asio::co_spawn(Network::Instance().context(), impl->Run(), asio::detached);
    });
}

void WebSocketClient::Send(const std::string& text) {
    if (impl_->state != State::Open) {
        impl_->EmitError(Failure("The WebSocket is not open"));
        return;
    }
    asio::post(Network::Instance().context(), [impl = impl_, text] {
        if (!impl->open) {
            impl->EmitError(Failure("The WebSocket is not open"));
            return;
        }
        impl->outbox.push_back(text);
        impl->Write();
    });
}

void WebSocketClient::Close() {
    if (impl_->state == State::Closed || impl_->state == State::Closing) return;
    impl_->state = State::Closing;
    asio::post(Network::Instance().context(), [impl = impl_] {
        impl->closeRequested = true;
        if (impl->open)
            impl->StartClose();
        else
            impl->CancelOpening();
    });
}

WebSocketClient::State WebSocketClient::state() const {
    return impl_->state;
}

}  // namespace rig
