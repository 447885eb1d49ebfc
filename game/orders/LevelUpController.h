#pragma once
// The level-up window ("LevelUpPanel"): it shows the old and the new level and the reward lines
// starting from zero, and runs the opener's action when it closes (the room's opens the road
// map in level-up mode).

#include <functional>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/user/UserLevel.h"

class LevelUpController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Text> OldLevel;
    rig::Ref<rig::Text> NewLevel;
    rig::Ref<rig::Image> OldLevelBadge;
    rig::Ref<rig::Image> NewLevelBadge;
    rig::Ref<rig::Text> Reputation;
    rig::Ref<rig::Text> Dollars;
    rig::Ref<rig::Text> Bitcoin;
    std::function<void()> onClose;
    Caseworks::User::UserLevel::LvlReward reward{0, 0, 0};

    void Init(const Caseworks::User::UserLevel::LvlReward& levelReward, int oldLevel, int newLevel,
              std::function<void()> onCloseAction);
    // The close button: runs the kept action once, then removes the window.
    void Close();

    template <class V>
    void Fields(V& v) {
        v("OldLevel", OldLevel);
        v("NewLevel", NewLevel);
        v("OldLevelBadge", OldLevelBadge);
        v("NewLevelBadge", NewLevelBadge);
        v("Reputation", Reputation);
        v("Dollars", Dollars);
        v("Bitcoin", Bitcoin);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(OldLevel);
        map.Remap(NewLevel);
        map.Remap(OldLevelBadge);
        map.Remap(NewLevelBadge);
        map.Remap(Reputation);
        map.Remap(Dollars);
        map.Remap(Bitcoin);
    }
};

// Registers the orders' window types and sets the main room's hooks for them.
class OrdersComponents {
public:
    static void Register();
};
