#pragma once
// The room's head-up display and the player panel.
//
// VisualStatsController: four counters (reputation, experience inside the level, dollars,
// bitcoin) that run toward the player record's values at their own speed instead of jumping.
// While a counter runs its extra panel is lit (it fades out 2 s after the counter lands), and
// while it rises one flying icon of its kind (VisualStatsElement) is made each frame.
// Reputation and experience step in whole units, always at least one per frame toward the
// target, up or down.
//
// InformationPanelController: the player panel, with the level badge, reputation, the
// experience bar, the balances and the player's community code: eight digits, one per
// games-services account, no two accounts alike, kept in the cloud database under
// "discordKeys/<player id>" as text (so a leading zero stays) and in the player record. A
// code is claimed under "discordCodes/<code>" by a transaction that only succeeds while the
// code is free, so a player reads only his own code and whether the code drawn is taken.
// The code is shown and kept only once the cloud database has stored it; a failed write is
// told to the player and the claim given back.
//
// Main thread only; the database's answers arrive on the main thread.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Texture.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

enum class VisualStatsElementType { Reputation = 0, Experience = 1, Dollar = 2, Bitcoin = 3 };
RIG_ENUM_NAMES(VisualStatsElementType, Reputation, Experience, Dollar, Bitcoin)

class VisualStatsController;

class VisualStatsElement : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "VisualStatsElement";
    static constexpr const char* kHideClip = "VisualStatsElementHide";

    VisualStatsElementType visualStatsElementType = VisualStatsElementType::Reputation;
    std::vector<const rig::Sprite*> elementTypeSprites;  // by type
    bool randomizePosition = true;
    bool randomizeSpeed = true;
    glm::vec2 minB{0.0f};  // the destination's anchor corners, in fractions of the parent
    glm::vec2 maxB{0.0f};
    float speed = 10.0f;
    rig::Ref<VisualStatsController> visualStatsController;
    rig::Ref<rig::RectTransform> rect;
    bool animationStarted = false;
    bool animationEnded = false;

    void Start() override;
    void Update() override;
    void SetType(VisualStatsElementType type);
    // Called by the icon's appear clip: it does not move before.
    void StartAnimation();
    void EndAnimation();

    template <class V>
    void Fields(V& v) {
        v("visualStatsElementType", visualStatsElementType);
        v("elementTypeSprites", elementTypeSprites);
        v("randomizePosition", randomizePosition);
        v("randomizeSpeed", randomizeSpeed);
        v("minB", minB);
        v("maxB", maxB);
        v("speed", speed);
    }
};

class VisualStatsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "VisualStatsController";
    static constexpr const char* kExtraHideClip = "CanvasGroupHideDisable";

    rig::Ref<rig::GameObject> visualStatsElement;  // the flying icon's template
    float activeUSD = 0;
    float activeBTC = 0;
    int activeREP = 0;
    float activeEXP = 0;
    rig::Ref<rig::GameObject> userStatsLayer;
    rig::Ref<rig::GameObject> ReputationExtraPanel;
    rig::Ref<rig::GameObject> ExperienceExtraPanel;
    rig::Ref<rig::GameObject> DollarsExtraPanel;
    rig::Ref<rig::GameObject> BitcoinExtraPanel;
    rig::Ref<rig::Text> ReputationValue;
    rig::Ref<rig::Text> ExperienceValue;
    rig::Ref<rig::Text> DollarsValue;
    rig::Ref<rig::Text> BitcoinValue;
    float ReputationTransitionSpeed = 50;  // units per second
    float ExperienceTransitionSpeed = 50;
    float DollarsTransitionSpeed = 50;
    float BitcoinTransitionSpeed = 0.1f;

    void Start() override;
    void Update() override;
    void SpawnElements(int count, VisualStatsElementType type);
    void DisplayValues();
    // A cheat for trying the counters out: 130 reputation and 250 experience. Bound to no
    // control of the game.
    void AddExp();

    // The icons made since the scene started (one per frame of a rising counter).
    int SpawnedCount() const { return spawned_; }

    template <class V>
    void Fields(V& v) {
        v("visualStatsElement", visualStatsElement);
        v("activeUSD", activeUSD);
        v("activeBTC", activeBTC);
        v("activeREP", activeREP);
        v("activeEXP", activeEXP);
        v("userStatsLayer", userStatsLayer);
        v("ReputationExtraPanel", ReputationExtraPanel);
        v("ExperienceExtraPanel", ExperienceExtraPanel);
        v("DollarsExtraPanel", DollarsExtraPanel);
        v("BitcoinExtraPanel", BitcoinExtraPanel);
        v("ReputationValue", ReputationValue);
        v("ExperienceValue", ExperienceValue);
        v("DollarsValue", DollarsValue);
        v("BitcoinValue", BitcoinValue);
        v("ReputationTransitionSpeed", ReputationTransitionSpeed);
        v("ExperienceTransitionSpeed", ExperienceTransitionSpeed);
        v("DollarsTransitionSpeed", DollarsTransitionSpeed);
        v("BitcoinTransitionSpeed", BitcoinTransitionSpeed);
    }

private:
    // One counter's frame: returns the new shown value.
    float Run(float shown, float target, float speed, bool wholeUnits,
              const rig::Ref<rig::GameObject>& extraPanel, VisualStatsElementType type);
    rig::Routine HideLater(rig::Ref<rig::GameObject> panel);
    int spawned_ = 0;
};

class InformationPanelController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "InformationPanelController";
    static constexpr const char* kCodesNode = "discordKeys";
    static constexpr const char* kClaimsNode = "discordCodes";
    static constexpr int kCodeLength = 8;
    // Codes drawn before giving up when every one drawn is taken.
    static constexpr int kCodeAttempts = 16;

    rig::Ref<rig::Image> userLevelImage;
    rig::Ref<rig::Text> userLevelName;
    rig::Ref<rig::Text> reputationValue;
    rig::Ref<rig::Text> expValue;
    rig::Ref<rig::Slider> expIndicator;
    rig::Ref<rig::Text> dollarsValue;
    rig::Ref<rig::Text> bitcoinValue;
    rig::Ref<rig::Text> discordKey;

    void GenerateInfoPanel();
    void DisplayDiscordKey();

    template <class V>
    void Fields(V& v) {
        v("userLevelImage", userLevelImage);
        v("userLevelName", userLevelName);
        v("reputationValue", reputationValue);
        v("expValue", expValue);
        v("expIndicator", expIndicator);
        v("dollarsValue", dollarsValue);
        v("bitcoinValue", bitcoinValue);
        v("discordKey", discordKey);
    }

    // The code, or "NONE" for none.
    void ShowCode(const std::string& code);
};

struct HudComponents {
    static void Register();
};
