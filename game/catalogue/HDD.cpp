/*
 * Builds a hard drive's detail rows, scores it and tests it against a size filter, leaving other
 * filter keys to Hardware.
 */
#include "game/catalogue/HDD.h"

#include "game/catalogue/EnumDisplayNames.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::vector<HWSpecification> HDD::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesMemorySize"), size.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesFormFactor"),
             EnumController::EnumToString(formFactor));
    list.Add(LT::TranslateByKey("hwPropertiesRPMSpindle"), std::to_string(RPMSpindle) + "RPM");
    return list.GetSpecificationsList();
}

float HDD::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    // ToGb brings the size to one unit before it is scored, so 500 GB adds 50.
    score += size.ToGb().size / 10.0f;
    // Integer division: 7200 adds 144, and 5430 adds 108, not 108.6.
    score += static_cast<float>(RPMSpindle / 50);
    return score;
}

std::optional<bool> HDD::MatchFilterElement(const std::string& key,
                                            const std::string& value) const {
    if (key == "hwPropertiesMemorySize") {
        auto parsed = MemorySize::Parse(value);
        // A size that cannot be parsed answers false here and is not passed on to Hardware.
        return parsed && *parsed == size;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
