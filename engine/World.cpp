/*
 * Owns the game objects and drives their lives, from creation through updates and routines to
 * destruction and scene changes. New components reach OnComponentAttached, which wakes them at
 * once or, inside a batch, leaves them to EndBatch. Tick runs one frame in a fixed order; Destroy
 * calls and scene loads made during it take effect no earlier than its end. Removal from lists
 * that may be in use leaves a null entry, so other slot numbers stay valid until a compaction
 * closes the gaps. Name, tag and per-type lists mirror object state and must be told of changes.
 */
#include "engine/World.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

namespace rig {
namespace {
World* g_current = nullptr;
constexpr size_t kPrefetch = 16;

// Runs a component's callback and logs whatever it throws, so that one failing component does not
// cut short the frame, batch or teardown that called it.
template <class F>
void Guarded(Component* c, F&& f) {
    try {
        f();
    } catch (...) {
        Debug::LogException(std::current_exception(), c);
    }
}
}  // namespace

World& World::Current() {
    if (!g_current) throw std::logic_error("No World exists");
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}

World::World() {
    // Worlds can nest: the newest becomes current, and its destructor puts the previous one back.
    // They must therefore be destroyed in reverse order of creation.
    previous_ = g_current;
    g_current = this;
    MainThread::MarkMainThread();
    // These three scenes come from no build list, hence the build index of -1. Objects without a
    // parent go to the active scene until told otherwise.
    persistent_ = Scene{nextSceneHandle_++, -1, "DontDestroyOnLoad"};
    assets_ = Scene{nextSceneHandle_++, -1, "Assets"};
    active_ = Scene{nextSceneHandle_++, -1, "Untitled"};
    scenes_.push_back({active_, {}});
    scenes_.push_back({persistent_, {}});
    scenes_.push_back({assets_, {}});
}

World::~World() {
    // Every live object gets its OnDisable/OnDestroy, scenes first, survivors last.
    for (auto& sd : scenes_) {
        // Asset objects get no callbacks; they are simply freed with objects_ below.
        if (sd.scene.handle == assets_.handle) continue;
        auto roots = std::move(sd.roots);
        sd.roots.clear();  // bulk teardown: no per-root removal
        sd.holes = 0;
        for (GameObject* r : roots)
            if (r) DestroyTree(r);
    }
    objects_.clear();
    g_current = previous_;
}

// ---------------------------------------------------------------- objects

World::SceneData* World::FindScene(int handle) {
    for (auto& s : scenes_)
        if (s.scene.handle == handle) return &s;
    return nullptr;
}
const World::SceneData* World::FindScene(int handle) const {
    for (auto& s : scenes_)
        if (s.scene.handle == handle) return &s;
    return nullptr;
}

// Appends a root to a scene and notes its slot. A handle that names no scene falls back to the
// active one.
void World::AddRoot(GameObject* go, int sceneHandle) {
    SceneData* sd = FindScene(sceneHandle);
    if (!sd) sd = FindScene(active_.handle);
    go->sceneHandle_ = sd->scene.handle;
    auto& r = sd->roots;
    // Holes go once there are more than 16 and they make up at least half the list: 17 holes in 34
    // entries are dropped, 17 in 40 are kept. The remaining roots are then renumbered, since
    // rootSlot_ must match the position.
    if (sd->holes > 16 && sd->holes * 2 >= r.size()) {
        std::erase(r, nullptr);
        sd->holes = 0;
        for (size_t i = 0; i < r.size(); ++i) r[i]->rootSlot_ = static_cast<int>(i);
    }
    go->rootSlot_ = static_cast<int>(r.size());
    r.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    SceneData* sd = FindScene(go->sceneHandle_);
    if (!sd) return;
    auto& r = sd->roots;
    size_t slot = static_cast<size_t>(go->rootSlot_);
    // The slot is used only if it really holds this object; otherwise the list is searched. This
    // also makes the call harmless when the caller has already emptied the list, as the bulk
    // teardowns do.
    if (go->rootSlot_ < 0 || slot >= r.size() || r[slot] != go) {
        auto it = std::find(r.begin(), r.end(), go);
        if (it == r.end()) return;
        slot = static_cast<size_t>(it - r.begin());
    }
    r[slot] = nullptr;
    go->rootSlot_ = -1;
    ++sd->holes;
    if (sd->holes == r.size()) {
        r.clear();
        sd->holes = 0;
    }
}

// Builds an object around the transform it is given, which becomes component 0; CloneTree counts
// on that position. A child takes the asset flag and activity of its parent, while an object
// without a parent becomes an active root of the active scene. The transform counts as awoken from
// the start, so Wake does not call its Awake.
GameObject* World::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::move(name);
    raw->world_ = this;
    IndexName(raw);
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    t->go_ = raw;
    t->awoken_ = true;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    if (parent) {
        GameObject* pgo = parent->gameObject();
        raw->asset_ = pgo->asset_;
        // The link is made directly instead of through SetParent, because the object is in no root
        // list yet and has no earlier world pose to keep.
        raw->transform_->parent_ = parent;
        parent->AppendChild(raw->transform_);
        // Nothing under an asset is active, whatever the parent says.
        raw->activeInHierarchy_ = !raw->asset_ && pgo->activeInHierarchy_;
        parent->OnChildrenChanged();
    } else {
        AddRoot(raw, active_.handle);
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

GameObject* World::CreateAssetRoot(std::string name, std::unique_ptr<Transform> t) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::move(name);
    raw->world_ = this;
    IndexName(raw);
    // The asset flag keeps the whole object out of waking, the registries and OnDestroy calls; it
    // serves as a source for Instantiate.
    raw->asset_ = true;
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    t->go_ = raw;
    t->awoken_ = true;
    // CloneTree copies transforms through cloneFn_, so one that brings none gets the copier for a
    // plain Transform.
    if (!t->cloneFn_) t->cloneFn_ = &GameObject::CloneImpl<Transform>;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    AddRoot(raw, assets_.handle);
    return raw;
}

void World::OnComponentAttached(Component* c) {
    GameObject* go = c->go_;
    // The update slot is taken even when the object is inactive, so update order follows the order
    // of attachment. Tick passes over the entry until the component has started and is enabled.
    RegisterUpdates(c);
    SyncRegistration(c);
    if (go->asset_ || !go->activeInHierarchy_) return;
    if (batchDepth_ > 0)
        batchWake_.push_back(c);
    else
        Wake(c);
}

void World::Wake(Component* c) {
    if (c->destroying_ || !c->alive()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        // Awake may destroy its own component. The Ref notices this, so that c is not touched
        // afterwards.
        Ref<Component> ref(c);
        Guarded(c, [&] { c->Awake(); });
        if (!ref) return;
    }
    // Activity is asked again here because Awake may have switched the object or the component
    // off.
    if (c->go_->activeInHierarchy_ && c->LifecycleEnabled()) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
    if (c->enabledState_ || c->destroying_) return;
    // The flag is set before the callback, so a nested call during OnEnable returns at once.
    // DisableComponent clears it first for the same reason.
    c->enabledState_ = true;
    Guarded(c, [&] { c->OnEnable(); });
    QueueStart(c);
}

void World::DisableComponent(Component* c) {
    if (!c->enabledState_) return;
    c->enabledState_ = false;
    Guarded(c, [&] { c->OnDisable(); });
}

void World::QueueStart(Component* c) {
    // A component that is switched off and on again before its Start is queued once, not twice.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStarts_.emplace_back(c);
}

void World::FlushStarts() {
    if (pendingStarts_.empty()) return;
    // The batch is moved out first: components that get enabled during a Start land in a fresh
    // list and wait for the next call.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        c->startQueued_ = false;
        // A component disabled since it was queued misses its turn. With startQueued_ cleared
        // above, the next OnEnable queues it again.
        if (c->started_ || !c->enabledState_ || c->destroying_) continue;
        c->started_ = true;
        Guarded(c, [&] { c->Start(); });
    }
}

