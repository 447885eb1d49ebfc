#pragma once
// Pointer events on colliders, driven each frame from rig::Input (pointer 0: the left
// mouse button or the first touch) through the main camera:
//   OnMouseEnter / OnMouseExit   the pointer comes onto / leaves the collider;
//   OnMouseDown                  a press begins on the collider;
//   OnMouseUp                    that press ends, delivered to the pressed object
//                                wherever the pointer is then;
//   OnMouseUpAsButton            the press ends on the same collider it began on.
// Components receive them by also deriving from ColliderPointerHandler; each handler on
// the hit object that is active and enabled gets the call. A press and release fed in
// the same frame arrive in that order. The events do not look at the UI: handlers that
// must ignore taps over the UI test that themselves.

#include "engine/World.h"

namespace rig {

class ColliderPointerHandler {
public:
    virtual ~ColliderPointerHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
};

class ColliderPointerEvents {
public:
    // Adds the per-frame hook to the world (after input, before Update); returns the
    // system id for World::RemoveSystem.
    static int Install(World& world);
};

}  // namespace rig
