#pragma once
// What the window registry needs of the remote configuration: a fetch notification and
// integer values by key. The remote-configuration component implements it and installs
// itself with SetCurrent; until then a stand-in answers that nothing was fetched.

#include <functional>
#include <string>

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    // Runs action at once when the values have been fetched, else after the fetch.
    virtual void OnFetch(std::function<void()> action) = 0;
    // The integer value of key (its default when not fetched).
    virtual long long GetInt(const std::string& key) const = 0;

    // The installed configuration, or null.
    static IRemoteConfig* Current();
    static void SetCurrent(IRemoteConfig* config);
};
