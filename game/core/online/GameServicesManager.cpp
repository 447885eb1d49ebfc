/*
 * Forwards sign-in calls to the current games service and, as a component, starts the sign-in
 * itself. Awake settles which object is registered, and only that one goes on in Start to set up
 * the service and try a silent sign-in.
 */
#include "game/core/online/GameServicesManager.h"

#include "engine/GameObject.h"
#include "services/GamesServices.h"

void GameServicesManager::Authenticate(std::function<void(bool)> action, bool silent) {
    rig::GamesServices::Current().Authenticate(silent, [action](bool ok) {
        if (action) action(ok);
    });
}

bool GameServicesManager::IsAuthenticated() {
    return rig::GamesServices::Current().IsAuthenticated();
}

std::string GameServicesManager::GetUserID() {
    return rig::GamesServices::Current().UserId();
}

void GameServicesManager::Awake() {
    // A later object destroys itself and leaves the registration alone, so Start can tell the two
    // apart by comparing with instance.
    if (instance && instance.get() != this)
        rig::Object::Destroy(gameObject());
    else
        instance = this;
    platform = rig::GamesServices::Current().PlatformName();
}

void GameServicesManager::Start() {
    if (instance.get() != this) return;  // a second object, on its way out
    auto& services = rig::GamesServices::Current();
    rig::GamesServicesClientConfig config;
    config.requestServerAuthCode = true;
    config.forceRefresh = false;
    // The service is configured and activated before the first sign-in uses it.
    services.Initialize(config);
    services.SetDebugLog(true);
    services.Activate();
    Authenticate([](bool ok) {
        // One interactive attempt after a failed silent one; callers see its outcome
        // through IsAuthenticated.
        if (!ok) Authenticate({}, false);
    });
}
