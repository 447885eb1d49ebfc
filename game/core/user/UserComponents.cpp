/*
 * Registers the user-related components and some of their methods under string names, then
 * installs two callbacks that connect the time and prefab code to the user data. Register only
 * stores the callbacks; their bodies run when the classes holding them invoke them.
 */
#include "game/core/user/UserComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/time/GameDateTime.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/user/DataBaseController.h"
#include "game/core/user/GameLoading.h"
#include "game/core/user/UserInfoView.h"

using namespace Caseworks::User;

void UserComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<DataBaseController>("DataBaseController");
    ComponentTypes::Register<GameLoading>("GameLoading");
    // The string and the member pointer are independent: renaming the C++ method leaves the
    // registered name as it was unless the string is edited too.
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

    // Captures nothing, so it stays valid however long it is stored.
    GameDateTime::onRepaired = [] { DataBaseController::SaveLocalUser(); };
    PrefabsController::subscribeUserLoaded = [](PrefabsController* registry) {
        // The user may load after the registry is gone, so the handler keeps a Ref and checks it
        // when it runs, where a raw pointer could dangle.
        rig::Ref<PrefabsController> ref(registry);
        GameLoading::OnUserLoaded().Add(&PrefabsController::subscribeUserLoaded, [ref](User& user) {
            if (auto* r = ref.get()) r->HandleUserLoaded(user.tovkPressed);
        });
    };
}
