/*
 * Decides which language and table are in use and passes table changes on to the labels. Execute
 * picks the language from the stored preference or the device, applies the stored localization if
 * there is one, then starts an update whose callback applies the tables again. Applying goes
 * through SetLoadedTable, which sets the loaded flag, and SetActiveLanguagePreset, which replaces
 * the table and refreshes the registered translators. Table, flag and translator list are static
 * and exist without a service instance, while the active language belongs to the instance.
 */
#include "game/core/localization/LanguagesService.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/localization/OnlineLocalization.h"
#include "services/Device.h"
#include "services/PlayerPrefs.h"

namespace {

LanguagePreset& ActiveTable() {
    static LanguagePreset table;
    return table;
}

bool& LoadedFlag() {
    static bool loaded = false;
    return loaded;
}

}  // namespace

std::vector<LanguageTranslator*>& LanguagesService::activeLanguageTranslators() {
    static std::vector<LanguageTranslator*> list;
    return list;
}

const LanguagePreset& LanguagesService::ActiveLanguagePreset() {
    return ActiveTable();
}

void LanguagesService::SetActiveLanguagePreset(LanguagePreset preset) {
    ActiveTable() = std::move(preset);
    // A snapshot: a label may enable or disable others while it changes.
    const std::vector<LanguageTranslator*> translators = activeLanguageTranslators();
    for (LanguageTranslator* t : translators) {
        // Pointers are only compared here, so a translator that left the list earlier in this loop
        // is skipped without being read. One enabled meanwhile is absent from the snapshot but
        // translates itself in OnEnable, with the new table.
        const auto& now = activeLanguageTranslators();
        if (std::find(now.begin(), now.end(), t) != now.end()) t->Translate();
    }
}

bool LanguagesService::LanguageLoaded() {
    return LoadedFlag();
}

GameLanguage LanguagesService::ActiveLanguage() {
    const LanguagesService* service = instance();
    return service ? service->activeLanguage : GameLanguage::English;
}

void LanguagesService::SetLoadedTable(LanguagePreset preset) {
    // Set before the refresh, because Translate does nothing while the flag is false.
    LoadedFlag() = true;
    SetActiveLanguagePreset(std::move(preset));
}

void LanguagesService::ResetState() {
    ActiveTable() = LanguagePreset();
    LoadedFlag() = false;
    generateTranslations = nullptr;
}

// Falls back from the exact language to English and then to the first entry, so null means an
// empty list. The pointer leads into the vector and holds only until that changes.
const LanguageToShort* LanguagesService::EntryFor(GameLanguage language) const {
    for (const auto& entry : languages)
        if (entry.language == language) return &entry;
    for (const auto& entry : languages)
        if (entry.language == GameLanguage::English) return &entry;
    return languages.empty() ? nullptr : &languages.front();
}

void LanguagesService::Execute() {
    if (const LanguageToShort* english = EntryFor(GameLanguage::English))
        OnlineLocalization::SetReferenceShortName(english->shortName);
    const int count = static_cast<int>(languages.size());
    if (rig::PlayerPrefs::HasKey(kActiveLanguagePreference)) {
        const int i = rig::PlayerPrefs::GetInt(kActiveLanguagePreference, -1);
        // The stored index can be -1 or lie beyond the present list: with 3 entries, 2 is taken
        // and 3 leads to the default.
        if (i >= 0 && i < count)
            activeLanguage = languages[static_cast<std::size_t>(i)].language;
        else
            SetDefaultLanguage();
    } else {
        SetDefaultLanguage();
    }
    const std::string stored = OnlineLocalization::StoredHash();
    if (!stored.empty()) ApplyStoredTable();
    rig::Debug::Log("LOADED ONLINE LOCALIZATION FOR HASH: " + stored);
    OnlineLocalization::Update([] {
        rig::Debug::Log("UPDATED ONLINE LOCALIZATION FOR HASH: " +
                        OnlineLocalization::LoadOrInit().hash);
        // Fetched when the callback runs rather than captured, as the service may be gone by then.
        if (LanguagesService* service = instance()) service->ApplyStoredTable();
    });
}

void LanguagesService::ApplyStoredTable() {
    const LanguageToShort* entry = EntryFor(activeLanguage);
    if (!entry) {
        rig::Debug::LogError(
            "[LanguagesService] No language is offered; the texts stay as they are");
        return;
    }
    const auto& tables = OnlineLocalization::LoadOrInit().languages;
    auto it = tables.find(entry->shortName);
    if (it == tables.end())
        rig::Debug::LogWarning("[LanguagesService] The localization has no table \"" +
                               entry->shortName + "\"");
    // Even an empty table counts as loaded: labels then keep their text, and TranslateByKey gives
    // the key instead of the not-loaded text.
    SetLoadedTable(LanguagePreset(it == tables.end() ? LanguagePreset::Dictionary{} : it->second));
    if (generateTranslations) generateTranslations();
}

void LanguagesService::SetDefaultLanguage() {
    const std::string device = DeviceLanguage();
    const GameLanguage game = SysToGameLanguages(device);
    const bool offered = std::any_of(languages.begin(), languages.end(),
                                     [&](const LanguageToShort& e) { return e.language == game; });
    // "Unknown" is itself a language name and maps to value 42, so it is ruled out by name. A Thai
    // device gives Thai only if the list offers it, otherwise English.
    activeLanguage = device != "Unknown" && offered ? game : GameLanguage::English;
    // Stays -1 when English is the choice but is not offered; the next Execute then rejects the
    // stored value and chooses afresh.
    int index = -1;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].language == activeLanguage) {
            index = static_cast<int>(i);
            break;
        }
    rig::PlayerPrefs::SetInt(kActiveLanguagePreference, index);
}

GameLanguage LanguagesService::SysToGameLanguages(const std::string& deviceLanguage) {
    // The bound is the last enumerator, so a language added after Croatian is found only once this
    // is moved.
    for (int i = 0; i <= static_cast<int>(GameLanguage::Croatian); ++i)
        if (GameLanguageName(static_cast<GameLanguage>(i)) == deviceLanguage)
            return static_cast<GameLanguage>(i);
    return GameLanguage::English;
}

std::string LanguagesService::DeviceLanguage() {
    // Names must match GameLanguageName's spelling exactly, or SysToGameLanguages falls back to
    // English. Several codes may share a name, as nb, nn and no do.
    static const std::map<std::string, std::string> kByCode = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
        {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
        {"zh", "Chinese"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
        {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},
        {"de", "German"},        {"el", "Greek"},         {"he", "Hebrew"},
        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
        {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},
        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
        {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},    {"ms", "Malay"},         {"hi", "Hindi"},
        {"fa", "Persian"},       {"tl", "Tagalog"},       {"hr", "Croatian"}};
    auto it = kByCode.find(rig::Device::languageCode());
    return it == kByCode.end() ? "Unknown" : it->second;
}
