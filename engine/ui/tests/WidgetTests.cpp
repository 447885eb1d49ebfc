/*
 * Drives the UI widgets the way a player would, by feeding pointer, text and key input and running
 * frames, then checks events, values and raycast results. The fixture supplies one root canvas,
 * and its helpers place buttons and tap at offsets from the screen centre. Input takes effect when
 * a frame runs, so feeding it must be followed by Frames before anything is checked. Other tests
 * call the widgets directly, where the result does not depend on input.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/tests/UITestSupport.h"

namespace rig::testing {
namespace {

class WidgetTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        canvas = MakeCanvas();
    }
    GameObject* MakeButton(const std::string& name, glm::vec2 pos, glm::vec2 size = {100, 100}) {
        GameObject* go = MakeRect(name, canvas, pos, size);
        // The Image gives the button an area the pointer can hit; a Button alone draws nothing.
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        return go;
    }
    // Screen point at canvas-centre offset p.
    static glm::vec2 At(glm::vec2 p) { return glm::vec2(960, 540) + p; }
    void Tap(glm::vec2 p) {
        // Press and release go into separate frames, so that each is handled as a step of its own.
        Input::FeedPointerDown(0, At(p));
        Frames(1);
        Input::FeedPointerUp(0, At(p));
        Frames(1);
    }
    GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, ClickRunsTheListenersOfTheMomentOfTheTap) {
    Button* b = MakeButton("B", {0, 0})->GetComponent<Button>();
    std::vector<std::string> ran;
    // The first listener captures this by reference, because the id it removes is known only once
    // the second listener has been added below.
    int second = 0;
    b->onClick.AddListener([&] {
        ran.push_back("first");
        b->onClick.RemoveListener(second);  // still runs for this click
        b->onClick.AddListener([&] { ran.push_back("added"); });
    });
    second = b->onClick.AddListener([&] { ran.push_back("second"); });
    Tap({0, 0});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ran.clear();
    b->onClick.RemoveAllListeners();
    Tap({0, 0});
    EXPECT_TRUE(ran.empty());
}

TEST_F(WidgetTest, ClickNeedsInteractablePressAndReleaseOnTheSameButton) {
    struct Case {
        const char* what;
        bool interactable;
        bool groupInteractable;
        glm::vec2 down, up;
        int clicks;
    };
    // Button A spans -50 to 50 and the other one 250 to 350 across. A release 10 units off the
    // press point is therefore still on A, while x = 300 is on the other button and {700, 300} on
    // neither.
    const Case cases[] = {
        {"tap", true, true, {0, 0}, {10, 0}, 1},
        {"not interactable", false, true, {0, 0}, {0, 0}, 0},
        {"group not interactable", true, false, {0, 0}, {0, 0}, 0},
        {"released on the other button", true, true, {0, 0}, {300, 0}, 0},
        {"released outside", true, true, {0, 0}, {700, 300}, 0},
    };
    for (const Case& c : cases) {
        GameObject* go = MakeButton("A", {0, 0});
        MakeButton("Other", {300, 0});
        // The group sits on the button's own object, and its flag has to block the click even
        // though the button itself is interactable.
        auto* group = go->AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        Button* b = go->GetComponent<Button>();
        b->SetInteractable(c.interactable);
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        Input::FeedPointerDown(0, At(c.down));
        Frames(1);
        Input::FeedPointerUp(0, At(c.up));
        Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        for (Transform* t : RectOf(canvas)->Children()) Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(WidgetTest, RaycastListsEveryElementFrontMostFirstWithTags) {
    GameObject* back = MakeButton("Back", {0, 0}, {400, 400});
    back->SetTag("HWPanel");
    GameObject* front = MakeRect("Front", back, {0, 0}, {100, 100});
    front->AddComponent<Image>();
    front->SetTag("TutorialStage");
    GameObject* label = MakeRect("Label", front, {0, 0}, {100, 100});
    label->AddComponent<Text>()->raycastTarget = false;
    GameObject* hidden = MakeRect("Hidden", canvas, {0, 0}, {50, 50});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    GameObject* overlay = MakeCanvas("Overlay");
    // A higher sorting order puts the whole overlay in front of the first canvas, whose elements
    // follow from child to parent.
    overlay->GetComponent<Canvas>()->sortingOrder = 5;
    MakeRect("Top", overlay, {0, 0}, {20, 20})->AddComponent<Image>();

    auto hits = EventSystem::RaycastAll(At({0, 0}));
    std::vector<std::string> names, tags;
    for (auto& h : hits) {
        names.push_back(h.name);
        tags.push_back(h.tag);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Top", "Front", "Back"}));
    EXPECT_EQ(tags, (std::vector<std::string>{"Untagged", "TutorialStage", "HWPanel"}));
    // Back reaches 200 units from the centre but Front only 50, so Back alone is hit here. The
    // next point lies outside every element, and the canvases themselves do not count as hits.
    EXPECT_EQ(EventSystem::RaycastAll(At({150, 150})).size(), 1u);
    EXPECT_TRUE(EventSystem::RaycastAll(At({900, 500})).empty());

    // The group also covers Back's child Front, which leaves only Top in the other canvas.
    back->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastAll(At({0, 0})).size(), 1u);
}

TEST_F(WidgetTest, PointerOverUIIsRefreshedEachFrame) {
    MakeButton("B", {0, 0});
    Input::FeedMouseMove(At({0, 0}));
    Frames(1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // The button ends 50 units from the centre. The answer changes with the frame that handles the
    // move, without any press.
    Input::FeedMouseMove(At({500, 0}));
    Frames(1);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(WidgetTest, MaskedChildrenAreHitOnlyInsideTheViewport) {
    GameObject* view = MakeRect("Viewport", canvas, {0, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    // The row spans y from 10 to 110 and the viewport -50 to 50. So y = 40 is inside both, while y
    // = 80 is on the row but cut off by the mask. The viewport has no graphic and adds no hit of
    // its own.
    MakeRect("Row", view, {0, 60}, {100, 100})->AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastAll(At({0, 40})).size(), 1u);
    EXPECT_TRUE(EventSystem::RaycastAll(At({0, 80})).empty());
}

// Records the drag callbacks by name, so that a test can check their order as well as their
// number.
struct DragProbe : MonoBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string> events;
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

TEST_F(WidgetTest, DragOnAChildReachesTheParentAndIsNoClick) {
    GameObject* list = MakeRect("List", canvas, {0, 0}, {400, 400});
    auto* probe = list->AddComponent<DragProbe>();
    GameObject* row = MakeRect("Row", list, {0, 0}, {100, 100});
    // Only the row has a graphic, so the press lands on it and the drag has to travel up to the
    // list, which holds the handlers.
    row->AddComponent<Image>();
    auto* b = row->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Input::FeedPointerDown(0, At({0, 0}));
    Frames(1);
    Input::FeedPointerMove(0, At({0, 5}));  // under the threshold
    Frames(1);
    EXPECT_TRUE(probe->events.empty());
    // One move past the threshold raises both begin and drag. The release below is still inside
    // the row, which reaches 50 units from its centre, so it is the drag and not the release point
    // that rules out a click.
    Input::FeedPointerMove(0, At({0, 30}));
    Frames(1);
    Input::FeedPointerUp(0, At({0, 30}));
    Frames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "drag", "end"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, ScrollViewNormalizedPositionMovesContent) {
    GameObject* view = MakeRect("Scroll View", canvas, {0, 0}, {100, 100});
    auto* sr = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect("Content", view, {0, 0}, {100, 500});
    // The content is stretched across the view and hangs from its top edge, so its anchored y is
    // the distance scrolled down.
    RectOf(content)->SetAnchorMin({0, 1});
    RectOf(content)->SetAnchorMax({1, 1});
    RectOf(content)->SetPivot({0.5f, 1});
    RectOf(content)->SetSizeDelta({0, 500});
    sr->content = Ref<RectTransform>(RectOf(content));
    sr->horizontal = false;
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-5f);  // top
    // Position 1 is the top and 0 the bottom. Content 500 high in a view of 100 can travel 400
    // units, so 0 gives y = 400 and 0.5 gives 200.
    sr->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(RectOf(content)->anchoredPosition().y, 400.0f, 1e-3f);
    sr->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(RectOf(content)->anchoredPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(sr->normalizedPosition().y, 0.5f, 1e-5f);
}

TEST_F(WidgetTest, InputFieldRaisesChangeFromCodeAndTypingAndEndsEdit) {
    GameObject* go = MakeRect("Input", canvas, {0, 0}, {300, 60});
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    GameObject* label = MakeRect("Text", go, {0, 0}, {300, 60});
    field->textComponent = Ref<Text>(label->AddComponent<Text>());
    // The type filters typed characters only: the leading space set from code below is kept, while
    // the typed letter is dropped.
    field->contentType = ContentType::IntegerNumber;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });

    field->SetText(" 42");  // verbatim, and raised although set by code
    field->SetText(" 42");  // no change, no event
    EXPECT_EQ(changes, (std::vector<std::string>{" 42"}));
    EXPECT_EQ(label->GetComponent<Text>()->text(), " 42");

    // Emptied first, so that the typed digits are the whole text and not an addition to the old
    // value.
    field->SetText("");
    Tap({0, 0});
    ASSERT_TRUE(field->isFocused());
    Input::FeedText("1a2");
    Frames(1);
    EXPECT_EQ(field->text(), "12");
    // Return ends the edit: the field loses focus and onEndEdit is raised once with the final
    // text.
    Input::FeedKey(KeyCode::Return, true);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"12"}));
    EXPECT_EQ(changes.back(), "12");
}

TEST_F(WidgetTest, InputContentTypesFilterTypedCharacters) {
    struct Case {
        ContentType type;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {ContentType::Standard, "a b!", "a b!"},       {ContentType::IntegerNumber, "-1-2x", "-12"},
        {ContentType::DecimalNumber, "1.2.3", "1.23"}, {ContentType::DecimalNumber, "3,5", "3,5"},
        {ContentType::Alphanumeric, "a_1 b", "a1b"},   {ContentType::Pin, "12-3", "123"},
    };
    // Characters are offered one by one along with the text kept so far, because the answer can
    // depend on it. In "-1-2x" the first minus is taken while the text is empty and the second is
    // refused after "-1"; in "1.2.3" the second point is refused.
    for (const Case& c : cases) {
        std::string text;
        for (const char* p = c.typed; *p; ++p)
            if (InputField::Accepts(c.type, text, *p)) text += *p;
        EXPECT_EQ(text, c.kept) << c.typed;
    }
}

TEST_F(WidgetTest, ToggleSliderAndColourStates) {
    GameObject* tg = MakeRect("Toggle", canvas, {0, 0}, {100, 100});
    tg->AddComponent<Image>();
    auto* toggle = tg->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    Tap({0, 0});
    Tap({0, 0});
    // The toggle starts switched on, so the first tap reports false.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    GameObject* sg = MakeRect("Slider", canvas, {0, 300}, {200, 20});
    sg->AddComponent<Image>();
    auto* slider = sg->AddComponent<Slider>();
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The value is clamped to the maximum before the event, so listeners see 10 and not 25. The
    // last call changes the value without an event: 7 of 10 gives 0.7.
    slider->SetValue(25);
    slider->SetValue(5);
    slider->SetValueWithoutNotify(7);
    EXPECT_EQ(values, (std::vector<float>{10, 5}));
    EXPECT_NEAR(slider->normalizedValue(), 0.7f, 1e-6f);

    Button* b = MakeButton("B", {300, 0})->GetComponent<Button>();
    ColorBlock block;
    block.disabledColor = Color(1, 0, 0, 1);
    b->SetColors(block);
    b->SetInteractable(false);
    // No frame runs after SetInteractable, so the tint must be applied at once. The button was
    // never given a target graphic here; it uses the Image on its own object. The drawn colour is
    // the graphic's white multiplied by the tint.
    EXPECT_EQ(b->targetGraphic->stateTint, Color(1, 0, 0, 1));
    EXPECT_EQ(b->targetGraphic->drawColor(), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace rig::testing

namespace rig::testing {
namespace {

// Closes its own window when pressed, released or clicked.
struct SelfCloser : MonoBehaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    // Must be set before the tap, since it selects the one callback that destroys the object.
    int when = 0;  // 0 down, 1 up, 2 click
    void OnPointerDown(PointerEventData&) override {
        if (when == 0) Object::DestroyImmediate(gameObject());
    }
    void OnPointerUp(PointerEventData&) override {
        if (when == 1) Object::DestroyImmediate(gameObject());
    }
    void OnPointerClick(PointerEventData&) override {
        if (when == 2) Object::DestroyImmediate(gameObject());
    }
};

TEST_F(WidgetTest, HandlersMayDestroyTheirObjectAtAnyStepOfATap) {
    for (int when = 0; when < 3; ++when) {
        GameObject* go = MakeButton("Closer", {0, 0});
        go->AddComponent<SelfCloser>()->when = when;
        // The Ref turns false once its object is destroyed, where the raw pointer would dangle.
        Ref<GameObject> ref(go);
        // With when at 0 the object is gone before the release arrives, and with 1 before the
        // click would follow, so the remaining steps have to cope with a missing target.
        Tap({0, 0});
        EXPECT_FALSE(ref) << when;
        Tap({0, 0});  // nothing left under the pointer
    }
}

}  // namespace
}  // namespace rig::testing

namespace rig::testing {
namespace {

TEST_F(WidgetTest, DropdownOpensItsListAndAClickedOptionBecomesTheValue) {
    GameObject* go = MakeRect("Filter", canvas, {0, 0}, {300, 60});
    go->AddComponent<Image>();
    auto* dd = go->AddComponent<Dropdown>();
    GameObject* caption = MakeRect("Label", go, {0, 0}, {300, 60});
    dd->captionText = Ref<Text>(caption->AddComponent<Text>());
    dd->AddOptions(std::vector<std::string>{"Old"});
    // The caption must then show the first of the new options and nothing left over from "Old".
    dd->ClearOptions();
    dd->AddOptions(std::vector<std::string>{"All", "Intel", "AMD"});
    std::vector<int> changes;
    dd->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    EXPECT_EQ(caption->GetComponent<Text>()->text(), "All");
    Tap({0, 0});
    ASSERT_TRUE(dd->expanded());
    // The list hangs below the control, one row of itemHeight per option.
    Tap({0, -30 - 40 * 2 - 20});
    // The tap was at y = -130: the control's lower edge is at -30, two rows of 40 lie above the
    // third option, and 20 more reach its middle. Choosing an option also closes the list.
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(caption->GetComponent<Text>()->text(), "AMD");
    dd->SetValue(2);   // no change, no event
    // Clamping gives 2, which is already the value, so this raises no event either. The quiet call
    // after it still updates the caption.
    dd->SetValue(10);  // clamped to the last option
    dd->SetValueWithoutNotify(0);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(caption->GetComponent<Text>()->text(), "All");
}

// A form of rows: the open list of the first row covers the next row, a later sibling,
// and still takes the tap.
TEST_F(WidgetTest, AnOpenDropdownListTakesTapsAboveTheRowsItCovers) {
    GameObject* first = MakeRect("Row0", canvas, {0, 0}, {300, 60});
    first->AddComponent<Image>();
    auto* dd = first->AddComponent<Dropdown>();
    dd->AddOptions(std::vector<std::string>{"All", "Intel", "AMD"});
    // This row spans y from -100 to -40. The tap at -30 - 40 - 20 = -90 falls inside it as well as
    // on the open list's second option, so only the drawing order decides which of them gets it.
    GameObject* second = MakeRect("Row1", canvas, {0, -70}, {300, 60});
    second->AddComponent<Image>();
    int secondTaps = 0;
    second->AddComponent<Button>()->onClick.AddListener([&] { ++secondTaps; });
    Tap({0, 0});
    ASSERT_TRUE(dd->expanded());
    Tap({0, -30 - 40 * 1 - 20});  // "Intel", over the second row
    EXPECT_EQ(dd->value(), 1);
    // The covered button must not receive the same tap as well.
    EXPECT_EQ(secondTaps, 0);
}

}  // namespace
}  // namespace rig::testing
