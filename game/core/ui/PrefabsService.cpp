/*
 * Looks templates up by object name in the service instance's Prefabs list and instantiates copies
 * of them. Callers that pass an unknown name, or call before an instance exists, get a fresh empty
 * object instead of null.
 */
#include "game/core/ui/PrefabsService.h"

rig::GameObject* PrefabsService::Find(const std::string& alias) {
    PrefabsService* s = instance();
    if (!s) return nullptr;
    // Emptied references are skipped; when names repeat, the first entry wins.
    for (auto& p : s->Prefabs)
        if (rig::GameObject* go = p.get(); go && go->name() == alias) return go;
    return nullptr;
}

rig::GameObject* PrefabsService::OpenUI(const std::string& alias) {
    return OpenUI(alias, "Canvas");
}

rig::GameObject* PrefabsService::OpenUI(const std::string& alias, const std::string& canvasName) {
    rig::GameObject* tpl = Find(alias);
    if (!tpl) return rig::GameObject::Create();
    // A missing canvas is tolerated: the copy then gets no parent.
    rig::GameObject* canvas = rig::GameObject::Find(canvasName);
    rig::GameObject* copy =
        rig::GameObject::Instantiate(tpl, canvas ? canvas->transform() : nullptr, false);
    if (copy) copy->transform()->SetAsLastSibling();
    return copy;
}

rig::GameObject* PrefabsService::IntantiateRoot(const std::string& alias) {
    rig::GameObject* tpl = Find(alias);
    if (!tpl) return rig::GameObject::Create();
    return rig::GameObject::Instantiate(tpl, nullptr, false);
}
