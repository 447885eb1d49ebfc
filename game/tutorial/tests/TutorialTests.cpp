// The first-run tutorial: the start state a newcomer gets, the record of a player past it,
// skipping at stage 0, the blocking and unblocking of buttons, the lookup by tutorial tag,
// the scene-event table that carries the tour across loads, and the stage table's content:
// every stage's panel, its buttons and texts, and every tag it looks for on its screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/CPU.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/OrderSystemController.h"
#include "game/setup/GameSetup.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialMarkers.h"
#include "game/tutorial/TutorialStages.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"

namespace {

using Caseworks::Tutorial::StageAwait;
using Caseworks::Tutorial::StageRow;
using Caseworks::Tutorial::StageScreen;
using Caseworks::Tutorial::TutorialBlockButtonsController;
using Caseworks::Tutorial::TutorialSceneEvent;
using Caseworks::Tutorial::TutorialStageHandler;
using Caseworks::Tutorial::TutorialStages;
using Caseworks::Tutorial::TutorialTag;
using Tour = Caseworks::Tutorial::TutorialController;
using Caseworks::Data::OrderType;
using Caseworks::Data::PCRequirementType;
using Caseworks::User::DataBaseController;

class TutorialTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(GameSetup::SetUp(*world));
    }
    void TearDown() override {
        Tour::ClearEvents();
        RayCastController::EnableRayCasts();
        OrderSystemController::EnableComing();
        UserTest::TearDown();
    }

    rig::GameObject* Panel(int stage) {
        char name[32];
        std::snprintf(name, sizeof name, "Canvas/Stage_%02d(Clone)", stage);
        return rig::GameObject::Find(name);
    }

    // The button at the path: made clickable in the scene? pressed.
    static void Click(const std::string& path) {
        rig::GameObject* go = rig::GameObject::Find(path);
        ASSERT_TRUE(go) << path;
        auto* b = go->GetComponent<rig::Button>();
        ASSERT_TRUE(b && b->interactable()) << path;
        b->onClick.Invoke();
    }
};

// A newcomer gets exactly the first order and the ten kit parts, each a fresh owned copy;
// the tour runs at stage 0, orders stop arriving and taps on 3D objects are off.
TEST_F(TutorialTest, ANewcomerGetsTheFirstOrderAndTheStarterKit) {
    auto user = NewLocalUser();
    user->inventory->pc.push_back(std::make_shared<Caseworks::Data::PC>());
    rig::testing::LogCapture log;
    ASSERT_TRUE(world->LoadScene(1));
    Frames(3);
    EXPECT_TRUE(Tour::isPlaying);
    EXPECT_TRUE(Panel(0));
    EXPECT_TRUE(log.Contains("ACTIVE INDEX:  0"));
    EXPECT_FALSE(OrderSystemController::OrderComingEnabled);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);

    auto inv = user->GetInventory();
    EXPECT_TRUE(inv->pc.empty() && inv->os.empty() && inv->osP.empty());
    const auto items = inv->Items();
    ASSERT_EQ(items.size(), 10u);
    std::set<std::string> hashes;
    for (const auto& part : items) {
        EXPECT_EQ(part->hwHash.size(), 5u) << part->hwHash;
        hashes.insert(part->hwHash);
        auto hw = std::dynamic_pointer_cast<Caseworks::Data::Hardware>(part);
        ASSERT_TRUE(hw);
        EXPECT_FLOAT_EQ(hw->wear, 100) << part->hwHash;
    }
    EXPECT_EQ(hashes.size(), 10u) << "every part its own new hash";
    ASSERT_EQ(inv->vc.size(), 1u);
    EXPECT_EQ(inv->vc[0]->model, "GT 710");
    EXPECT_EQ(inv->tg[0]->model, "Z9");

    ASSERT_EQ(user->orders->orders.size(), 1u);
    const auto& order = user->orders->orders[0];
    EXPECT_EQ(order.orderType, OrderType::Create);
    EXPECT_FALSE(order.accepted);
    EXPECT_FALSE(order.pcObject);
    EXPECT_EQ(order.orderHash.size(), 5u);
    std::vector<PCRequirementType> kinds;
    for (const auto& [k, v] : order.requirements) kinds.push_back(k);
    EXPECT_EQ(kinds,
              (std::vector<PCRequirementType>{PCRequirementType::Socket, PCRequirementType::RAMSize,
                                              PCRequirementType::SSD, PCRequirementType::Drivers}));
    EXPECT_EQ(order.requirements.at(PCRequirementType::Socket), 2);
    EXPECT_FLOAT_EQ(order.reward.USD, 300);
    EXPECT_FLOAT_EQ(order.reward.REP, 225);
    EXPECT_FLOAT_EQ(order.reward.EXP, 180);
    EXPECT_EQ(Caseworks::User::UserOperations::CheckInvariants(*user), "");
}

