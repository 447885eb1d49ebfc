/*
 * Ties type and method names to the C++ classes behind the audio source, localization, settings
 * and theme components. Register makes two kinds of entry: one pairs a type name with a class, the
 * other pairs a type name and a method name with a member function. The names are plain strings,
 * so the compiler does not check them against the classes they stand for.
 */
#include "game/core/settings/SettingsComponents.h"

#include "engine/Audio.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/localization/LanguageChanger.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/settings/Themes.h"

// Renaming a class or method in C++ does not change its string here. Keep the strings as they are
// spelled, "SetSellected" included, unless whatever uses the name changes too.
void SettingsComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    rig::Audio::Install();
    // AudioController looks for this component on its own object and stays silent without it.
    ComponentTypes::Register<rig::AudioSource>("AudioSource");

    ComponentTypes::Register<LanguagesService>("LanguagesService");
    ComponentTypes::Register<LanguageTranslator>("LanguageTranslator");
    Methods::Register<LanguageTranslator>("LanguageTranslator", "Translate",
                                          &LanguageTranslator::Translate);
    ComponentTypes::Register<LanguageButton>("LanguageButton");
    Methods::Register<LanguageButton>("LanguageButton", "SetButtonStatus",
                                      &LanguageButton::SetButtonStatus);
    ComponentTypes::Register<LanguageChanger>("LanguageChanger");
    Methods::Register<LanguageChanger>("LanguageChanger", "SetSellected",
                                       &LanguageChanger::SetSellected);
    Methods::Register<LanguageChanger>("LanguageChanger", "Change", &LanguageChanger::Change);

    ComponentTypes::Register<GameSettingsController>("GameSettingsController");
    // Only the two sub-panel methods are registered for the controller. The Change methods for
    // shadows, energy saving and sounds are reached through GameSettingsButton::ButtonClick
    // instead.
    Methods::Register<GameSettingsController>("GameSettingsController", "RestoreUser",
                                              &GameSettingsController::RestoreUser);
    Methods::Register<GameSettingsController>("GameSettingsController", "ChangeLanguage",
                                              &GameSettingsController::ChangeLanguage);
    ComponentTypes::Register<GameSettingsButton>("GameSettingsButton");
    Methods::Register<GameSettingsButton>("GameSettingsButton", "ButtonClick",
                                          &GameSettingsButton::ButtonClick);
    ComponentTypes::Register<AudioController>("AudioController");
    Methods::Register<AudioController>("AudioController", "StartBackgroundMusic",
                                       &AudioController::StartBackgroundMusic);
    Methods::Register<AudioController>("AudioController", "StopBackgroundMusic",
                                       &AudioController::StopBackgroundMusic);
    // The next three types have no method entries: the first two act from Start, and
    // HardVolumeController only holds values that VolumeUI reads.
    ComponentTypes::Register<ApplicationTargetFramRate>("ApplicationTargetFramRate");
    ComponentTypes::Register<DisableVSync>("DisableVSync");
    ComponentTypes::Register<HardVolumeController>("HardVolumeController");
    ComponentTypes::Register<VolumeUI>("VolumeUI");
    Methods::Register<VolumeUI>("VolumeUI", "OnDisplay", &VolumeUI::OnDisplay);

    ComponentTypes::Register<ThemeHandler>("ThemeHandler");
    Methods::Register<ThemeHandler>("ThemeHandler", "ChangeTheme", &ThemeHandler::ChangeTheme);
    // ThemeController needs no method entry, because it registers itself as a theme listener in
    // Start.
    ComponentTypes::Register<ThemeController>("ThemeController");
    ComponentTypes::Register<ThemeButtonHelper>("ThemeButtonHelper");
    ComponentTypes::Register<ThemeToggleController>("ThemeToggleController");
    // SwitchColor takes the toggle's state as its argument, unlike ChangeTheme, which takes none.
    Methods::Register<ThemeToggleController>("ThemeToggleController", "SwitchColor",
                                             &ThemeToggleController::SwitchColor);
    ComponentTypes::Register<LightThemeController>("LightThemeController");
    ComponentTypes::Register<PlaneThemeController>("PlaneThemeController");
}
