/*
 * Supplies the video card's own three-key catalogue lookup, display list, benchmark score and
 * filter test. The lookup replaces the two-key one of PartRecord, and the shared Restore reaches
 * it by unpacking Keys() into its arguments.
 */
#include "game/catalogue/VideoCard.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

// The parameter order must follow Keys(), since Restore passes the keys by position and all three
// are strings, so a swap would compile and simply find nothing.
std::shared_ptr<VideoCard> VideoCard::Find(const std::string& manufacturer,
                                           const std::string& chipManufacturer,
                                           const std::string& model) {
    return detail::FindFirst<VideoCard>(
        [&](const VideoCard& c) {
            return c.Keys() == std::tie(manufacturer, chipManufacturer, model);
        },
        manufacturer, model);
}

// Returns a fresh template copy, or null with a logged error when the catalogue has no match.
// Unlike Restore, it does not carry over this card's hwHash.
std::shared_ptr<VideoCard> VideoCard::GetNativeHW() const {
    return Find(manufacturer, chipManufacturer, model);
}

std::vector<HWSpecification> VideoCard::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesCoreFrequency"),
             std::to_string(coreFrequency) + "MHz");
    list.Add(LT::TranslateByKey("hwPropertiesMemoryFrequency"),
             std::to_string(memoryFrequency) + "MHz");
    list.Add(LT::TranslateByKey("hwPropertiesMemoryType"), EnumName(gmType));
    list.Add(LT::TranslateByKey("hwPropertiesMemorySize"), memorySize.ToString());
    list.Add(LT::TranslateByKey("hwPropertiesMemoryWidth"), std::to_string(MBWidth) + "bit");
    list.Add(LT::TranslateByKey("hwPropertiesPowerConnectors"),
             EnumController::EnumToString(vcPower));
    return list.GetSpecificationsList();
}

float VideoCard::GetBenchmarkEvaluation() const {
    float score = rating * 200.0f;
    score += wear;
    // Both frequencies are divided as integers: 1607 / 10 adds 160 and 8008 / 50 also adds 160.
    score += static_cast<float>(coreFrequency / 10);
    score += static_cast<float>(memoryFrequency / 50);
    // The enum's position counts, so GMType order affects scores.
    score += static_cast<float>(int64_t{static_cast<int>(gmType)} * 50);
    score += memorySize.ToGb().size * 100.0f;
    score += static_cast<float>(int64_t{MBWidth} * 2);
    score += static_cast<float>(power);
    return score;
}

std::optional<bool> VideoCard::MatchFilterElement(const std::string& key,
                                                  const std::string& value) const {
    if (key == "hwPropertiesMemorySize") {
        auto size = MemorySize::Parse(value);
        // An unreadable size gives false and does not fall through to Hardware.
        return size && *size == memorySize;
    }
    if (key == "hwPropertiesPowerConnectors")
        return EnumController::StringToEnum<VCPower>(value) == vcPower;
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
