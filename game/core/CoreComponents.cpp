/*
 * Ties text names to the C++ component types of the game's core UI and to those of their member
 * functions that are to be found by name. Register is the single entry point: it installs the
 * engine's templates and the editor helper's asset registration, then goes through the components
 * one by one, each type followed by its own methods, and ends by handing over to the settings
 * components. It keeps no state here; whatever it records lives in the engine's registries. A new
 * core component needs its header included above and a line in Register.
 */
#include "game/core/CoreComponents.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Methods.h"
#include "engine/ui/Templates.h"
#include "game/core/AdaptiveViewHandler.h"
#include "game/core/AdvancedButton.h"
#include "game/core/BoxBouncingController.h"
#include "game/core/ButtonHelper.h"
#include "game/core/ButtonImageColorSwaper.h"
#include "game/core/ButtonLoading.h"
#include "game/core/ButtonScaler.h"
#include "game/core/ButtonStatesHandler.h"
#include "game/core/ButtonSwitcher.h"
#include "game/core/CustomSlider.h"
#include "game/core/EditorHelper.h"
#include "game/core/ImageCollectionSwaper.h"
#include "game/core/InDevelopmentController.h"
#include "game/core/LayoutRebuild.h"
#include "game/core/MainMenuController.h"
#include "game/core/NotificationController.h"
#include "game/core/OptimizedLayout.h"
#include "game/core/PlatformDependencySwitcher.h"
#include "game/core/PrefabsController.h"
#include "game/core/PrefabsService.h"
#include "game/core/Rolling.h"
#include "game/core/ScrollViewMagnitude.h"
#include "game/core/SettingPanel.h"
#include "game/core/SettingsComponents.h"
#include "game/core/SimpleAnimations.h"
#include "game/core/SingleScaler.h"
#include "game/core/SliderHandleSizeController.h"
#include "game/core/SmartButton.h"
#include "game/core/SmoothFillAmount.h"
#include "game/core/TestCompression.h"
#include "game/core/TextAnimation.h"
#include "game/core/TextColorChanger.h"
#include "game/core/TextCountScaler.h"
#include "game/core/TextUtility.h"
#include "game/core/UIHoverListener.h"

