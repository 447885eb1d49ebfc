#pragma once
// OSProgram: a program installed on a computer's simulated desktop, named by program
// name and version. The desktop's five built-in tools are shared, read-only records
// (copy one to hand it out); InternetPrograms lists them in installer order.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/catalogue/PartRecord.h"
#include "game/catalogue/Software.h"

namespace Caseworks::Data {

class OSProgram final : public PartRecord<OSProgram, Software, "OS"> {
    RIG_POLYMORPHIC_RECORD(OSProgram)

    std::string programName;
    std::string version;
    LicenseDuration licDuration = LicenseDuration::M1;

    static const std::shared_ptr<const OSProgram> DRIVERPACK;
    static const std::shared_ptr<const OSProgram> CCLEANER;
    static const std::shared_ptr<const OSProgram> GEEKBENCH;
    static const std::shared_ptr<const OSProgram> WALL;
    static const std::shared_ptr<const OSProgram> CHROME;
    static const std::vector<std::shared_ptr<const OSProgram>> InternetPrograms;

    OSProgram() = default;
    OSProgram(float factoryPrice, int iconIndex, Rarity rarity, std::string programName,
              std::string version, LicenseDuration licDuration);

    template <class V>
    void Fields(V& v) {
        Software::Fields(v);
        v("programName", programName);
        v("version", version);
        v("licDuration", licDuration);
    }

    // Draws the hash into this record and returns a deep copy of it (a different object
    // carrying the same new hash).
    std::shared_ptr<OSProgram> CreateHWHash();

    // The program's picture in the desktop's lists; null when missing.
    rig::Sprite* ProgramSprite() const;

    // A built-in program's short name ends in the blank.
    std::string ShortName() const override { return programName + " " + version; }
    std::vector<HWSpecification> SpecificationsList() const override;

private:
    friend PartRecord;
    auto Keys() const { return std::tie(programName, version); }
};

}  // namespace Caseworks::Data
