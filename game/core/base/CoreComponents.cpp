#include "game/core/CoreComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIComponents.h"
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
#include "game/core/LocalizationComponents.h"
#include "game/core/MainMenuController.h"
#include "game/core/NotificationController.h"
#include "game/core/OptimizedLayout.h"
#include "game/core/PlatformDependencySwitcher.h"
#include "game/core/PrefabsController.h"
#include "game/core/PrefabsService.h"
#include "game/core/Rolling.h"
#include "game/core/ScrollViewMagnitude.h"
#include "game/core/SettingPanel.h"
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

void CoreComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    rig::RegisterUIComponents();
    EditorHelper::RegisterForAssets();

    ComponentTypes::Register<PrefabsController>();
    ComponentTypes::Register<PrefabsService>();
    ComponentTypes::Register<NotificationController>();

    ComponentTypes::Register<AdvancedButton>();
    ComponentTypes::Register<ButtonLoading>();
    Methods::Register<ButtonLoading>("StartLoading", &ButtonLoading::StartLoading);
    Methods::Register<ButtonLoading>("StopLoading", &ButtonLoading::StopLoading);
    ComponentTypes::Register<ButtonStatesHandler>();
    Methods::Register<ButtonStatesHandler>("SetActiveState", &ButtonStatesHandler::SetActiveState);
    Methods::Register<ButtonStatesHandler>("SetIdleState", &ButtonStatesHandler::SetIdleState);
    ComponentTypes::Register<ButtonSwitcher>();
    ComponentTypes::Register<ButtonHelper>();
    Methods::Register<ButtonHelper>("SetActiveSprite", &ButtonHelper::SetActiveSprite);
    Methods::Register<ButtonHelper>("SetIdleSprite", &ButtonHelper::SetIdleSprite);
    Methods::Register<ButtonHelper>("SetActiveImageColor", &ButtonHelper::SetActiveImageColor);
    Methods::Register<ButtonHelper>("SetIdleImageColor", &ButtonHelper::SetIdleImageColor);
    Methods::Register<ButtonHelper>("SetActiveTextColor", &ButtonHelper::SetActiveTextColor);
    Methods::Register<ButtonHelper>("SetIdleTextColor", &ButtonHelper::SetIdleTextColor);
    ComponentTypes::Register<ButtonImageColorSwaper>();
    Methods::Register<ButtonImageColorSwaper>("SetIdleState",
                                              &ButtonImageColorSwaper::SetIdleState);
    Methods::Register<ButtonImageColorSwaper>("SetActiveState",
                                              &ButtonImageColorSwaper::SetActiveState);
    ComponentTypes::Register<ButtonScaler>();
    ComponentTypes::Register<SmartButton>();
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
    Methods::Register<SimpleAnimations>("StartAnimation", &SimpleAnimations::StartAnimation);
    Methods::Register<SimpleAnimations>("StopAllAnimations", &SimpleAnimations::StopAllAnimations);
    ComponentTypes::Register<SingleScaler>();
    ComponentTypes::Register<SliderHandleSizeController>();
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
    LocalizationComponents::Register();
}
