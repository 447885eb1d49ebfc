/*
 * Declares the scroll component, its saved settings and the state it carries between events.
 * Handlers and LateUpdate share velocity_ and dragging_: a drag counts only after OnBeginDrag, and
 * gliding or springing back waits until OnEndDrag.
 */
#pragma once
// A scroll view: a content rectangle moved inside a viewport by drags (which reach it
// from its children too) and by code through the normalized position (0..1 per axis,
// 0 = left/bottom).

#include "engine/scene/UIEvent.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace rig {

// Unrestricted content is never corrected, Elastic may pass the edge and springs back, and Clamped
// stops at it.
enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
RIG_ENUM_NAMES(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    // While this is unset, moves do nothing.
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: its own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Time scale of the spring in seconds; 0 or less returns content in a single frame.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity that remains after one second of gliding.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    // Raised after each non-zero move with the new normalized position, whether a user or code
    // caused it.
    UIEvent<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    glm::vec2 velocity() const { return velocity_; }
    // In view units per second. It shows only with inertia on, and a drag overwrites it.
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    // Visits the settings only; velocity and drag state are left out.
    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("scrollSensitivity", scrollSensitivity);
        v("onValueChanged", onValueChanged);
    }

private:
    RectTransform* View() const;
    // Content and view in the view's units, and how far content is out of bounds.
    void Bounds(Rect& view, Rect& content) const;
    glm::vec2 Overshoot(glm::vec2 shift) const;
    void MoveContent(glm::vec2 delta);
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    // Pointer position at the previous drag event, in screen pixels, from which OnDrag takes its
    // difference.
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace rig
