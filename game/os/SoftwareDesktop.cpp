// The system panel's desktop: a tile per installed program, the wallpaper program, the
// program installer and uninstaller, the maintenance programs, the benchmark, the games and
// the browser. What they change in the record goes through DesktopOperations, by the
// computer's hash, one edit each.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/LayoutRebuild.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/os/DesktopOperations.h"
#include "game/os/MediaViews.h"
#include "game/os/PanelParts.h"
#include "game/os/SoftwareController.h"
#include "game/os/VideoPlayer.h"
#include "game/pcmodel/PCFigures.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "services/Device.h"

using Caseworks::Data::OSDriversRelevance;
using Caseworks::Data::OSProgram;

namespace {

using namespace OSPanelParts;

// Used before one numbered or named child is switched on, so that at most one status, icon or part
// shows at a time. Only direct children are touched, and a null object is ignored.
void HideChildren(rig::GameObject* go) {
    if (go)
        for (rig::Transform* c : go->transform()->ChildrenView()) c->gameObject()->SetActive(false);
}
// An object that is null or has no Animation is skipped, so a template without the clip's object
// still runs the rest of a routine.
void Play(rig::GameObject* go, const std::string& clip) {
    if (go)
        if (auto* a = go->GetComponent<rig::Animation>()) a->Play(clip);
}
// Gives null both when the path leads nowhere and when the object there has no slider, so callers
// test the result before each use.
rig::Slider* SliderAt(rig::GameObject* root, const std::string& path) {
    rig::GameObject* go = Child(root, path);
    return go ? go->GetComponent<rig::Slider>() : nullptr;
}
void SetText(rig::GameObject* root, const std::string& path, const std::string& s) {
    if (rig::GameObject* go = Child(root, path))
        if (auto* t = go->GetComponent<rig::Text>()) t->SetText(s);
}
void SetColor(rig::GameObject* root, const std::string& path, rig::Color c) {
    if (rig::GameObject* go = Child(root, path))
        if (auto* g = go->GetComponent<rig::Graphic>()) g->SetColor(c);
}
void SetSprite(rig::GameObject* go, const rig::Sprite* sprite) {
    if (go)
        if (auto* i = go->GetComponent<rig::Image>()) i->sprite = sprite;
}
// Drops the fraction instead of rounding: 87.9 becomes "87", and -0.5 becomes "0".
std::string Truncated(float v) {
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

// Names in this list open the game layer and those in kWebGames open the browser. OpenProgram
// compares them letter for letter with a program's name, so a name missing from both lists opens
// nothing unless OpenProgram has its own branch for it.
const std::vector<std::string> kGames = {
    "GTAV",    "FORTNITE", "CSGO",         "MINECRAFT", "COD4", "DOTA2",   "GTASA",
    "PORTAL2", "PUBG",     "SUPERMARIO64", "WITCHER3",  "WOT",  "VALORANT"};
const std::vector<std::string> kWebGames = {
    "VENGE", "MOTO", "HIGHWAY", "RED BALL 2", "SUPER BUDDY RUN", "ANGRY BIRDS"};
bool In(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Turns a shared, constant catalogue record into one that the caller owns and may change without
// touching the catalogue. A null record gives null.
std::shared_ptr<OSProgram> Copy(const std::shared_ptr<const OSProgram>& p) {
    return p ? std::make_shared<OSProgram>(*p) : nullptr;
}

}  // namespace

// ---- the desktop

rig::GameObject* SoftwareController::Desktop() const {
    return KeyScreen("OSWorkSpace");
}

rig::GameObject* SoftwareController::Program(const std::string& name) const {
    return Child(Desktop(), "WorkSpace/" + name);
}

// The Mac keeps its tiles in the dock and version 11 inside a scroll view; the other systems put
// them straight into the content object. The Mac is tested first, so its version text plays no
// part.
rig::GameObject* SoftwareController::TileContainer() const {
    rig::GameObject* desk = Desktop();
    if (os->osName == "MACOS") return Child(desk, "TaskBar/ProgramTilesContent");
    if (os->version == "11")
        return Child(desk, "WorkSpace/ProgramTilesContent/Scroll View/Viewport/Content");
    return Child(desk, "WorkSpace/ProgramTilesContent");
}

// Hands over the present generation, so a later state change stops the routine during its pause.
// An inactive panel starts nothing.
void SoftwareController::OSWorkSpace() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(OSWorkSpaceRoutine(generation_));
}

// Rebuilds the tiles and the wallpaper from the computer's record while the desktop waits to be
// shown, then reveals it after the pause. A program installed while its progress bar was cut short
// by a turn-off therefore gets its tile here.
rig::Routine SoftwareController::OSWorkSpaceRoutine(uint64_t gen) {
    const bool mac = os->osName == "MACOS";
    // Versions 10 PRO, 10 HOME, XP and 7 and the Mac pause 0.5 seconds before the desktop appears;
    // another version, such as 11, pauses 0.3.
    const bool quick = !mac && os->version != "10 PRO" && os->version != "10 HOME" &&
                       os->version != "XP" && os->version != "7";
    const float pause = quick ? 0.3f : 0.5f;
    auto computer = PC();
    if (!computer) co_return;
    // The Mac has no default picture (GetWallPaperSpriteById gives null for it), so its images are
    // left as the template has them.
    if (!mac) {
        const rig::Sprite* picture = GetWallPaperSpriteById(computer->softWare.wallpaperId);
        for (auto& img : WallPaperImages)
            if (rig::Image* i = img.get()) i->sprite = picture;
    }
    // The old tiles are destroyed at once, not at a later point, because FitDockTiles counts the
    // container's children right after the new ones are added. Leftover tiles would be counted too
    // and shrink the dock.
    if (rig::GameObject* box = TileContainer()) {
        for (rig::Transform* child : box->transform()->ChildrenView())
            rig::Object::DestroyImmediate(child->gameObject());
        for (const auto& program : computer->softWare.programs)
            if (program) AddTile(program);
        FitDockTiles();
        if (auto* rt = dynamic_cast<rig::RectTransform*>(box->transform()))
            rig::LayoutRebuilder::MarkLayoutForRebuild(rt);
    }
    CloseAllPrograms();
    co_await rig::Wait{pause};
    // The state may have changed or the panel may have gone during the pause; showing the desktop
    // then would put it over a newer screen.
    if (!Current(gen)) co_return;
    rig::GameObject* desk = Desktop();
    if (desk) {
        if (auto* g = desk->GetComponent<rig::CanvasGroup>()) g->alpha = 1;
        desk->SetActive(true);
    }
    rig::Debug::Log("[" + OSVariantKey(*os) + "] OSWorkSpace");
    if (onOSWorkSpace) onOSWorkSpace();
}

// Adds one tile to the shown desktop and wires it to OpenProgram. It does not lay out the
// container: the callers run FitDockTiles and mark the layout once all their tiles are in.
void SoftwareController::AddTile(const std::shared_ptr<OSProgram>& program) {
    rig::GameObject* box = TileContainer();
    const bool mac = os->osName == "MACOS";
    rig::GameObject* tpl = mac ? MacProgramTilePrefab.get() : ProgramTilePrefab.get();
    if (!box || !tpl || !program) return;
    rig::GameObject* tile = rig::GameObject::Instantiate(tpl, box->transform(), false);
    // Uninstall later finds the tile in the container by this name, so it has to stay equal to the
    // program's name.
    tile->SetName(program->programName);
    tile->SetActive(true);
    const rig::Sprite* picture = program->ProgramSprite();
    // A Mac tile is itself the picture, while the other template holds it in a child called
    // "Image".
    SetSprite(mac ? tile : Child(tile, "Image"), picture);
    SetText(tile, "Name", program->programName);
    if (auto* b = tile->GetComponent<rig::Button>()) {
        // The listener keeps the program's record alive but holds the panel only by a checked
        // reference, so a click after the panel has gone does nothing.
        rig::Ref<SoftwareController> self(this);
        b->onClick.AddListener([self, program] {
            if (SoftwareController* c = self.get()) c->OpenProgram(program);
        });
    }
}

// The Mac's dock keeps one row within its bar: while the tiles at their full size would run
// past its ends, every tile shrinks alike (square, as the picture keeps its aspect), and
// grows back as programs leave. `leaving` is a tile on its way out, not counted.
void SoftwareController::FitDockTiles(const rig::GameObject* leaving) {
    if (os->osName != "MACOS") return;
    rig::GameObject* box = TileContainer();
    rig::GameObject* tpl = MacProgramTilePrefab.get();
    if (!box || !tpl) return;
    auto* bar = dynamic_cast<rig::RectTransform*>(box->transform());
    auto* full = dynamic_cast<rig::RectTransform*>(tpl->transform());
    if (!bar || !full) return;
    // The room for tiles is the bar's width less its side padding. A bar without a horizontal
    // layout group counts as having neither padding nor spacing.
    float room = bar->rect().width;
    float spacing = 0;
    if (auto* row = box->GetComponent<rig::HorizontalLayoutGroup>()) {
        room -= float(row->padding.horizontal());
        spacing = row->spacing;
    }
    std::vector<rig::RectTransform*> tiles;
    for (rig::Transform* child : box->transform()->ChildrenView())
        if (child->gameObject() != leaving)
            if (auto* rt = dynamic_cast<rig::RectTransform*>(child)) tiles.push_back(rt);
    if (tiles.empty()) return;
    const float n = float(tiles.size());
    // With 600 of room, spacing 10 and 8 tiles, each may be (600 - 70) / 8 = 66.25 wide, so a
    // template tile of 80 shrinks to 66.25. With 5 tiles the share is 112 and the template's 80
    // holds. The floor of 1 keeps the size positive when the spacing alone fills the bar.
    const float fits = (room - spacing * (n - 1)) / n;
    const float side = std::max(1.0f, std::min(full->sizeDelta().x, fits));
    for (rig::RectTransform* rt : tiles)
        rt->SetSizeDelta({side, side * full->sizeDelta().y / full->sizeDelta().x});
    rig::LayoutRebuilder::MarkLayoutForRebuild(bar);
}

// Closes what is open before anything else, while `openedProgram` still names the old window, and
// then picks the opener by name. A null program thus only closes, and an unknown name leaves the
// bare desktop.
void SoftwareController::OpenProgram(std::shared_ptr<OSProgram> program) {
    CloseAllPrograms();
    if (!program) return;
    const std::string& name = program->programName;
    if (name == "DRIVERPACK")
        OpenDriverPack();
    else if (name == "CCLEANER")
        OpenCCleaner();
    else if (name == "AVAST" || name == "ESET")
        OpenAntivirus(program);
    else if (name == "GEEKBENCH")
        OpenBenchmark();
    else if (name == "WALL")
        OpenWALL();
    else if (In(kGames, name))
        OpenGame(program);
    else if (name == "CHROME")
        OpenBrowser();
    else if (In(kWebGames, name))
        PlayGameBrowser(program);
}

// Hides the installer, the uninstaller, the game layer and the window of the last opened program.
// The openers set `openedProgram` for this reason: a window opened without it would stay on the
// screen when the next program starts.
void SoftwareController::CloseAllPrograms() {
    CloseProgramsInstaller();
    CloseProgramsUninstaller();
    SetActive(Desktop(), "GameLayer", false);
    if (openedProgram && !openedProgram->programName.empty())
        SetActive(Program(openedProgram->programName), false);
}

// Custom ids count from 1 and the list from 0: with 5 pictures, id 1 gives entry 0, id 5 gives
// entry 4, and id 6 falls through to the default.
const rig::Sprite* SoftwareController::GetWallPaperSpriteById(int id) const {
    if (id >= 1 && id <= int(CustomWallpapers.size())) return CustomWallpapers[size_t(id - 1)];
    // Id 0, and an id no picture of this template has (a save from a template with more
    // of them): the family's default.
    if (os->version == "10 PRO" || os->version == "10 HOME") return WindowsDefaultWallpaper;
    if (os->version == "XP") return WindowsXPDefaultWallpaper;
    if (os->version == "7") return Windows7DefaultWallpaper;
    if (os->version == "11") return Windows11DefaultWallpaper;
    // Linux is known by its system name, not by a version, so it comes after the version tests.
    if (os->osName == "LINUX") return LinuxDefaultWallpaper;
    return nullptr;
}

// Changes only the preview inside the wallpaper program. The desktop's own pictures are set
// separately by WallPaperPrev, WallPaperNext and OSWorkSpaceRoutine.
void SoftwareController::ShowWallpaper(int id) {
    const rig::Sprite* picture = GetWallPaperSpriteById(id);
    SetSprite(Child(Program("WALL"), "WallPaper"), picture);
}

void SoftwareController::OpenWALL() {
    SetActive(Program("WALL"), true);
    openedProgram = Copy(OSProgram::WALL);
    auto computer = PC();
    // Browsing starts from the picture saved for this computer, so the first press of an arrow
    // moves on from what the desktop shows. Without a computer it starts from the default.
    wallId_ = computer ? computer->softWare.wallpaperId : 0;
    ShowWallpaper(wallId_);
}

// Steps back through a ring of n + 1 ids, the default 0 and the custom pictures 1 to n. With 5
// pictures, 3 goes to 2, 1 goes to 0, and 0 wraps round to 5.
void SoftwareController::WallPaperPrev() {
    const int n = int(CustomWallpapers.size());
    wallId_ = wallId_ - 1 < 0 ? n : wallId_ - 1;
    // A saved id can lie past the pictures this template has: with 5 pictures a saved 9 steps to 8
    // and is then brought to 5, the last real one.
    if (wallId_ > n) wallId_ = n;
    DesktopOperations::SetWallpaper(pcHash_, wallId_);
    const rig::Sprite* picture = GetWallPaperSpriteById(wallId_);
    for (auto& img : WallPaperImages)
        if (rig::Image* i = img.get()) i->sprite = picture;
    ShowWallpaper(wallId_);
}

// The same ring forwards: with 5 pictures, 0 goes to 1 and 5 wraps to the default 0. A saved id
// past the end, such as 9, also lands on 0.
void SoftwareController::WallPaperNext() {
    const int n = int(CustomWallpapers.size());
    wallId_ = wallId_ + 1 > n ? 0 : wallId_ + 1;
    // Each step is written to the computer's record at once, so there is no separate confirmation
    // and leaving the program keeps the last picture seen.
    DesktopOperations::SetWallpaper(pcHash_, wallId_);
    const rig::Sprite* picture = GetWallPaperSpriteById(wallId_);
    for (auto& img : WallPaperImages)
        if (rig::Image* i = img.get()) i->sprite = picture;
    ShowWallpaper(wallId_);
}

// ---- the installer

void SoftwareController::OpenProgramsInstaller() {
    ProgramsInstallerSelectInventoryFilter();
    SetActive(Program("ProgramsInstallerPanel"), true);
    // Selecting the internet list last leaves it switched on; the player's own programs appear
    // inside that same list, in "Content2".
    ProgramsInstallerSelectInternetFilter();
}

void SoftwareController::CloseProgramsInstaller() {
    SetActive(Program("ProgramsInstallerPanel"), false);
}

void SoftwareController::ProgramsInstallerSelectInternetFilter() {
    SetActive(Program("ProgramsInstallerPanel"), "InternetPrograms", true);
    ProgramsInstallerSelectInventoryFilter();
}

// Rebuilds the cards of the player's own programs from the inventory. It runs again after each
// installation, so that the cards match what the inventory then holds.
void SoftwareController::ProgramsInstallerSelectInventoryFilter() {
    rig::GameObject* owned = Child(Program("ProgramsInstallerPanel"),
                                   "InternetPrograms/Scroll View/Viewport/Content/Content2");
    if (!owned) return;
    for (rig::Transform* child : owned->transform()->ChildrenView())
        rig::Object::DestroyImmediate(child->gameObject());
    auto user = Caseworks::User::DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    // The old cards are already gone at this point, so without a user, an inventory or a card
    // template the list stays empty instead of showing stale cards.
    if (!inv || !selectableFlexPrefab.get()) return;
    for (const auto& program : inv->osP) {
        if (!program) continue;
        rig::GameObject* card =
            rig::GameObject::Instantiate(selectableFlexPrefab.get(), owned->transform(), false);
        card->SetName(program->programName);
        card->SetActive(true);
        if (auto* flex = card->GetComponent<SelectableFlex>()) {
            rig::Ref<SoftwareController> self(this);
            // The select action owns its own pointer to the record, so the program still exists
            // while it is being installed even if the inventory has let go of it.
            std::shared_ptr<OSProgram> chosen = program;
            flex->Init(
                program,
                [self, chosen] {
                    SoftwareController* c = self.get();
                    return c && c->InstallFromInventory(chosen);
                },
                [] { return false; });
        }
    }
    if (auto* rt = dynamic_cast<rig::RectTransform*>(owned->transform()))
        rig::LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Installs an owned program: the record is changed first, and the progress panel is run
// afterwards. Turning the computer off halfway therefore stops the bar and AfterInstall but does
// not undo the installation. The result tells the card whether the selection was accepted, not
// whether the bar has finished.
bool SoftwareController::InstallFromInventory(std::shared_ptr<OSProgram> program) {
    auto computer = PC();
    if (!computer || !program) return false;
    // One computer holds a program of a given name once. A second one is refused with a message
    // before either the inventory or the computer is touched.
    if (DesktopOperations::HasProgram(*computer, program->programName)) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("popupErrorInstalledProgram"));
        return false;
    }
    if (!DesktopOperations::InstallProgram(pcHash_, program, program->hwHash)) return false;
    rig::Ref<SoftwareController> self(this);
    const uint64_t power = power_;
    StartCoroutine(InstallRoutine(power, program, [self, program] {
        if (SoftwareController* c = self.get()) c->AfterInstall(program->programName, program);
    }));
    return true;
}

