// The desktop on the panel's real template: tiles per installed program in every family,
// the wallpaper program, installing from the internet and from the inventory with what an
// installation leaves behind, uninstalling, the maintenance programs bringing the software
// record to what orders check, the frame rates of games and the benchmark, the counter,
// the video speed, the browser stand-in and the cartoons' timers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PCRequirementType.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/os/MediaViews.h"
#include "game/os/SoftwareController.h"
#include "game/os/VideoPlayer.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/pcmodel/tests/PCParts.h"
#include "game/setup/GameSetup.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"
#include "services/Settings.h"

using Caseworks::Data::OS;
using Caseworks::Data::OSDriversRelevance;
using Caseworks::Data::OSProgram;
using Caseworks::Data::PC;
using Caseworks::Data::PCRequirementType;
using Caseworks::User::SkillType;

namespace {

OS System(const std::string& name, const std::string& version) {
    OS os;
    os.osName = name;
    os.version = version;
    os.hwHash = "OS001";
    return os;
}

std::shared_ptr<OSProgram> Owned(const std::string& name, const std::string& hash) {
    auto p = std::make_shared<OSProgram>();
    p->programName = name;
    p->version = "1";
    p->hwHash = hash;
    return p;
}

class DesktopTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::SetUp(*world);
        user = NewLocalUser("Ada", 2);
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        computer = std::make_shared<PC>(Caseworks::Data::testing::MakeCompletePC());
        computer->hwHash = "PC001";
        computer->softWare.os = System("LINUX", "");
        user->GetInventory()->pc.push_back(computer);
        SoftwareController::OnOSWorkSpace([this] { ++desktops; });
        SoftwareController::OnProgramInstalled([this] { ++installed; });
        SoftwareController::OnDriverPackProcessed([this] { ++driverSearches; });
        // The English texts, as the language service sets them.
        LanguageTranslator::Table english;
        auto doc = nlohmann::json::parse(rig::Resources::LoadText("Languages").value_or("{}"));
        for (auto& [key, value] : doc["en"].items())
            if (value.is_string()) english[key] = value.get<std::string>();
        LanguageTranslator::SetTable(english);
    }
    void TearDown() override {
        SoftwareController::OnOSWorkSpace(nullptr);
        SoftwareController::OnProgramInstalled(nullptr);
        SoftwareController::OnDriverPackProcessed(nullptr);
        TutorialController::isPlaying = false;
        LanguageTranslator::SetTable({});
        rig::Settings::ClearOverrides();
        UserTest::TearDown();
    }
    // The panel on the desktop of the computer's system, as after its login.
    SoftwareController* Desk() {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/OSPanel");
        EXPECT_NE(tpl, nullptr);
        rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        auto* c = go->GetComponent<SoftwareController>();
        c->Bind(computer, 0);
        Frames(1);
        c->Screen->SetActive(true);
        c->SetState(SoftwareState::OSWorkSpace);
        Seconds(0.6f);
        return c;
    }
    rig::GameObject* Find(SoftwareController* c, const std::string& path) {
        rig::Transform* t = c->Desktop() ? c->Desktop()->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        auto* t = go ? go->GetComponent<rig::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    void Tap(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<rig::Button>()->onClick.Invoke();
    }
    int Tiles(SoftwareController* c) {
        rig::GameObject* box = c->TileContainer();
        return box ? box->transform()->childCount() : -1;
    }
    void Install(const std::string& name) {
        computer->softWare.programs.push_back(Owned(name, ""));
    }
    bool Meets(PCRequirementType type, rig::serial::Json value = nullptr) {
        return Caseworks::Data::CheckRequirement(*computer, type, value);
    }

    std::shared_ptr<Caseworks::User::User> user;
    std::shared_ptr<PC> computer;
    rig::GameObject* canvas = nullptr;
    int desktops = 0, installed = 0, driverSearches = 0;
};

// Every family: one tile per installed program, in list order and named after it, in the
// family's container (the 11's scroll content, the Mac's task bar); entering twice gives no
// doubles; an empty computer shows an empty desktop and still fires the hook.
TEST_F(DesktopTest, TilesInEveryFamilysContainer) {
    struct Case {
        OS os;
        std::string container;
    };
    const Case cases[] = {
        {System("WINDOWS", "XP"), "WorkSpace/ProgramTilesContent"},
        {System("WINDOWS", "7"), "WorkSpace/ProgramTilesContent"},
        {System("WINDOWS", "11"), "WorkSpace/ProgramTilesContent/Scroll View/Viewport/Content"},
        {System("WINDOWS", "10 PRO"), "WorkSpace/ProgramTilesContent"},
        {System("MACOS", "CATALINA"), "TaskBar/ProgramTilesContent"},
        {System("LINUX", ""), "WorkSpace/ProgramTilesContent"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.os.osName + " " + k.os.version);
        computer->softWare = {};
        computer->softWare.os = k.os;
        desktops = 0;
        auto* c = Desk();
        EXPECT_EQ(desktops, 1);
        EXPECT_EQ(Tiles(c), 0);
        Install("CSGO");
        Install("DRIVERPACK");
        c->SetState(SoftwareState::OSWorkSpace);
        c->SetState(SoftwareState::OSWorkSpace);
        Seconds(0.6f);
        EXPECT_EQ(desktops, 2);
        rig::GameObject* box = Find(c, k.container);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box, c->TileContainer());
        ASSERT_EQ(Tiles(c), 2);
        EXPECT_EQ(box->transform()->GetChild(0)->gameObject()->name(), "CSGO");
        EXPECT_EQ(box->transform()->GetChild(1)->gameObject()->name(), "DRIVERPACK");
        EXPECT_EQ(box->transform()->GetChild(0)->gameObject()->tag(), "ProgramTile");
        EXPECT_TRUE(c->Desktop()->activeInHierarchy());
        rig::Object::DestroyImmediate(c->gameObject());
    }
}

