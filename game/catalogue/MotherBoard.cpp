/*
 * Turns a board's fields into display rows, a comparison score and filter answers. Each of the
 * three methods reads the record without changing it. The rows pair a translated label with a
 * value text, the score adds weighted fields, and the filter handles three keys itself and leaves
 * the rest to Hardware.
 */
#include "game/catalogue/MotherBoard.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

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

// The score is a plain weighted sum, so each term adds independently: four memory slots add 1600
// and a maximum of 3200 MHz adds 64.
float MotherBoard::GetBenchmarkEvaluation() const {
    float score = rating * 100.0f;
    score += wear;
    // Converting first makes the unit irrelevant: 32768 MB and 32 GB both add 320.
    score += maxSizeRAM.ToGb().size * 10.0f;
    // The count is widened to 64 bits before multiplying, so a large int cannot overflow in the
    // product.
    score += static_cast<float>(int64_t{slots.PCIEx16} * 500);
    score += static_cast<float>(int64_t{countRAM} * 400);
    // This is an integer division, so the remainder is dropped: 1333 MHz adds 26.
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
        // A name that matches no RAM type answers false, a definite mismatch, not an empty result.
        return type && *type == ramType.value;
    }
    if (key == "hwPropertiesChipset")
        return EnumController::StringToEnum<Chipset>(value) == chipset;
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
