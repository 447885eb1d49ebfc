#pragma once
// The two shops of the main room that change the room itself:
//
// UpgradeRoomController, the room browser (a panel of the main scene, inactive until opened):
// steps through the scene's room presets (GameController::roomPresets). A room is bought once
// with dollars and can be selected again at any time; it sets how many computers the player
// may keep and which room the main scene builds.
//
// UpgradeMonitorController, the monitor shop (the window "UpgradeMonitorPanel", opened by a
// tap on the work table): steps through its monitor presets, bought with bitcoin and
// selectable again once bought. The chosen monitor is copied into the player's property.
//
// Both lock presets behind the player's level, save the player record after each change and
// rebuild the main room. A preset is addressed by its index in its list: that index is what
// the player record stores (Property.roomId, openedRooms, Property.monitor.prefabId,
// openedMonitors). Main thread only.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/core/ui/LayoutRebuild.h"
#include "game/pcmodel/Property.h"

class UpgradeRoomController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "UpgradeRoomController";
    static constexpr const char* kShowClip = "UpgradeRoomPanelShow";
    static constexpr const char* kHideClip = "UpgradeRoomPanelHide";
    static constexpr const char* kImageClip = "RoomImageBounce";

    int activeRoomId = 0;                   // the preset on display
    rig::Ref<rig::GameObject> roomImage;    // an Image and an Animation
    rig::Ref<rig::GameObject> buyButton;    // a Button; children "Text", "Done", "LoadingCircle"
    rig::Ref<rig::GameObject> LockedPanel;  // the room before is not bought
    rig::Ref<rig::Button> selectBtn;
    rig::Ref<rig::GameObject> selectedRoom;  // marks the current room
    rig::Ref<rig::GameObject> lockedLvl;     // the level lock
    rig::Ref<rig::Text> lockedLvlValue;

    // Shown: the preset on display again (and taps on the 3D room switched off while the panel
    // covers it). First start: the room after the player's own.
    void OnEnable() override;
    void Start() override;

    void NextRoom();
    void PreviousRoom();
    void Buy();
    void SelectRoom();
    void Close();
    // The first preset unlocked at that level; a level no preset carries keeps the preset on
    // display.
    void ShowRoomByLvl(int lvl);
    void ShowRoom();
    void RoomCheck();

    void SetButtonDone();
    void UnSetButtonDone();
    void SetRoomLocked();
    void SetSelected();
    void SetRoomUnlocked();
    void SetLockByLvl();

    template <class V>
    void Fields(V& v) {
        v("activeRoomId", activeRoomId);
        v("roomImage", roomImage);
        v("buyButton", buyButton);
        v("LockedPanel", LockedPanel);
        v("selectBtn", selectBtn);
        v("selectedRoom", selectedRoom);
        v("lockedLvl", lockedLvl);
        v("lockedLvlValue", lockedLvlValue);
    }

private:
    const std::vector<RoomPreset>* Presets() const;
    const RoomPreset* Active() const;
    // The capacity test of Buy and SelectRoom: false (and the error shown) when the player
    // owns more computers than the room takes.
    bool RoomHoldsComputers(const RoomPreset& preset) const;
    void Rebuild();
    void ShowBuyButton(bool on);
};

class UpgradeMonitorController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "UpgradeMonitorController";
    static constexpr const char* kHideClip = "UpgradeMonitorPanelHide";
    static constexpr const char* kOpenedKey = "MonitorPanelOpened[45]";

    rig::Ref<rig::GameObject> MonitorsPanel;  // one picture per preset, in preset order
    rig::Ref<rig::Text> MonitorModel;
    rig::Ref<rig::Text> MonitorFrequency;
    rig::Ref<rig::Text> MonitorResolution;
    rig::Ref<rig::Text> MonitorSize;
    rig::Ref<rig::Text> MonitorMatrix;
    rig::Ref<LockedByLvlHandler> lockbyLvl;
    rig::Ref<rig::Button> BuyButton;
    rig::Ref<rig::Button> LeftButton;
    rig::Ref<rig::Button> RightButton;
    rig::Ref<rig::Text> BuyPrice;
    rig::Ref<rig::GameObject> RequirementPanel;
    rig::Ref<rig::GameObject> AlreadyHavePanel;
    rig::Ref<LayoutRebuild> RequirementLayoutRebuild;
    rig::Ref<rig::Button> selectButton;  // its first child carries the label
    int activeMonitorIndex = 0;
    std::vector<Caseworks::Data::Monitor> monitorPresets;

    void Start() override;

    void GenerateUI();
    // The first preset unlocked at that level; a level no preset carries keeps the preset on
    // display.
    void ShowMonitorByLvl(int lvl);
    void Select();
    void Close();
    void CheckMonitor();
    // The buy button's action.
    void Purchase();

    // "∞" for no limit, else the number and "Hz".
    static std::string FrequencyText(int frequencyLimit);

    template <class V>
    void Fields(V& v) {
        v("MonitorsPanel", MonitorsPanel);
        v("MonitorModel", MonitorModel);
        v("MonitorFrequency", MonitorFrequency);
        v("MonitorResolution", MonitorResolution);
        v("MonitorSize", MonitorSize);
        v("MonitorMatrix", MonitorMatrix);
        v("lockbyLvl", lockbyLvl);
        v("BuyButton", BuyButton);
        v("LeftButton", LeftButton);
        v("RightButton", RightButton);
        v("BuyPrice", BuyPrice);
        v("RequirementPanel", RequirementPanel);
        v("AlreadyHavePanel", AlreadyHavePanel);
        v("RequirementLayoutRebuild", RequirementLayoutRebuild);
        v("selectButton", selectButton);
        v("activeMonitorIndex", activeMonitorIndex);
        v("monitorPresets", monitorPresets);
    }

private:
    bool Owned(int index) const;
    void Step(int by);
};

// The types of the room and monitor shops and of the head-up display, for scene data; the
// room's controller reaches the room browser through its hook.
struct UpgradeComponents {
    static void Register();
};
