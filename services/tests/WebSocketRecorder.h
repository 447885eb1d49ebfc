/*
 * Turns the events of a client into text lines in order of arrival, so that a test can wait for a
 * line by its prefix and then compare the whole sequence.
 */
#pragma once
// Records every event of a WebSocket client as one line, in order, for the WebSocket tests.

#include <exception>
#include <string>
#include <vector>

#include "services/WebSocket.h"

namespace rig::testing {

// An exception_ptr can only be read by rethrowing it; a null one must not be rethrown and is
// answered first.
inline std::string Message(std::exception_ptr e) {
    if (!e) return "<none>";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

struct Recorder {
    // The handlers keep this pointer, so the recorder must not be moved, and must be alive
    // whenever the client's events are pumped.
    explicit Recorder(WebSocketClient& c) {
        c.onOpen.Add([this] { lines.push_back("open"); });
        c.onMessage.Add([this](const std::string& t) { lines.push_back("message " + t); });
        c.onClosed.Add([this](int code, const std::string& reason) {
            lines.push_back("closed " + std::to_string(code) + " " + reason);
        });
        c.onError.Add([this](std::exception_ptr e) { lines.push_back("error " + Message(e)); });
    }
    bool Has(const std::string& prefix) const {
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace rig::testing