void World::RegisterUpdates(Component* c) {
    if (c->hasUpdate_ && c->updateSlot_ < 0) {
        c->updateSlot_ = static_cast<int>(updaters_.size());
        updaters_.push_back(c);
    }
    if (c->hasLateUpdate_ && c->lateUpdateSlot_ < 0) {
        c->lateUpdateSlot_ = static_cast<int>(lateUpdaters_.size());
        lateUpdaters_.push_back(c);
    }
}

void World::UnregisterUpdates(Component* c) {
    if (c->updateSlot_ >= 0) {
        // Tick may be walking this list by index, so the entry is nulled rather than erased;
        // CompactUpdateLists removes it after the walks.
        updaters_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
        updateListsDirty_ = true;
    }
    if (c->lateUpdateSlot_ >= 0) {
        lateUpdaters_[static_cast<size_t>(c->lateUpdateSlot_)] = nullptr;
        c->lateUpdateSlot_ = -1;
        updateListsDirty_ = true;
    }
}

void World::CompactUpdateLists() {
    if (registriesDirty_) CompactRegistries();
    if (!updateListsDirty_) return;
    updateListsDirty_ = false;
    // Closes the gaps in place and keeps the order: a, null, b becomes a, b, and the slot of b
    // changes from 2 to 1.
    auto compact = [](std::vector<Component*>& v, bool late) {
        size_t w = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i]) continue;
            (late ? v[i]->lateUpdateSlot_ : v[i]->updateSlot_) = static_cast<int>(w);
            v[w++] = v[i];
        }
        v.resize(w);
    };
    compact(updaters_, false);
    compact(lateUpdaters_, true);
}

void World::EndBatch() {
    // Batches nest, and only the end of the outermost one wakes anything. An end without a begin
    // is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    auto list = std::move(batchWake_);
    batchWake_.clear();
    // Waking one component may destroy another that is still in the list, so they are held as Refs
    // before the first Awake runs.
    std::vector<Ref<Component>> refs(list.begin(), list.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (c && c->go_->activeInHierarchy_) Wake(c);
    }
}

// Wakes a component ahead of the end of its batch. EndBatch meets it again later, but Awake does
// not run twice because awoken_ is set.
void World::WakeNow(Component* c) {
    if (c && c->go_ && !c->go_->asset_ && c->go_->activeInHierarchy_) Wake(c);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    GameObject* go = b->gameObject();
    SyncRegistration(b);
    // A component that has not been awoken yet is left alone: Wake looks at its enabled state when
    // its turn comes.
    if (go->asset_ || !go->activeInHierarchy_ || !b->awoken_) return;
    if (b->enabled())
        EnableComponent(b);
    else
        DisableComponent(b);
}

void World::OnActiveChanged(GameObject* go) {
    Transform* p = go->transform_->parent_;
    // A root is treated as if its parent were active, unless it is an asset.
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : !go->asset_;
    RefreshActive(go, parentActive);
}

// Works out whether an object is active from its own flag and its parent's activity, then carries
// a change down the tree. Where the result is unchanged the walk stops, since children depend on
// their ancestors through this one value.
void World::RefreshActive(GameObject* go, bool parentActive) {
    bool now = parentActive && go->activeSelf_ && !go->asset_ && !go->destroying_;
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    SyncRegistrations(go);
    // The callbacks below may remove components, which would upset a walk over components_ itself.
    std::vector<Ref<Component>> comps;
    comps.reserve(go->components_.size());
    for (auto& c : go->components_) comps.emplace_back(c.get());
    if (now) {
        for (auto& r : comps)
            if (Component* c = r.get()) {
                if (batchDepth_ > 0)
                    batchWake_.push_back(c);
                else if (go->activeInHierarchy_)
                    Wake(c);
            }
    } else {
        for (auto& r : comps)
            if (Component* c = r.get()) {
                // Routines end before OnDisable runs, and they are not taken up again when the
                // object is reactivated.
                if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) mb->StopAllCoroutines();
                DisableComponent(c);
            }
    }
    // Children returns a copy, so callbacks may change the hierarchy meanwhile. The stored flag is
    // passed on instead of now, because those callbacks may also have changed it.
    for (Transform* child : go->transform_->Children())
        if (child->alive()) RefreshActive(child->gameObject(), go->activeInHierarchy_);
}

