/*
 * Answers which sockets a cooler fits, builds its detail rows, scores it and tests it against
 * filters. The socket list feeds the fit test, the joined name text, one detail row per socket and
 * a part of the score.
 */
#include "game/catalogue/Cooler.h"

#include <algorithm>
#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/NumberFormat.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

bool Cooler::SupportsSocket(Socket socket) const {
    return std::find(suppSockets.begin(), suppSockets.end(), socket) != suppSockets.end();
}

std::string Cooler::GetSupportedSockets() const {
    std::string text;
    for (size_t i = 0; i < suppSockets.size(); ++i) {
        // The separator goes before each name but the first, so none trails.
        if (i > 0) text += ", ";
        text += EnumName(suppSockets[i]);
    }
    return text;
}

std::vector<HWSpecification> Cooler::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesManufacturer"), manufacturer);
    list.Add(LT::TranslateByKey("hwPropertiesModel"), model);
    list.Add(LT::TranslateByKey("hwPropertiesCoolerType"),
             EnumController::EnumToString(coolerType));
    // One row per socket, all under the same label; a cooler without sockets gets none.
    for (Socket socket : suppSockets)
        list.Add(LT::TranslateByKey("hwPropertiesSockets"), EnumController::EnumToString(socket));
    list.Add(LT::TranslateByKey("hwPropertiesMaxCoolingTDP"), std::to_string(maxCoolTDP) + "W");
    return list.GetSpecificationsList();
}

float Cooler::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    score += static_cast<float>(int64_t{maxCoolTDP} * 2);
    // With 95 W and 3 sockets the two last terms add 190 and 60.
    score += static_cast<float>(static_cast<int64_t>(suppSockets.size()) * 20);
    return score;
}

std::optional<bool> Cooler::MatchFilterElement(const std::string& key,
                                               const std::string& value) const {
    if (key == "hwPropertiesCoolerType")
        return EnumController::StringToEnum<CoolerType>(value) == coolerType;
    if (key == "hwPropertiesMaxCoolingTDP") {
        auto tdp = ParseInt(value);
        // The filter value is a minimum, not an exact match: asking for 95 accepts a 120 W cooler
        // and rejects a 65 W one. Text without a number matches nothing.
        return tdp && maxCoolTDP >= *tdp;
    }
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
