#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/Cover.h"
#include "game/workshop/DragNDrop3D.h"
#include "game/workshop/DragNDropItem.h"
#include "game/workshop/RemovingController.h"
#include "game/workshop/SlotAnchors.h"
#include "game/workshop/ThermalPaste.h"
#include "game/workshop/WorkshopPlayer.h"
#include "game/workshop/tests/WorkshopFixture.h"

namespace workshoptest {
namespace {

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

using workshoptesting::Owned;

class WorkshopTest : public workshoptesting::WorkshopFixture {
protected:
    void SetUp() override {
        WorkshopFixture::SetUp();
        if (HasFatalFailure()) return;

        PickParts([](const MotherBoard& m) { return m.countRAM >= 2 && m.sataC >= 1; },
                  [](const CPU&) { return true; });
        otherCpu = Owned(HardWareDB::cpus, "CPU02", [this](const CPU& c) {
            return c.socket == board->socket && c.model != cpu->model;
        });
        Stock();
        player.cpu.push_back(otherCpu);
        HookPlayer();
        BuilderMode();
    }

    int CardCount(BuildingController* bc) { return bc->HWScrollContent->transform()->childCount(); }

    std::shared_ptr<CPU> otherCpu;
};

// The workshop's scene, templates and clips, read with every type of the game registered.
TEST_F(WorkshopTest, WorkshopAssetsReadWithoutProblems) {
    for (const std::string path :
         {"Prefabs/Workshop/BuildingFlex", "Prefabs/Workshop/BuildingExceptionPanel",
          "Prefabs/Workshop/SummaryEntry", "Prefabs/Workshop/ProgressLine_mb",
          "Prefabs/Workshop/ProgressLine_disk"}) {
        auto doc = rig::Json::parse(rig::Resources::LoadText(path).value_or(""), nullptr, false);
        rig::LoadReport report;
        EXPECT_NE(rig::Templates::FromJson(doc, path, &report), nullptr) << path;
        for (auto& e : report.errors) ADD_FAILURE() << e;
    }
    auto doc = rig::Json::parse(rig::Resources::LoadText("Scenes/3DBuilding").value_or(""), nullptr,
                                false);
    rig::LoadReport report;
    EXPECT_TRUE(rig::Templates::BuildScene(doc, "Scenes/3DBuilding", &report));
    for (auto& e : report.errors) ADD_FAILURE() << e;
    // Every clip's events and float tracks name methods and fields of registered types.
    const std::string root = rig::Resources::Root() + "/Animations";
    for (const auto& e : std::filesystem::directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        const std::string name = e.path().stem().string();
        auto clipDoc = rig::Json::parse(rig::Resources::LoadText("Animations/" + name).value_or(""),
                                        nullptr, false);
        std::vector<std::string> errors;
        auto clip = rig::AnimationClip::FromJson(clipDoc, name, errors);
        ASSERT_TRUE(clip) << name;
        for (auto& ev : clip->events)
            EXPECT_TRUE(rig::Methods::Exists(ev.functionName)) << name << ": " << ev.functionName;
        for (auto& tr : clip->tracks)
            if (tr.property == rig::AnimProperty::Float) {
                const auto* type = rig::ComponentTypes::Find(tr.component);
                ASSERT_NE(type, nullptr) << name;
                auto fields = type->fields();
                EXPECT_NE(std::find(fields.begin(), fields.end(), tr.field), fields.end()) << name;
            }
    }
    // Eight camera views, one per category card, in the cards' order.
    auto* cam = GameObject::FindObjectOfType<CameraMovement>(true);
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->CameraCheckpointPresets.size(), 8u);
    EXPECT_EQ(cam->CameraCheckpointPresets[6].type, CameraCheckpointType::PC);
}

// Every selected part stands in its slot: under its holder with the anchor's local pose and
// the parts' common world scale, named and registered as the other workshop code finds it.
TEST_F(WorkshopTest, SelectedPartsStandAtTheirSlotAnchors) {
    BuildingController* bc = Open();
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->currentActiveIndex, 0);
    EXPECT_EQ(CardCount(bc), 1);
    bc->Select(pcCase);
    EXPECT_EQ(TakePopup(), "Open the cover first.");  // the board list waits for the cover
    EXPECT_EQ(bc->currentActiveIndex, -1);
    TurnScrewsOut(bc);
    ASSERT_TRUE(bc->Cover()->isCUPDeleted);
    bc->ChangeActiveCategory(1);
    EXPECT_EQ(CardCount(bc), 1);
    bc->Select(board);
    bc->Select(cpu);
    bc->Select(ram);
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
    EXPECT_TRUE(BuildingExceptionPanel::exceptionsQuery.empty());
    ASSERT_TRUE(bc->ActivePC->isCompleted());

    GameObject* caseObject = bc->platform->transform()->Find("PCCASE")->gameObject();
    EXPECT_EQ(bc->ActivePC3DItems["PCCase"][0].get(), caseObject);
    EXPECT_EQ(caseObject->tag(), "Untagged");
    CaseSlots caseSlots = PCCaseManager::Read(pcCase->GetPrefabGameobject());
    BoardSlots boardSlots = MotherBoardController::Read(board->GetPrefabGameobject());
    struct Expect {
        const char* key;
        const char* path;  // under the case
        HWItemTransform3D slot;
    } cases[] = {
        {"Motherboard", "MOTHERBOARD", caseSlots.MB},
        {"CPU", "MOTHERBOARD/CPU", boardSlots.CPU.at(0)},
        {"RAM", "MOTHERBOARD/RAM", boardSlots.RAM.at(0)},
        {"Cooler", "MOTHERBOARD/COOLER", boardSlots.COOLER.at(0)},
        {"HDD", "HDD", caseSlots.HDD.at(0)},
        {"PS", "PS", caseSlots.PS.at(0)},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.key);
        Transform* t = caseObject->transform()->Find(e.path);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(bc->ActivePC3DItems[e.key].size(), 1u);
        EXPECT_EQ(bc->ActivePC3DItems[e.key][0].get(), t->gameObject());
        EXPECT_EQ(t->gameObject()->tag(), "Untagged");
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t->localPosition()[i], e.slot.position[i], 1e-4f);
            EXPECT_NEAR(t->lossyScale()[i], 0.01f, 1e-5f);
        }
        EXPECT_NEAR(glm::dot(t->localRotation(), Transform::Euler(e.slot.rotation)), 1.0f, 1e-4f);
    }

    // Deselecting the memory takes its model out; the board keeps its processor.
    bc->Deselect(ram);
    EXPECT_EQ(caseObject->transform()->Find("MOTHERBOARD/RAM"), nullptr);
    EXPECT_NE(caseObject->transform()->Find("MOTHERBOARD/CPU"), nullptr);
}