// Brings root lists, asset flags and activity in line after Transform has changed the links. No
// old parent means that the object was a root and has to leave its root list.
void World::OnParentChanged(GameObject* go, Transform* oldParent) {
    Transform* np = go->transform_->parent_;
    if (!oldParent) RemoveRoot(go);
    if (!np) {
        int handle = active_.handle;
        // A detached object stays in the scene of its former root, or goes to the active scene if
        // that was the assets scene.
        if (oldParent) handle = oldParent->root()->gameObject()->sceneHandle_;
        if (handle == assets_.handle) handle = active_.handle;
        AddRoot(go, handle);
    }
    bool asset = np && np->gameObject()->asset_;
    // The flag covers the whole subtree and must be right before RefreshActive, which keeps assets
    // inactive.
    go->ForEachInTree([&](GameObject* g) { g->asset_ = asset; });
    RefreshActive(go, np ? np->gameObject()->activeInHierarchy_ : !asset);
}

// Notes the object for ProcessDestroys instead of destroying it now, so it stays usable for the
// rest of the frame. The delay runs in scaled game time, and a negative one counts as 0.
void World::Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    pendingDestroys_.push_back({Ref<Object>(obj), time_ + std::max(0.0f, delay)});
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        // An object cannot do without its transform, so the call is refused and logged.
        if (dynamic_cast<Transform*>(c) && c->go_ && c->go_->transform_ == c) {
            Debug::LogError("Can't remove Transform: destroy the game object instead", c);
            return;
        }
        RemoveComponent(c);
    }
}

void World::RemoveComponent(Component* c) {
    if (c->destroying_) return;
    // Set before any callback, so a repeated removal from OnDisable or OnDestroy returns at once,
    // and so that SyncRegistration takes the component out of the registries.
    c->destroying_ = true;
    SyncRegistration(c);
    Ref<Component> ref(c);
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) mb->StopAllCoroutines();
    DisableComponent(c);
    // OnDestroy answers an earlier Awake: a component that was never awoken does not get it.
    if (c->awoken_ && !c->go_->asset_) Guarded(c, [&] { c->OnDestroy(); });
    if (!ref) return;
    UnregisterUpdates(c);
    auto& v = c->go_->components_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == c) {
            v.erase(v.begin() + static_cast<long>(i));
            break;
        }
}

void World::StopRoutinesOf(GameObject* go) {
    for (auto& c : go->components_)
        if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) mb->StopAllCoroutines();
}

// Destroys an object and its descendants in stages: mark them all, take them out of the
// registries, stop routines and call OnDisable throughout, then call OnDestroy, unlink the root
// and free the memory. Because of this order, no OnDestroy runs while a sibling or child in the
// tree is still enabled.
void World::DestroyTree(GameObject* root) {
    if (root->destroying_) return;
    std::vector<Ref<GameObject>> tree;
    root->ForEachInTree([&](GameObject* g) {
        // Marking the whole tree first makes nested destroy calls on any of its objects return at
        // once, and keeps RefreshActive from switching them back on.
        g->destroying_ = true;
        tree.emplace_back(g);
    });
    for (auto& r : tree) SyncRegistrations(r.get());
    bool wasAsset = root->asset_;
    // Switch everything off first, then tell every woken component it is going.
    for (auto& r : tree)
        if (GameObject* g = r.get()) {
            StopRoutinesOf(g);
            // The size is read again on each pass, because a callback may add or remove
            // components.
            for (size_t i = 0; i < g->components_.size(); ++i)
                DisableComponent(g->components_[i].get());
            g->activeInHierarchy_ = false;
        }
    if (!wasAsset)
        for (auto& r : tree)
            if (GameObject* g = r.get())
                for (size_t i = 0; i < g->components_.size(); ++i) {
                    Component* c = g->components_[i].get();
                    c->destroying_ = true;
                    if (c->awoken_ && c != g->transform_) Guarded(c, [&] { c->OnDestroy(); });
                }
    if (!root->alive()) return;
    Transform* p = root->transform_->parent_;
    if (p) {
        p->RemoveChild(root->transform_);
        root->transform_->parent_ = nullptr;
        // A parent that is being destroyed itself needs no notice of its lost child.
        if (!p->gameObject()->destroying_) p->OnChildrenChanged();
    } else {
        RemoveRoot(root);
    }
    FreeTree(root);
}

// Frees children before their parent. The children do not unlink themselves, which lets the loop
// walk children_ undisturbed; the list is cleared afterwards.
void World::FreeTree(GameObject* go) {
    for (Transform* child : go->transform_->children_)
        if (child) FreeTree(child->gameObject());
    go->transform_->children_.clear();
    go->transform_->childCount_ = 0;
    UnindexTag(go);
    UnindexName(go);
    for (auto& c : go->components_) {
        UnregisterUpdates(c.get());
        // Clearing the life flag makes Refs to the component come up empty before its memory goes.
        // It also makes ShouldRegister false, so the next call removes any registry entry that is
        // left.
        c->life()->alive = false;
        SyncRegistration(c.get());
    }
    go->life()->alive = false;
    size_t idx = go->worldIndex_;
    size_t last = objects_.size() - 1;
    // The last object takes the freed place, which avoids shifting the list: freeing index 2 of 5
    // moves the object at 4 to 2, and its worldIndex_ has to follow.
    if (idx != last) {
        std::swap(objects_[idx], objects_[last]);
        objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();  // frees go and its components
}

void World::ProcessDestroys() {
    if (pendingDestroys_.empty()) return;
    std::vector<PendingDestroy> keep;
    // Destroy calls made by callbacks below go into the emptied list and wait for the next pass;
    // entries not yet due are put back behind them.
    auto list = std::move(pendingDestroys_);
    pendingDestroys_.clear();
    for (auto& p : list) {
        if (!p.obj) continue;
        if (p.at > time_ + 1e-9) {
            keep.push_back(std::move(p));
            continue;
        }
        DestroyImmediate(p.obj.get());
    }
    for (auto& k : keep) pendingDestroys_.push_back(std::move(k));
}

void World::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go || go->asset_) return;
    // Scene membership is held by roots, so the whole tree moves to the surviving scene, even when
    // a child or a component was passed.
    GameObject* root = go->transform_->root()->gameObject();
    if (root->sceneHandle_ == persistent_.handle) return;
    RemoveRoot(root);
    AddRoot(root, persistent_.handle);
}

