/*
 * Turns a processor's fields into detail rows, a single benchmark score and answers to filter
 * queries, and finds its catalogue entry by manufacturer and model. Enumeration fields pass
 * through EnumController both ways: value to text for the rows, text to value for the filters.
 * Filter keys not handled here go on to Hardware.
 */
#include "game/catalogue/CPU.h"

#include <cstdint>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/NumberFormat.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

std::shared_ptr<CPU> CPU::GetNativeHW() const {
    return Find(manufacturer, model);
}

std::string CPU::SocketName() const {
    return EnumController::EnumToString(socket);
}

std::vector<HWSpecification> CPU::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesCountCores"), std::to_string(countOfCores));
    list.Add(LT::TranslateByKey("hwPropertiesCountThreads"), std::to_string(countOfThreads));
    list.Add(LT::TranslateByKey("hwPropertiesSocket"), EnumController::EnumToString(socket));
    list.Add(LT::TranslateByKey("hwPropertiesFrequency"), std::to_string(frequency) + "MHz");
    list.Add(LT::TranslateByKey("hwPropertiesTurboFrequency"),
             std::to_string(frequency_turboBoost) + "MHz");
    // This label is not translated; the same word is the filter key that MatchFilterElement tests.
    list.Add("iGPU", EnumController::EnumToString(integratedGPU));
    list.Add(LT::TranslateByKey("hwPropertiesLithography"), std::to_string(lithography) + "nm");
    list.Add(LT::TranslateByKey("hwPropertiesCache"), l1Cache.ToString());
    list.Add("TDP", std::to_string(TDP) + "W");
    // std::to_string would print this float with six decimals, as in 72.000000.
    list.Add(LT::TranslateByKey("hwPropertiesMaxTemperature"),
             FormatGeneral(maxTemperature) + "\u00B0C");
    return list.GetSpecificationsList();
}

float CPU::GetBenchmarkEvaluation() const {
    float score = rating * 10.0f;
    score += wear;
    score += thermalGreaseArea * thermalGrease.GetBenchmarkEvaluation();
    // Widened to 64 bits before the multiplication, so a large count cannot overflow int.
    score += static_cast<float>(int64_t{countOfCores} * 300);
    // Scores the threads beyond the core count: 4 cores with 8 threads give 1200 above and 600
    // here.
    score += static_cast<float>((int64_t{countOfThreads} - countOfCores) * 150);
    // Integer division drops the remainder: 3640 gives 72, not 72.8.
    score += static_cast<float>(frequency / 50);
    score += static_cast<float>(frequency_turboBoost / 100);
    // A smaller process scores higher: 14 gives 71, 7 gives 142. The test keeps 0 from dividing.
    score += static_cast<float>(lithography != 0 ? 1000 / lithography : 0);
    score += l1Cache.ToKb().size / 150.0f;
    score += maxSupportedMemorySize.ToGb().size;
    score += maxSupportedDDR2Frequency / 100.0f;
    score += maxSupportedDDR3Frequency / 100.0f;
    score += maxSupportedDDR4Frequency / 100.0f;
    score += static_cast<float>(int64_t{countRAMChannels} * 100);
    score += integratedGPU != IntegratedGPU::none ? 100.0f : 0.0f;
    return score;
}

std::optional<bool> CPU::MatchFilterElement(const std::string& key,
                                            const std::string& value) const {
    if (key == "hwPropertiesSocket") return EnumController::StringToEnum<Socket>(value) == socket;
    if (key == "hwPropertiesCountCores") {
        auto cores = ParseInt(value);
        // Text that yields no number answers false and does not reach Hardware.
        return cores && *cores == countOfCores;
    }
    if (key == "iGPU") return EnumController::StringToEnum<IntegratedGPU>(value) == integratedGPU;
    return Hardware::MatchFilterElement(key, value);
}

}  // namespace Caseworks::Data
