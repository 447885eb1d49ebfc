#pragma once
// What the system panel's screens share: waits that keep their own schedule, and showing or
// hiding a child by its path (a missing child is left alone: a family's screen may lack it).

#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/catalogue/ui/CardParts.h"

namespace OSPanelParts {

using CardParts::Child;

// A wait that keeps its own schedule: each wait is counted from where the previous one
// was due, not from the frame that happened to resume it, so a run of short waits lasts
// their sum at any frame rate (several may fall into one frame, and then none suspends).
struct Pace {
    double at = rig::World::Current().time();
};
struct PacedWait {
    Pace& pace;
    float seconds;
    bool await_ready() {
        pace.at += seconds;
        return pace.at <= rig::World::Current().time();
    }
    void await_suspend(rig::Routine::Handle h) const {
        rig::Wait{float(pace.at - rig::World::Current().time())}.await_suspend(h);
    }
    void await_resume() const noexcept {}
};

inline void SetActive(rig::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
inline void SetActive(rig::GameObject* root, const std::string& path, bool on) {
    SetActive(Child(root, path), on);
}

}  // namespace OSPanelParts