// Lists live roots in the order active scene, other scenes, survivors, and leaves assets out.
// HierarchyKey ranks scenes the same way, and the two must stay in step.
std::vector<GameObject*> World::AllRoots() const {
    std::vector<GameObject*> out;
    auto append = [&](int handle) {
        if (const SceneData* sd = FindScene(handle))
            for (GameObject* g : sd->roots)
                if (g && !g->destroying_) out.push_back(g);
    };
    append(active_.handle);
    for (auto& sd : scenes_)
        if (sd.scene.handle != active_.handle && sd.scene.handle != persistent_.handle &&
            sd.scene.handle != assets_.handle)
            append(sd.scene.handle);
    append(persistent_.handle);
    return out;
}

std::vector<GameObject*> World::RootsOf(const Scene& scene) const {
    std::vector<GameObject*> out;
    if (const SceneData* sd = FindScene(scene.handle))
        for (GameObject* g : sd->roots)
            if (g) out.push_back(g);
    return out;
}

// Copies an object and its descendants depth first. The map links each original to its copy, and
// pairs lists the copied components, so that Instantiate can redirect references once the whole
// tree exists.
GameObject* World::CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    std::unique_ptr<Component> tclone =
        src->transform_->cloneFn_ ? src->transform_->cloneFn_(*src->transform_) : nullptr;
    std::unique_ptr<Transform> t(static_cast<Transform*>(tclone.release()));
    if (!t) t = std::make_unique<Transform>(*src->transform_);
    GameObject* go = CreateObject(src->name_, parent, std::move(t));
    go->tag_ = src->tag_;
    // CreateObject has filed the name but knew nothing of the tag, so the tag is indexed here.
    IndexTag(go);
    go->activeSelf_ = src->activeSelf_;
    // CreateObject did not know the object's own active flag. The result must be right before
    // components are added, since OnComponentAttached decides by it whether to wake them.
    go->activeInHierarchy_ = !go->asset_ && go->activeSelf_ &&
                             (parent ? parent->gameObject()->activeInHierarchy_ : true);
    map.Add(src, go);
    map.Add(src->transform_, go->transform_);
    pairs.emplace_back(src->transform_, go->transform_);
    // Starts at 1 because component 0 is the transform, copied above.
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* sc = src->components_[i].get();
        // A component already on its way out is not carried over into the copy.
        if (sc->destroying_) continue;
        std::unique_ptr<Component> cc = sc->cloneFn_ ? sc->cloneFn_(*sc) : nullptr;
        if (!cc) {
            Debug::LogError("A component of '" + src->name_ + "' cannot be copied", sc);
            continue;
        }
        Component* raw = cc.get();
        map.Add(sc, raw);
        pairs.emplace_back(sc, raw);
        go->AttachComponent(std::move(cc), sc->hasUpdate_, sc->hasLateUpdate_);
    }
    for (Transform* child : src->transform_->children_)
        if (child && !child->gameObject()->destroying_)
            CloneTree(child->gameObject(), go->transform_, map, pairs);
    return go;
}

// Copies a tree and returns the new root. The batch holds back each Awake until the pose is set
// and references point into the copy, so no component wakes in a half-built tree.
GameObject* World::Instantiate(const GameObject* original, Transform* parent,
                               bool worldPositionStays) {
    if (!original || !original->alive()) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    BeginBatch();
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = CloneTree(original, parent, map, pairs);
    copy->SetName(original->name_ + "(Clone)");
    if (worldPositionStays && parent) {
        // The copied local pose would be read relative to the new parent, so world position and
        // rotation are set again from the original. Scale is left as copied.
        copy->transform_->SetPosition(original->transform_->position());
        copy->transform_->SetRotation(original->transform_->rotation());
    }
    // This runs after the whole tree has been copied, because a component may refer to an object
    // that comes later in it.
    for (auto& pair : pairs)
        Guarded(pair.second, [&] {
            if (pair.second->remapFn_) pair.second->remapFn_(*pair.second, map);
            pair.second->OnCloned(map);
        });
    // Waking the copy may destroy it; the Ref then gives null instead of a dangling pointer.
    Ref<GameObject> ref(copy);
    EndBatch();
    return ref.get();
}

// ---------------------------------------------------------------- per-type lists

namespace {
// A kind's number is its index in this list. A static inside a function is built on first use, so
// kinds can be added while other globals are still being initialised.
std::vector<bool (*)(const Component*)>& KindTests() {
    static std::vector<bool (*)(const Component*)> tests;
    return tests;
}
// Which kinds a component type belongs to, worked out once per type (and again when
// kinds were added since).
struct TypeKinds {
    size_t known = 0;
    std::vector<int> kinds;
};
const std::vector<int>& KindsOf(const Component* c) {
    static std::unordered_map<std::type_index, TypeKinds> cache;
    TypeKinds& tk = cache[std::type_index(typeid(*c))];
    const auto& tests = KindTests();
    // Runs just the tests added since the last call for this type: with 3 known out of 5, tests 3
    // and 4. The answer is kept per type, so a test must depend on the type and not on the state
    // of the instance.
    for (; tk.known < tests.size(); ++tk.known)
        if (tests[tk.known](c)) tk.kinds.push_back(static_cast<int>(tk.known));
    return tk.kinds;
}
}  // namespace

int World::NewRegistryKind(KindTest test) {
    KindTests().push_back(test);
    return static_cast<int>(KindTests().size()) - 1;
}

// The one rule for being listed in the registries. Whatever changes a value used here has to call
// SyncRegistration afterwards, or the lists go stale.
bool World::ShouldRegister(const Component* c) const {
    const GameObject* go = c->go_;
    return go && c->alive() && !c->destroying_ && go->alive() && !go->destroying_ && !go->asset_ &&
           go->activeInHierarchy_ && c != go->transform_ && c->LifecycleEnabled();
}