// The Mac's dock keeps every tile inside its bar: a few programs show at full size, many
// shrink alike until they fit, and the tiles grow back as programs leave.
TEST_F(DesktopTest, TheMacDockFitsItsTilesInItsBar) {
    struct Case {
        int programs;
        bool fullSize;
    };
    for (const Case k : {Case{3, true}, Case{10, true}, Case{30, false}, Case{80, false}}) {
        SCOPED_TRACE(k.programs);
        computer->softWare = {};
        computer->softWare.os = System("MACOS", "CATALINA");
        for (int i = 0; i < k.programs; ++i) Install("P" + std::to_string(i));
        auto* c = Desk();
        ASSERT_EQ(Tiles(c), k.programs);
        Frames(1);
        const rig::Rect bar = Find(c, "TaskBar")->GetComponent<rig::RectTransform>()->worldRect();
        float side = -1;
        for (rig::Transform* t : c->TileContainer()->transform()->ChildrenView()) {
            auto* rt = dynamic_cast<rig::RectTransform*>(t);
            const rig::Rect r = rt->worldRect();
            const float tol = bar.width * 1e-4f;
            EXPECT_GE(r.x, bar.x - tol);
            EXPECT_LE(r.x + r.width, bar.x + bar.width + tol);
            if (side < 0) side = rt->sizeDelta().x;
            EXPECT_FLOAT_EQ(rt->sizeDelta().x, side);
            EXPECT_FLOAT_EQ(rt->sizeDelta().y, side);
        }
        const float full =
            dynamic_cast<rig::RectTransform*>(c->MacProgramTilePrefab->transform())->sizeDelta().x;
        EXPECT_EQ(side == full, k.fullSize) << side;
        if (k.programs == 30) {
            // Uninstalling down to a few programs brings the full size back.
            while (Tiles(c) > 3) {
                c->OpenProgramsUninstaller();
                auto* list =
                    Find(c, "WorkSpace/ProgramsUninstallerPanel/Scroll View/Viewport/Content");
                ASSERT_GT(list->transform()->childCount(), 0);
                list->transform()
                    ->GetChild(0)
                    ->gameObject()
                    ->GetComponent<rig::Button>()
                    ->onClick.Invoke();
                Frames(1);
            }
            Frames(2);
            for (rig::Transform* t : c->TileContainer()->transform()->ChildrenView())
                EXPECT_FLOAT_EQ(dynamic_cast<rig::RectTransform*>(t)->sizeDelta().x, full);
        }
        rig::Object::DestroyImmediate(c->gameObject());
    }
}

// The desktop appears after the family's pause, and not at all when the panel is turned
// off during it.
TEST_F(DesktopTest, ThePauseAndATurnOffDuringIt) {
    auto* c = Desk();
    EXPECT_EQ(desktops, 1);
    c->Desktop()->SetActive(false);
    c->SetState(SoftwareState::OSWorkSpace);
    Seconds(0.2f);
    EXPECT_FALSE(c->Desktop()->activeSelf());
    Seconds(0.15f);
    EXPECT_TRUE(c->Desktop()->activeSelf());  // Linux: 0.3 s
    c->SetState(SoftwareState::OSWorkSpace);
    c->TurnOff();
    Seconds(1);
    EXPECT_EQ(desktops, 2);
}

