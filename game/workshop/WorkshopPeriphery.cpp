/*
 * Enters the workshop's side components, and the methods bound by name, in the same registries as
 * the main workshop types. Separately from that, a constant set up at program start installs a
 * reset that returns the static state of these components to its starting values.
 * RegisterWorkshopPeriphery itself changes none of that state, so calling it does not stand in for
 * a reset.
 */
#include "game/workshop/WorkshopPeriphery.h"

#include "engine/ProcessState.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/workshop/CasePainting.h"
#include "game/workshop/SessionMode.h"
#include "game/workshop/ThermalPaste.h"
#include "game/workshop/WorkshopSidePanels.h"

namespace {
// The constant exists for the side effect of its initialiser: OnReset takes the function while
// static objects are being set up, before RegisterWorkshopPeriphery is called.
const bool kReset = rig::ProcessState::OnReset("WorkshopPeriphery", [] {
    TGSpreadController::spreadingSkill = nullptr;
    // An empty function rather than null, so it can be called before a colour button has been
    // chosen; calling an empty std::function would throw.
    ColorPCController::deselectLastColorButton = [] {};
    CasePaintLayers::ForgetVisit();
    SessionController::currentSessinState = SessionState::Building3D;
    // The three platform hooks are cleared before ARPlatform::Reset, so the reset runs with none
    // of them set.
    ARPlatform::availability = nullptr;
    ARPlatform::cameraPermission = nullptr;
    ARPlatform::raycastPlanes = nullptr;
    ARPlatform::Reset();
});
}  // namespace

// The mention of kReset in the body counts as a use of the constant, which otherwise nothing in
// the code reads.
void RegisterWorkshopPeriphery() {
    (void)kReset;
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<TGSpreadController>("TGSpreadController");
    ComponentTypes::Register<TGSpreadDrawer>("TGSpreadDrawer");
    Methods::Register<TGSpreadController>("TGSpreadController", "Confirm",
                                          &TGSpreadController::Confirm);

    ComponentTypes::Register<ColorPCController>("ColorPCController");
    Methods::Register<ColorPCController>("ColorPCController", "ChangeColor",
                                         &ColorPCController::ChangeColor);
    ComponentTypes::Register<BuildingHelper>("BuildingHelper");
    Methods::Register<BuildingHelper>("BuildingHelper", "TogglePalette",
                                      &BuildingHelper::TogglePalette);
    ComponentTypes::Register<CasePaintBrush>("CasePaintBrush");
    ComponentTypes::Register<PaintToolButton>("PaintToolButton");
    Methods::Register<PaintToolButton>("PaintToolButton", "Choose", &PaintToolButton::Choose);
    ComponentTypes::Register<PaintController>("PaintController");
    using PC = PaintController;
    // The bound strings match the method names exactly, including the lower-case first letter of
    // isPainting and applyPainting. A binding has to spell them the same way.
    Methods::Register<PC>("PaintController", "OpenPaintMode", &PC::OpenPaintMode);
    Methods::Register<PC>("PaintController", "ClosePaintMode", &PC::ClosePaintMode);
    Methods::Register<PC>("PaintController", "isPainting", &PC::isPainting);
    Methods::Register<PC>("PaintController", "applyPainting", &PC::applyPainting);
    Methods::Register<PC>("PaintController", "ApplyBrushSize", &PC::ApplyBrushSize);

    ComponentTypes::Register<SessionController>("SessionController");
    Methods::Register<SessionController>("SessionController", "ChangeARState",
                                         &SessionController::ChangeARState);
    // From here to ARAnchorManager the types are entered without methods, so they can be created
    // by name but offer nothing here for an event to bind.
    ComponentTypes::Register<ARSession>("ARSession");
    ComponentTypes::Register<ARSessionController>("ARSessionController");
    ComponentTypes::Register<BuildingSession3D>("BuildingSession3D");
    ComponentTypes::Register<Rotator>("Rotator");
    ComponentTypes::Register<RotateObject>("RotateObject");
    ComponentTypes::Register<ReferencePointManager>("ReferencePointManager");
    ComponentTypes::Register<ARSessionOrigin>("ARSessionOrigin");
    ComponentTypes::Register<ARRaycastManager>("ARRaycastManager");
    ComponentTypes::Register<ARPlaneManager>("ARPlaneManager");
    ComponentTypes::Register<ARAnchorManager>("ARAnchorManager");

    ComponentTypes::Register<BuildingRewardController>("BuildingRewardController");
    ComponentTypes::Register<BuildingSceneShopController>("BuildingSceneShopController");
    // The bound name is "OpenShop", but the method behind it is OpenShopButton, which calls
    // OpenShop and drops the window it returns. This gives the event a method with no result.
    Methods::Register<BuildingSceneShopController>("BuildingSceneShopController", "OpenShop",
                                                   &BuildingSceneShopController::OpenShopButton);
    ComponentTypes::Register<ObjectTransparency>("ObjectTransparency");
    ComponentTypes::Register<RawDrawer>("RawDrawer");
}
