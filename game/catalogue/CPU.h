#pragma once
// CPU: the processor. It carries the paste spread on it in the workshop as a nested
// record (empty, all zero, until paste is applied) and the share of its surface that
// the paste covers.

#include <memory>
#include <string>

#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"
#include "game/catalogue/SupportedRAMType.h"
#include "game/catalogue/ThermalGrease.h"

namespace Caseworks::Data {

class CPU final : public PartRecord<CPU, Hardware, "CPU", "Prefabs/HWProducts/CPU/"> {
    RIG_POLYMORPHIC_RECORD(CPU)

    Purpose purpose = Purpose::Games;
    int countOfCores = 0;
    int countOfThreads = 0;
    Socket socket = Socket::LGA775;
    int frequency = 0;
    int frequency_turboBoost = 0;
    int lithography = 0;
    MemorySize l1Cache;
    int TDP = 0;
    float maxTemperature = 0;
    SupportedRAMType supportedRAM;
    MemorySize maxSupportedMemorySize;
    float maxSupportedDDR2Frequency = 0;
    float maxSupportedDDR3Frequency = 0;
    float maxSupportedDDR4Frequency = 0;
    int countRAMChannels = 0;
    IntegratedGPU integratedGPU = IntegratedGPU::none;
    ThermalGrease thermalGrease;
    float thermalGreaseArea = 0;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("purpose", purpose);
        v("countOfCores", countOfCores);
        v("countOfThreads", countOfThreads);
        v("socket", socket);
        v("frequency", frequency);
        v("frequency_turboBoost", frequency_turboBoost);
        v("lithography", lithography);
        v("l1Cache", l1Cache);
        v("TDP", TDP);
        v("maxTemperature", maxTemperature);
        v("supportedRAM", supportedRAM);
        v("maxSupportedMemorySize", maxSupportedMemorySize);
        v("maxSupportedDDR2Frequency", maxSupportedDDR2Frequency);
        v("maxSupportedDDR3Frequency", maxSupportedDDR3Frequency);
        v("maxSupportedDDR4Frequency", maxSupportedDDR4Frequency);
        v("countRAMChannels", countRAMChannels);
        v("integratedGPU", integratedGPU);
        v("thermalGrease", thermalGrease);
        v("thermalGreaseArea", thermalGreaseArea);
    }

    // The processor as the catalogue lists it; null (after the logged error) when it
    // does not.
    std::shared_ptr<CPU> GetNativeHW() const;

    // The display text of the socket.
    std::string SocketName() const;

    std::vector<HWSpecification> SpecificationsList() const override;
    // A process size of 0 adds nothing for the process term.
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
