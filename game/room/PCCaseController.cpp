/*
 * Moves the computer cases around the room and keeps the table, the camera target and the canvas
 * menus in step with them. A press turns a case Active, dragging it onto the table turns it
 * OnTable, and a release elsewhere sends it home; Update then eases the case toward the place its
 * state names. The cases share MainController::activePCIndex, which names the one on the table or
 * is -1, and they find each other through TableController::pcCases by that index. State changes go
 * through SetState, and the menu is opened and closed through RoomContextMenu, which switches the
 * camera target and the canvas together.
 */
#include "game/room/PCCaseController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/room/MainController.h"
#include "game/room/PCContextMenuController.h"
#include "game/user/DataBaseController.h"

namespace {

bool PointerHeld() {
    return rig::Input::GetMouseButton(0) || rig::Input::touchCount() > 0;
}

bool PointerDownThisFrame() {
    return rig::Input::GetMouseButtonDown(0);
}

// A touch wins over the mouse, so on a touch screen the ray follows the first finger.
glm::vec2 PointerPosition() {
    if (rig::Input::touchCount() > 0) return rig::Input::GetTouch(0).position;
    return rig::Input::mousePosition();
}

// Without a main camera the list is empty, which callers see as a pointer over nothing.
std::vector<rig::RaycastHit> CastPointerRay() {
    rig::Camera* cam = rig::Camera::main();
    if (!cam) return {};
    glm::vec2 p = PointerPosition();
    return rig::Physics::RaycastAll(cam->ScreenPointToRay({p.x, p.y, 0.0f}));
}

MainCameraController* CameraTarget() {
    rig::GameObject* go = rig::GameObject::Find("Camera Target");
    return go ? go->GetComponent<MainCameraController>() : nullptr;
}

rig::GameObject* CanvasObject() {
    return rig::GameObject::Find("Canvas");
}

// Turns a computer index into its case object. The idle value -1, an index past the end and an
// emptied reference all give none, so callers may pass activePCIndex unchecked.
PCCaseController* CaseAt(int index) {
    if (index < 0 || index >= int(TableController::pcCases.size())) return nullptr;
    rig::GameObject* go = TableController::pcCases[size_t(index)].get();
    return go ? go->GetComponent<PCCaseController>() : nullptr;
}

// Brings an angle into 0 up to, but not including, 360: -90 becomes 270 and 360 becomes 0. The
// second loop also matters for negative input, because a tiny negative angle plus 360 can round to
// exactly 360.
float WrapDegrees(float a) {
    while (a < 0) a += 360.0f;
    while (a >= 360.0f) a -= 360.0f;
    return a;
}

}  // namespace

// Eases from a to b with t clamped to 0..1, so a large step lands on b and never passes it. Called
// again each frame with the current value as a, it covers a share of the remaining distance: from
// 0 to 10 with t 0.1 the share is 0.03 - 0.002 = 0.028, giving 0.28.
float RoomSmoothStep(float a, float b, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * (3 * c * c - 2 * c * c * c);
}

namespace RoomContextMenu {

// The hardware list is rebuilt before the animation is asked for, so the menu comes up with the
// current computer's parts. Each object is looked up by name and skipped if absent.
void Show() {
    if (MainCameraController* cam = CameraTarget()) cam->SetPCContextState();
    if (rig::GameObject* canvas = CanvasObject()) {
        if (rig::Transform* menu = canvas->transform()->Find("PCContextMenu"))
            if (auto* c = menu->gameObject()->GetComponent<PCContextMenuController>())
                c->GenerateNewHWList();
        if (auto* c = canvas->GetComponent<MainCanvasController>()) c->ShowPCContextMenu();
    }
}

// The Info part is switched off separately, so it is not still open when the menu is next shown.
void Hide() {
    if (MainCameraController* cam = CameraTarget()) cam->SetMainState();
    if (rig::GameObject* canvas = CanvasObject()) {
        if (rig::Transform* info = canvas->transform()->Find("PCContextMenu/Info"))
            info->gameObject()->SetActive(false);
        if (auto* c = canvas->GetComponent<MainCanvasController>()) c->HidePCContextMenu();
    }
}

}  // namespace RoomContextMenu

