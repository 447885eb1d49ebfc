#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/render/PointerEvents.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/Cover.h"
#include "game/workshop/SlotAnchors.h"
#include "game/workshop/WorkshopPlayer.h"

namespace workshoptest {
namespace {

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

// An owned copy of the first catalogue entry that passes `pick`, with its own hash.
template <class T>
std::shared_ptr<T> Owned(const std::vector<std::shared_ptr<T>>& catalogue, const std::string& hash,
                         std::type_identity_t<std::function<bool(const T&)>> pick = {}) {
    for (const auto& e : catalogue)
        if (e && (!pick || pick(*e))) {
            auto copy = std::make_shared<T>(JSON::UFrom<T>(JSON::UTo(*e)));
            copy->hwHash = hash;
            return copy;
        }
    ADD_FAILURE() << "no catalogue entry fits";
    return nullptr;
}

class WorkshopTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        rig::Templates::ClearCache();
        rig::Templates::InstallSceneLoader();
        rig::ColliderPointerEvents::Install(*world);
        world->SetBuildList({"GameLoading", "Main", "", "", "", "", "", "", "", "", "3DBuilding"});
        ASSERT_TRUE(LoadShippedHardWareDB());

        pcCase = Owned(HardWareDB::PCCases, "CASE1", [](const PCCase& c) {
            return c.prefabIndex == 2 && c.rarity != Rarity::Quantum;
        });
        board = Owned(HardWareDB::motherBoards, "MBRD1", [this](const MotherBoard& m) {
            return std::find(pcCase->suppff.begin(), pcCase->suppff.end(), m.ff) !=
                       pcCase->suppff.end() &&
                   m.cpuCount == 1 && m.countRAM >= 2 && m.sataC >= 1;
        });
        cpu = Owned(HardWareDB::cpus, "CPU01",
                    [this](const CPU& c) { return c.socket == board->socket; });
        otherCpu = Owned(HardWareDB::cpus, "CPU02", [this](const CPU& c) {
            return c.socket == board->socket && c.model != cpu->model;
        });
        ram = Owned(HardWareDB::RAMs, "RAM01",
                    [this](const RAM& r) { return r.ramType == board->ramType.value; });
        hdd = Owned(HardWareDB::HDDs, "HDD01");
        ps = Owned(HardWareDB::PowerSupplys, "PSU01");
        cooler = Owned(HardWareDB::Coolers, "COOL1", [this](const Cooler& c) {
            return std::find(c.suppSockets.begin(), c.suppSockets.end(), board->socket) !=
                   c.suppSockets.end();
        });
        paste = Owned(HardWareDB::ThermalGreases, "TGRS1");
        player = Inventory();
        player.pcCase = {pcCase};
        player.mb = {board};
        player.cpu = {cpu, otherCpu};
        player.ram = {ram};
        player.hdd = {hdd};
        player.ps = {ps};
        player.cool = {cooler};
        player.tg = {paste};

        WorkshopPlayer::inventory = [this]() -> Inventory& { return player; };
        WorkshopPlayer::maxCapacityPC = [this] { return capacity; };
        WorkshopPlayer::buildingSkill = [] { return 0.0f; };
        WorkshopPlayer::save = [this] { saved = JSON::To(player); };
        BuildingController::buildingMode = BuildingMode::Builder;
        TutorialController::isPlaying = false;
    }
    void TearDown() override {
        WorkshopPlayer::inventory = nullptr;
        WorkshopPlayer::maxCapacityPC = nullptr;
        WorkshopPlayer::buildingSkill = nullptr;
        WorkshopPlayer::save = nullptr;
        BuildingExceptionPanel::Clear();
        rig::Templates::ClearCache();
        WorldTest::TearDown();
    }

    BuildingController* Open() {
        EXPECT_TRUE(world->LoadScene("3DBuilding"));
        Frames(2);
        return BuildingController::Instance.get();
    }

    // The message of the newest popup, closing every popup.
    std::string TakePopup() {
        std::string message;
        for (GameObject* box : PopupDialog::OpenDialogs()) {
            if (Transform* m = box->transform()->Find("Window/Message"))
                message = m->gameObject()->GetComponent<rig::Text>()->text();
            GameObject::DestroyImmediate(box);
        }
        return message;
    }

    // Turns every screw of the cover out, as taps do, and lets the cover come off.
    void TurnScrewsOut(BuildingController* bc) {
        for (auto* screw : bc->Cover()->gameObject()->GetComponentsInChildren<ScrewController>()) {
            screw->TurnOut();
            Seconds(0.7f);
        }
        Seconds(1.0f);
    }

    int CardCount(BuildingController* bc) { return bc->HWScrollContent->transform()->childCount(); }

    Inventory player;
    int capacity = 2;
    std::string saved;
    std::shared_ptr<PCCase> pcCase;
    std::shared_ptr<MotherBoard> board;
    std::shared_ptr<CPU> cpu, otherCpu;
    std::shared_ptr<RAM> ram;
    std::shared_ptr<HDD> hdd;
    std::shared_ptr<PowerSupply> ps;
    std::shared_ptr<Cooler> cooler;
    std::shared_ptr<ThermalGrease> paste;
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
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    bc->Select(board);
    bc->Select(cpu);
    bc->Select(ram);
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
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
    auto stored = [this](const std::string& hash) {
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
    bc->Select(pcCase);
    TakePopup();
    TurnScrewsOut(bc);
    bc->Select(board);
    bc->Select(cpu);
    bc->Select(ram);
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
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

}  // namespace
}  // namespace workshoptest
