#pragma once
// The languages the game can name, the kinds of label a translator drives, and one entry
// of the offered language list. Values 0 to 42 follow the device's own list of languages
// (matched by name); 43 and up are the game's additions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class GameLanguage : int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hugarian = 18,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Malay = 43,
    Hindi = 44,
    Persian = 45,
    Tagalog = 46,
    Croatian = 47,
};

// The enumerator name of a value ("English"); 18 is named "Hungarian", so a device set to
// Hungarian finds a Hungarian entry. Values outside the list give their number.
std::string GameLanguageName(GameLanguage language);
// The value of an enumerator name, exact case ("Hugarian" and "Hungarian" both give 18).
std::optional<GameLanguage> ParseGameLanguage(std::string_view name);

// Which label a LanguageTranslator sets.
enum class TranslationObjectType : int32_t {
    Text = 0,         // the plain UI text label on the same object
    RichText = 1,     // the rich-text label drawn in the 3D scene, on the same object
    PlaceHolder = 2,  // the placeholder label of the UI input field on the same object
};

// One entry of the offered language list.
struct LanguageToShort {
    std::string nativeLanguageName;  // the language's name in itself, shown on the panel
    std::string shortName;           // the language's member name in the localization document
    GameLanguage language = GameLanguage::English;

    bool operator==(const LanguageToShort&) const = default;
    template <class V>
    void Fields(V& v) {
        v("nativeLanguageName", nativeLanguageName);
        v("shortName", shortName);
        v("language", language);
    }
};
