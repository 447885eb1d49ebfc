#pragma once
// The daily reward: once per day of trusted time the next of five rewards is offered in a
// fixed cycle (dollars, bitcoin, skill steps, a faster monitor, a case). The trusted time is
// asked once at start-up; the main room runs the check each time it starts, and a reward
// that is due opens the window "DailyRewardPanel", whose collect button pays it once.

#include <memory>
#include <vector>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/SmoothFillAmount.h"

namespace Caseworks::User {
class User;
}

// One reward tile and its two pictures.
struct DailyRewardBlockPair {
    rig::Ref<rig::GameObject> Block;
    const rig::Sprite* Idle = nullptr;
    const rig::Sprite* Active = nullptr;

    template <class V>
    void Fields(V& v) {
        v("Block", Block);
        v("Idle", Idle);
        v("Active", Active);
    }
};

class DailyRewardWindow : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "DailyRewardController";
    std::vector<DailyRewardBlockPair> Blocks;
    std::vector<float> ProgressValues;
    rig::Ref<rig::Image> ProgressValue;
    rig::Ref<rig::Button> CollectButton;
    rig::DateTime activeDateTime;

    // Asks for the trusted time and, with its answer, arms the main room's check.
    static void Initialize();
    // The check at trusted time `now`: makes the record of a player past the tutorial (dated a
    // day back, so the first reward is due at once), and opens the window when a reward is due.
    // False when no reward is due (or the player has not passed the tutorial).
    static bool Check(const rig::DateTime& now);
    // Pays reward `step` (0..4) to the record; a reward that cannot be given (a monitor
    // already as fast, a case the catalogue lacks) gives nothing.
    static void Pay(Caseworks::User::User& user, int step);

    void Generate(const rig::DateTime& now);
    // The collect button: pays the reward due once, however often it is pressed.
    void Collect();
    void Close();

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("Blocks", Blocks);
        v("ProgressValues", ProgressValues);
        v("ProgressValue", ProgressValue);
        v("CollectButton", CollectButton);
    }
    void OnCloned(const rig::CloneMap& map) override {
        for (auto& b : Blocks) map.Remap(b.Block);
        map.Remap(ProgressValue);
        map.Remap(CollectButton);
    }

private:
    float ProgressAt(int index) const;
    void ShowTiles(int reached);
    bool collected_ = false;
};
