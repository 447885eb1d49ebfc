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
    void SetRoutineWait(RoutineState* s, RoutineState::Kind kind, double amount,
                        std::function<bool()> pred = {});
    RoutineState* RunNested(RoutineState* parent, Routine::Handle child);

private:
    struct SceneData {
        Scene scene;
        std::vector<GameObject*> roots;
    };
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
    t->children_ = old->children_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    if (t->parent_)
        for (auto& c : t->parent_->children_)
            if (c == old) c = t.get();
    for (Transform* c : t->children_) c->parent_ = t.get();
    old->parent_ = nullptr;
    old->children_.clear();
    transform_ = t.get();
    T* raw = t.get();
    components_[0] = std::move(t);
    return raw;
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
