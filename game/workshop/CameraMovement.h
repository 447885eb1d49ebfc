#pragma once
// The workshop camera: it orbits its target (the workbench's placeholder, then the placed
// case), turned by dragging on free screen space; it glides to a preset view while a part
// category is open and back to the default distance and offset when it closes; it holds
// still while a part is dragged in, while the paint tool works and while a press that
// began on the UI lasts.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/Graphic.h"

struct CameraCheckpoint {
    float x = 0;                    // yaw, degrees
    float y = 0;                    // pitch, degrees
    float scale = 0;                // distance behind the pivot
    glm::vec3 cameraScaller{0.0f};  // y raises the pivot, x shifts sideways, z is carried

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("scale", scale);
        v("cameraScaller", cameraScaller);
    }
};

enum class CameraCheckpointType { MB, CPU, RAM, VC, HDD, SSD, PC, COOLER };
RIG_ENUM_NAMES(CameraCheckpointType, MB, CPU, RAM, VC, HDD, SSD, PC, COOLER)

struct CameraCheckpointPreset {
    CameraCheckpointType type = CameraCheckpointType::MB;
    CameraCheckpoint checkpoint;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("checkpoint", checkpoint);
    }
};

// Smooth step of the glides: a + (b - a) * (3c^2 - 2c^3), c = t limited to 0..1.
float SmoothStep(float a, float b, float t);

class CameraMovement : public rig::MonoBehaviour {
public:
    static inline rig::Ref<CameraMovement> Instance;

    rig::Ref<rig::Camera> cam;
    rig::Ref<rig::GameObject> target;
    float TransitionSpeed = 3;
    std::vector<CameraCheckpointPreset> CameraCheckpointPresets;
    float DefaultCameraDistance = 10;
    glm::vec3 DefaultCameraScaller{0.0f};
    bool Focused = false;
    bool isBuildingNow = false;
    bool isPainting = false;
    rig::Ref<rig::GameObject> PaintPanel;
    CameraCheckpoint ActiveCheckpoint;
    CameraCheckpoint TargetCheckpoint;
    CameraCheckpointPreset CurrentCameraCheckpointPreset;
    glm::vec3 previousPosition{0.0f};
    bool AreaAvailable = true;

    template <class V>
    void Fields(V& v) {
        v("cam", cam);
        v("target", target);
        v("TransitionSpeed", TransitionSpeed);
        v("CameraCheckpointPresets", CameraCheckpointPresets);
        v("DefaultCameraDistance", DefaultCameraDistance);
        v("DefaultCameraScaller", DefaultCameraScaller);
        v("PaintPanel", PaintPanel);
        v("ActiveCheckpoint", ActiveCheckpoint);
        v("TargetCheckpoint", TargetCheckpoint);
    }

    // Glides to the preset at `index` (category index - 1); an index outside the list
    // leaves the view as it is.
    void Focus(int index);
    void DisableFocus();
    // Shows the target again (a cancelled drag).
    void EnablePCSlot();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Puts the camera where ActiveCheckpoint says, around the target.
    void Place();
};

// A category button of the workshop's menu as its scene sets it up: selected, it shows how many
// parts of its kind are in and a description; unselected, its "not installed" mark. The scene's
// buttons call the two operations.
class MainMenuButtonController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "MainMenuButtonController";
    rig::Color selectedColorButton, unSelectedColorButton, selectedColorIcon, unSelectedColorIcon,
        selectedColorHeader, unSelectedColorHeader;
    rig::Ref<rig::Text> description, countHWItems, header;
    rig::Ref<rig::Image> icon, imageButton;
    rig::Ref<rig::GameObject> notInstalled;

    template <class V>
    void Fields(V& v) {
        v("selectedColorButton", selectedColorButton);
        v("unSelectedColorButton", unSelectedColorButton);
        v("selectedColorIcon", selectedColorIcon);
        v("unSelectedColorIcon", unSelectedColorIcon);
        v("selectedColorHeader", selectedColorHeader);
        v("unSelectedColorHeader", unSelectedColorHeader);
        v("description", description);
        v("countHWItems", countHWItems);
        v("header", header);
        v("icon", icon);
        v("imageButton", imageButton);
        v("notInstalled", notInstalled);
    }

    void ChangeToSelect(int count, const std::string& text);
    void ChangeToUnSelect();
};

// A part button that can be dragged: it learns the camera's distance when it starts; its drag
// handlers do nothing of their own.
class DragHWButtonController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "DragHWButtonController";
    float distanceToCamera = 17;

    template <class V>
    void Fields(V& v) {
        v("distanceToCamera", distanceToCamera);
    }

    void Start() override;
};
