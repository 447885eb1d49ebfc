#pragma once
// The World: every object, the loaded scenes, time and the frame loop.
//
// One World is current at a time (the game's, or a test's). A frame (Tick) runs:
//   posted main-thread actions -> input -> pending Start calls -> Update ->
//   routines waiting on time, frames or predicates -> after-update systems (animation) ->
//   LateUpdate -> rendering -> end-of-frame routines -> deferred destroys -> scene loads.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace rig {

struct Scene {
    int handle = 0;
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;

private:
    friend class World;
    bool done_ = false;
    float progress_ = 0.0f;
    int framesWaited_ = 0;
    int buildIndex_ = -1;
};

// Frame phases where engine systems (input, UI events, animation, rendering) hook in.
enum class FramePhase { EarlyUpdate, AfterUpdate, PreRender, Render };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    enum class Kind { Running, Scaled, Realtime, Frame, EndOfFrame, Until, Child, Done };
    Routine::Handle handle;
    MonoBehaviour* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    Kind kind = Kind::Running;
    double until = 0.0;
    int64_t sinceFrame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
    bool running = false;
    bool stopRequested = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // ---- frame loop
    void Tick(float deltaSeconds);
    void Step(int frames, float deltaSeconds = 1.0f / 60.0f);
    // Steps whole frames of `dt` until at least `seconds` of unscaled time passed.
    void Advance(float seconds, float deltaSeconds = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }
    int AddSystem(FramePhase phase, std::function<void()> fn);
    void RemoveSystem(int id);

    // ---- time
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }

    // ---- objects
    GameObject* CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> t);
    GameObject* CreateAssetRoot(std::string name, std::unique_ptr<Transform> t);
    void Destroy(Object* obj, float delay);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(Object* obj);
    GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays);
    size_t objectCount() const { return objects_.size(); }

    // Batches defer Awake/OnEnable of created objects until the outermost batch ends,
    // so a tree (or a scene) is complete before any of it wakes.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    // Wakes a component now even inside a batch: for code that creates an object and
    // needs it ready before it goes on (a service made on demand while a scene builds).
    void WakeNow(Component* c);

    // Roots of every loaded scene (the active one first, the surviving objects last).
    std::vector<GameObject*> AllRoots() const;
    std::vector<GameObject*> RootsOf(const Scene& scene) const;

    // ---- per-type lists
    // Components of type K (or derived) that are enabled on active objects, in the order
    // they became so; a component leaves when disabled, deactivated or destroyed. The
    // first request for a K fills its list from the scene; from then on it is kept.
    template <class K>
    std::vector<K*> Enabled();
    // Calls f for each; components that leave during the walk are skipped, those that
    // join are not visited.
    template <class K, class F>
    void ForEachEnabled(F&& f);
    template <class K>
    size_t EnabledCount() {
        return Registry(RegistryKind<K>()).live;
    }
    // Rises whenever the list of K gains or loses a member.
    template <class K>
    uint64_t EnabledVersion() {
        return Registry(RegistryKind<K>()).version;
    }
    // Whether a comes before b in the scene order (the order of a depth-first walk from
    // the roots of AllRoots(), components in their order on the object).
    bool HierarchyBefore(const GameObject* a, const GameObject* b) const;
    bool HierarchyBefore(const Component* a, const Component* b) const;

    // Active objects with the tag, first in scene order; all of them in scene order.
    GameObject* FindWithTag(const std::string& tag) const;
    // The first active object of that name in scene order (a depth-first walk of the roots).
    GameObject* FindByName(std::string_view name) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;

    // State that an engine system keeps per World (made on first use, freed with it).
    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // ---- scenes
    void SetBuildList(std::vector<std::string> sceneNames);
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Code that fills a scene by name; otherwise the scene loader (scene assets) is asked.
    void RegisterSceneBuilder(const std::string& name, std::function<void()> build);
    void SetSceneLoader(std::function<bool(const std::string& name)> loader);
    Scene activeScene() const { return active_; }
    Scene persistentScene() const { return persistent_; }
    // During a frame the load happens at the end of it; outside a frame at once.
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    int BuildIndexOf(const std::string& name) const;
    Event<Scene, LoadSceneMode> sceneLoaded;

    // ---- focus
    void SetApplicationFocus(bool focus);

    // ---- routines
    Coroutine StartRoutine(MonoBehaviour* owner, Routine routine);
    void StopRoutine(const std::shared_ptr<RoutineState>& s);
    size_t routineCount() const { return liveRoutines_; }

    // Called by Component/Behaviour/GameObject internals.
    void OnComponentAttached(Component* c);
    void OnBehaviourEnabledChanged(Behaviour* b);
    void OnActiveChanged(GameObject* go);
    void OnParentChanged(GameObject* go, Transform* oldParent);
    void OnTagChanged(GameObject* go, const std::string& oldTag);
    void OnNameChanged(GameObject* go, const std::string& oldName);
    void SetRoutineWait(RoutineState* s, RoutineState::Kind kind, double amount,
                        std::function<bool()> pred = {});
    RoutineState* RunNested(RoutineState* parent, Routine::Handle child);