// A tap on a list card opens the shared detail card in Overview mode (OK only) with the
// action chosen as it opens: Select for a part not in the computer, Deselect for one in it.
// The category cards show the installed parts of their kind.
TEST_F(WorkshopTest, ListCardsOpenTheDetailCardAndCategoryCardsShowTheParts) {
    auto second = Owned(HardWareDB::RAMs, "RAM02",
                        [this](const RAM& r) { return r.ramType == board->ramType.value; });
    player.ram.push_back(second);
    BuildingController* bc = Open();
    // The card now on screen: exactly one, its header, its controls.
    auto openCard = [&]() -> HWContextMenuController* {
        auto cards = GameObject::FindObjectsOfType<HWContextMenuController>();
        EXPECT_EQ(cards.size(), 1u);
        return cards.empty() ? nullptr : cards.front();
    };
    auto tapCard = [&](const std::string& name) {
        Transform* t = bc->HWScrollContent->transform()->Find(name);
        ASSERT_NE(t, nullptr) << name;
        t->Find("HWButton")->gameObject()->GetComponent<rig::Button>()->onClick.Invoke();
        Frames(1);
    };
    auto submit = [&](HWContextMenuController* card) {
        ASSERT_NE(card, nullptr);
        card->SubmitButton();
        card->Close();
        Seconds(0.5f);
        EXPECT_TRUE(GameObject::FindObjectsOfType<HWContextMenuController>().empty());
    };
    auto shown = [](HWContextMenuController* card, const char* control) {
        return card->transform()
            ->Find(std::string("HWContextMenuPanel/") + control)
            ->gameObject()
            ->activeSelf();
    };
    auto model = [&](int card) {
        return bc->categories[size_t(card)]
            ->transform()
            ->Find("Model")
            ->gameObject()
            ->GetComponent<rig::Text>()
            ->text();
    };
    auto counter = [&](int card) {
        return bc->categories[size_t(card)]->transform()->Find("Counter")->gameObject();
    };

    tapCard("PCCase [0]");
    HWContextMenuController* card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->HeaderText->text(), pcCase->ShortName());
    EXPECT_TRUE(shown(card, "OKButton"));
    for (const char* hidden : {"SellButton", "SelectButton", "DeselectButton", "BuyButton"})
        EXPECT_FALSE(shown(card, hidden)) << hidden;
    submit(card);
    ASSERT_NE(bc->ActivePC->pcCase, nullptr);
    TakePopup();
    // Nothing installed: every card says NONE, without a counter.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(model(i), "NONE") << i;
        EXPECT_FALSE(counter(i)->activeSelf()) << i;
    }

    TurnScrewsOut(bc);
    bc->ChangeActiveCategory(1);
    tapCard("MotherBoard [0]");
    submit(openCard());
    EXPECT_EQ(bc->ActivePC->motherBoard->hwHash, "MBRD1");
    bc->ChangeActiveCategory(2);
    tapCard("CPU [0]");
    submit(openCard());
    bc->ChangeActiveCategory(3);
    tapCard("RAM [0]");
    submit(openCard());
    tapCard("RAM [1]");
    submit(openCard());
    ASSERT_EQ(bc->ActivePC->RAMs.size(), 2u);
    // The installed module's card deselects it; the other stays.
    tapCard("RAM [0]");
    submit(openCard());
    ASSERT_EQ(bc->ActivePC->RAMs.size(), 1u);
    EXPECT_EQ(bc->ActivePC->RAMs[0]->hwHash, "RAM02");
    tapCard("RAM [0]");
    submit(openCard());
    bc->ReturnToMainMenu();
    EXPECT_EQ(model(0), board->model);
    EXPECT_FALSE(counter(0)->activeSelf());
    EXPECT_EQ(model(2), ram->model);  // two of one model
    EXPECT_TRUE(counter(2)->activeSelf());
    EXPECT_EQ(
        counter(2)->transform()->Find("Count")->gameObject()->GetComponent<rig::Text>()->text(),
        "2");
    EXPECT_EQ(model(3), "NONE");

    // The summary of a stored computer opens each part's card to look at, with no action.
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
    bc->ShowPCHWList();
    Transform* entry = bc->HWScrollContent->transform()->GetChild(1);  // the board
    entry->Find("HWButton")->gameObject()->GetComponent<rig::Button>()->onClick.Invoke();
    Frames(1);
    card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->HeaderText->text(), board->ShortName());
    EXPECT_FALSE(card->submitButtonAction);
    EXPECT_TRUE(shown(card, "OKButton"));
}

