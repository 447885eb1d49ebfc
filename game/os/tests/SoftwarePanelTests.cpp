// The system panel on its real template: power-on to the desktop with a Linux install,
// each family's installation times at both ends of the skill, the keyboard speed-up, the
// Mac hardware crash, turning off between the installation steps, stale routines after a
// turn-off, and the panel following its computer by hash (and going when it is sold).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/PopupDialog.h"
#include "game/os/OSPanelKeyboardHandler.h"
#include "game/os/SoftwareController.h"
#include "game/os/VideoPlayer.h"
#include "game/pcmodel/tests/PCParts.h"
#include "game/setup/GameSetup.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"

using Caseworks::Data::OS;
using Caseworks::Data::PC;
using Caseworks::User::DataBaseController;
using Caseworks::User::SkillType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PanelTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::SetUp(*world);
        user = NewLocalUser("Ada", 2);
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        parking = rig::GameObject::Create<rig::RectTransform>("SaveActiveMonitorsPanel",
                                                              canvas->transform());
        computer = AddComputer("PC001");
    }
    void TearDown() override {
        rig::Time::SetTimeScale(1);
        UserTest::TearDown();
    }

    std::shared_ptr<PC> AddComputer(const std::string& hash) {
        auto pc = std::make_shared<PC>(Caseworks::Data::testing::MakeCompletePC());
        pc->hwHash = hash;
        pc->motherBoard->manufacturer = "ASOS";
        user->GetInventory()->pc.push_back(pc);
        return pc;
    }
    std::shared_ptr<OS> AddPackage(const std::string& name, const std::string& version,
                                   const std::string& hash) {
        auto os = std::make_shared<OS>();
        os->osName = name;
        os->version = version;
        os->hwHash = hash;
        user->GetInventory()->os.push_back(os);
        return os;
    }
    SoftwareController* Open(const std::shared_ptr<PC>& pc) {
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/OSPanel");
        EXPECT_NE(tpl, nullptr);
        rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        go->SetName(*pc->hwHash);
        auto* c = go->GetComponent<SoftwareController>();
        int index = 0;
        auto& list = user->GetInventory()->pc;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == pc) index = int(i);
        c->Bind(pc, index);
        Frames(1);
        return c;
    }
    void SetSkill(int step) { user->skills->SetSkillStep(SkillType::SoftwareInstalling, step); }
    // Runs frames until the panel is in `state` (at most `limit` seconds); the seconds it took.
    float Until(SoftwareController* c, SoftwareState state, float limit = 60) {
        float t = 0;
        while (c->softwareState != state && t < limit) {
            Frames(1, kFrame);
            t += kFrame * rig::Time::timeScale();
        }
        EXPECT_EQ(c->softwareState, state) << "after " << t << " s";
        return t;
    }
    rig::GameObject* Find(SoftwareController* c, const std::string& path) {
        rig::Transform* t = c->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    void Tap(SoftwareController* c, const std::string& path) {
        rig::GameObject* go = Find(c, path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<rig::Button>()->onClick.Invoke();
    }
    // From power-on to the choice of a system, or the install button with a package.
    void BootToChoice(SoftwareController* c) {
        c->PowerButton();
        Until(c, SoftwareState::BootInitializing, 10);
        Until(c, SoftwareState::SelectionOSInstalling, 10);
    }

    std::shared_ptr<Caseworks::User::User> user;
    std::shared_ptr<PC> computer;
    rig::GameObject* canvas = nullptr;
    rig::GameObject* parking = nullptr;
};

// Power-on, boot to the choice, the free Linux in two steps with the reboots, loading,
// login and the desktop; the record holds the system and nothing was taken from the
// inventory.
TEST_F(PanelTest, LinuxFromPowerOnToTheDesktop) {
    AddPackage("WINDOWS", "7", "PK001");
    auto* c = Open(computer);
    EXPECT_EQ(c->softwareState, SoftwareState::Off);
    c->PowerButton();
    EXPECT_EQ(c->softwareState, SoftwareState::BIOSLoading);
    Frames(70);
    auto* logo = Find(c, "Screen/BIOSLoading/ManufacturerImage")->GetComponent<rig::Image>();
    ASSERT_NE(logo->sprite, nullptr);
    EXPECT_EQ(logo->sprite->path, "Sprites/BIOSManufacturers/ASOS");
    Until(c, SoftwareState::BootInitializing, 5);
    EXPECT_NEAR(Until(c, SoftwareState::SelectionOSInstalling, 5), 2.5f, 2 * kFrame);
    EXPECT_TRUE(Find(c, "Screen/SelectionOSInstalling")->activeInHierarchy());

    Tap(c, "Screen/SelectionOSInstalling/InstallLinuxButton");
    EXPECT_EQ(c->softwareState, SoftwareState::LinuxDownloading);
    EXPECT_FALSE(c->InstallLinuxButton->GetComponent<rig::Button>()->interactable());
    EXPECT_FALSE(c->InstallWindowsButton->GetComponent<rig::Button>()->interactable());
    EXPECT_NEAR(Until(c, SoftwareState::BootInitializing, 5), 3, 2 * kFrame);
    EXPECT_EQ(c->os->osName, "LINUX");
    Until(c, SoftwareState::StartingOSInstalling, 5);
    Seconds(3);
    rig::GameObject* install = Find(c, "Screen/[LINUX] OSInstallingStep1/MainPanel/InstallButton");
    ASSERT_TRUE(install->activeInHierarchy());
    Tap(c, "Screen/[LINUX] OSInstallingStep1/MainPanel/InstallButton");
    EXPECT_EQ(c->softwareState, SoftwareState::OSInstallingStep1);
    Frames(10);
    EXPECT_TRUE(c->Keyboard->activeInHierarchy());

    Until(c, SoftwareState::BIOSLoading, 60);
    EXPECT_TRUE(c->InstallationStep1Complete);
    EXPECT_NEAR(c->LinuxInstallationsProgressBarStep1->value(), 0.808f, 1e-3);
    EXPECT_TRUE(computer->softWare.os.IsNull());
    Until(c, SoftwareState::OSInstallingStep2, 10);
    // The system is in the computer and saved as soon as step 2 begins.
    EXPECT_EQ(computer->softWare.os.osName, "LINUX");
    DataBaseController::FlushSave();
    EXPECT_NE(Stored().find("\"osName\":\"LINUX\""), std::string::npos);
    Until(c, SoftwareState::BIOSLoading, 30);
    EXPECT_TRUE(c->InstallationStep2Complete);
    EXPECT_FALSE(c->Keyboard->activeInHierarchy());
    Until(c, SoftwareState::OSLoading, 10);
    EXPECT_TRUE(Find(c, "Screen/[LINUX] OSLoading")->activeInHierarchy());
    EXPECT_NEAR(Until(c, SoftwareState::OSAuthorization, 10), 6.4f, 0.1f);
    Frames(70);
    EXPECT_EQ(Find(c, "Screen/[LINUX] OSAuthorization/UserName")->GetComponent<rig::Text>()->text(),
              "Ada");
    Until(c, SoftwareState::OSWorkSpace, 10);
    EXPECT_TRUE(Find(c, "Screen/[LINUX] OSWorkSpace")->activeInHierarchy());
    EXPECT_EQ(user->GetInventory()->os.size(), 1u);
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

// Step 1 and step 2 of every family take the sum of their skill waits, at skill step 1
// and 20, and leave each family's own bars where they should be.
struct Timing {
    const char* name;
    const char* version;
    int skill;
    // Step 1's rows: per-tick a and b of rows 0 to 2 (101 ticks), row 3 and after.
    float r[3][2];
    bool linuxRow3;
    float afterA, afterB, restartA, restartB;
};

float W(float a, float b, float s) {
    return a + (1 - s) * b;
}

float Step1Time(const Timing& t, float s) {
    float sum = 0.1f;
    for (auto& r : t.r) sum += 101 * W(r[0], r[1], s);
    sum += t.linuxRow3 ? 101 * W(0.02f, 0.02f, s) : W(1, 2, s);
    sum += t.linuxRow3 ? 1 : W(t.afterA, t.afterB, s);
    return sum + W(t.restartA, t.restartB, s);
}

class InstallTimes : public PanelTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(InstallTimes, StepsLastTheirSkillWaits) {
    const Timing& t = GetParam();
    SetSkill(t.skill);
    const float s = t.skill / 20.0f;
    auto package = AddPackage(t.name, t.version, "PK777");
    auto* c = Open(computer);
    c->os = package;
    c->SetState(SoftwareState::OSInstallingStep1);
    const float step1 = Until(c, SoftwareState::BIOSLoading, 60);
    EXPECT_NEAR(step1, Step1Time(t, s), 2 * kFrame);
    Until(c, SoftwareState::OSInstallingStep2, 10);
    const float step2 = Until(c, SoftwareState::BIOSLoading, 60);
    EXPECT_NEAR(step2, 3 * W(0.5f, 1, s) + 101 * W(0.01f, 0.02f, s), 2 * kFrame);
    EXPECT_TRUE(user->GetInventory()->os.empty());
    EXPECT_EQ(computer->softWare.os.hwHash, "PK777");
}

const float kWin10[3][2] = {{0.02f, 0.03f}, {0.04f, 0.11f}, {0.02f, 0.01f}};
const float kWin7[3][2] = {{0.01f, 0.03f}, {0.02f, 0.11f}, {0.02f, 0.01f}};
const float kLinux[3][2] = {{0.02f, 0.03f}, {0.04f, 0.011f}, {0.02f, 0.01f}};

Timing Make(const char* n, const char* v, int skill, const float r[3][2], bool linux, float aa,
            float ab, float ra, float rb) {
    Timing t{n,  v,  skill, {{r[0][0], r[0][1]}, {r[1][0], r[1][1]}, {r[2][0], r[2][1]}}, linux, aa,
             ab, ra, rb};
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Families, InstallTimes,
    ::testing::Values(Make("WINDOWS", "10 PRO", 1, kWin10, false, 0.5f, 0.05f, 0.5f, 1.5f),
                      Make("WINDOWS", "10 HOME", 20, kWin10, false, 0.5f, 0.05f, 0.5f, 1.5f),
                      Make("WINDOWS", "7", 1, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("WINDOWS", "7", 20, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("WINDOWS", "11", 1, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("WINDOWS", "11", 20, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("WINDOWS", "XP", 1, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("WINDOWS", "XP", 20, kWin7, false, 0.3f, 0.05f, 0.3f, 1.5f),
                      Make("LINUX", "KESTREL", 1, kLinux, true, 0, 0, 1, 1),
                      Make("LINUX", "KESTREL", 20, kLinux, true, 0, 0, 1, 1)));

TEST_F(PanelTest, Windows10StepOneLastsAboutTwentyEightSecondsAtTheFirstSkillStep) {
    Timing t = Make("WINDOWS", "10 PRO", 1, kWin10, false, 0.5f, 0.05f, 0.5f, 1.5f);
    EXPECT_NEAR(Step1Time(t, 0.05f), 27.9f, 0.05f);
    EXPECT_NEAR(Step1Time(t, 1), 10.2f, 0.05f);
}

TEST_F(PanelTest, EachFamilyMovesItsOwnBars) {
    for (auto [version, step1, step2] :
         {std::tuple{"11", &SoftwareController::WindowsInstallationsProgressBarStep1,
                     &SoftwareController::Windows7InstallationsProgressBarStep2},
          std::tuple{"XP", &SoftwareController::WindowsXPInstallationsProgressBarStep1,
                     &SoftwareController::WindowsXPInstallationsProgressBarStep2},
          std::tuple{"7", &SoftwareController::Windows7InstallationsProgressBarStep1,
                     &SoftwareController::Windows7InstallationsProgressBarStep2}}) {
        SCOPED_TRACE(version);
        SetSkill(20);
        auto* c = Open(computer);
        c->os = AddPackage("WINDOWS", version, std::string("PK") + version);
        c->SetState(SoftwareState::OSInstallingStep1);
        Until(c, SoftwareState::BIOSLoading, 30);
        EXPECT_NEAR((c->*step1)->value(), 0.606f, 1e-3);
        Until(c, SoftwareState::OSInstallingStep2, 10);
        Until(c, SoftwareState::BIOSLoading, 30);
        EXPECT_NEAR((c->*step2)->value(), 1.0f, 1e-3);
        rig::Object::DestroyImmediate(c->gameObject());
        computer->softWare = {};
    }
}

// The keyboard: a tap adds 0.1 up to the cap of 3, the badge shows from 1.1, the speed
// falls back by 0.3 a second of game time, and hiding the keyboard restores speed 1.
TEST_F(PanelTest, KeyboardTapsSpeedUpGameTime) {
    auto* c = Open(computer);
    c->Keyboard->SetActive(true);
    auto* k = c->Keyboard->GetComponent<OSPanelKeyboardHandler>();
    rig::GameObject* badge = k->Multiplier.get();
    Tap(c, "Keyboard/KeyQ");
    EXPECT_FLOAT_EQ(k->Scale(), 1.1f);
    EXPECT_FLOAT_EQ(rig::Time::timeScale(), 1.1f);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(k->Text->text(), "X1.1");
    Frames(1);
    EXPECT_FALSE(badge->activeSelf());  // already below 1.1
    for (int i = 0; i < 25; ++i) Tap(c, "Keyboard/KeyW");
    EXPECT_FLOAT_EQ(k->_scale, 3.1f);
    EXPECT_FLOAT_EQ(rig::Time::timeScale(), 3);
    EXPECT_EQ(k->Text->text(), "X3.0");
    // Back to 1 after ln 3 / 0.3 s of real time.
    float real = 0;
    while (k->Scale() > 1 && real < 10) {
        Frames(1, kFrame);
        real += kFrame;
    }
    EXPECT_NEAR(real, std::log(3.0f) / 0.3f, 0.1f);
    for (int i = 0; i < 14; ++i) Tap(c, "Keyboard/KeyE");
    EXPECT_NEAR(k->Scale(), 2.4f, 1e-4);
    c->Keyboard->SetActive(false);
    EXPECT_EQ(rig::Time::timeScale(), 1);
    EXPECT_EQ(k->_scale, 1);
    EXPECT_FALSE(badge->activeSelf());
}

// A Mac on a computer it does not run on crashes during its pre-installation: the crash
// screen, the computer off, the popup 1.5 s later, the package kept. INTOL with no video
// card passes.
TEST_F(PanelTest, MacOnUnsuitableHardwareShowsTheCrashScreen) {
    EXPECT_TRUE(SoftwareController::MacHardwareSupported(*computer));
    computer->videoCards = {Caseworks::Data::testing::MakeCard()};
    computer->videoCards[0]->chipManufacturer = "RMD";
    EXPECT_TRUE(SoftwareController::MacHardwareSupported(*computer));
    computer->videoCards.push_back(Caseworks::Data::testing::MakeCard("V2"));
    computer->videoCards[1]->chipManufacturer = "AVIDIA";
    EXPECT_FALSE(SoftwareController::MacHardwareSupported(*computer));

    auto* c = Open(computer);
    c->os = AddPackage("MACOS", "CATALINA", "MAC01");
    c->Screen->SetActive(true);  // as after a power-on
    c->SetState(SoftwareState::StartingOSInstalling);
    Seconds(1 + 41 * 0.05f + 2 + 0.1f);
    EXPECT_EQ(c->softwareState, SoftwareState::Off);
    EXPECT_TRUE(c->BSODPanel->activeSelf());
    EXPECT_FALSE(c->Screen->activeSelf());
    EXPECT_TRUE(PopupDialog::OpenDialogs().empty());
    Seconds(1.6f);
    ASSERT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_EQ(user->GetInventory()->os.size(), 1u);
    EXPECT_TRUE(computer->softWare.os.IsNull());
}

// Turning the computer off between the two steps keeps the package; turning it off during
// step 2 finds the system installed and the package gone: nothing is lost either way.
TEST_F(PanelTest, PowerBetweenTheStepsLosesNothing) {
    SetSkill(20);
    auto* c = Open(computer);
    c->os = AddPackage("WINDOWS", "XP", "PKXP1");
    c->SetState(SoftwareState::OSInstallingStep1);
    Until(c, SoftwareState::BIOSLoading, 30);
    c->PowerButton();
    Seconds(1);
    EXPECT_EQ(user->GetInventory()->os.size(), 1u);
    EXPECT_TRUE(computer->softWare.os.IsNull());
    EXPECT_EQ(rig::GameObject::Find("PC001"), nullptr);  // the panel went with its window

    c = Open(computer);
    c->os = user->GetInventory()->os[0];
    c->InstallationStep1Complete = true;
    c->SetState(SoftwareState::OSInstallingStep2);
    Frames(2);
    c->PowerButton();
    Seconds(1);
    DataBaseController::FlushSave();
    EXPECT_TRUE(user->GetInventory()->os.empty());
    EXPECT_EQ(computer->softWare.os.version, "XP");
    EXPECT_NE(Stored().find("\"version\":\"XP\""), std::string::npos);
}

// A routine of an earlier power-on never ends a newer state: the boot screen's wait that
// outlives a turn-off leaves the BIOS setup screen alone.
TEST_F(PanelTest, AStaleRoutineNeverFinishesANewerState) {
    auto* c = Open(computer);
    c->PowerButton();
    Until(c, SoftwareState::BootInitializing, 5);
    Seconds(1);
    c->StartBIOS();
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
    Seconds(4);
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
    EXPECT_TRUE(c->BIOSStatePanel->activeInHierarchy());
    // The reboot button does nothing while booting, and opens the setup from Off.
    c->FinishState();
    Until(c, SoftwareState::BootInitializing, 5);
    c->RebootButton();
    EXPECT_EQ(c->softwareState, SoftwareState::BootInitializing);
    c->TurnOff();
    c->RebootButton();
    EXPECT_EQ(c->softwareState, SoftwareState::BIOS);
}

// The panel reads its computer by hash: removing an earlier computer shifts the list, and
// the panel still changes its own. When its computer is sold, the panel goes.
TEST_F(PanelTest, ThePanelFollowsItsComputerByHash) {
    auto other = AddComputer("PC002");
    other->softWare.os.osName = "LINUX";
    auto* c = Open(other);
    EXPECT_EQ(c->pcReferenceID, 1);
    auto& list = user->GetInventory()->pc;
    list.erase(list.begin());
    Frames(1);
    c->RemoveOS();
    EXPECT_TRUE(other->softWare.os.IsNull());
    EXPECT_EQ(c->pcReferenceID, 0);

    // Closed while running, it is parked and goes on booting; shown again, it is the same
    // panel in the state it reached. Sold, it closes.
    c->Close();
    Seconds(0.5f);
    ASSERT_EQ(rig::GameObject::Find("PC002"), c->gameObject());
    EXPECT_EQ(c->transform()->parent(), parking->transform());
    Until(c, SoftwareState::SelectionOSInstalling, 10);
    c->transform()->SetParent(canvas->transform(), false);
    Frames(2);
    EXPECT_EQ(c->softwareState, SoftwareState::SelectionOSInstalling);
    EXPECT_TRUE(c->SelectionOSInstallingStatePanel->activeInHierarchy());
    list.clear();
    Frames(2);
    EXPECT_EQ(rig::GameObject::Find("PC002"), nullptr);
}

// The package picker: an empty inventory shows its notice within 0.1 s; a card selects its
// package and the computer boots into that family's installation.
TEST_F(PanelTest, ThePickerOffersOwnedPackages) {
    auto* c = Open(computer);
    BootToChoice(c);
    c->InstallWindows();
    EXPECT_EQ(c->softwareState, SoftwareState::SelectionWindowsPackage);
    Seconds(0.2f);
    rig::GameObject* empty =
        Find(c, "Screen/SelectionWindowsPackage/MainPanel/PackagesScrollView/EmptyInventoryPanel");
    EXPECT_TRUE(empty->activeInHierarchy());
    c->CloseSelectionWindowsPackagePanel();
    EXPECT_EQ(c->softwareState, SoftwareState::SelectionOSInstalling);

    AddPackage("WINDOWS", "10 HOME", "PK010");
    c->InstallWindows();
    Seconds(0.2f);
    EXPECT_FALSE(empty->activeInHierarchy());
    ASSERT_EQ(c->WindowsPackagesContentPanel->transform()->childCount(), 1);
    rig::GameObject* card = c->WindowsPackagesContentPanel->transform()->GetChild(0)->gameObject();
    card->GetComponent<rig::Button>()->onClick.Invoke();
    EXPECT_EQ(c->os->version, "10 HOME");
    EXPECT_FALSE(c->SelectionWindowsPackagePanel->activeSelf());
    Until(c, SoftwareState::StartingOSInstalling, 5);
    EXPECT_TRUE(Find(c, "Screen/[WINDOWS] OSInstallingStep1")->activeInHierarchy());
}

}  // namespace

namespace {

// The Mac family: the pre-installation with its check, then the copy behind the continue
// button, which cannot be pressed twice, installs in one save and reboots into the system.
TEST_F(PanelTest, MacCopiesBehindItsContinueButton) {
    SetSkill(20);
    auto* c = Open(computer);
    c->os = AddPackage("MACOS", "CATALINA", "MAC01");
    c->Screen->SetActive(true);  // as after a power-on
    c->SetState(SoftwareState::StartingOSInstalling);
    const float pre = Until(c, SoftwareState::OSInstallingStep1, 20);
    EXPECT_NEAR(pre, 1 + 41 * 0.02f + 2 + 31 * 0.005f + 1, 2 * kFrame);
    Seconds(0.2f);
    rig::GameObject* cont = Find(c, "Screen/[MACOS] OSInstallingStep2/MainPanel/ContinueButton");
    ASSERT_TRUE(cont->activeInHierarchy());
    auto* button = cont->GetComponent<rig::Button>();
    button->onClick.Invoke();
    button->onClick.Invoke();  // the second press does nothing
    EXPECT_FALSE(button->interactable());
    Seconds(7);
    auto* bar = Find(c, "Screen/[MACOS] OSInstallingStep2/MainPanel/ProgressBar")
                    ->GetComponent<rig::Slider>();
    EXPECT_NEAR(bar->value(), 0.5f, 0.02f);
    EXPECT_EQ(user->GetInventory()->os.size(), 1u);
    Seconds(7.1f);
    EXPECT_TRUE(user->GetInventory()->os.empty());
    EXPECT_EQ(computer->softWare.os.osName, "MACOS");
    EXPECT_TRUE(c->InstallationStep2Complete);
    Until(c, SoftwareState::OSLoading, 10);
}

// A Mac copy whose panel is turned off and gone does nothing when its delays fire.
TEST_F(PanelTest, AGoneMacCopyChangesNothing) {
    SetSkill(20);
    auto* c = Open(computer);
    c->os = AddPackage("MACOS", "CATALINA", "MAC01");
    c->SetState(SoftwareState::OSInstallingStep1);
    Seconds(0.2f);
    Tap(c, "Screen/[MACOS] OSInstallingStep2/MainPanel/ContinueButton");
    Seconds(3);
    c->PowerButton();
    Seconds(15);
    EXPECT_EQ(rig::GameObject::Find("PC001"), nullptr);
    EXPECT_EQ(user->GetInventory()->os.size(), 1u);
    EXPECT_TRUE(computer->softWare.os.IsNull());
}

// A computer with a system boots through a 4 s loading screen in a fresh panel; the
// loading screen of Windows 7 plays its clip once prepared and waits 3 s more.
TEST_F(PanelTest, AnInstalledSystemLoadsWithItsVideo) {
    computer->softWare.os.osName = "WINDOWS";
    computer->softWare.os.version = "7";
    auto* c = Open(computer);
    c->PowerButton();
    Until(c, SoftwareState::OSLoading, 10);
    rig::GameObject* video = Find(c, "Screen/[7] OSLoading/Video");
    auto* raw = video->GetComponent<rig::RawImage>();
    EXPECT_EQ(raw->texture, nullptr);
    Seconds(1.1f);
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_TRUE(video->GetComponent<VideoPlayer>()->isPlaying());
    const uint64_t before = raw->texture->version();
    Frames(2);
    EXPECT_GT(raw->texture->version(), before);  // the clip moves
    EXPECT_NEAR(Until(c, SoftwareState::OSAuthorization, 15), 3 + 4 + 0.4f - 1.1f, 0.1f);
    // Windows 7's login names nobody.
    Frames(70);
    EXPECT_EQ(
        Find(c, "Screen/[7] OSAuthorization/Avatar")->GetComponent<rig::Image>()->sprite->path,
        "Sprites/Avatars/0");
}

// Power-on with an assembly problem shows the error screen every time and never boots.
TEST_F(PanelTest, AnAssemblyProblemShowsTheErrorScreen) {
    computer->CPUs[0]->socket = Caseworks::Data::Socket::AM4;
    auto* c = Open(computer);
    for (int i = 0; i < 2; ++i) {
        c->PowerButton();
        Seconds(4);
        EXPECT_EQ(c->softwareState, SoftwareState::Off);
        EXPECT_TRUE(c->ErrorPanel->activeSelf());
        EXPECT_FALSE(c->Screen->activeSelf());
    }
}

}  // namespace
