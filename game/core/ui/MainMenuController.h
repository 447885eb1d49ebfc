#pragma once
// A component with no behaviour, kept because scene data names it.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class MainMenuController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "MainMenuController";
    template <class V>
    void Fields(V&) {}
};