// A refused part stays out and its refusal waits on the panel; the swap of a one-socket
// board takes the installed processor out first.
TEST_F(WorkshopTest, RefusalsAreQueuedAndTheSlotKeepsItsPart) {
    auto eatx = Owned(HardWareDB::motherBoards, "MBRD9", [this](const MotherBoard& m) {
        return std::find(pcCase->suppff.begin(), pcCase->suppff.end(), m.ff) ==
               pcCase->suppff.end();
    });
    auto foreign = Owned(HardWareDB::cpus, "CPU09",
                         [this](const CPU& c) { return c.socket != board->socket; });
    player.mb.push_back(eatx);
    player.cpu.push_back(foreign);
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    bc->Select(board);
    bc->Select(bc->ActiveInventory.mb[1]);
    ASSERT_EQ(BuildingExceptionPanel::exceptionsQuery.size(), 1u);
    EXPECT_EQ(BuildingExceptionPanel::exceptionsQuery[0].exception,
              BuildingException::MotherBoardFormFactor);
    EXPECT_EQ(bc->ActivePC->motherBoard->hwHash, "MBRD1");
    // One panel on screen, the page of its exception.
    auto panels = GameObject::FindObjectsOfType<BuildingExceptionPanelController>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0]
                    ->ExceptionsPanel->transform()
                    ->Find("MotherBoardFormFactor")
                    ->gameObject()
                    ->activeSelf());

    bc->Select(cpu);
    bc->Select(otherCpu);  // cpuCount 1: the first one makes room
    ASSERT_EQ(bc->ActivePC->CPUs.size(), 1u);
    EXPECT_EQ(bc->ActivePC->CPUs[0]->hwHash, "CPU02");
    bc->Select(bc->ActiveInventory.cpu[2]);  // another socket: taken out, then refused
    EXPECT_TRUE(bc->ActivePC->CPUs.empty());
    EXPECT_EQ(BuildingExceptionPanel::exceptionsQuery.back().exception,
              BuildingException::WrongSocket);
    EXPECT_EQ(bc->ActivePC3DItems.count("CPU"), 0u);
}

// Each list that needs a part first, or the cover off, refuses with its own message and
// builds no card; the case list never refuses.
TEST_F(WorkshopTest, GatesRefuseWithTheirMessages) {
    struct Case {
        int category;
        bool coverOff, withBoard, withCpu;
        std::string message;  // empty: the list opens
        int cards;
    } cases[] = {
        {1, false, false, false, "Open the cover first.", 0},
        {1, true, false, false, "", 1},
        {2, true, false, false, "Install the motherboard first.", 0},
        {2, false, true, false, "Install the motherboard first.", 0},
        {3, true, true, false, "Install first CPU", 0},
        {3, false, true, true, "Install first CPU", 0},
        {3, true, true, true, "", 1},
        {4, true, true, false, "", 0},
        {7, true, false, false, "Install the motherboard first.", 0},
        {8, true, true, false, "Install first CPU", 0},
        {8, true, false, true, "", 1},
    };
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        bc->ActivePC->motherBoard = c.withBoard ? board : nullptr;
        bc->ActivePC->CPUs = c.withCpu ? std::vector<std::shared_ptr<CPU>>{cpu}
                                       : std::vector<std::shared_ptr<CPU>>{};
        bc->Cover()->isCUPDeleted = c.coverOff;
        bc->ChangeActiveCategory(c.category);
        EXPECT_EQ(TakePopup(), c.message);
        EXPECT_EQ(CardCount(bc), c.cards);
        if (c.message.empty()) {
            EXPECT_EQ(bc->currentActiveIndex, c.category);
            EXPECT_EQ(bc->NoItemPanel->activeSelf(), c.cards == 0);
        } else {
            EXPECT_EQ(bc->currentActiveIndex, -1);
            EXPECT_FALSE(bc->NoItemPanel->activeSelf());
        }
    }
    // An empty list shows its category's message.
    bc->Cover()->isCUPDeleted = true;
    bc->ActivePC->motherBoard = board;
    bc->ChangeActiveCategory(4);
    EXPECT_TRUE(bc->NoItemPanel->activeSelf());
    EXPECT_EQ(bc->NoItemPanel->transform()
                  ->Find("NoItemMain")
                  ->gameObject()
                  ->GetComponent<rig::Text>()
                  ->text(),
              "You have no VIDEO CARD yet.");
}

