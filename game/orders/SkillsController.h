#pragma once
// The skills window ("SkillsPanel"): one SkillsHandler row per skill, each selling the next
// step of its skill for reputation at a price that rises by stepPrice with every step owned.
// A row stays locked below its level; a complete skill shows no buy button.

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/core/ui/SmoothFillAmount.h"
#include "game/user/UserLevel.h"

class SkillsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SkillsController";
    // Taps on the room's objects stay off while the window is open.
    void Start() override;
    void Close();
};

class SkillsHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SkillsHandler";
    Caseworks::User::SkillType type = Caseworks::User::SkillType::Spreading;
    int minPrice = 0;
    int stepPrice = 0;
    int requiredLvl = 0;
    rig::Ref<SmoothFillAmount> ValueImage;
    rig::Ref<rig::Text> UpgradePrice;
    rig::Ref<rig::GameObject> BuyButton;
    rig::Ref<rig::GameObject> FreeButton;
    rig::Ref<LockedByLvlHandler> lockedPanel;

    void Start() override { GenerateUI(); }
    void GenerateUI();
    // minPrice + stepPrice x the skill's current step.
    int GetActivePrice() const;
    void Buy();
    // The free step: it needs the network, and it starts a wait that nothing ends, so every
    // free button of the window stays off.
    void Free();

    template <class V>
    void Fields(V& v) {
        v("skill", type);  // "type" names the component's kind
        v("minPrice", minPrice);
        v("stepPrice", stepPrice);
        v("requiredLvl", requiredLvl);
        v("ValueImage", ValueImage);
        v("UpgradePrice", UpgradePrice);
        v("BuyButton", BuyButton);
        v("FreeButton", FreeButton);
        v("lockedPanel", lockedPanel);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(ValueImage);
        map.Remap(UpgradePrice);
        map.Remap(BuyButton);
        map.Remap(FreeButton);
        map.Remap(lockedPanel);
    }
};
