/*
 * Turns taps into a temporary speed-up of game time. Click raises the speed, Update lets it sink
 * back to 1, and both pass through SetScale, which sets the global time scale, before refreshing
 * the badge.
 */
#include "game/os/OSPanelKeyboardHandler.h"

#include <algorithm>
#include <cstdio>

#include "engine/World.h"
#include "game/os/SoftwareController.h"

namespace {
float Clamp13(float v) {
    return std::clamp(v, 1.0f, 3.0f);
}
}  // namespace

float OSPanelKeyboardHandler::Scale() const {
    return Clamp13(_scale);
}

void OSPanelKeyboardHandler::SetScale(float value) {
    // The raw value is kept and clamped on reading. At 3.0 a tap stores 3.1, but Scale() still
    // answers 3.0, so extra taps do not pile up.
    _scale = value;
    rig::Time::SetTimeScale(Clamp13(value));
}

void OSPanelKeyboardHandler::Click() {
    SetScale(Scale() + IncreaseStep);
    ShowBadge();
}

void OSPanelKeyboardHandler::Update() {
    // Unscaled time multiplied by the time scale gives game time: at speed 2, a 0.02 s frame takes
    // off 0.3 * 0.02 * 2 = 0.012.
    const float step = DecreaseSpeed * rig::Time::unscaledDeltaTime() * rig::Time::timeScale();
    const float s = Scale();
    SetScale(std::max(1.0f, s - step));
    ShowBadge();
}

void OSPanelKeyboardHandler::OnDisable() {
    _scale = 1;
    rig::Time::SetTimeScale(1);
    if (rig::GameObject* m = Multiplier.get()) m->SetActive(false);
}

void OSPanelKeyboardHandler::ShowBadge() {
    const float s = Scale();
    rig::GameObject* m = Multiplier.get();
    if (!m) return;
    if (s >= 1.1f) {
        m->SetActive(true);
        char buf[16];
        std::snprintf(buf, sizeof buf, "X%.1f", double(s));
        if (rig::Text* t = Text.get()) t->SetText(buf);
    } else {
        m->SetActive(false);
    }
}

void SoftwareStateHandler::FinishState() {
    if (rig::GameObject* go = softwareController.get())
        if (auto* c = go->GetComponent<SoftwareController>()) c->FinishState();
}
