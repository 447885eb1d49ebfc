/*
 * Keeps the state of each widget private behind setters that repaint or notify, while its Fields
 * template hands the same members to a visitor by name. A visitor that writes through those
 * references bypasses the setters, so Awake, OnEnable and Start bring the visuals in line
 * afterwards. Derived classes visit the base fields first and then their own. Overrides that
 * extend a base handler, as in Slider, call the base version first so that the shared flags stay
 * right.
 */
#pragma once
// Interactive widgets: the selectable base (interactable flag and colour states),
// Button, Toggle with its group, and Slider.

#include "engine/Color.h"
#include "engine/scene/UIEvent.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace rig {

// Colours are multiplied by colorMultiplier and capped at 1 when a state is painted. The default
// comparison is exact, member by member, so tiny float differences count as unequal.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
    // The strings are the keys used in asset data, so renaming one changes the data format.
    template <class V>
    void Fields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

// UpdateVisual paints for ColorTint and returns early for the other values.
enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
RIG_ENUM_NAMES(Transition, None, ColorTint, SpriteSwap, Animation)
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

// Base of the widgets below. Its handlers record pointer and selection state, and UpdateVisual
// alone decides which colour that state gives.
class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    // Public, so assigning it does not repaint; the new setting shows at the next state change or
    // enable.
    Transition transition = Transition::ColorTint;
    // May be empty: Awake then looks for a Graphic on the same object, and painting is skipped if
    // there is none.
    Ref<Graphic> targetGraphic;

    // The widget's own flag, which can be true while a canvas group disables it. Use
    // IsInteractable to decide whether to accept input.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    SelectionState currentSelectionState() const;
    // Null when the target graphic is unset or is some other kind of Graphic.
    Image* image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable_);
        v("transition", transition);
        v("colors", colors_);
        v("targetGraphic", targetGraphic);
    }

protected:
    void UpdateVisual();

private:
    bool interactable_ = true;
    ColorBlock colors_;
    // Not visited by Fields, so these are runtime state and start out false.
    bool pressed_ = false, hovered_ = false, selected_ = false;
};

// Adds a click event to the base. The click counts while the button is active, enabled and
// interactable; invoking onClick directly skips those checks.
class Button : public Selectable, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Button";
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("onClick", onClick);
    }
};

class ToggleGroup;

// An on/off widget that may share a group. Both setters and clicks go through Set, so the group's
// rules hold for each of them.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Toggle";
    Ref<Graphic> graphic;  // the check mark: shown while on
    // Empty for a toggle that stands alone, which can then be switched on and off freely.
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v);
    void SetIsOnWithoutNotify(bool v);

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        // Writes isOn_ without consulting the group or firing onValueChanged; Start then updates
        // the check mark.
        v("isOn", isOn_);
        v("graphic", graphic);
        v("group", group);
        v("onValueChanged", onValueChanged);
    }

private:
    // Does nothing if the value is unchanged or the group refuses; notify decides whether this
    // toggle's own event fires.
    void Set(bool v, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
};

// Holds a rule and no list of members: each toggle points to its group, and the members are
// searched for when needed.
class ToggleGroup : public Behaviour {
public:
    static constexpr const char* kTypeName = "ToggleGroup";
    // When false, the last toggle that is on refuses to go off; when true, the whole group may be
    // off.
    bool allowSwitchOff = false;
    // Turns the others off when t is switched on.
    void NotifyToggleOn(Toggle* t);
    template <class V>
    void Fields(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }
};

// The names run from the minimum end to the maximum end, so TopToBottom puts the minimum at the
// top.
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
RIG_ENUM_NAMES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static constexpr const char* kTypeName = "Slider";
    // Its anchors are rewritten whenever the visuals update, so anchors set elsewhere do not last.
    // It may be empty, as may handleRect.
    Ref<RectTransform> fillRect;
    // Its parent, if a RectTransform, is also the area in which the pointer position is measured.
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool v);
    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Drops the drag threshold so that small movements can adjust the value too.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", min_);
        v("maxValue", max_);
        v("wholeNumbers", whole_);
        // Stored as given, perhaps outside the range; value() clamps on reading and OnEnable
        // clamps the stored number.
        v("value", value_);
        v("onValueChanged", onValueChanged);
    }

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(glm::vec2 screen);
    // min_ may be greater than max_: Clamp orders the two, and the normalized value then runs
    // backwards.
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace rig
