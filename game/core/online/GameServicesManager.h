#pragma once
// The player's games-services identity: signs the player in when the game starts and
// offers sign-in on demand, the signed-in state and the player id to the rest of the game.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"

class GameServicesManager : public rig::MonoBehaviour {
public:
    // The registered instance (none before the first one wakes).
    static GameServicesManager* Instance() { return instance.get(); }
    // The games-services platform's display name.
    static const std::string& Platform() { return platform; }
    // Forgets the platform (as a fresh process has it).
    static void ResetState() { platform.clear(); }

    // Signs the player in, silently (no user interface) or with the platform's dialog,
    // then calls the action (when given) with the outcome.
    static void Authenticate(std::function<void(bool)> action = {}, bool silent = true);
    static bool IsAuthenticated();
    // The local player's id as the platform reports it.
    static std::string GetUserID();

    void Awake() override;
    void Start() override;

private:
    static inline rig::Ref<GameServicesManager> instance;
    static inline std::string platform;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("GameServicesManager", &ResetState);
};
