#pragma once
// PCCase: the case, the board and drive sizes it takes, its own power supply (a nested
// record, empty when it has none) and its paint. An owned case carries three hashes:
// hwHash and the keys of the saved paint of its body and side cover.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/PartRecord.h"
#include "game/catalogue/PowerSupply.h"

namespace Caseworks::Data {

class PCCase final : public PartRecord<PCCase, Hardware, "CASE", "Prefabs/BodyTypes/"> {
    RIG_POLYMORPHIC_RECORD(PCCase)

    std::string pcPaintHash;
    std::string cupPaintHash;
    int colorIndex = 0;
    std::vector<FormFactor> suppff;
    bool integratedPS = false;
    PowerSupply ps;
    PCCaseColor color = PCCaseColor::Red;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("pcPaintHash", pcPaintHash);
        v("cupPaintHash", cupPaintHash);
        v("colorIndex", colorIndex);
        v("suppff", suppff);
        v("integratedPS", integratedPS);
        v("ps", ps);
        v("color", color);
    }

    // Draws hwHash, pcPaintHash and cupPaintHash, in this order.
    std::shared_ptr<PCCase> CreateHWHash();
    // The template's state with wear 100 and this case's three hashes.
    Restored<PCCase> Restore() const;

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
