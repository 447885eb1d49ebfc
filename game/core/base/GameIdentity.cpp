/*
 * Gives the engine the game's product names and a table of default settings. Install passes both
 * on, and SettingsDefaults exposes the same table by reference, so the two cannot drift apart.
 * WebService takes its ServerTimeHost and IPLookupHost from these settings and appends a path
 * beginning with a slash, so those values must not end in one.
 */
#include "game/core/base/GameIdentity.h"

#include "engine/Application.h"
#include "services/Settings.h"

namespace {

// The game's servers and ids. Every default points at this machine, so a fresh checkout
// talks to nothing outside.
const std::map<std::string, std::string> kDefaults = {
    {"DataBaseURL", "http://127.0.0.1:9400"},
    {"TimeServerHost", "https://127.0.0.1:8443"},
    {"ServerTimeHost", "http://127.0.0.1:8480"},
    {"IPLookupHost", "http://127.0.0.1:8480"},
    {"TranslatorHost", "https://127.0.0.1:8443"},
    {"SiblingStoreURL", "http://127.0.0.1:8480/store/sibling"},
    {"PrivacyPolicyURL", "http://127.0.0.1:8480/privacy"},
    {"LocalizationStorageHost", "http://127.0.0.1:8480"},
    {"LocalizationBucket", "rigsmith-local"},
    {"GamesServicesProjectId", ""},
    {"TradingServerScheme", "ws"},
    {"TradingServerHost", "127.0.0.1"},
    {"TradingServerPort", "8081"},
    {"BattleServerHost", "127.0.0.1"},
    {"BattleServerPort", "8080"},
};

}  // namespace

// Must not run from another file's static initializer, where kDefaults may not be built yet.
void GameIdentity::Install() {
    rig::Application::SetProduct("Rigsmith", "rigsmith", "RIGSMITH");
    rig::Settings::AddDefaults(kDefaults);
}

const std::map<std::string, std::string>& GameIdentity::SettingsDefaults() {
    return kDefaults;
}
