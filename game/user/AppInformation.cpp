/*
 * Turns the record's version text and the running app's into integers to tell which is older, and
 * defines the two shared loading results.
 */
#include "game/user/AppInformation.h"

#include <charconv>

#include "engine/Application.h"

namespace Caseworks::User {

const LoadingBlockResult LoadingBlockResult::DONE(true, "");
const LoadingBlockResult LoadingBlockResult::ERROR(false, "");

std::optional<long long> AppInformation::VersionNumber(const std::string& text) {
    // Seven characters leave at least three after the cut, so position 2 exists to be erased.
    if (text.size() < 7) return std::nullopt;
    std::string rest = text.substr(4);
    rest.erase(2, 1);
    long long number = 0;
    const char* end = rest.data() + rest.size();
    auto [p, ec] = std::from_chars(rest.data(), end, number);
    // A partial read fails too: "34.5b" becomes "345b", which stops at the "b".
    if (ec != std::errc() || p != end) return std::nullopt;
    return number;
}

bool AppInformation::IsOutDatedVersion() const {
    auto running = VersionNumber(rig::Application::version()), other = VersionNumber(version);
    return running && other && *running < *other;
}

bool AppInformation::IsNewerVersion() const {
    auto running = VersionNumber(rig::Application::version()), other = VersionNumber(version);
    return running && other && *other < *running;
}

bool AppInformation::IsLatestVersion() const {
    // Whole texts are compared here, so no number is needed.
    return rig::Application::version() == version;
}

}  // namespace Caseworks::User
