/*
 * Supplies a memory module's display list, benchmark score and filter test. The filter answers for
 * RAM type and size, and other keys fall through to Hardware.
 */
#include "game/catalogue/RAM.h"

#include <cstdint>

#include "game/catalogue/NumberFormat.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::vector<HWSpecification> RAM::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesRAMType"), EnumName(ramType));
    list.Add(LT::TranslateByKey("hwPropertiesMemorySize"), sizeOfRAM.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesMemoryFrequency"),
             std::to_string(frequencyOfRAM) + "MHz");
    list.Add("FSB", std::to_string(FSB) + "MB/s");
    list.Add(LT::TranslateByKey("hwPropertiesVoltage"), FormatGeneral(voltage) + "V");
    list.Add(LT::TranslateByKey("hwPropertiesTimings"), timings.ToString());
    return list.GetSpecificationsList();
}

float RAM::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    // The enum's numeric value feeds the score, so reordering or inserting RAMType members shifts
    // every module's result.
    score += static_cast<float>(int64_t{static_cast<int>(ramType)} * 100);
    score += sizeOfRAM.ToGb().size * 40.0f;
    // Integer division drops the remainder before the conversion: 2666 / 20 adds 133, and likewise
    // an FSB of 17000 / 150 adds 113.
    score += static_cast<float>(frequencyOfRAM / 20);
    score += static_cast<float>(FSB / 150);
    return score;
}

std::optional<bool> RAM::MatchFilterElement(const std::string& key,
                                            const std::string& value) const {
    if (key == "hwPropertiesRAMType") {
        // Letter case is ignored here, and an unknown type name makes the answer false instead of
        // passing the key on.
        auto type = EnumFromName<RAMType>(value, /*ignoreCase=*/true);
        return type && *type == ramType;
    }
    if (key == "hwPropertiesMemorySize") {
        auto size = MemorySize::Parse(value);
        // Sizes are compared as parsed values, not as text.
        return size && *size == sizeOfRAM;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
