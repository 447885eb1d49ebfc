#pragma once
// ThermalGrease: thermal paste. Its wear is the amount left (0 to 100); it has no 3D
// model and no filter. A processor carries the paste spread on it as a nested record.

#include <memory>
#include <string>

#include "game/catalogue/Hardware.h"
#include "game/catalogue/Restored.h"

namespace Caseworks::Data {

class ThermalGrease final : public Hardware {
    RIG_POLYMORPHIC_RECORD(ThermalGrease)

    float thermCond = 0;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("thermCond", thermCond);
    }

    static std::shared_ptr<ThermalGrease> Find(const std::string& manufacturer,
                                               const std::string& model);
    std::shared_ptr<ThermalGrease> Copy() const;
    std::shared_ptr<ThermalGrease> CreateHWHash();
    Restored<ThermalGrease> Restore() const;

    rig::Sprite* IconSprite() const override;
    std::vector<HWSpecification> SpecificationsList() const override;
    // rating x 10 + thermCond x 3; wear does not count.
    float GetBenchmarkEvaluation() const override;

    // Paste is never filtered.
    template <class Filter>
    bool ApplyFilter(const Filter&) const = delete;
};

}  // namespace Caseworks::Data
