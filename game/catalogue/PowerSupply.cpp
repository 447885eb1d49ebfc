/*
 * Gives a power supply its display list, benchmark score and filter test. All three read the
 * record's fields and change nothing. The filter test handles the wattage key itself and hands
 * other keys to Hardware.
 */
#include "game/catalogue/PowerSupply.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/NumberFormat.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::vector<HWSpecification> PowerSupply::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesPower"), std::to_string(power) + "W");
    list.Add(LT::TranslateByKey("hwPropertiesCPUPower"), EnumController::EnumToString(cpuPower));
    list.Add(LT::TranslateByKey("hwPropertiesMBPower"), EnumController::EnumToString(mbPower));
    list.Add(LT::TranslateByKey("hwPropertiesCountSATA"), std::to_string(countOfSATA));
    list.Add(LT::TranslateByKey("hwPropertiesCountPCIE_6_2"), std::to_string(countOfPCIE_6_2));
    return list.GetSpecificationsList();
}

// Rating 4, wear 100, 500 W, 4 SATA, 2 Molex, 2 PCIe and both protections give 800 + 100 + 500 +
// 800 + 40 + 600 + 600 = 3440.
float PowerSupply::GetBenchmarkEvaluation() const {
    float score = rating * 200.0f;
    score += wear;
    score += static_cast<float>(power);
    // The count is widened before multiplying, so a huge value read from data cannot overflow int.
    score += static_cast<float>(int64_t{countOfSATA} * 200);
    score += static_cast<float>(int64_t{countOfMolex} * 20);
    score += static_cast<float>(int64_t{countOfPCIE_6_2} * 300);
    score += overVP ? 300.0f : 0.0f;
    score += shortCP ? 300.0f : 0.0f;
    return score;
}

std::optional<bool> PowerSupply::MatchFilterElement(const std::string& key,
                                                    const std::string& value) const {
    if (key == "hwPropertiesPower") {
        auto watts = ParseInt(value);
        // Text that does not parse yields a definite false, not an empty optional.
        return watts && *watts == power;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
