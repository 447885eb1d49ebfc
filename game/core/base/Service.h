#pragma once
// Base of the game's long-lived services (timers, window registry, web, languages...).
//
// A service is a scene component, generic over its own type:
//
//   class TimeService : public Service<TimeService> {
//   public:
//       static constexpr const char* kTypeName = "TimeService";  // names, log lines
//       void Execute() override;                                 // its start-up work
//   };
//
// Exactly one instance per type is registered. It lives under the persistent
// "Services" root, is renewed when the loading scene (build index 0) is entered again
// with a fresh copy of it, runs Execute at the end of its initialization and can be
// marked unusable with Crash. Main thread only.

#include <concepts>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/core/base/ServicesFolder.h"
#include "game/core/base/TypeName.h"

template <class T>
class Service : public rig::MonoBehaviour {
public:
    // Run Execute at the end of initialization (settable on the scene object).
    bool ExecuteOnStart = true;
    // When this object wakes in the loading scene while another instance is registered,
    // it replaces that instance (settable on the scene object).
    bool RestartServiceOnLoad = true;

    // The registered instance; a destroyed object reads as none. Never creates one.
    static T* instance() { return registered.get(); }

    // The registered instance when it is usable. With none registered a new object with
    // the service is created; it is registered and initialized (Execute included) before
    // this returns. A crashed service is refused with an error line and none is returned.
    static T* GetInstance() {
        if (T* existing = instance()) {
            if (existing->IsCrashed) {
                rig::Debug::LogError("[" + TypeName() + "] Trying to get crashed service",
                                     existing);
                return nullptr;
            }
            return existing;
        }
        rig::GameObject* go = rig::GameObject::Create();
        T* created = go->AddComponent<T>();
        // Even while a scene is being built, the caller gets a registered, started service.
        rig::World::Current().WakeNow(created);
        if (T* now = instance()) return now;
        return created;
    }

    // The service's own start-up work.
    virtual void Execute() = 0;

    // Marks the service unusable: GetInstance refuses it from now on, while what it has
    // already started keeps running and it stays registered.
    void Crash(const std::string& message) {
        rig::Debug::LogError("[" + TypeName() + "] Service crashed with message: " + message, this);
        if (gameObject()) gameObject()->SetName(TypeName() + "$CRASHED");
        IsCrashed = true;
    }

    // The wake handling; services do their start-up in Execute.
    void Awake() final {
        T* current = instance();
        if (!current) {
            Register();
            return;
        }
        if (current == static_cast<T*>(this)) return;
        if (SharesTree(current->gameObject(), gameObject())) {
            // A second copy on the registered one's object (or above or below it): only the
            // copy goes, since removing either object would take the other with it.
            rig::Object::Destroy(this);
            return;
        }
        if (RestartServiceOnLoad && rig::SceneManager::GetActiveScene().buildIndex == 0) {
            rig::Object::DestroyImmediate(current->gameObject());
            Register();
            return;
        }
        rig::Object::Destroy(gameObject());
    }

    // The short type name, as in names and log lines ("TimeService").
    static std::string TypeName() { return StatedTypeName<T>(); }

protected:
    Service() = default;
    // A copy (Instantiate) keeps the settings; it is neither registered nor crashed.
    Service(const Service& other)
        : rig::MonoBehaviour(other),
          ExecuteOnStart(other.ExecuteOnStart),
          RestartServiceOnLoad(other.RestartServiceOnLoad) {}

    static void SetInstance(T* value) { registered = value; }

private:
    // One is the other, or above or below it.
    static bool SharesTree(const rig::GameObject* a, const rig::GameObject* b) {
        return a->transform()->IsChildOf(b->transform()) ||
               b->transform()->IsChildOf(a->transform());
    }

    void Register() {
        static_assert(std::is_base_of_v<Service<T>, T>, "T derives from Service<T>");
        registered = static_cast<T*>(this);
        Initialize();
    }

    void Initialize() {
        rig::Debug::Log("[" + TypeName() + "] Service initialized", this);
        gameObject()->SetName(fmt::format("{0}${1}", TypeName(), rig::Random::Range(10000, 99999)));
        rig::GameObject* folder = ServicesFolder::CreateIfEmpty();
        transform()->SetParent(folder->transform(), true);
        rig::Object::DontDestroyOnLoad(gameObject());
        if (ExecuteOnStart) Execute();
    }

    bool IsCrashed = false;
    static inline rig::Ref<T> registered;
};
