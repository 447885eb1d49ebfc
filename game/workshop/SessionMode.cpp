/*
 * Switches the workshop between its 3D scene and augmented reality, and handles placement, pinch
 * and slider rotation. A coroutine in SessionController settles whether the device can do AR and
 * keeps the answer in one preference; ChangeARState first triggers that check and on later presses
 * toggles the two sessions. Each session class prepares its platform in OnEnable, so entering a
 * mode sets it up anew. ARPlatform answers through replaceable callbacks, and a missing one means
 * no AR, no camera permission or no planes.
 */
#include "game/workshop/SessionMode.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Renderers.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/settings/Themes.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/ShowObject.h"
#include "game/workshop/BuildingController.h"
#include "services/PlayerPrefs.h"

using rig::GameObject;
using rig::PlayerPrefs;

namespace {
constexpr const char* kNotAvailable = "NotAvailable";
}  // namespace

// ---- the platform

void ARPlatform::BeginCheck() {
    // Only an untouched state starts a check, so calling this again neither restarts a running
    // check nor discards a finished one.
    if (state_ == ARSessionState::None) state_ = ARSessionState::CheckingAvailability;
}

// Asks the callback once per step while the check runs. An answer of CheckingAvailability keeps it
// open for the next step; any other ends it.
void ARPlatform::Step() {
    if (state_ != ARSessionState::CheckingAvailability) return;
    state_ = availability ? availability() : ARSessionState::Unsupported;
}

bool ARPlatform::HasCameraPermission() {
    return cameraPermission ? cameraPermission() : false;
}

std::vector<ARPose> ARPlatform::RaycastPlanes(glm::vec2 screen) {
    return raycastPlanes ? raycastPlanes(screen) : std::vector<ARPose>{};
}

// ---- the session switch

void SessionController::Awake() {
    currentSessinState = SessionState::Building3D;
}

void SessionController::Start() {
    StartCoroutine(CheckAvailability());
}

// The preference carries the progress: no key before the first press, "Checked" after it, then
// "Available" or "NotAvailable". A first press on a device that reports Ready ends with
// "Available" and the button shown; on one without AR the button goes, a popup explains it, and
// later starts skip both the wait and the popup.
rig::Routine SessionController::CheckAvailability() {
    if (!PlayerPrefs::HasKey(kPreference)) {
        // The first press of the button writes the key.
        Show(arButton, true);
        while (!PlayerPrefs::HasKey(kPreference)) co_await rig::NextFrame{};
    } else if (PlayerPrefs::GetString(kPreference) != kNotAvailable) {
        // An earlier run did not rule AR out, so the session object comes up without waiting for a
        // press.
        Show(arSession, true);
    } else {
        co_await rig::NextFrame{};
    }
    // Read only after the wait above, since the key may have been written during it.
    const bool possible = PlayerPrefs::GetString(kPreference) != kNotAvailable;
    auto checking = [] {
        ARSessionState s = ARPlatform::state();
        return s == ARSessionState::None || s == ARSessionState::CheckingAvailability;
    };
    if (possible && checking()) {
        Show(arButton, false);
        // Without a session object nothing would ever answer: that is a device without AR.
        while (checking() && arSession && arSession->activeInHierarchy()) co_await rig::NextFrame{};
    }
    // A stored "Available" is not enough, the platform must report Ready in this run too. A stored
    // "NotAvailable" is final, whatever the platform says.
    if (possible && ARPlatform::state() == ARSessionState::Ready) {
        PlayerPrefs::SetString(kPreference, "Available");
        Show(arButton, true);
    } else {
        PlayerPrefs::SetString(kPreference, kNotAvailable);
        Show(arButton, false);
        rig::Debug::Log("Augmented reality is not available on this device");
        // The check the player's press started found nothing: the button's going is explained.
        if (possible)
            PopupDialog::Show(PopupType::Warning, LanguageTranslator::TranslateByKey("arNoDevice"));
    }
    PlayerPrefs::Save();
}