// Four screws count down to 0 and the cover comes off once; a tap while a screw turns is
// dropped; the cover goes back with the count at 0, and the fourth screw turned in runs the
// closing hook.
TEST_F(WorkshopTest, ScrewsAndCover) {
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    int opened = 0, closed = 0;
    bc->onCupOpen = [&] { ++opened; };
    bc->onCupClose = [&] { ++closed; };
    CupController* cup = bc->Cover();
    auto screws = cup->gameObject()->GetComponentsInChildren<ScrewController>();
    ASSERT_EQ(screws.size(), 4u);
    screws[0]->TurnOut();
    screws[1]->TurnOut();  // dropped: the first still turns
    Seconds(0.7f);
    EXPECT_EQ(bc->ActiveScrewCount, 3);
    for (int i = 1; i < 4; ++i) {
        screws[size_t(i)]->TurnOut();
        Seconds(0.7f);
        EXPECT_EQ(bc->ActiveScrewCount, 3 - i);
    }
    Seconds(1.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(cup->isCUPDeleted);
    EXPECT_FALSE(cup->gameObject()->activeSelf());

    cup->CupControl();  // back on, screws out
    Seconds(1.0f);
    EXPECT_FALSE(cup->isCUPDeleted);
    EXPECT_EQ(bc->ActiveScrewCount, 0);
    EXPECT_TRUE(cup->gameObject()->activeSelf());
    cup->CupControl();  // taking it off again needs no screw out: none is in
    Seconds(1.0f);
    EXPECT_TRUE(cup->isCUPDeleted);
    EXPECT_EQ(opened, 1);
    cup->CupControl();
    Seconds(1.0f);
    for (auto* s : screws) {
        s->GetComponent<MouseActions>()->_OnMouseDown.Invoke();  // turns in
        Seconds(0.7f);
    }
    EXPECT_EQ(bc->ActiveScrewCount, 4);
    EXPECT_EQ(closed, 1);
    cup->CupControl();  // screws in: refused
    EXPECT_EQ(TakePopup(), "Undo the bolts first.");
    EXPECT_FALSE(cup->isCUPDeleted);
}

// Finishing stores the computer with its parts taken from the lists; leaving without
// finishing leaves the player's inventory as it was and saves nothing.
TEST_F(WorkshopTest, FinishingStoresAndLeavingChangesNothing) {
    const std::string before = JSON::To(player);
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    for (auto& select : std::vector<std::function<void()>>{
             [&] { bc->Select(board); }, [&] { bc->Select(cpu); }, [&] { bc->Select(ram); },
             [&] { bc->Select(hdd); }, [&] { bc->Select(ps); }, [&] { bc->Select(cooler); }})
        select();
    bc->BruteClose();
    Frames(2);
    EXPECT_EQ(JSON::To(player), before);
    EXPECT_TRUE(saved.empty());

    world->LoadScene("3DBuilding");
    Frames(2);
    bc = BuildingController::Instance.get();
    const std::string hash = bc->ActivePC->hwHash.value();
    FitEveryPart(bc);
    bc->Construct();
    EXPECT_EQ(TakePopup(), "Screw the bolts first");
    EXPECT_TRUE(player.pc.empty());
    bc->ActiveScrewCount = 4;
    bc->Construct();
    ASSERT_EQ(player.pc.size(), 1u);
    EXPECT_EQ(player.pc[0]->hwHash, hash);
    EXPECT_TRUE(player.pc[0]->bios.has_value());
    EXPECT_TRUE(player.pcCase.empty());
    EXPECT_TRUE(player.mb.empty());
    ASSERT_EQ(player.cpu.size(), 1u);
    EXPECT_EQ(player.cpu[0]->hwHash, "CPU02");
    EXPECT_TRUE(player.ram.empty());
    EXPECT_FALSE(saved.empty());
    Frames(2);
    EXPECT_EQ(world->activeScene().name, "Main");
}

// A full room refuses a new computer at the finish, with nothing stored; an edit needs no
// room and moves the edited computer to the end of the list.
TEST_F(WorkshopTest, AFullRoomRefusesOnlyANewComputer) {
    auto stored = [](const std::string& hash) {
        auto pc = std::make_shared<PC>();
        pc->hwHash = hash;
        return pc;
    };
    auto complete = std::make_shared<PC>();
    complete->hwHash = "EDIT0";
    complete->pcCase = pcCase;
    complete->motherBoard = board;
    complete->CPUs = {cpu};
    complete->RAMs = {ram};
    complete->HDDs = {hdd};
    complete->powerSupply = ps;
    complete->cooler = cooler;
    player.pcCase.clear();
    player.mb.clear();
    player.cpu = {otherCpu};
    player.ram.clear();
    player.hdd.clear();
    player.ps.clear();
    player.cool.clear();
    player.pc = {complete, stored("OTHR1"), stored("OTHR2")};
    capacity = 3;

    // Editing the first of three in a room for three: allowed, and it moves to the end.
    BuildingController::buildingMode = BuildingMode::Editor;
    BuildingController::EditoringPCIndex = 0;
    BuildingController* bc = Open();
    bc->Construct();
    EXPECT_EQ(TakePopup(), "");
    ASSERT_EQ(player.pc.size(), 3u);
    EXPECT_EQ(player.pc[0]->hwHash, "OTHR1");
    EXPECT_EQ(player.pc[1]->hwHash, "OTHR2");
    EXPECT_EQ(player.pc[2]->hwHash, "EDIT0");
    EXPECT_EQ(player.cpu.size(), 1u);  // the processor that stayed out is still owned

    // A new one in the same full room: refused, nothing stored.
    BuildingController::buildingMode = BuildingMode::Builder;
    saved.clear();
    player.pcCase = {pcCase};
    player.mb = {board};
    player.ram = {ram};
    player.hdd = {hdd};
    player.ps = {ps};
    player.cool = {cooler};
    const std::string withParts = JSON::To(player);
    bc = Open();
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    bc->Select(board);
    bc->Select(otherCpu);
    bc->Select(ram);
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
    ASSERT_TRUE(bc->ActivePC->isCompleted());
    bc->ActiveScrewCount = 4;
    bc->Construct();
    EXPECT_EQ(TakePopup(), "There is no free place in the room.");
    EXPECT_EQ(JSON::To(player), withParts);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(world->activeScene().name, "3DBuilding");
}

// The step-by-step finish hands the working inventory to the player, keeping the paste
// the player spent meanwhile; a full room refuses a new computer.
TEST_F(WorkshopTest, ConstructPCKeepsPasteSpentDuringTheVisit) {
    BuildingController* bc = Open();
    FitEveryPart(bc);
    player.tg[0]->wear = 40;  // paste spread on the processor goes from the player's tube
    capacity = 0;
    bc->ConstructPC();
    EXPECT_EQ(TakePopup(), "There is no free place in the room.");
    EXPECT_TRUE(player.pc.empty());
    capacity = 2;
    bc->ConstructPC();
    ASSERT_EQ(player.pc.size(), 1u);
    EXPECT_EQ(player.pc[0]->source, HWSourceType::Created);
    ASSERT_EQ(player.tg.size(), 1u);
    EXPECT_EQ(player.tg[0]->wear, 40);
    EXPECT_TRUE(player.ram.empty());
    EXPECT_EQ(player.cpu.size(), 1u);
    // The summary lists the computer's seven parts.
    EXPECT_EQ(CardCount(bc), 7);
}

// The last step's Next pressed again after a finish, or the 3D finish after the step-by-step
// one: the computer is stored once, its hash and parts as the first finish left them.
TEST_F(WorkshopTest, ASecondFinishStoresNothing) {
    BuildingController* bc = Open();
    FitEveryPart(bc);
    bc->ConstructPC();
    ASSERT_EQ(player.pc.size(), 1u);
    const std::string once = JSON::To(player);
    bc->ConstructPC();
    EXPECT_EQ(player.pc.size(), 1u);
    EXPECT_EQ(JSON::To(player), once);
    bc->ActiveScrewCount = 4;
    bc->Construct();
    EXPECT_EQ(player.pc.size(), 1u);
    EXPECT_EQ(JSON::To(player), once);
    EXPECT_TRUE(logs->Contains("ComputerAlreadyStored"));
}

// Refusals wait in order and one panel shows at a time; a visit starts with an empty
// queue, so a panel left open by an earlier visit does not hold up later ones.
TEST_F(WorkshopTest, ExceptionQueueShowsOneAtATimeAndAVisitStartsEmpty) {
    BuildingController* bc = Open();
    ASSERT_NE(bc, nullptr);
    auto panels = [] { return GameObject::FindObjectsOfType<BuildingExceptionPanelController>(); };
    BuildingExceptionPanel(
        BuildingTask(BuildingException::WrongSocket).SetError().SetArgs({"LGA1151", "AM4"}));
    BuildingExceptionPanel(BuildingTask(BuildingException::RAMModelDifference).SetWarning());
    BuildingExceptionPanel(
        BuildingTask(BuildingException::PCIESlotsLimit).SetError().SetArgs({"1"}));
    ASSERT_EQ(panels().size(), 1u);
    auto* p = panels()[0];
    Transform* page = p->ExceptionsPanel->transform()->Find("WrongSocket");
    EXPECT_EQ(page->Find("Value1")->gameObject()->GetComponent<rig::Text>()->text(), "LGA1151");
    EXPECT_EQ(page->Find("Value2")->gameObject()->GetComponent<rig::Text>()->text(), "AM4");
    EXPECT_TRUE(p->ErrorIndicator->activeSelf());
    EXPECT_FALSE(p->WarningIndicator->activeSelf());
    std::vector<BuildingException> shown;
    for (int i = 0; i < 3; ++i) {
        auto open = panels();
        auto live = std::find_if(open.begin(), open.end(), [](auto* c) {
            return c->gameObject()->name() == "BuildingExceptionPanel";
        });
        ASSERT_NE(live, open.end());
        shown.push_back((*live)->currentBuildingException);
        if (i == 1) {
            EXPECT_TRUE((*live)->WarningIndicator->activeSelf());
            EXPECT_FALSE((*live)->ErrorIndicator->activeSelf());
        }
        (*live)->Close();
        Seconds(0.5f);
    }
    EXPECT_EQ(shown, (std::vector<BuildingException>{BuildingException::WrongSocket,
                                                     BuildingException::RAMModelDifference,
                                                     BuildingException::PCIESlotsLimit}));
    EXPECT_TRUE(panels().empty());

    // A panel left open when the visit ends: the next visit's refusals still show.
    BuildingExceptionPanel(BuildingTask(BuildingException::GPUMissing).SetError());
    world->LoadScene("3DBuilding");
    Frames(2);
    EXPECT_TRUE(BuildingExceptionPanel::exceptionsQuery.empty());
    BuildingExceptionPanel(BuildingTask(BuildingException::HDDSATALimit).SetError().SetArgs({"4"}));
    ASSERT_EQ(panels().size(), 1u);
}

// The progress list: one line per installed part and one "not installed" line per missing
// kind (drives counted as one), the current step's lines marked.
TEST_F(WorkshopTest, ProgressListLines) {
    BuildingController* bc = Open();
    auto lines = [&] {
        std::vector<std::pair<std::string, bool>> out;
        for (Transform* l : bc->BuildingProgressLinesContent->transform()->Children())
            out.push_back({l->Find("Name")->gameObject()->GetComponent<rig::Text>()->text(),
                           l->gameObject()->GetComponent<rig::Image>()->enabled()});
        return out;
    };
    bc->GeneratePCHWList();
    auto empty = lines();
    ASSERT_EQ(empty.size(), 7u);
    for (auto& [name, marked] : empty) EXPECT_EQ(name, "Not installed");
    bc->ActivePC->HDDs = {hdd, hdd};
    bc->activeCategory = HWCategory::SSD;
    bc->GeneratePCHWList();
    auto two = lines();
    ASSERT_EQ(two.size(), 8u);
    EXPECT_EQ(two[4].first, hdd->ShortName());
    EXPECT_TRUE(two[4].second);
    EXPECT_TRUE(two[5].second);
    EXPECT_FALSE(two[0].second);
}

// A step moves on once the computer holds a part of its kind; the video card's and the hard
// disk's steps need none, and the SSD's step, the drives' last, takes a disk of either kind.
TEST_F(WorkshopTest, AStepMovesOnOnceItsKindHasAPart) {
    BuildingController* bc = Open();
    ASSERT_TRUE(bc);
    auto ssd = Owned(HardWareDB::SSDs, "SSD01");
    struct Case {
        const char* name;
        const HWCategory* step;
        std::function<void(PC&)> fit;
        bool movesOn;
    };
    const Case cases[] = {
        {"no case", &HWCategory::PCCase, [](PC&) {}, false},
        {"no board", &HWCategory::MB, [](PC&) {}, false},
        {"a board", &HWCategory::MB, [&](PC& pc) { pc.motherBoard = board; }, true},
        {"no processor", &HWCategory::CPU, [](PC&) {}, false},
        {"no memory", &HWCategory::RAM, [](PC&) {}, false},
        {"memory", &HWCategory::RAM, [&](PC& pc) { pc.RAMs = {ram}; }, true},
        {"no video card", &HWCategory::VC, [](PC&) {}, true},
        {"no hard disk", &HWCategory::HDD, [](PC&) {}, true},
        {"no drive", &HWCategory::SSD, [](PC&) {}, false},
        {"a hard disk only", &HWCategory::SSD, [&](PC& pc) { pc.HDDs = {hdd}; }, true},
        {"an SSD", &HWCategory::SSD, [&](PC& pc) { pc.SSDs = {ssd}; }, true},
        {"no supply", &HWCategory::PS, [](PC&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingExceptionPanel::Clear();
        bc->ActivePC = std::make_shared<PC>();
        c.fit(*bc->ActivePC);
        bc->activeCategory = *c.step;
        bc->NextCategory();
        TakePopup();
        EXPECT_EQ(bc->activeCategory != *c.step, c.movesOn);
        EXPECT_EQ(BuildingExceptionPanel::exceptionsQuery.empty(), c.movesOn);
    }
    BuildingExceptionPanel::Clear();
}

// A computer opened for editing stands in its own colour, as in the room: the palette
// colour in the case's colour slot, or the gradient material there; a new case keeps its
// template's look.
TEST_F(WorkshopTest, AnEditedComputersCaseShowsItsColour) {
    struct Case {
        const char* name;
        PCCaseColor color;
        bool gradient;
    };
    for (const Case c :
         {Case{"blue", PCCaseColor::Blue, false}, Case{"gradient", PCCaseColor::Gradient, true}}) {
        SCOPED_TRACE(c.name);
        auto painted = std::make_shared<PCCase>(*pcCase);
        painted->color = c.color;
        auto pc = std::make_shared<PC>();
        pc->CreateHWHash();
        pc->pcCase = painted;
        pc->motherBoard = board;
        player.pcCase.clear();
        player.mb.clear();
        player.pc = {pc};
        BuildingController::buildingMode = BuildingMode::Editor;
        BuildingController::EditoringPCIndex = 0;
        BuildingController* bc = Open();
        rig::Transform* shown = bc->platform->transform()->Find("PCCASE");
        ASSERT_NE(shown, nullptr);
        auto* renderer = shown->gameObject()->GetComponent<rig::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        auto materials = renderer->materials();
        ASSERT_LT(size_t(painted->colorIndex), materials.size());
        const auto& slot = materials[size_t(painted->colorIndex)];
        GameController* colours = GameController::GetGameControllerInstance();
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(slot->gradient().has_value(), c.gradient);
        if (!c.gradient) {
            EXPECT_EQ(slot->color(), colours->CaseColor(c.color));
        }
    }
    BuildingController::buildingMode = BuildingMode::Builder;
}

// Editing: the computer's parts stand first in the working lists (processors in reverse
// order), the computer stands in 3D, and an index outside the inventory builds a new one.
TEST_F(WorkshopTest, EditorModeOpensOnTheCategoryCards) {
    auto pc = std::make_shared<PC>();
    pc->CreateHWHash();
    pc->pcCase = pcCase;
    pc->motherBoard = board;
    pc->CPUs = {cpu, otherCpu};
    pc->RAMs = {ram};
    pc->HDDs = {hdd};
    pc->powerSupply = ps;
    pc->cooler = cooler;
    player.pcCase.clear();
    player.mb.clear();
    player.cpu.clear();
    player.ram.clear();
    player.hdd.clear();
    player.ps.clear();
    player.cool.clear();
    player.pc = {pc};
    BuildingController::buildingMode = BuildingMode::Editor;
    BuildingController::EditoringPCIndex = 0;
    BuildingController* bc = Open();
    EXPECT_EQ(bc->currentActiveIndex, -1);
    ASSERT_EQ(bc->ActiveInventory.cpu.size(), 2u);
    EXPECT_EQ(bc->ActiveInventory.cpu[0]->hwHash, "CPU02");
    EXPECT_TRUE(bc->ActiveInventory.pcCase.empty());
    EXPECT_NE(bc->platform->transform()->Find("PCCASE/MOTHERBOARD/COOLER"), nullptr);
    EXPECT_TRUE(bc->finishBtn->activeSelf());

    BuildingController::EditoringPCIndex = 5;
    bc = Open();
    EXPECT_EQ(BuildingController::buildingMode, BuildingMode::Builder);
    EXPECT_EQ(bc->currentActiveIndex, 0);
    BuildingController::buildingMode = BuildingMode::Builder;
}

// The back key leaves at once while no case stands, and does nothing while the tutorial
// plays.
TEST_F(WorkshopTest, BackKey) {
    Open();
    TutorialController::isPlaying = true;
    rig::Input::FeedKey(rig::KeyCode::Escape, true);
    Frames(1);
    rig::Input::FeedKey(rig::KeyCode::Escape, false);
    Frames(2);
    EXPECT_EQ(world->activeScene().name, "3DBuilding");
    TutorialController::isPlaying = false;
    rig::Input::FeedKey(rig::KeyCode::Escape, true);
    Frames(1);
    rig::Input::FeedKey(rig::KeyCode::Escape, false);
    Frames(2);
    EXPECT_EQ(world->activeScene().name, "Main");
}

TEST(CameraMovementTest, SmoothStepLandsOnItsGoal) {
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0), 2);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0.5f), 4);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 3), 6);
}

