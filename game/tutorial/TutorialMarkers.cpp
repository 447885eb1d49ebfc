/*
 * Holds the tour's actions until a panel button or a scene start fires them, and keeps listed
 * workshop buttons unclickable. Stage code registers an action under a scene name before the load;
 * an object starting in that scene looks it up in the static table and runs it.
 */
#include "game/tutorial/TutorialMarkers.h"

#include "engine/Log.h"
#include "game/core/ui/TutorialController.h"

namespace Caseworks::Tutorial {

void TutorialStageHandler::CompleteStage() {
    if (onComplete) onComplete();
}

void TutorialStageHandler::SkipTutorial() {
    if (onSkipTutorial) onSkipTutorial();
}

TutorialSceneEvent::Table& TutorialSceneEvent::onSceneLoadedDictionary() {
    if (!table_) table_ = std::make_unique<Table>();
    return *table_;
}

void TutorialSceneEvent::ResetTable() {
    table_ = std::make_unique<Table>();
}

bool TutorialSceneEvent::OnSceneLoaded(const std::string& scene, std::function<void()> action) {
    Table& table = onSceneLoadedDictionary();
    if (table.count(scene)) {
        rig::Debug::LogError("[TutorialSceneEvent] The scene \"" + scene +
                             "\" has an action already; the new one is refused");
        return false;
    }
    table.emplace(scene, std::move(action));
    return true;
}

void TutorialSceneEvent::RemoveEvent(const std::string& scene) {
    // Goes to the pointer directly, so removing from a table never made does not create one.
    if (table_) table_->erase(scene);
}

void TutorialSceneEvent::Start() {
    // For example, stage 6 registers "3DBuilding"; the object with that sceneName then runs the
    // action, which raises the stage to 7.
    Table& table = onSceneLoadedDictionary();
    auto it = table.find(sceneName);
    // An entry may hold an empty function, and calling that would throw.
    if (it == table.end() || !it->second) return;
    // A copy: the action may change the table.
    auto action = it->second;
    action();
}

void TutorialBlockButtonsController::Awake() {
    if (!Instance.get()) {
        Instance = rig::Ref<TutorialBlockButtonsController>(this);
    } else if (Instance.get() != this) {
        rig::Object::Destroy(this);
    }
    if (!::TutorialController::isPlaying) return;
    for (auto& ref : building3DButtons)
        if (rig::Button* b = ref.get()) b->SetInteractable(false);
}

bool TutorialBlockButtonsController::Blocks(const rig::Button* button) {
    TutorialBlockButtonsController* blocker = Instance.get();
    // Null is refused before the loop, where an empty reference would otherwise compare equal to
    // it.
    if (!blocker || !button) return false;
    for (auto& ref : blocker->building3DButtons)
        if (ref.get() == button) return true;
    return false;
}

}  // namespace Caseworks::Tutorial
