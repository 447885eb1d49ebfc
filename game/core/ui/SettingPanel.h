#pragma once
// A component with no behaviour, kept because scene data names it.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class SettingPanel : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SettingPanel";
    template <class V>
    void Fields(V&) {}
};
