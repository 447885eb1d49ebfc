/*
 * Converts numbers to text and back with the standard character conversions, which ignore the
 * locale. Fixed formatting starts from the shortest decimal text and rounds its digits by hand,
 * while the two parsers accept a text only if it is consumed to its end.
 */
#include "game/catalogue/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Caseworks::Data {

std::string FormatGeneral(float value) {
    char buf[64];
    // Without a format argument the shorter of plain and exponent notation is chosen, so 100000
    // becomes 1e+05.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Works on decimal digits, not on the binary value. For 9.996 with 2 decimals the kept digits are
// 999 and the dropped 6 rounds up; the carry turns them into 000, a 1 goes in front, and 1000 is
// split again as 10.00.
std::string FormatFixed(float value, int decimals) {
    // Infinities and NaN have no digits to round.
    if (!std::isfinite(value)) return FormatGeneral(value);
    if (decimals < 0) decimals = 0;
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, r.ptr);

    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    std::string whole = text, fraction;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    // The first dropped digit alone decides. A shorter fraction is not rounded but padded with
    // zeros: 3.5 with 2 decimals gives 3.50.
    bool roundUp = fraction.size() > static_cast<size_t>(decimals) &&
                   fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');

    // Digits without the separator, so a carry runs from the fraction into the whole part.
    std::string digits = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The loop ran off the front, so every digit was 9 and the number grows by one digit.
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    // Counted from the end after the carry, because the whole part may have become longer.
    size_t wholeLength = digits.size() - static_cast<size_t>(decimals);
    std::string out = digits.substr(0, wholeLength);
    if (decimals > 0) out += "." + digits.substr(wholeLength);
    // A result of all zeros loses its sign: -0.001 with 2 decimals gives 0.00.
    if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::optional<int> ParseInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // std::from_chars takes no leading plus, so it is stripped above; without this check "+-5"
        // would then read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code catches overflow and texts without digits; the pointer check refuses
    // leftovers such as the "a" in "12a".
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto r =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // In fixed format reading stops at an exponent, so "1e5" leaves "e5" over and is refused here.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    // std::from_chars also accepts "inf" and "nan", which are turned away here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace Caseworks::Data
