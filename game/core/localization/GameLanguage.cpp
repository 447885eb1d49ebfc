/*
 * Converts between language values and their names through one table in which a name's position is
 * its enum value. GameLanguageName indexes the table, while ParseGameLanguage searches it and
 * turns the position back into a value. The table and the enum must therefore change together. A
 * name taken from the table parses back to the same value; the number text given for other values
 * does not.
 */
#include "game/core/localization/GameLanguage.h"

#include <array>

namespace {

// Entry i names the enumerator of value i: position 10 is "English" and position 47, the last, is
// "Croatian". A new language goes at the end with the next value, since inserting one earlier
// would shift the names after it. The declared size must grow with the list; a size larger than
// the list would leave empty names at the tail, which an empty input would match.
constexpr std::array<std::string_view, 48> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown",
                                                     "Malay",
                                                     "Hindi",
                                                     "Persian",
                                                     "Tagalog",
                                                     "Croatian"};

}  // namespace

std::string GameLanguageName(GameLanguage language) {
    const auto i = static_cast<int32_t>(language);
    // Checked before indexing, as the enum can carry any int32_t once a number is cast to it: 48
    // gives "48" and -1 gives "-1".
    if (i < 0 || i >= static_cast<int32_t>(kNames.size())) return std::to_string(i);
    return std::string(kNames[static_cast<std::size_t>(i)]);
}

std::optional<GameLanguage> ParseGameLanguage(std::string_view name) {
    // The table holds one spelling for value 18, so the enum's second spelling has to be matched
    // apart from it.
    if (name == "Hugarian") return GameLanguage::Hugarian;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<GameLanguage>(i);
    return std::nullopt;
}
