#pragma once
// Every frame: whether the pointer is over a UI element.

#include "engine/ui/EventSystem.h"

class UIHoverListener : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "UIHoverListener";
    bool isUIOverride() const { return isUIOverride_; }
    void Update() override {
        rig::EventSystem* es = rig::EventSystem::current();
        isUIOverride_ = es && es->IsPointerOverGameObject();
    }

    template <class V>
    void Fields(V&) {}

private:
    bool isUIOverride_ = false;
};