// ---- the case

void PCCaseController::OnTable(std::function<void()> action) {
    // Wraps the action so that each run is also logged. An empty action is replaced by one that
    // does nothing, since wrapping it would throw when called.
    if (!action) {
        onTable = [] {};
        return;
    }
    onTable = [action = std::move(action)] {
        action();
        rig::Debug::Log("ONTABLE");
    };
}

void PCCaseController::OnGround(std::function<void()> action) {
    if (!action) {
        onGround = [] {};
        return;
    }
    onGround = [action = std::move(action)] {
        action();
        rig::Debug::Log("ON GROUND");
    };
}

bool PCCaseController::Is(State s) const {
    switch (s) {
        case State::NativePosition:
            return NativePositionState;
        case State::Active:
            return ActiveState;
        case State::OnTable:
            return OnTableState;
        case State::Mining:
            return MiningState;
    }
    return false;
}

// Leaves exactly one of the four flags set. The mining test has to come first, because it reads
// the flags that are cleared just below.
void PCCaseController::SetState(State target) {
    if (MiningState && !Is(target)) {
        // Leaving the mining state shows the computer's context menu.
        RoomContextMenu::Show();
    }
    NativePositionState = ActiveState = OnTableState = MiningState = false;
    switch (target) {
        case State::NativePosition:
            NativePositionState = true;
            break;
        case State::Active:
            ActiveState = true;
            break;
        case State::OnTable:
            OnTableState = true;
            break;
        case State::Mining:
            MiningState = true;
            break;
    }
}

// The case's object name is its index in the inventory. The whole name must be a number: "12"
// gives 12, while "12 (Clone)" or an empty name gives -1, which CaseAt refuses.
int PCCaseController::Index() const {
    const std::string& n = gameObject()->name();
    int value = -1;
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
    if (ec != std::errc() || p != n.data() + n.size()) return -1;
    return value;
}

void PCCaseController::Start() {
    // Each case that starts clears the shared index, so a computer should be put on the table only
    // after the cases have started.
    MainController::activePCIndex = -1;
    nativeRotation = transform()->localEulerAngles();
    if (rig::GameObject* table = rig::GameObject::FindWithTag(PCTableTag)) {
        Table = table;
        if (auto* t = table->GetComponent<TableController>()) {
            PCTablePosition = t->PCPosition;
            PCTableRotation = t->PCRotation;
        }
    }
    ComputerWorking = false;
    const int index = Index();
    auto user = Caseworks::User::DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    // A computer counts as working when a child of the panel bears its hash as its name. The panel
    // is read once here, not on each frame.
    if (inv && index >= 0 && index < int(inv->pc.size()) && inv->pc[size_t(index)]->hwHash)
        if (rig::GameObject* holder = rig::GameObject::Find("SaveActiveMonitorsPanel"))
            for (rig::Transform* child : holder->transform()->ChildrenView())
                if (child->gameObject()->name() == *inv->pc[size_t(index)]->hwHash)
                    ComputerWorking = true;
    if (rig::GameObject* tpl = WorkingPrefab.get())
        if (rig::GameObject* canvas = CanvasObject()) {
            rig::GameObject* badge = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
            badge->transform()->SetAsFirstSibling();
            WorkingObject = dynamic_cast<rig::RectTransform*>(badge->transform());
            badge->SetActive(ComputerWorking);
        }
}

// The badge hangs under the canvas and not under the case, so it would outlive the case if it were
// not destroyed here.
void PCCaseController::OnDestroy() {
    if (rig::RectTransform* badge = WorkingObject.get()) rig::Object::Destroy(badge->gameObject());
}

