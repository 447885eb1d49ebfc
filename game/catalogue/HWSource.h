#pragma once
// HWSource: where a computer came from, as a small record (the computer record itself
// stores a bare HWSourceType).

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

struct HWSource {
    HWSourceType type = HWSourceType::Created;

    HWSource() = default;
    explicit HWSource(HWSourceType type_) : type(type_) {}

    template <class V>
    void Fields(V& v) {
        v("type", type);
    }
};

}  // namespace Caseworks::Data
