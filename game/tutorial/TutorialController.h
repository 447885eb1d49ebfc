#pragma once
// TutorialController: the first-run guided tour, on the scene object tagged "TutorialSystem"
// in the main room. When the room first comes up for a player whose record says the tour was
// never passed, it raises TutorialController::isPlaying, gives the player the first order and
// the starter kit (in place of his orders and inventory) and shows stage 0. The 57 stages
// (TutorialStages) are shown one at a time; the object survives scene loads while the tour
// runs (a copy brought by a later load removes itself). Finishing or skipping marks the
// record as past the tour, saves it, clears every hook the tour armed and loads the room.
//
// It also blocks and unblocks buttons for the stages, and finds screen objects by their
// TutorialTag. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/TutorialController.h"

namespace Caseworks::Data {
class Inventory;
class OrdersSystem;
}  // namespace Caseworks::Data

namespace Caseworks::Tutorial {

class TutorialController;

// One display of a stage: its number (raised by one each time one of its own-next handlers
// fires), its panel and the handlers built for it.
struct StageContext {
    int index = 0;
    rig::Ref<rig::GameObject> StageObject;
    rig::Ref<TutorialController> controller;
    // The handlers of the stage, each built once and reused (by name).
    std::vector<std::pair<std::string, std::function<void()>>> handlers;

    // Removes the stage panel (nothing when it is gone already).
    void RemovePanel();
    // Raises the number and displays that stage.
    void OwnNext();
    // The handler built under `name`, made by `make` the first time.
    const std::function<void()>& Handler(const std::string& name,
                                         const std::function<std::function<void()>()>& make);
};

class TutorialController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TutorialController";
    static constexpr const char* kObjectTag = "TutorialSystem";
    static constexpr int kStageCount = 57;
    static constexpr int kMainScene = 1;

    // The tour is running (the flag the other screens read).
    static inline bool& isPlaying = ::TutorialController::isPlaying;
    // The controller that passed the copy check at its creation.
    static inline rig::Ref<TutorialController> Instance;

    int ActiveTutorialStage = 0;
    // Entry i: the panel template of stage i.
    std::vector<rig::Ref<rig::GameObject>> StagePrefabs;
    std::vector<rig::Ref<rig::Button>> buttonsCache;

    template <class V>
    void Fields(V& v) {
        v("StagePrefabs", StagePrefabs);
    }

    void Start() override;

    void StartTutorial();
    // The first order and the starter kit in place of the record's orders and inventory.
    void ProcessUserByTutorial();
    // Shows the stage's panel under "Canvas" and sets the stage up on the next frame. A
    // number outside the templates shows nothing and logs the error.
    void DisplayStage(int index);
    void NextStage();
    void FinishTutorial();
    void SkipTheTutorial() { FinishTutorial(); }
    // Clears every hook the tour may have armed in the other screens.
    static void ClearEvents();

    // Makes every active button under "Canvas" unclickable but those passing the test (made
    // clickable); the others become the cache.
    std::vector<rig::Ref<rig::Button>> DisableAllButtons(
        const std::function<bool(const rig::Button*)>& test);
    // The same under any root, leaving the cache alone.
    static std::vector<rig::Ref<rig::Button>> DisableAllButtons(
        rig::GameObject* root, const std::function<bool(const rig::Button*)>& test);
    // Makes every unclickable active button under the root clickable; all buttons found.
    static std::vector<rig::Ref<rig::Button>> EnableAllButtons(rig::GameObject* root);
    // The cached buttons that still exist clickable again (never the workshop blocker's).
    void EnableCachedButtons();

    // The last live active object whose TutorialTag carries the tag, or null.
    static rig::GameObject* GetGameObjectByTutorialTag(const std::string& tag);
    // All of them in scene order; empty (none) when there is no match.
    static std::vector<rig::GameObject*> GetGameObjectsByTutorialTag(const std::string& tag);

    // The ten parts of the starter kit, fresh owned copies of the catalogue's entries; a part
    // the catalogue lacks is left out with an error in the log.
    static std::shared_ptr<Caseworks::Data::Inventory> StarterKit();
    // The first order's orders system: one order to build, with its four requirements and
    // the reward $300, 225 reputation, 180 experience.
    static std::shared_ptr<Caseworks::Data::OrdersSystem> FirstOrders(int level);

private:
    static inline const bool kReset = rig::ProcessState::OnReset("Tutorial", [] {
        Instance = nullptr;
        ::TutorialController::isPlaying = false;
    });
};

}  // namespace Caseworks::Tutorial
