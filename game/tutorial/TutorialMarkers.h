#pragma once
// The small components the tutorial places on screens it does not own (scene data):
//  - TutorialTag: marks an object with a tutorial tag, so the tour finds the one button it
//    leaves clickable (TutorialController::GetGameObjectByTutorialTag);
//  - TutorialStageHandler: on every stage panel, runs the action the tour gave it when the
//    panel's complete or skip button is pressed;
//  - TutorialSceneEvent: in a scene the tour enters by a scene load; when it starts it runs
//    the action registered for its scene name. The static table of scene name to action
//    carries the tour across the load; the end of the tour replaces it by an empty one;
//  - TutorialBlockButtonsController: in the workshop, keeps its listed buttons unclickable
//    for as long as the tour runs.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Selectable.h"

namespace Caseworks::Tutorial {

class TutorialTag : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TutorialTag";
    std::string tag;

    template <class V>
    void Fields(V& v) {
        v("tag", tag);
    }
};

class TutorialStageHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TutorialStageHandler";

    template <class V>
    void Fields(V&) {}

    void OnComplete(std::function<void()> action) { onComplete = std::move(action); }
    void OnSkipTutorial(std::function<void()> action) { onSkipTutorial = std::move(action); }
    // The complete and skip buttons call these; an action never set does nothing.
    void CompleteStage();
    void SkipTutorial();

private:
    std::function<void()> onComplete;
    std::function<void()> onSkipTutorial;
};

class TutorialSceneEvent : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TutorialSceneEvent";
    using Table = std::map<std::string, std::function<void()>>;

    // The scene this object stands for: "3DBuilding" in the workshop, "Main" in the room.
    std::string sceneName;

    template <class V>
    void Fields(V& v) {
        v("sceneName", sceneName);
    }

    // Adds the entry scene -> action (creating the table first when there is none). A name
    // already in the table is refused with an error, the first action staying; false then.
    static bool OnSceneLoaded(const std::string& scene, std::function<void()> action);
    // Removes the entry of that name; nothing when there is none.
    static void RemoveEvent(const std::string& scene);
    // The table, created empty on first use.
    static Table& onSceneLoadedDictionary();
    // Replaces the table by a new empty one (the end of the tour).
    static void ResetTable();

    // Runs the entry of sceneName when there is one; the entry stays.
    void Start() override;

private:
    static inline std::unique_ptr<Table> table_;
    static inline const bool kReset =
        rig::ProcessState::OnReset("TutorialSceneEvent", [] { table_.reset(); });
};

class TutorialBlockButtonsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TutorialBlockButtonsController";

    std::vector<rig::Ref<rig::Button>> building3DButtons;
    static inline rig::Ref<TutorialBlockButtonsController> Instance;

    template <class V>
    void Fields(V& v) {
        v("building3DButtons", building3DButtons);
    }

    // Registers itself (a second blocker removes its component, keeping the object) and,
    // while the tour runs, makes its buttons unclickable.
    void Awake() override;
    // Whether the button is one of the registered blocker's.
    static bool Blocks(const rig::Button* button);

private:
    static inline const bool kReset =
        rig::ProcessState::OnReset("TutorialBlockButtonsController", [] { Instance = nullptr; });
};

}  // namespace Caseworks::Tutorial
