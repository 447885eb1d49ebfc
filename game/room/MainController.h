#pragma once
// The main room scene's controller (on "Scene Controller"): builds the room the player's
// property selects, one case object per owned computer at the room's waypoints, and the
// current monitor on the work table; fills the header; answers level-ups with the level-up
// window and then the road map; runs the privacy prompt that arms the daily-reward check;
// and offers the operations the room's buttons call (computer actions, window and scene
// openers).
//
// Windows open by alias through the window registry. A window or scene that is not made
// yet is not an error the player can do anything about: the registry's error is logged
// and a small "coming later" notice is shown, and the room carries on.
//
// Main thread only. May include: engine, services, core (with the player record), catalogue
// and pcmodel; the subsystems above it (workshop, os, orders, ...) reach it through the
// hooks below, which they set when they are built into the game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Graphic.h"
#include "game/core/base/Singletone.h"
#include "game/room/RoomRecords.h"
#include "game/user/UserLevel.h"

namespace Caseworks::Data {
class PC;
}

class MainController : public Singletone<MainController> {
public:
    static constexpr const char* kTypeName = "MainController";
    static constexpr int kWorkshopScene = 10;
    static constexpr int kFriendsScene = 2;
    static constexpr int kOverclockingScene = 7;

    // ---- scene settings
    std::vector<RoomEP> rooms;
    std::vector<PCCaseEP> pcCases;
    std::vector<rig::Ref<rig::GameObject>> monitors;
    rig::Ref<rig::Image> personImage;
    rig::Ref<rig::GameObject> miningController;
    rig::Ref<rig::GameObject> WheelButton;
    rig::Ref<rig::GameObject> SantaButton;
    rig::Ref<rig::GameObject> roomUpgradePanel;
    rig::Ref<rig::GameObject> MonitorTipBlinking;
    rig::Ref<rig::Image> AvatarImage;
    rig::Ref<rig::Text> UserName;
    rig::Ref<rig::GameObject> contractsPanelPrefab;
    rig::Ref<rig::GameObject> tradingPanelPrefab;
    rig::Ref<rig::GameObject> battlePanelPrefab;
    // The small notice for a window or scene not made yet.
    rig::Ref<rig::GameObject> comingLaterPrefab;
    // The computer picker, for choosing the computer to put on the work table.
    rig::Ref<rig::GameObject> pcSelectPanelPrefab;

    // ---- state for the whole run
    static inline bool OpenOrdersPanelOnStart = false;
    static inline bool OpenOrdersPanelInfoOnStart = false;
    static inline rig::Ref<rig::GameObject> roomObject;
    static inline int activePCIndex = -1;
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("MainController", [] {
        OpenOrdersPanelOnStart = false;
        OpenOrdersPanelInfoOnStart = false;
        roomObject.reset();
        activePCIndex = -1;
    });

    // Hooks: the room sits below the workshop, the orders and the operating system, and calls
    // them only through these, which those higher subsystems set when they register. Windows
    // of the room's own layer and below are opened and filled directly.
    //
    // Set by the orders' daily reward: its description brought up to date.
    static inline std::function<void()> onUpdateDescription = [] {};
    // What the workshop is told before it loads (its controller installs these when it is
    // built into the game): the building mode (0 builder, 1 editor) and the computer to edit.
    static inline std::function<void(int)> setBuildingMode;
    static inline std::function<void(int)> setEditoringPCIndex;
    // Set by the orders: the translated order texts rebuilt, the level-up window filled
    // (reward, old level, new level, on-close action), the road map readied and shown.
    static inline std::function<void()> generateOrderTranslations;
    static inline std::function<void(rig::GameObject*, const Caseworks::User::UserLevel::LvlReward&,
                                     int, int, std::function<void()>)>
        initLevelUp;
    static inline std::function<void(rig::GameObject*)> roadMapLevelUp;
    // Set by the operating system: its monitor window bound to a computer and its index,
    // and the computer the overclocking scene works on.
    static inline std::function<void(rig::GameObject*, std::shared_ptr<Caseworks::Data::PC>, int)>
        bindOSWindow;
    static inline std::function<void(std::shared_ptr<Caseworks::Data::PC>, int)> setOverclockingPC;

