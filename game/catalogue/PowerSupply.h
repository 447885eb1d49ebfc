/*
 * Declares the power supply record. Lookup, copying, restoring and resource paths come from
 * PartRecord, keyed by maker and model, while the display list, score and filter are overridden
 * here.
 */
#pragma once
// PowerSupply: output, connectors and protections. A case may carry one as a nested
// record.

#include <memory>
#include <string>

#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class PowerSupply final : public PartRecord<PowerSupply, Hardware, "PS", "Prefabs/HWProducts/PS/"> {
    RIG_POLYMORPHIC_RECORD(PowerSupply)

    int power = 0;
    MBPower mbPower = MBPower::MBP_20;
    CPUPower cpuPower = CPUPower::CPUP_4;
    int countOfSATA = 0;
    int countOfMolex = 0;
    int countOfPCIE_6_2 = 0;
    bool overVP = false;
    bool shortCP = false;

    // Reading, writing, copying and comparing go through this one visitor, so a member left out
    // would be lost by them. The quoted names are the stored keys and must stay stable.
    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("power", power);
        v("mbPower", mbPower);
        v("cpuPower", cpuPower);
        v("countOfSATA", countOfSATA);
        v("countOfMolex", countOfMolex);
        v("countOfPCIE_6_2", countOfPCIE_6_2);
        v("overVP", overVP);
        v("shortCP", shortCP);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