// Opening a program hides the installer, the uninstaller, the game layer and the window
// opened before; a tile opens its program.
TEST_F(DesktopTest, OpeningAProgramClosesTheOthers) {
    Install("CCLEANER");
    Install("DRIVERPACK");
    auto* c = Desk();
    c->OpenProgramsInstaller();
    EXPECT_TRUE(Shown(c, "WorkSpace/ProgramsInstallerPanel"));
    Tap(c, "WorkSpace/ProgramTilesContent/CCLEANER");
    EXPECT_FALSE(Shown(c, "WorkSpace/ProgramsInstallerPanel"));
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER"));
    Find(c, "GameLayer")->SetActive(true);
    c->OpenProgramsUninstaller();
    Tap(c, "WorkSpace/ProgramTilesContent/DRIVERPACK");
    EXPECT_FALSE(Shown(c, "WorkSpace/CCLEANER"));
    EXPECT_FALSE(Shown(c, "WorkSpace/ProgramsUninstallerPanel"));
    EXPECT_FALSE(Shown(c, "GameLayer"));
    EXPECT_TRUE(Shown(c, "WorkSpace/DRIVERPACK"));
    EXPECT_EQ(c->openedProgram->programName, "DRIVERPACK");
    // A name the desktop does not know only closes the others.
    c->OpenProgram(Owned("NOTEPAD", ""));
    EXPECT_FALSE(Shown(c, "WorkSpace/DRIVERPACK"));
}

// The wallpaper program cycles 0..N both ways, saves each step and shows it on the desktop;
// a stored id past the pictures shows the family's default, on the Mac no picture.
TEST_F(DesktopTest, WallpaperCyclesAndAStoredIdPastTheListShowsTheDefault) {
    auto* c = Desk();
    const int n = int(c->CustomWallpapers.size());
    ASSERT_GE(n, 2);
    c->OpenWALL();
    auto* desk = Find(c, "Wallpaper")->GetComponent<rig::Image>();
    auto* preview = Find(c, "WorkSpace/WALL/WallPaper")->GetComponent<rig::Image>();
    EXPECT_EQ(preview->sprite, c->LinuxDefaultWallpaper);
    const long long saves = Caseworks::User::UserOperations::Changes();
    Tap(c, "WorkSpace/WALL/PrevButton");
    EXPECT_EQ(computer->softWare.wallpaperId, n);
    EXPECT_EQ(desk->sprite, c->CustomWallpapers.back());
    EXPECT_EQ(preview->sprite, c->CustomWallpapers.back());
    Tap(c, "WorkSpace/WALL/NextButton");
    EXPECT_EQ(computer->softWare.wallpaperId, 0);
    EXPECT_EQ(desk->sprite, c->LinuxDefaultWallpaper);
    Tap(c, "WorkSpace/WALL/NextButton");
    EXPECT_EQ(computer->softWare.wallpaperId, 1);
    EXPECT_EQ(Caseworks::User::UserOperations::Changes() - saves, 3);

    EXPECT_EQ(c->GetWallPaperSpriteById(n + 5), c->LinuxDefaultWallpaper);
    EXPECT_EQ(c->GetWallPaperSpriteById(-2), c->LinuxDefaultWallpaper);
    computer->softWare.wallpaperId = n + 5;
    c->SetState(SoftwareState::OSWorkSpace);
    Seconds(0.5f);
    EXPECT_EQ(desk->sprite, c->LinuxDefaultWallpaper);
    c->os->osName = "MACOS";
    EXPECT_EQ(c->GetWallPaperSpriteById(0), nullptr);

    // No custom pictures: both buttons stay at 0 and still save.
    c->os->osName = "LINUX";
    c->CustomWallpapers.clear();
    c->OpenWALL();
    computer->softWare.wallpaperId = 0;
    c->OpenWALL();
    Tap(c, "WorkSpace/WALL/NextButton");
    Tap(c, "WorkSpace/WALL/PrevButton");
    EXPECT_EQ(computer->softWare.wallpaperId, 0);
}

// A free program downloads in 2.9 s and installs in 9.6 s at the lowest skill step (1 of
// 20, s = 0.05: 100 x (0.01 + 0.02 x 0.95) and 200 x (0.01 + 0.04 x 0.95)): it is on the
// computer once the download ends, its tile and the hook come at the end, and the record
// has 0 or 1 more virus and 0..249 MB more junk. Downloading it again runs the download
// fully and is then refused.
TEST_F(DesktopTest, DownloadingAFreeProgram) {
    user->skills->SetSkillStep(SkillType::SoftwareInstalling, 1);
    ASSERT_FLOAT_EQ(user->skills->GetSkillAmount(SkillType::SoftwareInstalling), 0.05f);
    auto* c = Desk();
    c->OpenProgramsInstaller();
    Tap(c,
        "WorkSpace/ProgramsInstallerPanel/InternetPrograms/Scroll View/Viewport/Content/"
        "DRIVERPACK/MainPanel/DownloadButton");
    EXPECT_FALSE(Shown(c, "WorkSpace/ProgramsInstallerPanel/InternetPrograms/Scroll View/NoItems"));
    Seconds(2.8f);
    EXPECT_TRUE(computer->softWare.programs.empty());
    Seconds(0.15f);
    ASSERT_EQ(computer->softWare.programs.size(), 1u);
    EXPECT_EQ(computer->softWare.programs[0]->programName, "DRIVERPACK");
    EXPECT_TRUE(Shown(c,
                      "WorkSpace/ProgramsInstallerPanel/InstallingProgramPanel/ProgramIcons/"
                      "DRIVERPACK"));
    Seconds(9.5f);
    EXPECT_EQ(installed, 0);
    EXPECT_EQ(Tiles(c), 0);
    Seconds(0.15f);
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(Tiles(c), 1);
    EXPECT_NE(Find(c, "WorkSpace/ProgramTilesContent/DRIVERPACK"), nullptr);
    EXPECT_FALSE(Shown(c, "WorkSpace/ProgramsInstallerPanel/InstallingProgramPanel"));
    EXPECT_GE(computer->softWare.viruses, 0);
    EXPECT_LE(computer->softWare.viruses, 1);
    EXPECT_GE(computer->softWare.trashSize, 0);
    EXPECT_LE(computer->softWare.trashSize, 249);
    // The free program's shared record is not handed out itself.
    EXPECT_NE(computer->softWare.programs[0].get(), OSProgram::DRIVERPACK.get());

    c->StartDownloading("DRIVERPACK");
    Seconds(2.8f);
    EXPECT_TRUE(PopupDialog::OpenDialogs().empty());
    Seconds(0.15f);
    EXPECT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_EQ(computer->softWare.programs.size(), 1u);
    EXPECT_TRUE(Shown(c, "WorkSpace/ProgramsInstallerPanel/InternetPrograms/Scroll View/NoItems"));
    // A name that is not one of the five downloads nothing.
    c->StartDownloading("CSGO");
    Seconds(4);
    EXPECT_EQ(computer->softWare.programs.size(), 1u);
}