// The common end of an installation from the inventory and from a download. The record already
// holds the program, so this only brings the screen up to date and then tells the hook, which the
// tutorial may be waiting on.
void SoftwareController::AfterInstall(const std::string& programName,
                                      const std::shared_ptr<OSProgram>& program) {
    AddTile(program);
    FitDockTiles();
    if (os->osName == "MACOS")
        if (rig::GameObject* box = TileContainer())
            if (auto* r = box->GetComponent<LayoutRebuild>()) r->Rebuild();
    if (rig::GameObject* box = TileContainer())
        if (auto* rt = dynamic_cast<rig::RectTransform*>(box->transform()))
            rig::LayoutRebuilder::MarkLayoutForRebuild(rt);
    ProgramsInstallerSelectInventoryFilter();
    if (onProgramInstalled) onProgramInstalled();
    if (os->osName != "MACOS") rig::Debug::Log("Installing ended");
    (void)programName;
}

// Runs in two stages: DownloadRoutine fills the button's ring, and its end action edits the record
// and starts InstallRoutine. The name has to match both a record in InternetPrograms and a card
// object in the list; otherwise only a warning is logged.
void SoftwareController::StartDownloading(std::string programName) {
    std::shared_ptr<const OSProgram> free;
    for (const auto& p : OSProgram::InternetPrograms)
        if (p && p->programName == programName) {
            free = p;
            break;
        }
    rig::GameObject* installer = Program("ProgramsInstallerPanel");
    rig::GameObject* card =
        Child(installer, "InternetPrograms/Scroll View/Viewport/Content/" + programName);
    if (!free || !card) {
        rig::Debug::LogWarning("Nothing to download under the name " + programName);
        return;
    }
    rig::GameObject* button = Child(card, "MainPanel/DownloadButton");
    SetActive(button, "DownloadIcon", false);
    SetActive(button, "DownloadProgress", true);
    SetActive(installer, "InternetPrograms/Scroll View/NoItems", false);
    rig::GameObject* fill = Child(button, "DownloadProgress");
    rig::Ref<rig::Image> image(fill ? fill->GetComponent<rig::Image>() : nullptr);
    rig::Ref<SoftwareController> self(this);
    // The button and the panel are held by checked references because the end action runs after
    // many waits, when either may have been destroyed.
    rig::Ref<rig::GameObject> buttonRef(button);
    const uint64_t power = power_;
    StartCoroutine(DownloadRoutine(power, image, [self, buttonRef, free, programName, power] {
        SoftwareController* c = self.get();
        if (!c || !c->Powered(power)) return;
        rig::GameObject* b = buttonRef.get();
        SetActive(b, "DownloadIcon", true);
        SetActive(b, "DownloadProgress", false);
        rig::GameObject* inst = c->Program("ProgramsInstallerPanel");
        auto computer = c->PC();
        if (!computer) return;
        // Checked after the download and not before it, because the same program may have been
        // installed while the ring was filling. The download is then dropped with a message.
        if (DesktopOperations::HasProgram(*computer, programName)) {
            SetActive(inst, "InternetPrograms/Scroll View/NoItems", true);
            PopupDialog::Show(PopupType::Error,
                              LanguageTranslator::TranslateByKey("popupErrorInstalledProgram"));
            return;
        }
        // Each computer gets its own copy of the shared record.
        auto program = Copy(free);
        // The record is edited before the progress panel starts, as in InstallFromInventory. A
        // refused edit ends here and shows no installation.
        if (!DesktopOperations::InstallProgram(c->pcHash_, program, "")) return;
        rig::Ref<SoftwareController> again(c);
        c->StartCoroutine(c->InstallRoutine(power, program, [again, program] {
            SoftwareController* c2 = again.get();
            if (!c2) return;
            c2->AfterInstall(program->programName, program);
            SetActive(c2->Program("ProgramsInstallerPanel"), "InternetPrograms/Scroll View/NoItems",
                      true);
        }));
    }));
}