// Puts this case on the table without a drag. Returns true at once if it is already mining there,
// and false if another case is mining, since a mining computer keeps the table. Otherwise the
// previous holder goes home before the shared index moves to this case.
bool PCCaseController::PlaceOnTable() {
    if (MiningState) return true;
    const int me = Index();
    PCCaseController* holder = CaseAt(MainController::activePCIndex);
    if (holder && holder != this && holder->MiningState) return false;
    if (holder && holder != this) holder->SetState(State::NativePosition);
    SetState(State::OnTable);
    // Cleared so that a pointer held elsewhere at this moment does not make Update lift the case
    // straight off again.
    LastPressedTable = false;
    MainController::activePCIndex = me;
    RoomContextMenu::Show();
    if (onTable) onTable();
    return true;
}

// Finds the computer by hash and hands over to the method above, whose result it returns. An empty
// hash is refused first, because computers without a hash compare as empty and would match. If a
// hash occurs twice, the first one that has a case object is used.
bool PCCaseController::PlaceOnTable(const std::string& hwHash) {
    auto user = Caseworks::User::DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    if (!inv || hwHash.empty()) return false;
    for (size_t i = 0; i < inv->pc.size(); ++i)
        if (inv->pc[i] && inv->pc[i]->hwHash.value_or("") == hwHash)
            if (PCCaseController* c = CaseAt(int(i))) return c->PlaceOnTable();
    return false;
}

// Starts a drag. A case on the table is left alone here, because Update decides when it is lifted
// off.
void PCCaseController::OnMouseDown() {
    if (!RayCastController::RayCastsEnabled || MiningState || OnTableState) return;
    SetState(State::Active);
    glm::vec3 floor{0.0f};
    rig::GameObject* caseHit = nullptr;
    for (const rig::RaycastHit& h : CastPointerRay()) {
        if (h.tag == PCCaseTag) caseHit = h.gameObject();
        if (h.name == "Plane") floor = h.point;
    }
    // Keeps the gap between the floor point under the pointer and the case, so the case does not
    // jump to the pointer. With the floor hit at x 5 and the case at x 4 the gap is 1; when the
    // pointer reaches x 8, the case is placed at 7.
    clickDistance = floor - (caseHit ? caseHit->transform()->position() : glm::vec3(0.0f));
}

void PCCaseController::OnMouseUp() {
    if (!RayCastController::RayCastsEnabled || MiningState) return;
    // Update moves a dragged case to OnTable without running the callback; the release over it
    // does so here. A plain click on a case already on the table takes the same path and brings
    // its menu back.
    if (OnTableState) {
        RoomContextMenu::Show();
        if (onTable) onTable();
        return;
    }
    if (MainController::activePCIndex == -1) RoomContextMenu::Hide();
    SetState(State::NativePosition);
}

void PCCaseController::StepTowardTable() {
    // Reparenting keeps the world position, so the case eases over from where it stands; the
    // target is in the table's local space.
    if (rig::GameObject* table = Table.get()) transform()->SetParent(table->transform(), true);
    glm::vec3 p = transform()->localPosition();
    for (int k = 0; k < 3; ++k)
        p[k] = RoomSmoothStep(p[k], PCTablePosition[k], transitionSpeedReturningPC);
    transform()->SetLocalPosition(p);
    float r = PCTableRotation.y;
    if (r < 0) r += 360.0f;
    StepRotationToward(r);
}

// Turns the case about its vertical axis only. Both angles are wrapped first, so a target of -90
// and one of 270 are the same.
void PCCaseController::StepRotationToward(float yAngle) {
    const float current = WrapDegrees(transform()->localEulerAngles().y);
    const float target = WrapDegrees(yAngle);
    // Within a thousandth of a degree the case has arrived: it stays put, instead of turning
    // by rounding noise on every frame.
    float next = RoomSmoothStep(current, target, transitionSpeedReturningPC);
    if (std::abs(next - target) < 1e-3f) next = target;
    const glm::vec3 e = transform()->localEulerAngles();
    // The tilt is checked too, so a case that already faces the right way but leans is still
    // written once and levelled.
    if (std::abs(next - current) < 1e-4f && std::abs(e.x) < 1e-4f && std::abs(e.z) < 1e-4f) return;
    transform()->SetLocalEulerAngles({0.0f, next, 0.0f});
}

