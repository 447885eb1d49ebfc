#include "game/core/online/RemoteConfig.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "game/core/json/JSON.h"
#include "game/core/online/IRemoteConfig.h"
#include "game/core/online/Unreachable.h"
#include "services/RemoteConfigService.h"
#include "services/Settings.h"

void RemoteConfig::OnFetch(std::function<void()> action) {
    if (fetched) {
        if (action) action();
        return;
    }
    onFetchActions.push_back(std::move(action));
}

namespace {
// The sibling product's store pages by platform.
struct StoreUrls {
    std::string android;
    std::string ios;

    template <class V>
    void Fields(V& v) {
        v("android", android);
        v("ios", ios);
    }
};

// What the window registry reads: the fetch notification and integer values.
class RemoteConfigReader final : public IRemoteConfig {
public:
    void OnFetch(std::function<void()> action) override {
        RemoteConfig::OnFetch(std::move(action));
    }
    long long GetInt(const std::string& key) const override {
        return rig::RemoteConfigService::Current().GetValue(key).LongValue();
    }
};
RemoteConfigReader g_reader;
// Installed from the start, so that a banner asked for before the component wakes waits
// for its fetch instead of being dropped.
[[maybe_unused]] const bool g_installed = [] {
    IRemoteConfig::SetCurrent(&g_reader);
    return true;
}();
}  // namespace

IRemoteConfig& RemoteConfig::Reader() {
    return g_reader;
}

std::map<std::string, std::string> RemoteConfig::Defaults() {
    StoreUrls storeUrls;
    storeUrls.android = rig::Settings::Get("SiblingStoreURL");
    return {
        {"maxLvl", "20"},
        {"tovk_banner_delay", "120"},
        {"tovk_banner_index", "0"},
        {"tovk_store_urls", JSON::To(storeUrls)},
        // The coin rates divide prices: before the first fetch (or offline) they must not
        // be zero. Dollars per coin.
        {"btc_to_usd", "20000"},
        {"eth_to_usd", "1500"},
        {"dgc_to_usd", "100"},
    };
}

void RemoteConfig::ResetState() {
    fetched = false;
    onFetchActions.clear();
}

void RemoteConfig::Awake() {
    rig::Object::DontDestroyOnLoad(gameObject());
    IRemoteConfig::SetCurrent(&g_reader);
    OnFetch([] {});
    StartCoroutine(Initilize());
}

namespace {

// One asynchronous step of the service: its outcome, once it has arrived.
struct Step {
    std::optional<bool> ok;
    std::string error;
};

// The completion keeps the step alive, also when the routine ended first.
rig::RemoteConfigService::Done Callback(const std::shared_ptr<Step>& step) {
    return [step](bool success, const std::string& why) {
        step->ok = success;
        step->error = why;
    };
}

}  // namespace

namespace {

// A server that is not there is said once, plainly; any other failure is an error.
void Report(const std::string& error) {
    const std::string unreachable = rig::RemoteConfigService::kUnreachable;
    if (error.rfind(unreachable, 0) == 0) {
        const auto why = error.find(": ");
        Unreachable::ReportOnce("The remote configuration",
                                why == std::string::npos ? error : error.substr(why + 2),
                                "its shipped values");
        return;
    }
    rig::Debug::LogException(std::runtime_error(error));
}

}  // namespace

rig::Routine RemoteConfig::Initilize() {
    // The service stays alive for the sequence even if another one is installed meanwhile.
    auto service = rig::RemoteConfigService::CurrentShared();
    auto step = std::make_shared<Step>();

    service->SetDefaultsAsync(Defaults(), Callback(step));
    // One wait for the three steps: each resets the outcome before it starts.
    rig::WaitUntil answered{[step] { return step->ok.has_value(); }};
    co_await answered;
    if (!*step->ok) {
        Report(step->error);
        co_return;
    }

    step->ok.reset();
    service->FetchAsync(0, Callback(step));
    co_await answered;
    if (!*step->ok) {
        Report(step->error);
        co_return;
    }

    step->ok.reset();
    service->ActivateAsync(Callback(step));
    co_await answered;
    if (!*step->ok) {
        Report(step->error);
        co_return;
    }

    fetched = true;
    // Each queued action runs once; actions queued by these run at once (fetched is set).
    auto actions = std::move(onFetchActions);
    onFetchActions.clear();
    for (auto& action : actions)
        if (action) action();
}
