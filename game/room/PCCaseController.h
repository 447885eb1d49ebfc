#pragma once
// The room's computers, work table and camera. Every owned computer is a case object at a
// waypoint on the floor (named with its index in the inventory's pc list); the player
// lifts it, drags it across the floor and drops it on the work table, which makes it the
// active computer (MainController::activePCIndex): the camera target glides to the table
// and the context menu is shown. A computer that mines holds the table. A tap on the table
// opens the monitor shop. Moves to the waypoint or the table step by a fixed share per
// frame; lifting, lowering and the camera are scaled by frame time. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/render/PointerEvents.h"
#include "engine/ui/RectTransform.h"

// smooth step(a, b, t) = a + (b - a)(3c^2 - 2c^3), c = t limited to 0..1.
float RoomSmoothStep(float a, float b, float t);

class PCCaseController : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    bool NativePositionState = false;
    bool ActiveState = false;
    bool OnTableState = false;
    bool MiningState = false;
    std::string PCCaseTag = "PCCase";
    std::string PCTableTag = "PCTable";
    float groundY = 0;
    float airY = 1;
    float transitionSpeedLifting = 6;
    float transitionSpeedReturningPC = 0.15f;
    glm::vec3 nativePosition{0.0f};
    glm::vec3 nativeRotation{0.0f};
    bool LastPressedTable = false;
    rig::Ref<rig::GameObject> WorkingPrefab;
    rig::Ref<rig::RectTransform> WorkingObject;
    rig::Ref<rig::GameObject> Table;
    glm::vec3 clickDistance{0.0f};
    glm::vec3 PCTablePosition{0.0f};
    glm::vec3 PCTableRotation{0.0f};
    bool ComputerWorking = false;

    static inline std::function<void()> onTable;
    static inline std::function<void()> onGround;
    static void OnTable(std::function<void()> action);
    static void OnGround(std::function<void()> action);

    enum class State { NativePosition, Active, OnTable, Mining };
    void SetState(State target);
    bool Is(State s) const;
    // The computer's index in the inventory's pc list (the object's name), -1 when the name
    // is not one.
    int Index() const;

    // This computer onto the work table as a drop there would put it (the computer chosen in
    // the picker): the one on the table goes back to its waypoint, the context menu is shown
    // and the on-table hook runs. False, and nothing changes, when a computer that mines
    // holds the table; a computer that mines itself already stands there.
    bool PlaceOnTable();
    // The same for the case of the inventory computer with this hash; false when no case is.
    static bool PlaceOnTable(const std::string& hwHash);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    template <class V>
    void Fields(V& v) {
        v("PCCaseTag", PCCaseTag);
        v("PCTableTag", PCTableTag);
        v("airY", airY);
        v("transitionSpeedLifting", transitionSpeedLifting);
        v("transitionSpeedReturningPC", transitionSpeedReturningPC);
        v("WorkingPrefab", WorkingPrefab);
    }

private:
    void StepTowardTable();
    void StepRotationToward(float yAngle);
};

class TableController : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    static inline std::vector<rig::Ref<rig::GameObject>> pcCases;
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("TableController", [] { pcCases.clear(); });
    glm::vec3 PCPosition{0.0f};
    glm::vec3 PCRotation{0.0f};
    bool openUpgradePanel = false;

    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseExit() override;

    template <class V>
    void Fields(V& v) {
        v("PCPosition", PCPosition);
        v("PCRotation", PCRotation);
    }
};

class MainCameraController : public rig::MonoBehaviour {
public:
    bool MainState = true;
    bool SettingsState = false;
    bool PCContextMenuState = false;
    glm::vec3 MainStateVector{0.0f};
    glm::vec3 SettingsStateVector{0.0f};
    glm::vec3 PCContextMenuStateVector{0.0f};
    glm::vec3 PCContextMenuStateVectorScaled{0.0f};
    float transitionCameraSpeed = 3;
    std::vector<rig::Ref<rig::GameObject>> MainStateObjects;
    std::vector<rig::Ref<rig::GameObject>> PCContextMenuObject;

    void SetMainState();
    void SetSettingsState();
    void SetPCContextState();
    enum class State { Main, Settings, PCContextMenu };
    void SetState(State s);
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("MainState", MainState);
        v("MainStateVector", MainStateVector);
        v("SettingsStateVector", SettingsStateVector);
        v("PCContextMenuStateVector", PCContextMenuStateVector);
        v("PCContextMenuStateVectorScaled", PCContextMenuStateVectorScaled);
        v("transitionCameraSpeed", transitionCameraSpeed);
        v("MainStateObjects", MainStateObjects);
        v("PCContextMenuObject", PCContextMenuObject);
    }
};

// On "Canvas": the clips that swap the main menu and the context menu.
class MainCanvasController : public rig::MonoBehaviour {
public:
    void ShowPCContextMenu();
    void HidePCContextMenu();
};

// The room-wide moves on the context menu: shown = camera to the table, lines rebuilt,
// canvas clip; hidden = camera back, "Info" hidden, canvas clip.
namespace RoomContextMenu {
void Show();
void Hide();
}  // namespace RoomContextMenu
