/*
 * Moves a content rectangle within a view and keeps it in range as movementType asks. Bounds
 * measures both rectangles in view units with the view's lower-left corner at 0, Overshoot turns
 * that into a correction, and MoveContent applies every move and raises onValueChanged. Drag
 * events leave a velocity behind, which LateUpdate uses after the drag ends to glide and to pull
 * content back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace rig {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
    RectTransform* v = View();
    RectTransform* c = content.get();
    // Without a content rectangle, or at zero scale, both results stay empty and callers compute
    // with zero sizes.
    view = contentRect = Rect{};
    if (!v || !c) return;
    glm::vec2 s = v->pixelScale();
    if (s.x == 0 || s.y == 0) return;
    Rect vw = v->worldRect(), cw = c->worldRect();
    view = Rect{0, 0, vw.width / s.x, vw.height / s.y};
    contentRect = Rect{(cw.x - vw.x) / s.x, (cw.y - vw.y) / s.y, cw.width / s.x, cw.height / s.y};
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Rect view, c;
    Bounds(view, c);
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        float cs = a ? c.height : c.width;
        float vs = a ? view.height : view.width;
        float cmin = a ? c.y : c.x;
        // Content that fits has no scroll range to divide by, so the result is just 0 or 1,
        // depending on whether it starts before the view's edge.
        if (cs <= vs) {
            out[a] = (0 > cmin) ? 1.0f : 0.0f;
            continue;
        }
        // Content 300, view 100, content edge at -50: 50 / 200 = 0.25.
        out[a] = (0 - cmin) / (cs - vs);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    Rect view, c;
    Bounds(view, c);
    glm::vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        float cs = a ? c.height : c.width;
        float vs = a ? view.height : view.width;
        float cmin = a ? c.y : c.x;
        float want = -p[a] * (cs - vs);
        delta[a] = want - cmin;
    }
    MoveContent(delta);
    // Otherwise a leftover glide would carry content away from the position just set.
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    glm::vec2 p = normalizedPosition();
    p.x = v;
    SetNormalizedPosition(p);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    glm::vec2 p = normalizedPosition();
    p.y = v;
    SetNormalizedPosition(p);
}

void ScrollRect::MoveContent(glm::vec2 delta) {
    RectTransform* c = content.get();
    // A zero move returns before the event, so listeners hear nothing while the content rests.
    if (!c || (delta.x == 0 && delta.y == 0)) return;
    // The view's units and the content's parent units agree unless scaled in between.
    glm::vec2 vs = View()->pixelScale();
    // Dividing out the content's own scale leaves its parent's, the units anchoredPosition uses.
    // At 2 pixels per view unit and 1 per parent unit, a move of 10 becomes 20.
    glm::vec2 ps = c->parent() ? c->pixelScale() / glm::vec2(c->localScale()) : vs;
    glm::vec2 d = delta * vs / glm::max(ps, glm::vec2(1e-6f));
    c->SetAnchoredPosition(c->anchoredPosition() + d);
    onValueChanged.Invoke(normalizedPosition());
}

// Returns the correction to add after a proposed shift, zero where none is needed. Content 300
// wide at -20 in a view of 100, shifted by 50, would start at 30, so the answer is -30.
glm::vec2 ScrollRect::Overshoot(glm::vec2 shift) const {
    Rect view, c;
    Bounds(view, c);
    glm::vec2 off(0.0f);
    for (int a = 0; a < 2; ++a) {
        float vmin = 0, vmax = a ? view.height : view.width;
        float cmin = (a ? c.y : c.x) + shift[a];
        float cmax = cmin + (a ? c.height : c.width);
        float cs = cmax - cmin, vs = vmax - vmin;
        if (cs < vs) {
            // Smaller content rests at the top (vertical) or left edge.
            off[a] = a ? (vmax - cmax) : (vmin - cmin);
        } else if (cmin > vmin) {
            off[a] = vmin - cmin;
        } else if (cmax < vmax) {
            off[a] = vmax - cmax;
        }
    }
    return off;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    dragging_ = true;
    lastPosition_ = e.position;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled()) return;
    RectTransform* v = View();
    if (!v) return;
    glm::vec2 s = v->pixelScale();
    // Pixels to view units: 30 pixels at scale 2 are 15 units.
    glm::vec2 d = (e.position - lastPosition_) / glm::max(s, glm::vec2(1e-6f));
    lastPosition_ = e.position;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Adding the correction makes the move end exactly at the edge.
    if (movementType == MovementType::Clamped) d += Overshoot(d);
    if (movementType == MovementType::Elastic) {
        glm::vec2 o = Overshoot(d);
        for (int a = 0; a < 2; ++a)
            if (o[a] != 0) d[a] *= 0.5f;  // resist while pulled past the edge
    }
    MoveContent(d);
    float dt = Time::unscaledDeltaTime();
    // Units per second from the latest event: 8 units in 0.016 s give 500. It survives OnEndDrag,
    // which is what starts the glide.
    if (dt > 0) velocity_ = d / dt;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    glm::vec2 d = e.delta * scrollSensitivity;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Elastic content may be scrolled past its edge here without resistance; LateUpdate brings it
    // back.
    if (movementType == MovementType::Clamped) d += Overshoot(d);
    MoveContent(d);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0 || dragging_) return;
    glm::vec2 move(0.0f);
    if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        // Raising the rate to dt makes the decay independent of frame rate: 0.135 leaves 13.5% of
        // the speed after one second, however many frames that took.
        velocity_ *= std::pow(decelerationRate, dt);
        // Decay alone approaches zero without reaching it, so slow motion is cut off.
        if (std::abs(velocity_.x) < 1) velocity_.x = 0;
        if (std::abs(velocity_.y) < 1) velocity_.y = 0;
        move = velocity_ * dt;
    } else {
        velocity_ = glm::vec2(0.0f);
    }
    if (!horizontal) move.x = 0;
    if (!vertical) move.y = 0;
    if (movementType != MovementType::Unrestricted) {
        glm::vec2 o = Overshoot(move);
        if (movementType == MovementType::Clamped) {
            move += o;
        } else {
            // Spring back over about `elasticity` seconds.
            float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
            // With elasticity 0.1 and dt 0.016, k is 0.16 and an overshoot of 50 shrinks by 8 this
            // frame. A frame as long as elasticity closes it at once.
            for (int a = 0; a < 2; ++a)
                if (o[a] != 0) {
                    move[a] += o[a] * k;
                    velocity_[a] = 0;
                }
        }
    }
    // Overshoot corrects both axes, so a locked axis has to be cleared again.
    if (!horizontal) move.x = 0;
    if (!vertical) move.y = 0;
    MoveContent(move);
}

}  // namespace rig
