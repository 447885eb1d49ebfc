#include "game/catalogue/MemorySize.h"

#include <vector>

#include "game/catalogue/NumberFormat.h"

namespace Caseworks::Data {

namespace {

constexpr float kStep = 1024.0f;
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
    return FormatGeneral(size) + UpperUnitName(unit);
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

MemorySize MemorySize::ConvertToOptimalUnit() const {
    if (MemorySize tb = ToTb(); tb.size > 1.0f) return tb;
    if (MemorySize gb = ToGb(); gb.size > 1.0f) return gb;
    if (MemorySize mb = ToMb(); mb.size > 1.0f) return mb;
    return ToKb();
}

std::optional<MemorySize> MemorySize::Parse(std::string_view text) {
    // The number and the unit are told apart by a comma put before the last two
    // characters; a text that already holds a comma therefore splits wrongly and fails.
    if (text.size() < 3) return std::nullopt;
    std::string marked(text.substr(0, text.size() - 2));
    marked += ',';
    marked += text.substr(text.size() - 2);
    std::vector<std::string_view> pieces;
    std::string_view rest(marked);
    for (;;) {
        auto comma = rest.find(',');
        pieces.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (pieces.size() != 2) return std::nullopt;
    auto number = ParseFloat(pieces[0]);
    auto unit = EnumFromName<MemoryUnit>(pieces[1], /*ignoreCase=*/true);
    if (!number || !unit) return std::nullopt;
    return MemorySize(*number, *unit);
}

MemorySize MemorySize::operator+(const MemorySize& other) const {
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
