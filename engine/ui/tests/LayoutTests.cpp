/*
 * Builds small containers of rectangles, lets layout groups arrange them and compares the outcome
 * with positions worked out by hand. A test makes a container under the fixture's canvas, sets up
 * a group on it and then triggers a rebuild, either at once with ForceRebuildLayoutImmediate or by
 * marking the container and running a frame. The results are read back through Placed, which
 * measures from the container's top-left corner, so the expected numbers are sums of paddings,
 * sizes and spacings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/testing/TestSupport.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/tests/UITestSupport.h"

namespace rig::testing {
namespace {

class LayoutTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        canvas = MakeCanvas();
    }
    // A top-left anchored container with children of the given sizes.
    GameObject* Container(glm::vec2 size, const std::vector<glm::vec2>& kids) {
        GameObject* c = MakeRect("Container", canvas, {0, 0}, size);
        // With both anchors and the pivot on the parent's top-left corner, the size delta is the
        // size itself and position {0, 0} puts the container's corner on the canvas's corner.
        RectOf(c)->SetAnchorMin({0, 1});
        RectOf(c)->SetAnchorMax({0, 1});
        RectOf(c)->SetPivot({0, 1});
        for (size_t i = 0; i < kids.size(); ++i)
            MakeRect("Child" + std::to_string(i), c, {0, 0}, kids[i]);
        return c;
    }
    // Children's rectangles relative to the container's top-left corner (y down).
    std::vector<Rect> Placed(GameObject* c) {
        Rect cr = RectOf(c)->worldRect();
        std::vector<Rect> out;
        for (Transform* t : c->transform()->Children()) {
            Rect r = static_cast<RectTransform*>(t)->worldRect();
            // World y grows upwards, so the distance down from the top is the container's upper
            // edge minus the child's upper edge.
            out.push_back({r.x - cr.x, cr.max().y - r.max().y, r.width, r.height});
        }
        return out;
    }
    GameObject* canvas = nullptr;
};

TEST_F(LayoutTest, GroupsPlaceChildrenWithPaddingAndSpacing) {
    struct Case {
        const char* what;
        int kind;  // 0 horizontal, 1 vertical, 2 grid
        bool control, expand;
        TextAnchor align;
        std::vector<Rect> expected;
    };
    // The padding leaves 380 by 275 units inside 400 by 300. Centred, a child 100 wide starts at
    // 10 + (380 - 100) / 2 = 150. In the controlled row, 380 - 4 of spacing - 150 of preferred
    // width leaves 226, so each child gains 113: widths 213 and 163, the second starting at 10 +
    // 213 + 4 = 227.
    const std::vector<Case> cases = {
        {"row", 0, false, false, TextAnchor::UpperLeft, {{10, 5, 100, 50}, {114, 5, 50, 30}}},
        {"column", 1, false, false, TextAnchor::UpperLeft, {{10, 5, 100, 50}, {10, 59, 50, 30}}},
        {"column centred",
         1,
         false,
         false,
         TextAnchor::UpperCenter,
         {{150, 5, 100, 50}, {175, 59, 50, 30}}},
        {"row controlled: preferred sizes plus equal shares",
         0,
         true,
         true,
         TextAnchor::UpperLeft,
         {{10, 5, 213, 275}, {227, 5, 163, 275}}},
        {"grid", 2, false, false, TextAnchor::UpperLeft, {{10, 5, 60, 40}, {74, 5, 60, 40}}},
    };
    for (const Case& c : cases) {
        GameObject* box = Container({400, 300}, {{100, 50}, {50, 30}});
        LayoutGroup* g = nullptr;
        if (c.kind == 2) {
            auto* grid = box->AddComponent<GridLayoutGroup>();
            grid->cellSize = {60, 40};
            grid->spacing = {4, 4};
            g = grid;
        } else {
            // The two branches yield unrelated pointer types, so one is cast to the shared base
            // and the other converts to it.
            HorizontalOrVerticalLayoutGroup* hv =
                c.kind == 0 ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                  box->AddComponent<HorizontalLayoutGroup>())
                            : box->AddComponent<VerticalLayoutGroup>();
            hv->spacing = 4;
            hv->childControlWidth = hv->childControlHeight = c.control;
            hv->childForceExpandWidth = hv->childForceExpandHeight = c.expand;
            g = hv;
        }
        // The order is left, right, top, bottom; the uneven top and bottom values would show up a
        // mix-up in the controlled heights.
        g->padding = {10, 10, 5, 20};
        g->childAlignment = c.align;
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(box));
        EXPECT_EQ(Placed(box), c.expected) << c.what;
        Object::DestroyImmediate(box);
    }
}

// A grid filled down its columns starts the next column when the height is used up, and
// one filled along its rows the next row when the width is.
TEST_F(LayoutTest, FlexibleGridsWrapAtTheirEdge) {
    for (auto axis : {GridLayoutGroup::Axis::Vertical, GridLayoutGroup::Axis::Horizontal}) {
        const bool down = axis == GridLayoutGroup::Axis::Vertical;
        // The used-up side is 300 long in both runs, and eight children are enough to pass the
        // wrap point either way.
        GameObject* box = Container(down ? glm::vec2{400, 300} : glm::vec2{300, 400},
                                    std::vector<glm::vec2>(8, {10, 10}));
        auto* grid = box->AddComponent<GridLayoutGroup>();
        grid->cellSize = {60, 40};
        grid->spacing = {4, 4};
        grid->startAxis = axis;
        grid->padding = {10, 10, 5, 20};
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(box));
        auto placed = Placed(box);
        ASSERT_EQ(placed.size(), 8u);
        // 275 units of height hold 6 rows of 40 + 4; 280 of width 4 columns of 60 + 4.
        const int wrapAt = down ? 6 : 4;
        // The last cell before the wrap and the first after it are checked. Down the columns, six
        // cells take 6 * 40 + 5 * 4 = 260 of 275 and the sixth starts at 5 + 5 * 44 = 225; along
        // the rows, four take 252 of 280 and the fourth starts at 10 + 3 * 64 = 202.
        EXPECT_EQ(placed[wrapAt - 1], (down ? Rect{10, 225, 60, 40} : Rect{202, 5, 60, 40}));
        EXPECT_EQ(placed[wrapAt], (down ? Rect{74, 5, 60, 40} : Rect{10, 49, 60, 40}));
        Object::DestroyImmediate(box);
    }
}

TEST_F(LayoutTest, InactiveChildrenAreSkippedAndNestedGroupsBuildFirst) {
    GameObject* outer = Container({400, 300}, {});
    auto* v = outer->AddComponent<VerticalLayoutGroup>();
    // The outer group has to control heights here, or Inner would keep the 10 units it was made
    // with instead of taking the 34 its own group asks for.
    v->childControlHeight = true;
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = false;
    GameObject* inner = MakeRect("Inner", outer, {0, 0}, {100, 10});
    auto* innerGroup = inner->AddComponent<VerticalLayoutGroup>();
    innerGroup->padding = {0, 0, 2, 2};
    innerGroup->childForceExpandHeight = false;
    MakeRect("A", inner, {0, 0}, {100, 30});
    MakeRect("B", inner, {0, 0}, {100, 30})->SetActive(false);
    MakeRect("After", outer, {0, 0}, {100, 20});
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(outer));
    auto placed = Placed(outer);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].height, 34);  // 30 plus the inner padding, B not counted
    EXPECT_EQ(placed[1].y, 34);
}

TEST_F(LayoutTest, MarkedRebuildsRunBeforeTheFrameIsDrawn) {
    GameObject* box = Container({400, 300}, {{100, 50}, {50, 30}});
    auto* h = box->AddComponent<HorizontalLayoutGroup>();
    h->childForceExpandWidth = false;
    Frames(1);
    MakeRect("Late", box, {0, 0}, {20, 20});
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(box));
    // Marking alone moves nothing: Late still sits at the container's centre, at x = 200 - 10 =
    // 190. The next frame puts it after its siblings, at 100 + 50 = 150, and empties the queue of
    // pending rebuilds.
    EXPECT_NE(Placed(box)[2].x, 150);
    Frames(1);
    EXPECT_EQ(Placed(box)[2].x, 150);
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
}

}  // namespace
}  // namespace rig::testing

namespace rig::testing {
namespace {

TEST_F(LayoutTest, ControlledTextChildrenTakeTheHeightTheirTextNeeds) {
    GameObject* chat = Container({400, 600}, {});
    auto* column = chat->AddComponent<VerticalLayoutGroup>();
    column->childControlHeight = true;
    column->childControlWidth = true;
    column->childForceExpandHeight = false;
    column->spacing = 10;
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {{"short", 1}, {"two\nlines", 2}, {std::string(50, 'x'), 2}};
    // A measure that gives each glyph 10 units and each line 20.
    Text::SetMeasure([](const Text& t, float maxWidth) {
        float w = float(t.text().size()) * 10;
        int lines = 1 + int(std::count(t.text().begin(), t.text().end(), '\n'));
        // A maxWidth of zero or less means no limit. The 50 glyphs measure 500 units against a
        // column of 400, so they need ceil(1.25) = 2 lines.
        if (maxWidth > 0 && w > maxWidth) lines = int(std::ceil(w / maxWidth));
        return glm::vec2(std::min(w, maxWidth > 0 ? maxWidth : w), 20.0f * float(lines));
    });
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    for (size_t i = 0; i < texts.size(); ++i)
        MakeRect("Message", chat, {0, 0}, {0, 0})->AddComponent<Text>()->SetText(texts[i]);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(chat));
    auto placed = Placed(chat);
    float y = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].height, 20.0f * float(cases[i].lines)) << texts[i];
        EXPECT_EQ(placed[i].y, y);
        // Each message starts one spacing below the previous one, so heights of 20, 40 and 40 give
        // tops of 0, 30 and 80.
        y += placed[i].height + 10;
    }
    // The measure is static and would otherwise stay in force for tests that run later in the same
    // process.
    Text::SetMeasure(nullptr);
}

}  // namespace
}  // namespace rig::testing
