#pragma once
// The workshop's two sessions: building on a table in an ordinary 3D scene (the default)
// or on a real surface seen through the camera (AR). Whether the device can run AR is
// learned once and kept in the preference "ARPermission": absent until the AR button is
// first pressed, then "Checked", then "Available" or "NotAvailable" once the availability
// check has run. "NotAvailable" is final: the AR button stays hidden from then on.
//
// ARPlatform stands for the device's AR functions. There is no AR device on the machines
// the game runs on, so its availability check ends with Unsupported, plane ray casts hit
// nothing and the camera permission is not granted; the workshop then takes the path of a
// device without AR. Tests set the hooks to play a device that has it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"

enum class SessionState { Building3D = 0, BuildingAR = 1 };

// The AR session's states as the platform numbers them.
enum class ARSessionState {
    None = 0,
    Unsupported = 1,
    CheckingAvailability = 2,
    NeedsInstall = 3,
    Installing = 4,
    Ready = 5,
    SessionInitializing = 6,
    SessionTracking = 7,
};

struct ARPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class ARPlatform {
public:
    // The outcome of the availability check (Unsupported when unset: no AR device here).
    static inline std::function<ARSessionState()> availability;
    // Whether the user granted the camera (false when unset: no camera permission here).
    static inline std::function<bool()> cameraPermission;
    // Plane hits under a screen point, nearest first (none when unset).
    static inline std::function<std::vector<ARPose>(glm::vec2)> raycastPlanes;

    static ARSessionState state() { return state_; }
    // The session object was switched on: the check starts.
    static void BeginCheck();
    // One frame of the check: it ends with the platform's answer.
    static void Step();
    static bool HasCameraPermission();
    static std::vector<ARPose> RaycastPlanes(glm::vec2 screen);
    static void Reset() { state_ = ARSessionState::None; }

private:
    static inline ARSessionState state_ = ARSessionState::None;
};

// The object that runs the AR session: switching it on starts the availability check.
class ARSession : public rig::MonoBehaviour {
public:
    void OnEnable() override { ARPlatform::BeginCheck(); }
    void Update() override { ARPlatform::Step(); }
};

class SessionController : public rig::MonoBehaviour {
public:
    static constexpr const char* kPreference = "ARPermission";
    static inline SessionState currentSessinState = SessionState::Building3D;

    rig::Ref<rig::GameObject> arSession, arSessionOrigin, buildingSession3D, arButton,
        building3DCamera, AR3DCamera, placementIndicator, planeObject;

    template <class V>
    void Fields(V& v) {
        v("arSession", arSession);
        v("arSessionOrigin", arSessionOrigin);
        v("buildingSession3D", buildingSession3D);
        v("arButton", arButton);
        v("building3DCamera", building3DCamera);
        v("AR3DCamera", AR3DCamera);
        v("placementIndicator", placementIndicator);
        v("planeObject", planeObject);
    }

    void Awake() override;
    void Start() override;
    void ChangeARState();

private:
    rig::Routine CheckAvailability();
};

// The AR session's parts on the AR origin, as the device's AR functions would give them; here
// they ask ARPlatform, which finds no device unless tests play one.
class ARSessionOrigin : public rig::MonoBehaviour {};

// Plane hits under a screen point, nearest first; none without a device.
class ARRaycastManager : public rig::MonoBehaviour {
public:
    std::vector<ARPose> Raycast(glm::vec2 screen) const {
        return ARPlatform::RaycastPlanes(screen);
    }
};

// The planes the device has found: their hits are what ARRaycastManager reports.
class ARPlaneManager : public rig::MonoBehaviour {
public:
    bool HasPlanes(glm::vec2 screen) const { return !ARPlatform::RaycastPlanes(screen).empty(); }
};

// Anchors keep a placed object where it was put on the surface.
class ARAnchorManager : public rig::MonoBehaviour {
public:
    ARPose AddAnchor(const ARPose& pose) const { return pose; }
};

enum class PlacedObjectState { TRUE = 0, FALSE = 1 };

class ARSessionController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> placementIndicator, plane, platform, currentCamera, findSurfaceText,
        placementText, arrow;
    glm::vec3 scale{0.1f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The session's parts, taken from this object when it starts.
    rig::Ref<ARSessionOrigin> arOrigin;
    rig::Ref<ARRaycastManager> arRaycastManager;
    rig::Ref<ARPlaneManager> arPlaneManager;
    rig::Ref<ARAnchorManager> arAnchorManager;
    ARPose placementPose;
    bool isPlacementPoseValid = false;
    std::optional<ARPose> arAnchor;
    PlacedObjectState placedObjectState = PlacedObjectState::FALSE;

    template <class V>
    void Fields(V& v) {
        v("placementIndicator", placementIndicator);
        v("plane", plane);
        v("platform", platform);
        v("currentCamera", currentCamera);
        v("findSurfaceText", findSurfaceText);
        v("placementText", placementText);
        v("arrow", arrow);
        v("scale", scale);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UpdatePlacementPose();
    void UpdatePoseIndicator();
    void PlaceObject();
};

class BuildingSession3D : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> plane3D, cameraBuilding3D, platform;
    glm::vec3 platformPosition{0.0f};
    glm::vec3 platformScale{1.0f};
    // The sky is the 3D camera's background; the table is the colour of its mesh.
    rig::Color Day{0.16f, 0.19f, 0.22f, 1.0f}, Night{0.08f, 0.09f, 0.11f, 1.0f};
    rig::Color Day_plane = rig::Color::white(), Night_plane = rig::Color::white();

    template <class V>
    void Fields(V& v) {
        v("plane3D", plane3D);
        v("cameraBuilding3D", cameraBuilding3D);
        v("platform", platform);
        v("platformPosition", platformPosition);
        v("platformScale", platformScale);
        v("Day", Day);
        v("Night", Night);
        v("Day_plane", Day_plane);
        v("Night_plane", Night_plane);
    }

    void Start() override;
    void OnEnable() override;
};

// Pinch with two fingers to scale this object.
class Rotator : public rig::MonoBehaviour {
public:
    float initialFingersDistance = 0;
    glm::vec3 initialScale{1.0f};
    void Update() override;
};

// Two sliders turn an object about its own up and right axes.
class RotateObject : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> objectToRotate;
    rig::Ref<rig::Slider> sliderHorizontal, sliderVertical;
    float horizontalValue = 0, verticalValue = 0;

    template <class V>
    void Fields(V& v) {
        v("objectToRotate", objectToRotate);
        v("sliderHorizontal", sliderHorizontal);
        v("sliderVertical", sliderVertical);
    }

    void Awake() override;
    void OnHorizontalSliderChanged(float v);
    void OnVerticalSliderChanged(float v);
};

// A component of the AR scene that does nothing of its own.
class ReferencePointManager : public rig::MonoBehaviour {};
