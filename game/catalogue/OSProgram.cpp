/*
 * Creates the shared built-in programs at start-up and gives program records their hash, picture
 * and specification rows. The built-ins differ in name alone, and that name also selects the
 * picture.
 */
#include "game/catalogue/OSProgram.h"

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

namespace {
// The version is left empty, so the programs' identity keys differ just by name.
std::shared_ptr<const OSProgram> BuiltIn(const char* name) {
    return std::make_shared<const OSProgram>(0.0f, 0, Rarity::Ancient, name, "",
                                             LicenseDuration::INFINITY_);
}
}  // namespace

const std::shared_ptr<const OSProgram> OSProgram::DRIVERPACK = BuiltIn("DRIVERPACK");
const std::shared_ptr<const OSProgram> OSProgram::CCLEANER = BuiltIn("CCLEANER");
const std::shared_ptr<const OSProgram> OSProgram::GEEKBENCH = BuiltIn("GEEKBENCH");
const std::shared_ptr<const OSProgram> OSProgram::WALL = BuiltIn("WALL");
const std::shared_ptr<const OSProgram> OSProgram::CHROME = BuiltIn("CHROME");
// Must stay below the five definitions: statics in one source file are initialised in order, and a
// list built earlier would copy null pointers. It shares their objects, so a pointer from the list
// equals the named one.
const std::vector<std::shared_ptr<const OSProgram>> OSProgram::InternetPrograms = {
    DRIVERPACK, CCLEANER, GEEKBENCH, WALL, CHROME};

OSProgram::OSProgram(float factoryPrice_, int iconIndex_, Rarity rarity_, std::string programName_,
                     std::string version_, LicenseDuration licDuration_)
    : programName(std::move(programName_)),
      version(std::move(version_)),
      licDuration(licDuration_) {
    factoryPrice = factoryPrice_;
    iconIndex = iconIndex_;
    rarity = rarity_;
}

// Changes this record as well as the returned one, so it cannot be called on a const built-in;
// copy that first. The hash is set before the copy so that both carry it.
std::shared_ptr<OSProgram> OSProgram::CreateHWHash() {
    hwHash = detail::NewHWHash();
    return Copy();
}

rig::Sprite* OSProgram::ProgramSprite() const {
    // The path comes from programName and not from iconIndex, so renaming a program also changes
    // which picture is looked up.
    return detail::LoadSprite("Sprites/Inventory/ProgramIcons/" + programName);
}

std::vector<HWSpecification> OSProgram::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesProgramName"), programName);
    list.Add(LT::TranslateByKey("hwPropertiesVersion"), version);
    list.Add(LT::TranslateByKey("hwPropertiesLicenseDuration"),
             EnumController::EnumToString(licDuration));
    return list.GetSpecificationsList();
}

}  // namespace Caseworks::Data
