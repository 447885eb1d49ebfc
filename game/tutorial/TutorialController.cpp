/*
 * Runs the guided tour for a player who has not passed it. Start lets one controller live, gives
 * the player a first order and a starter kit, and shows stage 0. Each stage is a panel made from a
 * prefab with a context of its own, which is set up through a zero delay and can ask the
 * controller for the next stage. Ray casts and incoming orders are off during the tour, and
 * FinishTutorial must turn them on again, clear the static callbacks and save before the main
 * scene loads.
 */
#include "game/tutorial/TutorialController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/core/json/JSON.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/OrderSystemController.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/os/SoftwareController.h"
#include "game/pcmodel/Inventory.h"
#include "game/room/PCCaseController.h"
#include "game/tutorial/TutorialMarkers.h"
#include "game/tutorial/TutorialStages.h"
#include "game/user/DataBaseController.h"
#include "game/user/GameLoading.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Tutorial {

using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using namespace Caseworks::Data;

// ---- the stage context

void StageContext::RemovePanel() {
    // The panel may already be gone, in which case there is nothing to destroy.
    if (rig::GameObject* panel = StageObject.get()) rig::Object::Destroy(panel);
}

void StageContext::OwnNext() {
    // Counts on from this context's own index, whereas NextStage goes by the controller's active
    // one. DisplayStage makes a new context, so this one and its panel are left as they are.
    ++index;
    if (TutorialController* c = controller.get()) c->DisplayStage(index);
}

const std::function<void()>& StageContext::Handler(
    const std::string& name, const std::function<std::function<void()>()>& make) {
    // make runs only the first time a name is asked for. Later calls return the stored handler and
    // ignore the make they bring, so the same name yields the same handler.
    for (auto& [n, h] : handlers)
        if (n == name) return h;
    handlers.emplace_back(name, make());
    return handlers.back().second;
}

// ---- lifetime

void TutorialController::Start() {
    // A copy brought by a later load of the room: the running tour goes on without it.
    if (rig::GameObject::FindGameObjectsWithTag(kObjectTag).size() >= 2) {
        // This object carries the tag too, so a count of 2 means another controller is there.
        // Leaving before Instance is set keeps it pointing at the running one.
        rig::Object::Destroy(gameObject());
        return;
    }
    Instance = rig::Ref<TutorialController>(this);
    if (!DataBaseController::localUser() && rig::PlayerPrefs::HasKey(DataBaseController::kUserKey))
        DataBaseController::LoadLocalUser();
    auto user = DataBaseController::localUser();
    if (!user) {
        rig::Debug::LogError("[Tutorial] There is no player record to lead through the tour");
        rig::Object::Destroy(gameObject());
        return;
    }
    // For a player who has finished, the controller goes before it touches the record or the room.
    if (user->tutorialPassed) {
        rig::Object::Destroy(gameObject());
        return;
    }
    // The tour has to outlive scene changes, so the object is not removed with its scene;
    // FinishTutorial destroys it explicitly.
    rig::Object::DontDestroyOnLoad(gameObject());
    UserOperations::Edit(*user, [](Caseworks::User::User& u) { u.GetInventory()->pc.clear(); });
    StartTutorial();
}

void TutorialController::StartTutorial() {
    isPlaying = true;
    // The order and parts are handed out before the first panel appears. The two switches at the
    // end stay off until FinishTutorial.
    ProcessUserByTutorial();
    DisplayStage(0);
    RayCastController::DisableRayCasts();
    OrderSystemController::DisableComing();
}

std::shared_ptr<OrdersSystem> TutorialController::FirstOrders(int level) {
    auto orders = std::make_shared<OrdersSystem>();
    // The draw supplies an order to start from; its type, requirements and reward are then
    // replaced, so these are the same whatever the level gave.
    auto order = orders->GenerateOrder(level, [](bool female) {
        using Caseworks::User::RandomNameGenerator;
        using Caseworks::User::Sex;
        return RandomNameGenerator::Generate(female ? Sex::Female : Sex::Male, 1);
    });
    if (!order) {
        rig::Debug::LogError("[Tutorial] No first order could be drawn");
        return orders;
    }
    order->orderType = OrderType::Create;
    order->pcObject = nullptr;
    order->requirements = Requirements();
    order->requirements[PCRequirementType::Socket] = static_cast<int>(Socket::LGA1151);
    // The memory size is stored in its JSON form, unlike the socket, which is a plain number.
    order->requirements[PCRequirementType::RAMSize] =
        rig::serial::ToJson(MemorySize(4, MemoryUnit::Gb));
    order->requirements[PCRequirementType::SSD] = "";
    order->requirements[PCRequirementType::Drivers] = "";
    order->reward = RewardOrder();
    order->reward.USD = 300;
    order->reward.REP = 225;
    order->reward.EXP = 180;
    // A deep copy: the list shares nothing with what the order was made from.
    orders->orders.push_back(JSON::From<Order>(JSON::To(*order)));
    return orders;
}

