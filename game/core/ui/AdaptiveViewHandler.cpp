/*
 * Recalculate is the one place that applies the view settings; it works from previousResolution,
 * so a caller with a new size stores it there first. It runs on waking, after each scene load, at
 * start, and from Update when the camera's pixel size has changed.
 */
#include "game/core/ui/AdaptiveViewHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

void AdaptiveViewHandler::Initialize() {
    // The lookups run once and fill only references that are still empty, so a camera or scaler
    // set in the scene data is kept. Cloning clears the flag, which lets the copy do its own
    // lookup.
    if (Initialized) return;
    Initialized = true;
    if (!camera) camera = rig::Ref<rig::Camera>(rig::Camera::main());
    if (!canvasScaler)
        if (rig::GameObject* c = rig::GameObject::Find("Canvas"))
            canvasScaler = rig::Ref<rig::CanvasScaler>(c->GetComponent<rig::CanvasScaler>());
}

void AdaptiveViewHandler::Recalculate() {
    Initialize();
    // 1920x1080 gives about 1.78 and counts as wide against the default line of 1.64; 1024x768
    // gives about 1.33 and counts as narrow. A height of zero gives 0, which is narrow too.
    currentRatio = previousResolution.height > 0
                       ? float(previousResolution.width) / float(previousResolution.height)
                       : 0.0f;
    rig::Camera* cam = camera.get();
    rig::CanvasScaler* scaler = canvasScaler.get();
    if (currentRatio < ratioLine) {
        if (cam) cam->SetOrthographicSize(6);
        if (scaler) scaler->matchWidthOrHeight = 0;
        // The "Max" size belongs to narrow screens and "Min" to wide ones. The default of -1
        // leaves the fixed size set above.
        if (cam && preferredCameraSizeMax > 0) cam->SetOrthographicSize(preferredCameraSizeMax);
    } else {
        if (cam) cam->SetOrthographicSize(5);
        if (scaler) scaler->matchWidthOrHeight = 1;
        if (cam && preferredCameraSizeMin > 0) cam->SetOrthographicSize(preferredCameraSizeMin);
    }
}

void AdaptiveViewHandler::Awake() {
    Recalculate();
    // Registered under this object's address, the key OnDestroy uses to remove the listener.
    rig::SceneManager::sceneLoaded().Add(
        this, [self = rig::Ref<AdaptiveViewHandler>(this)](rig::Scene, rig::LoadSceneMode) {
            if (AdaptiveViewHandler* h = self.get()) h->Recalculate();
        });
}

void AdaptiveViewHandler::Start() {
    previousResolution = rig::Screen::currentResolution();
    Recalculate();
}

void AdaptiveViewHandler::Update() {
    rig::Camera* cam = camera.get();
    if (!cam) return;
    int w = cam->pixelWidth(), h = cam->pixelHeight();
    // Start stored the screen's resolution, but this compares the camera's pixels, so the first
    // Update recalculates once more if the two differ.
    if (w == previousResolution.width && h == previousResolution.height) return;
    previousResolution.width = w;
    previousResolution.height = h;
    rig::Debug::Log("New resolution: " + std::to_string(w) + "x" + std::to_string(h), this);
    Recalculate();
}

void AdaptiveViewHandler::OnDestroy() {
    // With no current world there is no listener list left to remove from.
    if (rig::World* w = rig::World::CurrentOrNull())
        w->sceneLoaded.Remove(static_cast<const void*>(this));
}
