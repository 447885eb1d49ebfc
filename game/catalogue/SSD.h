#pragma once
// SSD: a solid-state disk. One on SATA counts against a board's SATA ports, one on M2
// against its M.2 slots.

#include <memory>
#include <string>

#include "game/catalogue/Drive.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class SSD final : public PartRecord<SSD, Drive, "SSD", "Prefabs/HWProducts/SSD/"> {
    RIG_POLYMORPHIC_RECORD(SSD)

    CInterface cInterface = CInterface::PCI;
    MemorySize size;
    SSDMemoryType ssdMemoryType = SSDMemoryType::TLC;
    FormFactor formFactor = FormFactor::FF_1_8;

    template <class V>
    void Fields(V& v) {
        Drive::Fields(v);
        v("cInterface", cInterface);
        v("size", size);
        v("ssdMemoryType", ssdMemoryType);
        v("formFactor", formFactor);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
