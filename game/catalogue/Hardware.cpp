#include "game/catalogue/Hardware.h"

#include <cmath>

#include "game/catalogue/PartRecordTypes.h"

namespace Caseworks::Data {

namespace {
// Every hardware record links this file (its price rule), so the types are registered
// whenever records are in use.
const bool kRegistered = (RegisterPartRecordTypes(), true);
}  // namespace

float Hardware::GetPrice() const {
    // A wear that is not a number (set by code, never read so) prices as worn out.
    const float w = std::isfinite(wear) ? wear : 0.0f;
    return factoryPrice * 0.9f * (0.5f + w * 0.5f * 0.01f);
}

std::optional<bool> Hardware::MatchFilterElement(const std::string& key,
                                                 const std::string& value) const {
    if (key == "hwPropertiesManufacturer") return value == manufacturer;
    return std::nullopt;
}

}  // namespace Caseworks::Data