// A player past the tour: the controller removes itself and nothing of the record changes.
TEST_F(TutorialTest, APlayerPastTheTourKeepsEverything) {
    auto user = NewLocalUser();
    user->tutorialPassed = true;
    user->inventory->cpu.push_back(Caseworks::Data::CPU::Find("INTOL", "G3930"));
    Caseworks::User::UserOperations::MarkChanged(*user);
    DataBaseController::FlushSave();
    const auto before = rig::serial::Json::parse(Stored());
    ASSERT_TRUE(world->LoadScene(1));
    Frames(3);
    EXPECT_FALSE(Tour::isPlaying);
    EXPECT_FALSE(rig::GameObject::FindWithTag("TutorialSystem"));
    EXPECT_FALSE(Panel(0));
    DataBaseController::FlushSave();
    const auto after = rig::serial::Json::parse(Stored());
    EXPECT_EQ(after["inventory"], before["inventory"]);
    EXPECT_TRUE(after["tutorialPassed"]);
    for (const auto& order : after["orders"]["orders"])
        EXPECT_NE(order["orderType"], 0) << "no first order";
}

// Skipping at stage 0 keeps the first order and the kit, marks the tour passed, saves, lets
// orders arrive again and loads the room, where the tour does not start again.
TEST_F(TutorialTest, SkippingAtTheStartSavesTheKitAndEndsTheTour) {
    auto user = NewLocalUser();
    ASSERT_TRUE(world->LoadScene(1));
    Frames(3);
    Click("Canvas/Stage_00(Clone)/Skip");
    Frames(3);
    EXPECT_FALSE(Tour::isPlaying);
    EXPECT_TRUE(OrderSystemController::OrderComingEnabled);
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
    EXPECT_FALSE(Panel(0));
    EXPECT_FALSE(rig::GameObject::FindWithTag("TutorialSystem"));
    EXPECT_EQ(world->activeScene().name, "Main");
    DataBaseController::FlushSave();
    const auto saved = rig::serial::Json::parse(Stored());
    EXPECT_EQ(saved["tutorialPassed"], true);
    int firstOrders = 0;  // (the quantum order comes once the tour is over)
    for (const auto& order : saved["orders"]["orders"]) firstOrders += order["orderType"] == 0;
    EXPECT_EQ(firstOrders, 1);
    EXPECT_EQ(saved["inventory"]["cpu"][0]["model"], "G3930");
    EXPECT_TRUE(TutorialSceneEvent::onSceneLoadedDictionary().empty());
}

// Stage 0's complete button moves to stage 1; the skip button of any other stage does
// nothing.
TEST_F(TutorialTest, OnlyStageZeroSkips) {
    NewLocalUser();
    ASSERT_TRUE(world->LoadScene(1));
    Frames(3);
    Click("Canvas/Stage_00(Clone)/Complete");
    Frames(3);
    EXPECT_FALSE(Panel(0));
    ASSERT_TRUE(Panel(1));
    EXPECT_EQ(Tour::Instance->ActiveTutorialStage, 1);
    Panel(1)->GetComponent<TutorialStageHandler>()->SkipTutorial();
    Frames(2);
    EXPECT_TRUE(Tour::isPlaying);
    EXPECT_TRUE(Panel(1));
}

