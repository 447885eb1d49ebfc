#pragma once
// VideoCard: the one record named by three texts (maker, chip maker, model), and the one
// whose icon is named after its chip maker.

#include <memory>
#include <string>
#include <tuple>

#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"

namespace Caseworks::Data {

class VideoCard final : public PartRecord<VideoCard, Hardware, "GPU", "Prefabs/HWProducts/VC/"> {
    RIG_POLYMORPHIC_RECORD(VideoCard)

    Purpose purpose = Purpose::Games;
    std::string chipManufacturer;
    int coreFrequency = 0;
    int memoryFrequency = 0;
    GMType gmType = GMType::GDDR2;
    MemorySize memorySize;
    int MBWidth = 0;
    VCPower vcPower = VCPower::None;
    int power = 0;

    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("purpose", purpose);
        v("chipManufacturer", chipManufacturer);
        v("coreFrequency", coreFrequency);
        v("memoryFrequency", memoryFrequency);
        v("gmType", gmType);
        v("memorySize", memorySize);
        v("MBWidth", MBWidth);
        v("vcPower", vcPower);
        v("power", power);
    }

    // Every key must match; the not-found error shows the maker and the model only.
    static std::shared_ptr<VideoCard> Find(const std::string& manufacturer,
                                           const std::string& chipManufacturer,
                                           const std::string& model);
    std::shared_ptr<VideoCard> GetNativeHW() const;

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;

private:
    friend PartRecord;
    auto Keys() const { return std::tie(manufacturer, chipManufacturer, model); }
    // The icon is the chip maker's.
    const std::string& IconName() const { return chipManufacturer; }
};

}  // namespace Caseworks::Data