// Nothing in the body is conditional, so one call registers the same set on every platform and in
// every build.
void CoreComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // Templates and the editor helper come ahead of all the component types below; keep new
    // component lines after them.
    rig::Templates::Install();
    EditorHelper::RegisterForAssets();

    // These three are registered as types only; none of their methods is given a name here.
    ComponentTypes::Register<PrefabsController>("PrefabsController");
    ComponentTypes::Register<PrefabsService>("PrefabsService");
    ComponentTypes::Register<NotificationController>("NotificationController");

    // The string is a separate key and does not follow the class: renaming the C++ type leaves the
    // registered name as it was, and whatever refers to the component by name depends on that
    // string.
    ComponentTypes::Register<AdvancedButton>("AdvancedButton");
    ComponentTypes::Register<ButtonLoading>("ButtonLoading");
    // The compiler checks the type and the member pointer but not the two strings. A typo in
    // either still builds and only shows when the name is looked up, so compare both with the
    // type's own registration.
    Methods::Register<ButtonLoading>("ButtonLoading", "StartLoading", &ButtonLoading::StartLoading);
    Methods::Register<ButtonLoading>("ButtonLoading", "StopLoading", &ButtonLoading::StopLoading);
    // The first string must repeat the type's registered name, because method names are not unique
    // across classes: SetActiveState and SetIdleState are registered again for
    // ButtonImageColorSwaper below.
    ComponentTypes::Register<ButtonStatesHandler>("ButtonStatesHandler");
    Methods::Register<ButtonStatesHandler>("ButtonStatesHandler", "SetActiveState",
                                           &ButtonStatesHandler::SetActiveState);
    Methods::Register<ButtonStatesHandler>("ButtonStatesHandler", "SetIdleState",
                                           &ButtonStatesHandler::SetIdleState);
    ComponentTypes::Register<ButtonSwitcher>("ButtonSwitcher");
    // The six setters form three pairs, active and idle, for the sprite, the image color and the
    // text color. A seventh look would need both halves registered.
    ComponentTypes::Register<ButtonHelper>("ButtonHelper");
    Methods::Register<ButtonHelper>("ButtonHelper", "SetActiveSprite",
                                    &ButtonHelper::SetActiveSprite);
    Methods::Register<ButtonHelper>("ButtonHelper", "SetIdleSprite", &ButtonHelper::SetIdleSprite);
    Methods::Register<ButtonHelper>("ButtonHelper", "SetActiveImageColor",
                                    &ButtonHelper::SetActiveImageColor);
    Methods::Register<ButtonHelper>("ButtonHelper", "SetIdleImageColor",
                                    &ButtonHelper::SetIdleImageColor);
    Methods::Register<ButtonHelper>("ButtonHelper", "SetActiveTextColor",
                                    &ButtonHelper::SetActiveTextColor);
    Methods::Register<ButtonHelper>("ButtonHelper", "SetIdleTextColor",
                                    &ButtonHelper::SetIdleTextColor);
    // The spelling "Swaper" is part of the key and appears in the type's line and in both method
    // lines, so a change to it has to be made in all three at once.
    ComponentTypes::Register<ButtonImageColorSwaper>("ButtonImageColorSwaper");
    Methods::Register<ButtonImageColorSwaper>("ButtonImageColorSwaper", "SetIdleState",
                                              &ButtonImageColorSwaper::SetIdleState);
    Methods::Register<ButtonImageColorSwaper>("ButtonImageColorSwaper", "SetActiveState",
                                              &ButtonImageColorSwaper::SetActiveState);
    ComponentTypes::Register<ButtonScaler>("ButtonScaler");
    // Of SmartButton's members, only the one that removes listeners is given a name here.
    ComponentTypes::Register<SmartButton>("SmartButton");
    Methods::Register<SmartButton>("SmartButton", "RemoveAllListeners",
                                   &SmartButton::RemoveAllListeners);

    // Both layout components also expose the call that redoes their work, Calculate and Rebuild,
    // so it can be triggered by name as well as from code.
    ComponentTypes::Register<OptimizedLayout>("OptimizedLayout");
    Methods::Register<OptimizedLayout>("OptimizedLayout", "Calculate", &OptimizedLayout::Calculate);
    ComponentTypes::Register<LayoutRebuild>("LayoutRebuild");
    Methods::Register<LayoutRebuild>("LayoutRebuild", "Rebuild", &LayoutRebuild::Rebuild);
    ComponentTypes::Register<AdaptiveViewHandler>("AdaptiveViewHandler");

    // TextAnimation and SimpleAnimations each register a StartAnimation; the class name in the
    // first argument keeps the two apart.
    ComponentTypes::Register<TextAnimation>("TextAnimation");
    Methods::Register<TextAnimation>("TextAnimation", "StartAnimation",
                                     &TextAnimation::StartAnimation);
    // Another active and idle pair, here with names ending in Color rather than State, so the
    // strings cannot be swapped with those of the button components.
    ComponentTypes::Register<TextColorChanger>("TextColorChanger");
    Methods::Register<TextColorChanger>("TextColorChanger", "SetActiveColor",
                                        &TextColorChanger::SetActiveColor);
    Methods::Register<TextColorChanger>("TextColorChanger", "SetIdleColor",
                                        &TextColorChanger::SetIdleColor);
    ComponentTypes::Register<TextCountScaler>("TextCountScaler");
    ComponentTypes::Register<TextUtility>("TextUtility");
    // The start and the stop are both registered, whereas TextAnimation above has only a start.
    ComponentTypes::Register<SimpleAnimations>("SimpleAnimations");
    Methods::Register<SimpleAnimations>("SimpleAnimations", "StartAnimation",
                                        &SimpleAnimations::StartAnimation);
    Methods::Register<SimpleAnimations>("SimpleAnimations", "StopAllAnimations",
                                        &SimpleAnimations::StopAllAnimations);
    ComponentTypes::Register<SingleScaler>("SingleScaler");
    // OnValueChanged is registered under the same name as the member, like the other methods in
    // this function; keeping that rule lets a name be searched straight back to its code.
    ComponentTypes::Register<SliderHandleSizeController>("SliderHandleSizeController");
    Methods::Register<SliderHandleSizeController>("SliderHandleSizeController", "OnValueChanged",
                                                  &SliderHandleSizeController::OnValueChanged);
    ComponentTypes::Register<SmoothFillAmount>("SmoothFillAmount");
    ComponentTypes::Register<Rolling>("Rolling");
    ComponentTypes::Register<BoxBouncingController>("BoxBouncingController");
    ComponentTypes::Register<ImageCollectionSwaper>("ImageCollectionSwaper");
    // Magnetize is the only method named in this run of visual components; the ones around it are
    // registered as types alone.
    ComponentTypes::Register<ScrollViewMagnitude>("ScrollViewMagnitude");
    Methods::Register<ScrollViewMagnitude>("ScrollViewMagnitude", "Magnetize",
                                           &ScrollViewMagnitude::Magnetize);
    ComponentTypes::Register<UIHoverListener>("UIHoverListener");
    ComponentTypes::Register<CustomSlider>("CustomSlider");
    // The panel's closing and the two ends of its ad loading are registered separately, so each
    // can be bound on its own.
    ComponentTypes::Register<InDevelopmentController>("InDevelopmentController");
    Methods::Register<InDevelopmentController>("InDevelopmentController", "ClosePanel",
                                               &InDevelopmentController::ClosePanel);
    Methods::Register<InDevelopmentController>("InDevelopmentController", "StartAdLoading",
                                               &InDevelopmentController::StartAdLoading);
    Methods::Register<InDevelopmentController>("InDevelopmentController", "StopAdLoading",
                                               &InDevelopmentController::StopAdLoading);
    // Registered on all platforms alike, as no preprocessor switch surrounds it.
    ComponentTypes::Register<PlatformDependencySwitcher>("PlatformDependencySwitcher");
    ComponentTypes::Register<TestCompression>("TestCompression");
    ComponentTypes::Register<SettingPanel>("SettingPanel");
    ComponentTypes::Register<MainMenuController>("MainMenuController");
    // The settings components keep their own list, so add new ones there. SettingPanel is the
    // exception, registered above.
    SettingsComponents::Register();
}