// Two owned copies of one game: installing one (2 s at the highest skill) takes only that
// copy out of the inventory; the other is refused by name and stays.
TEST_F(DesktopTest, InstallingAnOwnedProgram) {
    user->skills->SetSkillStep(SkillType::SoftwareInstalling,
                               Caseworks::User::Skills::MaxStep(SkillType::SoftwareInstalling));
    user->GetInventory()->osP = {Owned("CSGO", "AAAAA"), Owned("CSGO", "BBBBB")};
    auto* c = Desk();
    c->OpenProgramsInstaller();
    rig::GameObject* owned = Find(c,
                                  "WorkSpace/ProgramsInstallerPanel/InternetPrograms/"
                                  "Scroll View/Viewport/Content/Content2");
    ASSERT_NE(owned, nullptr);
    ASSERT_EQ(owned->transform()->childCount(), 2);
    EXPECT_TRUE(c->InstallFromInventory(user->GetInventory()->osP[0]));
    ASSERT_EQ(user->GetInventory()->osP.size(), 1u);
    EXPECT_EQ(user->GetInventory()->osP[0]->hwHash, "BBBBB");
    EXPECT_EQ(computer->softWare.programs.size(), 1u);
    Seconds(1.9f);
    EXPECT_EQ(installed, 0);
    Seconds(0.2f);
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(owned->transform()->childCount(), 1);
    EXPECT_TRUE(Meets(PCRequirementType::Games, "CSGO"));

    EXPECT_FALSE(c->InstallFromInventory(user->GetInventory()->osP[0]));
    EXPECT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_EQ(user->GetInventory()->osP.size(), 1u);
    EXPECT_EQ(computer->softWare.programs.size(), 1u);
}

// Over many installations about one in three leaves a virus, and junk of 0..249 MB each.
TEST_F(DesktopTest, WhatInstallationsLeaveBehind) {
    user->skills->SetSkillStep(SkillType::SoftwareInstalling,
                               Caseworks::User::Skills::MaxStep(SkillType::SoftwareInstalling));
    auto* c = Desk();
    c->OpenProgramsInstaller();
    int withVirus = 0;
    const int runs = 45;
    for (int i = 0; i < runs; ++i) {
        const int viruses = computer->softWare.viruses, trash = computer->softWare.trashSize;
        user->GetInventory()->osP = {Owned("GAME" + std::to_string(i), "H" + std::to_string(i))};
        ASSERT_TRUE(c->InstallFromInventory(user->GetInventory()->osP[0]));
        Seconds(2.1f, 0.05f);
        const int more = computer->softWare.viruses - viruses;
        ASSERT_TRUE(more == 0 || more == 1);
        withVirus += more;
        ASSERT_GE(computer->softWare.trashSize - trash, 0);
        ASSERT_LE(computer->softWare.trashSize - trash, 249);
    }
    EXPECT_EQ(installed, runs);
    EXPECT_GT(withVirus, runs / 6);
    EXPECT_LT(withVirus, runs / 2 + 5);
}