// Fills the ring in 100 steps of 0.01 and then calls `end`. A turn-off ends the routine without
// calling it, so an interrupted download installs nothing.
rig::Routine SoftwareController::DownloadRoutine(uint64_t power, rig::Ref<rig::Image> image,
                                                 std::function<void()> end) {
    Pace pace;
    if (rig::Image* i = image.get()) i->SetFillAmount(0);
    // The step is 0.01 + (1 - s) * 0.02 seconds: at skill 0 it is 0.03, about 3 seconds for the
    // ring, and at skill 1 it is 0.01, about 1 second.
    const float step = SkillWait(0.01f, 0.02f);
    for (int n = 0; n < 100; ++n) {
        if (rig::Image* i = image.get()) i->SetFillAmount(i->fillAmount() + 0.01f);
        co_await PacedWait{pace, step};
        if (!Powered(power)) co_return;
    }
    end();
}

// Shows the progress of an installation that the caller has already written to the record. The raw
// pointers found at the top are used only before the first wait; the slider is kept as a checked
// reference because it is needed after each one.
rig::Routine SoftwareController::InstallRoutine(uint64_t power, std::shared_ptr<OSProgram> program,
                                                std::function<void()> end) {
    Pace pace;
    rig::GameObject* installer = Program("ProgramsInstallerPanel");
    rig::GameObject* view = Child(installer, "InstallingProgramPanel");
    SetActive(installer, "InternetPrograms/Scroll View/NoItems", false);
    rig::GameObject* icons = Child(view, "ProgramIcons");
    HideChildren(icons);
    // The icon objects carry the programs' names, so a program without one there has no icon to
    // show.
    SetActive(icons, program->programName, true);
    rig::Ref<rig::Slider> bar(SliderAt(view, "InstallProgressBar"));
    if (rig::Slider* s = bar.get()) s->SetValue(0);
    SetActive(view, true);
    // At skill 0 a step takes 0.05 seconds and the 200 steps about 10 seconds; at skill 1 a step
    // takes 0.01 and the whole about 2.
    const float step = SkillWait(0.01f, 0.04f);
    for (int n = 1; n <= 200; ++n) {
        co_await PacedWait{pace, step};
        if (!Powered(power)) co_return;
        // Happens once, with the bar at 130 * 0.005 = 0.65. A computer turned off before that
        // keeps the program but gets no leftovers from it.
        if (n == 131) {
            // What every installation leaves behind: a virus one time in three, and junk.
            const int r = rig::Random::Range(1, 4);
            const int trash = rig::Random::Range(0, 250);
            // A draw of 1 or 2 gives max(0, r - 2) = 0 viruses, and a draw of 3 gives 1.
            DesktopOperations::AddLeftovers(pcHash_, std::max(0, r - 2), trash);
        }
        if (rig::Slider* s = bar.get()) s->SetValue(s->value() + 0.005f);
    }
    // Looked up again, because the pointer from before the waits may no longer be valid.
    installer = Program("ProgramsInstallerPanel");
    SetActive(installer, "InternetPrograms/Scroll View/NoItems", true);
    SetActive(Child(installer, "InstallingProgramPanel"), false);
    end();
}

