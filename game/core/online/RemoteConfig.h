#pragma once
// Remote configuration of the game: the level cap, the sibling-product banner and the
// coin rates. The component (in the loading scene, surviving scene loads) hands the
// defaults to the remote-configuration service, fetches and activates the current values
// and then runs the actions queued through OnFetch. Readers read values by key from
// rig::RemoteConfigService::Current() whenever they need them.
//
// Each queued action runs once: a second component (the loading scene entered again)
// runs only what was queued since, not every action ever queued.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "game/core/online/IRemoteConfig.h"

class RemoteConfig : public rig::MonoBehaviour {
public:
    // True once a fetch has been activated; it stays true.
    static bool isFetched() { return fetched; }
    // After a fetch: runs the action at once, inside the call. Before: queues it to run
    // after the activation, after every action queued earlier.
    static void OnFetch(std::function<void()> action);

    // The defaults handed over at start, as texts.
    static std::map<std::string, std::string> Defaults();

    // The window registry's view of the configuration; installed when a component wakes.
    static IRemoteConfig& Reader();

    // Forgets the fetch and the queue (a fresh run).
    static void ResetState();

    void Awake() override;

private:
    rig::Routine Initilize();

    static inline bool fetched = false;
    static inline std::vector<std::function<void()>> onFetchActions;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("RemoteConfig", &ResetState);
};
