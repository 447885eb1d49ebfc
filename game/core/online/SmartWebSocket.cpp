/*
 * Passes the events of one WebSocket connection on to replaceable handlers. The constructor
 * attaches one forwarder per event, and each forwarder looks up its handler when the event
 * arrives, so handlers can be set or replaced at any time, also after Connect.
 */
#include "game/core/online/SmartWebSocket.h"

#include <stdexcept>

// The client is built from the member URI, not from the parameter, which has been moved from by
// then; this relies on URI being declared before webSocket.
SmartWebSocket::SmartWebSocket(std::string uri)
    : URI(std::move(uri)), webSocket(std::make_unique<rig::WebSocketClient>(URI)) {
    InitializeEvents();
    events = SmartWebSocketEvents{};
}

SmartWebSocket::~SmartWebSocket() {
    // The forwarders capture this, so they must be gone before the object is.
    RemoveEvents();
}

SmartWebSocket& SmartWebSocket::OnOpen(std::function<void()> handler) {
    events.OnOpen = std::move(handler);
    return *this;
}
SmartWebSocket& SmartWebSocket::OnMessage(std::function<void(const std::string&)> handler) {
    events.OnMessage = std::move(handler);
    return *this;
}
SmartWebSocket& SmartWebSocket::OnClosed(std::function<void(const std::string&)> handler) {
    events.OnClosed = std::move(handler);
    return *this;
}
SmartWebSocket& SmartWebSocket::OnError(std::function<void(const std::exception&)> handler) {
    events.OnError = std::move(handler);
    return *this;
}

SmartWebSocket& SmartWebSocket::Connect() {
    webSocket->Connect();
    return *this;
}

SmartWebSocket& SmartWebSocket::Disconnect() {
    webSocket->Close();
    return *this;
}

void SmartWebSocket::SendMessage(const std::string& text) {
    webSocket->Send(text);
}

void SmartWebSocket::RemoveEvents() {
    webSocket->onOpen.Remove(this);
    webSocket->onMessage.Remove(this);
    webSocket->onClosed.Remove(this);
    webSocket->onError.Remove(this);
}

void SmartWebSocket::InitializeEvents() {
    webSocket->onOpen.Add(this, [this] {
        if (events.OnOpen) events.OnOpen();
    });
    webSocket->onMessage.Add(this, [this](const std::string& text) {
        if (events.OnMessage) events.OnMessage(text);
    });
    webSocket->onClosed.Add(this, [this](int /*code*/, const std::string& message) {
        if (events.OnClosed) events.OnClosed(message);
    });
    webSocket->onError.Add(this, [this](std::exception_ptr error) {
        if (!events.OnError) return;
        if (error) {
            try {
                // Rethrowing is the way to get from an exception_ptr to the std::exception the
                // handler takes. A null pointer or a thrown object of another type falls through
                // to the generic error below.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                events.OnError(e);
                return;
            } catch (...) {
            }
        }
        events.OnError(std::runtime_error("Unknown socket exception"));
    });
}