// ---- the uninstaller

void SoftwareController::OpenProgramsUninstaller() {
    rig::GameObject* panel = Program("ProgramsUninstallerPanel");
    rig::GameObject* content = Child(panel, "Scroll View/Viewport/Content");
    if (content) {
        for (rig::Transform* child : content->transform()->ChildrenView())
            rig::Object::DestroyImmediate(child->gameObject());
        auto computer = PC();
        if (computer && UninstallProgramTilePrefab.get())
            for (const auto& program : computer->softWare.programs) {
                if (!program) continue;
                rig::GameObject* tile = rig::GameObject::Instantiate(
                    UninstallProgramTilePrefab.get(), content->transform(), false);
                tile->SetName(program->programName);
                tile->SetActive(true);
                SetSprite(Child(tile, "Icon"), program->ProgramSprite());
                SetText(tile, "Name", program->programName);
                if (auto* b = tile->GetComponent<rig::Button>()) {
                    rig::Ref<SoftwareController> self(this);
                    rig::Ref<rig::GameObject> tileRef(tile);
                    // The tile passes itself to Uninstall through a checked reference, which gives
                    // null if a rebuild has destroyed it; Uninstall accepts a null tile.
                    b->onClick.AddListener([self, program, tileRef] {
                        if (SoftwareController* c = self.get())
                            c->Uninstall(program, tileRef.get());
                    });
                }
            }
        if (auto* rt = dynamic_cast<rig::RectTransform*>(content->transform()))
            rig::LayoutRebuilder::MarkLayoutForRebuild(rt);
    }
    SetActive(panel, "RemoveButton/Content", true);
    SetActive(panel, "RemoveButton/LoadingCircle", false);
    SetActive(panel, true);
}

void SoftwareController::CloseProgramsUninstaller() {
    SetActive(Program("ProgramsUninstallerPanel"), false);
}

// Takes the program off the uninstaller's list and off the desktop, and then out of the record.
// The record is changed at once, without waiting for the disappearing animations.
void SoftwareController::Uninstall(std::shared_ptr<OSProgram> program, rig::GameObject* tile) {
    if (!program) return;
    if (tile) {
        // A tile tapped twice is removed once.
        if (auto* b = tile->GetComponent<rig::Button>()) b->SetInteractable(false);
        Play(tile, "ProgramTileDisappear");
    }
    if (rig::GameObject* box = TileContainer())
        if (rig::GameObject* desk = Child(box, program->programName)) {
            if (os->osName == "MACOS") {
                // Destroy may leave the tile in the dock for a moment, so it is passed to
                // FitDockTiles as the one not to count. Otherwise the remaining tiles would be
                // sized for one tile too many.
                rig::Object::Destroy(desk);
                FitDockTiles(desk);
            } else
                Play(desk, "ProgramTileDisappear");
        }
    RemoveProgram(program);
}

