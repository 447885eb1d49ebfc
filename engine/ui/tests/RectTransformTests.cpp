/*
 * Checks how anchors, pivot, position and size turn into screen rectangles, and how the canvas
 * scaler and parent scales feed into them. Rectangles hang under a canvas from MakeCanvas, and the
 * expected values are in pixels with y growing upwards from the bottom-left corner. The screen
 * size is static state, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "engine/ui/tests/UITestSupport.h"

namespace rig::testing {
namespace {

class RectTransformTest : public WorldTest {
protected:
    void TearDown() override {
        Canvas::SetScreenSize({1920, 1080});
        WorldTest::TearDown();
    }
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsGiveTheRectangle) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect world;  // in screen pixels on a 1920x1080 screen
    };
    // In the stretched second case the size delta is added to the parent's size: 1920 - 20 by 1080
    // - 40, centred. In the third the top edge is at 1080 - 10 = 1070, so the bottom is at 970.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1900, 1040}},
        {{0, 1}, {0, 1}, {0, 1}, {30, -10}, {200, 100}, {30, 970, 200, 100}},
        {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {10, 10}, {1905, 5, 10, 10}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0, 1920, 120}},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        GameObject* go = MakeRect("R", canvas, c.pos, c.sizeDelta);
        RectTransform* rt = RectOf(go);
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        // MakeRect set the position under the default anchors and pivot; it is set again so that
        // the case's value holds for the new ones.
        rt->SetAnchoredPosition(c.pos);
        EXPECT_EQ(rt->worldRect(), c.world);
    }
}

TEST_F(RectTransformTest, OffsetsMoveEdgesAndKeepTheOthers) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = RectOf(MakeRect("R", canvas, {0, 0}, {0, 0}));
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
    // The edges move in by 10 and 30 across and by 20 and 40 upwards, which leaves 1880 by 1020.
    EXPECT_EQ(rt->worldRect(), (Rect{10, 20, 1880, 1020}));
    rt->SetOffsetMin({0, 0});
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
}

TEST_F(RectTransformTest, ScalerMatchesWidthOrHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        float factor;
    };
    // Match 0 follows the width and 1 the height. In between, the two ratios blend as powers:
    // twice the width and an unchanged height at 0.5 give 2^0.5 * 1^0.5 = 1.414.
    const Case cases[] = {
        {{1920, 1080}, 0, 1},
        {{3840, 2160}, 1, 2},
        {{960, 1080}, 0, 0.5f},
        {{960, 1080}, 1, 1},
        {{3840, 1080}, 0.5f, 1.41421356f},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        Canvas* cv = canvas->GetComponent<Canvas>();
        EXPECT_NEAR(cv->scaleFactor(), c.factor, 1e-4f);
        // The canvas's own rect is in canvas units and comes back to pixels through the factor,
        // while worldRect is in pixels already.
        EXPECT_NEAR(RectOf(canvas)->rect().width * cv->scaleFactor(), c.screen.x, 1e-2f);
        EXPECT_NEAR(RectOf(canvas)->worldRect().height, c.screen.y, 1e-2f);
    }
}

TEST_F(RectTransformTest, ChildrenFollowParentScaleAndScreenConversion) {
    Canvas::SetScreenSize({3840, 2160});
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {100, 0}, {400, 400});
    RectOf(panel)->SetLocalScale({0.5f, 0.5f, 1});
    GameObject* child = MakeRect("Child", panel, {100, 100}, {50, 50});
    // Canvas scale 2, panel scale 0.5: one child unit is one pixel.
    EXPECT_EQ(RectOf(child)->pixelScale(), glm::vec2(1, 1));
    EXPECT_EQ(RectOf(child)->worldRect(), (Rect{1920 + 200 + 100 - 25, 1080 + 100 - 25, 50, 50}));
    // This screen point is the child's pivot, its centre: 1920 + 200 + 100 by 1080 + 100.
    EXPECT_EQ(RectOf(child)->ScreenToLocal({2220, 1180}), glm::vec2(0, 0));
}

}  // namespace
}  // namespace rig::testing