// ---- dragging parts in, removing them

class WorkshopDragTest : public WorkshopTest {
protected:
    // Drags the card `index` of the open list out, over the slot outline that appears, and
    // lets go, the way a finger does; then lets the part glide in.
    void DragCardIn(BuildingController* bc, int index) {
        Transform* card = bc->HWScrollContent->transform()->Find(
            bc->activeCategory.name + " [" + std::to_string(index) + "]/HWButton");
        ASSERT_NE(card, nullptr) << bc->activeCategory.name << " " << index;
        auto glide = [&](glm::vec2 from, glm::vec2 to) {
            for (int i = 1; i <= 10; ++i) {
                rig::Input::FeedPointerMove(0, from + (to - from) * (float(i) / 10));
                Frames(1);
            }
        };
        const glm::vec2 press = dynamic_cast<rig::RectTransform*>(card)->worldRect().center();
        const glm::vec2 aside{1000, 1040};
        rig::Input::FeedPointerDown(0, press);
        Frames(1);
        glide(press, aside);
        GameObject* ghost = nullptr;
        for (auto* g : GameObject::FindObjectsOfType<DragNDrop3D>(true))
            if (g->gameObject()->name() == "SlotGhost") ghost = g->gameObject();
        ASSERT_NE(ghost, nullptr) << "no slot outline";
        auto* c = ghost->GetComponent<rig::Collider>();
        glm::vec3 at = rig::Camera::main()->WorldToScreenPoint(
            ghost->transform()->TransformPoint(c->center()));
        glide(aside, {at.x, at.y});
        rig::Input::FeedPointerUp(0, {at.x, at.y});
        Seconds(2.0f);
        // A processor that went in opens the paste panel: confirmed without paste.
        for (auto* paste : GameObject::FindObjectsOfType<TGSpreadController>())
            if (paste->gameObject()->activeInHierarchy()) {
                paste->Confirm();
                Seconds(0.5f);
            }
    }
    // A visit with the case dragged onto the workbench and its cover off.
    BuildingController* OpenWithCase() {
        BuildingController* bc = Open();
        DragCardIn(bc, 0);
        EXPECT_TRUE(bc->ActivePC->pcCase);
        TurnScrewsOut(bc);
        return bc;
    }
    void OpenList(BuildingController* bc, int category) {
        bc->ChangeActiveCategory(category);
        Seconds(3.0f);  // the camera settles on the category
    }
};

