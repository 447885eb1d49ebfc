#pragma once
// ThermalGrease: thermal paste. Its wear is the amount left (0 to 100); it has no 3D
// model and no filter. A processor carries the paste spread on it as a nested record.

#include <memory>
#include <string>

#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class ThermalGrease final : public PartRecord<ThermalGrease, Hardware, "TG"> {
    RIG_POLYMORPHIC_RECORD(ThermalGrease)

    float thermCond = 0;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("thermCond", thermCond);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    // rating x 10 + thermCond x 3; wear does not count.
    float GetBenchmarkEvaluation() const override;

    // Paste is never filtered.
    template <class Filter>
    bool ApplyFilter(const Filter&) const = delete;
};

}  // namespace Caseworks::Data
