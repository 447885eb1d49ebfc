#pragma once
// OS: an operating system a computer can run, named by system name and version. The
// record with an empty name is the "no system" record a computer without one holds.
// OS::LINUX is built in, offered beside the catalogue's systems; it is shared and
// read-only (copy it to hand it out).

#include <memory>
#include <string>
#include <tuple>

#include "game/catalogue/PartRecord.h"
#include "game/catalogue/Software.h"

namespace Caseworks::Data {

class OS final : public PartRecord<OS, Software, "OS"> {
    RIG_POLYMORPHIC_RECORD(OS)

    std::string osName;
    std::string version;
    OSArchitecture arc = OSArchitecture::X86;
    LicenseDuration licDuration = LicenseDuration::M1;

    static const std::shared_ptr<const OS> LINUX;

    OS() = default;
    OS(float factoryPrice, Rarity rarity, std::string osName, std::string version,
       OSArchitecture arc, LicenseDuration licDuration);

    template <class V>
    void Fields(V& v) {
        Software::Fields(v);
        v("osName", osName);
        v("version", version);
        v("arc", arc);
        v("licDuration", licDuration);
    }

    bool IsNull() const { return osName.empty(); }
    bool IsOSInstalled() const { return !osName.empty(); }

    std::string ShortName() const override { return osName + " " + version; }
    std::vector<HWSpecification> SpecificationsList() const override;

private:
    friend PartRecord;
    auto Keys() const { return std::tie(osName, version); }
};

}  // namespace Caseworks::Data
