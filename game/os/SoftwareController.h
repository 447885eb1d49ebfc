#pragma once
// The in-game operating system: the monitor window of one owned computer ("OSPanel"), a
// state machine of 14 states from power-on to the desktop, with the installation of a
// system in between. Each state shows its screen under `Screen` and runs a timed routine
// on the panel; `FinishState` decides the next state. Waits are skill waits
// W(a, b) = a + (1 - s) * b on game time, which the installation keyboard speeds up.
//
// A closed panel whose computer still runs is parked under "SaveActiveMonitorsPanel" and
// keeps running; the room finds it again by the computer's hash. The panel always reads
// its computer from the inventory by that hash (never by list position) and goes away
// when the computer leaves the inventory. Every routine and timer carries the power-on
// generation it started in: a turn-off or a newer state makes it stop, so a stale routine
// never ends a newer state and a delay of a gone panel does nothing.
//
// Main thread only. May include: engine, services, core, catalogue, pcmodel, user, room.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PC.h"

#include "game/os/MediaViews.h"
#include "game/pcmodel/PCFigures.h"

enum class SoftwareState : int {
    Off = 0,
    BIOSLoading = 1,
    BootInitializing = 2,
    SelectionOSInstalling = 3,
    LinuxDownloading = 4,
    SelectionWindowsPackage = 5,
    StartingOSInstalling = 6,
    OSInstallingStep1 = 7,
    OSInstallingStep2 = 8,
    OSLoading = 9,
    OSAuthorization = 10,
    OSWorkSpace = 11,
    OSGaming = 12,
    BIOS = 13,
};
RIG_ENUM_NAMES(SoftwareState, Off, BIOSLoading, BootInitializing, SelectionOSInstalling,
               LinuxDownloading, SelectionWindowsPackage, StartingOSInstalling, OSInstallingStep1,
               OSInstallingStep2, OSLoading, OSAuthorization, OSWorkSpace, OSGaming, BIOS)

// The families of systems the panel has screens for.
enum class OSFamily { Windows10, Linux, WindowsXP, Windows7, Windows11, Mac };

// A video game of the desktop: its gameplay clip, menu picture and how many frames per
// second it draws per point of the computer's video card, processor and memory scores.
// "3DMARK" is the benchmark's own video.
struct GameRequirement {
    std::string gameName;
    std::string videoClip;
    const rig::Sprite* menuBackground = nullptr;
    float performanceMultiplier = 1;
    template <class V>
    void Fields(V& v) {
        v("gameName", gameName);
        v("videoClip", videoClip);
        v("menuBackground", menuBackground);
        v("performanceMultiplier", performanceMultiplier);
    }
};

// A game played in the browser, at its page.
struct GameBrowser {
    std::string gameName;
    std::string GameUrl;
    template <class V>
    void Fields(V& v) {
        v("gameName", gameName);
        v("GameUrl", GameUrl);
    }
};

