/*
 * Parses a key-to-text map and looks keys up with find and count, so a missing key never adds an
 * entry.
 */
#include "game/core/localization/LanguagePreset.h"

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguagesService.h"

LanguagePreset LanguagePreset::FromJSON(const std::string& json) {
    return LanguagePreset(JSON::From<Dictionary>(json));
}

std::string LanguagePreset::GetValue(const std::string& key) const {
    auto it = languagePresetDictionary.find(key);
    if (it != languagePresetDictionary.end()) return it->second;
    // The language named is the service's active one, even when this table belongs to another.
    rig::Debug::LogWarning(" Translation key (" + key + ") is not found: [LANGUAGE: " +
                           GameLanguageName(LanguagesService::ActiveLanguage()) + "]");
    return key;
}

bool LanguagePreset::ContainsValue(const std::string& key) const {
    return languagePresetDictionary.count(key) != 0;
}
