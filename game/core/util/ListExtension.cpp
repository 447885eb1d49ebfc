/*
 * Builds index lists and upper-cases the first character of a UTF-8 string. For the latter, the
 * first sequence is decoded to a code point, mapped to upper case, encoded again and joined to the
 * untouched remainder.
 */
#include "game/core/util/ListExtension.h"

#include <cctype>
#include <cwctype>

#include <locale.h>
#include <wctype.h>

#include "game/core/util/ArgumentException.h"

std::vector<int> ListExtension::Range(const std::vector<int>&, int number) {
    std::vector<int> result;
    for (int i = 0; i < number; ++i) result.push_back(i);
    return result;
}

namespace {

// The first UTF-8 sequence of `text`: its code point and length, or length 0 when the
// text does not start with a well-formed sequence.
std::pair<char32_t, std::size_t> FirstCodePoint(const std::string& text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // FirstCharToUpper rejects empty input before calling; an empty text would read the
    // terminating zero here and report a length of 1.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) return {lead, 1};
    // The high bits of the lead byte give the sequence length and the low bits start the code
    // point. A stray continuation byte matches no pattern and is refused.
    if ((lead & 0xE0) == 0xC0)
        length = 2, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, cp = lead & 0x07;
    else
        return {0, 0};
    if (text.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. It refuses overlong
    // forms: C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as
    // well.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

// The reverse of FirstCodePoint: 0xC9 becomes C3 89. It does no checking, so it relies on a valid
// code point.
std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Upper case by the C library's Unicode tables, without touching the process locale.
char32_t ToUpper(char32_t cp) {
    // Created once, on first use, and kept for later calls.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // If that locale cannot be created, only ASCII characters are converted and others pass
    // through.
    if (!utf8) return cp < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(cp))) : cp;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8));
}

}  // namespace

std::string ListExtension::FirstCharToUpper(const std::string& input) {
    if (input.empty()) throw ArgumentException("input cannot be empty", "input");
    auto [cp, length] = FirstCodePoint(input);
    if (length == 0) return input;  // not UTF-8 text: nothing to upper-case
    // The remainder starts after the original sequence's length, since the upper-case form may
    // take a different number of bytes.
    return EncodeUtf8(ToUpper(cp)) + input.substr(length);
}

std::string ListExtension::FirstCharToUpper(const char* input) {
    // Must come before the conversion, because building a std::string from a null pointer is
    // undefined.
    if (!input) throw ArgumentNullException("input");
    return FirstCharToUpper(std::string(input));
}
