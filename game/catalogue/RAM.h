/*
 * Declares the memory module record, which takes its lookup by maker and model, copying and
 * restoring from PartRecord and adds size, speed, voltage and timings.
 */
#pragma once
// RAM: a memory module (DDR2, DDR3 or DDR4). A computer holds several.

#include <memory>
#include <string>

#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"
#include "game/catalogue/Timings.h"

namespace Caseworks::Data {

class RAM final : public PartRecord<RAM, Hardware, "RAM", "Prefabs/HWProducts/RAM/"> {
    RIG_POLYMORPHIC_RECORD(RAM)

    RAMType ramType = RAMType::DDR2;
    MemorySize sizeOfRAM;
    int frequencyOfRAM = 0;
    int FSB = 0;
    float voltage = 0;
    Timings timings;

    // The base fields are visited first, then this record's own. A new member needs a line here,
    // or copies and saved data will miss it.
    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("ramType", ramType);
        v("sizeOfRAM", sizeOfRAM);
        v("frequencyOfRAM", frequencyOfRAM);
        v("FSB", FSB);
        v("voltage", voltage);
        v("timings", timings);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
