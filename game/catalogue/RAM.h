#pragma once
// RAM: a memory module (DDR2, DDR3 or DDR4). A computer holds several.

#include <memory>
#include <string>

#include "game/catalogue/Hardware.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/Restored.h"
#include "game/catalogue/Timings.h"

namespace Caseworks::Data {

class RAM final : public Hardware {
    RIG_POLYMORPHIC_RECORD(RAM)

    RAMType ramType = RAMType::DDR2;
    MemorySize sizeOfRAM;
    int frequencyOfRAM = 0;
    int FSB = 0;
    float voltage = 0;
    Timings timings;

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

    static std::shared_ptr<RAM> Find(const std::string& manufacturer, const std::string& model);
    std::shared_ptr<RAM> Copy() const;
    std::shared_ptr<RAM> CreateHWHash();
    Restored<RAM> Restore() const;
    rig::GameObject* GetPrefabGameobject() const;

    rig::Sprite* IconSprite() const override;
    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