// Runs one branch for the current state. A state changed inside a branch takes effect in the next
// frame, because the branches return.
void PCCaseController::Update() {
    groundY = nativePosition.y;
    const float dt = rig::Time::deltaTime();
    rig::GameObject* room = MainController::roomObject.get();

    if (rig::RectTransform* badge = WorkingObject.get()) {
        // The badge is shown only while the case stands at its home place, not during a drag or on
        // the table.
        const bool show = NativePositionState && ComputerWorking;
        if (badge->gameObject()->activeSelf() != show) badge->gameObject()->SetActive(show);
        if (show)
            if (rig::Camera* cam = rig::Camera::main()) {
                glm::vec3 s = cam->WorldToScreenPoint(transform()->position());
                float k = 1.0f;
                if (rig::GameObject* canvas = CanvasObject())
                    if (auto* c = canvas->GetComponent<rig::Canvas>()) k = c->scaleFactor();
                if (k <= 0) k = 1.0f;
                // Screen pixels are divided by the canvas scale to get canvas units, then raised
                // by 30. At scale 2, a point at 800, 600 puts the badge at 400, 330. A scale of
                // zero or less was replaced by 1 above to keep the division valid.
                badge->SetAnchoredPosition({s.x / k, s.y / k + 30.0f});
            }
    }

    if (NativePositionState) {
        // The parent is set before the local position is read, because nativePosition is measured
        // in the room's space.
        if (room) transform()->SetParent(room->transform(), true);
        glm::vec3 p = transform()->localPosition();
        p.y = RoomSmoothStep(p.y, groundY, transitionSpeedLifting * dt);
        for (int k = 0; k < 3; ++k)
            p[k] = RoomSmoothStep(p[k], nativePosition[k], transitionSpeedReturningPC);
        transform()->SetLocalPosition(p);
        StepRotationToward(nativeRotation.y);
        return;
    }
    if (ActiveState) {
        if (!RayCastController::RayCastsEnabled) return;
        // The drag ends when neither button nor finger is down. The state changes before onGround
        // runs, so the callback already sees the case as returning home.
        if (!PointerHeld()) {
            SetState(State::NativePosition);
            RoomContextMenu::Hide();
            if (onGround) onGround();
            return;
        }
        if (room) transform()->SetParent(room->transform(), true);
        glm::vec3 lp = transform()->localPosition();
        lp.y = RoomSmoothStep(lp.y, airY, transitionSpeedLifting * dt);
        transform()->SetLocalPosition(lp);
        glm::vec3 floor{0.0f};
        auto hits = CastPointerRay();
        for (const rig::RaycastHit& h : hits)
            if (h.name == "Plane") floor = h.point;
        const int me = Index();
        for (const rig::RaycastHit& h : hits) {
            if (h.tag != PCTableTag) continue;
            PCCaseController* holder = CaseAt(MainController::activePCIndex);
            // A mining computer cannot be pushed off the table; the dragged case stays Active and
            // keeps following the pointer.
            if (MainController::activePCIndex != -1 && holder && holder->MiningState) continue;
            SetState(State::OnTable);
            if (MainController::activePCIndex != me) {
                // The old holder is sent home before the index is overwritten, since the index is
                // how it was found.
                if (holder && holder != this) holder->SetState(State::NativePosition);
                MainController::activePCIndex = me;
            }
        }
        glm::vec3 w = transform()->position();
        // Only x and z follow the pointer; the height stays with the lifting step above.
        transform()->SetPosition({floor.x - clickDistance.x, w.y, floor.z - clickDistance.z});
        StepRotationToward(nativeRotation.y);
        return;
    }
    if (OnTableState) {
        if (!RayCastController::RayCastsEnabled) return;
        bool tableHit = false;
        for (const rig::RaycastHit& h : CastPointerRay())
            if (h.tag == PCTableTag) tableHit = true;
        // Recorded only in the frame the press begins. A drag that starts on the table and leaves
        // it lifts the case, while a press that began elsewhere does not.
        if (PointerDownThisFrame()) LastPressedTable = tableHit;
        StepTowardTable();
        if (PointerHeld() && !tableHit && LastPressedTable) {
            // The table is given up before the drag resumes, so another case, or this one again,
            // can claim it.
            MainController::activePCIndex = -1;
            SetState(State::Active);
        }
        return;
    }
    if (MiningState) {
        StepTowardTable();
        // Written on each frame, so while a computer mines it remains the active one whatever else
        // set the index. The repeated Hide starts no animation once the main menu is active.
        MainController::activePCIndex = Index();
        RoomContextMenu::Hide();
    }
}

