#pragma once
// The table of one language: translation key -> text, with the missing-key rule.

#include <map>
#include <string>

class LanguagePreset {
public:
    using Dictionary = std::map<std::string, std::string>;

    LanguagePreset() = default;
    // Adopts the map.
    explicit LanguagePreset(Dictionary dictionary)
        : languagePresetDictionary(std::move(dictionary)) {}
    // From the text of a JSON object of key -> text; unreadable text gives an empty table
    // (with the JSON wrapper's error line).
    static LanguagePreset FromJSON(const std::string& json);

    // The text for the key. A missing key logs " Translation key (<key>) is not found:
    // [LANGUAGE: <active language>]" as a warning and gives the key itself.
    std::string GetValue(const std::string& key) const;
    // Whether the table has an entry for the key.
    bool ContainsValue(const std::string& key) const;

    Dictionary languagePresetDictionary;

    template <class V>
    void Fields(V& v) {
        v("languagePresetDictionary", languagePresetDictionary);
    }
};