// The uninstaller lists the installed programs; a tap removes every entry of that name in
// one save, and the desktop tile goes too (at once on the Mac).
TEST_F(DesktopTest, Uninstalling) {
    for (const std::string os : {"LINUX", "MACOS"}) {
        SCOPED_TRACE(os);
        computer->softWare = {};
        computer->softWare.os = System(os, "X");
        Install("CSGO");
        Install("WALL");
        Install("CSGO");
        auto* c = Desk();
        c->OpenProgramsUninstaller();
        rig::GameObject* list =
            Find(c, "WorkSpace/ProgramsUninstallerPanel/Scroll View/Viewport/Content");
        ASSERT_EQ(list->transform()->childCount(), 3);
        const long long saves = Caseworks::User::UserOperations::Changes();
        list->transform()->GetChild(0)->gameObject()->GetComponent<rig::Button>()->onClick.Invoke();
        EXPECT_EQ(Caseworks::User::UserOperations::Changes() - saves, 1);
        ASSERT_EQ(computer->softWare.programs.size(), 1u);
        EXPECT_EQ(computer->softWare.programs[0]->programName, "WALL");
        EXPECT_TRUE(user->GetInventory()->osP.empty());
        Seconds(0.5f);
        EXPECT_EQ(Tiles(c), 2);  // the second CSGO tile lives until the next rebuild
        EXPECT_EQ(c->TileContainer()->transform()->GetChild(0)->gameObject()->name(),
                  os == "MACOS" ? "WALL" : "WALL");
        rig::Object::DestroyImmediate(c->gameObject());
    }
}

// The driver pack (8 s, always ending fresh), the cleaner and both antiviruses (4 s scans
// and cleans) bring the record to what orders check, each saving once at its end.
TEST_F(DesktopTest, MaintenanceBringsTheRecordToWhatOrdersCheck) {
    computer->softWare.trashSize = 123;
    computer->softWare.viruses = 3;
    auto* c = Desk();
    EXPECT_FALSE(Meets(PCRequirementType::Drivers));
    EXPECT_FALSE(Meets(PCRequirementType::TrashFiles));
    EXPECT_FALSE(Meets(PCRequirementType::Viruses));

    c->OpenProgram(Owned("DRIVERPACK", ""));
    EXPECT_TRUE(Shown(c, "WorkSpace/DRIVERPACK/Statuses/0"));
    for (int round = 0; round < 2; ++round) {
        Tap(c, "WorkSpace/DRIVERPACK/MainPanel/SearchButton");
        Seconds(2.1f);
        EXPECT_TRUE(Shown(c, "WorkSpace/DRIVERPACK/ProgressPanel/0/Done"));
        EXPECT_TRUE(Shown(c, "WorkSpace/DRIVERPACK/ProgressPanel/1/LoadingCircle"));
        Seconds(5.8f);
        EXPECT_EQ(driverSearches, round);
        Seconds(0.2f);
        EXPECT_EQ(driverSearches, round + 1);
        EXPECT_EQ(computer->softWare.driversRelevance, OSDriversRelevance::Fresh);
        EXPECT_TRUE(Shown(c, "WorkSpace/DRIVERPACK/Statuses/2"));
    }
    EXPECT_TRUE(Meets(PCRequirementType::Drivers));
    // During the tutorial the search button stays off afterwards.
    TutorialController::isPlaying = true;
    c->StartSearchingDrivers();
    Seconds(8.1f);
    EXPECT_FALSE(Find(c, "WorkSpace/DRIVERPACK/MainPanel/SearchButton")
                     ->GetComponent<rig::Button>()
                     ->interactable());
    TutorialController::isPlaying = false;

    c->OpenProgram(Owned("CCLEANER", ""));
    Tap(c, "WorkSpace/CCLEANER/SearchButton");
    EXPECT_FALSE(Shown(c, "WorkSpace/CCLEANER/SearchButton"));
    Seconds(4.1f);
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER/Statuses/1"));
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER/ClearButton"));
    EXPECT_EQ(TextOf(c, "WorkSpace/CCLEANER/Statuses/1/MainText"), "123MB of junk files found");
    computer->softWare.trashSize = 1;
    c->StartTrashScanning();
    Seconds(4.1f);
    EXPECT_EQ(TextOf(c, "WorkSpace/CCLEANER/Statuses/1/MainText"), "1MB of junk files found");
    Tap(c, "WorkSpace/CCLEANER/ClearButton");
    Seconds(4.1f);
    EXPECT_EQ(computer->softWare.trashSize, 0);
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER/Statuses/2"));
    c->StartTrashScanning();
    Seconds(4.1f);
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER/Statuses/2"));
    EXPECT_TRUE(Shown(c, "WorkSpace/CCLEANER/SearchButton"));
    EXPECT_FALSE(Shown(c, "WorkSpace/CCLEANER/ClearButton"));
    EXPECT_TRUE(Meets(PCRequirementType::TrashFiles));

    for (const std::string av : {"AVAST", "ESET"}) {
        SCOPED_TRACE(av);
        computer->softWare.viruses = 3;
        c->OpenProgram(Owned(av, ""));
        Tap(c, "WorkSpace/" + av + "/SearchButton");
        Seconds(4.1f);
        EXPECT_TRUE(Shown(c, "WorkSpace/" + av + "/Statuses/1"));
        Tap(c, "WorkSpace/" + av + "/ClearButton");
        Seconds(3.9f);
        EXPECT_EQ(computer->softWare.viruses, 3);
        Seconds(0.2f);
        EXPECT_EQ(computer->softWare.viruses, 0);
        EXPECT_TRUE(Shown(c, "WorkSpace/" + av + "/Statuses/2"));
    }
    EXPECT_TRUE(Meets(PCRequirementType::Viruses));
}

