// The main room's context menu (line cap, system panel, stars), the sale and disassembly
// windows (money, inventory lists, refusals), the computer picker and putting a chosen
// computer on the work table, on a small scene built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/PC.h"
#include "game/room/MainController.h"
#include "game/room/PCCaseController.h"
#include "game/room/PCContextMenuController.h"
#include "game/room/RoomComponents.h"
#include "game/room/SellPCController.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserComponents.h"
#include "services/PlayerPrefs.h"

using namespace Caseworks::Data;
using Caseworks::User::DataBaseController;

namespace {

// Builds one part of the given type with the fields the tests read. Wear is fixed at 100, so a
// test that needs a worn part sets it afterwards, as the disassembly test does with 42.
template <class T>
std::shared_ptr<T> Part(const std::string& maker, const std::string& model, float rating = 3,
                        float price = 10, const std::string& hash = "") {
    auto p = std::make_shared<T>();
    p->manufacturer = maker;
    p->model = model;
    p->rating = rating;
    p->factoryPrice = price;
    p->wear = 100;
    p->hwHash = hash;
    return p;
}

// The arguments set how many processors, memory modules, video cards and drives there are; case,
// board, supply and cooler come once each. Part hashes depend only on kind and position, and the
// computer is "PC001" each time, so two computers from here share their hashes until a test
// overwrites them. Prices are fixed per kind: 40 + 50 + 35 + 12 = 137 for the four single parts,
// plus 30 per processor, 20 per memory module, 60 per video card, 15 per hard disk and 25 per
// solid-state drive.
std::shared_ptr<PC> Computer(int cpus, int rams, int vcs, int hdds, int ssds, float rating = 3) {
    auto pc = std::make_shared<PC>();
    pc->hwHash = "PC001";
    pc->pcCase = Part<PCCase>("CASE", "C", rating, 40, "CA001");
    pc->motherBoard = Part<MotherBoard>("BOARD", "B", rating, 50, "MB001");
    for (int i = 0; i < cpus; ++i)
        pc->CPUs.push_back(
            Part<CPU>("CPU", std::to_string(i), rating, 30, "CP00" + std::to_string(i)));
    for (int i = 0; i < rams; ++i)
        pc->RAMs.push_back(
            Part<RAM>("RAM", std::to_string(i), rating, 20, "RA00" + std::to_string(i)));
    for (int i = 0; i < vcs; ++i)
        pc->videoCards.push_back(
            Part<VideoCard>("VC", std::to_string(i), rating, 60, "VC00" + std::to_string(i)));
    for (int i = 0; i < hdds; ++i)
        pc->HDDs.push_back(
            Part<HDD>("HDD", std::to_string(i), rating, 15, "HD00" + std::to_string(i)));
    for (int i = 0; i < ssds; ++i)
        pc->SSDs.push_back(
            Part<SSD>("SSD", std::to_string(i), rating, 25, "SS00" + std::to_string(i)));
    pc->powerSupply = Part<PowerSupply>("PSU", "P", rating, 35, "PS001");
    pc->cooler = Part<Cooler>("COOL", "K", rating, 12, "CO001");
    return pc;
}

// Fixture for tests that touch static state: the table's case list, the active computer's index
// and the database controller. These outlive a single test, so they are reset both before and
// after each one.
class RoomTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        UserComponents::Register();
        RoomComponents::Register();
        DataBaseController::ResetState();
        MainController::activePCIndex = -1;
        TableController::pcCases.clear();
        user = std::make_shared<Caseworks::User::User>("Tester", 1);
        // Set after ResetState, so that the reset cannot take the new user away again.
        DataBaseController::SetLocalUser(user);
    }
    void TearDown() override {
        // The list refers to objects of the test world, so it is emptied before the base class
        // tears that world down.
        TableController::pcCases.clear();
        MainController::activePCIndex = -1;
        DataBaseController::ResetState();
        WorldTest::TearDown();
    }

    // A line template: an object with a child "Text".
    rig::GameObject* Template(const std::string& name) {
        rig::GameObject* go = rig::GameObject::Create<rig::RectTransform>(name);
        rig::GameObject* t = rig::GameObject::Create<rig::RectTransform>("Text", go->transform());
        t->AddComponent<rig::Text>();
        // The template stays hidden and has no parent, so it never counts as a line itself. What
        // the menu shows are copies, recognisable by the "(Clone)" added to the name.
        go->SetActive(false);
        return go;
    }

    // Each call builds a fresh canvas with the menu under it. A test that calls this in a loop
    // destroys the canvas and clears the static Instance before the next round. The templates lie
    // outside the canvas and are not destroyed with it.
    PCContextMenuController* Menu() {
        rig::GameObject* canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        rig::GameObject* menu =
            rig::GameObject::Create<rig::RectTransform>("PCContextMenu", canvas->transform());
        auto* c = menu->AddComponent<PCContextMenuController>();
        rig::GameObject* info =
            rig::GameObject::Create<rig::RectTransform>("Info", menu->transform());
        info->SetActive(false);
        c->HWList = rig::GameObject::Create<rig::RectTransform>("HWList", info->transform());
        // All seven part templates carry the same name, so a line's name does not tell which kind
        // of part it shows; the tests read its text for that.
        for (auto* slot :
             {&c->MBLinePrefab, &c->CPULinePrefab, &c->RAMLinePrefab, &c->GPULinePrefab,
              &c->DiskLinePrefab, &c->PSLinePrefab, &c->CoolerLinePrefab})
            *slot = Template("Line");
        c->OtherPrefab = Template("Other");
        c->SpacePrefab = Template("Space");
        c->OSPanel = Template("NoSystem");
        c->Windows10OSPanel = Template("Windows10");
        c->LinuxOSPanel = Template("Linux");
        for (int i = 0; i < 5; ++i) {
            // The stars are stored in creation order, and the star test relies on it: index 0 is
            // the first star to fill.
            rig::GameObject* star =
                rig::GameObject::Create<rig::RectTransform>("Star", info->transform());
            c->Stars.emplace_back(star->AddComponent<rig::Image>());
        }
        return c;
    }

    // Returns the names in display order, which is enough to tell part lines, the extra line, the
    // spacer and the system panel apart. Children that are no longer alive are skipped.
    std::vector<std::string> Lines(PCContextMenuController* c) {
        std::vector<std::string> names;
        for (rig::Transform* t : c->HWList->transform()->Children())
            if (t->alive()) names.push_back(t->gameObject()->name());
        return names;
    }

    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(RoomTest, ContextMenuCapsPartLinesAtThirteenThenOneLineForTheRest) {
    struct Case {
        int cpus, rams, vcs, hdds, ssds;
        // Board, processors, memory, video cards, drives, supply and cooler count; the case gets
        // no line. The first row gives 1 + 2 + 4 + 2 + 3 + 2 + 1 + 1 = 16, cut to 13; the third
        // gives 1 + 1 + 2 + 1 + 1 + 1 + 1 + 1 = 9.
        size_t partLines;
        bool other;
    };
    // 16 part lines -> 13 and the extra line; exactly 13 -> no extra line.
    for (const Case& k : {Case{2, 4, 2, 3, 2, 13, true}, Case{2, 4, 2, 2, 0, 13, false},
                          Case{1, 2, 1, 1, 1, 9, false}}) {
        auto pc = Computer(k.cpus, k.rams, k.vcs, k.hdds, k.ssds);
        user->GetInventory()->pc = {pc};
        // The menu describes the inventory computer at this index, here the only one.
        MainController::activePCIndex = 0;
        PCContextMenuController* c = Menu();
        c->GenerateNewHWList();
        Frames(1);
        auto names = Lines(c);
        // Stops the test on a mismatch because the checks below index into the list. The first
        // case expects 13 + 1 + 2 = 16 names, the last 9 + 0 + 2 = 11.
        ASSERT_EQ(names.size(), k.partLines + (k.other ? 1 : 0) + 2);  // + spacer + system panel
        // Without the extra line this position holds the spacer, so the comparison also proves
        // that the extra line is absent.
        EXPECT_EQ(names[k.partLines] == "Other(Clone)", k.other);
        EXPECT_EQ(names[names.size() - 2], "Space(Clone)");
        // The computer was built without setting a system, so the panel for a missing one closes
        // the list.
        EXPECT_EQ(names.back(), "NoSystem(Clone)");
        // Lines follow the parts in order: the board first, then the processors.
        auto* first = c->HWList->transform()->GetChild(0)->Find("Text");
        EXPECT_EQ(first->gameObject()->GetComponent<rig::Text>()->text(), "BOARD B");
        if (k.other) {
            // The 13th line is the first solid-state drive; the second, the supply and the
            // cooler are not listed.
            auto* last = c->HWList->transform()->GetChild(12)->Find("Text");
            EXPECT_EQ(last->gameObject()->GetComponent<rig::Text>()->text(), "SSD 0");
        }
        // The root is the canvas, so the whole menu goes at once. Instance is cleared as well, or
        // it would still point at the destroyed menu when the next round starts.
        rig::Object::DestroyImmediate(c->gameObject()->transform()->root()->gameObject());
        PCContextMenuController::Instance = nullptr;
    }
}

