#include "game/catalogue/ThermalGrease.h"

#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<ThermalGrease> ThermalGrease::Find(const std::string& manufacturer,
                                                   const std::string& model) {
    return detail::FindFirst<ThermalGrease>(
        [&](const ThermalGrease& t) { return t.manufacturer == manufacturer && t.model == model; },
        manufacturer, model);
}

std::shared_ptr<ThermalGrease> ThermalGrease::Copy() const {
    return CloneRecord();
}

std::shared_ptr<ThermalGrease> ThermalGrease::CreateHWHash() {
    hwHash = detail::NewHWHash();
    return detail::SharedSelf(*this);
}

Restored<ThermalGrease> ThermalGrease::Restore() const {
    auto fresh = Find(manufacturer, model);
    if (fresh) {
        fresh->wear = 100;
        fresh->hwHash = hwHash;
    }
    return detail::RestoreOutcome(*this, std::move(fresh), manufacturer, model);
}

rig::Sprite* ThermalGrease::IconSprite() const {
    return detail::LoadSprite("Sprites/Inventory/HWIcons/TG/" + std::to_string(iconIndex) + "_" +
                              manufacturer);
}

std::vector<HWSpecification> ThermalGrease::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesThermalCond"), FormatFixed(thermCond, 2));
    return list.GetSpecificationsList();
}

float ThermalGrease::GetBenchmarkEvaluation() const {
    return rating * 10.0f + thermCond * 3.0f;
}

}  // namespace Caseworks::Data
