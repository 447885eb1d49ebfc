/*
 * Serves configuration values as text from three maps. A fetch replaces the fetched map,
 * activation copies it over the active one, and a lookup tries the active map before the defaults,
 * so fetched values stay invisible until activated. A fetch uses the configured URL when there is
 * one and a local file otherwise, and both routes go through ParseValues and FinishFetch. One
 * replaceable service instance is current at a time.
 */
#include "services/RemoteConfigService.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/MainThread.h"
#include "engine/ProcessState.h"
#include "engine/serial/Serial.h"
#include "services/Http.h"
#include "services/Settings.h"

namespace rig {

long long ConfigValue::LongValue() const {
    if (!present_ || text_.empty()) return 0;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would spoil
    // the test below.
    errno = 0;
    long long v = std::strtoll(text_.c_str(), &end, 10);
    if (end == text_.c_str() + text_.size() && errno == 0) return v;
    // A decimal number: its whole part, when it fits.
    double d = std::strtod(text_.c_str(), &end);
    // "3.7" gives 3, "1e3" gives 1000 and "12abc" gives 0. The limit lies just under the largest
    // long long (about 9.223e18), so the cast cannot overflow.
    if (end != text_.c_str() + text_.size() || !std::isfinite(d) || std::fabs(d) > 9.2e18) return 0;
    return static_cast<long long>(d);
}

namespace {
std::shared_ptr<RemoteConfigService>& slot() {
    static std::shared_ptr<RemoteConfigService> s = std::make_shared<LocalRemoteConfig>();
    return s;
}

// An empty callback is dropped here. `done` is captured by copy, since the caller's reference may
// be gone when the posted task runs.
void PostDone(const RemoteConfigService::Done& done, bool ok, std::string error) {
    if (!done) return;
    MainThread::Post([done, ok, error = std::move(error)] { done(ok, error); });
}
}  // namespace

// The reference holds only while the service stays current; CurrentShared() keeps it alive across
// a SetCurrent().
RemoteConfigService& RemoteConfigService::Current() {
    return *slot();
}
std::shared_ptr<RemoteConfigService> RemoteConfigService::CurrentShared() {
    return slot();
}
void RemoteConfigService::SetCurrent(std::shared_ptr<RemoteConfigService> service) {
    // The slot is never left null: passing null installs a new local service without any values.
    slot() = service ? std::move(service) : std::make_shared<LocalRemoteConfig>();
}

std::optional<std::map<std::string, std::string>> LocalRemoteConfig::ParseValues(
    const std::string& text, std::string& error) {
    std::optional<serial::Json> doc = serial::ParseJson(text, &error);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    // Strings lose their quotes and other kinds become compact JSON:
    // {"a":"x","b":true,"c":{"d":1}} gives x, true and {"d":1}. The replace handler keeps dump()
    // from throwing on invalid UTF-8.
    for (auto& [key, value] : doc->items())
        out[key] = value.is_string()
                       ? value.get<std::string>()
                       : value.dump(-1, ' ', false, serial::Json::error_handler_t::replace);
    return out;
}

void LocalRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) {
    // Merges: given keys are overwritten and earlier defaults under other keys stay.
    for (auto& [k, v] : defaults) defaults_[k] = std::move(v);
    PostDone(done, true, "");
}

void LocalRemoteConfig::FinishFetch(std::optional<std::map<std::string, std::string>> values,
                                    std::string error, Done done) {
    // A failed fetch leaves the previous result in place for activation. A successful one replaces
    // the whole map, so keys missing from the new answer are gone.
    if (values) {
        fetched_ = std::move(*values);
        hasFetched_ = true;
    }
    if (done) done(values.has_value(), error);
}

void LocalRemoteConfig::FetchAsync(double, Done done) {
    const std::string url = Settings::Get("RemoteConfigURL");
    std::weak_ptr<bool> alive = alive_;
    if (!url.empty()) {
        Http::Get(url, [this, alive, url, done](const HttpResponse& r) {
            // The service may have been replaced while the request ran, and `this` would then
            // dangle, so this test comes before any member is touched.
            if (alive.expired()) return;
            if (r.result == HttpResponse::Result::ConnectionError) {
                FinishFetch(std::nullopt, std::string(kUnreachable) + ": " + r.error, done);
                return;
            }
            if (!r.ok()) {
                FinishFetch(std::nullopt, "Remote configuration fetch failed: " + r.error, done);
                return;
            }
            std::string error;
            auto values = ParseValues(r.text(), error);
            if (!values) error = "Remote configuration answer could not be read: " + error;
            FinishFetch(std::move(values), error, done);
        });
        return;
    }

    std::filesystem::path file = Settings::Get("RemoteConfigFile");
    if (!file.empty() && file.is_relative())
        file = std::filesystem::path(Application::configPath()) / file;
    // Starts as an empty map, not as nothing: with no file configured, or none at that path, the
    // fetch succeeds with zero values.
    std::optional<std::map<std::string, std::string>> values = std::map<std::string, std::string>{};
    std::string error;
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Also true when the file could not be opened.
        if (!in) {
            values.reset();
            error = fmt::format("Remote configuration file {} could not be read", file.string());
        } else {
            values = ParseValues(text.str(), error);
            if (!values)
                error = fmt::format("Remote configuration file {} could not be read: {}",
                                    file.string(), error);
        }
    }
    // The file has been read by now, but the result is applied in a posted task, which has to
    // check again that the service still exists.
    MainThread::Post([this, alive, values = std::move(values), error, done]() mutable {
        if (alive.expired()) return;
        FinishFetch(std::move(values), error, done);
    });
}

void LocalRemoteConfig::ActivateAsync(Done done) {
    // Without a successful fetch the active values stay as they are and the call still reports
    // success. Copying keeps fetched_ intact, so activating twice gives the same result.
    if (hasFetched_) {
        active_ = fetched_;
    }
    PostDone(done, true, "");
}

ConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
    // An active value wins even when its text is empty. A key in neither map gives an absent
    // value, whose LongValue() is 0.
    if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second);
    if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second);
    return ConfigValue();
}

namespace {
// Registered during static initialization. A reset puts in a new local service, dropping earlier
// defaults and fetched values.
const bool kReset =
    ProcessState::OnReset("RemoteConfigService", [] { RemoteConfigService::SetCurrent(nullptr); });
}  // namespace

}  // namespace rig