private:
    // Roots keep their position in the list (GameObject::rootSlot_): removal leaves a
    // hole, and holes go when the list is compacted.
    struct SceneData {
        Scene scene;
        std::vector<GameObject*> roots;
        size_t holes = 0;
    };
    struct RegistryList {
        bool built = false;
        std::vector<Component*> items;  // null where a member left
        size_t live = 0;
        uint64_t version = 0;
    };
    // The objects of one tag or one name; null where an object left. An object keeps its
    // position in the list (GameObject::tagSlot_, nameSlot_).
    struct TagList {
        std::vector<GameObject*> items;
        size_t live = 0;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using TagLists = std::unordered_map<std::string, TagList, StringHash, std::equal_to<>>;
    using KindTest = bool (*)(const Component*);
    static int NewRegistryKind(KindTest test);
    template <class K>
    static int RegistryKind() {
        static const int id = NewRegistryKind(
            [](const Component* c) { return dynamic_cast<const K*>(c) != nullptr; });
        return id;
    }
    RegistryList& Registry(int kind);
    bool ShouldRegister(const Component* c) const;
    void SyncRegistration(Component* c);
    void SyncRegistrations(GameObject* go);
    void AddToRegistry(int kind, Component* c);
    void CompactRegistries();
    void IndexTag(GameObject* go);
    void UnindexTag(GameObject* go);
    void IndexName(GameObject* go);
    void UnindexName(GameObject* go);
    void HierarchyKey(const GameObject* go, std::vector<int>& key) const;
    struct PendingDestroy {
        Ref<Object> obj;
        double at;
    };
    struct System {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };

    SceneData* FindScene(int handle);
    const SceneData* FindScene(int handle) const;
    void AddRoot(GameObject* go, int sceneHandle);
    void RemoveRoot(GameObject* go);
    void WakeTree(GameObject* go);
    void Wake(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void FlushStarts();
    void RegisterUpdates(Component* c);
    void UnregisterUpdates(Component* c);
    void RefreshActive(GameObject* go, bool parentActive);
    void DestroyTree(GameObject* go);
    void FreeTree(GameObject* go);
    void RemoveComponent(Component* c);
    void StopRoutinesOf(GameObject* go);
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    void FinishRoutine(RoutineState& s);
    void RunRoutines(bool endOfFrame);
    void RunSystems(FramePhase phase);
    void ProcessDestroys();
    void DoLoadScene(int buildIndex);
    void CompactUpdateLists();
    GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                          std::vector<std::pair<const Component*, Component*>>& pairs);

    World* previous_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<SceneData> scenes_;
    Scene active_;
    Scene persistent_;
    Scene assets_;
    int nextSceneHandle_ = 1;

    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool updateListsDirty_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Component*> batchWake_;
    int batchDepth_ = 0;
    std::vector<PendingDestroy> pendingDestroys_;
    // Routines waiting on time sit in heaps ordered by wake time (then start order), so
    // a frame touches only those that are due; the others are asked every frame.
    struct TimedWait {
        double until;
        uint64_t seq;
        std::shared_ptr<RoutineState> state;
        bool operator>(const TimedWait& o) const {
            return until != o.until ? until > o.until : seq > o.seq;
        }
    };
    using TimedHeap =
        std::priority_queue<TimedWait, std::vector<TimedWait>, std::greater<TimedWait>>;
    void RunTimed(TimedHeap& heap, double now);
    TimedHeap scaledWaits_;
    TimedHeap realtimeWaits_;
    std::vector<std::shared_ptr<RoutineState>> frameWaits_;
    std::vector<std::shared_ptr<RoutineState>> endOfFrameWaits_;
    uint64_t waitSeq_ = 0;
    size_t liveRoutines_ = 0;
    std::vector<System> systems_;
    int nextSystemId_ = 1;

    std::vector<RegistryList> registries_;
    int registryWalks_ = 0;
    bool registriesDirty_ = false;
    TagLists tags_;
    TagLists names_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;

    std::vector<std::string> buildList_;
    std::unordered_map<std::string, std::function<void()>> sceneBuilders_;
    std::function<bool(const std::string&)> sceneLoader_;
    int pendingSceneLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    int64_t frameCount_ = 0;
};