// Gives the list of a kind and fills it on first request, so kinds nobody asks for cost nothing to
// maintain.
World::RegistryList& World::Registry(int kind) {
    if (registries_.size() <= size_t(kind)) registries_.resize(size_t(kind) + 1);
    if (!registries_[size_t(kind)].built) {
        registries_[size_t(kind)].built = true;
        // First use: take the members from the scene, in scene order.
        auto test = KindTests()[size_t(kind)];
        for (GameObject* root : AllRoots())
            root->ForEachInTree(
                [&](GameObject* g) {
                    for (auto& c : g->components_)
                        if (test(c.get()) && ShouldRegister(c.get())) {
                            // registered_ is shared by all kinds: a component may already be
                            // listed under another kind and is still added to this one.
                            c->registered_ = true;
                            AddToRegistry(kind, c.get());
                        }
                },
                false);
    }
    return registries_[size_t(kind)];
}

void World::AddToRegistry(int kind, Component* c) {
    RegistryList& r = registries_[size_t(kind)];
    // The component remembers its slot for each kind, so removal needs no search. Newcomers go to
    // the end, which means that the list does not stay in scene order after its first build.
    c->registrySlots_.emplace_back(kind, static_cast<int>(r.items.size()));
    r.items.push_back(c);
    ++r.live;
    ++r.version;
}

void World::SyncRegistration(Component* c) {
    // The lists are those of the object's own World, whichever World is current.
    if (c->go_ && c->go_->world_ && c->go_->world_ != this) {
        c->go_->world_->SyncRegistration(c);
        return;
    }
    bool want = ShouldRegister(c);
    // An unchanged state returns here, so the call can be repeated freely and cannot list a
    // component twice.
    if (want == c->registered_) return;
    c->registered_ = want;
    if (want) {
        // Kinds whose list has not been built are passed over; Registry collects their members
        // when it is first asked.
        for (int kind : KindsOf(c))
            if (size_t(kind) < registries_.size() && registries_[size_t(kind)].built)
                AddToRegistry(kind, c);
        return;
    }
    for (auto [kind, slot] : c->registrySlots_) {
        RegistryList& r = registries_[size_t(kind)];
        r.items[size_t(slot)] = nullptr;
        --r.live;
        ++r.version;
        // Asks for a compaction once a list has more than 32 entries and under half of them live,
        // as with 19 live out of 40.
        if (r.items.size() > 32 && r.live * 2 < r.items.size()) registriesDirty_ = true;
    }
    c->registrySlots_.clear();
    // While a walk is under way entries must not move. The dirty flag stays set, and
    // CompactUpdateLists tries again at the end of a frame.
    if (registriesDirty_ && registryWalks_ == 0) CompactRegistries();
}

void World::SyncRegistrations(GameObject* go) {
    if (!go) return;
    for (auto& c : go->components_) SyncRegistration(c.get());
}

void World::CompactRegistries() {
    if (registryWalks_ > 0) return;
    registriesDirty_ = false;
    for (size_t kind = 0; kind < registries_.size(); ++kind) {
        RegistryList& r = registries_[kind];
        if (r.live == r.items.size()) continue;
        size_t w = 0;
        for (size_t i = 0; i < r.items.size(); ++i) {
            Component* c = r.items[i];
            if (!c) continue;
            // A component may be listed under several kinds, so the slot that belongs to this kind
            // alone is renumbered.
            for (auto& [k, slot] : c->registrySlots_)
                if (size_t(k) == kind) slot = static_cast<int>(w);
            r.items[w++] = c;
        }
        r.items.resize(w);
    }
}

// Builds a key that sorts objects in scene order: scene rank, root slot, then the child slot at
// each level. The child in slot 2 of the root in slot 1 of the active scene gets 0, 1, 2. A
// parent's key is a prefix of its children's keys, so the parent sorts first.
void World::HierarchyKey(const GameObject* go, std::vector<int>& key) const {
    key.clear();
    const Transform* t = go->transform_;
    // Positions in the child and root lists keep their order across holes.
    for (; t->parent_; t = t->parent_) key.push_back(t->slot_);
    const GameObject* root = t->gameObject();
    // Scenes in the order AllRoots() walks them: the active one, the others, the survivors.
    int rank = 0;
    if (root->sceneHandle_ == persistent_.handle) {
        // Other scenes get at most scenes_.size() below, so one more puts the survivors last.
        rank = int(scenes_.size()) + 1;
    } else if (root->sceneHandle_ != active_.handle) {
        rank = 1;
        for (auto& sd : scenes_) {
            if (sd.scene.handle == root->sceneHandle_) break;
            ++rank;
        }
    }
    key.push_back(root->rootSlot_);
    key.push_back(rank);
    // The values were gathered from the object up to its scene, but comparison has to start at the
    // scene.
    std::reverse(key.begin(), key.end());
}

bool World::HierarchyBefore(const GameObject* a, const GameObject* b) const {
    if (a == b) return false;
    std::vector<int> ka, kb;
    HierarchyKey(a, ka);
    HierarchyKey(b, kb);
    return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end());
}

bool World::HierarchyBefore(const Component* a, const Component* b) const {
    if (a->go_ != b->go_) return HierarchyBefore(a->go_, b->go_);
    // On the same object the order of attachment decides: whichever of the two is met first comes
    // before the other.
    for (auto& c : a->go_->components_) {
        if (c.get() == a) return a != b;
        if (c.get() == b) return false;
    }
    return false;
}

// ---------------------------------------------------------------- tags

namespace {

// Adds go to the list of `key`, at the end; the lists drop their holes when half empty.
template <class Lists>
void AddToList(Lists& lists, const std::string& key, GameObject* go, int& slot,
               int GameObject::*slotOf) {
    auto& list = lists[key];
    // Compacts when the list has more than 16 entries and under half are live, such as 9 of 20.
    // slotOf names the member to renumber, which lets names and tags share this code.
    if (list.items.size() > 16 && list.live * 2 < list.items.size()) {
        std::erase(list.items, nullptr);
        for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->*slotOf = static_cast<int>(i);
    }
    slot = static_cast<int>(list.items.size());
    list.items.push_back(go);
    ++list.live;
}

// Nulls the object's entry and drops the key with its last live object. The key must be the one
// the object was filed under. A slot of -1 becomes a huge size_t and fails the range check.
template <class Lists>
void RemoveFromList(Lists& lists, const std::string& key, const GameObject* go, int& slot) {
    auto it = lists.find(key);
    if (it != lists.end() && size_t(slot) < it->second.items.size() &&
        it->second.items[size_t(slot)] == go) {
        it->second.items[size_t(slot)] = nullptr;
        if (--it->second.live == 0) lists.erase(it);
    }
    slot = -1;
}

}  // namespace

