/*
 * Enters the tutorial's component types and two methods of the stage handler in the engine's
 * registries under string names.
 */
#include "game/tutorial/TutorialComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialMarkers.h"

namespace Caseworks::Tutorial {

void TutorialComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<TutorialController>("TutorialController");
    ComponentTypes::Register<TutorialTag>("TutorialTag");
    ComponentTypes::Register<TutorialStageHandler>("TutorialStageHandler");
    // The string is the name a panel's button is bound by, so renaming the method in C++ must
    // leave it unchanged, or the button no longer finds its method.
    Methods::Register<TutorialStageHandler>("TutorialStageHandler", "CompleteStage",
                                            &TutorialStageHandler::CompleteStage);
    Methods::Register<TutorialStageHandler>("TutorialStageHandler", "SkipTutorial",
                                            &TutorialStageHandler::SkipTutorial);
    ComponentTypes::Register<TutorialSceneEvent>("TutorialSceneEvent");
    ComponentTypes::Register<TutorialBlockButtonsController>("TutorialBlockButtonsController");
}

}  // namespace Caseworks::Tutorial