// Blocking leaves the passing buttons clickable and caches the others, those already off
// included; restoring makes every cached button that still exists clickable, the one the
// screen had switched off too, but never the workshop blocker's.
TEST_F(TutorialTest, BlockedButtonsComeBackAllButTheBlockers) {
    auto* canvas = rig::GameObject::Create("Canvas");
    auto add = [&](const char* name, bool on) {
        auto* go = rig::GameObject::Create(name);
        go->transform()->SetParent(canvas->transform());
        auto* b = go->AddComponent<rig::Button>();
        b->SetInteractable(on);
        return b;
    };
    auto* keep = add("Keep", false);
    auto* other = add("Other", true);
    auto* off = add("Off", false);
    auto* gone = add("Gone", true);
    auto* blocked = add("Blocked", true);
    auto* hidden = add("Hidden", true);
    hidden->gameObject()->SetActive(false);
    auto* holder = rig::GameObject::Create("Blocker");
    auto* blocker = holder->AddComponent<TutorialBlockButtonsController>();
    blocker->building3DButtons.emplace_back(blocked);
    TutorialBlockButtonsController::Instance = rig::Ref<TutorialBlockButtonsController>(blocker);

    auto* tc = rig::GameObject::Create("Tour")->AddComponent<Tour>();
    const auto cache = tc->DisableAllButtons([&](const rig::Button* b) { return b == keep; });
    EXPECT_TRUE(keep->interactable());
    EXPECT_FALSE(other->interactable() || off->interactable() || blocked->interactable());
    EXPECT_TRUE(hidden->interactable()) << "an inactive object's button is left alone";
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(tc->buttonsCache.size(), 4u);

    rig::Object::DestroyImmediate(gone->gameObject());
    tc->EnableCachedButtons();
    EXPECT_TRUE(other->interactable());
    EXPECT_TRUE(off->interactable()) << "switched off by its screen, made clickable all the same";
    EXPECT_FALSE(blocked->interactable());
    EXPECT_TRUE(tc->buttonsCache.empty());

    // Under another root the cache stays as it is.
    tc->DisableAllButtons([](const rig::Button*) { return false; });
    const auto size = tc->buttonsCache.size();
    Tour::DisableAllButtons(canvas, [](const rig::Button*) { return true; });
    EXPECT_EQ(tc->buttonsCache.size(), size);
    EXPECT_EQ(Tour::EnableAllButtons(canvas).size(), 4u);
    EXPECT_TRUE(blocked->interactable());
}

// The lookup reads only TutorialTag's field, of active objects; the last found wins, and
// no match is none.
TEST_F(TutorialTest, TheLookupFindsTheLastActiveObjectWithTheTag) {
    auto tagged = [](const char* name, const char* tag) {
        auto* go = rig::GameObject::Create(name);
        go->AddComponent<TutorialTag>()->tag = tag;
        return go;
    };
    auto* first = tagged("First", "HWItem");
    auto* second = tagged("Second", "HWItem");
    auto* hidden = tagged("Hidden", "HWItem");
    hidden->SetActive(false);
    auto* plain = rig::GameObject::Create("Plain");
    plain->SetTag("PCCase");
    EXPECT_EQ(Tour::GetGameObjectByTutorialTag("HWItem"), second);
    EXPECT_EQ(Tour::GetGameObjectsByTutorialTag("HWItem"),
              (std::vector<rig::GameObject*>{first, second}));
    EXPECT_EQ(Tour::GetGameObjectByTutorialTag("hwitem"), nullptr);
    EXPECT_EQ(Tour::GetGameObjectByTutorialTag("PCCase"), nullptr);
    EXPECT_TRUE(Tour::GetGameObjectsByTutorialTag("TutorialSystem").empty());
}

