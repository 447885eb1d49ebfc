/*
 * Appends display rows to a part's list, settling each row's label and value as it is added.
 */
#include "game/catalogue/HWDetailRows.h"

#include <algorithm>

namespace Caseworks::Data {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

void HWSpecificationsList::Add(const std::string& key, const std::string& value) {
    bool seen = std::any_of(specifications.begin(), specifications.end(),
                            [&](const HWSpecification& row) { return row.key == key; });
    // all_of is true for an empty range, so an empty value also becomes "No".
    bool blank = std::all_of(value.begin(), value.end(), IsBlank);
    specifications.emplace_back(seen ? std::string() : key, blank ? std::string("No") : value);
}

}  // namespace Caseworks::Data