// Every kind dragged into its slot: under its holder by its installed name, at the slot
// anchor (the n-th memory module at anchor n-1), in the registry under its key, in the
// computer, and no longer draggable.
TEST_F(WorkshopDragTest, EachKindGoesIntoItsSlot) {
    auto ram2 =
        Owned(HardWareDB::RAMs, "RAM02", [this](const RAM& r) { return r.model == ram->model; });
    auto ssd = Owned(HardWareDB::SSDs, "SSD01",
                     [](const SSD& s) { return s.cInterface == CInterface::SATA; });
    player.ram.push_back(ram2);
    player.ssd = {ssd};
    BuildingController* bc = OpenWithCase();
    GameObject* caseObject = bc->ActivePC3DItems["PCCase"].at(0).get();
    ASSERT_EQ(caseObject, bc->platform->transform()->Find("PCCASE")->gameObject());
    EXPECT_EQ(bc->currentActiveIndex, -1);  // the case sends the player to the categories
    EXPECT_EQ(CameraMovement::Instance->target.get(), caseObject);

    struct Case {
        int category, card;
        const char* path;  // under the case
        const char* key;
        std::function<HWItemTransform3D()> slot;
        std::function<size_t(const PC&)> count;
    };
    auto boardSlots = [bc] {
        return MotherBoardController::Read(bc->ActivePC3DItems["Motherboard"].at(0).get());
    };
    CaseSlots caseSlots = PCCaseManager::Read(caseObject);
    const Case cases[] = {
        {1, 0, "MOTHERBOARD", "Motherboard", [&] { return caseSlots.MB; },
         [](const PC& pc) { return size_t(pc.motherBoard != nullptr); }},
        {2, 0, "MOTHERBOARD/CPU", "CPU", [&] { return boardSlots().CPU.at(0); },
         [](const PC& pc) { return pc.CPUs.size(); }},
        {3, 0, "MOTHERBOARD/RAM", "RAM", [&] { return boardSlots().RAM.at(0); },
         [](const PC& pc) { return pc.RAMs.size(); }},
        {3, 1, "MOTHERBOARD/RAM", "RAM", [&] { return boardSlots().RAM.at(1); },
         [](const PC& pc) { return pc.RAMs.size(); }},
        {5, 0, "HDD", "HDD", [&] { return caseSlots.HDD.at(0); },
         [](const PC& pc) { return pc.HDDs.size(); }},
        {6, 0, "SSD", "SSD", [&] { return caseSlots.SSD.at(0); },
         [](const PC& pc) { return pc.SSDs.size(); }},
        {7, 0, "PS", "PS", [&] { return caseSlots.PS.at(0); },
         [](const PC& pc) { return size_t(pc.powerSupply != nullptr); }},
        {8, 0, "MOTHERBOARD/COOLER", "Cooler", [&] { return boardSlots().COOLER.at(0); },
         [](const PC& pc) { return size_t(pc.cooler != nullptr); }},
    };
    int inserted = 0;
    bc->onItemInsert = [&] { ++inserted; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.card));
        OpenList(bc, c.category);
        const size_t before = c.count(*bc->ActivePC);
        DragCardIn(bc, c.card);
        EXPECT_EQ(c.count(*bc->ActivePC), before + 1);
        EXPECT_TRUE(BuildingExceptionPanel::exceptionsQuery.empty());
        auto& objects = bc->ActivePC3DItems[c.key];
        ASSERT_EQ(objects.size(), before + 1);
        GameObject* placed = objects.back().get();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->transform()->parent()->gameObject(),
                  caseObject->transform()->Find(c.path)->parent()->gameObject());
        EXPECT_EQ(placed->tag(), "Untagged");
        EXPECT_EQ(placed->GetComponent<DragNDrop3D>(), nullptr);
        EXPECT_TRUE(placed->GetComponent<RemovingController>()->removeHWItemAction);
        HWItemTransform3D slot = c.slot();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(placed->transform()->localPosition()[i], slot.position[i], 1e-3f);
        EXPECT_TRUE(DragNDropItem::canDrag);
    }
    EXPECT_EQ(inserted, 8);
    EXPECT_TRUE(bc->ActivePC->isCompleted());
}

