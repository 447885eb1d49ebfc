#include "game/os/SoftwareController.h"

#include "engine/scene/ComponentTypes.h"
#include "game/room/MainController.h"

void OSComponents::Register() {
    rig::ComponentTypes::Register<SoftwareController>("SoftwareController");
    MainController::bindOSWindow = [](rig::GameObject* window,
                                      std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        if (auto* c = window->GetComponent<SoftwareController>()) {
            c->pc = std::move(pc);
            c->pcReferenceID = index;
        }
    };
    MainController::setOverclockingPC = [](std::shared_ptr<Caseworks::Data::PC> pc, int index) {
        OverclockingController::activePC = std::move(pc);
        OverclockingController::PCReferenceID = index;
    };
}
