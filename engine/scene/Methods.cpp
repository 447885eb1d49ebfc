/*
 * Runs a method chosen by name on an object's components, using one shared list of registrations.
 * Invoke gathers the matching live components first and calls them afterwards, so a method that
 * adds or removes components does not disturb the walk.
 */
#include "engine/scene/Methods.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace rig {

// A deque leaves its elements in place on push_back, so the Entry pointers Invoke holds survive a
// registration made by a called method.
std::deque<Methods::Entry>& Methods::Entries() {
    static std::deque<Entry> entries;
    return entries;
}

bool Methods::Invoke(GameObject* go, const std::string& method, const nlohmann::ordered_json& arg,
                     const std::string& componentType) {
    if (!go || !go->alive()) return false;
    std::vector<std::pair<Ref<Component>, const Entry*>> calls;
    for (auto& c : go->components()) {
        if (!c || !c->alive()) continue;
        for (auto& e : Entries()) {
            if (e.method != method) continue;
            if (!componentType.empty() && e.typeName != componentType) continue;
            if (!e.matches(c.get())) continue;
            calls.emplace_back(Ref<Component>(c.get()), &e);
            // At most one call per component: the first registered match wins.
            break;
        }
    }
    if (calls.empty()) {
        Debug::LogWarning("'" + go->name() + "' has no component with the method '" + method + "'",
                          go);
        return false;
    }
    for (auto& [ref, e] : calls)
        if (Component* c = ref.get()) e->fn(c, arg);
    return true;
}

bool Methods::Exists(const std::string& method, const std::string& componentType) {
    for (auto& e : Entries())
        if (e.method == method && (componentType.empty() || e.typeName == componentType))
            return true;
    return false;
}

}  // namespace rig