// A run stopped by a turn-off changes nothing.
TEST_F(DesktopTest, ATurnOffStopsARunBeforeItsEnd) {
    computer->softWare.viruses = 2;
    auto* c = Desk();
    c->OpenProgram(Owned("ESET", ""));
    c->StartVirusesCleaning();
    Seconds(2);
    c->TurnOff();
    Seconds(3);
    EXPECT_EQ(computer->softWare.viruses, 2);
}

// The frame rate from the scores, at points computed by hand, and the counter's jitter.
TEST_F(DesktopTest, FrameRatesAndTheCounter) {
    Caseworks::Data::PCEvaluation e;
    e.vc = 200;
    e.cpu = 70;
    e.ram = 30;
    e.mb = 1000;  // not counted
    struct Case {
        float multiplier;
        int viruses;
        float fps;
    };
    for (const Case& k : {Case{2, 0, 600}, Case{2, 50, 100}, Case{2, 60, 5}, Case{2, 90, 5},
                          Case{10, 0, 1000}, Case{0.1f, 0, 30}})
        EXPECT_FLOAT_EQ(SoftwareController::FrameRate(k.multiplier, e, k.viruses), k.fps)
            << k.multiplier << " " << k.viruses;
    // 150 frames on a 144 Hz monitor show 143 or 144; with no limit 147..152; 12.9 shows
    // 9..14.
    EXPECT_EQ(FPSGameController::Shown(150, 144, -1), 143);
    EXPECT_EQ(FPSGameController::Shown(150, 144, 0), 144);
    EXPECT_EQ(FPSGameController::Shown(150, 0, -3), 147);
    EXPECT_EQ(FPSGameController::Shown(150, 0, 2), 152);
    EXPECT_EQ(int(FPSGameController::Shown(12.9f, 60, -3)), 9);
    EXPECT_EQ(int(FPSGameController::Shown(12.9f, 60, 2)), 14);
    EXPECT_FLOAT_EQ(StreamVideo::PlaybackSpeed(30), 0.5f);
    EXPECT_FLOAT_EQ(StreamVideo::PlaybackSpeed(0), 0);
    EXPECT_FLOAT_EQ(StreamVideo::PlaybackSpeed(200), 1);
}

// A game: the menu with its picture, the play button shows the counter around the rate
// from this computer's scores (capped by the monitor), the state is gaming until the close
// button rebuilds the desktop. A game with no entry opens its menu and plays nothing.
TEST_F(DesktopTest, PlayingAGame) {
    Install("CSGO");
    computer->softWare.viruses = 1;
    user->property->monitor.frequencyLimit = 0;
    auto* c = Desk();
    Tap(c, "WorkSpace/ProgramTilesContent/CSGO");
    EXPECT_TRUE(Shown(c, "GameLayer/GameMenu"));
    const GameRequirement* entry = c->FindGameRequirement("CSGO");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Find(c, "GameLayer/GameMenu")->GetComponent<rig::Image>()->sprite,
              entry->menuBackground);
    Tap(c, "GameLayer/GameMenu/PlayButton");
    EXPECT_EQ(c->softwareState, SoftwareState::OSGaming);
    Seconds(1.5f);
    const float fps = SoftwareController::FrameRate(
        entry->performanceMultiplier, Caseworks::Data::GetBenchmarkEvaluation(*computer), 1);
    auto* counter = Find(c, "GameLayer/Video/FPSPanel")->GetComponent<FPSGameController>();
    EXPECT_FLOAT_EQ(counter->targetFPS, fps);
    EXPECT_GE(counter->activeFPS, fps - 3);
    EXPECT_LE(counter->activeFPS, fps + 2);
    auto* player = Find(c, "GameLayer/Video")->GetComponent<VideoPlayer>();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->playbackSpeed, std::min(fps, 60.0f) / 60);
    EXPECT_FALSE(Shown(c, "GameLayer/GameMenu"));
    Seconds(21);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(Shown(c, "GameLayer/GameMenu"));
    EXPECT_EQ(c->softwareState, SoftwareState::OSGaming);
    Tap(c, "GameLayer/CloseButton");
    EXPECT_EQ(c->softwareState, SoftwareState::OSWorkSpace);
    EXPECT_FALSE(Shown(c, "GameLayer"));

    c->gameRequirements.clear();
    c->OpenProgram(Owned("CSGO", ""));
    EXPECT_TRUE(Shown(c, "GameLayer/GameMenu"));
    c->PlayGame();
    EXPECT_EQ(c->softwareState, SoftwareState::OSWorkSpace);
    Seconds(2);
    EXPECT_FALSE(player->isPlaying());
}

