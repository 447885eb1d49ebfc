#pragma once
// SupportedRAMType: the RAM kind a board or processor takes. Its == is the
// compatibility rule: equal kinds, and a combined kind with either of its members
// (DDR2 with DDR2_3; DDR3 with DDR2_3 and DDR3_4; DDR4 with DDR3_4). The two combined
// kinds are not compatible with each other.

#include <string>

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

struct SupportedRAMType {
    RAMType value = RAMType::DDR2;

    SupportedRAMType() = default;
    explicit SupportedRAMType(RAMType value_) : value(value_) {}

    template <class V>
    void Fields(V& v) {
        v("value", value);
    }

    // The RAMType name ("DDR3_4").
    std::string ToString() const { return EnumName(value); }

    static bool Compatible(RAMType a, RAMType b) {
        if (a == b) return true;
        auto pair = [&](RAMType x, RAMType y) { return (a == x && b == y) || (a == y && b == x); };
        return pair(RAMType::DDR2, RAMType::DDR2_3) || pair(RAMType::DDR3, RAMType::DDR2_3) ||
               pair(RAMType::DDR3, RAMType::DDR3_4) || pair(RAMType::DDR4, RAMType::DDR3_4);
    }

    bool operator==(const SupportedRAMType& other) const { return Compatible(value, other.value); }
    bool operator!=(const SupportedRAMType& other) const { return !(*this == other); }
};

}  // namespace Caseworks::Data
