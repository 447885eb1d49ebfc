/*
 * Fills the engine's component and method tables with the core types, mostly UI ones, in one pass.
 * ComponentTypes::Register takes a type, and Methods::Register ties a text name to a member
 * function of a type, which is how scene data reaches code by name. The toolkit, EditorHelper and
 * the settings components add their own entries through functions called from here. Nothing guards
 * against a second call, which would repeat every registration.
 */
#include "game/core/base/CoreComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIComponents.h"
#include "game/core/online/GameServicesManager.h"
#include "game/core/settings/SettingsComponents.h"
#include "game/core/ui/AdaptiveViewHandler.h"
#include "game/core/ui/AdvancedButton.h"
#include "game/core/ui/BoxBouncingController.h"
#include "game/core/ui/ButtonHelper.h"
#include "game/core/ui/ButtonImageColorSwaper.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/ButtonScaler.h"
#include "game/core/ui/ButtonStatesHandler.h"
#include "game/core/ui/ButtonSwitcher.h"
#include "game/core/ui/CustomSlider.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/ImageCollectionSwaper.h"
#include "game/core/ui/InDevelopmentController.h"
#include "game/core/ui/LayoutRebuild.h"
#include "game/core/ui/MainMenuController.h"
#include "game/core/ui/NotificationController.h"
#include "game/core/ui/OptimizedLayout.h"
#include "game/core/ui/PlatformDependencySwitcher.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/PrefabsService.h"
#include "game/core/ui/Rolling.h"
#include "game/core/ui/ScrollViewMagnitude.h"
#include "game/core/ui/SettingPanel.h"
#include "game/core/ui/SimpleAnimations.h"
#include "game/core/ui/SingleScaler.h"
#include "game/core/ui/SliderHandleSizeController.h"
#include "game/core/ui/SmartButton.h"
#include "game/core/ui/SmoothFillAmount.h"
#include "game/core/ui/TestCompression.h"
#include "game/core/ui/TextAnimation.h"
#include "game/core/ui/TextColorChanger.h"
#include "game/core/ui/TextCountScaler.h"
#include "game/core/ui/TextUtility.h"
#include "game/core/ui/UIHoverListener.h"

void CoreComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    rig::RegisterUIComponents();
    // EditorHelper registers through its own static function, so a change to what it offers to
    // assets belongs in that class and not in this list.
    EditorHelper::RegisterForAssets();

    ComponentTypes::Register<PrefabsController>();
    // Signs the player in to games services when the loading scene starts.
    ComponentTypes::Register<GameServicesManager>("GameServicesManager");
    // A type with no Methods line after it offers no method for binding from this list. To make
    // one bindable, add a Methods::Register line next to its type.
    ComponentTypes::Register<PrefabsService>();
    ComponentTypes::Register<NotificationController>();

    ComponentTypes::Register<AdvancedButton>();
    ComponentTypes::Register<ButtonLoading>();
    // The text is what scene data holds, and the member pointer is what runs. The compiler checks
    // the pointer but not the text, so renaming the C++ method breaks the build here, while
    // changing the text breaks stored bindings without any build error.
    Methods::Register<ButtonLoading>("StartLoading", &ButtonLoading::StartLoading);
    Methods::Register<ButtonLoading>("StopLoading", &ButtonLoading::StopLoading);
    ComponentTypes::Register<ButtonStatesHandler>();
    Methods::Register<ButtonStatesHandler>("SetActiveState", &ButtonStatesHandler::SetActiveState);
    Methods::Register<ButtonStatesHandler>("SetIdleState", &ButtonStatesHandler::SetIdleState);
    ComponentTypes::Register<ButtonSwitcher>();
    ComponentTypes::Register<ButtonHelper>();
    // These six setters form active and idle pairs for the sprite, the image colour and the text
    // colour. Each is registered under its own name, so scene data can bind one without the
    // others.
    Methods::Register<ButtonHelper>("SetActiveSprite", &ButtonHelper::SetActiveSprite);
    Methods::Register<ButtonHelper>("SetIdleSprite", &ButtonHelper::SetIdleSprite);
    Methods::Register<ButtonHelper>("SetActiveImageColor", &ButtonHelper::SetActiveImageColor);
    Methods::Register<ButtonHelper>("SetIdleImageColor", &ButtonHelper::SetIdleImageColor);
    Methods::Register<ButtonHelper>("SetActiveTextColor", &ButtonHelper::SetActiveTextColor);
    Methods::Register<ButtonHelper>("SetIdleTextColor", &ButtonHelper::SetIdleTextColor);
    ComponentTypes::Register<ButtonImageColorSwaper>();
    // ButtonStatesHandler uses the same two texts, SetIdleState and SetActiveState. The type given
    // in the angle brackets tells the entries apart, so it must match the class of the member
    // pointer.
    Methods::Register<ButtonImageColorSwaper>("SetIdleState",
                                              &ButtonImageColorSwaper::SetIdleState);
    Methods::Register<ButtonImageColorSwaper>("SetActiveState",
                                              &ButtonImageColorSwaper::SetActiveState);
    ComponentTypes::Register<ButtonScaler>();
    ComponentTypes::Register<SmartButton>();
    // A scene event bound to this empties both pointer events of the button, so later presses and
    // releases reach nobody until listeners are added again.
    Methods::Register<SmartButton>("RemoveAllListeners", &SmartButton::RemoveAllListeners);

    ComponentTypes::Register<OptimizedLayout>();
    Methods::Register<OptimizedLayout>("Calculate", &OptimizedLayout::Calculate);
    ComponentTypes::Register<LayoutRebuild>();
    Methods::Register<LayoutRebuild>("Rebuild", &LayoutRebuild::Rebuild);
    ComponentTypes::Register<AdaptiveViewHandler>();

    ComponentTypes::Register<TextAnimation>();
    Methods::Register<TextAnimation>("StartAnimation", &TextAnimation::StartAnimation);
    ComponentTypes::Register<TextColorChanger>();
    Methods::Register<TextColorChanger>("SetActiveColor", &TextColorChanger::SetActiveColor);
    Methods::Register<TextColorChanger>("SetIdleColor", &TextColorChanger::SetIdleColor);
    ComponentTypes::Register<TextCountScaler>();
    ComponentTypes::Register<TextUtility>();
    ComponentTypes::Register<SimpleAnimations>();
    // TextAnimation registers a StartAnimation too; the two are separate entries because each
    // belongs to its own type.
    Methods::Register<SimpleAnimations>("StartAnimation", &SimpleAnimations::StartAnimation);
    Methods::Register<SimpleAnimations>("StopAllAnimations", &SimpleAnimations::StopAllAnimations);
    ComponentTypes::Register<SingleScaler>();
    ComponentTypes::Register<SliderHandleSizeController>();
    // Text and method name are equal in every Methods line of this function; keeping it so lets a
    // search for a name found in scene data lead straight to the code.
    Methods::Register<SliderHandleSizeController>("OnValueChanged",
                                                  &SliderHandleSizeController::OnValueChanged);
    ComponentTypes::Register<SmoothFillAmount>();
    ComponentTypes::Register<Rolling>();
    ComponentTypes::Register<BoxBouncingController>();
    ComponentTypes::Register<ImageCollectionSwaper>();
    ComponentTypes::Register<ScrollViewMagnitude>();
    Methods::Register<ScrollViewMagnitude>("Magnetize", &ScrollViewMagnitude::Magnetize);
    ComponentTypes::Register<UIHoverListener>();
    ComponentTypes::Register<CustomSlider>();
    ComponentTypes::Register<InDevelopmentController>();
    Methods::Register<InDevelopmentController>("ClosePanel", &InDevelopmentController::ClosePanel);
    Methods::Register<InDevelopmentController>("StartAdLoading",
                                               &InDevelopmentController::StartAdLoading);
    Methods::Register<InDevelopmentController>("StopAdLoading",
                                               &InDevelopmentController::StopAdLoading);
    ComponentTypes::Register<PlatformDependencySwitcher>();
    ComponentTypes::Register<TestCompression>();
    ComponentTypes::Register<SettingPanel>();
    ComponentTypes::Register<MainMenuController>();
    // The settings components keep their own list, so a new one is added there; SettingPanel,
    // however, is registered above in this function.
    SettingsComponents::Register();
}