void World::IndexTag(GameObject* go) {
    // An object is filed in the World that owns it, which need not be the one this was called on.
    if (go->world_ && go->world_ != this) {
        go->world_->IndexTag(go);
        return;
    }
    // Most objects are untagged: those are found by walking, as before.
    if (go->tag_ == "Untagged" || go->tagSlot_ >= 0) return;
    AddToList(tags_, go->tag_, go, go->tagSlot_, &GameObject::tagSlot_);
}

void World::UnindexTag(GameObject* go) {
    if (go->tagSlot_ < 0) return;
    if (go->world_ && go->world_ != this) {
        go->world_->UnindexTag(go);
        return;
    }
    RemoveFromList(tags_, go->tag_, go, go->tagSlot_);
}

void World::OnTagChanged(GameObject* go, const std::string& oldTag) {
    // The tag has already changed, but the entry is still filed under the old one. The old tag is
    // put back just long enough for UnindexTag to find it.
    if (go->tagSlot_ >= 0) {
        std::string now = std::move(go->tag_);
        go->tag_ = oldTag;
        UnindexTag(go);
        go->tag_ = std::move(now);
    }
    IndexTag(go);
}

// ---------------------------------------------------------------- names

void World::IndexName(GameObject* go) {
    if (go->world_ && go->world_ != this) {
        go->world_->IndexName(go);
        return;
    }
    if (go->nameSlot_ >= 0) return;
    AddToList(names_, go->name_, go, go->nameSlot_, &GameObject::nameSlot_);
}

void World::UnindexName(GameObject* go) {
    if (go->nameSlot_ < 0) return;
    if (go->world_ && go->world_ != this) {
        go->world_->UnindexName(go);
        return;
    }
    RemoveFromList(names_, go->name_, go, go->nameSlot_);
}

void World::OnNameChanged(GameObject* go, const std::string& oldName) {
    // The entry sits under the old name, so that name is restored for the removal, as OnTagChanged
    // does with tags.
    if (go->nameSlot_ >= 0) {
        std::string now = std::move(go->name_);
        go->name_ = oldName;
        UnindexName(go);
        go->name_ = std::move(now);
    }
    IndexName(go);
}

GameObject* World::FindByName(std::string_view name) const {
    auto it = names_.find(name);
    if (it == names_.end()) return nullptr;
    GameObject* best = nullptr;
    // The list is in order of filing, not of the scene, so each active match is compared and the
    // earliest in the hierarchy wins.
    for (GameObject* g : it->second.items)
        if (g && g->activeInHierarchy_ && !g->destroying_ && (!best || HierarchyBefore(g, best)))
            best = g;
    return best;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* g : it->second.items)
        if (g && g->activeInHierarchy_ && !g->destroying_ && (!best || HierarchyBefore(g, best)))
            best = g;
    return best;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return out;
    // Keys are worked out once per object and sorted with it, instead of being rebuilt for each
    // comparison as HierarchyBefore would do.
    std::vector<std::pair<std::vector<int>, GameObject*>> keyed;
    for (GameObject* g : it->second.items)
        if (g && g->activeInHierarchy_ && !g->destroying_) {
            keyed.emplace_back();
            HierarchyKey(g, keyed.back().first);
            keyed.back().second = g;
        }
    std::sort(keyed.begin(), keyed.end());
    for (auto& [k, g] : keyed) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------- routines

Coroutine World::StartRoutine(MonoBehaviour* owner, Routine routine) {
    // From here on the RoutineState is responsible for the coroutine frame, and FinishRoutine
    // destroys it. An empty routine gives an empty Coroutine.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->owner = owner;
    s->ownerLife = owner->life();
    // Awaiters receive nothing but the coroutine handle, and they find the state to wait on
    // through this pointer.
    h.promise().state = s.get();
    owner->routines_.push_back(s);
    ++liveRoutines_;
    ResumeRoutine(s);
    return Coroutine(s);
}

// Starts a child routine on its parent's owner. If the child ends in its first step the result is
// null, and the parent carries on without suspending. Otherwise the parent joins frameWaits_,
// where RunRoutines checks each frame whether the child is done.
RoutineState* World::RunNested(RoutineState* parent, Routine::Handle child) {
    auto s = std::make_shared<RoutineState>();
    s->handle = child;
    s->owner = parent->owner;
    s->ownerLife = parent->ownerLife;
    child.promise().state = s.get();
    if (s->ownerLife->alive) parent->owner->routines_.push_back(s);
    ++liveRoutines_;
    ResumeRoutine(s);
    if (s->kind == RoutineState::Kind::Done) return nullptr;
    parent->kind = RoutineState::Kind::Child;
    parent->sinceFrame = frameCount_;
    parent->child = s;
    frameWaits_.push_back(parent->shared_from_this());
    return s.get();
}

void World::SetRoutineWait(RoutineState* s, RoutineState::Kind kind, double amount,
                           std::function<bool()> pred) {
    if (!s) return;
    s->kind = kind;
    // The frame number keeps a wait begun in a frame's routine pass from being met again in that
    // same pass.
    s->sinceFrame = frameCount_;
    s->predicate = std::move(pred);
    switch (kind) {
        case RoutineState::Kind::Scaled:
            s->until = time_ + amount;
            // waitSeq_ numbers the waits in order of arrival, which tells apart two that have the
            // same deadline.
            scaledWaits_.push({s->until, waitSeq_++, s->shared_from_this()});
            break;
        case RoutineState::Kind::Realtime:
            s->until = unscaledTime_ + amount;
            realtimeWaits_.push({s->until, waitSeq_++, s->shared_from_this()});
            break;
        case RoutineState::Kind::EndOfFrame:
            // For this kind until is a flag, not a time: 0 means that this frame's end is still to
            // come and will do, 1 that the routine has to wait for the end of a later frame.
            s->until = (inEndOfFrame_ || !inFrame_) ? 1.0 : 0.0;
            endOfFrameWaits_.push_back(s->shared_from_this());
            break;
        default:
            frameWaits_.push_back(s->shared_from_this());
            break;
    }
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->kind == RoutineState::Kind::Done) return;
    // Set before resuming, because the resumed code picks its next kind through SetRoutineWait.
    s->kind = RoutineState::Kind::Running;
    s->child.reset();
    // A coroutine frame must not be destroyed while it executes. StopRoutine sees this flag and
    // leaves a request, which is acted on below once the routine has suspended.
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done() || s->stopRequested) FinishRoutine(*s);
}

