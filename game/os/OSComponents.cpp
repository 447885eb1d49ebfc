/*
 * Makes the system panel's components and button methods reachable by name and fills two function
 * hooks of MainController. Everything happens in one call to Register: types are entered under
 * their names, methods are tied to those names, and the hooks are assigned last. Afterwards
 * MainController can bind a window or choose the overclocking computer through the hooks.
 */
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/os/OSPanelKeyboardHandler.h"
#include "game/os/SoftwareController.h"
#include "game/os/VideoPlayer.h"
#include "game/room/MainController.h"

void OSComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    using S = SoftwareController;
    ComponentTypes::Register<S>("SoftwareController");
    // Only the first entry spells out std::pair; the list's type is deduced from it, so each
    // method added here must have the same signature as PowerButton.
    for (auto [name, fn] :
         {std::pair{"PowerButton", &S::PowerButton},
          {"RebootButton", &S::RebootButton},
          {"StartBIOS", &S::StartBIOS},
          {"Close", &S::Close},
          {"InstallWindows", &S::InstallWindows},
          {"InstallLinux", &S::InstallLinux},
          {"CloseSelectionWindowsPackagePanel", &S::CloseSelectionWindowsPackagePanel},
          {"StartOSInstalling", &S::StartOSInstalling},
          {"RemoveOS", &S::RemoveOS},
          {"FinishState", &S::FinishState},
          {"Reboot", &S::Reboot},
          {"TurnOff", &S::TurnOff},
          {"MoveToSaveActiveMonitorsPanel", &S::MoveToSaveActiveMonitorsPanel}})
        Methods::Register<S>("SoftwareController", name, fn);
    ComponentTypes::Register<OSPanelKeyboardHandler>("OSPanelKeyboardHandler");
    Methods::Register<OSPanelKeyboardHandler>("OSPanelKeyboardHandler", "Click",
                                              &OSPanelKeyboardHandler::Click);
    ComponentTypes::Register<SoftwareStateHandler>("SoftwareStateHandler");
    Methods::Register<SoftwareStateHandler>("SoftwareStateHandler", "FinishState",
                                            &SoftwareStateHandler::FinishState);
    ComponentTypes::Register<VideoPlayer>("VideoPlayer");

    MainController::bindOSWindow = [](rig::GameObject* window,
                                      std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        // A window without a SoftwareController is left as it is, and the computer is then not
        // bound.
        if (auto* c = window->GetComponent<SoftwareController>()) c->Bind(std::move(pc), index);
    };
    // Has to run before the overclocking scene starts, because its Start finds the computer
    // through activePC.
    MainController::setOverclockingPC = [](std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        OverclockingController::activePC = std::move(pc);
        OverclockingController::PCReferenceID = index;
    };
}
