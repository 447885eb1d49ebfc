#pragma once
// HDD: a hard disk.

#include <memory>
#include <string>

#include "game/catalogue/Drive.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/Restored.h"

namespace Caseworks::Data {

class HDD final : public Drive {
    RIG_POLYMORPHIC_RECORD(HDD)

    CInterface cInterface = CInterface::PCI;
    MemorySize size;
    FormFactor formFactor = FormFactor::FF_1_8;
    int RPMSpindle = 0;

    template <class V>
    void Fields(V& v) {
        Drive::Fields(v);
        v("cInterface", cInterface);
        v("size", size);
        v("formFactor", formFactor);
        v("RPMSpindle", RPMSpindle);
    }

    static std::shared_ptr<HDD> Find(const std::string& manufacturer, const std::string& model);
    std::shared_ptr<HDD> Copy() const;
    std::shared_ptr<HDD> CreateHWHash();
    Restored<HDD> Restore() const;
    rig::GameObject* GetPrefabGameobject() const;

    rig::Sprite* IconSprite() const override;
    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
