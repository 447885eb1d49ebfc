/*
 * Builds the player's room from the local record, places the owned computers in it and turns taps
 * on the room's buttons into windows or scene changes. Start loads the record if needed, then
 * GenerateRoom makes the room model and InstantiatePCs fills TableController::pcCases, whose
 * element i stands for computer i of the inventory. The actions on a computer go through
 * activePCIndex, which ActivePC resolves against the inventory at each call. Windows come either
 * by alias through OpenWindow or from a template through OpenUnder, and both fall back to the same
 * notice. Calls to other screens go through function hooks that are tested before use, so an unset
 * hook skips its step.
 */
#include "game/room/MainController.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Paint.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/online/GameServicesManager.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/room/IncomeScreens.h"
#include "game/room/PCCaseController.h"
#include "game/room/SellPCController.h"
#include "game/user/DataBaseController.h"
#include "services/Device.h"
#include "services/PlayerPrefs.h"

using Caseworks::Data::PC;
using Caseworks::User::DataBaseController;

namespace {

// Only the presence of these keys is tested, so the stored number carries no meaning. A key that
// exists switches off the matching hint in the room.
constexpr const char* kWheelOpened = "WheelOpened[45]";
constexpr const char* kSantaOpened = "SantaOpened[45]";
constexpr const char* kMonitorPanelOpened = "MonitorPanelOpened[45]";

// The workshop scene has no player room: Start and GenerateUI ask this to skip the room, the
// portraits and the hints there.
bool InWorkshop() {
    return rig::SceneManager::GetActiveScene().buildIndex == MainController::kWorkshopScene;
}

// Null covers both a missing player record and a record without an inventory, so callers need a
// single test.
std::shared_ptr<Caseworks::Data::Inventory> PlayerInventory() {
    auto user = DataBaseController::localUser();
    return user ? user->GetInventory() : nullptr;
}

// An unset reference or an object without an Animation is passed over silently, so a scene may
// leave these buttons out.
void PlayClip(const rig::Ref<rig::GameObject>& go, const std::string& clip) {
    if (rig::GameObject* g = go.get())
        if (auto* a = g->GetComponent<rig::Animation>()) a->Play(clip);
}

void StopClip(const rig::Ref<rig::GameObject>& go, const std::string& clip) {
    if (rig::GameObject* g = go.get())
        if (auto* a = g->GetComponent<rig::Animation>()) a->Stop(clip);
}

// Looked up by name at each call rather than kept, so no pointer to the canvas outlives its scene.
// Callers must handle null.
rig::Transform* CanvasTransform() {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    return canvas ? canvas->transform() : nullptr;
}

}  // namespace

// The index is checked at each call because the inventory can change after it was set. With two
// computers, indexes 0 and 1 resolve, while 2 and the "none chosen" value -1 give null.
std::shared_ptr<PC> MainController::ActivePC() {
    auto inv = PlayerInventory();
    if (!inv || activePCIndex < 0 || activePCIndex >= int(inv->pc.size())) return nullptr;
    return inv->pc[size_t(activePCIndex)];
}