TEST_F(RoomTest, ContextMenuPicksTheSystemPanelAndFillsTheStars) {
    struct Case {
        std::string name, version, panel;
    };
    // Both editions of version 10 lead to the same panel. For an unknown system no panel is added
    // at all, which leaves the spacer as the last line.
    for (const Case& k : {Case{"WINDOWS", "10 PRO", "Windows10(Clone)"},
                          Case{"WINDOWS", "10 HOME", "Windows10(Clone)"},
                          Case{"LINUX", "22", "Linux(Clone)"}, Case{"BEOS", "5", "Space(Clone)"}}) {
        // Every part has the rating 3.4, so the average is 3.4 however the parts are weighted.
        auto pc = Computer(1, 1, 1, 1, 0, 3.4f);
        pc->softWare.os.osName = k.name;
        pc->softWare.os.version = k.version;
        user->GetInventory()->pc = {pc};
        MainController::activePCIndex = 0;
        PCContextMenuController* c = Menu();
        c->GenerateNewHWList();
        EXPECT_EQ(Lines(c).back(), k.panel) << k.name << " " << k.version;
        std::vector<float> fills;
        for (auto& s : c->Stars) fills.push_back(s->fillAmount());
        EXPECT_FLOAT_EQ(fills[0], 1);
        EXPECT_FLOAT_EQ(fills[2], 1);
        // Star i shows the share of the rating above i, limited to 0 through 1: 3.4 fills stars 0
        // to 2, gives star 3 the remaining 0.4 and leaves star 4 empty. The tolerance is needed
        // because 3.4f - 3 is not exactly 0.4 in floating point.
        EXPECT_NEAR(fills[3], 0.4f, 1e-4f);
        EXPECT_FLOAT_EQ(fills[4], 0);
        rig::Object::DestroyImmediate(c->gameObject()->transform()->root()->gameObject());
        PCContextMenuController::Instance = nullptr;
    }
}