// Ends a routine for good: frees its frame, stops its nested child, leaves the owner's list and
// logs a stored exception. The caller must hold its own shared_ptr, since erasing the owner's
// entry could otherwise free s in mid-function.
void World::FinishRoutine(RoutineState& s) {
    if (s.kind == RoutineState::Kind::Done && !s.handle) return;
    std::exception_ptr exc;
    if (s.handle) {
        // The exception lives in the promise, inside the frame, so it has to be taken out before
        // destroy.
        exc = s.handle.promise().exception;
        s.handle.destroy();
        s.handle = nullptr;
    }
    if (s.kind != RoutineState::Kind::Done && liveRoutines_ > 0) --liveRoutines_;
    s.kind = RoutineState::Kind::Done;
    s.predicate = nullptr;
    if (s.child) {
        auto child = s.child;
        s.child.reset();
        StopRoutine(child);
    }
    // Once the owner's life flag is off, its pointer is no longer followed, neither for the list
    // nor for the log.
    if (s.ownerLife && s.ownerLife->alive) {
        auto& v = s.owner->routines_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == &s) {
                v.erase(v.begin() + static_cast<long>(i));
                break;
            }
    }
    if (exc) Debug::LogException(exc, s.ownerLife && s.ownerLife->alive ? s.owner : nullptr);
}

void World::StopRoutine(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->kind == RoutineState::Kind::Done) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    FinishRoutine(*s);
}

void World::RunTimed(TimedHeap& heap, double now) {
    std::vector<TimedWait> later;  // began waiting this very frame: not before the next
    while (!heap.empty() && heap.top().until <= now + 1e-7) {
        TimedWait w = heap.top();
        heap.pop();
        RoutineState& s = *w.state;
        // Stopped routines stay in the heap, and this is where their entries are dropped. A
        // deadline that differs from the state's shows that the routine has moved on to another
        // wait.
        if (s.kind == RoutineState::Kind::Done || s.until != w.until) continue;
        if (!s.ownerLife->alive) {
            FinishRoutine(s);
            continue;
        }
        if (s.sinceFrame >= frameCount_) {
            later.push_back(std::move(w));
            continue;
        }
        ResumeRoutine(w.state);
    }
    // Put back after the loop: pushed inside it, they would come straight to the top again and the
    // loop would not end.
    for (auto& w : later) heap.push(std::move(w));
}

void World::RunRoutines(bool endOfFrame) {
    using K = RoutineState::Kind;
    if (endOfFrame) {
        // Routines that wait again during this pass join the emptied list and are not visited
        // twice.
        auto list = std::move(endOfFrameWaits_);
        endOfFrameWaits_.clear();
        for (auto& s : list) {
            if (s->kind != K::EndOfFrame) continue;
            if (!s->ownerLife->alive) {
                FinishRoutine(*s);
                continue;
            }
            if (s->sinceFrame < frameCount_ || s->until == 0.0)
                ResumeRoutine(s);
            else
                endOfFrameWaits_.push_back(s);
        }
        return;
    }
    if (!frameWaits_.empty()) {
        auto list = std::move(frameWaits_);
        frameWaits_.clear();
        for (auto& s : list) {
            // Skips routines that were stopped or have gone on to another kind of wait since they
            // were listed.
            if (s->kind != K::Frame && s->kind != K::Until && s->kind != K::Child) continue;
            if (!s->ownerLife->alive) {
                FinishRoutine(*s);
                continue;
            }
            bool ready = false;
            if (s->kind == K::Child) {
                // Unlike the other kinds, this does not ask for a new frame: the parent may go on
                // in the frame in which the child ends. A child ended by the timed waits below is
                // noticed on the next pass.
                ready = !s->child || s->child->kind == K::Done;
            } else if (s->sinceFrame < frameCount_) {
                if (s->kind == K::Frame) {
                    ready = true;
                } else {
                    try {
                        // An empty predicate counts as true. One that throws ends its routine.
                        ready = !s->predicate || s->predicate();
                    } catch (...) {
                        Debug::LogException(std::current_exception(), s->owner);
                        FinishRoutine(*s);
                        continue;
                    }
                }
            }
            if (ready)
                ResumeRoutine(s);
            else
                frameWaits_.push_back(s);
        }
    }
    RunTimed(scaledWaits_, time_);
    RunTimed(realtimeWaits_, unscaledTime_);
}

// ---------------------------------------------------------------- frame loop