void MainController::Start() {
    // The window registry normally comes with the loading scene; a room entered on its own
    // brings its own copy.
    if (!PrefabsController::Instance)
        if (auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
            rig::GameObject::Instantiate(tpl);
    // A room entered without the loading scene reads the stored record.
    if (!DataBaseController::localUser() && rig::PlayerPrefs::HasKey(DataBaseController::kUserKey))
        DataBaseController::LoadLocalUser();
    // Read only after the load above, which may just have created the record. It can still be
    // null, so each later use tests it.
    auto user = DataBaseController::localUser();

    if (generateOrderTranslations) generateOrderTranslations();
    activePCIndex = -1;
    // The hints and the privacy check wait until the tutorial is passed, and they belong to the
    // room, not the workshop.
    if (user && user->tutorialPassed && !InWorkshop()) {
        if (!rig::PlayerPrefs::HasKey(kWheelOpened)) PlayClip(WheelButton, "WheelBouncing");
        if (!rig::PlayerPrefs::HasKey(kSantaOpened)) PlayClip(SantaButton, "SantaButtonSliding");
        if (rig::GameObject* tip = MonitorTipBlinking.get())
            tip->SetActive(!rig::PlayerPrefs::HasKey(kMonitorPanelOpened));
        // The table callbacks are stored outside this object and may run after it is gone, so they
        // capture a Ref and test it instead of using a bare this.
        rig::Ref<MainController> self(this);
        PCCaseController::OnTable([self] {
            if (MainController* m = self.get())
                if (rig::GameObject* tip = m->MonitorTipBlinking.get()) tip->SetActive(false);
        });
        // The key is read again at each call, so the tip stays hidden once the monitor panel has
        // been opened, even if that happened after Start.
        PCCaseController::OnGround([self] {
            if (MainController* m = self.get())
                if (rig::GameObject* tip = m->MonitorTipBlinking.get())
                    if (!rig::PlayerPrefs::HasKey(kMonitorPanelOpened)) tip->SetActive(true);
        });
        StartCoroutine(privacyPolicyChecker());
    }
    if (!InWorkshop()) {
        GenerateRoom();
        GenerateUI();
    }
    // The statistics object that was subscribed to is remembered along with the handler's number,
    // so OnDestroy unsubscribes from that same object even if the local record has been replaced
    // meanwhile.
    if (user && user->stats) {
        rig::Ref<MainController> self(this);
        levelRecord_ = user->stats;
        levelUpHandler_ = user->stats->usrLvl.OnLevelUp.Add([self](int32_t o, int32_t n) {
            if (MainController* m = self.get()) m->OnLevelUp(o, n);
        });
    }
    if (OpenOrdersPanelOnStart) {
        // Cleared before the window opens, so the request is used up even when opening fails.
        OpenOrdersPanelOnStart = false;
        OpenWindow("OrdersPanel");
    }
    if (OpenOrdersPanelInfoOnStart) {
        OpenOrdersPanelInfoOnStart = false;
        OpenWindow("OrdersPanelInfo");
    }
    Caseworks::Data::HWFilter::GenerateHWFilters();
}

// levelRecord_ does not keep the statistics alive: if they are already gone, the lock gives null
// and there is nothing to unsubscribe. The cast relies on Start storing nothing but the player's
// statistics there.
void MainController::OnDestroy() {
    if (auto stats = std::static_pointer_cast<Caseworks::User::Statistics>(levelRecord_.lock()))
        stats->usrLvl.OnLevelUp.Remove(levelUpHandler_);
    levelUpHandler_ = -1;
    Singletone::OnDestroy();
}

// Can be called again at any time to rebuild the room after the record changed. Without a player
// or property record it builds room 0 with monitor 0.
void MainController::GenerateRoom() {
    auto user = DataBaseController::localUser();
    // The old room must be gone immediately, because the searches by tag below look through the
    // scene and should find the new room's table and monitors.
    if (rig::GameObject* old = roomObject.get()) rig::Object::DestroyImmediate(old);
    roomObject = nullptr;
    const int roomId = user && user->property ? user->property->roomId : 0;
    if (roomId < 0 || roomId >= int(rooms.size()) || !rooms[size_t(roomId)].prefab) {
        rig::Debug::LogError("The room " + std::to_string(roomId) + " is not in the scene's rooms");
        // The old cases went with the old room, so the list is emptied rather than left with
        // references to them.
        TableController::pcCases.clear();
        return;
    }
    rig::GameObject* tpl = rooms[size_t(roomId)].prefab.get();
    rig::GameObject* room = rig::GameObject::Instantiate(tpl);
    room->SetName(tpl->name());
    // Set before InstantiatePCs, which parents the cases to roomObject and returns early without
    // it.
    roomObject = room;
    InstantiatePCs();
    // Removes the monitors that came with the room template. The search runs before the player's
    // own monitor is made, so that one is not caught by it.
    for (rig::GameObject* m : rig::GameObject::FindGameObjectsWithTag("Monitor"))
        rig::Object::Destroy(m);
    const int monitorId = user && user->property ? user->property->monitor.prefabId : 0;
    rig::GameObject* table = rig::GameObject::FindWithTag("PCTable");
    if (table && monitorId >= 0 && monitorId < int(monitors.size()) && monitors[size_t(monitorId)])
        rig::GameObject::Instantiate(monitors[size_t(monitorId)].get(), table->transform());
    else
        rig::Debug::LogError("The monitor " + std::to_string(monitorId) +
                             " has no template or the room no work table");
}

// Keeps TableController::pcCases parallel to the inventory: each pass of the loop appends exactly
// one element, with or without a model. If the second of three computers has no model, the list is
// case 0, an empty slot, case 2.
void MainController::InstantiatePCs() {
    TableController::pcCases.clear();
    auto inv = PlayerInventory();
    rig::GameObject* room = roomObject.get();
    if (!inv || !room) return;
    auto user = DataBaseController::localUser();
    // The room index is not checked here. GenerateRoom checks it before making roomObject, so this
    // must be called only after that has succeeded for the current record.
    const RoomEP& ep = rooms[size_t(user && user->property ? user->property->roomId : 0)];
    GameController* colours = GameController::GetGameControllerInstance();
    int firstMining = -1;
    for (size_t i = 0; i < inv->pc.size(); ++i) {
        const auto& pc = inv->pc[i];
        // -1 stands for a missing computer or case and fails the range test below like any other
        // bad model number.
        const int model = pc && pc->pcCase ? pc->pcCase->prefabIndex : -1;
        if (model < 0 || model >= int(pcCases.size()) || !pcCases[size_t(model)].prefab ||
            i >= ep.PCWaypoints.size()) {
            // Keeps element i the case of computer i: an empty slot stands for it.
            rig::Debug::LogError("No case model or waypoint for computer " + std::to_string(i));
            TableController::pcCases.emplace_back();
            continue;
        }
        const PCCaseEP& caseEP = pcCases[size_t(model)];
        rig::GameObject* go =
            rig::GameObject::Instantiate(caseEP.prefab.get(), room->transform(), false);
        // The object's name is the computer's inventory index, so 0 for the first one.
        go->SetName(std::to_string(i));
        const PCWaypoint& w = ep.PCWaypoints[i];
        go->transform()->SetLocalPosition(w.position);
        go->transform()->SetLocalRotation(w.GetRotationAsQuaternion());
        auto* controller = go->GetComponent<PCCaseController>();
        // The controller gets the waypoint as its native place, the one that State::NativePosition
        // refers to. It must be set before SetState is called further down.
        if (controller) {
            controller->nativePosition = w.position;
            controller->nativeRotation = w.rotation;
        }
        if (auto* renderer = go->GetComponentInChildren<rig::MeshRenderer>(true)) {
            const int colour = int(pc->pcCase->color);
            auto materials = renderer->materials();
            // colorIndex is the material slot that takes the case colour. A model with a slot
            // outside its material list keeps the look of its template.
            if (caseEP.colorIndex >= 0 && caseEP.colorIndex < int(materials.size()) && colours) {
                // A gradient cannot be expressed as one colour, so its whole material is swapped
                // in. Other colours only tint the material already in the slot.
                if (colour == int(Caseworks::Data::PCCaseColor::Gradient)) {
                    materials[size_t(caseEP.colorIndex)] = colours->CaseMaterial(pc->pcCase->color);
                    renderer->SetMaterials(materials);
                } else {
                    renderer->SetColor(caseEP.colorIndex, colours->CaseColor(pc->pcCase->color));
                }
            }
        }
        // Stored paint is loaded only for cases that are not of Quantum rarity, and an empty hash
        // leaves the template's texture as it is.
        if (pc->pcCase->rarity != Caseworks::Data::Rarity::Quantum) {
            // The case model may sit under the room object's root: its body is the first
            // paintable texture, the side cover the child named "Cup".
            if (auto* paint = go->GetComponentInChildren<rig::PaintableTexture>(true))
                if (!pc->pcCase->pcPaintHash.empty()) paint->Load(pc->pcCase->pcPaintHash);
            rig::Transform* cup = nullptr;
            go->ForEachInTree([&](rig::GameObject* o) {
                // The first "Cup" met in the walk wins; later ones are ignored.
                if (!cup && o->name() == "Cup") cup = o->transform();
            });
            if (cup)
                if (auto* paint = cup->gameObject()->GetComponent<rig::PaintableTexture>())
                    if (!pc->pcCase->cupPaintHash.empty()) paint->Load(pc->pcCase->cupPaintHash);
        }
        if (controller) {
            const bool mining = pc->miningInfo.active;
            controller->SetState(mining ? PCCaseController::State::Mining
                                        : PCCaseController::State::NativePosition);
            // Remembers the lowest index that is mining. A model without a PCCaseController is not
            // counted, so its computer is not resumed here.
            if (mining && firstMining < 0) firstMining = int(i);
        }
        TableController::pcCases.emplace_back(go);
    }
    if (firstMining >= 0) {
        // Only the first mining computer is resumed on the table; the others go back.
        Caseworks::Income::MiningController* overlay = nullptr;
        // The scene's own panel is preferred and switched on first. Overlay() is the fallback when
        // there is no panel or it lacks the component.
        if (rig::GameObject* panel = miningController.get()) {
            panel->SetActive(true);
            overlay = panel->GetComponent<Caseworks::Income::MiningController>();
        }
        if (!overlay) overlay = Caseworks::Income::MiningController::Overlay();
        if (overlay) {
            // Initialization names the computer by its inventory index, so it has to come before
            // StartMining.
            overlay->InitializeMining(firstMining);
            overlay->StartMining();
        } else {
            // Without an overlay the first mining case keeps its state and the others are sent
            // back here. With computers 1 and 3 mining, 1 stays and 3 returns to its native place.
            for (size_t i = 0; i < TableController::pcCases.size(); ++i)
                if (rig::GameObject* go = TableController::pcCases[i].get())
                    if (auto* c = go->GetComponent<PCCaseController>();
                        c && int(i) != firstMining && c->Is(PCCaseController::State::Mining))
                        c->SetState(PCCaseController::State::NativePosition);
        }
    }
}

void MainController::GenerateUI() {
    if (InWorkshop()) return;
    auto user = DataBaseController::localUser();
    if (!user) return;
    // One id selects both pictures: avatar 3 uses "Sprites/Persons/3" and "Sprites/Avatars/3".
    const std::string id = std::to_string(user->avatarId);
    if (rig::Image* img = personImage.get())
        img->sprite = rig::Resources::Load<rig::Sprite>("Sprites/Persons/" + id);
    if (rig::Image* img = AvatarImage.get())
        img->sprite = rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + id);
    if (rig::Text* t = UserName.get()) t->SetText(user->userName);
}

