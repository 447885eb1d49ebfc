#pragma once
// Components: the behaviour attached to game objects.
//
// Lifecycle (the World calls these):
//   Awake      synchronously when the component is added or its object created
//              (deferred until the object is first active in the hierarchy);
//   OnEnable   after Awake, and whenever the component or its object is switched on;
//   Start      once, before the first Update, after every object created in the same
//              frame (or loaded with the scene) has woken; never inside the opener;
//   Update / LateUpdate every frame while active and enabled (MonoBehaviour);
//   OnDisable  whenever switched off, and before OnDestroy;
//   OnDestroy  when the component or its object is destroyed (only if it woke).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace rig {

class GameObject;
class Transform;
class Component;

// Old object -> copy, given to components after Instantiate so they can re-point
// references into the copied tree.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }
    // Re-points a reference that pointed inside the original tree. A deferred reference not
    // made yet names an asset, never the tree: it stays as it is, unmade.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (ref.unmade()) return;
        if (T* p = ref.get())
            if (Object* n = Find(p)) ref = Ref<T>(static_cast<T*>(n));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Re-points every reference that a Fields list names (the visitor of records: Fields(V& v)
// calls v("name", member) once per member): Ref members, lists and dictionaries of them,
// records with a Fields list of their own, and members that remap themselves
// (Remap(const CloneMap&), such as persistent events). Other members stay as copied.
class RefRemapper {
public:
    explicit RefRemapper(const CloneMap& map) : map_(map) {}
    template <class T>
    void operator()(const char*, T& member) {
        Visit(member);
    }

private:
    template <class T>
    struct IsList : std::false_type {};
    template <class T, class A>
    struct IsList<std::vector<T, A>> : std::true_type {};
    template <class T>
    struct IsDictionary : std::false_type {};
    template <class K, class T, class C, class A>
    struct IsDictionary<std::map<K, T, C, A>> : std::true_type {};

    template <class T>
    void Visit(T& m) {
        if constexpr (requires { map_.Remap(m); }) {
            map_.Remap(m);
        } else if constexpr (requires { m.Remap(map_); }) {
            m.Remap(map_);
        } else if constexpr (IsList<T>::value) {
            for (auto& e : m) Visit(e);
        } else if constexpr (IsDictionary<T>::value) {
            for (auto& [key, value] : m) Visit(value);
        } else if constexpr (requires(RefRemapper & r) { m.Fields(r); }) {
            m.Fields(*this);
        }
    }
    const CloneMap& map_;
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    std::string DebugName() const override;

    template <class T>
    T* GetComponent() const;

    // Lifecycle; public so the World and tests can reach them, called only by the World.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // After Instantiate: re-point references to objects of the original tree.
    // After Instantiate, once the references that the type's Fields list names have
    // been re-pointed into the copy (RefRemapper): for the state the list does not hold.
    virtual void OnCloned(const CloneMap&) {}

    // Whether lifecycle switches (OnEnable/Start/Update) apply: Behaviours answer enabled.
    virtual bool LifecycleEnabled() const { return true; }

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

protected:
    Component() = default;
    Component(const Component& o);

private:
    friend class GameObject;
    friend class World;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);
    using RemapFn = void (*)(Component&, const CloneMap&);

    GameObject* go_ = nullptr;
    CloneFn cloneFn_ = nullptr;
    RemapFn remapFn_ = nullptr;  // the type's Fields through a RefRemapper, if it has them
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable was called and OnDisable not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    bool registered_ = false;
    // (kind, position) in the World's per-type lists this component is in.
    std::vector<std::pair<int, int>> registrySlots_;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool LifecycleEnabled() const override { return enabled_; }

private:
    bool enabled_ = true;
};

class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}

    // Runs the routine's first step now; returns its handle. On an inactive object it
    // logs an error and starts nothing.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();
    int RunningCoroutineCount() const;

protected:
    MonoBehaviour() = default;
    MonoBehaviour(const MonoBehaviour& o) : Behaviour(o) {}  // routines are not copied

private:
    friend class World;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

// True when T's own (or an intermediate base's) Update overrides MonoBehaviour's.
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>)
        return !std::is_same_v<decltype(&T::Update), void (MonoBehaviour::*)()>;
    else
        return false;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>)
        return !std::is_same_v<decltype(&T::LateUpdate), void (MonoBehaviour::*)()>;
    else
        return false;
}

}  // namespace rig
