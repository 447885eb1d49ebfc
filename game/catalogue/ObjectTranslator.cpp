/*
 * Turns a requirement's JSON value into the words shown for it. The value is first reduced to
 * text, then the requirement type picks a helper that parses that text again as a whole number, a
 * memory size or a decimal number. Whole numbers that fail to read are logged and become 0, while
 * sizes and decimals fall back to the text itself.
 */
#include "game/catalogue/ObjectTranslator.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/serial/Serial.h"
#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/MemorySize.h"

namespace Caseworks::Data {

namespace {

using Json = nlohmann::ordered_json;

// The value's text form: a string is itself, anything else its JSON text.
std::string TextOf(const Json& value) {
    // Dumping a string would keep its JSON quotes. Taken bare, a string holding 5 is parsed later
    // like the number 5.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::optional<Json> Parse(const std::string& text) {
    return rig::serial::ParseJson(text);
}

void ReadError(const std::string& message, const std::string& text) {
    rig::Debug::LogError("[JSON DESERIALIZING ERROR]" + message + "; JSON: " + text);
}

// The text read as a whole number, as the JSON wrapper reads an integer or an
// enumeration: 0 and one error line when it is not one.
long long WholeNumber(const std::string& text) {
    std::optional<Json> parsed = Parse(text);
    if (!parsed) {
        ReadError("Unexpected character encountered while parsing value.", text);
        return 0;
    }
    // Numbers written with a fraction do not count as integers, so even 3.0 goes on to the error
    // below and gives 0.
    if (parsed->is_number_integer()) return parsed->get<long long>();
    ReadError(fmt::format("Could not convert {} to an integer.", parsed->type_name()), text);
    return 0;
}

// The cast checks no range: a whole number outside the enumeration is passed on as it is to the
// function that names it.
template <class E>
E EnumValue(const std::string& text) {
    return static_cast<E>(WholeNumber(text));
}

// A missing member keeps its default, so an object with just a size of 16 reads as 16 KB. A member
// of the wrong type rejects the whole object, and so does a text that is not an object.
std::optional<MemorySize> Size(const std::string& text) {
    std::optional<Json> parsed = Parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    MemorySize size;
    if (auto it = parsed->find("size"); it != parsed->end()) {
        if (!it->is_number()) return std::nullopt;
        // A JSON number may be whole or fractional here, unlike the unit, which must be an
        // integer.
        size.size = it->get<float>();
    }
    if (auto it = parsed->find("unit"); it != parsed->end()) {
        if (!it->is_number_integer()) return std::nullopt;
        size.unit = static_cast<MemoryUnit>(it->get<int>());
    }
    return size;
}

std::optional<double> Number(const std::string& text) {
    std::optional<Json> parsed = Parse(text);
    if (!parsed || !parsed->is_number()) return std::nullopt;
    return parsed->get<double>();
}

}  // namespace

std::string ObjectTranslator::ObjectToString(PCRequirementType type, const Json& value) {
    // Handled before any parsing, so a missing value logs no error.
    if (value.is_null()) return "";
    const std::string text = TextOf(value);
    switch (type) {
        case PCRequirementType::Purpose:
            return EnumName(EnumValue<Purpose>(text));
        case PCRequirementType::Socket:
            return EnumController::EnumToString(EnumValue<Socket>(text));
        case PCRequirementType::Chipset:
            return EnumName(EnumValue<Chipset>(text));
        case PCRequirementType::RAMType:
            return EnumName(EnumValue<RAMType>(text));
        case PCRequirementType::RAMSize:
        case PCRequirementType::TotalDriveMemorySize: {
            std::optional<MemorySize> size = Size(text);
            // Nothing is logged for a size that does not read; the raw text is the visible sign.
            return size ? size->ToString() : text;
        }
        case PCRequirementType::PSPower:
            // The number is read and printed again, so 550 stays 550 but 550.5 logs an error and
            // gives 0.
            return std::to_string(WholeNumber(text));
        case PCRequirementType::OverclockingCPU:
        case PCRequirementType::OverclockingRAM:
        case PCRequirementType::OverclockingVC: {
            // Rounding comes before formatting because the format alone would take 2.5 to the even
            // 2, while std::round gives 3.
            std::optional<double> n = Number(text);
            // Halves round away from zero, as the "0" number format does.
            return n ? fmt::format("{:.0f}", std::round(*n)) : text;
        }
        // These values are shown without parsing: a string appears without quotes, a number as its
        // JSON text.
        case PCRequirementType::CPUManufacturer:
        case PCRequirementType::CPUBenchmark:
        case PCRequirementType::VideocardsBenchmark:
        case PCRequirementType::InstallOS:
        case PCRequirementType::Games:
            return text;
        default:
            return "";
    }
}

}  // namespace Caseworks::Data
