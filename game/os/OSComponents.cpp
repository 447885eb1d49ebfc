#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/os/BIOSController.h"
#include "game/os/MediaViews.h"
#include "game/os/OSPanelKeyboardHandler.h"
#include "game/os/OverclockingController.h"
#include "game/os/SoftwareController.h"
#include "game/os/TemperatureController.h"
#include "game/os/VideoPlayer.h"
#include "game/room/MainController.h"

void OSComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    using S = SoftwareController;
    ComponentTypes::Register<S>("SoftwareController");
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
          {"MoveToSaveActiveMonitorsPanel", &S::MoveToSaveActiveMonitorsPanel},
          {"CloseAllPrograms", &S::CloseAllPrograms},
          {"WallPaperPrev", &S::WallPaperPrev},
          {"WallPaperNext", &S::WallPaperNext},
          {"OpenProgramsInstaller", &S::OpenProgramsInstaller},
          {"CloseProgramsInstaller", &S::CloseProgramsInstaller},
          {"ProgramsInstallerSelectInventoryFilter", &S::ProgramsInstallerSelectInventoryFilter},
          {"ProgramsInstallerSelectInternetFilter", &S::ProgramsInstallerSelectInternetFilter},
          {"OpenProgramsUninstaller", &S::OpenProgramsUninstaller},
          {"CloseProgramsUninstaller", &S::CloseProgramsUninstaller},
          {"StartSearchingDrivers", &S::StartSearchingDrivers},
          {"StartTrashScanning", &S::StartTrashScanning},
          {"StartTrashCleaning", &S::StartTrashCleaning},
          {"StartVirusesScanning", &S::StartVirusesScanning},
          {"StartVirusesCleaning", &S::StartVirusesCleaning},
          {"OpenBenchmark", &S::OpenBenchmark},
          {"StartBenchmarking", &S::StartBenchmarking},
          {"PlayGame", &S::PlayGame},
          {"CloseGame", &S::CloseGame},
          {"OpenBrowser", &S::OpenBrowser},
          {"CloseBrowser", &S::CloseBrowser},
          {"CloseGameBrowser", &S::CloseGameBrowser}})
        Methods::Register<S>("SoftwareController", name, fn);
    Methods::Register<S>("SoftwareController", "StartDownloading", &S::StartDownloading);
    MediaViews::Register();
    ComponentTypes::Register<OSPanelKeyboardHandler>("OSPanelKeyboardHandler");
    Methods::Register<OSPanelKeyboardHandler>("OSPanelKeyboardHandler", "Click",
                                              &OSPanelKeyboardHandler::Click);
    ComponentTypes::Register<SoftwareStateHandler>("SoftwareStateHandler");
    Methods::Register<SoftwareStateHandler>("SoftwareStateHandler", "FinishState",
                                            &SoftwareStateHandler::FinishState);
    ComponentTypes::Register<VideoPlayer>("VideoPlayer");
    ComponentTypes::Register<BIOSController>("BIOSController");
    Methods::Register<BIOSController>("BIOSController", "SetThemeColor",
                                      &BIOSController::SetThemeColor);
    ComponentTypes::Register<TemperatureController>("TemperatureController");
    using O = OverclockingController;
    ComponentTypes::Register<O>("OverclockingController");
    for (auto [name, fn] : {std::pair{"SetValueCPUFreq", &O::SetValueCPUFreq},
                            {"SetValueGPUCoreFreq", &O::SetValueGPUCoreFreq},
                            {"SetValueGPUMemFreq", &O::SetValueGPUMemFreq},
                            {"ApplyOverclocking", &O::ApplyOverclocking},
                            {"ResetOverclocking", &O::ResetOverclocking},
                            {"Close", &O::Close}})
        Methods::Register<O>("OverclockingController", name, fn);

    MainController::bindOSWindow = [](rig::GameObject* window,
                                      std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        if (auto* c = window->GetComponent<SoftwareController>()) c->Bind(std::move(pc), index);
    };
    MainController::setOverclockingPC = [](std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        OverclockingController::activePC = std::move(pc);
        OverclockingController::PCReferenceID = index;
    };
}