// Rebuilds what the record shows without running Start again, so the level handler and table
// callbacks are not registered twice.
void MainController::GenerateSceneFromSave() {
    GenerateRoom();
    GenerateUI();
}

rig::Routine MainController::privacyPolicyChecker() {
    co_await rig::Wait{1.0f};
    // The record is read after the wait, so the decision uses the player's state at that moment.
    // If the policy is already accepted, the description hook runs directly; otherwise it runs
    // from the accept action.
    auto user = DataBaseController::localUser();
    if (user && user->accountInfo && user->accountInfo->privacyPolicyAccepted) {
        if (onUpdateDescription) onUpdateDescription();
        co_return;
    }
    if (rig::GameObject* w = OpenWindow("PrivacyPolicyPanel")) {
        // The window's accept action reads the hook when the player accepts.
        if (privacyAccepted)
            privacyAccepted(w, [] {
                if (onUpdateDescription) onUpdateDescription();
            });
    }
}

// Chains the level-up windows: the reward window opens now, and when it calls back, the road map
// follows one second later.
void MainController::OnLevelUp(int oldLevel, int newLevel) {
    const auto& table = Caseworks::User::UserLevel::rewardsForLvl();
    auto it = table.find(newLevel);
    // A level without a table entry still gets its window, with a reward of zeros.
    const auto reward =
        it != table.end() ? it->second : Caseworks::User::UserLevel::LvlReward(0, 0, 0);
    rig::GameObject* w = OpenWindow("LevelUpPanel");
    if (!w || !initLevelUp) return;
    rig::Ref<MainController> self(this);
    initLevelUp(w, reward, oldLevel, newLevel, [self] {
        // The controller may be destroyed during this second, for example by a scene change, so
        // the Ref is resolved inside the delayed call.
        TimeService::Delay(1.0f, [self] {
            MainController* m = self.get();
            if (!m) return;
            if (rig::GameObject* map = m->OpenWindow("RoadMapPanel"))
                if (roadMapLevelUp) roadMapLevelUp(map);
        });
    });
}