// The game layer is opaque over the whole screen: while it is up, what it hides is not
// drawn (the screen's and desktop's fields, the wallpaper, the tiles); what reaches out of
// it, what someone else switched off and the layer itself are left as they are, and all
// comes back when the desktop fades, the layer closes or the panel goes inactive.
TEST_F(DesktopTest, WhatTheGameLayerHidesIsNotDrawn) {
    Install("CSGO");
    Install("AVAST");
    auto* c = Desk();
    auto graphic = [&](const std::string& path) {
        rig::GameObject* go = path.empty()   ? c->Desktop()
                              : path == ".." ? c->Screen.get()
                                             : Find(c, path);
        return go ? go->GetComponent<rig::Graphic>() : nullptr;
    };
    // Looked up each time: closing the game rebuilds the tiles.
    const std::vector<std::string> hidden = {"..", "", "WorkSpace/ProgramTilesContent/AVAST/Image"};
    for (const auto& path : hidden) ASSERT_NE(graphic(path), nullptr) << path;
    rig::Graphic* wallpaper = graphic("Wallpaper");
    ASSERT_NE(wallpaper, nullptr);
    // A strip reaching past the screen's right edge shows beside the layer.
    rig::GameObject* strip =
        rig::GameObject::Create<rig::RectTransform>("Strip", Find(c, "WorkSpace")->transform());
    auto* stripRect = static_cast<rig::RectTransform*>(strip->transform());
    stripRect->SetAnchorMin({0.9f, 0.4f});
    stripRect->SetAnchorMax({1.1f, 0.6f});
    auto* outside = strip->AddComponent<rig::Image>();
    wallpaper->SetEnabled(false);  // off before the game, for its own reasons
    auto expectDrawn = [&](bool drawn) {
        for (const auto& path : hidden) EXPECT_EQ(graphic(path)->enabled(), drawn) << path;
        EXPECT_FALSE(wallpaper->enabled());
        EXPECT_TRUE(outside->enabled());
        EXPECT_TRUE(graphic("GameLayer")->enabled());
    };

    Frames(1);
    expectDrawn(true);
    Tap(c, "WorkSpace/ProgramTilesContent/CSGO");
    Frames(1);
    expectDrawn(false);
    auto field = [&] { return graphic("GameLayer")->color.a; };
    EXPECT_EQ(field(), 1);
    Tap(c, "GameLayer/GameMenu/PlayButton");
    Seconds(1.5f);
    expectDrawn(false);
    EXPECT_TRUE(graphic("GameLayer/Video")->enabled());
    // The clip, opaque over the layer, hides the layer's own field.
    EXPECT_EQ(field(), 0);
    // The desktop fading out shows through the layer: everything under it is drawn.
    c->Desktop()->GetComponent<rig::CanvasGroup>()->alpha = 0.5f;
    Frames(1);
    expectDrawn(true);
    EXPECT_EQ(field(), 1);
    c->Desktop()->GetComponent<rig::CanvasGroup>()->alpha = 1;
    Frames(1);
    expectDrawn(false);
    EXPECT_EQ(field(), 0);
    // The run's end: the clip fades out and the menu comes back over the field.
    Seconds(20);
    EXPECT_EQ(field(), 1);
    expectDrawn(false);
    c->gameObject()->SetActive(false);
    expectDrawn(true);
    c->gameObject()->SetActive(true);
    Frames(1);
    expectDrawn(false);
    Tap(c, "GameLayer/CloseButton");
    Frames(1);
    expectDrawn(true);
}

