#pragma once
// Base of scene singletons, generic over the component type:
//
//   class MainController : public Singletone<MainController> {
//   public:
//       static constexpr const char* kTypeName = "MainController";
//       void OnDestroy() override { /* ... */ Singletone::OnDestroy(); }
//   };
//
// The first copy that wakes becomes the instance; later copies remove their objects.
// The options of each object (set on the scene object) choose its lifetime:
//   DontDestroyOnLoad  the object survives scene loads;
//   Restart            with DontDestroyOnLoad: it removes itself when the loading scene
//                      (build index 0) has been loaded;
//   CreateOnNull       Instance() creates an object when none is registered.
// With no instance registered, Instance() reads CreateOnNull and DontDestroyOnLoad from
// the type's default options (SetDefaultOptions; None unless set), since there is no
// object to read them from, and returns null when it creates nothing. Main thread only.

#include <concepts>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/core/base/TypeName.h"

template <class T>
class Singletone : public rig::MonoBehaviour {
public:
    enum class Option : int { None = 0, DontDestroyOnLoad = 1, CreateOnNull = 2, Restart = 4 };
    friend constexpr Option operator|(Option a, Option b) {
        return static_cast<Option>(static_cast<int>(a) | static_cast<int>(b));
    }
    friend constexpr Option operator&(Option a, Option b) {
        return static_cast<Option>(static_cast<int>(a) & static_cast<int>(b));
    }

    // This object's options (settable on the scene object, read when it wakes).
    Option options = Option::None;

    // The registered instance; with none, an object is created when the type's default
    // options hold CreateOnNull (and kept across loads with DontDestroyOnLoad), otherwise
    // null is returned.
    static T* Instance() {
        if (T* existing = registered.get()) return existing;
        const Option defaults = defaultOptions;
        if (!HasFlag(defaults, Option::CreateOnNull)) return nullptr;
        rig::World& world = rig::World::Current();
        // The options are in place before the new component wakes.
        world.BeginBatch();
        rig::GameObject* go = rig::GameObject::Create(TypeName());
        T* created = go->AddComponent<T>();
        created->options = defaults;
        registered = created;
        if (HasFlag(defaults, Option::DontDestroyOnLoad)) rig::Object::DontDestroyOnLoad(go);
        world.EndBatch();
        return registered.get();
    }

    // The options Instance() uses when no instance is registered.
    static void SetDefaultOptions(Option value) { defaultOptions = value; }
    static Option DefaultOptions() { return defaultOptions; }

    // False when options is None; otherwise whether every bit of value is set in options.
    bool CheckFlag(Option value) const { return HasFlag(options, value); }

    // The wake handler.
    void Awake() override {
        T* current = registered.get();
        if (current && current != static_cast<T*>(this)) {
            if (SharesTree(current->gameObject(), gameObject()))
                rig::Object::Destroy(this);  // removing the object would take the instance too
            else
                rig::Object::Destroy(gameObject());
            return;
        }
        registered = static_cast<T*>(this);
        if (CheckFlag(Option::DontDestroyOnLoad)) {
            if (CheckFlag(Option::Restart)) SubscribeSceneLoaded();
            rig::Object::DontDestroyOnLoad(gameObject());
        }
    }

    // The destruction handler: drops the scene-loaded hook. The registration is left as
    // it is; the destroyed object reads as no instance.
    void OnDestroy() override { UnsubscribeSceneLoaded(); }

    // The short type name, which names an object created by Instance().
    static std::string TypeName() { return StatedTypeName<T>(); }

protected:
    Singletone() = default;
    // A copy keeps the options; it has not subscribed anything.
    Singletone(const Singletone& other) : rig::MonoBehaviour(other), options(other.options) {}

private:
    static bool HasFlag(Option set, Option value) {
        if (set == Option::None) return false;
        return (set & value) == value;
    }

    // One is the other, or above or below it.
    static bool SharesTree(const rig::GameObject* a, const rig::GameObject* b) {
        return a->transform()->IsChildOf(b->transform()) ||
               b->transform()->IsChildOf(a->transform());
    }

    void SubscribeSceneLoaded() {
        hookWorld = &rig::World::Current();
        rig::Ref<Singletone> self(this);
        hookWorld->sceneLoaded.Add(this, [self](rig::Scene scene, rig::LoadSceneMode) {
            if (Singletone* s = self.get())
                if (scene.buildIndex == 0 && s->gameObject()) rig::Object::Destroy(s->gameObject());
        });
    }

    void UnsubscribeSceneLoaded() {
        if (hookWorld && hookWorld == rig::World::CurrentOrNull())
            hookWorld->sceneLoaded.Remove(static_cast<const void*>(this));
        hookWorld = nullptr;
    }

    rig::World* hookWorld = nullptr;
    static inline rig::Ref<T> registered;
    static inline Option defaultOptions = Option::None;
};
