#pragma once
// The road map ("RoadMapPanel"): a horizontally scrolling window with one milestone per
// player level, what the level unlocks, whether it is reached, and how much experience
// separates the player from the next level. Opened from the room's road-map button, and in
// level-up mode after a level-up: the milestones above the new level are hidden, the window
// scrolls to the new one, plays its selection, reveals the rest and asks for a rating once it
// goes away. A reached milestone's details button jumps to the screen of what it unlocks.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/json/CustomDictionary.h"
#include "game/core/localization/LanguageTranslator.h"

class MainController;

// What a milestone unlocks.
enum class RMEType : int {
    Order = 0,
    Item = 1,
    Monitor = 2,
    RoomUpgrade = 3,
    Skills = 4,
    Other = 5,
    Gems = 6
};
RIG_ENUM_NAMES(RMEType, Order, Item, Monitor, RoomUpgrade, Skills, Other, Gems)

// One milestone: translation keys of its title and description, the level that reaches it,
// its icon and what it unlocks.
struct RoadMapElement {
    std::string name;
    std::string description;
    int requiredLevel = 0;
    const rig::Sprite* sprite = nullptr;
    RMEType type = RMEType::Order;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("description", description);
        v("requiredLevel", requiredLevel);
        v("sprite", sprite);
        v("type", type);
    }
};

// The milestones, one per level from 1.
struct RoadMapDB {
    std::vector<RoadMapElement> roadMapElements;

    template <class V>
    void Fields(V& v) {
        v("roadMapElements", roadMapElements);
    }
};

class RoadMapController;

class RoadMapElementController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "RoadMapElementController";

    rig::Ref<rig::Text> lvlTxt;
    rig::Ref<rig::Text> nameTxt;
    rig::Ref<rig::Text> descriptionTxt;
    rig::Ref<rig::Text> requiredExpTxt;
    rig::Ref<rig::GameObject> requiredExpContainer;
    rig::Ref<rig::GameObject> lockedPanel;
    rig::Ref<rig::Image> displayIconImg;
    rig::Ref<rig::Button> detailsBtn;
    rig::Ref<rig::Animation> animation;
    rig::Ref<LanguageTranslator> descriptionLT, nameLT, lvlLT;
    rig::Ref<RoadMapController> roadMapController;
    RoadMapElement roadMapElement;
    std::function<void()> onAnimationEnd;

    // Wires the details button, hides the experience note and checks the lock.
    void OnEnable() override;
    void Init(const RoadMapElement& element, RoadMapController* controller);
    // Locked below the milestone's level: dimmed texts and the lock; the details button on a
    // reached milestone that is not an order kind.
    void CheckLvl();
    // One frame later: the details button exactly when the milestone is not an order kind.
    void CheckDetails();
    // The experience still needed for the next level.
    void ShowRequiredExp();
    // Only the icon stays: the level, the name and the description at once, the details
    // button two frames later.
    void DisableAllExceptImage();
    void PlaySelection(std::function<void()> onEnd);
    void PlayShow();
    // The end of the selection clip (a clip event): the milestone's texts come back.
    void OnAnimationEnd();
    // The catalogue's parts of the milestone's level: a list of several, the card of one.
    void ShowBuyingItems();
    // The details button: the screen of what the milestone unlocks, then the road map closes.
    void Details();

    template <class V>
    void Fields(V& v) {
        v("lvlTxt", lvlTxt);
        v("nameTxt", nameTxt);
        v("descriptionTxt", descriptionTxt);
        v("requiredExpTxt", requiredExpTxt);
        v("requiredExpContainer", requiredExpContainer);
        v("lockedPanel", lockedPanel);
        v("displayIconImg", displayIconImg);
        v("detailsBtn", detailsBtn);
        v("animation", animation);
        v("descriptionLT", descriptionLT);
        v("nameLT", nameLT);
        v("lvlLT", lvlLT);
        v("roadMapController", roadMapController);
        v("roadMapElement", roadMapElement);
    }
    void OnCloned(const rig::CloneMap& map) override;
};

class RoadMapController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "RoadMapController";
    static constexpr const char* kAlias = "RoadMapPanel";
    // The preference whose presence stops the rating window after a level-up.
    static constexpr const char* kGameRated = "GameRated1";

    rig::Ref<rig::GameObject> roadMapElementPrefab;
    rig::Ref<rig::RectTransform> content;
    RoadMapDB roadMap;
    rig::Ref<rig::Image> fillAmountImg;
    rig::Ref<rig::Image> bluredBGImg;
    rig::Ref<rig::RectTransform> spaceElement;
    rig::Ref<rig::GameObject> rightOffset;
    rig::Ref<rig::RectTransform> lvlToLvlPanel;
    rig::Ref<rig::RectTransform> currentExpContainer;
    rig::Ref<rig::Text> currentExp;
    rig::Ref<rig::Image> filler;
    rig::Ref<MainController> mainController;
    float magnetizeSpeed = 12;
    CustomDictionary<int, rig::Ref<rig::RectTransform>> roadMapElements;
    float elementWidth = 0;
    int level = -1;
    bool levelUp = false;
    int maxLvl = 20;
    std::function<void()> rateGame;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Once the window has appeared (its opening clip's event).
    void Run();
    // Shows the window for a given level.
    void Open(int lvl);
    // Level-up mode, right after the window is made.
    void LevelUp();
    void OnLevelUp();
    void SetCurrentExpProgress();
    // Scrolls the content so that `target` comes into view, then runs `then`.
    void SmoothMove(rig::RectTransform* target, std::function<void()> then = nullptr);
    // The content's x that SmoothMove scrolls to for `target`.
    float TargetX(const rig::RectTransform& target) const;
    void Close();

    // The element of a level, or null (logged) when the window has none for it.
    rig::RectTransform* ElementAt(int lvl) const;
    bool moving() const { return moving_; }

    template <class V>
    void Fields(V& v) {
        v("roadMapElementPrefab", roadMapElementPrefab);
        v("content", content);
        v("roadMap", roadMap);
        v("fillAmountImg", fillAmountImg);
        v("bluredBGImg", bluredBGImg);
        v("spaceElement", spaceElement);
        v("rightOffset", rightOffset);
        v("lvlToLvlPanel", lvlToLvlPanel);
        v("currentExpContainer", currentExpContainer);
        v("currentExp", currentExp);
        v("filler", filler);
        v("magnetizeSpeed", magnetizeSpeed);
        v("roadMapElements", roadMapElements);
    }
    void OnCloned(const rig::CloneMap& map) override;

private:
    rig::Routine Move(rig::Ref<rig::RectTransform> target, std::function<void()> then);
    bool moving_ = false;
};

class RoadMapComponents {
public:
    static void Register();
};