// ---- the table

void TableController::OnMouseDown() {
    // A press on a window over the table is the window's.
    const bool overUI = rig::EventSystem::current() &&
                        !rig::EventSystem::RaycastAll(rig::Input::mousePosition()).empty();
    // Only remembers the press; the window opens on release, and leaving the table in between
    // cancels it.
    if (RayCastController::RayCastsEnabled && !overUI) openUpgradePanel = true;
}

void TableController::OnMouseExit() {
    openUpgradePanel = false;
}

// Opens the monitor upgrade window, except in the workshop scene. With a MainController, a missing
// window ends in its notice; without one, the window is opened directly and a failure is only
// logged.
void TableController::OnMouseUp() {
    if (rig::SceneManager::GetActiveScene().buildIndex != MainController::kWorkshopScene &&
        openUpgradePanel) {
        if (MainController* m = MainController::Instance())
            m->OpenWindow("UpgradeMonitorPanel");
        else
            try {
                PrefabsController::OpenUI("UpgradeMonitorPanel");
            } catch (const std::exception& e) {
                rig::Debug::LogError(e.what());
            }
    }
    openUpgradePanel = false;
}

// ---- the camera target

void MainCameraController::SetState(State s) {
    MainState = s == State::Main;
    SettingsState = s == State::Settings;
    PCContextMenuState = s == State::PCContextMenu;
}
void MainCameraController::SetMainState() {
    SetState(State::Main);
}
void MainCameraController::SetSettingsState() {
    SetState(State::Settings);
}
void MainCameraController::SetPCContextState() {
    SetState(State::PCContextMenu);
}

void MainCameraController::Update() {
    for (auto& ref : MainStateObjects)
        if (rig::GameObject* go = ref.get())
            if (auto* g = go->GetComponent<rig::CanvasGroup>()) {
                // These groups stay active and are merely made invisible and unresponsive, unlike
                // the menu objects below, which are switched on and off.
                g->alpha = MainState ? 1.0f : 0.0f;
                g->interactable = MainState;
            }
    for (auto& ref : PCContextMenuObject)
        if (rig::GameObject* go = ref.get())
            if (go->activeSelf() != PCContextMenuState) go->SetActive(PCContextMenuState);
    glm::vec3 v;
    if (MainState)
        v = MainStateVector;
    else if (SettingsState)
        v = SettingsStateVector;
    else if (PCContextMenuState)
        v = PCContextMenuStateVector;
    else
        return;
    // Scaled by frame time: speed 5 at 0.02 s gives t 0.1, which is 2.8 percent of the remaining
    // way. After a long frame t is clamped to 1, so the camera target lands on its goal. Its
    // height is left as it is.
    const float t = transitionCameraSpeed * rig::Time::deltaTime();
    glm::vec3 p = transform()->position();
    transform()->SetPosition({RoomSmoothStep(p.x, v.x, t), p.y, RoomSmoothStep(p.z, v.z, t)});
}

// ---- the canvas

void MainCanvasController::ShowPCContextMenu() {
    rig::Transform* menu = transform()->Find("MainMenu");
    if (!menu || !menu->gameObject()->activeSelf()) return;
    if (auto* a = GetComponent<rig::Animation>()) a->Play("ShowPCContextMenu");
}

// The mirror of the test above: with MainMenu active there is nothing to hide, which lets callers
// ask on each frame.
void MainCanvasController::HidePCContextMenu() {
    rig::Transform* menu = transform()->Find("MainMenu");
    if (!menu || menu->gameObject()->activeSelf()) return;
    if (auto* a = GetComponent<rig::Animation>()) a->Play("HidePCContextMenu");
}
