/*
 * Draws a case's hashes, carries them through a restore, and turns its fields into property rows,
 * a score and filter answers. The list of supported form factors feeds the last three alike, so a
 * change to it shows in each.
 */
#include "game/catalogue/PCCase.h"

#include <algorithm>
#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<PCCase> PCCase::CreateHWHash() {
    hwHash = detail::NewHWHash();
    pcPaintHash = detail::NewHWHash();
    cupPaintHash = detail::NewHWHash();
    return detail::SharedSelf(*this);
}

Restored<PCCase> PCCase::Restore() const {
    Restored<PCCase> restored = PartRecord::Restore();
    // The paint hashes are this class's own fields, so they are copied here, and only onto a
    // record that was found.
    if (restored.found) {
        restored->pcPaintHash = pcPaintHash;
        restored->cupPaintHash = cupPaintHash;
    }
    return restored;
}

std::vector<HWSpecification> PCCase::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesIntegratedPS"),
             LT::TranslateByKey(integratedPS ? "hwPropertiesYes" : "hwPropertiesNo"));
    list.Add(LT::TranslateByKey("hwPropertiesPS"), ps.manufacturer + " " + ps.model);
    // One row per supported form factor, all under the same caption; an empty list adds none.
    for (FormFactor ff : suppff)
        list.Add(LT::TranslateByKey("hwPropertiesFormFactors"), EnumController::EnumToString(ff));
    return list.GetSpecificationsList();
}

float PCCase::GetBenchmarkEvaluation() const {
    // Rating 50, wear 100, three form factors and a built-in supply give 500 + 100 + 45 + 15 =
    // 660.
    float score = rating * 10.0f;
    score += wear;
    score += static_cast<float>(static_cast<int64_t>(suppff.size()) * 15);
    score += integratedPS ? 15.0f : 0.0f;
    return score;
}

std::optional<bool> PCCase::MatchFilterElement(const std::string& key,
                                               const std::string& value) const {
    // One matching form factor is enough; other keys fall through to Hardware.
    if (key == "hwPropertiesFormFactor") {
        FormFactor wanted = EnumController::StringToEnum<FormFactor>(value);
        return std::find(suppff.begin(), suppff.end(), wanted) != suppff.end();
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
