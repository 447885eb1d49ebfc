/*
 * Defines the built-in LINUX record, the constructor that fills a system record, and the rows that
 * describe one. Name and version are shown as stored, while architecture and licence duration pass
 * through the enumeration's text conversion.
 */
#include "game/catalogue/OS.h"

#include "game/catalogue/EnumDisplayNames.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {

// Price 0 and an unlimited licence. The name is not empty, so IsNull is false for it.
const std::shared_ptr<const OS> OS::LINUX = std::make_shared<const OS>(
    0.0f, Rarity::Ancient, "LINUX", "UBUNTU", OSArchitecture::X64, LicenseDuration::INFINITY_);

OS::OS(float factoryPrice_, Rarity rarity_, std::string osName_, std::string version_,
       OSArchitecture arc_, LicenseDuration licDuration_)
    : osName(std::move(osName_)),
      version(std::move(version_)),
      arc(arc_),
      licDuration(licDuration_) {
    // These members are inherited, so they cannot stand in this constructor's initializer list and
    // are assigned here.
    factoryPrice = factoryPrice_;
    rarity = rarity_;
}

std::vector<HWSpecification> OS::SpecificationsList() const {
    using LT = LanguageTranslator;
    HWSpecificationsList list;
    list.Add(LT::TranslateByKey("hwPropertiesOSName"), osName);
    list.Add(LT::TranslateByKey("hwPropertiesVersion"), version);
    list.Add(LT::TranslateByKey("hwPropertiesArchitecture"), EnumController::EnumToString(arc));
    list.Add(LT::TranslateByKey("hwPropertiesLicenseDuration"),
             EnumController::EnumToString(licDuration));
    return list.GetSpecificationsList();
}

}  // namespace Caseworks::Data