// One action per scene name: a second registration is refused and the first stays; the
// action runs at each start of a scene-event object of that name; other names do nothing.
TEST_F(TutorialTest, TheSceneTableKeepsOneActionPerScene) {
    int first = 0, second = 0;
    EXPECT_TRUE(TutorialSceneEvent::OnSceneLoaded("3DBuilding", [&] { ++first; }));
    EXPECT_FALSE(TutorialSceneEvent::OnSceneLoaded("3DBuilding", [&] { ++second; }));
    auto spawn = [&](const char* scene) {
        auto* go = rig::GameObject::Create("Event");
        go->AddComponent<TutorialSceneEvent>()->sceneName = scene;
    };
    spawn("3DBuilding");
    spawn("Main");
    Frames(1);
    spawn("3DBuilding");
    Frames(1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    TutorialSceneEvent::RemoveEvent("3DBuilding");
    TutorialSceneEvent::RemoveEvent("Nothing");
    spawn("3DBuilding");
    Frames(1);
    EXPECT_EQ(first, 2);
}

// Outside the tour the workshop's blocker blocks nothing and its scene event finds no entry.
TEST_F(TutorialTest, TheWorkshopOutsideTheTourIsLeftAsItIs) {
    auto user = NewLocalUser();
    user->tutorialPassed = true;
    ASSERT_TRUE(world->LoadScene("3DBuilding"));
    Frames(3);
    auto* blocker = TutorialBlockButtonsController::Instance.get();
    ASSERT_TRUE(blocker);
    ASSERT_FALSE(blocker->building3DButtons.empty());
    for (auto& b : blocker->building3DButtons) {
        ASSERT_TRUE(b.get());
        EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
    }
}

// The content: one panel per stage with its handler; complete buttons exactly on the
// stages that wait for them, a skip button on stage 0 only; every text in English and
// French; and every tag a stage looks for found on the screen it shows on.
TEST_F(TutorialTest, EveryStageHasItsPanelTextsAndTags) {
    const auto& table = TutorialStages::Table();
    ASSERT_EQ(table.size(), size_t(Tour::kStageCount));
    const std::set<int> completes = {0, 1, 5, 7, 8, 9, 11, 19, 41, 56};
    auto languages = rig::serial::Json::parse(rig::Resources::LoadText("Languages").value_or("{}"),
                                              nullptr, false);
    ASSERT_TRUE(languages.is_object());

    // The objects of each screen carrying a tutorial tag, inactive ones included.
    std::map<StageScreen, std::set<std::string>> tags;
    auto collect = [&](StageScreen screen, rig::GameObject* root) {
        ASSERT_TRUE(root);
        root->ForEachInTree([&](rig::GameObject* go) {
            if (auto* t = go->GetComponent<TutorialTag>()) tags[screen].insert(t->tag);
        });
    };
    auto prefab = [&](StageScreen screen, const char* path) {
        collect(screen, rig::Resources::Load<rig::GameObject>(path));
    };
    prefab(StageScreen::Orders, "Prefabs/Orders/OrdersPanel");
    prefab(StageScreen::OS, "Prefabs/OS/OSPanel");
    prefab(StageScreen::DetailCard, "Prefabs/HWContextMenu");
    prefab(StageScreen::Workshop, "Prefabs/Workshop/BuildingFlex");
    auto user = NewLocalUser();
    user->tutorialPassed = true;
    for (auto [screen, scene] :
         {std::pair{StageScreen::Room, "Main"}, std::pair{StageScreen::Workshop, "3DBuilding"}}) {
        ASSERT_TRUE(world->LoadScene(scene));
        Frames(1);
        for (rig::GameObject* root : world->AllRoots()) collect(screen, root);
    }

    for (const StageRow& row : table) {
        SCOPED_TRACE("stage " + std::to_string(row.index));
        char path[40];
        std::snprintf(path, sizeof path, "Prefabs/Tutorial/Stage_%02d", row.index);
        auto* panel = rig::Resources::Load<rig::GameObject>(path);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->GetComponent<TutorialStageHandler>());
        const bool waitsForComplete =
            row.await == StageAwait::Complete || row.await == StageAwait::CompleteSkip;
        EXPECT_EQ(waitsForComplete, completes.count(row.index) == 1);
        EXPECT_EQ(bool(panel->transform()->Find("Complete")), waitsForComplete);
        EXPECT_EQ(bool(panel->transform()->Find("Skip")), row.index == 0);
        const std::string key = "tutorialStage" + std::to_string(row.index);
        for (const char* lang : {"en", "fr"})
            EXPECT_TRUE(languages[lang].contains(key)) << lang << " " << key;
        for (const char* tag : TutorialStages::TagsOf(row))
            EXPECT_TRUE(tags[row.screen].count(tag)) << tag;
    }
}

}  // namespace