// The first press only writes the key that CheckAvailability is waiting for and leaves the mode
// alone. Later presses toggle the sessions, but only with camera permission, so a refusal keeps
// the current mode.
void SessionController::ChangeARState() {
    Show(arSession, true);
    if (!PlayerPrefs::HasKey(kPreference)) {
        PlayerPrefs::SetString(kPreference, "Checked");
        return;
    }
    if (!ARPlatform::HasCameraPermission()) {
        PopupDialog::Show(PopupType::Warning, "Please give permission for camera");
        return;
    }
    PlayerPrefs::Save();
    if (BuildingController* bc = BuildingController::Instance.get()) {
        // Checks for an installed case, since the key can remain with an empty list after a
        // removal. With a case present the workshop returns to its main menu before the mode
        // changes.
        auto it = bc->ActivePC3DItems.find("PCCase");
        if (it != bc->ActivePC3DItems.end() && !it->second.empty()) bc->ReturnToMainMenu();
    }
    // Each root flips its own active flag, so the two alternate as long as they start out
    // opposite.
    if (buildingSession3D) buildingSession3D->SetActive(!buildingSession3D->activeSelf());
    if (arSessionOrigin) arSessionOrigin->SetActive(!arSessionOrigin->activeSelf());
    // Both cameras go off before one comes on, so the two are not active together at any point of
    // the switch.
    Show(building3DCamera, false);
    Show(AR3DCamera, false);
    const bool in3D = buildingSession3D && buildingSession3D->activeSelf();
    currentSessinState = in3D ? SessionState::Building3D : SessionState::BuildingAR;
    Show(building3DCamera, in3D);
    Show(AR3DCamera, arSessionOrigin && arSessionOrigin->activeSelf());
    Show(placementIndicator, false);
    // The outline of a selected part is drawn by the object itself here, whichever camera
    // looks; the installed parts lose theirs.
    if (planeObject)
        planeObject->ForEachInTree([](GameObject* o) {
            if (o->tag() != "Untagged") return;
            if (auto* outline = o->GetComponent<rig::Outline>()) outline->SetEnabled(false);
        });
}

// ---- AR placement

void ARSessionController::Start() {
    // A component that is absent leaves its reference null. Raycasts then go to ARPlatform
    // directly, and PlaceObject stores the bare pose as the anchor.
    arOrigin = rig::Ref<ARSessionOrigin>(GetComponent<ARSessionOrigin>());
    arRaycastManager = rig::Ref<ARRaycastManager>(GetComponent<ARRaycastManager>());
    arPlaneManager = rig::Ref<ARPlaneManager>(GetComponent<ARPlaneManager>());
    arAnchorManager = rig::Ref<ARAnchorManager>(GetComponent<ARAnchorManager>());
}

// Resetting the placed state makes every activation start with a new placement.
void ARSessionController::OnEnable() {
    Show(placementText, true);
    if (plane) {
        if (auto* r = plane->GetComponent<rig::MeshRenderer>()) r->SetEnabled(false);
        plane->SetActive(false);
    }
    placedObjectState = PlacedObjectState::FALSE;
    if (platform) {
        platform->transform()->SetLocalScale(scale);
        platform->transform()->SetLocalRotation(rotation);
    }
}

void ARSessionController::OnDisable() {
    Show(findSurfaceText, false);
    Show(placementText, false);
    Show(arrow, false);
}

// The pose is refreshed first, so the arrow and a tap both use this frame's surface. A touch
// places the platform only in the frame it begins, and only until something is placed.
void ARSessionController::Update() {
    UpdatePlacementPose();
    UpdatePoseIndicator();
    if (isPlacementPoseValid && rig::Input::touchCount() > 0 &&
        rig::Input::GetTouch(0).phase == rig::TouchPhase::Began &&
        placedObjectState == PlacedObjectState::FALSE)
        PlaceObject();
}

