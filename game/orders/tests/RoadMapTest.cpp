// The road map on a player's record: locks and details by the player's level, the details'
// destinations, the experience panel between the current milestone and the next, the
// completed road at the level cap, the scroll targets, and level-up mode's reveal and rating.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/orders/RoadMap.h"
#include "game/setup/GameSetup.h"
#include "game/user/tests/UserFixture.h"
#include "services/PlayerPrefs.h"
#include "services/RemoteConfigService.h"

namespace {

// Each test builds its own canvas and local user here, and the road map it opens is kept in
// window. That Ref tests false once the panel has been destroyed, which is how the tests see that
// the road map closed.
class RoadMapTest : public Caseworks::User::testing::UserTest {
protected:
    // The catalogue and the registrations have to be in place before a prefab is instantiated. A
    // failed ASSERT here leaves SetUp at once, and gtest then skips the test body but still runs
    // TearDown.
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        // Instantiate gives a copy a "(Clone)" suffix, so the copy is renamed to the prefab's own
        // name for code that looks it up by that name.
        if (auto* registry = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
            rig::GameObject::Instantiate(registry, nullptr, false)->SetName(registry->name());
        user = NewLocalUser();
    }
    void TearDown() override {
        // Some tests install a remote config of their own. It is global, so without this reset its
        // level cap would carry over into the next test.
        rig::RemoteConfigService::SetCurrent(nullptr);
        rig::Templates::ClearCache();
        UserTest::TearDown();
    }
    // Sets the level before the panel exists, so the map builds itself for that level, then runs
    // three frames to let it start. Returns null after a recorded failure if the prefab is
    // missing, so callers assert on the result.
    RoadMapController* Open(int level) {
        user->stats->usrLvl.SetLevel(level);
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Career/RoadMapPanel");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        window = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        Frames(3);
        return window->GetComponent<RoadMapController>();
    }
    // Gives null when the map has no element for the level.
    RoadMapElementController* Element(RoadMapController* map, int level) {
        rig::RectTransform* e = map->ElementAt(level);
        return e ? e->gameObject()->GetComponent<RoadMapElementController>() : nullptr;
    }
    rig::GameObject* canvas = nullptr;
    rig::Ref<rig::GameObject> window;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(RoadMapTest, ReachedMilestonesOpenTheirDetailsAndHigherOnesAreLocked) {
    RoadMapController* map = Open(6);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->roadMapElements.Count(), 20);
    EXPECT_EQ(Element(map, 2)->roadMapElement.type, RMEType::Monitor);
    EXPECT_EQ(Element(map, 10)->roadMapElement.type, RMEType::Other);
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE(level);
        RoadMapElementController* e = Element(map, level);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->roadMapElement.requiredLevel, level);
        EXPECT_EQ(e->lvlTxt->text(), "LVL " + std::to_string(level));
        const bool locked = level > 6;
        EXPECT_EQ(e->lockedPanel->activeSelf(), locked);
        // A locked name is faded to an alpha of 74/255, about 0.29; a reached one is fully opaque.
        EXPECT_NEAR(e->nameTxt->GetColor().a, locked ? 74.0f / 255.0f : 1.0f, 1e-4);
        // An Order milestone shows no details button even when the player has reached it.
        EXPECT_EQ(e->detailsBtn->gameObject()->activeSelf(),
                  !locked && e->roadMapElement.type != RMEType::Order);
    }
    // The experience panel: element 7 tells the experience the level needs.
    EXPECT_TRUE(Element(map, 7)->requiredExpContainer->activeSelf());
    EXPECT_EQ(Element(map, 7)->requiredExpTxt->text(), "3000");
    // Only the milestone right after the player's level tells its experience: at level 6 that is
    // 7, so 8 stays without it.
    EXPECT_FALSE(Element(map, 8)->requiredExpContainer->activeSelf());
    EXPECT_TRUE(map->lvlToLvlPanel->gameObject()->activeSelf());
    EXPECT_FALSE(map->rightOffset->activeSelf());
}