// Removal goes by the program's name, not by the record passed in, so another copy with the same
// name serves equally well.
void SoftwareController::RemoveProgram(std::shared_ptr<OSProgram> program) {
    if (program) DesktopOperations::RemovePrograms(pcHash_, program->programName);
}

// ---- the maintenance programs

void SoftwareController::DriverPackSetStatus(OSDriversRelevance state) {
    rig::GameObject* statuses = Child(Program("DRIVERPACK"), "Statuses");
    HideChildren(statuses);
    SetActive(statuses, std::to_string(int(state)), true);
}

void SoftwareController::OpenDriverPack() {
    auto computer = PC();
    DriverPackSetStatus(computer ? computer->softWare.driversRelevance
                                 : OSDriversRelevance::NotInstalled);
    SetActive(Program("DRIVERPACK"), true);
    openedProgram = Copy(OSProgram::DRIVERPACK);
}

// Passes the power count and not the state's generation, so the search goes on through a change of
// state and stops only when the computer goes off or the panel goes away.
void SoftwareController::StartSearchingDrivers() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(SearchingDriversRoutine(power_));
}

// Walks through four steps of 2 seconds each, about 8 seconds in all. The drivers are recorded as
// fresh only after the last step, so a turn-off during the search leaves the old status in the
// record.
rig::Routine SoftwareController::SearchingDriversRoutine(uint64_t power) {
    Pace pace;
    rig::Ref<rig::GameObject> window(Program("DRIVERPACK"));
    auto step = [&](int i) { return Child(window.get(), "ProgressPanel/" + std::to_string(i)); };
    auto paint = [](rig::GameObject* s, rig::Color c) {
        SetColor(s, "Icon", c);
        SetColor(s, "Text", c);
    };
    // Clears the marks and colours of an earlier search, since the window keeps its objects
    // between runs.
    for (int i = 0; i < 4; ++i) {
        SetActive(step(i), "LoadingCircle", false);
        SetActive(step(i), "Done", false);
        paint(step(i), DriverPackStepIdleColor);
    }
    Play(window.get(), "DriverPackStart");
    for (int i = 0; i < 4; ++i) {
        SetActive(step(i), "LoadingCircle", true);
        paint(step(i), DriverPackStepWaitingColor);
        co_await PacedWait{pace, 2};
        if (!Powered(power)) co_return;
        SetActive(step(i), "LoadingCircle", false);
        SetActive(step(i), "Done", true);
        paint(step(i), DriverPackStepDoneColor);
    }
    Play(window.get(), "DriverPackEnd");
    DesktopOperations::SetDrivers(pcHash_, OSDriversRelevance::Fresh);
    DriverPackSetStatus(OSDriversRelevance::Fresh);
    // The search button may be pressed again only when no tutorial is playing, which keeps the
    // player from starting a second search in the middle of a lesson.
    if (rig::GameObject* b = Child(window.get(), "MainPanel/SearchButton"))
        if (auto* button = b->GetComponent<rig::Button>())
            button->SetInteractable(!TutorialController::isPlaying);
    if (onDriverPackProcessed) onDriverPackProcessed();
}

void SoftwareController::OpenCCleaner() {
    SetActive(Program("CCLEANER"), true);
    openedProgram = Copy(OSProgram::CCLEANER);
}

void SoftwareController::StartTrashScanning() {
    if (gameObject()->activeInHierarchy())
        StartCoroutine(ScanRoutine(power_, rig::Ref<rig::GameObject>(Program("CCLEANER")), true));
}

void SoftwareController::StartTrashCleaning() {
    if (gameObject()->activeInHierarchy())
        StartCoroutine(CleanRoutine(power_, rig::Ref<rig::GameObject>(Program("CCLEANER")), true));
}

// Two programs share this path, so the window comes from the program's own name. `openedProgram`
// must be set here, because scanning and cleaning read it to find the window they work on.
void SoftwareController::OpenAntivirus(std::shared_ptr<OSProgram> program) {
    if (!program) return;
    SetActive(Program(program->programName), true);
    openedProgram = program;
}

