/*
 * Registers the language components and some of their methods under text names, each type ahead of
 * its own methods, so that they can be found by name.
 */
#include "game/core/LocalizationComponents.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Methods.h"
#include "game/core/LanguageChanger.h"
#include "game/core/LanguageTranslator.h"
#include "game/core/LanguagesService.h"

void LocalizationComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<LanguagesService>("LanguagesService");
    ComponentTypes::Register<LanguageTranslator>("LanguageTranslator");
    Methods::Register<LanguageTranslator>("LanguageTranslator", "Translate",
                                          &LanguageTranslator::Translate);
    ComponentTypes::Register<LanguageButton>("LanguageButton");
    // The strings are not checked by the compiler; the first must repeat the name the type was
    // registered with.
    Methods::Register<LanguageButton>("LanguageButton", "SetButtonStatus",
                                      &LanguageButton::SetButtonStatus);
    ComponentTypes::Register<LanguageChanger>("LanguageChanger");
    // "SetSellected" is spelled this way in both the key and the member, so a lookup has to use
    // the same spelling.
    Methods::Register<LanguageChanger>("LanguageChanger", "SetSellected",
                                       &LanguageChanger::SetSellected);
    Methods::Register<LanguageChanger>("LanguageChanger", "Change", &LanguageChanger::Change);
}
