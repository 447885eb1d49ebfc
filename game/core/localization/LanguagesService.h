#pragma once
// The language service: chooses the active language at start-up (the stored index
// "ActiveLanguage" into the offered list, else the device language, else English), sets
// the active table from the stored localization document, keeps the texts on screen
// (every enabled LanguageTranslator) and re-translates them whenever the table changes.
// It refreshes the stored document from the online file once per start.
//
// The orders subsystem rebuilds its translated maps through the hook generateTranslations,
// which the service runs each time it has set a table at start-up or after a refresh.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/ProcessState.h"
#include "game/core/base/Service.h"
#include "game/core/localization/GameLanguage.h"
#include "game/core/localization/LanguagePreset.h"

class LanguageTranslator;

class LanguagesService : public Service<LanguagesService> {
public:
    static constexpr const char* kTypeName = "LanguagesService";
    static constexpr const char* kActiveLanguagePreference = "ActiveLanguage";

    // The offered languages in display order (set on the scene object; English alone
    // when none are set). "ActiveLanguage" stores an index into it.
    std::vector<LanguageToShort> languages{{"English", "en", GameLanguage::English}};
    GameLanguage activeLanguage = GameLanguage::English;

    // The texts on screen: each enabled translator, in registration order.
    static std::vector<LanguageTranslator*>& activeLanguageTranslators();
    // The active table; setting it re-translates every registered text.
    static const LanguagePreset& ActiveLanguagePreset();
    static void SetActiveLanguagePreset(LanguagePreset preset);
    // True once the service has set a table; never set back during a run.
    static bool LanguageLoaded();
    // The registered service's active language; English with no service.
    static GameLanguage ActiveLanguage();
    // Run after each table the service sets at start-up or after a refresh (the orders
    // subsystem's GenerateTranslations); a hook, as the orders sit above core.
    static inline std::function<void()> generateTranslations;

    void Execute() override;
    // Chooses the language from the device language and stores its index.
    void SetDefaultLanguage();
    // The game language named like the device language; English when none is.
    static GameLanguage SysToGameLanguages(const std::string& deviceLanguage);
    // The name the device gives its language ("French"), from the locale's language code;
    // "Unknown" for a code the device list does not name.
    static std::string DeviceLanguage();
    // The entry of the list for `language`: the first with that language, else the English
    // one, else the first; null for an empty list.
    const LanguageToShort* EntryFor(GameLanguage language) const;
    // Sets the table of the active language from the stored document, marks the language
    // loaded and runs generateTranslations.
    void ApplyStoredTable();

    // Sets the table, as the service does (marks the language loaded).
    static void SetLoadedTable(LanguagePreset preset);
    // Forgets the table, the loaded flag and the hook (a new run, in tests).
    static void ResetState();

    template <class V>
    void Fields(V& v) {
        v("ExecuteOnStart", ExecuteOnStart);
        v("RestartServiceOnLoad", RestartServiceOnLoad);
        v("languages", languages);
    }

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("LanguagesService", &ResetState);
};
