#pragma once
// A second registry that finds templates by their object name. Nothing in the game
// opens windows through it.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/core/base/Service.h"

class PrefabsService : public Service<PrefabsService> {
public:
    static constexpr const char* kTypeName = "PrefabsService";

    std::vector<rig::Ref<rig::GameObject>> Prefabs;

    static rig::GameObject* OpenUI(const std::string& alias);
    // A copy of the template named alias under the object named canvasName, as its last
    // child; a new empty object when no template has that name.
    static rig::GameObject* OpenUI(const std::string& alias, const std::string& canvasName);
    // A copy at the top level of the scene, or a new empty object.
    static rig::GameObject* IntantiateRoot(const std::string& alias);

    void Execute() override {}

    template <class V>
    void Fields(V& v) {
        v("Prefabs", Prefabs);
    }

private:
    static rig::GameObject* Find(const std::string& alias);
};
