// The client's main-thread side: its state, its events and the address check. The network
// side is behind WebSocketConnection.h.
#include "services/WebSocket.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/MainThread.h"
#include "services/Settings.h"
#include "services/WebSocketConnection.h"

namespace rig {
namespace ws {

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
    std::string port;
    if (authority.front() == '[') {  // [IPv6]:port
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        a.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (a.host.empty()) return std::nullopt;
    if (port.empty()) {
        a.port = a.secure ? 443 : 80;
        return a;
    }
    // Digits only, and in range: a number past 65535 must not wrap to another port.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit, so end must reach the end of the text: "80a" parses
    // as 80 but is refused here.
    if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
        return std::nullopt;
    a.port = static_cast<uint16_t>(value);
    return a;
}

}  // namespace ws

namespace {

std::exception_ptr Failure(const std::string& what) {
    return std::make_exception_ptr(std::runtime_error(what));
}

// Seconds a close may take before it ends as 1006: the "WebSocketCloseTimeoutSeconds" setting.
double CloseTimeout() {
    const double t = Settings::GetDouble("WebSocketCloseTimeoutSeconds", 5.0);
    // Values out of range fall back rather than being clamped: 3600 is kept, 7200 gives 5.
    return std::isfinite(t) && t > 0 && t <= 3600 ? t : 5.0;
}

}  // namespace

// Shared by the client and its queued events. It owns the connection, which holds it only weakly,
// so there is no ownership cycle. The network overrides leave the fields alone and go through
// Emit, so state and owner need no lock.
struct WebSocketClient::Impl : ws::ConnectionEvents, std::enable_shared_from_this<Impl> {
    // Main thread only.
    WebSocketClient* owner = nullptr;
    State state = State::Closed;
    bool used = false;
    std::shared_ptr<ws::Connection> connection;

    // The posted task keeps Impl alive until it runs, even if the client is gone by then; owner is
    // null in that case and the event is dropped. The state changes before the handlers run, so
    // they see the new one.
    void Emit(std::function<void(WebSocketClient&)> event, std::optional<State> next = {}) {
        MainThread::Post([self = shared_from_this(), event = std::move(event), next] {
            // A close asked for meanwhile stays in force over a late open.
            if (next && !(*next == State::Open && self->state == State::Closing))
                self->state = *next;
            if (self->owner) event(*self->owner);
        });
    }

    void EmitError(std::exception_ptr e, std::optional<State> next = {}) {
        Emit([e](WebSocketClient& c) { c.onError.Invoke(e); }, next);
    }

    // Network thread.
    void Opened() override {
        Emit([](WebSocketClient& c) { c.onOpen.Invoke(); }, State::Open);
    }
    void Received(std::string text) override {
        Emit([text = std::move(text)](WebSocketClient& c) { c.onMessage.Invoke(text); });
    }
    // Only a final failure moves to Closed itself, as no closed event will follow to do it.
    void Failed(std::string what, bool final) override {
        EmitError(Failure(what), final ? std::optional(State::Closed) : std::nullopt);
    }
    void Closed(int code, std::string reason) override {
        Emit([code,
              reason = std::move(reason)](WebSocketClient& c) { c.onClosed.Invoke(code, reason); },
             State::Closed);
    }
};

WebSocketClient::WebSocketClient(std::string url)
    : url_(std::move(url)), impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
}

WebSocketClient::~WebSocketClient() {
    // Cleared first, so that events already queued, and those the close produces, find no client
    // to call.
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
    auto address = ws::ParseAddress(url_);
    if (!address) {
        impl_->EmitError(Failure("Not a WebSocket address: " + url_));
        return;
    }
    // A client is opened once; a new connection needs a new client.
    if (impl_->used) {
        impl_->EmitError(Failure("The WebSocket was already used; make a new one"));
        return;
    }
    // Set only after the checks above, so a refused address does not use up the client.
    impl_->used = true;
    impl_->state = State::Connecting;
    impl_->connection =
        address->secure ? ws::ConnectSecure(*address, impl_) : ws::ConnectPlain(*address, impl_);
}

void WebSocketClient::Send(const std::string& text) {
    if (impl_->state != State::Open) {
        impl_->EmitError(Failure("The WebSocket is not open"));
        return;
    }
    impl_->connection->Send(text);
}

// Marks the state and asks the connection; Closed comes later, with the connection's own event. A
// second call does nothing, so the first time-out stands.
void WebSocketClient::Close() {
    if (impl_->state == State::Closed || impl_->state == State::Closing) return;
    impl_->state = State::Closing;
    if (impl_->connection) impl_->connection->Close(CloseTimeout());
}

WebSocketClient::State WebSocketClient::state() const {
    return impl_->state;
}

}  // namespace rig