// A part let go short of its outline, or carried back over the list, changes nothing and
// its card is back in the list; a memory module of another model is refused with one
// warning and taken away.
TEST_F(WorkshopDragTest, DropsThatChangeNothing) {
    auto other = Owned(HardWareDB::RAMs, "RAM09", [this](const RAM& r) {
        return r.ramType == ram->ramType && r.model != ram->model &&
               !(r.sizeOfRAM > board->maxSizeRAM);
    });
    player.ram.push_back(other);
    BuildingController* bc = OpenWithCase();
    OpenList(bc, 1);
    DragCardIn(bc, 0);
    OpenList(bc, 2);
    DragCardIn(bc, 0);
    OpenList(bc, 3);
    DragCardIn(bc, 0);
    ASSERT_EQ(bc->ActivePC->RAMs.size(), 1u);

    const std::string before = JSON::To(*bc->ActivePC);
    const size_t objects = bc->ActivePC3DItems["RAM"].size();
    Transform* card = bc->HWScrollContent->transform()->Find("RAM [1]");
    const glm::vec2 press =
        dynamic_cast<rig::RectTransform*>(card->Find("HWButton"))->worldRect().center();
    for (glm::vec2 end : {glm::vec2{1000, 1040}, press}) {  // short of it; back over the list
        rig::Input::FeedPointerDown(0, press);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            rig::Input::FeedPointerMove(0, press + (glm::vec2{1000, 1040} - press) * (i / 10.0f));
            Frames(1);
        }
        EXPECT_FALSE(card->gameObject()->activeSelf());  // the part is out, its card hidden
        for (int i = 1; i <= 10; ++i) {
            rig::Input::FeedPointerMove(
                0, glm::vec2{1000, 1040} + (end - glm::vec2{1000, 1040}) * (i / 10.0f));
            Frames(1);
        }
        rig::Input::FeedPointerUp(0, end);
        Frames(2);
        EXPECT_EQ(JSON::To(*bc->ActivePC), before);
        EXPECT_EQ(bc->ActivePC3DItems["RAM"].size(), objects);
        EXPECT_TRUE(card->gameObject()->activeSelf());
        EXPECT_EQ(card->parent(), bc->HWScrollContent->transform());
        EXPECT_TRUE(DragNDropItem::canDrag);
        EXPECT_TRUE(GameObject::FindObjectsOfType<DragNDrop3D>(true).empty());
    }

    DragCardIn(bc, 1);  // the other model: one warning, nothing installed
    EXPECT_EQ(bc->ActivePC->RAMs.size(), 1u);
    ASSERT_EQ(BuildingExceptionPanel::exceptionsQuery.size(), 1u);
    EXPECT_EQ(BuildingExceptionPanel::exceptionsQuery[0].exception,
              BuildingException::RAMModelDifference);
    EXPECT_EQ(bc->ActivePC3DItems["RAM"].size(), objects);
    EXPECT_TRUE(DragNDropItem::canDrag);
}

