#pragma once
// Drive: the common base of the two storage records, HDD and SSD (the category that
// names both). No members of its own.

#include "game/catalogue/Hardware.h"

namespace Caseworks::Data {

class Drive : public Hardware {
    RIG_POLYMORPHIC_RECORD(Drive)

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
    }

protected:
    Drive() = default;
    Drive(const Drive&) = default;
    Drive& operator=(const Drive&) = default;
};

}  // namespace Caseworks::Data