// The benchmark: state gaming from the start, the video from 9.2 s to 19.2 s with its
// counter, the desktop rebuilt with the window reopened, the results at 20 s truncated.
TEST_F(DesktopTest, TheBenchmarkRun) {
    Install("GEEKBENCH");
    auto* c = Desk();
    c->OpenProgram(Owned("GEEKBENCH", ""));
    Tap(c, "WorkSpace/GEEKBENCH/StartButton");
    EXPECT_EQ(c->softwareState, SoftwareState::OSGaming);
    EXPECT_TRUE(Shown(c, "WorkSpace/GEEKBENCH/LoadingPanel/Parts/0"));
    Seconds(2.6f);
    EXPECT_TRUE(Shown(c, "WorkSpace/GEEKBENCH/LoadingPanel/Parts/1"));
    EXPECT_FALSE(Shown(c, "WorkSpace/GEEKBENCH/LoadingPanel/Parts/0"));
    Seconds(6.5f);
    EXPECT_TRUE(Shown(c, "GameLayer"));
    EXPECT_FALSE(Shown(c, "GameLayer/GameMenu"));
    Seconds(1.2f);
    auto* video = Find(c, "GameLayer/Video");
    EXPECT_FLOAT_EQ(video->GetComponent<rig::CanvasGroup>()->alpha, 1);
    const GameRequirement* entry = c->FindGameRequirement("3DMARK");
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(
        video->transform()
            ->Find("FPSPanel")
            ->gameObject()
            ->GetComponent<FPSGameController>()
            ->targetFPS,
        SoftwareController::FrameRate(entry->performanceMultiplier,
                                      Caseworks::Data::GetBenchmarkEvaluation(*computer), 0));
    Seconds(9.0f);  // 19.3 s
    EXPECT_EQ(c->softwareState, SoftwareState::OSWorkSpace);
    EXPECT_FALSE(Shown(c, "GameLayer"));
    EXPECT_TRUE(Shown(c, "WorkSpace/GEEKBENCH/LoadingPanel"));
    Seconds(0.8f);
    EXPECT_TRUE(Shown(c, "WorkSpace/GEEKBENCH/BenchmarkResults"));
    const auto e = Caseworks::Data::GetBenchmarkEvaluation(*computer);
    EXPECT_EQ(TextOf(c, "WorkSpace/GEEKBENCH/BenchmarkResults/Parts/CPU/Value"),
              std::to_string(int(e.cpu)));
    EXPECT_EQ(TextOf(c, "WorkSpace/GEEKBENCH/BenchmarkResults/Summ/Value"),
              std::to_string(int(e.GetSumm())));
}

// The browser's start page and the web games, over a stand-in that fetches nothing and
// records what it is asked; without a network a web game shows the notice.
TEST_F(DesktopTest, TheBrowserAndWebGames) {
    Install("CHROME");
    Install("ANGRY BIRDS");
    auto* c = Desk();
    WebViewController* view = c->BrowserWebView.get();
    ASSERT_NE(view, nullptr);
    view->Hide();  // nothing shown: nothing happens
    EXPECT_TRUE(view->requests().empty());
    Tap(c, "WorkSpace/ProgramTilesContent/CHROME");
    EXPECT_TRUE(view->shown());
    EXPECT_EQ(view->page(), "rig://start");
    EXPECT_TRUE(c->BrowserCloseButton->gameObject()->activeSelf());
    EXPECT_TRUE(view->ShouldClose());  // no history: the back action closes it
    EXPECT_FALSE(view->shown());
    EXPECT_FALSE(c->BrowserCloseButton->gameObject()->activeSelf());

    Tap(c, "WorkSpace/ProgramTilesContent/ANGRY BIRDS");
    EXPECT_EQ(view->page(), "rig://webgames/angry-birds");
    EXPECT_EQ(c->openedGame->programName, "ANGRY BIRDS");
    EXPECT_EQ(view->requests().back(), "script  gameInstance.SetFullscreen(1) ");
    EXPECT_TRUE(c->BrowserGameCloseButton->gameObject()->activeSelf());
    c->CloseGameBrowser();
    EXPECT_FALSE(view->shown());

    rig::Settings::Set("NetworkReachable", "false");
    c->openedGame = nullptr;
    c->PlayGameBrowser(Owned("MOTO", ""));
    EXPECT_TRUE(c->NoInternet->activeSelf());
    EXPECT_FALSE(view->shown());
    EXPECT_FALSE(c->BrowserGameCloseButton->gameObject()->activeSelf());
    EXPECT_EQ(c->openedGame, nullptr);
}

// A cartoon shows its subtitles at their times; closing it before they are due shows none
// and leaves no timer; a new block drops the earlier block's pending lines.
TEST_F(DesktopTest, CartoonTimers) {
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/Cartoon_0");
    ASSERT_NE(tpl, nullptr);
    rig::GameObject* w = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    auto* maker = w->GetComponent<CartoonContentMaker>();
    ASSERT_NE(maker, nullptr);
    ASSERT_GE(maker->Blocks.size(), 2u);
    rig::Text* text = maker->Text.get();
    ASSERT_NE(text, nullptr);
    Seconds(0.05f);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    Seconds(0.4f);  // the window's clip plays block 0: its first line at 0.2 s
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text(), "Long ago, a tiny chip dreamed of thinking faster than light.");
    maker->Play(1);
    EXPECT_EQ(maker->pendingTimers(), maker->Blocks[1].Texts.size() + 1);
    Seconds(3.5f);
    // Block 0's second line (due at 3.2 s of block 0) was dropped: block 1's lines show.
    EXPECT_EQ(text->text(), "Your workshop will build the first one for a customer.");
    maker->Close();
    EXPECT_EQ(maker->pendingTimers(), 0u);
    Seconds(10);  // nothing left to fire at the gone window

    rig::GameObject* w2 = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    auto* m2 = w2->GetComponent<CartoonContentMaker>();
    rig::Ref<rig::Text> t2 = m2->Text;
    Frames(1);
    m2->Close();
    Seconds(5);
    EXPECT_FALSE(t2);  // gone with its window, never shown
}

}  // namespace
