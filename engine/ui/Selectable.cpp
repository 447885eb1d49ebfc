/*
 * Turns pointer and selection events into state flags, and those flags into a tint on a graphic or
 * a change of value. The event handlers of the base set a flag and call UpdateVisual, which
 * derives a single state from the flags and writes the matching colour. Button and Toggle act on
 * clicks, while Slider maps a pointer position to a value. Toggle and Slider pass their setters
 * through a private Set, which stores the value, refreshes the visuals and then fires the event,
 * so listeners read the new value.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace rig {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // A press held while the widget is turned off is dropped, so turning it on again does not
    // bring back the pressed colour.
    if (!v) pressed_ = false;
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectiveInteractable(gameObject());
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    UpdateVisual();
}

SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: a widget both selected and hovered reports Selected,
    // and a press outranks both. Disabled wins whatever flags are still set.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisual() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors_.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    float m = colors_.colorMultiplier;
    // Channels are capped at 1 after the multiplier: 0.78 times 2 gives 1.56 and is stored as 1.
    // Alpha is scaled too, so a disabled alpha of 0.5 becomes opaque at a multiplier of 2.
    g->stateTint = Color(std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f),
                         std::min(c.a * m, 1.0f));
}

void Selectable::Awake() {
    // A graphic assigned beforehand wins over one found on the same object. Finding none is
    // allowed, since UpdateVisual returns on null.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}
void Selectable::OnEnable() {
    UpdateVisual();
}
void Selectable::OnDisable() {
    // Left set, these flags would colour the widget as pressed or hovered when it is next enabled.
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic.get()) g->stateTint = Color::white();
}
void Selectable::OnPointerDown(PointerEventData&) {
    // A press is refused while disabled, but the release is handled unconditionally, so a press
    // can end even if the widget was disabled meanwhile.
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateVisual();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateVisual();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    // Hover is tracked while disabled too, so the right colour appears once the widget is
    // interactable again.
    hovered_ = true;
    UpdateVisual();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateVisual();
}
void Selectable::OnSelect() {
    selected_ = true;
    UpdateVisual();
}
void Selectable::OnDeselect() {
    selected_ = false;
    UpdateVisual();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle

void Toggle::Start() {
    // Fields can fill isOn_ without passing through Set, so the check mark is brought in line
    // here.
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    if (!v && group && !group->allowSwitchOff && isActiveAndEnabled()) {
        // The last toggle of a group that must keep one on stays on.
        bool otherOn = false;
        for (auto* t : GameObject::FindObjectsOfType<Toggle>())
            if (t != this && t->group == group && t->isOn_) otherOn = true;
        if (!otherOn) return;
    }
    isOn_ = v;
    // isOn_ must already be set here. When B is switched on while A is on, the group calls
    // SetIsOn(false) on A, and A's own scan has to see B on, or A would refuse to go off.
    if (v && group) group->NotifyToggleOn(this);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool v) {
    Set(v, true);
}
void Toggle::SetIsOnWithoutNotify(bool v) {
    Set(v, false);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // A group may refuse the change, so a click on its last lit toggle can leave it on.
    SetIsOn(!isOn_);
}

// Members are found by searching for toggles that refer to this group. Switching one off passes
// false to Set, so it does not call back into this method.
void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (auto* t : GameObject::FindObjectsOfType<Toggle>(true))
        if (t != on && t->group.get() == this && t->isOn()) t->SetIsOn(false);
}

// ---- Slider

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    // Needed even when Set returns early: with value 5, raising the maximum from 10 to 20 keeps
    // the value but moves the handle from 0.5 to 0.25.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The two bounds may be given in either order; std::clamp requires the lower one first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

float Slider::value() const {
    // Clamped on reading as well, because Fields can store a value that has not passed through
    // Set.
    return Clamp(value_);
}

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, value 7 gives -3 /
    // -10 = 0.3.
    if (max_ == min_) return 0.0f;
    return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    // Whole-number rounding happens later in Clamp: from 0 to 5, t = 0.5 gives 2.5, which is
    // stored as 3.
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.get()) {
        // The fill starts as the full parent area and one edge is moved along the axis. At t =
        // 0.25 it spans 0 to 0.25, or 0.75 to 1 when reversed.
        glm::vec2 mn(0.0f), mx(1.0f);
        if (reverse)
            mn[axis] = 1.0f - t;
        else
            mx[axis] = t;
        f->SetAnchorMin(mn);
        f->SetAnchorMax(mx);
    }
    if (RectTransform* h = handleRect.get()) {
        glm::vec2 mn(0.0f), mx(1.0f);
        // Equal anchors pin the handle to a point along the axis, while it still stretches from 0
        // to 1 across it.
        mn[axis] = mx[axis] = reverse ? 1.0f - t : t;
        h->SetAnchorMin(mn);
        h->SetAnchorMax(mx);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Stored directly rather than through Set, so enabling the slider fires no event.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::FromPointer(glm::vec2 screen) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Rect r = area->worldRect();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    // A rectangle without extent has no position to measure and would divide by zero.
    if (len <= 0) return;
    float t = vertical ? (screen.y - r.y) / len : (screen.x - r.x) / len;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point at once, before any drag.
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace rig
