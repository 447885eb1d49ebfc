/*
 * Supplies thermal paste's display list and benchmark score from its rating and conductivity.
 */
#include "game/catalogue/ThermalGrease.h"

#include "game/catalogue/NumberFormat.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::vector<HWSpecification> ThermalGrease::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesThermalCond"), FormatFixed(thermCond, 2));
    return list.GetSpecificationsList();
}

// For example, rating 5 with thermCond 8.5 gives 50 + 25.5 = 75.5, and an almost used-up tube
// scores the same as a full one.
float ThermalGrease::GetBenchmarkEvaluation() const {
    return rating * 10.0f + thermCond * 3.0f;
}

}  // namespace Caseworks::Data