class SoftwareController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SoftwareController";

    // ---- set by the opener each time the panel is shown
    int pcReferenceID = -1;
    std::shared_ptr<Caseworks::Data::PC> pc;
    // ---- the panel's own state (saved nowhere)
    SoftwareState softwareState = SoftwareState::Off;
    std::shared_ptr<Caseworks::Data::OS> os = std::make_shared<Caseworks::Data::OS>();
    std::shared_ptr<Caseworks::Data::OSProgram> openedProgram;
    std::shared_ptr<Caseworks::Data::OSProgram> openedGame;
    bool InstallationStep1Complete = false;
    bool InstallationStep2Complete = false;
    // ---- the template's objects
    rig::Ref<rig::GameObject> Screen, ErrorPanel, BSODPanel, BIOSStatePanel, BIOSLoadingStatePanel,
        BootInitializingStatePanel, SelectionOSInstallingStatePanel;
    rig::Ref<rig::Slider> WindowsXPInstallationsProgressBarStep1,
        WindowsXPInstallationsProgressBarStep2, Windows7InstallationsProgressBarStep1,
        Windows7InstallationsProgressBarStep2;
    rig::Ref<rig::GameObject> InstallWindowsButton, InstallLinuxButton;
    rig::Ref<rig::GameObject> SelectionWindowsPackagePanel, WindowsPackagesContentPanel;
    rig::Ref<rig::Slider> WindowsInstallationsProgressBarStep1,
        WindowsInstallationsProgressBarStep2, LinuxInstallationsProgressBarStep1,
        LinuxInstallationsProgressBarStep2;
    rig::Ref<rig::GameObject> MonitorBackgrounds;
    rig::Ref<rig::GameObject> Keyboard;
    rig::Ref<rig::Button> powerBtn, biosBtn, closeBtn;
    rig::Ref<rig::GameObject> selectableFlexPrefab;
    // ---- the desktop (its programs, the game layer and the browser)
    rig::Ref<rig::GameObject> ProgramTilePrefab, MacProgramTilePrefab, UninstallProgramTilePrefab;
    std::vector<rig::Ref<rig::Image>> WallPaperImages;
    const rig::Sprite* WindowsDefaultWallpaper = nullptr;
    const rig::Sprite* WindowsXPDefaultWallpaper = nullptr;
    const rig::Sprite* Windows7DefaultWallpaper = nullptr;
    const rig::Sprite* Windows11DefaultWallpaper = nullptr;
    const rig::Sprite* LinuxDefaultWallpaper = nullptr;
    std::vector<const rig::Sprite*> CustomWallpapers;
    rig::Color DriverPackStepIdleColor, DriverPackStepWaitingColor, DriverPackStepDoneColor;
    std::vector<GameRequirement> gameRequirements;
    std::vector<GameBrowser> gameBrowser;
    rig::Ref<WebViewController> BrowserWebView;
    rig::Ref<rig::Button> BrowserCloseButton, BrowserGameCloseButton;
    rig::Ref<rig::GameObject> NoInternet;

    // ---- hooks shared by every panel (the tutorial arms them)
    static inline std::function<void()> onOpen, onSelectionOSInstalling, onStartingInstalling,
        onOSWorkSpace, onProgramInstalled, onDriverPackProcessed;
    static void OnOpen(std::function<void()> a) { onOpen = std::move(a); }
    static void OnSelectionOSInstalling(std::function<void()> a) {
        onSelectionOSInstalling = std::move(a);
    }
    static void OnStartingInstalling(std::function<void()> a) {
        onStartingInstalling = std::move(a);
    }
    static void OnOSWorkSpace(std::function<void()> a) { onOSWorkSpace = std::move(a); }
    static void OnProgramInstalled(std::function<void()> a) { onProgramInstalled = std::move(a); }
    static void OnDriverPackProcessed(std::function<void()> a) {
        onDriverPackProcessed = std::move(a);
    }

    static constexpr const char* kMacHardwareError =
        "It looks like your hardware is incompatible with this OS! For this OS you need to "
        "have:\nCPU: INTOL\nGPU: RMD or iGPU";

    template <class V>
    void Fields(V& v) {
        v("Screen", Screen);
        v("ErrorPanel", ErrorPanel);
        v("BSODPanel", BSODPanel);
        v("BIOSStatePanel", BIOSStatePanel);
        v("BIOSLoadingStatePanel", BIOSLoadingStatePanel);
        v("BootInitializingStatePanel", BootInitializingStatePanel);
        v("SelectionOSInstallingStatePanel", SelectionOSInstallingStatePanel);
        v("WindowsXPInstallationsProgressBarStep1", WindowsXPInstallationsProgressBarStep1);
        v("WindowsXPInstallationsProgressBarStep2", WindowsXPInstallationsProgressBarStep2);
        v("Windows7InstallationsProgressBarStep1", Windows7InstallationsProgressBarStep1);
        v("Windows7InstallationsProgressBarStep2", Windows7InstallationsProgressBarStep2);
        v("InstallWindowsButton", InstallWindowsButton);
        v("InstallLinuxButton", InstallLinuxButton);
        v("SelectionWindowsPackagePanel", SelectionWindowsPackagePanel);
        v("WindowsPackagesContentPanel", WindowsPackagesContentPanel);
        v("WindowsInstallationsProgressBarStep1", WindowsInstallationsProgressBarStep1);
        v("WindowsInstallationsProgressBarStep2", WindowsInstallationsProgressBarStep2);
        v("LinuxInstallationsProgressBarStep1", LinuxInstallationsProgressBarStep1);
        v("LinuxInstallationsProgressBarStep2", LinuxInstallationsProgressBarStep2);
        v("MonitorBackgrounds", MonitorBackgrounds);
        v("Keyboard", Keyboard);
        v("powerBtn", powerBtn);
        v("biosBtn", biosBtn);
        v("closeBtn", closeBtn);
        v("selectableFlexPrefab", selectableFlexPrefab);
        v("ProgramTilePrefab", ProgramTilePrefab);
        v("MacProgramTilePrefab", MacProgramTilePrefab);
        v("UninstallProgramTilePrefab", UninstallProgramTilePrefab);
        v("WallPaperImages", WallPaperImages);
        v("WindowsDefaultWallpaper", WindowsDefaultWallpaper);
        v("WindowsXPDefaultWallpaper", WindowsXPDefaultWallpaper);
        v("Windows7DefaultWallpaper", Windows7DefaultWallpaper);
        v("Windows11DefaultWallpaper", Windows11DefaultWallpaper);
        v("LinuxDefaultWallpaper", LinuxDefaultWallpaper);
        v("CustomWallpapers", CustomWallpapers);
        v("DriverPackStepIdleColor", DriverPackStepIdleColor);
        v("DriverPackStepWaitingColor", DriverPackStepWaitingColor);
        v("DriverPackStepDoneColor", DriverPackStepDoneColor);
        v("gameRequirements", gameRequirements);
        v("gameBrowser", gameBrowser);
        v("BrowserWebView", BrowserWebView);
        v("BrowserCloseButton", BrowserCloseButton);
        v("BrowserGameCloseButton", BrowserGameCloseButton);
        v("NoInternet", NoInternet);
    }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // ---- buttons
    void PowerButton();
    void RebootButton();
    void StartBIOS();
    void Close();
    void InstallWindows();
    void InstallLinux();
    void CloseSelectionWindowsPackagePanel();
    void StartOSInstalling();
    void RemoveOS();
    // ---- state machine
    void SetState(SoftwareState state);
    void FinishState();
    void Reboot();
    void TurnOff();
    void ShowBSODError();
    void ShowErrorPanel();
    void MoveToSaveActiveMonitorsPanel();
    void SelectOSPackage(std::shared_ptr<Caseworks::Data::OS> installingOS);

    // ---- the desktop (SoftwareDesktop.cpp)
    void OpenProgram(std::shared_ptr<Caseworks::Data::OSProgram> program);
    void CloseAllPrograms();
    void OpenWALL();
    void WallPaperPrev();
    void WallPaperNext();
    // The picture of a wallpaper id: n >= 1 is custom picture n, 0 the family's default
    // (none on the Mac); an id past the custom pictures gives the default too.
    const rig::Sprite* GetWallPaperSpriteById(int id) const;
    // The shown family's desktop and the container its tiles go in (null when missing).
    rig::GameObject* Desktop() const;
    rig::GameObject* TileContainer() const;
    // ---- the program installer and uninstaller
    void OpenProgramsInstaller();
    void CloseProgramsInstaller();
    void ProgramsInstallerSelectInventoryFilter();
    void ProgramsInstallerSelectInternetFilter();
    void StartDownloading(std::string programName);
    // The select action of an owned program's card: false when it is refused.
    bool InstallFromInventory(std::shared_ptr<Caseworks::Data::OSProgram> program);
    void OpenProgramsUninstaller();
    void CloseProgramsUninstaller();
    void Uninstall(std::shared_ptr<Caseworks::Data::OSProgram> program, rig::GameObject* tile);
    void RemoveProgram(std::shared_ptr<Caseworks::Data::OSProgram> program);
    // ---- the maintenance programs
    void OpenDriverPack();
    void DriverPackSetStatus(Caseworks::Data::OSDriversRelevance state);
    void StartSearchingDrivers();
    void OpenCCleaner();
    void StartTrashScanning();
    void StartTrashCleaning();
    void OpenAntivirus(std::shared_ptr<Caseworks::Data::OSProgram> program);
    void StartVirusesScanning();
    void StartVirusesCleaning();
    // ---- the benchmark, the games and the browser
    void OpenBenchmark();
    void StartBenchmarking();
    void OpenGame(std::shared_ptr<Caseworks::Data::OSProgram> game);
    void PlayGame();
    void CloseGame();
    void OpenBrowser();
    void CloseBrowser();
    void PlayGameBrowser(std::shared_ptr<Caseworks::Data::OSProgram> game);
    void CloseGameBrowser();
    // The entry of a game (or "3DMARK"), null when the list has none.
    const GameRequirement* FindGameRequirement(const std::string& name) const;
    // multiplier x (vc + cpu + ram) less 10 a virus, kept within 5..1000.
    static float FrameRate(float performanceMultiplier, const Caseworks::Data::PCEvaluation& e,
                           int viruses);

    // The computer this panel runs, read from the inventory by its hash; null once the
    // computer has left the inventory. Keeps `pc` and `pcReferenceID` current.
    std::shared_ptr<Caseworks::Data::PC> PC();
    // The hash of the panel's computer (set when the opener binds it).
    const std::string& pcHash() const { return pcHash_; }
    void Bind(std::shared_ptr<Caseworks::Data::PC> computer, int index);

    // W(a, b) with the player's SoftwareInstalling skill.
    static float SkillWait(float a, float b);
    static std::string OSVariantKey(const Caseworks::Data::OS& system);
    // The Mac check: an INTOL processor and no video card or only RMD chips.
    static bool MacHardwareSupported(const Caseworks::Data::PC& computer);
    // The power-on generation: bumped by every turn-off and every new state.
    uint64_t generation() const { return generation_; }

