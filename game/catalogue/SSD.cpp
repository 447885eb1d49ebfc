/*
 * Supplies a solid-state disk's display list, benchmark score and filter test. The filter answers
 * for memory size only and leaves other keys to Hardware.
 */
#include "game/catalogue/SSD.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::vector<HWSpecification> SSD::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesMemorySize"), size.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesFormFactor"),
             EnumController::EnumToString(formFactor));
    list.Add(LT::TranslateByKey("hwPropertiesSSDType"),
             EnumController::EnumToString(ssdMemoryType));
    return list.GetSpecificationsList();
}

float SSD::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    // Dividing by 3.0f keeps the fraction, and the size is converted first so that disks given in
    // different units score on one scale: 500 adds about 166.7.
    score += size.ToGb().size / 3.0f;
    // Adding 1 makes the memory type with enum value 0 still earn 60, the next one 120, and so on.
    score += static_cast<float>((int64_t{static_cast<int>(ssdMemoryType)} + 1) * 60);
    return score;
}

std::optional<bool> SSD::MatchFilterElement(const std::string& key,
                                            const std::string& value) const {
    if (key == "hwPropertiesMemorySize") {
        auto parsed = MemorySize::Parse(value);
        return parsed && *parsed == size;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
