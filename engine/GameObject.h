#pragma once
// Game objects: a name, a tag, an own active flag, a Transform (always component 0)
// and further components. Objects are owned by the World; code holds them through
// raw pointers for the moment of a call and through Ref<T> beyond it.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace rig {

class World;
struct Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active object in the active scene (or under parent), woken at once.
    template <class TTransform = Transform>
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    std::string DebugName() const override { return name_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene scene() const;
    // A template object: not in any scene, never woken, copied by Instantiate.
    bool isAsset() const { return asset_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Replaces the plain Transform by a derived one (RectTransform), keeping pose and hierarchy.
    template <class T>
    T* ReplaceTransform();

    // Active objects only, across every loaded scene. A name with '/' is a path from a root.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Copies a live object or a template (and its children). The copy goes under parent
    // as its last child (or at the top of the active scene), named original + "(Clone)",
    // keeping the original's local pose. Woken at once; Start comes later.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    template <class T>
    static T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
        GameObject* go = Instantiate(originalComponent->gameObject(), parent);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Depth-first walk (pre-order) over this object and its descendants. f must not
    // create, destroy or reparent objects of the tree (collect first, then act).
    template <class F>
    void ForEachInTree(F&& f, bool includeInactive = true);

private:
    friend class World;
    friend class Transform;
    GameObject() = default;
    void AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate);

    template <class T>
    static std::unique_ptr<Component> CloneImpl(const Component& c) {
        if constexpr (std::is_copy_constructible_v<T>)
            return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
        else
            return nullptr;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool asset_ = false;
    bool destroying_ = false;
    int sceneHandle_ = 0;
    int rootSlot_ = -1;  // position in its scene's root list
    int tagSlot_ = -1;   // position in the World's list of its tag
    int nameSlot_ = -1;  // position in the World's list of its name
    size_t worldIndex_ = 0;
    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// Whether a component's type is (or derives from) T, remembered per type: most lookups
// ask about types a component is not, and a failed dynamic_cast is slow.
template <class T>
bool IsA(const Component* c) {
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, is] : known)
        if (t == type) return is;
    bool is = dynamic_cast<const T*>(c) != nullptr;
    known.emplace_back(type, is);
    return is;
}
template <class T>
T* As(Component* c) {
    if (!IsA<T>(c)) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
    return go_ ? go_->GetComponent<T>() : nullptr;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
    auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = c.get();
    c->cloneFn_ = &CloneImpl<T>;
    if constexpr (requires(T & t, RefRemapper & r) { t.Fields(r); })
        c->remapFn_ = [](Component& self, const CloneMap& map) {
            RefRemapper remap(map);
            static_cast<T&>(self).Fields(remap);
        };
    AttachComponent(std::move(c), OverridesUpdate<T>(), OverridesLateUpdate<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c->alive() && !c->destroying_)
            if (auto* t = detail::As<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->alive() && !c->destroying_)
            if (auto* t = detail::As<T>(c.get())) out.push_back(t);
    return out;
}

template <class F>
void GameObject::ForEachInTree(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(this);
    for (Transform* child : transform_->ChildrenView())
        if (child->alive()) child->gameObject()->ForEachInTree(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->ChildrenView())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->ForEachInTree(
        [&](GameObject* go) {
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace rig