// The removal cascades on a complete computer: a board takes every part but the case (one
// removal hook per drive, supply and the board itself); a processor takes the memory and
// the cooler; what is removed leaves the scene at the end of its clip and is never removed
// twice.
TEST_F(WorkshopDragTest, RemovalCascades) {
    auto build = [&](BuildingController* bc) {
        FitEveryPart(bc);
        ASSERT_TRUE(bc->ActivePC->isCompleted());
    };
    auto removing = [](BuildingController* bc, const char* path) {
        Transform* t = bc->platform->transform()->Find(std::string("PCCASE/") + path);
        return t ? t->gameObject()->GetComponent<RemovingController>() : nullptr;
    };

    BuildingController* bc = Open();
    build(bc);
    int removed = 0;
    bc->onItemRemove = [&] { ++removed; };
    bc->ChangeActiveCategory(1);
    removing(bc, "MOTHERBOARD")->RemoveItem();
    EXPECT_EQ(removed, 3);  // disk, supply, board
    const PC& pc = *bc->ActivePC;
    EXPECT_TRUE(pc.pcCase);
    EXPECT_FALSE(pc.motherBoard || pc.powerSupply || pc.cooler);
    EXPECT_TRUE(pc.CPUs.empty() && pc.RAMs.empty() && pc.HDDs.empty());
    EXPECT_FALSE(bc->finishBtn->activeSelf());
    Seconds(1.0f);
    Transform* caseT = bc->platform->transform()->Find("PCCASE");
    for (const char* gone : {"MOTHERBOARD", "HDD", "PS"})
        EXPECT_EQ(caseT->Find(gone), nullptr) << gone;
    EXPECT_NE(caseT->Find("Cup"), nullptr);  // the cover carries no removal
    // The freed parts are free cards again.
    EXPECT_EQ(CardCount(bc), 1);

    bc = Open();
    build(bc);
    removed = 0;
    bc->onItemRemove = [&] { ++removed; };
    bc->ChangeActiveCategory(3);
    removing(bc, "MOTHERBOARD/RAM")->RemoveItem();
    // The processor goes while the module is still on its way out: the module is not
    // removed a second time.
    bc->ChangeActiveCategory(2);
    removing(bc, "MOTHERBOARD/CPU")->RemoveItem();
    EXPECT_EQ(removed, 3);  // module, cooler, processor
    EXPECT_TRUE(bc->ActivePC->CPUs.empty());
    EXPECT_TRUE(bc->ActivePC->RAMs.empty());
    EXPECT_FALSE(bc->ActivePC->cooler);
    EXPECT_TRUE(bc->ActivePC->motherBoard && bc->ActivePC->powerSupply);
    ASSERT_EQ(bc->ActivePC->HDDs.size(), 1u);
    Seconds(1.0f);
    caseT = bc->platform->transform()->Find("PCCASE");
    for (const char* gone : {"MOTHERBOARD/CPU", "MOTHERBOARD/RAM", "MOTHERBOARD/COOLER"})
        EXPECT_EQ(caseT->Find(gone), nullptr) << gone;
    EXPECT_NE(caseT->Find("MOTHERBOARD"), nullptr);
    EXPECT_TRUE(bc->ActivePC3DItems["RAM"].empty());
    // A later board removal meets none of them again.
    removed = 0;
    bc->ChangeActiveCategory(1);
    removing(bc, "MOTHERBOARD")->RemoveItem();
    EXPECT_EQ(removed, 3);  // disk, supply, board
}

// A tap picks an installed part: outlined, its list open, the remove button wired to it;
// the case is never picked, and with a list open a tap over a part of that list picks it
// even behind another.
TEST_F(WorkshopDragTest, TapPicksAPart) {
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    bc->Select(board);
    bc->Select(cpu);
    bc->Select(cooler);
    GameObject* caseObject = bc->platform->transform()->Find("PCCASE")->gameObject();
    caseObject->GetComponent<RemovingController>()->Tap();
    EXPECT_FALSE(bc->removeItemBtn->activeSelf());
    EXPECT_EQ(caseObject->GetComponent<rig::Outline>(), nullptr);

    auto* coolerPart = caseObject->transform()->Find("MOTHERBOARD/COOLER")->gameObject();
    auto* cpuPart = caseObject->transform()->Find("MOTHERBOARD/CPU")->gameObject();
    coolerPart->GetComponent<RemovingController>()->Tap();
    EXPECT_EQ(bc->currentActiveIndex, 8);
    EXPECT_TRUE(bc->removeItemBtn->activeSelf());
    EXPECT_NE(coolerPart->GetComponent<rig::Outline>(), nullptr);
    cpuPart->GetComponent<RemovingController>()->Tap();  // the outline moves over
    Frames(1);
    EXPECT_EQ(coolerPart->GetComponent<rig::Outline>(), nullptr);
    EXPECT_NE(cpuPart->GetComponent<rig::Outline>(), nullptr);
    EXPECT_EQ(bc->currentActiveIndex, 2);
    bc->removeItemBtn->GetComponent<rig::Button>()->onClick.Invoke();
    EXPECT_TRUE(bc->ActivePC->CPUs.empty());
    EXPECT_FALSE(bc->ActivePC->cooler);
    EXPECT_FALSE(bc->removeItemBtn->activeSelf());
    bc->ReturnToMainMenu();
    EXPECT_TRUE(BuildingController::DisableHighlite.empty());
}

}  // namespace
}  // namespace workshoptest
