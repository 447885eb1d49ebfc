/*
 * Builds small object trees under a test canvas, runs the UI layout, camera fitting, text effects,
 * fades and scene helpers on them, and compares the results with numbers worked out by hand. A
 * test sets a component's public fields, then either calls its method directly or lets simulated
 * time pass with Frames and Seconds. Where no frame runs between a call and its check, the effect
 * has to be immediate.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/tests/CoreUITestSupport.h"
#include "game/core/ui/AdaptiveViewHandler.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/OptimizedLayout.h"
#include "game/core/ui/SimpleAnimations.h"
#include "game/core/ui/SliderHandleSizeController.h"
#include "game/core/ui/TextAnimation.h"
#include "game/core/ui/TextCountScaler.h"
#include "game/core/ui/TextUtility.h"
#include "game/core/ui/TransformExtensions.h"

namespace coretest {
namespace {

using rig::GameObject;
using rig::testing::MakeRect;
using rig::testing::RectOf;

class LayoutEffectsTest : public CoreUITest {};

TEST_F(LayoutEffectsTest, OptimizedLayoutLinesUpActiveChildren) {
    struct Case {
        const char* what;
        LayoutMode mode;
        // The order is left, right, top, bottom: the row starts at 10 and counts 20 only in its
        // length, the column starts at -8 and ends with 6.
        SmoothLayoutPadding padding;
        float spacing;
        // A component of 0 leaves the children their own size; 40 makes each child of the column
        // count as 40 high, whatever its rect says.
        glm::vec2 manual;
        std::vector<glm::vec2> sizes;
        std::vector<float> positions;  // x (horizontal) or y (vertical) of each active child
        float length;                  // the container's width or height
    };
    // Row: 10, then 10 + 100 + 5 = 115, and a length of 115 + 50 + 20 = 185. Column: each step is
    // 40 + 4 = 44 downwards, so y is -8, -52, -96, and the length is 142 because the spacing after
    // the last child is taken off. The empty row takes it off as well: 10 + 20 - 5 = 25.
    const std::vector<Case> cases = {
        {"row",
         LayoutMode::Horizontal,
         {10, 20, 0, 0},
         5,
         {0, 0},
         {{100, 30}, {50, 30}},
         {10, 115},
         185},
        {"empty row", LayoutMode::Horizontal, {10, 20, 0, 0}, 5, {0, 0}, {}, {}, 25},
        {"column of fixed height",
         LayoutMode::Vertical,
         {0, 0, 8, 6},
         4,
         {0, 40},
         {{10, 10}, {10, 99}, {10, 5}},
         {-8, -52, -96},
         8 + 3 * 44 - 4 + 6},
    };
    for (const Case& c : cases) {
        GameObject* box = MakeRect("Box", canvas, {0, 0}, {300, 300});
        for (size_t i = 0; i < c.sizes.size(); ++i) MakeRect("C", box, {0, 0}, c.sizes[i]);
        // An inactive child this large would change the count and the length if the layout took it
        // in.
        GameObject* hidden = MakeRect("Hidden", box, {7, 7}, {1000, 1000});
        hidden->SetActive(false);
        auto* layout = box->AddComponent<OptimizedLayout>();
        layout->Mode = c.mode;
        layout->Padding = c.padding;
        layout->Spacing = c.spacing;
        layout->ManualSize = c.manual;
        layout->Calculate();
        ASSERT_EQ(layout->childs.size(), c.positions.size()) << c.what;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            glm::vec2 p = layout->childs[i]->anchoredPosition();
            EXPECT_EQ(c.mode == LayoutMode::Horizontal ? p.x : p.y, c.positions[i]) << c.what;
        }
        glm::vec2 size = RectOf(box)->rect().size();
        EXPECT_EQ(c.mode == LayoutMode::Horizontal ? size.x : size.y, c.length) << c.what;
        EXPECT_EQ(c.mode == LayoutMode::Horizontal ? size.y : size.x, 300) << c.what;
        EXPECT_EQ(RectOf(hidden)->anchoredPosition(), glm::vec2(7, 7)) << c.what;
        rig::Object::DestroyImmediate(box);
    }
}

// No frame runs here, so the container must be up to date as soon as a child joins or leaves.
// Widths 100 and 50 add up to 150, and moving the first child back to the canvas leaves 50.
TEST_F(LayoutEffectsTest, AutomaticLayoutFollowsNewChildren) {
    GameObject* box = MakeRect("Box", canvas, {0, 0}, {300, 300});
    auto* layout = box->AddComponent<OptimizedLayout>();
    layout->Automatically = true;
    for (float w : {100.0f, 50.0f})
        MakeRect("Child", canvas, {0, 0}, {w, 10})->transform()->SetParent(box->transform(), false);
    EXPECT_EQ(RectOf(box)->rect().width, 150);
    box->transform()->GetChild(0)->gameObject()->transform()->SetParent(canvas->transform(), false);
    EXPECT_EQ(RectOf(box)->rect().width, 50);
}

// The ratios are 1.78, 1.33 and 1.64. The wider ones give size 5 and match 1, the narrow one size
// 6 and match 0, so the switch lies somewhere between 1.33 and 1.64.
TEST_F(LayoutEffectsTest, AdaptiveViewPicksCameraSizeAndMatchByRatio) {
    struct Case {
        int w, h;
        // -1 leaves the size to the ratio; 4.5 takes the place of the 5 that 1920x1080 gives
        // otherwise.
        float preferredMin;
        float size;
        float match;
    };
    const Case cases[] = {
        {1920, 1080, -1, 5, 1},
        {2048, 1536, -1, 6, 0},
        {1640, 1000, -1, 5, 1},
        {1920, 1080, 4.5f, 4.5f, 1},
    };
    for (const Case& c : cases) {
        GameObject* camGo = GameObject::Create("Main Camera");
        // The view is given no camera, so it has to find one by itself, and the tag must be set
        // before Recalculate.
        camGo->SetTag("MainCamera");
        auto* cam = camGo->AddComponent<rig::Camera>();
        GameObject* go = GameObject::Create("View");
        auto* view = go->AddComponent<AdaptiveViewHandler>();
        view->preferredCameraSizeMin = c.preferredMin;
        view->previousResolution = {c.w, c.h, 60};
        view->Recalculate();
        EXPECT_EQ(cam->orthographicSize(), c.size) << c.w << "x" << c.h;
        EXPECT_EQ(canvas->GetComponent<rig::CanvasScaler>()->matchWidthOrHeight, c.match);
        rig::Object::DestroyImmediate(go);
        rig::Object::DestroyImmediate(camGo);
    }
}

// Step(text, n) leaves the first n letters plain and wraps the rest in a colour with alpha 0, so n
// = 3 on "abc" ends with an empty pair of tags rather than none.
TEST_F(LayoutEffectsTest, TextEffectsShowTheirSteps) {
    EXPECT_EQ(TextAnimation::Step("abc", 0), "<color=#0000>abc</color>");
    EXPECT_EQ(TextAnimation::Step("abc", 1), "a<color=#0000>bc</color>");
    EXPECT_EQ(TextAnimation::Step("abc", 3), "abc<color=#0000></color>");
    EXPECT_EQ(rig::StripRichText(TextAnimation::Step("abc", 1)), "abc");  // the layout keeps all

    GameObject* go = MakeRect("Label", canvas, {0, 0}, {300, 60});
    auto* label = go->AddComponent<rig::Text>();
    label->SetText("abc");
    auto* anim = go->AddComponent<TextAnimation>();
    anim->playOnStart = true;
    anim->startPause = 1;
    anim->charInterval = 0.1f;
    // The first frame empties the label. After 1.2 s more, the 1 s pause and two intervals of 0.1
    // s have passed and "ab" is shown; another 0.2 s is enough for the last letter.
    Frames(1, 0.05f);
    EXPECT_EQ(label->text(), "");
    Seconds(1.2f, 0.05f);
    EXPECT_EQ(label->text(), "ab<color=#0000>c</color>");
    Seconds(0.2f, 0.05f);
    EXPECT_EQ(label->text(), "abc<color=#0000></color>");

    struct CountCase {
        float scale;
        int target;
        const char* shown;
    };
    // The product is rounded to the nearest integer: 4.2 gives 4, 3.5 gives 4 and -1.5 gives -2,
    // where cutting off the fraction would give 3 and -1. Rounding half to even and half away from
    // zero both pass.
    const CountCase counts[] = {
        {0.6f, 7, "4"}, {0.5f, 7, "4"}, {1, 7, "7"}, {0, 7, "0"}, {0.5f, -3, "-2"}};
    for (const CountCase& c : counts)
        EXPECT_EQ(TextCountScaler::Format(c.scale, c.target), c.shown);

    struct ComposeCase {
        const char* format;
        const char* shown;
    };
    // Doubled braces become single ones, an index with no argument stays as written, and a width
    // pads on the left. The arguments are strings, so F2 has no effect on "9".
    const ComposeCase composed[] = {{"{0} of {1}", "3 of 9"},
                                    {"{{{0}}}", "{3}"},
                                    {"{2}", "{2}"},
                                    {"[{0,3}]", "[  3]"},
                                    {"{1:F2}", "9"}};
    for (const ComposeCase& c : composed)
        EXPECT_EQ(TextUtility::Compose(c.format, {"3", "9"}), c.shown);
}

TEST_F(LayoutEffectsTest, FadesAndHandleScale) {
    GameObject* go = MakeRect("Panel", canvas, {0, 0}, {100, 100});
    auto* group = go->AddComponent<rig::CanvasGroup>();
    auto* fade = go->AddComponent<SimpleAnimations>();
    fade->StartAnimation(SimpleAnimations::ShowingForwardAnimationName);
    EXPECT_EQ(group->alpha, 0);
    Seconds(2, 0.05f);
    EXPECT_EQ(group->alpha, 1);
    fade->StartAnimation(SimpleAnimations::ShowingBackAnimationName);
    Frames(2, 0.05f);
    float mid = group->alpha;
    fade->StartAnimation(2);  // stops the fade, starts none
    Seconds(1, 0.05f);
    EXPECT_EQ(group->alpha, mid);

    GameObject* sg = MakeRect("Slider", canvas, {0, 0}, {200, 20});
    auto* slider = sg->AddComponent<rig::Slider>();
    GameObject* handle = MakeRect("Handle", sg, {0, 0}, {20, 20});
    slider->handleRect = rig::Ref<rig::RectTransform>(RectOf(handle));
    slider->SetMaxValue(10);
    auto* size = sg->AddComponent<SliderHandleSizeController>();
    size->slider = rig::Ref<rig::Slider>(slider);
    // The scale is 1 + value / max with a max of 10, so 5 gives 1.5. Ending on 0 checks that the
    // handle shrinks back.
    for (auto [value, scale] : {std::pair{5.0f, 1.5f}, {10.0f, 2.0f}, {0.0f, 1.0f}}) {
        slider->SetValue(value);
        size->OnValueChanged(value);
        EXPECT_EQ(handle->transform()->localScale(), glm::vec3(scale));
    }
}

TEST_F(LayoutEffectsTest, SceneHelpersActOnChildrenAndClips) {
    GameObject* parent = MakeRect("Parent", canvas, {0, 0}, {100, 100});
    for (int i = 0; i < 4; ++i) MakeRect("C" + std::to_string(i), parent, {0, 0}, {10, 10});
    TransformExtensions::DisableChildsExcept(parent->transform(), 0);
    std::vector<bool> active;
    for (rig::Transform* t : parent->transform()->Children())
        active.push_back(t->gameObject()->activeSelf());
    EXPECT_EQ(active, (std::vector<bool>{true, false, false, false}));
    // Called with 1 on four children, this leaves two, not one. The removal gets a frame to take
    // effect before the count is read.
    TransformExtensions::DestroyChildsFrom(parent->transform(), 1);
    Frames(1);
    EXPECT_EQ(parent->transform()->childCount(), 2);
    // The three are Parent and its two remaining children: the walk goes below the first level,
    // takes inactive objects in and leaves the canvas itself out.
    EXPECT_EQ(TransformExtensions::GetAllChilds(canvas->transform()).size(), 3u);

    GameObject* scaled = GameObject::Create("Scaled");
    scaled->transform()->SetLocalScale(glm::vec3(2));
    GameObject* inner = GameObject::Create("Inner", scaled->transform());
    TransformExtension::SetGlobalScale(inner->transform(), glm::vec3(1));
    EXPECT_EQ(inner->transform()->localScale(), glm::vec3(0.5f));
    // The factor is not clamped: 10 + 1.5 * (20 - 10) = 25.
    EXPECT_EQ(EditorHelper::SelectValueFromRange(10, 20, 1.5f), 25);
    // This close to the target the result is the target itself, where plain interpolation by 0.1
    // would give 0.001.
    EXPECT_EQ(Vector::SmoothStepEndup({0, 0, 0}, {0.01f, 0, 0}, 0.1f), glm::vec3(0.01f, 0, 0));
    EXPECT_TRUE(EditorHelper::IsColorEmpty(rig::Color::clear()));

    auto* rt = RectOf(MakeRect("Edges", canvas, {0, 0}, {0, 0}));
    // Right and top are distances inwards from the parent's edges, so they are stored negated in
    // offsetMax, and the getter turns the sign back. Setting the left edge last shows that it
    // leaves offsetMax alone.
    TransformExtensions::SetRight(rt, 30);
    TransformExtensions::SetTop(rt, 12);
    TransformExtensions::SetLeft(rt, 5);
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -12));
    EXPECT_EQ(TransformExtensions::Right(rt), 30);
    EXPECT_EQ(TransformExtensions::Left(rt), 5);

    // AnimationSwitch alternates between its two clips, the first one first.
    GameObject* go = GameObject::Create("Switch");
    auto* anim = go->AddComponent<rig::Animation>();
    rig::AnimationClip open, close;
    open.length = close.length = 1;
    anim->AddClip(open, "Open");
    anim->AddClip(close, "Close");
    auto* helper = go->AddComponent<EditorHelper>();
    std::vector<std::string> played;
    for (int i = 0; i < 3; ++i) {
        helper->AnimationSwitch("Open,Close");
        // Open is asked about first, so recording Close on the second call also proves that Open
        // has stopped.
        played.push_back(anim->IsPlaying("Open")    ? "Open"
                         : anim->IsPlaying("Close") ? "Close"
                                                    : "-");
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Open", "Close", "Open"}));
}

}  // namespace
}  // namespace coretest

#include "engine/ui/LayoutGroup.h"
#include "game/core/ui/LayoutRebuild.h"
#include "game/core/ui/PrefabsController.h"

namespace coretest {
namespace {

// Rebuild is followed by two delayed passes: the first comes within 0.06 s of the call, the second
// between 0.06 s and 0.11 s. The first two resizes are each timed to land before one of them, the
// last one after both.
TEST_F(LayoutEffectsTest, LayoutRebuildCatchesSizesKnownALittleLater) {
    GameObject* box = MakeRect("Box", canvas, {0, 0}, {300, 300});
    auto* column = box->AddComponent<rig::VerticalLayoutGroup>();
    // Otherwise the column would share out its spare height, and the gap would not be 0 when the
    // children are packed.
    column->childForceExpandHeight = false;
    GameObject* first = MakeRect("First", box, {0, 0}, {100, 10});
    GameObject* second = MakeRect("Second", box, {0, 0}, {100, 10});
    auto* rebuild = box->AddComponent<LayoutRebuild>();
    Frames(1, 0.01f);
    auto gap = [&] {
        return RectOf(first)->worldRect().min().y - RectOf(second)->worldRect().max().y;
    };
    rebuild->Rebuild();
    RectOf(first)->SetSizeDelta({100, 50});  // the size arrives after the call
    ASSERT_NE(gap(), 0);
    Seconds(0.06f, 0.01f);
    EXPECT_EQ(gap(), 0);  // the first delayed rebuild placed it
    RectOf(first)->SetSizeDelta({100, 80});
    Seconds(0.05f, 0.01f);
    EXPECT_EQ(gap(), 0);  // and the second one
    RectOf(first)->SetSizeDelta({100, 20});
    // The gap that remains also shows that the column does not follow a resized child by itself.
    Seconds(0.2f, 0.01f);
    EXPECT_NE(gap(), 0);  // there is no third
}

TEST_F(LayoutEffectsTest, EditorHelperSceneActions) {
    // Loading look: every child off but "Loader", the button off; and back.
    GameObject* go = MakeRect("Button", canvas, {0, 0}, {100, 100});
    go->AddComponent<rig::Image>();
    auto* button = go->AddComponent<rig::Button>();
    GameObject* text = MakeRect("Text", go, {0, 0}, {10, 10});
    GameObject* loader = MakeRect("Loader", go, {0, 0}, {10, 10});
    loader->SetActive(false);
    auto* helper = go->AddComponent<EditorHelper>();
    helper->ButtonLoadingStart();
    EXPECT_FALSE(text->activeSelf());
    EXPECT_TRUE(loader->activeSelf());
    EXPECT_FALSE(button->interactable());
    helper->ButtonLoadingStop();
    EXPECT_TRUE(text->activeSelf());
    EXPECT_FALSE(loader->activeSelf());
    EXPECT_TRUE(button->interactable());

    // The orders hook clears itself and the tap switch when the panel closes.
    auto* registry = GameObject::Create("PrefabsController")->AddComponent<PrefabsController>();
    GameObject* panel =
        world->CreateAssetRoot("OrdersPanelInfo", std::make_unique<rig::Transform>());
    registry->prefabs.push_back({"OrdersPanelInfo", rig::Ref<GameObject>(panel)});
    std::function<void()> onClose;
    // The helper writes the panel's hook through this static pointer into the local onClose, where
    // the test can pick it up.
    EditorHelper::ordersOnClose = &onClose;
    helper->OpenOrdesr();
    EXPECT_NE(GameObject::Find("Canvas/OrdersPanelInfo(Clone)"), nullptr);
    ASSERT_TRUE(onClose);
    // Calling onClose itself would destroy the function while it executes, because the hook clears
    // that variable.
    auto run = onClose;  // the panel runs a copy of its hook
    run();
    EXPECT_FALSE(onClose);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    // onClose goes out of scope here, and the static pointer would otherwise be left dangling.
    EditorHelper::ordersOnClose = nullptr;
}

// Both scenes build their own Keeper. The one from A survives the change to B, and the one B adds
// has to go again, which leaves a single tagged object.
TEST_F(LayoutEffectsTest, TaggedHelperKeepsOnlyTheFirstAcrossScenes) {
    world->SetBuildList({"A", "B"});
    auto make = [] {
        GameObject* go = GameObject::Create("Keeper");
        go->SetTag("Keeper");
        go->AddComponent<EditorHelper>()->mode = EditorHelper::EditorHelperMode::DontDestroyOnLoad;
    };
    world->RegisterSceneBuilder("A", make);
    world->RegisterSceneBuilder("B", make);
    world->LoadScene("A");
    Frames(1);
    // The reference turns false when its object is destroyed, so the check below tells the first
    // Keeper from the one built by B.
    rig::Ref<GameObject> first(GameObject::FindWithTag("Keeper"));
    world->LoadScene("B");
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Keeper").size(), 1u);
}

}  // namespace
}  // namespace coretest
