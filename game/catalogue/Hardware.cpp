#include "game/catalogue/Hardware.h"

#include "game/catalogue/PartRecordTypes.h"

namespace Caseworks::Data {

namespace {
// Every hardware record links this file (its price rule), so the types are registered
// whenever records are in use.
const bool kRegistered = (RegisterPartRecordTypes(), true);
}  // namespace

float Hardware::GetPrice() const {
    return factoryPrice * 0.9f * (0.5f + wear * 0.5f * 0.01f);
}

std::optional<bool> Hardware::MatchFilterElement(const std::string& key,
                                                 const std::string& value) const {
    if (key == "hwPropertiesManufacturer") return value == manufacturer;
    return std::nullopt;
}

}  // namespace Caseworks::Data