    void Start() override;
    void OnDestroy() override;

    void GenerateRoom();
    void InstantiatePCs();
    void GenerateUI();
    void GenerateSceneFromSave();
    void OnLevelUp(int oldLevel, int newLevel);
    void OpenRoomUpgrade(int level);

    // ---- the active computer (on the work table)
    void EditActivePC();
    void RunActivePC();
    void OverclockActivePC();
    void OverviewActivePC();
    void DisassembleActivePC();
    void SellActivePC();
    void ShowFX();
    // ---- the room
    void CreateNewPC();
    void ResetAllTableStates();
    void CloseContextMenu();
    // Opens the computer picker; the chosen computer goes onto the work table.
    void OpenPCSelect();
    // Loads a scene of the game by name ("MiningRoom", "Room_Quantum"); when it is not in
    // the game yet, the notice.
    void OpenScene(std::string name);
    // Debug only: replaces the last computer by a random one, unsaved. Bound to no control.
    void GeneratePC();
    // ---- windows and scenes
    void OpenOrdersPanel();
    void OpenOrdersPanelInfo();
    void OpenRoadMap();
    void OpenSkillsPanel();
    void OpenContractsPanel();
    void OpenGSCPanel();
    void OpenOnlineShop();
    void OpenExchangePanel();
    void OpenInnovationBoxPanel();
    void OpenDarkNetPanel();
    void OpenTradingPanel();
    // The friends screen (its own scene), behind the same network and sign-in gates.
    void OpenFriendsScreen();
    void OpenBattlePanel();
    void OpenFortuneWheelPanel();
    void OpenSantaGamePanel();
    // The game settings (shadows, energy saving, music, language, restore).
    void OpenSettingsPanel();
    void OpenCoronaGamePanel();

    // A window by alias under "Canvas"; none (error logged, notice shown) when the registry
    // has no template for it.
    rig::GameObject* OpenWindow(const std::string& alias);
    // The notice for a feature not made yet.
    void ShowComingLater();
    // Loads a scene by build index; when it is not in the game yet, the notice.
    bool LoadSceneOrNotice(int buildIndex);

    // The active computer, or none.
    static std::shared_ptr<Caseworks::Data::PC> ActivePC();

    template <class V>
    void Fields(V& v) {
        v("rooms", rooms);
        v("pcCases", pcCases);
        v("monitors", monitors);
        v("personImage", personImage);
        v("miningController", miningController);
        v("WheelButton", WheelButton);
        v("SantaButton", SantaButton);
        v("roomUpgradePanel", roomUpgradePanel);
        v("MonitorTipBlinking", MonitorTipBlinking);
        v("AvatarImage", AvatarImage);
        v("UserName", UserName);
        v("contractsPanelPrefab", contractsPanelPrefab);
        v("tradingPanelPrefab", tradingPanelPrefab);
        v("battlePanelPrefab", battlePanelPrefab);
        v("comingLaterPrefab", comingLaterPrefab);
        v("pcSelectPanelPrefab", pcSelectPanelPrefab);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(personImage);
        map.Remap(miningController);
        map.Remap(WheelButton);
        map.Remap(SantaButton);
        map.Remap(roomUpgradePanel);
        map.Remap(MonitorTipBlinking);
        map.Remap(AvatarImage);
        map.Remap(UserName);
    }

private:
    rig::Routine privacyPolicyChecker();
    void OpenUnder(const rig::Ref<rig::GameObject>& prefab);
    bool NetworkGate();
    int levelUpHandler_ = -1;
    std::weak_ptr<void> levelRecord_;
};