void MainController::OpenRoomUpgrade(int level) {
    rig::GameObject* panel = roomUpgradePanel.get();
    if (!panel) {
        ShowComingLater();
        return;
    }
    panel->SetActive(true);
    rig::Ref<rig::GameObject> ref(panel);
    // The level is shown one frame after the panel is activated, not in the same call. The panel
    // is held by Ref because it may be destroyed in between.
    TimeService::SkipFrames(
        [ref, level] {
            if (ref && showRoomByLvl) showRoomByLvl(ref.get(), level);
        },
        1);
}

// ---- windows

rig::GameObject* MainController::OpenWindow(const std::string& alias) {
    // An exception from OpenUI stops here: it is logged under the alias, the player sees the
    // notice and the caller gets null. Callers that go on to use the window must test for that.
    try {
        return PrefabsController::OpenUI(alias);
    } catch (const std::exception& e) {
        rig::Debug::LogError("[" + alias + "] " + e.what());
        ShowComingLater();
        return nullptr;
    }
}

// This is the last fallback of the openers, so it gives up quietly when its template or the canvas
// is missing instead of reporting another failure.
void MainController::ShowComingLater() {
    rig::GameObject* tpl = comingLaterPrefab.get();
    rig::Transform* canvas = CanvasTransform();
    if (!tpl || !canvas) return;
    rig::GameObject* notice = rig::GameObject::Instantiate(tpl, canvas, false);
    notice->SetName(tpl->name());
}