// Works on the window of the program opened last, AVAST or ESET alike, and does nothing if no
// program has been opened.
void SoftwareController::StartVirusesScanning() {
    if (!openedProgram || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(
        ScanRoutine(power_, rig::Ref<rig::GameObject>(Program(openedProgram->programName)), false));
}

void SoftwareController::StartVirusesCleaning() {
    if (!openedProgram || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(CleanRoutine(
        power_, rig::Ref<rig::GameObject>(Program(openedProgram->programName)), false));
}

namespace {

// The cleaner and both antivirus windows share one set of child names, which lets a single scan
// and a single clean routine serve them all. Both buttons are hidden during a run, so a second one
// cannot be started from the window.
void RunStart(rig::GameObject* w) {
    SetActive(w, "ProgressBar", true);
    SetActive(w, "LoadingCircle", true);
    SetActive(w, "Statuses", false);
    SetActive(w, "SearchButton", false);
    SetActive(w, "ClearButton", false);
    if (rig::Slider* s = SliderAt(w, "ProgressBar")) s->SetValue(0);
}
// Leaves the status area on but all its messages off and both buttons still hidden. The caller has
// to choose the message and the button that follow.
void RunEnd(rig::GameObject* w) {
    SetActive(w, "ProgressBar", false);
    SetActive(w, "LoadingCircle", false);
    HideChildren(Child(w, "Statuses"));
    SetActive(w, "Statuses", true);
}

}  // namespace

// Fills the bar in 200 steps of 0.02 seconds, about 4 seconds, and only then reads the count, so a
// change made during the scan is included. `trash` chooses between the junk size and the number of
// viruses.
rig::Routine SoftwareController::ScanRoutine(uint64_t power, rig::Ref<rig::GameObject> window,
                                             bool trash) {
    Pace pace;
    RunStart(window.get());
    for (int n = 0; n < 200; ++n) {
        if (rig::Slider* s = SliderAt(window.get(), "ProgressBar"))
            s->SetValue(s->value() + 0.005f);
        co_await PacedWait{pace, 0.02f};
        if (!Powered(power)) co_return;
    }
    rig::GameObject* w = window.get();
    RunEnd(w);
    auto computer = PC();
    const int counted =
        !computer ? 0 : (trash ? computer->softWare.trashSize : computer->softWare.viruses);
    // Nothing found, or no computer any more, shows status 2 and lets the player scan again.
    // Otherwise status 1 appears and the button for cleaning follows.
    if (counted < 1) {
        SetActive(w, "Statuses/2", true);
        SetActive(w, "SearchButton", true);
        co_return;
    }
    SetActive(w, "Statuses/1", true);
    if (!trash) {
        SetActive(w, "ClearButton", true);
        co_return;
    }
    co_await PacedWait{pace, 0.05f};
    if (!Powered(power)) co_return;
    // The message of the template, with its amount replaced by this scan's.
    std::string message = LanguageTranslator::TranslateByKey("osCleanerFound");
    // Only the five characters "560MB" are replaced: with 137 found they become "137MB". A
    // translation without that text is shown unchanged.
    if (size_t at = message.find("560MB"); at != std::string::npos)
        message.replace(at, 5, std::to_string(counted) + "MB");
    SetText(window.get(), "Statuses/1/MainText", message);
    SetActive(window.get(), "ClearButton", true);
}

// The record is cleared only after the full bar, about 4 seconds, so a turn-off before that keeps
// the junk or viruses. The window then ends as it does after a scan that found nothing.
rig::Routine SoftwareController::CleanRoutine(uint64_t power, rig::Ref<rig::GameObject> window,
                                              bool trash) {
    Pace pace;
    RunStart(window.get());
    for (int n = 0; n < 200; ++n) {
        if (rig::Slider* s = SliderAt(window.get(), "ProgressBar"))
            s->SetValue(s->value() + 0.005f);
        co_await PacedWait{pace, 0.02f};
        if (!Powered(power)) co_return;
    }
    if (trash)
        DesktopOperations::ClearTrash(pcHash_);
    else
        DesktopOperations::ClearViruses(pcHash_);
    rig::GameObject* w = window.get();
    RunEnd(w);
    SetActive(w, "Statuses/2", true);
    SetActive(w, "SearchButton", true);
}

// ---- the benchmark

const GameRequirement* SoftwareController::FindGameRequirement(const std::string& name) const {
    for (const auto& e : gameRequirements)
        if (e.gameName == name) return &e;
    return nullptr;
}

float SoftwareController::FrameRate(float multiplier, const Caseworks::Data::PCEvaluation& e,
                                    int viruses) {
    // With a multiplier of 0.5 and scores adding up to 120 the rate is 60; 3 viruses bring it to
    // 30, and 6 would give 0, which is raised to 5.
    const float fps = multiplier * (e.vc + e.cpu + e.ram);
    return std::clamp(fps - 10.0f * float(viruses), 5.0f, 1000.0f);
}

void SoftwareController::OpenBenchmark() {
    SetActive(Program("GEEKBENCH"), true);
    openedProgram = Copy(OSProgram::GEEKBENCH);
}

void SoftwareController::StartBenchmarking() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(BenchmarkingRoutine(power_));
}

// Shows the loading panel for 1600 steps of 0.0125 seconds, about 20 seconds, while
// BenchmarkVideoRoutine plays alongside. The video part takes 9 + 0.2 + 10 = 19.2 seconds, so it
// has handed the screen back shortly before the results appear.
rig::Routine SoftwareController::BenchmarkingRoutine(uint64_t power) {
    Pace pace;
    rig::Ref<rig::GameObject> window(Program("GEEKBENCH"));
    SetActive(window.get(), "BenchmarkResults", false);
    SetActive(window.get(), "StartButton", false);
    SetActive(window.get(), "LoadingPanel", true);
    auto loading = [&]() -> rig::Image* {
        rig::GameObject* v = Child(window.get(), "LoadingPanel/LoadingValue");
        return v ? v->GetComponent<rig::Image>() : nullptr;
    };
    if (rig::Image* i = loading()) i->SetFillAmount(0);
    StartCoroutine(BenchmarkVideoRoutine(power));
    for (int n = 0; n < 1600; ++n) {
        // The eight part captions, 0 to 7, change each 200 steps, or about 2.5 seconds: step 0
        // shows part 0 and step 1400 shows part 7.
        if (n % 200 == 0) {
            rig::GameObject* parts = Child(window.get(), "LoadingPanel/Parts");
            HideChildren(parts);
            SetActive(parts, std::to_string(n / 200), true);
        }
        // 1600 steps of 0.000625 add up to 1, a full bar.
        if (rig::Image* i = loading()) i->SetFillAmount(i->fillAmount() + 0.000625f);
        co_await PacedWait{pace, 0.0125f};
        if (!Powered(power)) co_return;
    }
    rig::GameObject* w = window.get();
    SetActive(w, "BenchmarkResults", true);
    SetActive(w, "StartButton", true);
    SetActive(w, "LoadingPanel", false);
    auto computer = PC();
    if (!computer) co_return;
    const auto e = Caseworks::Data::GetBenchmarkEvaluation(*computer);
    // The first of each pair is the name of the row's object in the template, so it is part of the
    // path and not a label to translate.
    const std::pair<const char*, float> rows[] = {
        {"MB", e.mb},         {"CPU", e.cpu}, {"RAM", e.ram},   {"VC", e.vc},
        {"DRIVES", e.drives}, {"PS", e.ps},   {"COOL", e.cool}, {"OS", e.os}};
    for (const auto& [name, value] : rows)
        SetText(w, std::string("BenchmarkResults/Parts/") + name + "/Value", Truncated(value));
    // The sum is truncated after adding, so it can exceed the sum of the rows shown: 10.6 and 10.6
    // appear as 10 and 10 but add up to 21.
    SetText(w, "BenchmarkResults/Summ/Value", Truncated(e.GetSumm()));
}

rig::Routine SoftwareController::BenchmarkVideoRoutine(uint64_t power) {
    Pace pace;
    // This starts a new generation, so the benchmark's two routines check the power count instead;
    // with the generation they would stop themselves here.
    SetState(SoftwareState::OSGaming);
    co_await PacedWait{pace, 9};
    if (!Powered(power)) co_return;
    auto computer = PC();
    if (!computer) co_return;
    // Without an entry the frame rate is still worked out, with a multiplier of 1.
    const GameRequirement* entry = FindGameRequirement("3DMARK");
    const float fps =
        FrameRate(entry ? entry->performanceMultiplier : 1,
                  Caseworks::Data::GetBenchmarkEvaluation(*computer), computer->softWare.viruses);
    rig::GameObject* layer = Child(Desktop(), "GameLayer");
    SetActive(layer, true);
    // The benchmark uses the same layer as the games, so the menu must be off or it would show
    // along with the video.
    SetActive(layer, "GameMenu", false);
    co_await PacedWait{pace, 0.2f};
    if (!Powered(power)) co_return;
    rig::Ref<rig::GameObject> video(Child(layer, "Video"));
    if (auto* stream = video ? video->GetComponent<StreamVideo>() : nullptr) {
        stream->SetClip(entry ? entry->videoClip : "");
        // The action may run after the panel has gone, so it reaches the video through a checked
        // reference. It shows the video and gives the counter the same frame rate that the clip is
        // played at.
        stream->Play(fps, [video, fps] {
            rig::GameObject* v = video.get();
            if (!v) return;
            v->SetActive(true);
            if (auto* g = v->GetComponent<rig::CanvasGroup>()) g->alpha = 1;
            if (rig::GameObject* panel = Child(v, "FPSPanel"))
                if (auto* counter = panel->GetComponent<FPSGameController>()) {
                    counter->targetFPS = fps;
                    counter->FPSUpdator();
                }
        });
    }
    co_await PacedWait{pace, 10};
    if (!Powered(power)) co_return;
    if (rig::GameObject* v = video.get()) {
        if (auto* g = v->GetComponent<rig::CanvasGroup>()) g->alpha = 0;
        if (auto* stream = v->GetComponent<StreamVideo>()) stream->Stop();
    }
    // The state goes back to the desktop first, then the layer is hidden, and the benchmark window
    // is opened again last, so that the results have an open window to appear in.
    SetState(SoftwareState::OSWorkSpace);
    SetActive(Child(Desktop(), "GameLayer"), false);
    OpenBenchmark();
}

// ---- the games

void SoftwareController::OpenGame(std::shared_ptr<OSProgram> game) {
    if (!game) return;
    openedGame = game;
    rig::GameObject* layer = Child(Desktop(), "GameLayer");
    rig::GameObject* menu = Child(layer, "GameMenu");
    const GameRequirement* entry = FindGameRequirement(game->programName);
    if (menu)
        if (auto* img = menu->GetComponent<rig::Image>()) {
            // A game without an entry shows a plain menu and plays no clip.
            img->sprite = entry ? entry->menuBackground : nullptr;
            // White leaves the menu picture untinted. Without a picture the colour itself is what
            // shows, a dark grey.
            img->SetColor(entry ? rig::Color::white() : rig::Color(0.1f, 0.1f, 0.12f, 1));
        }
    SetActive(menu, true);
    if (rig::GameObject* v = Child(layer, "Video"))
        if (auto* g = v->GetComponent<rig::CanvasGroup>()) g->alpha = 0;
    SetActive(layer, true);
}

void SoftwareController::PlayGame() {
    if (!openedGame) return;
    if (!FindGameRequirement(openedGame->programName)) {
        rig::Debug::LogWarning("The game " + openedGame->programName + " has no clip to play");
        return;
    }
    // A new run number makes an earlier GameRoutine stop at its next check, so the old run's timer
    // cannot end the new clip. CloseGame raises it for the same reason.
    ++gameRun_;
    if (gameObject()->activeInHierarchy()) StartCoroutine(GameRoutine(power_, gameRun_));
    // Set directly and not through SetState, so starting a game does not begin a new generation.
    softwareState = SoftwareState::OSGaming;
}

// Plays the clip for 20 seconds, brings the menu back, and stops the clip 2 seconds later, so it
// keeps moving while the menu's animation runs. The frame rate is worked out once at the start,
// from the computer's scores and viruses at that time.
rig::Routine SoftwareController::GameRoutine(uint64_t power, uint64_t run) {
    Pace pace;
    auto live = [this, power, run] { return Powered(power) && run == gameRun_; };
    const GameRequirement* entry =
        openedGame ? FindGameRequirement(openedGame->programName) : nullptr;
    auto computer = PC();
    if (!entry || !computer) co_return;
    const auto e = Caseworks::Data::GetBenchmarkEvaluation(*computer);
    rig::Debug::Log(std::to_string(e.vc + e.cpu + e.ram));
    const float fps = FrameRate(entry->performanceMultiplier, e, computer->softWare.viruses);
    rig::Ref<rig::GameObject> layer(Child(Desktop(), "GameLayer"));
    rig::Ref<rig::GameObject> video(Child(layer.get(), "Video"));
    auto* stream = video ? video->GetComponent<StreamVideo>() : nullptr;
    if (stream) {
        stream->SetClip(entry->videoClip);
        stream->Play(fps, [video, layer, fps] {
            rig::GameObject* v = video.get();
            if (!v) return;
            if (rig::GameObject* panel = Child(v, "FPSPanel"))
                if (auto* counter = panel->GetComponent<FPSGameController>()) {
                    counter->targetFPS = fps;
                    counter->FPSUpdator();
                }
            // The switch from menu to video waits for the stream's callback, so the menu stays up
            // until then.
            Play(layer.get(), "GameLayerPlay");
        });
    }
    co_await PacedWait{pace, 20};
    if (!live()) co_return;
    Play(layer.get(), "GameLayerMenu");
    co_await PacedWait{pace, 2};
    if (!live()) co_return;
    if (rig::GameObject* v = video.get())
        if (auto* s = v->GetComponent<StreamVideo>()) s->Stop();
}

// The run number is raised first so that a waiting GameRoutine does not touch the layer after it
// has closed. The return to the desktop then goes through SetState, as a real change of state.
void SoftwareController::CloseGame() {
    ++gameRun_;
    rig::GameObject* layer = Child(Desktop(), "GameLayer");
    if (rig::GameObject* v = Child(layer, "Video"))
        if (auto* s = v->GetComponent<StreamVideo>()) s->Stop();
    SetActive(layer, false);
    SetState(SoftwareState::OSWorkSpace);
}

// ---- the browser

void SoftwareController::OpenBrowser() {
    if (WebViewController* view = BrowserWebView.get()) {
        // Handed over before the view is shown, so the view already knows its close button when it
        // opens.
        view->closeButton = BrowserCloseButton;
        view->Show();
    }
    if (rig::Button* b = BrowserCloseButton.get()) b->gameObject()->SetActive(true);
}

void SoftwareController::CloseBrowser() {
    if (rig::Button* b = BrowserCloseButton.get()) b->gameObject()->SetActive(false);
    if (WebViewController* view = BrowserWebView.get()) view->Hide();
}

// Shows the close button first and takes it back on both ways out that open no page, offline or
// without an entry. `openedGame` is set only once a page is known, so a failed start leaves the
// earlier game in place.
void SoftwareController::PlayGameBrowser(std::shared_ptr<OSProgram> game) {
    if (!game) return;
    if (rig::Button* b = BrowserGameCloseButton.get()) b->gameObject()->SetActive(true);
    if (!rig::Device::IsReachable()) {
        SetActive(NoInternet.get(), true);
        if (rig::Button* b = BrowserGameCloseButton.get()) b->gameObject()->SetActive(false);
        return;
    }
    // The search runs to the end of the list, so with two entries of the same name the last one
    // counts.
    const GameBrowser* entry = nullptr;
    for (const auto& g : gameBrowser)
        if (g.gameName == game->programName) entry = &g;
    if (!entry) {
        rig::Debug::LogWarning("The web game " + game->programName + " has no page");
        if (rig::Button* b = BrowserGameCloseButton.get()) b->gameObject()->SetActive(false);
        return;
    }
    openedGame = game;
    if (WebViewController* view = BrowserWebView.get()) view->Show(entry->GameUrl);
}

// The web games and the ordinary browser share one view and differ only in their close button, so
// each closing method hides its own button.
void SoftwareController::CloseGameBrowser() {
    if (rig::Button* b = BrowserGameCloseButton.get()) b->gameObject()->SetActive(false);
    if (WebViewController* view = BrowserWebView.get()) view->Hide();
}

// ---- what the game layer hides

namespace {

// Touching edges count as inside, so a background exactly as large as the layer is covered too: 0
// to 100 lies inside 0 to 100, but 0 to 101 does not.
bool Inside(const rig::Rect& inner, const rig::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Switches off the enabled graphics of `go` and its active children that lie wholly inside
// `cover`, and lists them. A label's text may spill past its rectangle by up to its size; a
// nested canvas may draw later than the cover, so neither is taken on trust.
void SwitchOffInside(rig::GameObject* go, const rig::Rect& cover,
                     std::vector<rig::Ref<rig::Graphic>>& off) {
    // Ends the whole branch, not just this object: a nested canvas keeps all its children switched
    // on.
    if (!go->activeInHierarchy() || go->GetComponent<rig::Canvas>()) return;
    // Only graphics that are on now are listed. One already switched off by other code is left
    // out, since giving it back later would wrongly turn it on.
    if (auto* g = go->GetComponent<rig::Graphic>(); g && g->enabled()) {
        rig::Rect r = g->rectTransform() ? g->rectTransform()->worldRect() : rig::Rect{};
        // The label's rectangle grows by its own size on each side: 100 by 20 at (50, 50) becomes
        // 300 by 60 at (-50, 30). Only if that whole area is covered does the label go.
        if (dynamic_cast<rig::Text*>(g))
            r = {r.x - r.width, r.y - r.height, 3 * r.width, 3 * r.height};
        if (g->rectTransform() && Inside(r, cover)) {
            g->SetEnabled(false);
            off.emplace_back(g);
        }
    }
    // The children are tried even when the parent is not covered, because a small child can lie
    // inside the cover while its larger parent sticks out.
    for (rig::Transform* child : go->transform()->ChildrenView())
        if (child->alive()) SwitchOffInside(child->gameObject(), cover, off);
}

}  // namespace

// Looking again on each call means that a layer which fades by animation or is closed by any
// method gives the graphics back without having to report it.
void SoftwareController::LateUpdate() {
    HideWhatTheGameLayerCovers();
}

// A disabled panel can no longer count on LateUpdate to notice that the layer has gone, so
// everything is given back here; otherwise the graphics could still be off when the panel returns.
void SoftwareController::OnDisable() {
    ShowWhatTheGameLayerCovered();
}

void SoftwareController::HideWhatTheGameLayerCovers() {
    rig::GameObject* desk = os ? Desktop() : nullptr;
    rig::GameObject* layer = desk ? Child(desk, "GameLayer") : nullptr;
    auto* shade = layer && layer->activeInHierarchy() ? layer->GetComponent<rig::Image>() : nullptr;
    auto* area = shade ? shade->rectTransform() : nullptr;
    // The layer's own black field, drawn whole: opaque, untextured, not fading (its own
    // alpha is the one it had before the video hid it).
    const float alpha = shade ? rig::CanvasGroup::EffectiveAlpha(layer) *
                                    (shadeHidden_ ? shadeAlpha_ : shade->color.a)
                              : 0.0f;
    // A picture or another image type could leave holes, so only a plain filled field counts as a
    // cover. The remembered alpha matters here: once the clip has hidden the field its own alpha
    // is 0, and reading that would end the cover on the next call and start it again on the one
    // after.
    const bool covers = area && shade->isActiveAndEnabled() && !shade->sprite &&
                        shade->type == rig::ImageType::Simple && alpha >= 1.0f;
    if (!covers) {
        ShowWhatTheGameLayerCovered();
        return;
    }
    const rig::Rect cover = area->worldRect();
    // The playing game's clip, opaque over the whole layer, hides the layer's field too. The
    // field stays a raycast target (it keeps taps off the desktop); only its alpha goes.
    rig::GameObject* video = Child(layer, "Video");
    auto* raw =
        video && video->activeInHierarchy() ? video->GetComponent<rig::RawImage>() : nullptr;
    auto* player = raw ? video->GetComponent<VideoPlayer>() : nullptr;
    // The image must be showing this player's own opaque picture, drawn at full strength, and
    // reach all the layer's edges. If one of these fails, the black field is still needed behind
    // it.
    const bool clipCovers = player && raw->isActiveAndEnabled() && player->opaque() &&
                            raw->texture == player->texture() && raw->drawColor().a >= 1.0f &&
                            raw->rectTransform() &&
                            Inside(cover, raw->rectTransform()->worldRect());
    // Done only on the change to hidden. On a second pass the colour's alpha is already 0, and
    // saving it again would lose the real value.
    if (clipCovers && !shadeHidden_) {
        shadeAlpha_ = shade->color.a;
        shade->color.a = 0;
        shadeHidden_ = true;
        shade_ = rig::Ref<rig::Image>(shade);
    } else if (!clipCovers) {
        ShowTheGameLayersField();
    }
    // The graphics are gathered once, when the cover begins, while the field above is looked at on
    // each call because the clip can start or stop later. What joins the desktop in the meantime
    // stays on and is merely painted over.
    if (covering_) return;
    covering_ = true;
    // Drawn before the layer: the screens holding it, and the desktop's parts before it.
    for (rig::Transform* t = desk->transform(); t && t != gameObject()->transform();
         t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<rig::Graphic>();
            g && g->enabled() && g->rectTransform() &&
            Inside(g->rectTransform()->worldRect(), cover)) {
            // The screens above the desktop may be larger than the layer, so only those whose
            // rectangle lies wholly within it are switched off.
            g->SetEnabled(false);
            covered_.emplace_back(g);
        }
    // Children are drawn in order, so only those before the layer lie beneath it. The walk stops
    // at the layer, since what comes after is drawn on top and must stay visible.
    for (rig::Transform* child : desk->transform()->ChildrenView()) {
        if (child == layer->transform()) break;
        if (child->alive()) SwitchOffInside(child->gameObject(), cover, covered_);
    }
}

// Does nothing when the field is not hidden, so the callers need not check first. If the field's
// image has been destroyed, only the notes about it are cleared.
void SoftwareController::ShowTheGameLayersField() {
    // Given back unless someone has set the field's colour since.
    if (rig::Image* field = shade_.get(); field && shadeHidden_ && field->color.a == 0)
        field->color.a = shadeAlpha_;
    shade_ = {};
    shadeHidden_ = false;
}

// Can be called at any time, and is called on each LateUpdate without a cover: with an empty list
// it changes nothing. Graphics destroyed in the meantime are skipped.
void SoftwareController::ShowWhatTheGameLayerCovered() {
    ShowTheGameLayersField();
    for (auto& g : covered_)
        if (rig::Graphic* graphic = g.get()) graphic->SetEnabled(true);
    // Emptied together with the flag, so the next cover gathers a fresh list and does not switch
    // on graphics from an earlier one.
    covered_.clear();
    covering_ = false;
}