// One inventory and one balance run through all the steps, so each step starts from what the one
// before left behind. Changing the order changes the indexes and sums expected further down.
TEST_F(RoomTest, SaleAndDisassemblyChangeTheSavedRecordOrRefuseACustomersComputer) {
    auto keep = Computer(1, 1, 1, 1, 0);
    // Gives the computer that must survive its own hash; otherwise both would be "PC001" and the
    // check after the sale could not tell which one left.
    keep->hwHash = "KEEP1";
    auto pc = Computer(2, 3, 1, 1, 1);
    user->GetInventory()->pc = {keep, pc};
    user->currency->SetUSD(100);

    // A customer's computer: refused, nothing changes.
    pc->source = HWSourceType::GivenByTask;
    rig::GameObject* w = rig::GameObject::Create<rig::RectTransform>("SellPCPanel");
    auto* sale = w->AddComponent<SellPCController>();
    // The window takes a position in the inventory: 0 is the computer to keep, 1 the one on offer.
    sale->Initialize(1);
    sale->Sell();
    EXPECT_EQ(user->GetInventory()->pc.size(), 2u);
    EXPECT_FLOAT_EQ(user->currency->USD(), 100);

    // Sold: the computer leaves with its parts, its instant price is paid, the record saved.
    pc->source = HWSourceType::Bought;
    sale->Initialize(1);
    sale->Sell();
    Frames(1);
    ASSERT_EQ(user->GetInventory()->pc.size(), 1u);
    EXPECT_EQ(user->GetInventory()->pc[0]->hwHash.value_or(""), "KEEP1");
    // case 40 + board 50 + 2 x 30 + 3 x 20 + 60 + 15 + 25 + 35 + 12, all new
    EXPECT_FLOAT_EQ(user->currency->USD(), 100 + 357);
    // Writes the pending save now, so that the stored text can be compared in the next line.
    DataBaseController::FlushSave();
    EXPECT_NE(rig::PlayerPrefs::GetString("User").find("\"usd\":457"), std::string::npos);
    // A second confirm of the same window sells nothing more.
    sale->Sell();
    EXPECT_EQ(user->GetInventory()->pc.size(), 1u);

    // Taken apart: the same part records at the ends of the lists, hashes and wear kept.
    auto parts = Computer(2, 3, 1, 1, 1);
    // Marks one processor, so that it can be followed from the computer into the inventory list.
    parts->CPUs[1]->wear = 42;
    // An older processor already in the list shows that the new ones are appended: it keeps
    // position 0, and the two from the computer land at 1 and 2.
    user->GetInventory()->cpu.push_back(Part<CPU>("OLD", "X", 1, 1, "OLD01"));
    user->GetInventory()->pc.push_back(parts);
    rig::GameObject* d = rig::GameObject::Create<rig::RectTransform>("DisassemblePanel");
    auto* apart = d->AddComponent<DisassembleController>();
    apart->Initialize(1);
    apart->Disassemble();
    auto inv = user->GetInventory();
    ASSERT_EQ(inv->pc.size(), 1u);
    ASSERT_EQ(inv->cpu.size(), 3u);
    // Compares pointers, not contents: the inventory must hold the very record that sat in the
    // computer, not a copy of it.
    EXPECT_EQ(inv->cpu[1], parts->CPUs[0]);
    EXPECT_EQ(inv->cpu[2]->hwHash, "CP001");
    EXPECT_FLOAT_EQ(inv->cpu[2]->wear, 42);
    // Only the three modules of the computer taken apart; the three of the one sold earlier never
    // came into the list.
    EXPECT_EQ(inv->ram.size(), 3u);
    ASSERT_EQ(inv->pcCase.size(), 1u);
    EXPECT_EQ(inv->pcCase[0]->hwHash, "CA001");
    EXPECT_EQ(inv->mb.size(), 1u);
    EXPECT_EQ(inv->ssd.size(), 1u);
    EXPECT_EQ(inv->cool.size(), 1u);
    // Still the balance after the sale: taking a computer apart neither pays nor costs anything.
    EXPECT_FLOAT_EQ(user->currency->USD(), 457);
}

