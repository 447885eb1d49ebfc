#pragma once
// Cooler: an air box or a water cooler, the highest processor TDP it cools and the
// sockets it fits.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class Cooler final : public PartRecord<Cooler, Hardware, "Cooler", "Prefabs/HWProducts/COOL/"> {
    RIG_POLYMORPHIC_RECORD(Cooler)

    CoolerType coolerType = CoolerType::BoxCooler;
    int maxCoolTDP = 0;
    std::vector<Socket> suppSockets;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("coolerType", coolerType);
        v("maxCoolTDP", maxCoolTDP);
        v("suppSockets", suppSockets);
    }

    bool SupportsSocket(Socket socket) const;
    // The socket names (not display texts) joined by ", " ("LGA1151, AM4"); "" without
    // sockets.
    std::string GetSupportedSockets() const;

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