// Casts from the middle of the screen and takes the first hit. Without a hit the old pose stays in
// the field, so isPlacementPoseValid must be checked before using it.
void ARSessionController::UpdatePlacementPose() {
    rig::Camera* cam = currentCamera ? currentCamera->GetComponent<rig::Camera>() : nullptr;
    if (!cam) cam = rig::Camera::main();
    glm::vec2 centre{0.0f};
    if (cam) centre = glm::vec2(cam->ViewportToScreenPoint(glm::vec3(0.5f, 0.5f, 0.0f)));
    const auto hits =
        arRaycastManager ? arRaycastManager->Raycast(centre) : ARPlatform::RaycastPlanes(centre);
    isPlacementPoseValid = !hits.empty();
    if (!isPlacementPoseValid) return;
    placementPose.position = hits.front().position;
    glm::vec3 forward = cam ? cam->transform()->forward() : glm::vec3(0, 0, 1);
    // Dropping the height keeps the platform upright and turned the way the camera looks:
    // (0.6,-0.8,0) becomes (1,0,0). A camera pointing straight down leaves a zero vector, which
    // cannot be normalised, so a fixed direction is used.
    forward.y = 0;
    if (glm::length(forward) < 1e-6f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    placementPose.rotation = glm::quatLookAtLH(forward, glm::vec3(0, 1, 0));
}

void ARSessionController::UpdatePoseIndicator() {
    if (isPlacementPoseValid && placedObjectState == PlacedObjectState::FALSE) {
        Show(findSurfaceText, false);
        Show(placementText, true);
        Show(arrow, true);
        if (arrow) {
            arrow->transform()->SetPosition(placementPose.position);
            arrow->transform()->SetRotation(placementPose.rotation);
        }
        return;
    }
    // The search prompt is touched only before placement. It is already hidden by the time
    // something is placed, because Update runs this method with a valid pose just before
    // PlaceObject.
    if (!isPlacementPoseValid && placedObjectState == PlacedObjectState::FALSE)
        Show(findSurfaceText, true);
    Show(arrow, false);
    Show(placementText, false);
}

void ARSessionController::PlaceObject() {
    if (platform) {
        platform->transform()->SetPosition(placementPose.position);
        platform->transform()->SetRotation(placementPose.rotation);
    }
    placedObjectState = PlacedObjectState::TRUE;
    arAnchor = arAnchorManager ? arAnchorManager->AddAnchor(placementPose) : placementPose;
    Show(arrow, false);
    Show(placementText, false);
}

// ---- the 3D session

void BuildingSession3D::Start() {
    const ThemeType theme = ThemeHandler::GetTheme();
    // Any other theme keeps the colours set in the scene.
    if (theme != ThemeType::Dark && theme != ThemeType::White) return;
    const bool dark = theme == ThemeType::Dark;
    if (cameraBuilding3D)
        if (auto* cam = cameraBuilding3D->GetComponent<rig::Camera>())
            cam->SetBackgroundColor(dark ? Night : Day);
    if (plane3D)
        if (auto* r = plane3D->GetComponent<rig::MeshRenderer>())
            r->SetColor(0, dark ? Night_plane : Day_plane);
}

// Runs at each activation, so the platform gets its 3D position and scale back even if they were
// changed in between.
void BuildingSession3D::OnEnable() {
    if (platform) {
        platform->transform()->SetLocalPosition(platformPosition);
        platform->transform()->SetLocalScale(platformScale);
    }
    if (plane3D) {
        if (auto* r = plane3D->GetComponent<rig::MeshRenderer>()) r->SetEnabled(true);
        plane3D->SetActive(true);
    }
    Show(cameraBuilding3D, true);
}

// ---- pinch and sliders

void Rotator::Update() {
    // Scales from the values stored when a finger came down, so rounding does not build up from
    // frame to frame. Fingers that start 200 pixels apart and spread to 300 give 1.5 times the
    // starting scale. The check on the starting distance prevents a division by zero.
    if (rig::Input::touchCount() != 2) return;
    const rig::Touch a = rig::Input::GetTouch(0), b = rig::Input::GetTouch(1);
    const float distance = glm::length(a.position - b.position);
    if (a.phase == rig::TouchPhase::Began || b.phase == rig::TouchPhase::Began) {
        initialFingersDistance = distance;
        initialScale = transform()->localScale();
    } else if ((a.phase == rig::TouchPhase::Moved || b.phase == rig::TouchPhase::Moved) &&
               initialFingersDistance > 0) {
        transform()->SetLocalScale(initialScale * (distance / initialFingersDistance));
    }
}

// The sliders' starting values are stored before listening, so the first change turns the object
// by the difference and not by the slider's whole value.
void RotateObject::Awake() {
    rig::Ref<RotateObject> self(this);
    if (sliderHorizontal) {
        horizontalValue = sliderHorizontal->value();
        sliderHorizontal->onValueChanged.AddListener([self](float v) {
            if (auto* r = self.get()) r->OnHorizontalSliderChanged(v);
        });
    }
    if (sliderVertical) {
        verticalValue = sliderVertical->value();
        sliderVertical->onValueChanged.AddListener([self](float v) {
            if (auto* r = self.get()) r->OnVerticalSliderChanged(v);
        });
    }
}

// A full slider range of 0 to 1 is one turn: from 0.25 to 0.5 adds 90 degrees. The step is
// multiplied on the right and so turns about the object's own Y axis; with both sliders in use,
// the result depends on the order of the moves.
void RotateObject::OnHorizontalSliderChanged(float v) {
    if (objectToRotate) {
        rig::Transform* t = objectToRotate->transform();
        t->SetLocalRotation(
            t->localRotation() *
            glm::angleAxis(glm::radians((v - horizontalValue) * 360.0f), glm::vec3(0, 1, 0)));
    }
    // Stored even without an object, so one assigned later does not jump by the moves it missed.
    horizontalValue = v;
}

// Works like the horizontal slider, but about the object's own X axis and with its own stored
// value.
void RotateObject::OnVerticalSliderChanged(float v) {
    if (objectToRotate) {
        rig::Transform* t = objectToRotate->transform();
        t->SetLocalRotation(
            t->localRotation() *
            glm::angleAxis(glm::radians((v - verticalValue) * 360.0f), glm::vec3(1, 0, 0)));
    }
    verticalValue = v;
}
