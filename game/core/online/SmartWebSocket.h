#pragma once
// A thin wrapper over one WebSocket connection with exactly one handler per event, set
// through chained calls, and a way to detach every handler before closing so that no
// event reaches a screen that is going away:
//
//   socket = std::make_unique<SmartWebSocket>("ws://127.0.0.1:9000/path");
//   socket->OnOpen(...).OnMessage(...).OnError(...).OnClosed(...).Connect();
//   ...
//   socket->RemoveEvents();
//   socket->Disconnect();
//
// Events arrive on the main thread in the order the connection raised them. The close
// code is dropped; an error without an exception arrives as "Unknown socket exception".
// No reconnection, no queue of outgoing messages, no keep-alive.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "services/WebSocket.h"

struct SmartWebSocketEvents {
    std::function<void()> OnOpen;
    std::function<void(const std::string&)> OnMessage;
    std::function<void(const std::string&)> OnClosed;
    std::function<void(const std::exception&)> OnError;
};

class SmartWebSocket {
public:
    explicit SmartWebSocket(std::string uri);
    ~SmartWebSocket();
    SmartWebSocket(const SmartWebSocket&) = delete;
    SmartWebSocket& operator=(const SmartWebSocket&) = delete;

    // The endpoint address given at construction.
    const std::string URI;

    SmartWebSocket& OnOpen(std::function<void()> handler);
    SmartWebSocket& OnMessage(std::function<void(const std::string&)> handler);
    SmartWebSocket& OnClosed(std::function<void(const std::string&)> handler);
    SmartWebSocket& OnError(std::function<void(const std::exception&)> handler);

    SmartWebSocket& Connect();
    SmartWebSocket& Disconnect();
    void SendMessage(const std::string& text);

    // Detaches the forwarding from the connection: no event reaches the handlers, even
    // though they stay stored. InitializeEvents attaches it again.
    void RemoveEvents();
    void InitializeEvents();

    rig::WebSocketClient& GetWebSocket() { return *webSocket; }

private:
    std::unique_ptr<rig::WebSocketClient> webSocket;
    SmartWebSocketEvents events;
};