TEST_F(RoadMapTest, DetailsLeadToWhatTheMilestoneUnlocksAndCloseTheRoadMap) {
    struct Case {
        const char* what;
        RMEType type;
        int level;
        const char* opens;  // a window that must be there afterwards, or ""
    };
    // Each case overwrites the type and level of element 1 and then calls Details, so the
    // destinations do not depend on which milestones the shipped prefab holds.
    const Case cases[] = {
        {"the monitor of its level", RMEType::Monitor, 2, "UpgradeMonitorPanel(Clone)"},
        {"the contracts", RMEType::Other, 6, "ContractsPanel(Clone)"},
        {"an Other level with nothing behind it", RMEType::Other, 12, ""},
        {"gems", RMEType::Gems, 12, ""},
        {"parts of a level the catalogue has none of", RMEType::Item, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadMapController* map = Open(20);
        ASSERT_TRUE(map);
        RoadMapElementController* e = Element(map, 1);
        e->roadMapElement.type = c.type;
        e->roadMapElement.requiredLevel = c.level;
        e->Details();
        Frames(3);
        EXPECT_FALSE(window) << "the road map closes";
        if (*c.opens) {
            rig::Transform* opened = canvas->transform()->Find(c.opens);
            EXPECT_TRUE(opened);
            // The canvas is shared by all the cases, so the opened window is removed at once;
            // otherwise a later Find could meet a window left by an earlier case.
            if (opened) rig::Object::DestroyImmediate(opened->gameObject());
        }
        EXPECT_FALSE(rig::GameObject::FindObjectOfType<HWContextMenuController>());
    }
}

TEST_F(RoadMapTest, AnItemMilestoneWithOnePartOfItsLevelOpensThatPartsCard) {
    // One part of the catalogue alone at a level of its own.
    const auto& items = Caseworks::Data::HardWareDB::GetItems();
    ASSERT_FALSE(items.empty());
    const auto part = items.front();
    const int kept = part->minimumRequiredLevel;
    // Writes through the pointer into the catalogue's own entry, which is why the former level is
    // kept above and put back below.
    part->minimumRequiredLevel = 77;
    const int single = 77;
    RoadMapController* map = Open(20);
    ASSERT_TRUE(map);
    RoadMapElementController* e = Element(map, 1);
    e->roadMapElement.type = RMEType::Item;
    e->roadMapElement.requiredLevel = single;
    e->Details();
    Frames(2);
    // Put back only after Details and its frames have run, because the lookup by level needs the
    // changed value.
    part->minimumRequiredLevel = kept;
    EXPECT_TRUE(rig::GameObject::FindObjectOfType<HWContextMenuController>());
    EXPECT_FALSE(window);
}

TEST_F(RoadMapTest, AtTheLevelCapTheRoadIsComplete) {
    auto config = std::make_shared<rig::LocalRemoteConfig>();
    config->SetDefaultsAsync({{"maxLvl", "20"}}, [](bool, const std::string&) {});
    // The config must be current before Open, since the map takes its cap from it. Here the cap
    // equals the player's level, which makes the road complete.
    rig::RemoteConfigService::SetCurrent(config);
    RoadMapController* map = Open(20);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->maxLvl, 20);
    EXPECT_FLOAT_EQ(map->fillAmountImg->fillAmount(), 1.0f);
    EXPECT_FALSE(map->lvlToLvlPanel->gameObject()->activeSelf());
    EXPECT_FALSE(map->spaceElement->gameObject()->activeSelf());
    EXPECT_TRUE(map->rightOffset->activeSelf());
    // Scrolling targets the content's right end.
    EXPECT_FLOAT_EQ(map->TargetX(*map->ElementAt(3)),
                    float(rig::Screen::width()) - map->content->rect().width);
}

TEST_F(RoadMapTest, AtLevelOneEveryScrollEndsAtTheStart) {
    RoadMapController* map = Open(1);
    ASSERT_TRUE(map);
    EXPECT_FLOAT_EQ(map->TargetX(*map->ElementAt(5)), 0.0f);
    // Starts well away from the target, so the check below cannot pass without any movement. The
    // scroll may stop slightly short, hence the tolerance of 10.
    map->content->SetAnchoredPosition({-900, 0});
    map->SmoothMove(map->ElementAt(5));
    Frames(120);
    EXPECT_FALSE(map->moving());
    EXPECT_NEAR(map->content->anchoredPosition().x, 0.0f, 10.0f);
}

TEST_F(RoadMapTest, PastTheLastMilestoneTheExperiencePanelStaysAsItWas) {
    // The capture has to exist before Open, because the message is logged while the map starts.
    rig::testing::LogCapture logs;
    auto config = std::make_shared<rig::LocalRemoteConfig>();
    // With the cap at 30 a level 20 player is not finished, but the road has only 20 elements, so
    // there is no element 21 to fill the panel from.
    config->SetDefaultsAsync({{"maxLvl", "30"}}, [](bool, const std::string&) {});
    rig::RemoteConfigService::SetCurrent(config);
    RoadMapController* map = Open(20);
    ASSERT_TRUE(map);
    EXPECT_TRUE(logs.Contains("no milestone after level 20"));
    EXPECT_FLOAT_EQ(map->filler->fillAmount(), 0.0f);
}

TEST_F(RoadMapTest, LevelUpModeHidesWhatLiesAheadThenRevealsItAndAsksForARating) {
    // A flag left by an earlier run could keep the rating window from appearing.
    rig::PlayerPrefs::DeleteKey(RoadMapController::kGameRated);
    user->stats->usrLvl.SetLevel(3);
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Career/RoadMapPanel");
    ASSERT_TRUE(tpl);
    // Open is not used here because it runs three frames; LevelUp has to be called before the
    // first frame of the new panel.
    window = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    auto* map = window->GetComponent<RoadMapController>();
    map->LevelUp();
    EXPECT_TRUE(map->levelUp);
    EXPECT_FALSE(Element(map, 3)->nameTxt->gameObject()->activeSelf());
    // The first and the last milestone above level 3 stand for the whole hidden stretch.
    for (int level : {4, 20}) {
        auto* group = map->ElementAt(level)->gameObject()->GetComponent<rig::CanvasGroup>();
        ASSERT_TRUE(group);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    }
    Frames(240);  // the opening clip, the scroll, the selection and the reveal
    EXPECT_FALSE(map->levelUp);
    EXPECT_TRUE(Element(map, 3)->nameTxt->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(map->ElementAt(4)->gameObject()->GetComponent<rig::CanvasGroup>()->alpha, 1);
    map->Close();
    Frames(2);
    EXPECT_TRUE(canvas->transform()->Find("RatePanel(Clone)")) << "the rating window follows";
}

}  // namespace
