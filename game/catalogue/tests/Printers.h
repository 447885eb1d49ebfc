#pragma once
// Readable failure output for the record types the tests compare.

#include <ostream>

#include "game/catalogue/HWDetailRows.h"

namespace Caseworks::Data {

inline void PrintTo(const HWSpecification& row, std::ostream* os) {
    *os << "(\"" << row.key << "\", \"" << row.value << "\")";
}

}  // namespace Caseworks::Data