namespace {

// A fresh owned copy of a catalogue entry into its list; a missing entry is skipped (Find
// has logged it).
template <class X>
void AddFresh(std::vector<std::shared_ptr<X>>& list, const std::shared_ptr<X>& found) {
    if (!found) {
        rig::Debug::LogError("[Tutorial] A part of the starter kit is not in the catalogue");
        return;
    }
    // A fresh copy keeps the catalogue entry from being changed or shared. If Restore gives no
    // record the part is left out; otherwise it gets its own hash before joining the list.
    auto restored = found->Copy()->Restore();
    if (!restored.record) return;
    list.push_back(restored.record->CreateHWHash());
}

}  // namespace

std::shared_ptr<Inventory> TutorialController::StarterKit() {
    // A part that cannot be found does not stop the rest, so the kit may come out shorter than
    // this list.
    ItemStack kit;
    AddFresh(kit.pcCase, PCCase::Find("DEEPCOL", "MATREXX 55"));
    AddFresh(kit.mb, MotherBoard::Find("ASROOK", "H110M-DGS"));
    AddFresh(kit.cpu, CPU::Find("INTOL", "G3930"));
    AddFresh(kit.ram, RAM::Find("GODRAM", "L15S"));
    AddFresh(kit.vc, VideoCard::Find("NSI", "AVIDIA", "GT 710"));
    AddFresh(kit.hdd, HDD::Find("SGATE", "ST500DM009"));
    AddFresh(kit.ssd, SSD::Find("DW", "GREEN DWS120"));
    AddFresh(kit.ps, PowerSupply::Find("AEROCOL", "VX 400W"));
    AddFresh(kit.cool, Cooler::Find("DEEPCOL", "15 PWM"));
    AddFresh(kit.tg, ThermalGrease::Find("DEEPCOL", "Z9"));
    auto inventory = std::make_shared<Inventory>();
    inventory->AddItems(kit);
    return inventory;
}

void TutorialController::ProcessUserByTutorial() {
    auto user = DataBaseController::localUser();
    if (!user) return;
    // A record without stats counts as level 1.
    const int level = user->stats ? user->stats->usrLvl.Level() : 1;
    // A refusal is logged and the tour still goes on, since StartTutorial does not look at the
    // outcome.
    const auto result = UserOperations::GiveTutorialStart(*user, FirstOrders(level), StarterKit());
    if (!result)
        rig::Debug::LogError(std::string("[Tutorial] The start state was refused: ") +
                             Caseworks::User::RefusalName(result.refusal));
}

// ---- stages

void TutorialController::DisplayStage(int index) {
    // With five prefabs the valid indexes are 0 to 4. Asking for 5, or for an empty slot, leaves
    // the active stage unchanged and shows no panel.
    if (index < 0 || index >= int(StagePrefabs.size()) || !StagePrefabs[size_t(index)].get()) {
        rig::Debug::LogError("[Tutorial] There is no stage " + std::to_string(index));
        return;
    }
    auto context = std::make_shared<StageContext>();
    context->index = index;
    context->controller = rig::Ref<TutorialController>(this);
    ActiveTutorialStage = index;
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    // Without a canvas in the scene the panel is made with no parent.
    context->StageObject = rig::Ref<rig::GameObject>(rig::GameObject::Instantiate(
        StagePrefabs[size_t(index)].get(), canvas ? canvas->transform() : nullptr, false));
    rig::Debug::Log("ACTIVE INDEX:  " + std::to_string(index));
    // The lambda holds the context by shared pointer, so it stays alive after this function
    // returns and until the stage is set up.
    TimeService::Delay(0, [context] { TutorialStages::SetUp(context); });
}

