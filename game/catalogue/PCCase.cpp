#include "game/catalogue/PCCase.h"

#include <algorithm>
#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<PCCase> PCCase::Find(const std::string& manufacturer, const std::string& model) {
    return detail::FindFirst<PCCase>(
        [&](const PCCase& c) { return c.manufacturer == manufacturer && c.model == model; },
        manufacturer, model);
}

std::shared_ptr<PCCase> PCCase::Copy() const {
    return CloneRecord();
}

std::shared_ptr<PCCase> PCCase::CreateHWHash() {
    hwHash = detail::NewHWHash();
    pcPaintHash = detail::NewHWHash();
    cupPaintHash = detail::NewHWHash();
    return detail::SharedSelf(*this);
}

Restored<PCCase> PCCase::Restore() const {
    auto fresh = Find(manufacturer, model);
    if (fresh) {
        fresh->wear = 100;
        fresh->hwHash = hwHash;
        fresh->pcPaintHash = pcPaintHash;
        fresh->cupPaintHash = cupPaintHash;
    }
    return detail::RestoreOutcome(*this, std::move(fresh), manufacturer, model);
}

rig::GameObject* PCCase::GetPrefabGameobject() const {
    return detail::LoadModel("Prefabs/BodyTypes/" + std::to_string(prefabIndex));
}

rig::Sprite* PCCase::IconSprite() const {
    return detail::LoadSprite("Sprites/Inventory/HWIcons/CASE/" + std::to_string(iconIndex) + "_" +
                              manufacturer);
}

std::vector<HWSpecification> PCCase::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesIntegratedPS"), integratedPS ? "True" : "False");
    list.Add(LT::TranslateByKey("hwPropertiesPS"), ps.manufacturer + " " + ps.model);
    for (FormFactor ff : suppff)
        list.Add(LT::TranslateByKey("hwPropertiesFormFactors"), EnumController::EnumToString(ff));
    return list.GetSpecificationsList();
}

float PCCase::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    score += static_cast<float>(static_cast<int64_t>(suppff.size()) * 15);
    score += integratedPS ? 15.0f : 0.0f;
    return score;
}

std::optional<bool> PCCase::MatchFilterElement(const std::string& key,
                                               const std::string& value) const {
    if (key == "hwPropertiesFormFactor") {
        FormFactor wanted = EnumController::StringToEnum<FormFactor>(value);
        return std::find(suppff.begin(), suppff.end(), wanted) != suppff.end();
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
