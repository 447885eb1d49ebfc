#pragma once
// Remote configuration: values that can change without a new release. The game hands
// over its defaults, fetches, activates, and then reads values by key as an integer or a
// text. Completions of the three asynchronous steps arrive on the main thread.
//
// The local implementation fetches from, in this order of preference:
//   the "RemoteConfigURL" setting (a GET answered with a JSON object of values);
//   the "RemoteConfigFile" setting (a JSON object of values; relative paths are taken
//   in the configuration folder);
//   nothing: when neither is configured (or the file does not exist) the fetch succeeds
//   on the next frame and only the defaults are there.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rig {

class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text) : text_(std::move(text)), present_(true) {}
    // The value as a whole number; 0 when missing or not a number (a fraction is cut).
    long long LongValue() const;
    // The value's text; "" when missing.
    const std::string& StringValue() const { return text_; }
    bool exists() const { return present_; }

private:
    std::string text_;
    bool present_ = false;
};

class RemoteConfigService {
public:
    // ok false carries the reason in error.
    using Done = std::function<void(bool ok, const std::string& error)>;
    // How the error of a fetch begins when the source's server could not be reached at all
    // (followed by ": " and the client's reason).
    static constexpr const char* kUnreachable = "The remote configuration server cannot be reached";

    virtual ~RemoteConfigService() = default;
    // Defaults as texts (numbers as their decimal text).
    virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) = 0;
    // Asks the source; a cache older than `cacheExpirySeconds` is not used (0: always ask).
    virtual void FetchAsync(double cacheExpirySeconds, Done done) = 0;
    // Makes the fetched values the ones that GetValue answers.
    virtual void ActivateAsync(Done done) = 0;
    // The active value, else the default, else a missing value.
    virtual ConfigValue GetValue(const std::string& key) const = 0;

    // The service the game uses: the local one unless another was installed.
    static RemoteConfigService& Current();
    static std::shared_ptr<RemoteConfigService> CurrentShared();
    // nullptr brings back a fresh local service.
    static void SetCurrent(std::shared_ptr<RemoteConfigService> service);
};

class LocalRemoteConfig final : public RemoteConfigService {
public:
    void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) override;
    void FetchAsync(double cacheExpirySeconds, Done done) override;
    void ActivateAsync(Done done) override;
    ConfigValue GetValue(const std::string& key) const override;

    // Reads a JSON object of values; nothing (and the reason) when it is not one.
    static std::optional<std::map<std::string, std::string>> ParseValues(const std::string& text,
                                                                         std::string& error);

private:
    void FinishFetch(std::optional<std::map<std::string, std::string>> values, std::string error,
                     Done done);

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool hasFetched_ = false;
    // Guards against a completion arriving after this service was replaced.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rig
