#pragma once
// Small builders for UI tests: a root canvas and rectangles under it.

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace rig::testing {

inline RectTransform* RectOf(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

inline GameObject* MakeCanvas(std::string name = "Canvas") {
    GameObject* go = GameObject::Create<RectTransform>(std::move(name));
    go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    return go;
}

// A rectangle of `size` whose pivot sits at `pos` from the parent's centre.
inline GameObject* MakeRect(const std::string& name, GameObject* parent, glm::vec2 pos,
                            glm::vec2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent->transform());
    RectOf(go)->SetAnchoredPosition(pos);
    RectOf(go)->SetSizeDelta(size);
    return go;
}

}  // namespace rig::testing
