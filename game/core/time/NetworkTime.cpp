/*
 * Fetches a time with one GET, waits for the answer in a routine, parses it in an exact form and
 * passes it to the caller's action.
 */
#include "game/core/time/NetworkTime.h"

#include <memory>

#include "engine/Log.h"
#include "services/Http.h"
#include "services/Settings.h"

std::string NetworkTime::Address() {
    return rig::Settings::Get("TimeServerHost") + "/time.php";
}

bool NetworkTime::ParseAnswer(const std::string& text, rig::DateTime& result, std::string& error) {
    if (rig::DateTime::TryParseExact(text, kAnswerFormat, result, &error)) return true;
    // The right side is built before error is overwritten, so the parser's own reason can be
    // appended to the longer text.
    error = "The time answer \"" + text + "\" is not in the form " + kAnswerFormat +
            (error.empty() ? "" : ": " + error);
    return false;
}

rig::Routine NetworkTime::GetNetworkTime(std::function<void(rig::DateTime)> action) {
    auto op = rig::Http::Get(Address(), {});
    rig::WaitUntil answered{[op] { return op->isDone(); }};
    co_await answered;
    if (!op->response().ok()) co_return;
    rig::DateTime time;
    std::string error;
    if (!ParseAnswer(op->response().text(), time, error)) {
        rig::Debug::LogError(error);
        co_return;
    }
    if (action) action(time);
}
