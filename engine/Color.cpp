/*
 * Converts colours to and from text and blends between two of them. Parse answers nullopt for text
 * it cannot read and never falls back to a default colour. ToHex writes a form that Parse reads
 * back, so a colour with channels in 0..1 survives the round trip to the nearest 1/255.
 */
#include "engine/Color.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace rig {

Color Color::Lerp(Color x, Color y, float t) {
    // Without the clamp a t outside 0..1 would overshoot the two colours; with it the result stops
    // at x or y.
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

std::optional<Color> Color::Parse(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s[0] != '#') {
        std::string n(s);
        // The lambda takes unsigned char because tolower is undefined for negative char values.
        std::transform(n.begin(), n.end(), n.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (n == "red") return red();
        if (n == "green") return green();
        if (n == "blue") return blue();
        if (n == "white") return white();
        if (n == "black") return black();
        if (n == "yellow") return yellow();
        if (n == "grey" || n == "gray") return gray();
        if (n == "clear") return clear();
        if (n == "cyan") return Color(0, 1, 1, 1);
        if (n == "magenta") return Color(1, 0, 1, 1);
        if (n == "orange") return Color(1, 0.64705884f, 0, 1);
        if (n == "purple") return Color(0.627451f, 0.1254902f, 0.9411765f, 1);
        return std::nullopt;
    }
    std::string_view h = s.substr(1);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Every digit is checked before decoding, so byte and nib never compute with the -1 that hex
    // returns.
    for (char c : h)
        if (hex(c) < 0) return std::nullopt;
    auto byte = [&](size_t i) { return float(hex(h[i]) * 16 + hex(h[i + 1])) / 255.0f; };
    // A single digit counts as if doubled: "8" gives 8 * 17 = 136, the same as "88".
    auto nib = [&](size_t i) { return float(hex(h[i]) * 17) / 255.0f; };
    switch (h.size()) {
        case 3:
            return Color(nib(0), nib(1), nib(2), 1);
        case 4:
            return Color(nib(0), nib(1), nib(2), nib(3));
        case 6:
            return Color(byte(0), byte(2), byte(4), 1);
        case 8:
            return Color(byte(0), byte(2), byte(4), byte(6));
        default:
            return std::nullopt;
    }
}

std::string Color::ToHex(bool withAlpha) const {
    // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128, written "80".
    auto q = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", q(r), q(g), q(b), q(a));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", q(r), q(g), q(b));
    return buf;
}

}  // namespace rig
