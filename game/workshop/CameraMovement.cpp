/*
 * Moves the workshop camera a little each frame and dresses the category buttons. Focus and
 * DisableFocus only choose a goal; Update eases ActiveCheckpoint towards it, adds the player's
 * drag when nothing is focused, and has Place turn the result into a camera pose. The paint tool
 * reaches the camera through Instance and halts it with isPainting.
 */
#include "game/workshop/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"

float SmoothStep(float a, float b, float t) {
    float c = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * (3 * c * c - 2 * c * c * c);
}

void CameraMovement::Awake() {
    Focused = false;
    if (!Instance) Instance = this;
}

void CameraMovement::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void CameraMovement::Focus(int index) {
    if (index < 0 || index >= int(CameraCheckpointPresets.size())) return;
    Focused = true;
    CurrentCameraCheckpointPreset = CameraCheckpointPresets[size_t(index)];
    // The first preset of the same type supplies the goal, even when index names a later one of
    // that type.
    for (const auto& p : CameraCheckpointPresets)
        if (p.type == CurrentCameraCheckpointPreset.type) {
            TargetCheckpoint = p.checkpoint;
            break;
        }
}

// Yaw and pitch stay where the focus left them; Update eases only distance and offset back.
void CameraMovement::DisableFocus() {
    Focused = false;
}

void CameraMovement::EnablePCSlot() {
    if (target) target->SetActive(true);
}

void CameraMovement::Update() {
    if (rig::Input::touchCount() > 1) return;

    const glm::vec2 pointer = rig::Input::mousePosition();
    bool blocked = false;
    if (rig::EventSystem::current()) {
        auto hits = rig::EventSystem::RaycastAll(pointer);
        // One hit tagged TutorialStage is enough to let the press through, whatever else lies
        // under the pointer.
        blocked = !hits.empty() && std::none_of(hits.begin(), hits.end(), [](const auto& h) {
            return h.tag == "TutorialStage";
        });
    }
    const bool down = rig::Input::GetMouseButtonDown(0);
    // Noted before the early return below, so a release during building or painting still frees
    // the camera.
    if (down && blocked) AreaAvailable = false;
    if (rig::Input::GetMouseButtonUp(0)) AreaAvailable = true;

    if (!target || isBuildingNow || !AreaAvailable || isPainting) return;

    // The step is a share of the remaining gap, not of the whole way: with speed 3 and a 1/60 s
    // frame t is 0.05, and SmoothStep closes 3 * 0.0025 - 2 * 0.000125 = 0.00725 of it.
    const float t = TransitionSpeed * rig::Time::deltaTime();
    auto glide = [t](float& v, float goal) { v = SmoothStep(v, goal, t); };
    auto glide3 = [&](glm::vec3& v, glm::vec3 goal) {
        for (int i = 0; i < 3; ++i) glide(v[i], goal[i]);
    };
    if (PaintPanel && PaintPanel->activeInHierarchy()) {
        glide3(ActiveCheckpoint.cameraScaller, {0.0f, 5.3f, 0.0f});
    } else if (Focused) {
        glide(ActiveCheckpoint.x, TargetCheckpoint.x);
        glide(ActiveCheckpoint.y, TargetCheckpoint.y);
        glide(ActiveCheckpoint.scale, TargetCheckpoint.scale);
        glide3(ActiveCheckpoint.cameraScaller, TargetCheckpoint.cameraScaller);
        Place();
        return;
    } else {
        glide(ActiveCheckpoint.scale, DefaultCameraDistance);
        glide3(ActiveCheckpoint.cameraScaller, DefaultCameraScaller);
    }

    if (!blocked && !Focused && cam) {
        glm::vec3 v = cam->ScreenToViewportPoint(glm::vec3(pointer, 0.0f));
        if (down) {
            // A new press sets the origin, so the view does not jump by the distance from the last
            // drag.
            previousPosition = v;
        } else if (rig::Input::GetMouseButton(0)) {
            glm::vec3 d = previousPosition - v;
            previousPosition = v;
            // Viewport coordinates run from 0 to 1, so a drag of a tenth to the right adds 18
            // degrees of yaw.
            ActiveCheckpoint.x = ActiveCheckpoint.x - d.x * 180;
            ActiveCheckpoint.y = ActiveCheckpoint.y + d.y * 180;
        }
    }
    ActiveCheckpoint.x = std::fmod(ActiveCheckpoint.x, 360.0f);
    ActiveCheckpoint.y = std::clamp(std::fmod(ActiveCheckpoint.y, 360.0f), 0.0f, 90.0f);
    Place();
}

void CameraMovement::Place() {
    if (!cam || !target) return;
    rig::Transform* c = cam->transform();
    c->SetLocalEulerAngles({ActiveCheckpoint.y, ActiveCheckpoint.x, 0.0f});
    glm::vec3 pivot =
        target->transform()->position() + glm::vec3(0, ActiveCheckpoint.cameraScaller.y, 0);
    c->SetPosition(pivot);
    c->Translate({ActiveCheckpoint.cameraScaller.x, 0.0f, -ActiveCheckpoint.scale});
}

// ---- category and part buttons

void MainMenuButtonController::ChangeToSelect(int count, const std::string& text) {
    if (auto* mark = notInstalled.get()) mark->SetActive(false);
    if (auto* t = countHWItems.get()) {
        t->gameObject()->SetActive(true);
        t->SetText(std::to_string(count));
    }
    if (auto* t = description.get()) {
        t->gameObject()->SetActive(true);
        t->SetText(text);
    }
    if (auto* i = imageButton.get()) i->SetColor(selectedColorButton);
    if (auto* i = icon.get()) i->SetColor(selectedColorIcon);
    if (auto* t = header.get()) t->SetColor(selectedColorHeader);
}

void MainMenuButtonController::ChangeToUnSelect() {
    if (auto* mark = notInstalled.get()) mark->SetActive(true);
    if (auto* t = countHWItems.get()) t->gameObject()->SetActive(false);
    if (auto* t = description.get()) t->gameObject()->SetActive(false);
    if (auto* i = imageButton.get()) i->SetColor(unSelectedColorButton);
    if (auto* t = header.get()) t->SetColor(unSelectedColorHeader);
    if (auto* i = icon.get()) i->SetColor(unSelectedColorIcon);
}

void DragHWButtonController::Start() {
    // Takes the scale of the goal view, not of the view reached so far; without a camera the
    // field's own value stays.
    if (CameraMovement* camera = CameraMovement::Instance.get())
        distanceToCamera = camera->TargetCheckpoint.scale;
}
