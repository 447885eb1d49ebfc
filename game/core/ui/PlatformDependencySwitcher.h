#pragma once
// Makes its own object active when it starts; its platform and action are not read.

#include <string>

#include "engine/GameObject.h"

class PlatformDependencySwitcher : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "PlatformDependencySwitcher";
    int platform = 0;
    std::string action;

    void Start() override { gameObject()->SetActive(true); }

    template <class V>
    void Fields(V& v) {
        v("platform", platform);
        v("action", action);
    }
};
