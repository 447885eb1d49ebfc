#pragma once
// The WebSocket client ("ws://" and "wss://"): open, send text, close. Every event is
// delivered on the main thread, in the order the connection produced it:
//   onOpen; onMessage(text); onClosed(code, reason) once the connection is over, with the
//   code and reason of the first close frame received (from either side's handshake; 1005
//   when it had no code), or 1006 when none came (a broken connection, a close that timed
//   out); onError(exception) when connecting fails or the connection breaks without a
//   close frame (the exception may be null when the cause is unknown).
// There is no automatic reconnection, no keep-alive and no queue before the open.
// Destroying the client closes its connection; no event arrives afterwards.

#include <exception>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace rig {

class WebSocketClient {
public:
    enum class State { Closed, Connecting, Open, Closing };

    explicit WebSocketClient(std::string url);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    Event<> onOpen;
    Event<const std::string&> onMessage;
    Event<int, const std::string&> onClosed;
    Event<std::exception_ptr> onError;

    // Opens the connection; the outcome arrives as onOpen or onError.
    void Connect();
    // Sends one text message. Before the open (or after the close) this raises onError.
    void Send(const std::string& text);
    // Starts the closing handshake (code 1000); onClosed follows within the
    // "WebSocketCloseTimeoutSeconds" setting (5 s by default) whatever the peer does.
    void Close();

    State state() const;
    const std::string& url() const { return url_; }

    struct Impl;

private:
    std::string url_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace rig
