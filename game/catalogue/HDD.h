/*
 * Describes one disk model through four fields of its own on top of those from Drive, and
 * overrides the calls that list its specifications, score it and match it against a filter.
 */
#pragma once
// HDD: a hard disk.

#include <memory>
#include <string>

#include "game/catalogue/Drive.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class HDD final : public PartRecord<HDD, Drive, "HDD", "Prefabs/HWProducts/HDD/"> {
    RIG_POLYMORPHIC_RECORD(HDD)

    CInterface cInterface = CInterface::PCI;
    MemorySize size;
    FormFactor formFactor = FormFactor::FF_1_8;
    int RPMSpindle = 0;

    template <class V>
    void Fields(V& v) {
        // The base fields are visited first, so a visitor meets Drive's members ahead of the ones
        // added here.
        Drive::Fields(v);
        v("cInterface", cInterface);
        v("size", size);
        v("formFactor", formFactor);
        v("RPMSpindle", RPMSpindle);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
