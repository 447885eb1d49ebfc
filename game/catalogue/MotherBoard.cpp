#include "game/catalogue/MotherBoard.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<MotherBoard> MotherBoard::Find(const std::string& manufacturer,
                                               const std::string& model) {
    return detail::FindFirst<MotherBoard>(
        [&](const MotherBoard& m) { return m.manufacturer == manufacturer && m.model == model; },
        manufacturer, model);
}

std::shared_ptr<MotherBoard> MotherBoard::Copy() const {
    return CloneRecord();
}

std::shared_ptr<MotherBoard> MotherBoard::CreateHWHash() {
    hwHash = detail::NewHWHash();
    return detail::SharedSelf(*this);
}

Restored<MotherBoard> MotherBoard::Restore() const {
    auto fresh = Find(manufacturer, model);
    if (fresh) {
        fresh->wear = 100;
        fresh->hwHash = hwHash;
    }
    return detail::RestoreOutcome(*this, std::move(fresh), manufacturer, model);
}

rig::GameObject* MotherBoard::GetPrefabGameobject() const {
    return detail::LoadModel("Prefabs/HWProducts/MB/" + std::to_string(prefabIndex));
}

rig::Sprite* MotherBoard::IconSprite() const {
    return detail::LoadSprite("Sprites/Inventory/HWIcons/MB/" + std::to_string(iconIndex) + "_" +
                              manufacturer);
}

std::vector<HWSpecification> MotherBoard::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesSocket"), EnumController::EnumToString(socket));
    list.Add(LT::TranslateByKey("hwPropertiesFormFactor"), EnumController::EnumToString(ff));
    list.Add(LT::TranslateByKey("hwPropertiesRAMType"), ramType.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesMaxSizeRAM"), maxSizeRAM.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesCountPCIe"), std::to_string(slots.PCIEx16));
    list.Add(LT::TranslateByKey("hwPropertiesMBPower"), EnumController::EnumToString(mbPower));
    list.Add(LT::TranslateByKey("hwPropertiesCPUPower"), EnumController::EnumToString(cpuPower));
    list.Add(LT::TranslateByKey("hwPropertiesChipset"), EnumController::EnumToString(chipset));
    list.Add(LT::TranslateByKey("hwPropertiesCountRAM"), std::to_string(countRAM));
    list.Add(LT::TranslateByKey("hwPropertiesCountSATA"), std::to_string(sataC));
    list.Add(LT::TranslateByKey("hwPropertiesCountM2"), std::to_string(M2C));
    list.Add(LT::TranslateByKey("hwPropertiesMaxFreqRAM"), std::to_string(maxFreqRAM) + "MHz");
    return list.GetSpecificationsList();
}

float MotherBoard::GetBenchmarkEvaluation() const {
    float score = rating * 100.0f;
    score += wear;
    score += maxSizeRAM.ToGb().size * 10.0f;
    score += static_cast<float>(int64_t{slots.PCIEx16} * 500);
    score += static_cast<float>(int64_t{countRAM} * 400);
    score += static_cast<float>(maxFreqRAM / 50);
    score += static_cast<float>(int64_t{sataC} * 200);
    score += static_cast<float>(int64_t{M2C} * 250);
    score += SLI_CF ? 250.0f : 0.0f;
    score += RAID ? 200.0f : 0.0f;
    return score;
}

std::optional<bool> MotherBoard::MatchFilterElement(const std::string& key,
                                                    const std::string& value) const {
    if (key == "hwPropertiesSocket") return EnumController::StringToEnum<Socket>(value) == socket;
    if (key == "hwPropertiesRAMType") {
        auto type = EnumFromName<RAMType>(value, /*ignoreCase=*/true);
        return type && *type == ramType.value;
    }
    if (key == "hwPropertiesChipset")
        return EnumController::StringToEnum<Chipset>(value) == chipset;
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
