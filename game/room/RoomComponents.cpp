/*
 * Makes the room's component types and selected methods reachable by text name, and connects the
 * parts overview to the room. Register enters each type under its name, and methods under that
 * same type name plus their own. UpgradeComponents adds its entries near the end. The last two
 * statements set hooks on OverviewController and MainController: one supplies the local player's
 * computers, the other fills an overview window for a given index. The hooks only run when called,
 * so no player has to be loaded while Register runs.
 */
#include "game/room/RoomComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/catalogue/ui/OverviewController.h"
#include "game/room/MainController.h"
#include "game/room/PCCaseController.h"
#include "game/room/PCContextMenuController.h"
#include "game/room/RoomDecorations.h"
#include "game/room/RoomUpgrades.h"
#include "game/room/SellPCController.h"
#include "game/user/DataBaseController.h"

void RoomComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<MainController>("MainController");
    // The compiler checks the method pointer but not the two texts, so a misspelt name still
    // builds. The first text has to match the name the type was registered under, and renaming a
    // method in code leaves its text as it was.
    Methods::Register<MainController>("MainController", "GenerateRoom",
                                      &MainController::GenerateRoom);
    Methods::Register<MainController>("MainController", "GenerateUI", &MainController::GenerateUI);
    Methods::Register<MainController>("MainController", "GenerateSceneFromSave",
                                      &MainController::GenerateSceneFromSave);
    Methods::Register<MainController>("MainController", "EditActivePC",
                                      &MainController::EditActivePC);
    Methods::Register<MainController>("MainController", "RunActivePC",
                                      &MainController::RunActivePC);
    Methods::Register<MainController>("MainController", "OverclockActivePC",
                                      &MainController::OverclockActivePC);
    Methods::Register<MainController>("MainController", "OverviewActivePC",
                                      &MainController::OverviewActivePC);
    Methods::Register<MainController>("MainController", "DisassembleActivePC",
                                      &MainController::DisassembleActivePC);
    Methods::Register<MainController>("MainController", "SellActivePC",
                                      &MainController::SellActivePC);
    Methods::Register<MainController>("MainController", "ShowFX", &MainController::ShowFX);
    Methods::Register<MainController>("MainController", "CreateNewPC",
                                      &MainController::CreateNewPC);
    Methods::Register<MainController>("MainController", "ResetAllTableStates",
                                      &MainController::ResetAllTableStates);
    Methods::Register<MainController>("MainController", "CloseContextMenu",
                                      &MainController::CloseContextMenu);
    // Each panel opener has an entry of its own; a new one can be found by name only after a line
    // like these is added.
    Methods::Register<MainController>("MainController", "OpenOrdersPanel",
                                      &MainController::OpenOrdersPanel);
    Methods::Register<MainController>("MainController", "OpenOrdersPanelInfo",
                                      &MainController::OpenOrdersPanelInfo);
    Methods::Register<MainController>("MainController", "OpenRoadMap",
                                      &MainController::OpenRoadMap);
    Methods::Register<MainController>("MainController", "OpenSkillsPanel",
                                      &MainController::OpenSkillsPanel);
    Methods::Register<MainController>("MainController", "OpenContractsPanel",
                                      &MainController::OpenContractsPanel);
    Methods::Register<MainController>("MainController", "OpenGSCPanel",
                                      &MainController::OpenGSCPanel);
    Methods::Register<MainController>("MainController", "OpenOnlineShop",
                                      &MainController::OpenOnlineShop);
    Methods::Register<MainController>("MainController", "OpenExchangePanel",
                                      &MainController::OpenExchangePanel);
    Methods::Register<MainController>("MainController", "OpenInnovationBoxPanel",
                                      &MainController::OpenInnovationBoxPanel);
    Methods::Register<MainController>("MainController", "OpenDarkNetPanel",
                                      &MainController::OpenDarkNetPanel);
    Methods::Register<MainController>("MainController", "OpenTradingPanel",
                                      &MainController::OpenTradingPanel);
    Methods::Register<MainController>("MainController", "OpenBattlePanel",
                                      &MainController::OpenBattlePanel);
    Methods::Register<MainController>("MainController", "OpenFortuneWheelPanel",
                                      &MainController::OpenFortuneWheelPanel);
    Methods::Register<MainController>("MainController", "OpenSettingsPanel",
                                      &MainController::OpenSettingsPanel);
    Methods::Register<MainController>("MainController", "OpenSantaGamePanel",
                                      &MainController::OpenSantaGamePanel);
    Methods::Register<MainController>("MainController", "OpenCoronaGamePanel",
                                      &MainController::OpenCoronaGamePanel);
    // No methods are entered for the case and the table: they react through engine callbacks such
    // as the mouse handlers. PlaceOnTable therefore stays a call made from code.
    ComponentTypes::Register<PCCaseController>("PCCaseController");
    ComponentTypes::Register<TableController>("TableController");
    ComponentTypes::Register<MainCameraController>("MainCameraController");
    // The three setters take no argument, while SetState takes an enum and has no entry, so by
    // name each camera state is picked through its own method.
    Methods::Register<MainCameraController>("MainCameraController", "SetMainState",
                                            &MainCameraController::SetMainState);
    Methods::Register<MainCameraController>("MainCameraController", "SetSettingsState",
                                            &MainCameraController::SetSettingsState);
    Methods::Register<MainCameraController>("MainCameraController", "SetPCContextState",
                                            &MainCameraController::SetPCContextState);
    ComponentTypes::Register<MainCanvasController>("MainCanvasController");
    // RoomContextMenu::Show and Hide are free functions without an entry; by name only these two
    // canvas methods are offered.
    Methods::Register<MainCanvasController>("MainCanvasController", "ShowPCContextMenu",
                                            &MainCanvasController::ShowPCContextMenu);
    Methods::Register<MainCanvasController>("MainCanvasController", "HidePCContextMenu",
                                            &MainCanvasController::HidePCContextMenu);
    ComponentTypes::Register<PCContextMenuController>("PCContextMenuController");
    // Needs no argument because it reads the active computer itself, and it returns without a
    // change when none is active. ListAnimation has no entry, since it depends on the list of
    // lines built there.
    Methods::Register<PCContextMenuController>("PCContextMenuController", "GenerateNewHWList",
                                               &PCContextMenuController::GenerateNewHWList);
    ComponentTypes::Register<PCSelectController>("PCSelectController");
    Methods::Register<PCSelectController>("PCSelectController", "Close",
                                          &PCSelectController::Close);
    // The text repeats the method's spelling letter for letter, and a lookup by name has to use
    // the same letters.
    Methods::Register<PCSelectController>("PCSelectController", "CloseImmidiately",
                                          &PCSelectController::CloseImmidiately);
    ComponentTypes::Register<SellPCController>("SellPCController");
    Methods::Register<SellPCController>("SellPCController", "Sell", &SellPCController::Sell);
    // The cast names the Close that takes no arguments and returns nothing, so the choice stays
    // fixed whatever other overloads of Close exist.
    Methods::Register<SellPCController>(
        "SellPCController", "Close",
        static_cast<void (SellPCController::*)()>(&SellPCController::Close));
    ComponentTypes::Register<DisassembleController>("DisassembleController");
    Methods::Register<DisassembleController>("DisassembleController", "Disassemble",
                                             &DisassembleController::Disassemble);
    // The cast picks the Close without arguments here too.
    Methods::Register<DisassembleController>(
        "DisassembleController", "Close",
        static_cast<void (DisassembleController::*)()>(&DisassembleController::Close));
    // These three need no method entries: LampToggle answers a press, ChristmasLights starts its
    // own coroutine in Start, and FurnitureDetails works in Update.
    ComponentTypes::Register<LampToggle>("LampToggle");
    ComponentTypes::Register<ChristmasLights>("ChristmasLights");
    ComponentTypes::Register<FurnitureDetails>("FurnitureDetails");
    // This joins the MainController entries made at the top; the type is not registered again, as
    // the type name alone ties the entry to it.
    Methods::Register<MainController>("MainController", "OpenRoomUpgrade",
                                      &MainController::OpenRoomUpgrade);
    // The room and monitor shops and the head-up display.
    UpgradeComponents::Register();
    Methods::Register<MainController>("MainController", "OpenPCSelect",
                                      &MainController::OpenPCSelect);
    Methods::Register<MainController>("MainController", "OpenScene", &MainController::OpenScene);
    // The parts overview of a computer: the computers of the local player's inventory, the
    // window filled for the one on the work table.
    OverviewController::computersInUse =
        []() -> const std::vector<std::shared_ptr<Caseworks::Data::PC>>* {
        // Looked up on each call, so the list follows the current local user. Null means there is
        // no user or no inventory, while an empty list means an inventory without computers. The
        // pointer leads to the inventory's own vector, not a copy, so it must not be kept beyond
        // the inventory's life, and adding or removing computers can invalidate iterators taken
        // from it.
        auto user = Caseworks::User::DataBaseController::localUser();
        auto inv = user ? user->GetInventory() : nullptr;
        return inv ? &inv->pc : nullptr;
    };
    // The window must not be null; one without an OverviewController is left as it is.
    MainController::showOverview = [](rig::GameObject* w, int index) {
        if (auto* o = w->GetComponent<OverviewController>()) {
            // Initialize receives the index and ShowItems does not, so the computer has to be set
            // before the items are shown.
            o->Initialize(index);
            o->ShowItems();
        }
    };
}