private:
    // The key's own screen "[key] <name>" under Screen, or null.
    rig::GameObject* KeyScreen(const std::string& name) const;
    rig::GameObject* KeyScreen(const std::string& key, const std::string& name) const;
    bool Current(uint64_t gen) const { return gen == generation_ && alive(); }

    rig::Routine BIOSRoutine(uint64_t gen);
    rig::Routine BIOSLoadingRoutine(uint64_t gen);
    rig::Routine BootInitializingRoutine(uint64_t gen);
    rig::Routine SelectionOSInstallingRoutine(uint64_t gen);
    rig::Routine LinuxDownloadingRoutine(uint64_t gen);
    rig::Routine SelectionWindowsPackageRoutine(uint64_t gen);
    rig::Routine StartingOSInstallingRoutine(uint64_t gen);
    rig::Routine OSInstallingStep1Routine(uint64_t gen);
    rig::Routine OSInstallingStep2Routine(uint64_t gen);
    rig::Routine OSLoadingRoutine(float time);
    rig::Routine VideoRoutine(uint64_t gen, rig::GameObject* video);
    rig::Routine OSAuthorizationRoutine(uint64_t gen);
    void StartOSLoading(float time);
    void OSWorkSpace();
    rig::Routine OSWorkSpaceRoutine(uint64_t gen);
    void AddTile(const std::shared_ptr<Caseworks::Data::OSProgram>& program);
    void FitDockTiles(const rig::GameObject* leaving = nullptr);
    void AfterInstall(const std::string& programName,
                      const std::shared_ptr<Caseworks::Data::OSProgram>& program);
    void ShowWallpaper(int id);
    rig::GameObject* Program(const std::string& name) const;
    rig::Routine DownloadRoutine(uint64_t power, rig::Ref<rig::Image> image,
                                 std::function<void()> end);
    rig::Routine InstallRoutine(uint64_t power, std::shared_ptr<Caseworks::Data::OSProgram> program,
                                std::function<void()> end);
    rig::Routine SearchingDriversRoutine(uint64_t power);
    rig::Routine ScanRoutine(uint64_t power, rig::Ref<rig::GameObject> window, bool trash);
    rig::Routine CleanRoutine(uint64_t power, rig::Ref<rig::GameObject> window, bool trash);
    rig::Routine BenchmarkingRoutine(uint64_t power);
    rig::Routine BenchmarkVideoRoutine(uint64_t power);
    rig::Routine GameRoutine(uint64_t power, uint64_t run);
    bool Powered(uint64_t power) const { return power == power_ && alive(); }
    void MacCopy(uint64_t gen);
    void MacFailure();
    // Takes the package out of the inventory and writes the system into the computer, in
    // one change and one save.
    bool InstallPackage();
    // A game's layer, opaque over the whole screen, hides everything drawn before it there:
    // the monitor's and desktop's backgrounds, the wallpaper, the bars and the desktop's
    // windows and tiles. While it does, their graphics are switched off (they would only
    // be painted over); they come back as soon as the layer fades, closes or goes.
    void HideWhatTheGameLayerCovers();
    void ShowWhatTheGameLayerCovered();
    void ShowTheGameLayersField();

    std::string pcHash_;
    // The graphics switched off under the game layer.
    std::vector<rig::Ref<rig::Graphic>> covered_;
    bool covering_ = false;
    // The layer's black field, see-through while the game's clip covers it.
    rig::Ref<rig::Image> shade_;
    float shadeAlpha_ = 1;
    bool shadeHidden_ = false;
    uint64_t generation_ = 0;
    // Bumped by every turn-off only: the desktop's programs run across state changes (the
    // benchmark's video switches the state twice) and stop when the computer goes off.
    uint64_t power_ = 0;
    uint64_t gameRun_ = 0;
    int wallId_ = 0;
    bool started_ = false;
};

// Registers the system's component types and sets the main room's hooks.
class OSComponents {
public:
    static void Register();
};
