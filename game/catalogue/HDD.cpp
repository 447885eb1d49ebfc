#include "game/catalogue/HDD.h"

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<HDD> HDD::Find(const std::string& manufacturer, const std::string& model) {
    return detail::FindFirst<HDD>(
        [&](const HDD& d) { return d.manufacturer == manufacturer && d.model == model; },
        manufacturer, model);
}

std::shared_ptr<HDD> HDD::Copy() const {
    return CloneRecord();
}

std::shared_ptr<HDD> HDD::CreateHWHash() {
    hwHash = detail::NewHWHash();
    return detail::SharedSelf(*this);
}

Restored<HDD> HDD::Restore() const {
    auto fresh = Find(manufacturer, model);
    if (fresh) {
        fresh->wear = 100;
        fresh->hwHash = hwHash;
    }
    return detail::RestoreOutcome(*this, std::move(fresh), manufacturer, model);
}

rig::GameObject* HDD::GetPrefabGameobject() const {
    return detail::LoadModel("Prefabs/HWProducts/HDD/" + std::to_string(prefabIndex));
}

rig::Sprite* HDD::IconSprite() const {
    return detail::LoadSprite("Sprites/Inventory/HWIcons/HDD/" + std::to_string(iconIndex) + "_" +
                              manufacturer);
}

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
    score += size.ToGb().size / 10.0f;
    score += static_cast<float>(RPMSpindle / 50);
    return score;
}

std::optional<bool> HDD::MatchFilterElement(const std::string& key,
                                            const std::string& value) const {
    if (key == "hwPropertiesMemorySize") {
        auto parsed = MemorySize::Parse(value);
        return parsed && *parsed == size;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
