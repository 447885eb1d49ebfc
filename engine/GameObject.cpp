/*
 * Keeps a game object's own state and the World's bookkeeping in step. Setters ignore an unchanged
 * value, otherwise store the new one and then notify the World, if the object has one. Static
 * lookups go through World::Current(), but paths and the tag "Untagged" are resolved here by
 * walking the roots.
 */
#include "engine/GameObject.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace rig {

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (world_) world_->OnActiveChanged(this);
}

Scene GameObject::scene() const {
    const GameObject* root = transform_->root()->gameObject();
    // The root decides for the whole tree, so a child of a template also gets an empty Scene.
    if (root->asset_ || !world_) return {};
    for (const Scene& s : {world_->activeScene(), world_->persistentScene()})
        if (s.handle == root->sceneHandle_) return s;
    return Scene{root->sceneHandle_, -1, ""};
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate) {
    // The owner and update flags are set before OnComponentAttached, so the World receives a fully
    // linked component.
    c->go_ = this;
    c->hasUpdate_ = hasUpdate;
    c->hasLateUpdate_ = hasLateUpdate;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (world_) world_->OnComponentAttached(raw);
}

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        auto roots = World::Current().AllRoots();
        // "/UI/Panel/Title" gives rootName "UI" and rest "Panel/Title"; "/UI" leaves rest empty
        // and means the root itself.
        if (name.front() == '/') name.remove_prefix(1);
        size_t slash = name.find('/');
        std::string_view rootName = name.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? "" : name.substr(slash + 1);
        for (GameObject* r : roots) {
            if (r->name() != rootName) continue;
            GameObject* found = r;
            if (!rest.empty()) {
                Transform* t = r->transform()->Find(rest);
                found = t ? t->gameObject() : nullptr;
            }
            // Roots may share a name, so a missing or inactive match moves on to the next root.
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    return World::Current().FindByName(name);
}

void GameObject::SetName(std::string n) {
    if (n == name_) return;
    // The old name is kept because OnNameChanged needs it after name_ has been overwritten.
    std::string old = std::move(name_);
    name_ = std::move(n);
    if (world_) world_->OnNameChanged(this, old);
}

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    if (world_) world_->OnTagChanged(this, old);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    if (tag != "Untagged") return World::Current().FindWithTag(tag);
    GameObject* found = nullptr;
    for (GameObject* r : World::Current().AllRoots()) {
        r->ForEachInTree(
            [&](GameObject* go) {
                // ForEachInTree cannot be stopped early, so !found keeps the first match in
                // pre-order.
                if (!found && go->tag_ == tag) found = go;
            },
            false);
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    if (tag != "Untagged") return World::Current().FindAllWithTag(tag);
    std::vector<GameObject*> out;
    for (GameObject* r : World::Current().AllRoots())
        r->ForEachInTree(
            [&](GameObject* go) {
                // Passing false below skips an inactive object together with its whole subtree.
                if (go->tag_ == tag) out.push_back(go);
            },
            false);
    return out;
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent,
                                    bool worldPositionStays) {
    return World::Current().Instantiate(original, parent, worldPositionStays);
}

}  // namespace rig