// On failure the player stays in the current scene with the notice, and false tells the caller
// that no change is under way.
bool MainController::LoadSceneOrNotice(int buildIndex) {
    if (rig::SceneManager::LoadScene(buildIndex)) return true;
    ShowComingLater();
    return false;
}

// For windows whose template is held by this controller instead of being found by alias. A missing
// canvas is treated like a missing template.
void MainController::OpenUnder(const rig::Ref<rig::GameObject>& prefab) {
    rig::Transform* canvas = CanvasTransform();
    if (!prefab || !canvas) {
        rig::Debug::LogError("The window's template is not made yet");
        ShowComingLater();
        return;
    }
    rig::GameObject::Instantiate(prefab.get(), canvas, false);
}

// A false answer means the player has already been told why, so callers just stop. The connection
// is tested first because the sign-in message asks for a restart with internet, which would not
// help an offline player.
bool MainController::NetworkGate() {
    if (!rig::Device::IsReachable()) {
        PopupDialog::Show(PopupType::Error, "Requires internet connection");
        return false;
    }
    if (!GameServicesManager::IsAuthenticated()) {
        PopupDialog::Show(PopupType::Error, "You are not authenticated in " +
                                                GameServicesManager::Platform() +
                                                ".\nRestart game with internet to authenticate");
        return false;
    }
    return true;
}

// ---- the active computer

void MainController::EditActivePC() {
    auto pc = ActivePC();
    if (!pc) return;
    // RunActivePC names a computer's OS window after its hwHash. That window is removed before the
    // computer goes to the workshop for editing.
    if (pc->hwHash)
        if (rig::GameObject* os = rig::GameObject::Find(*pc->hwHash)) rig::Object::Destroy(os);
    // The index and mode are handed over before the scene changes, because Start resets
    // activePCIndex to -1. Mode 1 edits an existing computer; CreateNewPC passes 0.
    if (setEditoringPCIndex) setEditoringPCIndex(activePCIndex);
    if (setBuildingMode) setBuildingMode(1);
    LoadSceneOrNotice(kWorkshopScene);
    RayCastController::EnableRayCasts();
}

