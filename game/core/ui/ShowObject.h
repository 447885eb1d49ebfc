#pragma once
// Shows or hides the scene object a component refers to; an empty reference (an object the
// template left out, or one destroyed meanwhile) is left alone.

#include "engine/GameObject.h"
#include "engine/Object.h"

inline void Show(const rig::Ref<rig::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
