/*
 * Static window calls go through Registered to the one instance set in Awake, find a template by
 * alias and instantiate it, so they need the registry to be awake. The banner takes a longer path:
 * Start hands the registry to the subscribeUserLoaded hook, HandleUserLoaded waits for the remote
 * configuration, and a timer then places the copy. The current IRemoteConfig pointer is also kept
 * here.
 */
#include "game/core/ui/PrefabsController.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "game/core/online/IRemoteConfig.h"

namespace {
// A plain pointer that is not deleted here; whoever sets it must clear it before the object dies.
IRemoteConfig* g_remoteConfig = nullptr;
}

IRemoteConfig* IRemoteConfig::Current() {
    return g_remoteConfig;
}
void IRemoteConfig::SetCurrent(IRemoteConfig* config) {
    g_remoteConfig = config;
}

// Turns a missing registry into an exception, so callers can use the result without a null check.
PrefabsController& PrefabsController::Registered() {
    PrefabsController* p = Instance.get();
    if (!p) throw rig::MissingReferenceException("The window registry is not loaded");
    return *p;
}

rig::GameObject* PrefabsController::GetPrefab(const std::string& alias) {
    for (const PrefabPresset& e : Registered().prefabs) {
        // The first match decides: if its prefab is null the call throws, even if a later entry
        // repeats the alias with a valid one.
        if (e.alias != alias) continue;
        if (!e.prefab)
            throw WindowNotFoundException("Presset found, but prefab is null. Check assignment");
        return e.prefab.get();
    }
    throw WindowNotFoundException("Presset not found. Check alias");
}

rig::GameObject* PrefabsController::Copy(const std::string& alias, rig::Transform* parent) {
    rig::GameObject* tpl = GetPrefab(alias);
    // Keeps the template's local layout relative to the parent, as its last child.
    return rig::GameObject::Instantiate(tpl, parent, false);
}

rig::GameObject* PrefabsController::OpenUI(const std::string& alias) {
    rig::GameObject* tpl = GetPrefab(alias);
    rig::Transform* parent = nullptr;
    // The named object is preferred, then any canvas found; with neither, the copy is made without
    // a parent.
    if (rig::GameObject* spawn = rig::GameObject::Find(Registered().defaultSpawnObjectName))
        parent = spawn->transform();
    else if (auto* canvas = rig::GameObject::FindObjectOfType<rig::Canvas>())
        parent = canvas->transform();
    return rig::GameObject::Instantiate(tpl, parent, false);
}

void PrefabsController::OpenUI(const std::string& alias, rig::Transform* parent) {
    Copy(alias, parent);
}

rig::GameObject* PrefabsController::GetUI(const std::string& alias) {
    rig::GameObject* tpl = GetPrefab(alias);
    const std::string& name = Registered().defaultSpawnObjectName;
    rig::GameObject* spawn = rig::GameObject::Find(name);
    // Unlike OpenUI, there is no fallback to another canvas. The alias was looked up first, so an
    // unknown one is reported before a missing parent.
    if (!spawn)
        throw rig::MissingReferenceException("No object named '" + name + "' to place '" + alias +
                                             "' under");
    return rig::GameObject::Instantiate(tpl, spawn->transform(), false);
}

rig::GameObject* PrefabsController::GetUI(const std::string& alias, rig::Transform* parent) {
    return Copy(alias, parent);
}

void PrefabsController::Awake() {
    // The first instance stays, so windows keep using its list after a scene change.
    if (PrefabsController* other = Instance.get(); other && other != this) {
        rig::Object::Destroy(gameObject());
        return;
    }
    Instance = rig::Ref<PrefabsController>(this);
    rig::Object::DontDestroyOnLoad(gameObject());
}

void PrefabsController::Start() {
    // A copy turned away in Awake must not subscribe, or the hook would receive it in place of the
    // registered one.
    if (Instance.get() != this) return;
    if (subscribeUserLoaded) subscribeUserLoaded(this);
}

void PrefabsController::HandleUserLoaded(bool tovkPressed) {
    if (tovkPressed) return;
    IRemoteConfig* config = IRemoteConfig::Current();
    if (!config) {
        rig::Debug::LogWarning("No remote configuration: the banner is not considered", this);
        return;
    }
    // The fetch may finish after this registry is gone, so the callback holds a reference and
    // looks up both objects again.
    rig::Ref<PrefabsController> self(this);
    config->OnFetch([self] {
        PrefabsController* p = self.get();
        IRemoteConfig* c = IRemoteConfig::Current();
        if (!p || !c) return;
        long long delay = c->GetInt("tovk_banner_delay");
        long long index = c->GetInt("tovk_banner_index");
        // With two banners, 0 and 1 are valid, while -1 or 2 means no banner.
        if (index < 0 || index >= static_cast<long long>(p->tovkBanners.size())) return;
        // Copied so that the delayed call depends on the banner's template and not on the
        // registry.
        rig::Ref<rig::GameObject> banner = p->tovkBanners[static_cast<size_t>(index)];
        p->bannerTimer_ = TimeService::Delay(static_cast<float>(delay), [banner] {
            if (rig::GameObject* b = banner.get()) rig::GameObject::Instantiate(b, nullptr, false);
        });
    });
}

namespace {
// Initialising this constant registers the reset handler at load time, which clears the
// configuration pointer when the process state is reset.
const bool kReset =
    rig::ProcessState::OnReset("IRemoteConfig", [] { IRemoteConfig::SetCurrent(nullptr); });
}  // namespace