TEST_F(RoomTest, ThePickerListsEveryComputerAndHandsTheChosenRecordToItsOpener) {
    auto first = Computer(1, 1, 1, 1, 0);
    first->hwHash = "FIRST";
    auto second = Computer(1, 1, 1, 1, 0);
    second->hwHash = "SECND";
    second->source = HWSourceType::GivenByTask;  // listed too: the opener refuses what it must
    // Builds a picker with its button template outside the panel, so that the child count of
    // MainPanel covers only the buttons made for computers.
    auto makePicker = [&] {
        rig::GameObject* w = rig::GameObject::Create<rig::RectTransform>("PCSelectPanel");
        auto* p = w->AddComponent<PCSelectController>();
        p->MainPanel = rig::GameObject::Create<rig::RectTransform>("MainPanel", w->transform());
        p->NoOnePC = rig::GameObject::Create<rig::RectTransform>("NoOnePC", w->transform());
        p->NoOnePC->SetActive(false);
        rig::GameObject* button = rig::GameObject::Create<rig::RectTransform>("PCButton");
        button->AddComponent<rig::Button>();
        button->SetActive(false);
        p->PCButtonPrefab = button;
        return p;
    };

    // No computers: the notice, no buttons.
    PCSelectController* empty = makePicker();
    empty->Initialize([](std::shared_ptr<PC>) {});
    EXPECT_TRUE(empty->NoOnePC->activeSelf());
    EXPECT_EQ(empty->MainPanel->transform()->childCount(), 0);
    // Removed at once, because the later search by name for "PCSelectPanel" must not find this
    // first picker.
    rig::Object::DestroyImmediate(empty->gameObject());

    user->GetInventory()->pc = {first, second};
    PCSelectController* picker = makePicker();
    // Collects each call of the callback, so the size shows that one click reports one choice.
    std::vector<std::shared_ptr<PC>> chosen;
    picker->Initialize([&](std::shared_ptr<PC> pc) { chosen.push_back(pc); });
    Frames(1);
    ASSERT_EQ(picker->MainPanel->transform()->childCount(), 2);
    // A button is named after its computer's hash, which is how the click below finds the second
    // one.
    EXPECT_EQ(picker->MainPanel->transform()->GetChild(0)->gameObject()->name(), "FIRST");
    EXPECT_FALSE(picker->NoOnePC->activeSelf());
    // A click hands over the inventory's own record and closes the picker at once.
    picker->MainPanel->transform()
        ->Find("SECND")
        ->gameObject()
        ->GetComponent<rig::Button>()
        ->onClick.Invoke();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], second);
    EXPECT_FALSE(picker->gameObject()->activeSelf());
    Frames(1);
    // Closing takes two steps: the picker is inactive right after the click, and the object itself
    // is gone a frame later.
    EXPECT_EQ(rig::GameObject::Find("PCSelectPanel"), nullptr);

    // Without a callback a choice is only logged; the picker stays.
    PCSelectController* bare = makePicker();
    // The two computers are still in the inventory, so there is a button to click.
    bare->Initialize(nullptr);
    bare->MainPanel->transform()
        ->GetChild(0)
        ->gameObject()
        ->GetComponent<rig::Button>()
        ->onClick.Invoke();
    EXPECT_TRUE(logs->Contains("On Select Action is NULL"));
    EXPECT_TRUE(bare->gameObject()->activeSelf());
}

