/*
 * Registers the localization components with the engine by type: the service, the translator, the
 * button and the changer. Four member functions of the last three are also registered under string
 * names.
 */
#include "game/core/localization/LocalizationComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/localization/LanguageChanger.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/localization/LanguagesService.h"

void LocalizationComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<LanguagesService>();
    ComponentTypes::Register<LanguageTranslator>();
    Methods::Register<LanguageTranslator>("Translate", &LanguageTranslator::Translate);
    ComponentTypes::Register<LanguageButton>();
    Methods::Register<LanguageButton>("SetButtonStatus", &LanguageButton::SetButtonStatus);
    ComponentTypes::Register<LanguageChanger>();
    // The string is independent of the member function, so renaming the function leaves the
    // registered name as it is.
    Methods::Register<LanguageChanger>("SetSellected", &LanguageChanger::SetSellected);
    Methods::Register<LanguageChanger>("Change", &LanguageChanger::Change);
}