void MainController::RunActivePC() {
    auto pc = ActivePC();
    if (!pc) return;
    // The hash doubles as the window's name, so running the same computer again reuses its window.
    // A computer without a hash skips the search and gets a new window.
    const std::string name = pc->hwHash.value_or("");
    rig::GameObject* window = name.empty() ? nullptr : rig::GameObject::Find(name);
    if (!window) {
        window = OpenWindow("OSPanel");
        if (!window) return;
        // Naming the new window is what lets the next run, and EditActivePC, find it.
        window->SetName(name);
    } else if (rig::Transform* canvas = CanvasTransform()) {
        window->transform()->SetParent(canvas, false);
    }
    // Done for new and reused windows alike, since the computer's index may have changed since the
    // last run.
    if (bindOSWindow) bindOSWindow(window, pc, activePCIndex);
    // Taps must not reach the 3D room behind the OS window.
    RayCastController::DisableRayCasts();
    if (auto* a = window->GetComponent<rig::Animation>()) a->Play("OSPanelShow");
}

void MainController::OverclockActivePC() {
    auto pc = ActivePC();
    if (!pc) return;
    // The computer and its index are passed on before loading, as the choice made in this room
    // does not carry over by itself.
    if (setOverclockingPC) setOverclockingPC(pc, activePCIndex);
    LoadSceneOrNotice(kOverclockingScene);
}

void MainController::OverviewActivePC() {
    if (!ActivePC()) return;
    if (rig::GameObject* w = OpenWindow("OverviewPanel"))
        if (showOverview) showOverview(w, activePCIndex);
}

void MainController::DisassembleActivePC() {
    if (!ActivePC()) return;
    if (rig::GameObject* w = OpenWindow("DisassemblePanel"))
        if (auto* d = w->GetComponent<DisassembleController>()) {
            // ShowItems works on the computer chosen by Initialize, so the two calls must stay in
            // this order.
            d->Initialize(activePCIndex);
            d->ShowItems();
        }
}

void MainController::SellActivePC() {
    if (!ActivePC()) return;
    if (rig::GameObject* w = OpenWindow("SellPCPanel"))
        if (auto* s = w->GetComponent<SellPCController>()) {
            s->Initialize(activePCIndex);
            s->ShowItems();
        }
}

// Despite its name this opens the mining set-up window for the active computer.
void MainController::ShowFX() {
    if (!ActivePC()) return;
    if (rig::GameObject* w = OpenWindow("MiningHandlerPanel"))
        if (initializeMiningHandler) initializeMiningHandler(w, activePCIndex);
}

// ---- the room

void MainController::CreateNewPC() {
    if (setBuildingMode) setBuildingMode(0);
    LoadSceneOrNotice(kWorkshopScene);
    RayCastController::EnableRayCasts();
}

// Finds the cases by tag in the scene rather than through pcCases, and sends back mining ones too,
// whatever their state was.
void MainController::ResetAllTableStates() {
    activePCIndex = -1;
    if (rig::GameObject* target = rig::GameObject::Find("Camera Target"))
        if (auto* cam = target->GetComponent<MainCameraController>()) cam->SetMainState();
    RoomContextMenu::Hide();
    for (rig::GameObject* go : rig::GameObject::FindGameObjectsWithTag("PCCase"))
        if (auto* c = go->GetComponent<PCCaseController>())
            c->SetState(PCCaseController::State::NativePosition);
}

void MainController::CloseContextMenu() {
    activePCIndex = -1;
    // Loops over a copy, because OnMouseUp may lead to changes in pcCases, which would invalidate
    // an iteration over the list itself.
    for (auto& ref : std::vector<rig::Ref<rig::GameObject>>(TableController::pcCases))
        if (rig::GameObject* go = ref.get())
            if (auto* c = go->GetComponent<PCCaseController>()) {
                // The state is set first so that the simulated tap is handled by a case in the
                // Active state.
                c->SetState(PCCaseController::State::Active);
                c->OnMouseUp();
            }
}