TEST_F(RoomTest, AChosenComputerTakesTheTableUnlessAMiningComputerHoldsIt) {
    std::vector<PCCaseController*> cases;
    std::vector<std::shared_ptr<PC>> pcs;
    for (int i = 0; i < 3; ++i) {
        auto pc = Computer(1, 1, 1, 1, 0);
        // The number in the hash, the object's name and the positions in both lists agree, so
        // activePCIndex can be compared directly with the computer chosen.
        pc->hwHash = "PC00" + std::to_string(i);
        pcs.push_back(pc);
        rig::GameObject* go = rig::GameObject::Create(std::to_string(i));
        cases.push_back(go->AddComponent<PCCaseController>());
        TableController::pcCases.emplace_back(go);
    }
    user->GetInventory()->pc = pcs;
    Frames(1);
    using S = PCCaseController::State;
    for (auto* c : cases) c->SetState(S::NativePosition);  // as the room build leaves them
    int onTableRuns = 0;
    // The hook is static and captures a local counter by reference, so it must not outlive this
    // test.
    PCCaseController::OnTable([&] { ++onTableRuns; });

    // A free table: computer 1 goes there, its context menu and hook follow.
    EXPECT_TRUE(PCCaseController::PlaceOnTable("PC001"));
    EXPECT_TRUE(cases[1]->Is(S::OnTable));
    EXPECT_EQ(MainController::activePCIndex, 1);
    EXPECT_EQ(onTableRuns, 1);
    // Another choice sends computer 1 back to its waypoint.
    EXPECT_TRUE(PCCaseController::PlaceOnTable("PC002"));
    EXPECT_TRUE(cases[2]->Is(S::OnTable));
    EXPECT_TRUE(cases[1]->Is(S::NativePosition));
    EXPECT_EQ(MainController::activePCIndex, 2);
    // A computer that mines holds the table: refused, nothing moves.
    cases[2]->SetState(S::Mining);
    EXPECT_FALSE(PCCaseController::PlaceOnTable("PC000"));
    // The refusal must leave three things alone: the chosen case, the mining case and the active
    // index.
    EXPECT_TRUE(cases[0]->Is(S::NativePosition));
    EXPECT_TRUE(cases[2]->Is(S::Mining));
    EXPECT_EQ(MainController::activePCIndex, 2);
    // The mining computer itself already stands there; an unknown hash has no case.
    EXPECT_TRUE(PCCaseController::PlaceOnTable("PC002"));
    // Success here changes nothing: the computer keeps mining and is not switched to OnTable.
    EXPECT_TRUE(cases[2]->Is(S::Mining));
    EXPECT_FALSE(PCCaseController::PlaceOnTable("NOPE1"));
    // Only the two real moves, PC001 and then PC002, ran the hook; the refused, the repeated and
    // the unknown choice did not.
    EXPECT_EQ(onTableRuns, 2);
    // Drops the hook while onTableRuns still exists; a later placement would otherwise write
    // through a dead reference.
    PCCaseController::OnTable(nullptr);
}

}  // namespace
