#pragma once
// Colours as four floats in 0..1, with HTML-style parsing ("#RRGGBB", "#RRGGBBAA",
// "#RGB", "#RGBA" and the basic names: red, green, blue, white, black, yellow, ...).

#include <optional>
#include <string>
#include <string_view>

namespace rig {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(Color a, Color b, float t);
    static std::optional<Color> Parse(std::string_view text);
    // "#RRGGBBAA" in upper case.
    std::string ToHex(bool withAlpha = true) const;

    bool operator==(const Color& o) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

}  // namespace rig