void MainController::OpenPCSelect() {
    rig::Transform* canvas = CanvasTransform();
    if (!pcSelectPanelPrefab || !canvas) {
        rig::Debug::LogError("The computer picker's template is not set");
        ShowComingLater();
        return;
    }
    rig::GameObject* w = rig::GameObject::Instantiate(pcSelectPanelPrefab.get(), canvas, false);
    w->SetName(pcSelectPanelPrefab->name());
    auto* picker = w->GetComponent<PCSelectController>();
    if (!picker) return;
    // The choice is passed on by hwHash, not by index. Taps are enabled before the test, so they
    // also come back when the picker closes without a usable choice.
    picker->Initialize([](std::shared_ptr<PC> pc) {
        // The picker closes at once and leaves taps on 3D objects to its opener.
        RayCastController::EnableRayCasts();
        if (!pc || !pc->hwHash) return;
        if (!PCCaseController::PlaceOnTable(*pc->hwHash))
            PopupDialog::Show(PopupType::Error,
                              LanguageTranslator::TranslateByKey("roomTableHeldByMining"));
    });
}

void MainController::OpenScene(std::string name) {
    if (rig::SceneManager::LoadScene(name)) return;
    ShowComingLater();
}

// Replaces the last computer with a random one, so the count and the other indexes stay the same:
// of four computers, index 3 changes and 0 to 2 remain. An empty inventory is left empty.
void MainController::GeneratePC() {
    auto inv = PlayerInventory();
    if (!inv || inv->pc.empty()) return;
    auto pc = Caseworks::Data::GenerateRandom();
    if (!pc) return;
    // The old computer is dropped only after a new one exists, so a failed generation leaves the
    // inventory as it was.
    inv->pc.pop_back();
    inv->pc.push_back(std::make_shared<PC>(std::move(*pc)));
    GenerateRoom();
    GenerateUI();
}

// ---- windows and scenes

void MainController::OpenOrdersPanel() {
    // The result can be ignored here and in the similar openers below, because OpenWindow has
    // already logged a failure and shown the notice.
    OpenWindow("OrdersPanel");
}
void MainController::OpenOrdersPanelInfo() {
    OpenWindow("OrdersPanelInfo");
}
void MainController::OpenRoadMap() {
    OpenWindow("RoadMapPanel");
}
void MainController::OpenSkillsPanel() {
    OpenWindow("SkillsPanel");
}
void MainController::OpenContractsPanel() {
    OpenUnder(contractsPanelPrefab);
}
void MainController::OpenGSCPanel() {
    OpenWindow("GSCPanel");
}
void MainController::OpenOnlineShop() {
    OpenWindow("OnlineShopPanel");
}
void MainController::OpenExchangePanel() {
    OpenWindow("ExchangingPanel");
}
void MainController::OpenInnovationBoxPanel() {
    OpenWindow("InnovationBoxPanel");
}
void MainController::OpenDarkNetPanel() {
    OpenWindow("DarkNetPanel");
}

void MainController::OpenTradingPanel() {
    // The gate comes first, so an offline or unauthenticated player sees its message and no
    // trading window is created.
    if (NetworkGate()) OpenUnder(tradingPanelPrefab);
}

void MainController::OpenBattlePanel() {
    if (NetworkGate()) OpenUnder(battlePanelPrefab);
}

void MainController::OpenFortuneWheelPanel() {
    OpenWindow("FortuneWheelPanel");
    // The key keeps Start from playing the bounce on later visits, while StopClip ends the one
    // running now.
    rig::PlayerPrefs::SetInt(kWheelOpened, 1);
    StopClip(WheelButton, "WheelBouncing");
}

void MainController::OpenSettingsPanel() {
    OpenWindow("SettingsPanel");
}

void MainController::OpenSantaGamePanel() {
    OpenWindow("SantaGame");
    // Same pattern as the wheel: the key silences the button for later visits, the stop for this
    // one.
    rig::PlayerPrefs::SetInt(kSantaOpened, 1);
    StopClip(SantaButton, "SantaButtonSliding");
}

void MainController::OpenCoronaGamePanel() {
    OpenWindow("CoronaBattlePanel");
}