void TutorialController::NextStage() {
    DisplayStage(ActiveTutorialStage + 1);
}

void TutorialController::FinishTutorial() {
    isPlaying = false;
    // The tour is marked as passed before the save below; a record saved without the mark would
    // start the tour again on the next load.
    if (auto user = DataBaseController::localUser()) UserOperations::PassTutorial(*user);
    RayCastController::EnableRayCasts();
    OrderSystemController::EnableComing();
    ClearEvents();
    DataBaseController::SaveLocalUser();
    rig::SceneManager::LoadScene(kMainScene);
    rig::Object::Destroy(gameObject());
}

// These callbacks are static and would outlive the stages that set them, so each is emptied before
// the main scene loads. A new static hook used by a stage needs a line here too.
void TutorialController::ClearEvents() {
    TutorialSceneEvent::ResetTable();
    HWContextMenuController::onOpen = nullptr;
    OrdersSystemHandler::onOpen = nullptr;
    PCCaseController::OnGround(nullptr);
    PCCaseController::OnTable(nullptr);
    SoftwareController::onDriverPackProcessed = nullptr;
    SoftwareController::onOpen = nullptr;
    SoftwareController::onOSWorkSpace = nullptr;
    SoftwareController::onProgramInstalled = nullptr;
    SoftwareController::onSelectionOSInstalling = nullptr;
    SoftwareController::onStartingInstalling = nullptr;
}

// ---- buttons

std::vector<rig::Ref<rig::Button>> TutorialController::DisableAllButtons(
    rig::GameObject* root, const std::function<bool(const rig::Button*)>& test) {
    std::vector<rig::Ref<rig::Button>> rest;
    if (!root) return rest;
    for (rig::Button* b : root->GetComponentsInChildren<rig::Button>(false)) {
        // Buttons that pass the test are switched on even if they were off before. The others are
        // returned, including those that were already off.
        if (test && test(b)) {
            b->SetInteractable(true);
            continue;
        }
        if (b->interactable()) b->SetInteractable(false);
        rest.emplace_back(b);
    }
    return rest;
}

std::vector<rig::Ref<rig::Button>> TutorialController::DisableAllButtons(
    const std::function<bool(const rig::Button*)>& test) {
    // A second call replaces the cache. Buttons switched off by the first are listed again, unless
    // the new test lets them through or they are no longer found under the canvas.
    buttonsCache = DisableAllButtons(rig::GameObject::Find("Canvas"), test);
    return buttonsCache;
}

// Unlike EnableCachedButtons, this switches on buttons that TutorialBlockButtonsController blocks
// as well, and it leaves the cache alone.
std::vector<rig::Ref<rig::Button>> TutorialController::EnableAllButtons(rig::GameObject* root) {
    std::vector<rig::Ref<rig::Button>> all;
    if (!root) return all;
    for (rig::Button* b : root->GetComponentsInChildren<rig::Button>(false)) {
        if (!b->interactable()) b->SetInteractable(true);
        all.emplace_back(b);
    }
    return all;
}

void TutorialController::EnableCachedButtons() {
    for (auto& ref : buttonsCache) {
        rig::Button* b = ref.get();
        // A cached button may have been destroyed since, and a blocked one must stay off. Both are
        // dropped from the cache afterwards, so a later call will not bring a blocked button back.
        if (b && !TutorialBlockButtonsController::Blocks(b)) b->SetInteractable(true);
    }
    buttonsCache.clear();
}

// ---- tags

std::vector<rig::GameObject*> TutorialController::GetGameObjectsByTutorialTag(
    const std::string& tag) {
    std::vector<rig::GameObject*> found;
    for (TutorialTag* t : rig::GameObject::FindObjectsOfType<TutorialTag>(false))
        if (t->tag == tag) found.push_back(t->gameObject());
    return found;
}

rig::GameObject* TutorialController::GetGameObjectByTutorialTag(const std::string& tag) {
    auto found = GetGameObjectsByTutorialTag(tag);
    // If several objects carry the tag, the last one found is used; with none the result is null,
    // which callers must expect.
    return found.empty() ? nullptr : found.back();
}

}  // namespace Caseworks::Tutorial
