/*
 * Converts, compares, adds, prints and parses capacities held as a float and a unit. Kilobytes is
 * the common ground: conversions scale up to it and back down by steps of 1024, and comparisons
 * and sums work on its result.
 */
#include "game/catalogue/MemorySize.h"

#include <charconv>

#include "game/catalogue/NumberFormat.h"

namespace Caseworks::Data {

namespace {

constexpr float kStep = 1024.0f;
// A power of two, which a float holds exactly, so scaling by it adds no rounding in the normal
// range.
constexpr float kInverseStep = 1.0f / 1024.0f;

float Kilobytes(const MemorySize& m) {
    switch (m.unit) {
        case MemoryUnit::Kb:
            return m.size;
        case MemoryUnit::Mb:
            return m.size * kStep;
        case MemoryUnit::Gb:
            return m.size * kStep * kStep;
        case MemoryUnit::Tb:
            return m.size * kStep * kStep * kStep;
    }
    // Reached only by a unit outside the four cases, which counts as zero.
    return 0.0f;
}

std::string UpperUnitName(MemoryUnit unit) {
    std::string name = EnumName(unit);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return name;
}

}  // namespace

std::string MemorySize::ToString() const {
    // A unit outside the enumeration is no capacity at all, as in the conversions.
    if (!IsDefined(unit)) return "0KB";
    // The largest float has 39 digits in fixed notation, so the buffer suffices and the error code
    // is not read.
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, size, std::chars_format::fixed);
    return std::string(buf, r.ptr) + UpperUnitName(unit);
}

MemorySize MemorySize::ToKb() const {
    if (unit == MemoryUnit::Kb) return *this;
    return {Kilobytes(*this), MemoryUnit::Kb};
}

MemorySize MemorySize::ToMb() const {
    return {Kilobytes(*this) * kInverseStep, MemoryUnit::Mb};
}

MemorySize MemorySize::ToGb() const {
    return {Kilobytes(*this) * kInverseStep * kInverseStep, MemoryUnit::Gb};
}

MemorySize MemorySize::ToTb() const {
    return {Kilobytes(*this) * kInverseStep * kInverseStep * kInverseStep, MemoryUnit::Tb};
}

// The comparisons are strict: 1536Mb becomes 1.5Gb, but 1024Mb is exactly 1Gb, not above it, and
// stays in Mb. Zero falls through to Kb.
MemorySize MemorySize::ConvertToOptimalUnit() const {
    if (MemorySize tb = ToTb(); tb.size > 1.0f) return tb;
    if (MemorySize gb = ToGb(); gb.size > 1.0f) return gb;
    if (MemorySize mb = ToMb(); mb.size > 1.0f) return mb;
    return ToKb();
}

std::optional<MemorySize> MemorySize::Parse(std::string_view text) {
    // Two characters of unit and at least one of number, so `digits` is never empty when front()
    // is called; "512GB" splits into "512" and "GB".
    if (text.size() < 3) return std::nullopt;
    const std::string_view digits = text.substr(0, text.size() - 2);
    // A sign is refused: a negative capacity means nothing.
    if (digits.front() == '-' || digits.front() == '+') return std::nullopt;
    auto number = ParseFloat(digits);
    auto unit = EnumFromName<MemoryUnit>(text.substr(text.size() - 2), /*ignoreCase=*/true);
    if (!number || !unit) return std::nullopt;
    return MemorySize(*number, *unit);
}

MemorySize MemorySize::operator+(const MemorySize& other) const {
    // The sum takes the unit that suits its size, not an operand's.
    return MemorySize(Kilobytes(*this) + Kilobytes(other), MemoryUnit::Kb).ConvertToOptimalUnit();
}

bool MemorySize::operator==(const MemorySize& other) const {
    return Kilobytes(*this) == Kilobytes(other);
}
bool MemorySize::operator!=(const MemorySize& other) const {
    return !(*this == other);
}
bool MemorySize::operator<(const MemorySize& other) const {
    return Kilobytes(*this) < Kilobytes(other);
}
bool MemorySize::operator>(const MemorySize& other) const {
    return Kilobytes(*this) > Kilobytes(other);
}

}  // namespace Caseworks::Data
