#pragma once
// The text that fills the placeholder of an order or contract requirement's sentence,
// made from the requirement's kind and its value. The value arrives in its JSON-read
// form (orders and contracts are written to JSON and read back before use): enumeration
// values and integers as whole numbers, memory sizes as objects, benchmark and clock
// values as numbers, makers and system names as strings.

#include <string>

#include <nlohmann/json.hpp>

#include "game/catalogue/PCRequirementType.h"

namespace Caseworks::Data {

class ObjectTranslator {
public:
    // Never fails: an enumeration or integer whose text does not read gives the value 0
    // (one error line); an unreadable memory size or clock value shows its text as it
    // is; kinds without a value text, and a missing value, give "".
    static std::string ObjectToString(PCRequirementType type, const nlohmann::ordered_json& value);
};

}  // namespace Caseworks::Data