int World::AddSystem(FramePhase phase, std::function<void()> fn) {
    int id = nextSystemId_++;
    systems_.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void World::RunSystems(FramePhase phase) {
    if (systems_.empty()) return;
    // A system may add or remove systems while it runs. The copy keeps this loop valid, so such a
    // change takes effect from the next phase.
    auto snapshot = systems_;
    for (auto& s : snapshot)
        if (s.phase == phase) {
            try {
                s.fn();
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
}

// Runs one frame: starts, Update, routines, LateUpdate, rendering, end-of-frame routines, then
// destruction and scene loads. A negative dt counts as 0. This World is current for the duration,
// and the one before is restored at the end.
void World::Tick(float dt) {
    if (dt < 0) dt = 0;
    World* saved = g_current;
    g_current = this;
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    // timeScale_ affects scaled time alone: at 0.5, a dt of 0.02 moves time_ by 0.01 and
    // unscaledTime_ by 0.02.
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    MainThread::Drain();
    Input::BeginFrame();
    RunSystems(FramePhase::EarlyUpdate);
    // Before the updates, so that a component enabled since the last frame gets its Start ahead of
    // its first Update.
    FlushStarts();

    // The count is fixed here: components attached during the loop get their first Update in the
    // next frame.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        // Components live all over the heap: fetch a few ahead so the calls do not wait on memory.
        // A removed updater leaves a null entry until the list is compacted: nothing to fetch.
        if (i + kPrefetch < n) {
            if (const char* p = reinterpret_cast<const char*>(updaters_[i + kPrefetch])) {
                __builtin_prefetch(p);
                __builtin_prefetch(p + 64);
            }
        }
        Component* c = updaters_[i];
        if (!c || !c->started_ || !c->enabledState_) continue;
        Guarded(c, [&] { static_cast<MonoBehaviour*>(c)->Update(); });
    }
    RunRoutines(false);
    RunSystems(FramePhase::AfterUpdate);
    n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetch < n) __builtin_prefetch(lateUpdaters_[i + kPrefetch]);
        Component* c = lateUpdaters_[i];
        if (!c || !c->started_ || !c->enabledState_) continue;
        Guarded(c, [&] { static_cast<MonoBehaviour*>(c)->LateUpdate(); });
    }
    RunSystems(FramePhase::PreRender);
    RunSystems(FramePhase::Render);
    inEndOfFrame_ = true;
    RunRoutines(true);
    inEndOfFrame_ = false;
    // Objects destroyed during the frame remain through rendering and go here. Compaction follows,
    // now that the update loops are over and entries may move.
    ProcessDestroys();
    CompactUpdateLists();
    Input::EndFrame();

    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto op = *it;
        ++op->framesWaited_;
        op->progress_ = 0.9f;
        // Loads on the second frame end after the request at the earliest. While
        // allowSceneActivation is off, the operation stays in the list with its progress at 0.9.
        if (op->allowSceneActivation && op->framesWaited_ >= 2) {
            it = asyncLoads_.erase(it);
            // The frame's passes are over, so an EndOfFrame wait begun while the scene is built
            // has to count as outside a frame and run at the end of the next one.
            inFrame_ = false;
            DoLoadScene(op->buildIndex_);
            inFrame_ = true;
            op->progress_ = 1.0f;
            op->done_ = true;
            op->completed.Invoke(*op);
        } else {
            ++it;
        }
    }
    // There is room for one request, so the last LoadScene of a frame wins. It is cleared before
    // loading, so that it does not run again.
    if (pendingSceneLoad_ >= 0) {
        int idx = pendingSceneLoad_;
        pendingSceneLoad_ = -1;
        inFrame_ = false;
        DoLoadScene(idx);
    }
    inFrame_ = false;
    g_current = saved ? saved : this;
}

void World::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

void World::Advance(float seconds, float dt) {
    // Runs whole ticks until the time is reached, so it may overshoot: 0.05 seconds at 0.02 takes
    // 3 ticks. The small margin keeps rounding from adding one more. dt must be above 0, or the
    // target is not reached.
    double target = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < target) Tick(dt);
}

void World::SetApplicationFocus(bool focus) {
    Application::SetFocused(focus);
    for (GameObject* r : AllRoots())
        for (MonoBehaviour* mb : r->GetComponentsInChildren<MonoBehaviour>(false))
            if (mb->enabledState_) Guarded(mb, [&] { mb->OnApplicationFocus(focus); });
}

// ---------------------------------------------------------------- scenes

void World::SetBuildList(std::vector<std::string> sceneNames) {
    buildList_ = std::move(sceneNames);
}

void World::RegisterSceneBuilder(const std::string& name, std::function<void()> build) {
    sceneBuilders_[name] = std::move(build);
}

void World::SetSceneLoader(std::function<bool(const std::string&)> loader) {
    sceneLoader_ = std::move(loader);
}

int World::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

bool World::LoadScene(int buildIndex) {
    // A slot of the build list without a name holds no scene yet: loading it would leave
    // nothing on the screen.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()) ||
        buildList_[static_cast<size_t>(buildIndex)].empty()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    // Inside a frame the load is put off, since it destroys objects the frame may still be using.
    // True then means accepted, not loaded.
    if (inFrame_)
        pendingSceneLoad_ = buildIndex;
    else
        DoLoadScene(buildIndex);
    return true;
}

bool World::LoadScene(const std::string& name) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    return LoadScene(idx);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()) ||
        buildList_[static_cast<size_t>(buildIndex)].empty()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    // Nothing is loaded yet: Tick counts the frames and carries out the load.
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    return LoadSceneAsync(idx);
}

// Replaces all scenes but the surviving and the assets scene with a new active one, then fills it
// from a builder or, failing that, the scene loader. The index must already be valid.
void World::DoLoadScene(int buildIndex) {
    const std::string name = buildList_[static_cast<size_t>(buildIndex)];
    // Everything not marked to survive goes, at once.
    std::vector<int> gone;
    for (auto& sd : scenes_)
        if (sd.scene.handle != persistent_.handle && sd.scene.handle != assets_.handle)
            gone.push_back(sd.scene.handle);
    for (int h : gone) {
        auto roots = std::move(FindScene(h)->roots);
        FindScene(h)->roots.clear();
        FindScene(h)->holes = 0;
        for (GameObject* r : roots)
            if (r) DestroyTree(r);
    }
    std::erase_if(scenes_, [&](const SceneData& sd) {
        return std::find(gone.begin(), gone.end(), sd.scene.handle) != gone.end();
    });
    // active_ changes after the old objects are gone, so their OnDestroy callbacks still see the
    // old scene as active.
    active_ = Scene{nextSceneHandle_++, buildIndex, name};
    scenes_.push_back({active_, {}});

    // Components wake at EndBatch, when the whole scene stands, and so can find each other in
    // Awake.
    BeginBatch();
    bool built = false;
    if (auto it = sceneBuilders_.find(name); it != sceneBuilders_.end()) {
        try {
            it->second();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        // A builder that throws still counts as one, and whatever it made before the exception
        // stays.
        built = true;
    } else if (sceneLoader_) {
        built = sceneLoader_(name);
    }
    EndBatch();
    if (!built) Debug::LogWarning("Scene '" + name + "' has no content; it loads empty");
    // Listeners run after the Awake and OnEnable calls of the new objects; their Start follows in
    // the next Tick.
    sceneLoaded.Invoke(active_, LoadSceneMode::Single);
}

}  // namespace rig
