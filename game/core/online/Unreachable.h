#pragma once
// Services that the game can do without (the localization storage, the remote
// configuration) are often not there at all: no server runs where the game is played. That
// is said once a run, as one plain line, and the game goes on with what it ships.

#include <string>

namespace Unreachable {

// Logs "<service> cannot be reached (<why>); the game goes on with <fallback>" the first
// time it is called for `service` in a run; later calls log nothing. Answers whether it
// logged.
bool ReportOnce(const std::string& service, const std::string& why, const std::string& fallback);

}  // namespace Unreachable
