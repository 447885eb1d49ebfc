#pragma once
// SupportedGMType: a graphics memory kind as a small record. No part field uses it (a
// video card stores a bare GMType); == compares the values plainly.

#include <string>

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

struct SupportedGMType {
    GMType value = GMType::GDDR2;

    SupportedGMType() = default;
    explicit SupportedGMType(GMType value_) : value(value_) {}

    static const SupportedGMType GDDR2;
    static const SupportedGMType GDDR3;
    static const SupportedGMType GDDR4;
    static const SupportedGMType GDDR5;

    template <class V>
    void Fields(V& v) {
        v("value", value);
    }

    std::string ToString() const { return EnumName(value); }

    bool operator==(const SupportedGMType& other) const { return value == other.value; }
    bool operator!=(const SupportedGMType& other) const { return value != other.value; }
};

inline const SupportedGMType SupportedGMType::GDDR2{GMType::GDDR2};
inline const SupportedGMType SupportedGMType::GDDR3{GMType::GDDR3};
inline const SupportedGMType SupportedGMType::GDDR4{GMType::GDDR4};
inline const SupportedGMType SupportedGMType::GDDR5{GMType::GDDR5};

}  // namespace Caseworks::Data
