/*
 * Answers settings by key from three layers in one process-wide store: overrides made at run time,
 * then the JSON file, then the defaults. The file is read at the first lookup and again after a
 * new path or a reload. Values are kept as text, and the typed getters parse them on each call.
 * Access to the store goes through its mutex; the helpers ending in Locked expect the caller to
 * hold it.
 */
#include "services/Settings.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/serial/Serial.h"

namespace rig {
namespace {

struct Store {
    // Not recursive: code that holds it must not call a Settings method that locks again.
    std::mutex m;
    bool loaded = false;
    std::string commandLinePath;
    std::map<std::string, std::string> file;
    std::map<std::string, std::string> overrides;
    // The services' own settings; the product adds its list (AddDefaults).
    std::map<std::string, std::string> defaults = {
        {"RemoteConfigURL", ""},
        {"RemoteConfigFile", "remote-config.json"},
        {"GamesServicesPlatform", "Local"},
        {"GamesServicesPlayerId", ""},
        {"GamesServicesSignIn", "always"},
        // The cloud database's back end: "embedded" (a tree in the data folder, for one player).
        {"CloudDatabaseBackend", "embedded"},
        // The largest value one cloud database write may carry.
        {"CloudDatabaseMaxValueBytes", "16777216"},
        {"HttpTimeoutSeconds", "30"},
        {"HttpMaxBodyBytes", "16777216"},
        {"HttpMaxBundleBytes", "536870912"},
        {"WebSocketCloseTimeoutSeconds", "5"},
        {"NetworkReachable", ""},
    };
};

// Never destroyed: objects with static storage (cloud references, sockets) read settings as
// they close at exit, after a store of this file's own would already be gone.
Store& store() {
    static Store& s = *new Store;
    return s;
}

// The environment is asked on every call and wins, so a path given to SetFilePath has no effect
// while that variable is set.
std::string PathLocked(const Store& s) {
    if (std::string env = Application::Environment("SETTINGS"); !env.empty()) return env;
    if (!s.commandLinePath.empty()) return s.commandLinePath;
    return Application::configPath() + "/settings.json";
}

void LoadLocked(Store& s) {
    // Set before reading, so a missing or broken file is not tried again at every lookup. As the
    // old values are cleared too, a failed reload falls back to the defaults.
    s.loaded = true;
    s.file.clear();
    const std::string path = PathLocked(s);
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no file: the defaults
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<serial::Json> doc = serial::ParseJson(text.str(), &error);
    if (doc && !doc->is_object()) error = "the document is not a JSON object";
    if (!doc || !doc->is_object()) {
        Debug::LogWarning(fmt::format("Settings file {} could not be read: {}", path, error));
        return;
    }
    for (auto& [key, value] : doc->items()) {
        // Numbers and flags are kept as their JSON text: 30 becomes "30", true becomes "true".
        // Null, arrays and objects are skipped, so the key falls through to its default.
        if (value.is_string())
            s.file[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            s.file[key] = value.dump();
        else
            Debug::LogWarning(
                fmt::format("Settings file {}: \"{}\" is not a text, number or flag", path, key));
    }
}

}  // namespace

// An empty text counts as found: an override of "" hides the file's value until Unset removes it.
std::optional<std::string> Settings::Find(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.m);
    if (!s.loaded) LoadLocked(s);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return std::nullopt;
}

std::string Settings::Get(const std::string& key) {
    return Find(key).value_or("");
}

long long Settings::GetInt(const std::string& key, long long fallback) {
    auto v = Find(key);
    if (!v) return fallback;
    long long out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be a number in range: "30" gives 30, while "30s", "1.5", " 30" and ""
    // give the fallback.
    if (ec != std::errc() || p != v->data() + v->size()) return fallback;
    return out;
}

double Settings::GetDouble(const std::string& key, double fallback) {
    auto v = Find(key);
    // Empty text needs its own check: strtod would stop where it started, which is also the end,
    // and the result would be 0 instead of the fallback.
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    double out = std::strtod(v->c_str(), &end);
    if (end != v->c_str() + v->size()) return fallback;
    return out;
}

// Held in memory only; the file is not written, and a reload leaves the override in place.
void Settings::Set(const std::string& key, std::string value) {
    auto& s = store();
    std::lock_guard lock(s.m);
    s.overrides[key] = std::move(value);
}

void Settings::Unset(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.m);
    s.overrides.erase(key);
}

void Settings::ClearOverrides() {
    auto& s = store();
    std::lock_guard lock(s.m);
    s.overrides.clear();
}

std::string Settings::FilePath() {
    auto& s = store();
    std::lock_guard lock(s.m);
    return PathLocked(s);
}

void Settings::SetFilePath(std::string path) {
    auto& s = store();
    std::lock_guard lock(s.m);
    s.commandLinePath = std::move(path);
    // The new file is read by the next lookup, not here; overrides stay.
    s.loaded = false;
}

void Settings::Reload() {
    auto& s = store();
    std::lock_guard lock(s.m);
    LoadLocked(s);
}

// Matches case-sensitive endings: "ApiKey" is secret, "KeyName" and "apikey" are not. The length
// check keeps the subtraction from wrapping around for short keys.
bool Settings::IsSecret(const std::string& key) {
    for (const char* suffix : {"Key", "Secret", "Token", "Password"}) {
        std::string_view sv(suffix);
        if (key.size() >= sv.size() && key.compare(key.size() - sv.size(), sv.size(), sv) == 0)
            return true;
    }
    return false;
}

std::string Settings::Redacted(const std::string& key) {
    if (IsSecret(key)) return "<hidden>";
    return Get(key);
}

const std::map<std::string, std::string>& Settings::Defaults() {
    auto& s = store();
    std::lock_guard lock(s.m);
    return s.defaults;
}

void Settings::AddDefaults(const std::map<std::string, std::string>& defaults) {
    auto& s = store();
    std::lock_guard lock(s.m);
    // Replaces a default that already exists; file values and overrides still win over it.
    for (auto& [key, value] : defaults) s.defaults[key] = value;
}

namespace {
// Its initialiser registers the handler at program start. A reset drops the overrides only; file
// values and added defaults remain.
const bool kReset = ProcessState::OnReset("Settings", [] { Settings::ClearOverrides(); });
}  // namespace

}  // namespace rig