// Static views of the current World's time.
struct Time {
    static float deltaTime() { return World::Current().deltaTime(); }
    static float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
    static float time() { return static_cast<float>(World::Current().time()); }
    static float unscaledTime() { return static_cast<float>(World::Current().unscaledTime()); }
    static float realtimeSinceStartup() {
        return static_cast<float>(World::Current().realtimeSinceStartup());
    }
    static float timeScale() { return World::Current().timeScale(); }
    static void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
    static int64_t frameCount() { return World::Current().frameCount(); }
};

struct SceneManager {
    static Scene GetActiveScene() { return World::Current().activeScene(); }
    static bool LoadScene(int buildIndex) { return World::Current().LoadScene(buildIndex); }
    static bool LoadScene(const std::string& name) { return World::Current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
        return World::Current().LoadSceneAsync(buildIndex);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
        return World::Current().LoadSceneAsync(name);
    }
    static Event<Scene, LoadSceneMode>& sceneLoaded() { return World::Current().sceneLoaded; }
    static int sceneCountInBuildSettings() {
        return static_cast<int>(World::Current().buildList().size());
    }
};

template <class TTransform>
GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto t = std::make_unique<TTransform>();
    t->cloneFn_ = &CloneImpl<TTransform>;
    return World::Current().CreateObject(std::move(name), parent, std::move(t));
}

template <class T>
T* GameObject::ReplaceTransform() {
    static_assert(std::is_base_of_v<Transform, T>);
    if (auto* existing = dynamic_cast<T*>(transform_)) return existing;
    auto t = std::make_unique<T>();
    Transform* old = transform_;
    t->go_ = this;
    t->cloneFn_ = &CloneImpl<T>;
    t->parent_ = old->parent_;
    old->CompactChildren();
    t->children_ = old->children_;
    t->childCount_ = old->childCount_;
    t->slot_ = old->slot_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    if (t->parent_ && old->slot_ >= 0) t->parent_->children_[size_t(old->slot_)] = t.get();
    for (Transform* c : t->children_) c->parent_ = t.get();
    old->parent_ = nullptr;
    old->children_.clear();
    old->childCount_ = 0;
    t->MarkWorldDirty();
    transform_ = t.get();
    T* raw = t.get();
    components_[0] = std::move(t);
    return raw;
}

template <class K>
std::vector<K*> World::Enabled() {
    std::vector<K*> out;
    RegistryList& r = Registry(RegistryKind<K>());
    out.reserve(r.live);
    for (Component* c : r.items)
        if (c) out.push_back(static_cast<K*>(c));
    return out;
}

template <class K, class F>
void World::ForEachEnabled(F&& f) {
    static_assert(std::is_base_of_v<Component, K>);
    const int kind = RegistryKind<K>();
    size_t n = Registry(kind).items.size();
    ++registryWalks_;
    try {
        for (size_t i = 0; i < n; ++i)
            if (Component* c = registries_[size_t(kind)].items[i]) f(static_cast<K*>(c));
    } catch (...) {
        --registryWalks_;
        throw;
    }
    --registryWalks_;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* root : World::Current().AllRoots())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : World::Current().AllRoots())
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace rig
