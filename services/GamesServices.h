#pragma once
// Games-services sign-in: silent and interactive sign-in, the signed-in state, the
// player's id and the platform's display name. Sign-in outcomes arrive on the main thread.
//
// The local implementation signs the player in with a local profile id: the
// "GamesServicesPlayerId" setting, else an id made once and kept in the data folder.
// The "GamesServicesSignIn" setting decides the outcome: "always" (default), "interactive"
// (only the dialog signs in) or "never". Its display name is "GamesServicesPlatform".

#include <functional>
#include <memory>
#include <string>

namespace rig {

struct GamesServicesClientConfig {
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
};

class GamesServices {
public:
    virtual ~GamesServices() = default;
    virtual void Initialize(const GamesServicesClientConfig& config) = 0;
    virtual void SetDebugLog(bool on) = 0;
    virtual void Activate() = 0;
    // silent: no user interface; otherwise the platform's sign-in dialog.
    virtual void Authenticate(bool silent, std::function<void(bool)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The local player's id; "" while nobody is signed in.
    virtual std::string UserId() const = 0;
    virtual std::string PlatformName() const = 0;

    static GamesServices& Current();
    // nullptr brings back a fresh local implementation.
    static void SetCurrent(std::shared_ptr<GamesServices> services);
};

class LocalGamesServices final : public GamesServices {
public:
    void Initialize(const GamesServicesClientConfig& config) override;
    void SetDebugLog(bool on) override { debugLog_ = on; }
    void Activate() override { activated_ = true; }
    void Authenticate(bool silent, std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override;
    std::string PlatformName() const override;

    int dialogsShown() const { return dialogs_; }
    bool activated() const { return activated_; }
    const GamesServicesClientConfig& config() const { return config_; }

private:
    GamesServicesClientConfig config_;
    bool debugLog_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    int dialogs_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rig
