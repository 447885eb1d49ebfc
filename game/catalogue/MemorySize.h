#pragma once
// MemorySize: a capacity, `size` units of `unit`, one unit being 1024 of the unit below.
// All arithmetic is in single precision. Its text is the shortest plain decimal form of
// the size (never an exponent: 100000MB, 0.5GB) followed by the unit's name in capitals
// (16GB), always with '.' as decimal separator; a unit outside the enumeration writes
// 0KB. Parse reads back every text ToString writes for a size of 0 or more.

#include <optional>
#include <string>
#include <string_view>

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

struct MemorySize {
    float size = 0;
    MemoryUnit unit = MemoryUnit::Kb;

    MemorySize() = default;
    MemorySize(float size_, MemoryUnit unit_) : size(size_), unit(unit_) {}

    template <class V>
    void Fields(V& v) {
        v("size", size);
        v("unit", unit);
    }

    std::string ToString() const;

    // The same capacity in another unit. A unit outside the enumeration counts as 0 KB.
    MemorySize ToKb() const;
    MemorySize ToMb() const;
    MemorySize ToGb() const;
    MemorySize ToTb() const;

    // The largest unit in which the value is above 1 (1 TB exactly stays 1024 GB).
    MemorySize ConvertToOptimalUnit() const;

    // A number of 0 or more without sign or exponent and a two-letter unit name in any
    // case ("16GB", "512mb", "0.5GB"). Nothing for any other text: a negative size, an
    // unknown unit, a number that is not finite.
    static std::optional<MemorySize> Parse(std::string_view text);

    // The sum, in the optimal unit.
    MemorySize operator+(const MemorySize& other) const;
    // Comparisons of the two sizes in kilobytes.
    bool operator==(const MemorySize& other) const;
    bool operator!=(const MemorySize& other) const;
    bool operator<(const MemorySize& other) const;
    bool operator>(const MemorySize& other) const;
};

}  // namespace Caseworks::Data
