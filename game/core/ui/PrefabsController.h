#pragma once
// The window registry: templates registered under alias strings. OpenUI and GetUI make
// a fresh copy of an alias's template under the screen's main canvas (the object named
// defaultSpawnObjectName, "Canvas") or under a given parent, as its last child; open
// windows are neither reused nor tracked. One persistent instance lives from the loading
// scene on; a copy in a later scene removes itself.
//
// It also places the sibling-product banner once the player record is loaded: unless
// the player already followed it, after the remotely configured delay, the banner of the
// configured index at the top level of the scene then active.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/time/TimeService.h"

// A key-not-found error of the registry: an alias or a template that does not exist.
class WindowNotFoundException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

struct PrefabPresset {
    std::string alias;
    rig::Ref<rig::GameObject> prefab;

    template <class V>
    void Fields(V& v) {
        v("alias", alias);
        v("prefab", prefab);
    }
};

class PrefabsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "PrefabsController";
    static inline rig::Ref<PrefabsController> Instance;

    std::vector<PrefabPresset> prefabs;
    std::string defaultSpawnObjectName = "Canvas";
    std::vector<rig::Ref<rig::GameObject>> tovkBanners;

    // The template of the first entry with exactly this alias. Throws WindowNotFoundException
    // "Presset not found. Check alias" or "Presset found, but prefab is null. Check
    // assignment".
    static rig::GameObject* GetPrefab(const std::string& alias);
    // A new copy under the object named defaultSpawnObjectName, else under the first
    // canvas of the scene.
    static rig::GameObject* OpenUI(const std::string& alias);
    static void OpenUI(const std::string& alias, rig::Transform* parent);
    // A new copy under the object named defaultSpawnObjectName, which must exist.
    static rig::GameObject* GetUI(const std::string& alias);
    static rig::GameObject* GetUI(const std::string& alias, rig::Transform* parent);

    // The start-up sequence's user-loaded event delivers the record's tovkPressed here.
    void HandleUserLoaded(bool tovkPressed);
    // Subscribes a handler to the start-up sequence's user-loaded event (set by it: a hook,
    // as the start-up sequence in game/user sits above core);
    // called with this registry when it starts. Subscribing again replaces the earlier one.
    static inline std::function<void(PrefabsController*)> subscribeUserLoaded;

    void Awake() override;
    void Start() override;
    template <class V>
    void Fields(V& v) {
        v("prefabs", prefabs);
        v("defaultSpawnObjectName", defaultSpawnObjectName);
        v("tovkBanners", tovkBanners);
    }

private:
    static PrefabsController& Registered();
    static rig::GameObject* Copy(const std::string& alias, rig::Transform* parent);
    TimeService::TimerPtr bannerTimer_;
};
