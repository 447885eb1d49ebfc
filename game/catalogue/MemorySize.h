#pragma once
// MemorySize: a capacity, `size` units of `unit`, one unit being 1024 of the unit below.
// All arithmetic is in single precision. Its text is the general decimal form of the
// size followed by the unit's name in capitals (16GB, 0.5GB, 512MB), always with '.' as
// decimal separator, and Parse reads exactly that form back.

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

    // A number and a two-letter unit name in any case ("16GB", "512mb", "0.5GB").
    // Nothing for any other text.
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
