/*
 * Runs the screen of one computer as a state machine, from power-on through boot, choice and
 * installation of a system to login and desktop. SetState enters a state and starts its routine;
 * FinishState clears that state's screen and picks the next one, called from routines, buttons or
 * the screens' clips. SetState and TurnOff both raise generation_, and a routine that wakes from a
 * wait with an older number stops. The computer is found by its hash in the local user's
 * inventory, so Bind has to come before anything that needs it. The two InstallationStep flags
 * survive TurnOff and tell the boot after a restart where the installation stands.
 */
#include "game/os/SoftwareController.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/os/OSInstallation.h"
#include "game/os/VideoPlayer.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/room/PCCaseController.h"
#include "game/room/PCContextMenuController.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"

using Caseworks::Data::OS;
using Caseworks::User::DataBaseController;

namespace {

// A wait that keeps its own schedule: each wait is counted from where the previous one
// was due, not from the frame that happened to resume it, so a run of short waits lasts
// their sum at any frame rate (several may fall into one frame, and then none suspends).
struct Pace {
    // The schedule starts when the Pace is constructed, so a routine creates it just before its
    // first paced wait.
    double at = rig::World::Current().time();
};
struct PacedWait {
    Pace& pace;
    float seconds;
    bool await_ready() {
        // With frames 16 ms apart and waits of 5 ms, the first wait is due at 5 and resumes at 16;
        // those due at 10 and 15 are already past and pass without suspending; the one due at 20
        // suspends for 4 ms.
        pace.at += seconds;
        return pace.at <= rig::World::Current().time();
    }
    void await_suspend(rig::Routine::Handle h) const {
        // await_ready has already moved the due time forward and found it still ahead, so only the
        // remainder is waited here.
        rig::Wait{float(pace.at - rig::World::Current().time())}.await_suspend(h);
    }
    void await_resume() const noexcept {}
};

// A null parent or an unknown path gives null, which the SetActive helpers accept, so callers can
// chain lookups without checking each one.
rig::GameObject* Child(rig::GameObject* go, const std::string& path) {
    if (!go) return nullptr;
    rig::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
void SetActive(rig::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
void SetActive(rig::GameObject* root, const std::string& path, bool on) {
    SetActive(Child(root, path), on);
}
// Shows a state screen afresh: a hide clip may have faded it out the last time.
void ShowScreen(rig::GameObject* go) {
    if (!go) return;
    if (auto* g = go->GetComponent<rig::CanvasGroup>()) g->alpha = 1;
    go->SetActive(true);
}
void SetBar(rig::Slider* s, float v) {
    if (s) s->SetValue(v);
}
// Adds to the value the slider has now, so a run of ticks needs a SetBar first or it continues
// from whatever an earlier run left.
void AddBar(rig::Slider* s, float d) {
    if (s) s->SetValue(s->value() + d);
}
void SetButtonInteractable(rig::GameObject* go, bool on) {
    if (go)
        if (auto* b = go->GetComponent<rig::Button>()) b->SetInteractable(on);
}
void Play(rig::GameObject* go, const std::string& clip) {
    if (go)
        if (auto* a = go->GetComponent<rig::Animation>()) a->Play(clip);
}

// Circle rows are black while waiting or running and gray when done; XP rows are orange while
// running and white when done.
const rig::Color kRowBlack{0, 0, 0, 1};
const rig::Color kRowGray{0.5f, 0.5f, 0.5f, 1};
const rig::Color kRowOrange{1, 0.5f, 0.1f, 1};
const rig::Color kRowWhite{1, 1, 1, 1};

// Circle rows carry their marks as direct children, XP rows keep them under "Circle", and Linux
// rows have no marks: the whole row is shown while it runs and hidden otherwise.
enum class RowStyle { Circle, XP, Linux };

// One installation row: "Text" and, by style, its progress marks.
struct Row {
    rig::GameObject* go = nullptr;
    rig::Text* text = nullptr;
    // The label without any percentage; each tick builds its text from this, and a finished row
    // gets it back.
    std::string name;
};

// Rows are the children named "0", "1" and so on, and the first missing number ends the list. For
// Linux the last child is not counted as a row, so five children give at most four rows.
std::vector<Row> GatherRows(rig::GameObject* steps, bool linux) {
    std::vector<Row> rows;
    if (!steps) return rows;
    int count = steps->transform()->childCount() - (linux ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        rig::GameObject* go = Child(steps, std::to_string(i));
        if (!go) break;
        Row r{go, nullptr, {}};
        if (rig::GameObject* t = Child(go, "Text")) r.text = t->GetComponent<rig::Text>();
        // The row's label is its name; an interrupted run may have left its percentage.
        if (r.text) {
            r.name = r.text->text();
            // "Copying (57%)" becomes "Copying"; otherwise the next run would show "Copying (57%)
            // (0%)". back() is reached only after " (" was found, so the string is not empty
            // there. A label's own wording must not end in parentheses, as they would be cut too.
            if (size_t cut = r.name.rfind(" ("); cut != std::string::npos && r.name.back() == ')')
                r.name.erase(cut);
        }
        rows.push_back(r);
    }
    return rows;
}
void SetRowText(const Row& r, const std::string& s) {
    if (r.text) r.text->SetText(s);
}
void SetRowColor(const Row& r, rig::Color c) {
    if (r.text) r.text->SetColor(c);
}
// The screen objects are reused between installations, so marks left by an earlier or interrupted
// run have to be cleared before the rows start.
void ResetRow(const Row& r, RowStyle style) {
    switch (style) {
        case RowStyle::Circle:
            SetActive(r.go, "LoadingCircle", false);
            SetActive(r.go, "Done", false);
            SetRowColor(r, kRowBlack);
            break;
        case RowStyle::XP:
            SetActive(r.go, "Circle/InProgress", false);
            SetActive(r.go, "Circle/Done", false);
            break;
        case RowStyle::Linux:
            SetActive(r.go, false);
            break;
    }
}
void RowRunning(const Row& r, RowStyle style) {
    switch (style) {
        case RowStyle::Circle:
            SetActive(r.go, "LoadingCircle", true);
            SetActive(r.go, "Done", false);
            SetRowColor(r, kRowBlack);
            break;
        case RowStyle::XP:
            SetActive(r.go, "Circle/InProgress", true);
            SetActive(r.go, "Circle/Done", false);
            SetRowColor(r, kRowOrange);
            break;
        case RowStyle::Linux:
            SetActive(r.go, true);
            break;
    }
}
// Hiding a finished Linux row, after ResetRow has hidden them all, leaves one line visible at a
// time.
void RowDone(const Row& r, RowStyle style) {
    switch (style) {
        case RowStyle::Circle:
            SetActive(r.go, "LoadingCircle", false);
            SetActive(r.go, "Done", true);
            SetRowColor(r, kRowGray);
            break;
        case RowStyle::XP:
            SetActive(r.go, "Circle/InProgress", false);
            SetActive(r.go, "Circle/Done", true);
            SetRowColor(r, kRowWhite);
            break;
        case RowStyle::Linux:
            SetActive(r.go, false);
            break;
    }
}

std::shared_ptr<Caseworks::User::User> LocalUser() {
    return DataBaseController::localUser();
}

}  // namespace

// ---- helpers

float SoftwareController::SkillWait(float a, float b) {
    // Without a user or skills the full skill of 1 is assumed, which gives the shortest wait.
    float s = 1;
    if (auto user = LocalUser(); user && user->skills)
        s = user->skills->GetSkillAmount(Caseworks::User::SkillType::SoftwareInstalling);
    // The wait is a at full skill and a + b at none: for a = 0.02 and b = 0.03 it is 0.05 s at
    // skill 0, 0.035 s at 0.5 and 0.02 s at 1.
    return a + (1 - s) * b;
}

// The key that selects a system's own set of screens. Versions XP, 7 and 11 have their own key and
// the rest share one per system name, so the child names under Screen must match these strings
// exactly.
std::string SoftwareController::OSVariantKey(const OS& system) {
    if (system.version == "XP" || system.version == "7" || system.version == "11")
        return system.version;
    return system.osName;
}

// Only the first processor is looked at, but a single video card of another chip maker, or a null
// entry, is enough to fail. A computer with no video card passes on its processor alone.
bool SoftwareController::MacHardwareSupported(const Caseworks::Data::PC& computer) {
    if (computer.CPUs.empty() || !computer.CPUs[0] || computer.CPUs[0]->manufacturer != "INTOL")
        return false;
    for (const auto& card : computer.videoCards)
        if (!card || card->chipManufacturer != "RMD") return false;
    return true;
}

// Builds names such as "[XP] OSLoading" or "[MACOS] OSLoading". The result is null when the screen
// does not exist.
rig::GameObject* SoftwareController::KeyScreen(const std::string& key,
                                               const std::string& name) const {
    return Child(Screen.get(), "[" + key + "] " + name);
}
// Dereferences os, so a system record, even an empty one, must be set before any call.
rig::GameObject* SoftwareController::KeyScreen(const std::string& name) const {
    return KeyScreen(OSVariantKey(*os), name);
}

// The hash is what identifies the computer from here on; the pointer and the index are only the
// latest findings and PC() replaces them. A computer without a hash leaves pcHash_ as it was.
void SoftwareController::Bind(std::shared_ptr<Caseworks::Data::PC> computer, int index) {
    pc = std::move(computer);
    pcReferenceID = index;
    if (pc && pc->hwHash) pcHash_ = *pc->hwHash;
}

// Searches the inventory anew on each call, because the record's place or object may have changed
// since the last one. A hit also refreshes pc and pcReferenceID, which is why some callers ignore
// the result; a miss returns null and leaves both members at their old values.
std::shared_ptr<Caseworks::Data::PC> SoftwareController::PC() {
    auto user = LocalUser();
    auto inv = user ? user->GetInventory() : nullptr;
    if (!inv || pcHash_.empty()) return nullptr;
    for (size_t i = 0; i < inv->pc.size(); ++i)
        if (inv->pc[i] && inv->pc[i]->hwHash && *inv->pc[i]->hwHash == pcHash_) {
            pc = inv->pc[i];
            pcReferenceID = int(i);
            return pc;
        }
    return nullptr;
}

// ---- lifecycle

void SoftwareController::Start() {
    started_ = true;
    RayCastController::DisableRayCasts();
    softwareState = SoftwareState::Off;
    // The background whose child index equals the prefabId of the user's monitor is shown and the
    // others are hidden; index 0 serves when there is no user or property.
    if (rig::GameObject* backs = MonitorBackgrounds.get()) {
        int monitor = 0;
        if (auto user = LocalUser(); user && user->property)
            monitor = user->property->monitor.prefabId;
        rig::Transform* t = backs->transform();
        for (int i = 0; i < t->childCount(); ++i)
            t->GetChild(i)->gameObject()->SetActive(i == monitor);
    }
    // A copy, so that choosing a package later changes only the panel's os; the computer's own
    // record changes when the package is installed.
    if (auto computer = PC()) os = std::make_shared<OS>(computer->softWare.os);
    if (onOpen) onOpen();
}

void SoftwareController::Update() {
    // The computer left the inventory (sold, handed over, declined): its panel goes too.
    if (!pcHash_.empty() && !PC()) {
        rig::Debug::Log("The computer " + pcHash_ + " is gone; its system panel closes");
        // Outdates the running routines and delayed calls, so that none of them goes on working
        // for a computer that is gone.
        ++generation_;
        // Start switched ray casts off and this path does not pass through Close, so they are
        // switched on here. A panel parked under the holder is not the one in front of the player
        // and leaves them alone.
        if (rig::GameObject* holder = rig::GameObject::Find("SaveActiveMonitorsPanel");
            !holder || gameObject()->transform()->parent() != holder->transform())
            RayCastController::EnableRayCasts();
        // With the hash empty the test above fails, so this block runs once even if Update is
        // called again before the object is destroyed.
        pcHash_.clear();
        rig::Object::Destroy(gameObject());
    }
}

// ---- buttons

void SoftwareController::PowerButton() {
    auto computer = PC();
    if (!computer) return;
    os = std::make_shared<OS>(computer->softWare.os);
    // In any state but Off the button works as an off switch and also closes the panel.
    if (softwareState != SoftwareState::Off) {
        TurnOff();
        Close();
        return;
    }
    // One building problem is enough to refuse power. The state stays Off, so the next press
    // checks again, and the error panel stays until a BIOS routine hides it.
    auto problems = Caseworks::Data::GetBuildingExceptions(*computer);
    if (!problems.empty()) {
        ShowErrorPanel();
        for (const auto& p : problems)
            rig::Debug::Log(
                rig::serial::EnumNames<Caseworks::Data::BuildingException>::ToText(p.exception));
        return;
    }
    SetState(SoftwareState::BIOSLoading);
}

// Works from Off, the desktop and a game; during boot, loading and installation it is ignored. It
// leads to the BIOS screen, whereas Reboot goes straight to BIOSLoading.
void SoftwareController::RebootButton() {
    if (softwareState != SoftwareState::Off && softwareState != SoftwareState::OSWorkSpace &&
        softwareState != SoftwareState::OSGaming)
        return;
    TurnOff();
    SetState(SoftwareState::BIOS);
}

// The same path as RebootButton without its check of the state, so it also interrupts an
// installation.
void SoftwareController::StartBIOS() {
    TurnOff();
    SetState(SoftwareState::BIOS);
}

// Only hides the panel: the state and its routine are left alone, so turning off is the caller's
// business, as in PowerButton. The delayed call captures nothing and therefore does not depend on
// the panel still existing.
void SoftwareController::Close() {
    if (PCContextMenuController* menu = PCContextMenuController::Instance.get())
        menu->GenerateNewHWList();
    TimeService::Delay(0.5f, [] { RayCastController::EnableRayCasts(); });
    Play(gameObject(), "OSPanelHide");
    RayCastController::EnableRayCasts();
}

// A computer that is off needs no panel and loses it; a running one keeps its panel, and with it
// state and progress, by moving under the holder.
void SoftwareController::MoveToSaveActiveMonitorsPanel() {
    const bool running = softwareState != SoftwareState::Off;
    // Refreshes pcReferenceID, which is used as an index into the table's cases just below and may
    // have shifted with the inventory.
    PC();
    if (pcReferenceID >= 0 && pcReferenceID < int(TableController::pcCases.size()))
        if (rig::GameObject* c = TableController::pcCases[size_t(pcReferenceID)].get())
            if (auto* pcc = c->GetComponent<PCCaseController>()) pcc->ComputerWorking = running;
    if (!running) {
        rig::Object::Destroy(gameObject());
        return;
    }
    if (rig::GameObject* holder = rig::GameObject::Find("SaveActiveMonitorsPanel"))
        gameObject()->transform()->SetParent(holder->transform(), true);
}

// From SelectionOSInstalling, FinishState only writes to the log, so the state set here is the one
// that follows.
void SoftwareController::InstallWindows() {
    FinishState();
    SetState(SoftwareState::SelectionWindowsPackage);
}

void SoftwareController::InstallLinux() {
    FinishState();
    SetState(SoftwareState::LinuxDownloading);
}

// Entering the new state raises the generation, which also disables the package cards just left:
// their callbacks compare it before choosing anything.
void SoftwareController::CloseSelectionWindowsPackagePanel() {
    Play(SelectionWindowsPackagePanel.get(), "SelectionWindowsPackageHide");
    SetState(SoftwareState::SelectionOSInstalling);
}

void SoftwareController::StartOSInstalling() {
    // FinishState ends whatever state is current, so without this test a late or second click
    // would skip a step of the installation.
    if (softwareState == SoftwareState::StartingOSInstalling) FinishState();
}

void SoftwareController::RemoveOS() {
    auto computer = PC();
    if (!computer) return;
    // Both flags must be down before the restart, or the boot would go on to load or finish
    // installing the system that has just been removed.
    InstallationStep1Complete = false;
    InstallationStep2Complete = false;
    os = std::make_shared<OS>();
    OSInstallation::WipeSoftware(pcHash_);
    // Picks up the computer's record as it stands after the wipe, before the restart reads it.
    PC();
    TurnOff();
    SetState(SoftwareState::BIOSLoading);
}

// Ends both ways of choosing, the Linux download and the Windows list. FinishState leads from
// either to BootInitializing, which finds a chosen os on a computer without a system and starts
// the installation.
void SoftwareController::SelectOSPackage(std::shared_ptr<OS> installingOS) {
    if (!installingOS) return;
    os = std::move(installingOS);
    SetActive(SelectionWindowsPackagePanel.get(), false);
    FinishState();
}

// ---- the state machine

void SoftwareController::SetState(SoftwareState state) {
    // Raised even when the same state is entered again, so a routine of the earlier entry cannot
    // run beside the new one.
    ++generation_;
    softwareState = state;
    const uint64_t gen = generation_;
    // An inactive panel takes on the state but starts no routine, so it does not advance by
    // itself.
    if (!gameObject()->activeInHierarchy()) return;
    switch (state) {
        case SoftwareState::BIOSLoading:
            StartCoroutine(BIOSLoadingRoutine(gen));
            break;
        case SoftwareState::BootInitializing:
            StartCoroutine(BootInitializingRoutine(gen));
            break;
        case SoftwareState::SelectionOSInstalling:
            StartCoroutine(SelectionOSInstallingRoutine(gen));
            break;
        case SoftwareState::LinuxDownloading:
            StartCoroutine(LinuxDownloadingRoutine(gen));
            break;
        case SoftwareState::SelectionWindowsPackage:
            StartCoroutine(SelectionWindowsPackageRoutine(gen));
            break;
        case SoftwareState::StartingOSInstalling:
            StartCoroutine(StartingOSInstallingRoutine(gen));
            break;
        case SoftwareState::OSInstallingStep1:
            StartCoroutine(OSInstallingStep1Routine(gen));
            break;
        case SoftwareState::OSInstallingStep2:
            StartCoroutine(OSInstallingStep2Routine(gen));
            break;
        case SoftwareState::OSAuthorization:
            StartCoroutine(OSAuthorizationRoutine(gen));
            break;
        case SoftwareState::OSWorkSpace:
            OSWorkSpace();
            break;
        case SoftwareState::BIOS:
            StartCoroutine(BIOSRoutine(gen));
            break;
        // These have nothing to start here: TurnOff sets Off itself, and OSLoadingRoutine sets
        // OSLoading from inside the routine that is already running.
        case SoftwareState::Off:
        case SoftwareState::OSLoading:
        case SoftwareState::OSGaming:
            break;
    }
}

// Must be called once per state: it acts on whatever softwareState holds, so a second call would
// end the following state as well.
void SoftwareController::FinishState() {
    switch (softwareState) {
        case SoftwareState::BIOSLoading:
            SetActive(BIOSLoadingStatePanel.get(), false);
            rig::Debug::Log("BIOS Loading finished");
            SetState(SoftwareState::BootInitializing);
            break;
        case SoftwareState::BootInitializing: {
            SetActive(BootInitializingStatePanel.get(), false);
            auto computer = PC();
            if (!computer) return;
            // The order matters because both flags are up after step 2. A new computer passes here
            // four times: with nothing chosen it goes to the selection, with a package chosen to
            // the start of installation, after step 1 to step 2, and after step 2 to loading.
            if (InstallationStep2Complete) {
                StartOSLoading(6);
            } else if (InstallationStep1Complete) {
                SetState(SoftwareState::OSInstallingStep2);
            } else if (computer->softWare.os.IsNull()) {
                // The computer has no system yet; the panel's own os tells whether a package has
                // already been chosen.
                SetState(os->IsNull() ? SoftwareState::SelectionOSInstalling
                                      : SoftwareState::StartingOSInstalling);
            } else {
                rig::Debug::Log(computer->softWare.os.osName + " False");
                // Four seconds for a system found on the computer, against six while this panel
                // still has the flag of its own installation.
                StartOSLoading(4);
            }
            break;
        }
        // No state follows from here: InstallWindows or InstallLinux sets the next one.
        case SoftwareState::SelectionOSInstalling:
            rig::Debug::Log("Selection OS Installing finished");
            break;
        case SoftwareState::LinuxDownloading:
            SetActive(SelectionOSInstallingStatePanel.get(), false);
            rig::Debug::Log("Linux Downloading Ended");
            SetState(SoftwareState::BootInitializing);
            break;
        case SoftwareState::SelectionWindowsPackage:
            SetActive(SelectionOSInstallingStatePanel.get(), false);
            rig::Debug::Log("Windows Selection Ended");
            SetState(SoftwareState::BootInitializing);
            break;
        case SoftwareState::StartingOSInstalling:
            // Only the circle and the button go; the screen stays up because step 1 shows its rows
            // on it.
            if (rig::GameObject* s = KeyScreen("OSInstallingStep1")) {
                SetActive(s, "MainPanel/LoadingCircle", false);
                SetActive(s, "MainPanel/InstallButton", false);
            }
            SetState(SoftwareState::OSInstallingStep1);
            break;
        case SoftwareState::OSInstallingStep1:
            // Raised before the restart, since the next boot reads it to go on with step 2 instead
            // of starting over.
            InstallationStep1Complete = true;
            TurnOff();
            SetState(SoftwareState::BIOSLoading);
            break;
        case SoftwareState::OSInstallingStep2:
            InstallationStep2Complete = true;
            TurnOff();
            SetState(SoftwareState::BIOSLoading);
            break;
        case SoftwareState::OSLoading:
            rig::Debug::Log("OS Loading Ended");
            SetActive(KeyScreen("OSLoading"), false);
            SetState(SoftwareState::OSAuthorization);
            break;
        case SoftwareState::OSAuthorization:
            SetActive(KeyScreen("OSAuthorization"), false);
            SetState(SoftwareState::OSWorkSpace);
            break;
        // Leaving the BIOS goes through the normal power-on, so the manufacturer screen and the
        // boot follow.
        case SoftwareState::BIOS:
            SetActive(BIOSStatePanel.get(), false);
            SetState(SoftwareState::BIOSLoading);
            break;
        case SoftwareState::Off:
        case SoftwareState::OSWorkSpace:
        case SoftwareState::OSGaming:
            break;
    }
}

void SoftwareController::Reboot() {
    TurnOff();
    SetState(SoftwareState::BIOSLoading);
}

// Outdates the pending routines and hides each child of the screen, so that no old state screen
// shows when the power returns. The chosen os and the installation flags are kept, which is what
// lets an installation continue across its restarts.
void SoftwareController::TurnOff() {
    ++generation_;
    if (rig::GameObject* screen = Screen.get()) {
        screen->SetActive(false);
        for (rig::Transform* child : screen->transform()->ChildrenView())
            child->gameObject()->SetActive(false);
    }
    softwareState = SoftwareState::Off;
}

// Leaves the state Off, so the next press of the power button starts the computer instead of
// switching it off. The BIOS routines hide the panel again.
void SoftwareController::ShowBSODError() {
    TurnOff();
    SetActive(Screen.get(), false);
    SetActive(BSODPanel.get(), true);
}

void SoftwareController::ShowErrorPanel() {
    SetActive(Screen.get(), false);
    SetActive(ErrorPanel.get(), true);
}

// ---- power-on, boot, loading and login

rig::Routine SoftwareController::BIOSRoutine(uint64_t gen) {
    SetActive(ErrorPanel.get(), false);
    SetActive(BSODPanel.get(), false);
    SetActive(Screen.get(), true);
    co_await rig::Wait{1};
    // The computer may have been turned off or sent to another state during the wait; going on
    // would draw this screen over the new one. The same check follows the other waits for this
    // reason.
    if (!Current(gen)) co_return;
    ShowScreen(BIOSStatePanel.get());
}

rig::Routine SoftwareController::BIOSLoadingRoutine(uint64_t gen) {
    SetActive(ErrorPanel.get(), false);
    SetActive(BSODPanel.get(), false);
    SetActive(Screen.get(), true);
    co_await rig::Wait{1};
    if (!Current(gen)) co_return;
    // The screen's own clip ends the state (through the relay) when it has played.
    ShowScreen(BIOSLoadingStatePanel.get());
    // The maker is read after the wait, from the record the inventory holds by then. Without a
    // computer or motherboard the name is empty and the path ends at the folder.
    if (rig::GameObject* img = Child(BIOSLoadingStatePanel.get(), "ManufacturerImage"))
        if (auto* image = img->GetComponent<rig::Image>()) {
            auto computer = PC();
            std::string maker = computer && computer->motherBoard
                                    ? computer->motherBoard->manufacturer
                                    : std::string();
            image->sprite = rig::Resources::Load<rig::Sprite>("Sprites/BIOSManufacturers/" + maker);
        }
}

rig::Routine SoftwareController::BootInitializingRoutine(uint64_t gen) {
    ShowScreen(BootInitializingStatePanel.get());
    co_await rig::Wait{2.5f};
    if (!Current(gen)) co_return;
    FinishState();
}

// OSLoading is entered through here because it needs a duration, which SetState cannot pass. As in
// SetState, an inactive panel starts nothing.
void SoftwareController::StartOSLoading(float time) {
    if (gameObject()->activeInHierarchy()) StartCoroutine(OSLoadingRoutine(time));
}

rig::Routine SoftwareController::OSLoadingRoutine(float time) {
    SetState(SoftwareState::OSLoading);
    // Taken after SetState, which has just raised the generation; a number read earlier would make
    // the first check stop this very routine.
    const uint64_t gen = generation_;
    Pace pace;
    rig::GameObject* screen = KeyScreen("OSLoading");
    if (os->osName == "MACOS") {
        ShowScreen(screen);
        rig::Slider* bar = nullptr;
        if (rig::GameObject* b = Child(screen, "ProgressBar")) bar = b->GetComponent<rig::Slider>();
        SetBar(bar, 0);
        // 40 ticks before the hardware check and 60 after it, each a hundredth of the time: with 6
        // s the check comes after 2.4 s with the bar at 0.4, and the rest takes 3.6 s.
        for (int i = 0; i < 40; ++i) {
            AddBar(bar, 0.01f);
            co_await PacedWait{pace, time / 100};
            if (!Current(gen)) co_return;
        }
        auto computer = PC();
        // Hardware is checked on each load and not just at installation, so a processor or video
        // card exchanged later stops the system here.
        if (!computer || !MacHardwareSupported(*computer)) {
            MacFailure();
            co_return;
        }
        for (int i = 0; i < 60; ++i) {
            AddBar(bar, 0.01f);
            co_await PacedWait{pace, time / 100};
            if (!Current(gen)) co_return;
        }
    } else if (os->version == "7" || os->version == "11") {
        ShowScreen(screen);
        // Runs beside this routine and is not waited for, so a slow video does not lengthen the
        // loading.
        if (rig::GameObject* video = Child(screen, "Video"))
            StartCoroutine(VideoRoutine(gen, video));
        // Three seconds on top of the given time, so these versions load for 7 or 9 s in all.
        co_await PacedWait{pace, 3};
        if (!Current(gen)) co_return;
        co_await PacedWait{pace, time};
        if (!Current(gen)) co_return;
    } else {
        rig::Debug::Log("[" + OSVariantKey(*os) + "] OSLoading");
        ShowScreen(screen);
        co_await PacedWait{pace, time};
        if (!Current(gen)) co_return;
    }
    // The end of the hide clip ends the state (through the relay).
    Play(screen, "OSLoadingHide");
}

// Looks once a second whether the player is ready, and gives up if the state changes meanwhile.
// The texture is handed to the image only after preparation has finished.
rig::Routine SoftwareController::VideoRoutine(uint64_t gen, rig::GameObject* video) {
    auto* player = video->GetComponent<VideoPlayer>();
    auto* raw = video->GetComponent<rig::RawImage>();
    if (!player) co_return;
    player->Prepare();
    while (!player->isPrepared()) {
        co_await rig::Wait{1};
        if (!Current(gen)) co_return;
    }
    if (raw) {
        raw->texture = player->texture();
        raw->SetColor(rig::Color::white());
    }
    player->Play();
}

rig::Routine SoftwareController::OSAuthorizationRoutine(uint64_t gen) {
    Pace pace;
    co_await PacedWait{pace, 1};
    if (!Current(gen)) co_return;
    rig::GameObject* screen = KeyScreen("OSAuthorization");
    ShowScreen(screen);
    // XP and 7 are left without the player's avatar and name. The full names are tested too, so a
    // record without the short version is still recognised.
    const bool named = !(os->version == "XP" || os->version == "7") && os->osName != "WINDOWS XP" &&
                       os->osName != "WINDOWS 7 Professional";
    if (named)
        if (auto user = LocalUser()) {
            if (rig::GameObject* a = Child(screen, "Avatar"))
                if (auto* image = a->GetComponent<rig::Image>())
                    image->sprite = rig::Resources::Load<rig::Sprite>(
                        "Sprites/Avatars/" + std::to_string(user->avatarId));
            if (rig::GameObject* n = Child(screen, "UserName"))
                if (auto* text = n->GetComponent<rig::Text>()) text->SetText(user->userName);
        }
    // From 1 s at full skill to 3 s at none. The routine does not finish the state itself; it
    // stays in OSAuthorization until FinishState is called.
    co_await PacedWait{pace, SkillWait(1, 2)};
    if (!Current(gen)) co_return;
    Play(screen, "OSAuthorizationHide");
}

// Called directly by SetState and not a coroutine, so the screen is up and the callback has run
// before SetState returns.
void SoftwareController::OSWorkSpace() {
    // The desktop itself (programs, maintenance, games) is built on this screen.
    ShowScreen(KeyScreen("OSWorkSpace"));
    rig::Debug::Log("[" + OSVariantKey(*os) + "] OSWorkSpace");
    if (onOSWorkSpace) onOSWorkSpace();
}

// Turns the computer off and so outdates the calling routine, which has to return right after. The
// message comes 1.5 s later and does not depend on the panel.
void SoftwareController::MacFailure() {
    ShowBSODError();
    TimeService::Delay(1.5f, [] { PopupDialog::Show(PopupType::Error, kMacHardwareError); });
}

// ---- choosing a system

rig::Routine SoftwareController::SelectionOSInstallingRoutine(uint64_t gen) {
    ShowScreen(SelectionOSInstallingStatePanel.get());
    // Undoes what LinuxDownloadingRoutine did to the buttons, since this screen may be shown again
    // after a download.
    if (rig::GameObject* linux = InstallLinuxButton.get()) {
        SetActive(linux, "LoadingCircle", false);
        SetActive(linux, "Header", true);
        SetActive(linux, "Description", true);
    }
    SetButtonInteractable(InstallWindowsButton.get(), true);
    SetButtonInteractable(InstallLinuxButton.get(), true);
    if (onSelectionOSInstalling) onSelectionOSInstalling();
    // A function returning a Routine needs a co_ keyword in its body to be a coroutine; nothing is
    // left to do after this frame.
    co_await rig::NextFrame{};
    (void)gen;
}

rig::Routine SoftwareController::LinuxDownloadingRoutine(uint64_t gen) {
    if (rig::GameObject* linux = InstallLinuxButton.get()) {
        SetActive(linux, "LoadingCircle", true);
        SetActive(linux, "Header", false);
        SetActive(linux, "Description", false);
    }
    // Both buttons are locked for the three seconds, so a second click cannot start another
    // choice.
    SetButtonInteractable(InstallWindowsButton.get(), false);
    SetButtonInteractable(InstallLinuxButton.get(), false);
    co_await rig::Wait{3};
    if (!Current(gen)) co_return;
    // Linux comes from the catalogue and not from the inventory; the panel works on a clone and
    // leaves the catalogue's record alone. The call also ends this state.
    SelectOSPackage(OS::LINUX->CloneRecord());
}

rig::Routine SoftwareController::SelectionWindowsPackageRoutine(uint64_t gen) {
    ShowScreen(SelectionWindowsPackagePanel.get());
    rig::GameObject* content = WindowsPackagesContentPanel.get();
    // Cards from an earlier visit go at once, before the new ones are added, so the list shows
    // just the packages owned now.
    if (content)
        for (rig::Transform* child : content->transform()->ChildrenView())
            rig::Object::DestroyImmediate(child->gameObject());
    auto user = LocalUser();
    auto inv = user ? user->GetInventory() : nullptr;
    if (content && inv && selectableFlexPrefab.get())
        for (const auto& package : inv->os) {
            if (!package) continue;
            rig::GameObject* card = rig::GameObject::Instantiate(selectableFlexPrefab.get(),
                                                                 content->transform(), false);
            card->SetActive(true);
            if (auto* flex = card->GetComponent<SelectableFlex>()) {
                // The card keeps a Ref and the generation rather than a bare pointer, because a
                // click may come after the panel is destroyed or has left this list. The copied
                // shared_ptr keeps the package alive for the click.
                rig::Ref<SoftwareController> self(this);
                std::shared_ptr<OS> chosen = package;
                flex->Init(
                    package,
                    [self, chosen, gen] {
                        SoftwareController* c = self.get();
                        if (!c || !c->Current(gen)) return false;
                        c->SelectOSPackage(chosen);
                        return true;
                    },
                    [] { return false; });
            }
        }
    rig::Ref<SoftwareController> self(this);
    // The empty notice is decided by counting the cards a moment after they were created; a
    // missing list counts as empty. Only the panel's existence is checked, as nothing but
    // visibility changes here.
    TimeService::Delay(0.1f, [self] {
        SoftwareController* c = self.get();
        if (!c) return;
        rig::GameObject* panel = c->SelectionWindowsPackagePanel.get();
        rig::GameObject* list = c->WindowsPackagesContentPanel.get();
        SetActive(panel, "MainPanel/PackagesScrollView/EmptyInventoryPanel",
                  !list || list->transform()->childCount() == 0);
    });
    co_await rig::NextFrame{};
}

// For MACOS this runs through to step 1 by itself. The other systems get their screen prepared and
// then wait for the install button, whose click arrives in StartOSInstalling.
rig::Routine SoftwareController::StartingOSInstallingRoutine(uint64_t gen) {
    Pace pace;
    if (os->osName == "MACOS") {
        rig::GameObject* screen = KeyScreen("OSInstallingStep1");
        ShowScreen(screen);
        rig::Slider* bar = nullptr;
        if (rig::GameObject* b = Child(screen, "ProgressBar")) bar = b->GetComponent<rig::Slider>();
        SetBar(bar, 0);
        co_await PacedWait{pace, 1};
        if (!Current(gen)) co_return;
        // 41 ticks bring the bar to 0.41, in 0.82 s at full skill and 2.05 s at none. It then
        // stands still for two seconds before the hardware check.
        for (int i = 0; i < 41; ++i) {
            AddBar(bar, 0.01f);
            co_await PacedWait{pace, SkillWait(0.02f, 0.03f)};
            if (!Current(gen)) co_return;
        }
        co_await PacedWait{pace, 2};
        if (!Current(gen)) co_return;
        auto computer = PC();
        // Nothing has been installed yet at this point, so a failure leaves both the package and
        // the computer's software untouched.
        if (!computer || !MacHardwareSupported(*computer)) {
            MacFailure();
            co_return;
        }
        // 31 ticks of 0.02 add 0.62, which brings the bar to 1.03 and so fills it.
        for (int i = 0; i < 31; ++i) {
            AddBar(bar, 0.02f);
            co_await PacedWait{pace, SkillWait(0.005f, 0.01f)};
            if (!Current(gen)) co_return;
        }
        co_await PacedWait{pace, 1};
        if (!Current(gen)) co_return;
        // Step 1 of MACOS uses the screen named OSInstallingStep2, so this one has to go first.
        SetActive(screen, false);
        SetState(SoftwareState::OSInstallingStep1);
        co_return;
    }
    rig::GameObject* screen = KeyScreen("OSInstallingStep1");
    ShowScreen(screen);
    SetActive(screen, "MainPanel/RestartingText", false);
    SetBar(LinuxInstallationsProgressBarStep1.get(), 0);
    SetBar(WindowsInstallationsProgressBarStep1.get(), 0);
    if (os->osName == "LINUX") SetBar(WindowsXPInstallationsProgressBarStep1.get(), 0);
    co_await PacedWait{pace, SkillWait(1, 2)};
    if (!Current(gen)) co_return;
    SetActive(screen, "MainPanel/LoadingCircle", false);
    // The routine ends here with the state unchanged; the installation goes on only when the
    // button is pressed.
    SetActive(screen, "MainPanel/InstallButton", true);
    if (onStartingInstalling) onStartingInstalling();
}

// ---- installation

namespace {

// The timing of one row. A looping row with a = 0.02 and b = 0.03 takes 101 ticks, from 2.02 s at
// full skill to 5.05 s at none.
struct RowTicks {
    bool loop;     // 101 ticks, else one wait
    float a, b;    // the skill wait of a tick (or of the wait)
    bool percent;  // the row's text shows the tick's percentage
};
struct FamilySteps {
    // The child of the step 1 screen that holds the rows, the loading circle and the restart text.
    std::string area;
    RowStyle style;
    RowTicks rows[4];
    // The pause after the last row. With afterFixed it is afterA whatever the skill, and afterB is
    // not used.
    float afterA, afterB;
    bool afterFixed;
    float restartA, restartB;
};

// Linux and Mac share the table at the end, but both installation routines return before asking
// for a Mac's, so only Linux gets it.
FamilySteps StepsOf(OSFamily f) {
    switch (f) {
        case OSFamily::Windows10:
            // The four rows add up to 9.08 s at full skill (2.02 + 4.04 + 2.02 + 1) and to 26.23 s
            // at none (5.05 + 15.15 + 3.03 + 3).
            return {"MainPanel",
                    RowStyle::Circle,
                    {{true, 0.02f, 0.03f, true},
                     {true, 0.04f, 0.11f, true},
                     {true, 0.02f, 0.01f, true},
                     {false, 1, 2, false}},
                    0.5f,
                    0.05f,
                    false,
                    0.5f,
                    1.5f};
        case OSFamily::Windows7:
        case OSFamily::Windows11:
            // Windows 7 keeps its rows in "Panel", which step 1 shows in place of "MainPanel".
            return {f == OSFamily::Windows7 ? "Panel" : "MainPanel",
                    RowStyle::Circle,
                    {{true, 0.01f, 0.03f, true},
                     {true, 0.02f, 0.11f, true},
                     {true, 0.02f, 0.01f, true},
                     {false, 1, 2, false}},
                    0.3f,
                    0.05f,
                    false,
                    0.3f,
                    1.5f};
        case OSFamily::WindowsXP:
            return {"MainPanel",
                    RowStyle::XP,
                    {{true, 0.01f, 0.03f, false},
                     {true, 0.02f, 0.11f, false},
                     {true, 0.02f, 0.01f, false},
                     {false, 1, 2, false}},
                    0.3f,
                    0.05f,
                    false,
                    0.3f,
                    1.5f};
        case OSFamily::Linux:
        case OSFamily::Mac:
            break;
    }
    // All four rows tick here, while the Windows families end with a single wait. The pause after
    // them is a fixed second.
    return {"MainPanel",
            RowStyle::Linux,
            {{true, 0.02f, 0.03f, true},
             {true, 0.04f, 0.011f, true},
             {true, 0.02f, 0.01f, true},
             {true, 0.02f, 0.02f, false}},
            1,
            0,
            true,
            1,
            1};
}

}  // namespace

rig::Routine SoftwareController::OSInstallingStep1Routine(uint64_t gen) {
    Pace pace;
    co_await PacedWait{pace, 0.1f};
    if (!Current(gen)) co_return;
    if (os->osName == "MACOS") {
        rig::GameObject* screen = KeyScreen("OSInstallingStep2");
        ShowScreen(screen);
        SetActive(screen, "MainPanel/ProgressBar", false);
        if (rig::GameObject* cont = Child(screen, "MainPanel/ContinueButton")) {
            cont->SetActive(true);
            if (auto* b = cont->GetComponent<rig::Button>()) {
                // The button is reused, so listeners of an earlier installation are dropped and a
                // click calls MacCopy once.
                b->onClick.RemoveAllListeners();
                rig::Ref<SoftwareController> self(this);
                b->onClick.AddListener([self, gen] {
                    if (SoftwareController* c = self.get()) c->MacCopy(gen);
                });
            }
        }
    }
    // Stays up through the restart between the steps; step 2 hides it, or the copy for MACOS.
    SetActive(Keyboard.get(), true);
    auto family = OSInstallation::FamilyOf(*os);
    // A Mac's routine ends here and its installation continues from the button through MacCopy.
    if (!family || *family == OSFamily::Mac) co_return;
    const FamilySteps steps = StepsOf(*family);
    rig::GameObject* screen = KeyScreen("OSInstallingStep1");
    rig::GameObject* area = Child(screen, steps.area);
    rig::GameObject* list = Child(area, "InstallationSteps");
    SetActive(list, true);
    std::vector<Row> rows = GatherRows(list, steps.style == RowStyle::Linux);
    for (const Row& r : rows) ResetRow(r, steps.style);
    switch (*family) {
        case OSFamily::Windows10:
        case OSFamily::Windows11:
            SetActive(screen, "MainPanel/LoadingCircle", false);
            SetActive(screen, "MainPanel/RestartingText", false);
            break;
        case OSFamily::Windows7:
            SetActive(screen, "MainPanel", false);
            SetActive(screen, "Panel", true);
            break;
        case OSFamily::WindowsXP:
            SetActive(screen, "MainPanel/LoadingCircle", false);
            SetActive(screen, "MainPanel/RestartingText", false);
            SetActive(screen, "MainPanel/Dots", true);
            SetActive(screen, "MainPanel/InfoText", true);
            SetActive(screen, "MainPanel/Gradient", true);
            break;
        default:
            SetActive(screen, "MainPanel/LoadingCircle", true);
            SetActive(screen, "MainPanel/RestartingText", false);
            break;
    }
    rig::Slider* bar = OSInstallation::Step1Bar(*this, *family);
    SetBar(bar, 0);
    // The loop below reads four rows by index, one for each timing in the table. With fewer, the
    // routine ends and the state stays in step 1.
    if (rows.size() < 4) {
        rig::Debug::LogError("The installation screen " + OSVariantKey(*os) + " has too few rows");
        co_return;
    }
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[size_t(i)];
        const RowTicks& t = steps.rows[i];
        RowRunning(r, steps.style);
        if (t.loop) {
            for (int n = 0; n <= 100; ++n) {
                if (t.percent) SetRowText(r, r.name + " (" + std::to_string(n) + "%)");
                // Each looping row adds 101 x 0.002 = 0.202: three make 0.606 for Windows and four
                // make 0.808 for Linux. Step 2 sets its bar to 0.8 and goes on from there.
                AddBar(bar, 0.002f);
                co_await PacedWait{pace, SkillWait(t.a, t.b)};
                if (!Current(gen)) co_return;
            }
        } else {
            co_await PacedWait{pace, SkillWait(t.a, t.b)};
            if (!Current(gen)) co_return;
        }
        // The first three rows lose their percentage when done. The fourth never shows one, so its
        // text needs no restoring, and for Linux the whole list is hidden in place of that row.
        if (i < 3) {
            RowDone(r, steps.style);
            SetRowText(r, r.name);
        } else if (steps.style == RowStyle::Linux) {
            SetActive(list, false);
        } else {
            RowDone(r, steps.style);
        }
    }
    co_await PacedWait{pace,
                       steps.afterFixed ? steps.afterA : SkillWait(steps.afterA, steps.afterB)};
    if (!Current(gen)) co_return;
    SetActive(list, false);
    if (*family == OSFamily::WindowsXP) {
        SetActive(screen, "MainPanel/Dots", false);
        SetActive(screen, "MainPanel/InfoText", false);
        SetActive(screen, "MainPanel/Gradient", false);
    }
    SetActive(area, "LoadingCircle", true);
    SetActive(area, "RestartingText", true);
    co_await PacedWait{pace, SkillWait(steps.restartA, steps.restartB)};
    if (!Current(gen)) co_return;
    FinishState();
}

rig::Routine SoftwareController::OSInstallingStep2Routine(uint64_t gen) {
    // The package leaves the inventory and the system goes into the computer at once, in
    // one save: a turn-off during the screens below loses nothing.
    InstallPackage();
    // The copy for MACOS installs by itself and raises both flags, so its boot does not come
    // through here; for a Mac or an unknown family only the keyboard is hidden.
    auto family = OSInstallation::FamilyOf(*os);
    if (!family || *family == OSFamily::Mac) {
        SetActive(Keyboard.get(), false);
        co_return;
    }
    Pace pace;
    // Only the style is taken from the table; the times of this step are the same for all
    // families.
    const RowStyle style = StepsOf(*family).style;
    rig::GameObject* screen = KeyScreen("OSInstallingStep2");
    ShowScreen(screen);
    rig::GameObject* main = Child(screen, "MainPanel");
    SetActive(main, "RestartingText", false);
    rig::Slider* bar = OSInstallation::Step2Bar(*this, *family);
    SetBar(bar, 0.8f);
    co_await PacedWait{pace, SkillWait(0.5f, 1)};
    if (!Current(gen)) co_return;
    if (style != RowStyle::Linux) SetActive(main, "LoadingCircle", false);
    rig::GameObject* list = Child(main, "InstallationSteps");
    SetActive(list, true);
    if (*family == OSFamily::WindowsXP) {
        SetActive(main, "Dots", true);
        SetActive(main, "InfoText", true);
        SetActive(main, "Gradient", true);
    }
    std::vector<Row> rows = GatherRows(list, style == RowStyle::Linux);
    // The fifth row is the one this step runs. Linux shows only its bar and circle here and can do
    // without it.
    if (rows.size() < 5 && style != RowStyle::Linux) {
        rig::Debug::LogError("The installation screen " + OSVariantKey(*os) + " has too few rows");
        co_return;
    }
    // The first four rows belong to step 1 and are shown as finished, since the restart has hidden
    // the screens in between.
    for (size_t i = 0; i < rows.size() && i < 4; ++i) {
        if (style == RowStyle::Circle) {
            SetActive(rows[i].go, "Done", true);
            SetRowColor(rows[i], kRowGray);
        } else if (style == RowStyle::XP) {
            SetActive(rows[i].go, "Circle/Done", true);
            SetRowColor(rows[i], kRowWhite);
        } else {
            SetActive(rows[i].go, false);
        }
    }
    if (rows.size() > 4 && style != RowStyle::Linux) RowRunning(rows[4], style);
    // 101 ticks take the bar from 0.8 to about 1, in 1.01 s at full skill and 3.03 s at none.
    for (int n = 0; n <= 100; ++n) {
        AddBar(bar, 0.002f);
        co_await PacedWait{pace, SkillWait(0.01f, 0.02f)};
        if (!Current(gen)) co_return;
    }
    if (style == RowStyle::Linux)
        SetActive(list, false);
    else if (rows.size() > 4)
        RowDone(rows[4], style);
    co_await PacedWait{pace, SkillWait(0.5f, 1)};
    if (!Current(gen)) co_return;
    SetActive(list, false);
    if (*family == OSFamily::WindowsXP) {
        SetActive(main, "Dots", false);
        SetActive(main, "InfoText", false);
        SetActive(main, "Gradient", false);
    }
    SetActive(main, "LoadingCircle", true);
    SetActive(main, "RestartingText", true);
    co_await PacedWait{pace, SkillWait(0.5f, 1)};
    if (!Current(gen)) co_return;
    SetActive(Keyboard.get(), false);
    FinishState();
}

// The inventory is changed by hash, so PC() follows to make pc and the index match the record
// after the change.
bool SoftwareController::InstallPackage() {
    const bool done = OSInstallation::Install(pcHash_, *os);
    PC();
    return done;
}

void SoftwareController::MacCopy(uint64_t gen) {
    // Accepts a click only in the same step 1 that set up the button; one left over from before a
    // restart carries an older generation.
    if (!Current(gen) || softwareState != SoftwareState::OSInstallingStep1) return;
    rig::GameObject* screen = KeyScreen("OSInstallingStep2");
    rig::GameObject* cont = Child(screen, "MainPanel/ContinueButton");
    rig::GameObject* barObject = Child(screen, "MainPanel/ProgressBar");
    if (auto* b = cont ? cont->GetComponent<rig::Button>() : nullptr) {
        // The button doubles as the lock: it stays disabled during the copy, so a second click
        // cannot start another one. It is enabled again when the copy ends.
        if (!b->interactable()) return;
        b->SetInteractable(false);
    }
    SetActive(Keyboard.get(), true);
    if (auto* loading = cont ? cont->GetComponent<ButtonLoading>() : nullptr)
        loading->StartLoading();
    SetActive(cont, "LoadingCircle", true);
    rig::Ref<SoftwareController> self(this);
    // Every delay asks whether its panel is still there and still in this power-on: a
    // turned-off or destroyed panel's copy does nothing.
    auto live = [self, gen]() -> SoftwareController* {
        SoftwareController* c = self.get();
        return c && c->Current(gen) ? c : nullptr;
    };
    TimeService::Delay(2, [live] {
        SoftwareController* c = live();
        if (!c) return;
        rig::GameObject* scr = c->KeyScreen("OSInstallingStep2");
        rig::GameObject* btn = Child(scr, "MainPanel/ContinueButton");
        rig::GameObject* barGo = Child(scr, "MainPanel/ProgressBar");
        SetActive(btn, false);
        SetActive(barGo, true);
        if (auto* s = barGo ? barGo->GetComponent<rig::Slider>() : nullptr) s->SetValue(0);
        // All 2000 delays are set at once and counted from this moment, 5 ms apart, so frame times
        // do not add up: the bar takes 10 s and 2000 x 0.0005 fills it to 1. Skill plays no part.
        for (int n = 1; n <= 2000; ++n)
            TimeService::Delay(n * 0.005f, [live, n] {
                SoftwareController* c2 = live();
                if (!c2) return;
                rig::GameObject* scr2 = c2->KeyScreen("OSInstallingStep2");
                rig::GameObject* bar2 = Child(scr2, "MainPanel/ProgressBar");
                AddBar(bar2 ? bar2->GetComponent<rig::Slider>() : nullptr, 0.0005f);
                // Only the last tick goes on to bring the button back and schedule the end, two
                // seconds later.
                if (n != 2000) return;
                rig::GameObject* btn2 = Child(scr2, "MainPanel/ContinueButton");
                SetActive(btn2, true);
                SetActive(bar2, false);
                TimeService::Delay(2, [live] {
                    SoftwareController* c3 = live();
                    if (!c3) return;
                    rig::GameObject* btn3 =
                        Child(c3->KeyScreen("OSInstallingStep2"), "MainPanel/ContinueButton");
                    if (auto* loading = btn3 ? btn3->GetComponent<ButtonLoading>() : nullptr)
                        loading->StopLoading();
                    SetActive(btn3, "LoadingCircle", false);
                    SetButtonInteractable(btn3, true);
                    // The installation comes before the flags and the restart. With both flags up
                    // the next boot goes straight to loading and skips step 2, which would install
                    // the package a second time.
                    c3->InstallPackage();
                    c3->InstallationStep1Complete = true;
                    c3->InstallationStep2Complete = true;
                    SetActive(c3->Keyboard.get(), false);
                    // Comes last because it turns the computer off and raises the generation,
                    // after which live() gives null.
                    c3->Reboot();
                });
            });
    });
    (void)barObject;
}
