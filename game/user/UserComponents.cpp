/*
 * Fills the engine's registries with the player record's components, then installs two hooks for
 * the core to call. The strings are the names scene data uses, and the member pointers give the
 * code behind them. The compiler checks a pointer but not its string, so the two must be kept in
 * step by hand.
 */
#include "game/user/UserComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/time/GameDateTime.h"
#include "game/core/ui/PrefabsController.h"
#include "game/user/AppInformation.h"
#include "game/user/DataBaseController.h"
#include "game/user/DatabaseDebuger.h"
#include "game/user/GameLoading.h"
#include "game/user/PrivacyPolicyController.h"
#include "game/user/RestoringController.h"
#include "game/user/UserInfoView.h"
#include "game/user/UserStatisticsService.h"

using namespace Caseworks::User;

void UserComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The string is a key separate from the class name: renaming the class leaves scene data
    // working, renaming the string does not.
    ComponentTypes::Register<DataBaseController>("DataBaseController");
    ComponentTypes::Register<GameLoading>("GameLoading");
    // Methods are listed one by one; a public method without a line here, such as
    // UserInfoView::Refresh, is not in the table.
    Methods::Register<GameLoading>("GameLoading", "StartLoading", &GameLoading::StartLoading);
    Methods::Register<GameLoading>("GameLoading", "StartRegistrating",
                                   &GameLoading::StartRegistrating);
    Methods::Register<GameLoading>("GameLoading", "FinishLoading", &GameLoading::FinishLoading);
    ComponentTypes::Register<Registration>("Registration");
    Methods::Register<Registration>("Registration", "SetNickname", &Registration::SetNickname);
    Methods::Register<Registration>("Registration", "SelectAvatar", &Registration::SelectAvatar);
    Methods::Register<Registration>("Registration", "Close", &Registration::Close);
    Methods::Register<Registration>("Registration", "FinishRegistration",
                                    &Registration::FinishRegistration);
    ComponentTypes::Register<RotatingDecoration>("RotatingDecoration");
    ComponentTypes::Register<UserInfoView>("UserInfoView");
    ComponentTypes::Register<RestoringController>("RestoringController");
    Methods::Register<RestoringController>("RestoringController", "UploadSave",
                                           &RestoringController::UploadSave);
    Methods::Register<RestoringController>("RestoringController", "DownloadSave",
                                           &RestoringController::DownloadSave);
    ComponentTypes::Register<PrivacyPolicyController>("PrivacyPolicyController");
    Methods::Register<PrivacyPolicyController>("PrivacyPolicyController", "AcceptPrivacyPolicy",
                                               &PrivacyPolicyController::AcceptPrivacyPolicy);
    Methods::Register<PrivacyPolicyController>("PrivacyPolicyController", "ShowMoreInformation",
                                               &PrivacyPolicyController::ShowMoreInformation);
    ComponentTypes::Register<UpdateDescriptionController>("UpdateDescriptionController");
    Methods::Register<UpdateDescriptionController>("UpdateDescriptionController", "Close",
                                                   &UpdateDescriptionController::Close);
    ComponentTypes::Register<UserStatisticsService>("UserStatisticsService");
    ComponentTypes::Register<UserInfoDebuger>("UserInfoDebuger");
    ComponentTypes::Register<DatabaseDebuger>("DatabaseDebuger");
    Methods::Register<DatabaseDebuger>("DatabaseDebuger", "ChangeURL", &DatabaseDebuger::ChangeURL);
    Methods::Register<DatabaseDebuger>("DatabaseDebuger", "SetNewEvent",
                                       &DatabaseDebuger::SetNewEvent);
    Methods::Register<DatabaseDebuger>("DatabaseDebuger", "ResetNewEvent",
                                       &DatabaseDebuger::ResetNewEvent);

    // Plain assignment: setting this hook again elsewhere would replace it, and a repaired date
    // would no longer be saved from here.
    GameDateTime::onRepaired = [] { DataBaseController::SaveLocalUser(); };
    // Runs when a PrefabsController hands itself in, not now, and makes that registry a listener
    // for loaded records.
    PrefabsController::subscribeUserLoaded = [](PrefabsController* registry) {
        // The listener can outlive the registry, so it holds a Ref and not the raw pointer, and
        // does nothing once the registry is gone.
        rig::Ref<PrefabsController> ref(registry);
        // The first argument is the hook's own address, so it is the same value for every registry
        // that subscribes.
        GameLoading::OnUserLoaded().Add(&PrefabsController::subscribeUserLoaded, [ref](User& user) {
            // Passing just the flag means HandleUserLoaded needs no knowledge of the User type.
            if (auto* r = ref.get()) r->HandleUserLoaded(user.tovkPressed);
        });
    };
}
