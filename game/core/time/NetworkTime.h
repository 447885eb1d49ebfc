#pragma once
// The trusted-time server's answer and the one-shot network time.
//
// The server answers a GET of "<TimeServerHost>/time.php" with the plain text
// "yyyy-MM-dd-HH-mm-ss" (no zone), read exactly: 2024-03-05-17-08-09 is 5 March 2024,
// 17:08:09. The host (with its scheme, https by default) is the "TimeServerHost" setting.

#include <functional>
#include <string>

#include "engine/DateTime.h"
#include "engine/Routine.h"

class NetworkTime {
public:
    static constexpr const char* kAnswerFormat = "yyyy-MM-dd-HH-mm-ss";

    static std::string Address();
    // Reads an answer exactly; false with the reason otherwise.
    static bool ParseAnswer(const std::string& text, rig::DateTime& result, std::string& error);

    // The request routine, run by the caller: one GET; the action gets the answer's time.
    // A failed request calls nothing and logs nothing; an unreadable answer logs the
    // parse error and calls nothing.
    rig::Routine GetNetworkTime(std::function<void(rig::DateTime)> action);
};

// The outcome of a time request.
class NetworkTimeTask {
public:
    NetworkTimeTask(rig::DateTime dateTime, bool success, std::string error)
        : dateTime(dateTime), success(success), error(std::move(error)) {}
    rig::DateTime GetDateTime() const { return dateTime; }
    bool IsSucccess() const { return success; }
    const std::string& GetError() const { return error; }

private:
    rig::DateTime dateTime;
    bool success;
    std::string error;
};
