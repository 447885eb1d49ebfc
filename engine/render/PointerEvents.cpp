/*
 * Casts a ray from the main camera through the mouse and turns changes in what it hits into
 * handler calls. Install registers Step as an early-update system whose lambda owns the
 * PointerState, which remembers the hovered and pressed colliders between frames.
 */
#include "engine/render/PointerEvents.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"

namespace rig {
namespace {

struct PointerState {
    Ref<Collider> hovered;
    Ref<Collider> pressed;
};

void Send(const Ref<Collider>& target, void (ColliderPointerHandler::*fn)()) {
    Collider* c = target.get();
    if (!c) return;
    // Collected as Refs before any call, because a handler may destroy or disable components later
    // in the list; each is checked again just before its turn.
    std::vector<Ref<Component>> handlers;
    for (Component* comp : c->gameObject()->GetComponents<Component>())
        if (dynamic_cast<ColliderPointerHandler*>(comp)) handlers.emplace_back(comp);
    for (auto& ref : handlers) {
        Component* comp = ref.get();
        if (!comp) continue;
        if (auto* b = dynamic_cast<Behaviour*>(comp); b && !b->isActiveAndEnabled()) continue;
        if (!comp->gameObject()->activeInHierarchy()) continue;
        try {
            (dynamic_cast<ColliderPointerHandler*>(comp)->*fn)();
        } catch (const std::exception& e) {
            Debug::LogException(e, comp);
        }
    }
}

void Step(PointerState& s) {
    Camera* cam = Camera::main();
    // Stays empty without a camera, so a hovered collider still gets its exit call.
    Ref<Collider> hit;
    if (cam) {
        glm::vec2 p = Input::mousePosition();
        RaycastHit h;
        if (Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0.0f}), h)) hit = h.collider;
    }
    if (s.hovered.get() != hit.get()) {
        Ref<Collider> old = s.hovered;
        // Updated before the calls, so handlers run with the new state in place.
        s.hovered = hit;
        Send(old, &ColliderPointerHandler::OnMouseExit);
        Send(hit, &ColliderPointerHandler::OnMouseEnter);
    }
    if (Input::GetMouseButtonDown(0) && hit) {
        s.pressed = hit;
        Send(hit, &ColliderPointerHandler::OnMouseDown);
    }
    if (Input::GetMouseButtonUp(0) && s.pressed) {
        Ref<Collider> pressed = s.pressed;
        s.pressed.reset();
        Send(pressed, &ColliderPointerHandler::OnMouseUp);
        // The release goes to the pressed collider wherever the pointer is; the button call needs
        // it to be over that same collider.
        if (pressed.get() == hit.get()) Send(pressed, &ColliderPointerHandler::OnMouseUpAsButton);
    }
}

}  // namespace

int ColliderPointerEvents::Install(World& world) {
    auto state = std::make_shared<PointerState>();
    return world.AddSystem(FramePhase::EarlyUpdate, [state] { Step(*state); });
}

}  // namespace rig
