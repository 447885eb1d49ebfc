/*
 * Makes the workshop's classes reachable by string: component types are entered under the names
 * given here, and the methods that its scene and templates bind are entered as member pointers.
 * The same function installs a reset for the static drag state and fills two hooks of the main
 * room, which carry the next visit's mode and computer index into BuildingController. It ends by
 * passing on to RegisterWorkshopPeriphery for further types. It has to run before anything looks
 * up these names or calls the two hooks.
 */
#include "game/workshop/WorkshopComponents.h"

#include "engine/ProcessState.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Templates.h"
#include "game/room/MainController.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/BuildingFlex.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/Cover.h"
#include "game/workshop/DragNDrop3D.h"
#include "game/workshop/DragNDropItem.h"
#include "game/workshop/RemovingController.h"
#include "game/workshop/SlotAnchors.h"
#include "game/workshop/WorkshopPeriphery.h"

void WorkshopComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The string is the key that stored data uses, so a renamed class still has to keep it.
    ComponentTypes::Register<BuildingController>("BuildingController");
    using BC = BuildingController;
    Methods::Register<BC>("BuildingController", "Close", &BC::Close);
    Methods::Register<BC>("BuildingController", "OpenShopForCategory", &BC::OpenShopForCategory);
    Methods::Register<BC>("BuildingController", "ReturnToMainMenu", &BC::ReturnToMainMenu);
    // The cast settles on the form of ChangeActiveCategory that takes an int; the bare address of
    // an overloaded method would not tell the template which one to take.
    Methods::Register<BC>("BuildingController", "ChangeActiveCategory",
                          static_cast<void (BC::*)(int)>(&BC::ChangeActiveCategory));
    Methods::Register<BC>("BuildingController", "NextCategory", &BC::NextCategory);
    Methods::Register<BC>("BuildingController", "PrevCategory", &BC::PrevCategory);
    Methods::Register<BC>("BuildingController", "StartBuilding", &BC::StartBuilding);
    Methods::Register<BC>("BuildingController", "StartEditing", &BC::StartEditing);
    Methods::Register<BC>("BuildingController", "UpdateInventory", &BC::UpdateInventory);
    Methods::Register<BC>("BuildingController", "SizeValueChangeCheck", &BC::SizeValueChangeCheck);
    Methods::Register<BC>("BuildingController", "RotateValueChangeCheck",
                          &BC::RotateValueChangeCheck);
    Methods::Register<BC>("BuildingController", "Construct", &BC::Construct);
    Methods::Register<BC>("BuildingController", "BruteClose", &BC::BruteClose);
    Methods::Register<BC>("BuildingController", "ContinueBuilding", &BC::ContinueBuilding);
    Methods::Register<BC>("BuildingController", "ConfirmColor", &BC::ConfirmColor);

    ComponentTypes::Register<CameraMovement>("CameraMovement");
    ComponentTypes::Register<MainMenuButtonController>("MainMenuButtonController");
    ComponentTypes::Register<DragHWButtonController>("DragHWButtonController");
    // ChangeToSelect takes two values, which an event's binding cannot pass: the scene's
    // buttons bind the unselected look only.
    Methods::Register<MainMenuButtonController>("ChangeToUnSelect",
                                                &MainMenuButtonController::ChangeToUnSelect);
    ComponentTypes::Register<PCCaseManager>("PCCaseManager");
    ComponentTypes::Register<MotherBoardController>("MotherBoardController");
    ComponentTypes::Register<CupController>("CupController");
    Methods::Register<CupController>("CupController", "HideCup", &CupController::HideCup);
    ComponentTypes::Register<ScrewController>("ScrewController");
    ComponentTypes::Register<NumPadController>("NumPadController");
    ComponentTypes::Register<MouseActions>("MouseActions");
    ComponentTypes::Register<BuildingFlex>("BuildingFlex");
    ComponentTypes::Register<DragNDropItem>("DragNDropItem");
    ComponentTypes::Register<DragNDrop3D>("DragNDrop3D");
    ComponentTypes::Register<RemovingController>("RemovingController");
    Methods::Register<RemovingController>("RemovingController", "RemovedByClip",
                                          &RemovingController::RemovedByClip);
    // These values are static members, so they outlive the components that set them. Without this
    // reset a drag left unfinished in one run would still be seen by the next.
    rig::ProcessState::OnReset("WorkshopDrag", [] {
        DragNDropItem::canDrag = true;
        DragNDropItem::inAR = nullptr;
        DragNDrop3D::targetTag.clear();
        RemovingController::removingButton.reset();
    });
    // The main room tells the workshop what the next visit does before it loads it.
    MainController::setBuildingMode = [](int mode) {
        // Only 1 selects the editor. Any other number, such as 0 or 2, gives the builder.
        BuildingController::buildingMode = mode == 1 ? BuildingMode::Editor : BuildingMode::Builder;
    };
    // The index is stored as given and is separate from the mode, so the two hooks can be called
    // in either order.
    MainController::setEditoringPCIndex = [](int index) {
        BuildingController::EditoringPCIndex = index;
    };
    // BuildingController has a "Close" entry as well, so the type given with the method is what
    // tells the two apart.
    ComponentTypes::Register<BuildingExceptionPanelController>("BuildingExceptionPanelController");
    Methods::Register<BuildingExceptionPanelController>("BuildingExceptionPanelController", "Close",
                                                        &BuildingExceptionPanelController::Close);
    RegisterWorkshopPeriphery();
}
