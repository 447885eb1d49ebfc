/*
 * Derives rectangles from anchors, pivot, anchored position and size delta. Sizes come from
 * rect(), which recurses through the parents; screen geometry comes from FrameOf, which composes
 * origin and scale down from the root canvas. Nothing is cached, so each query walks up the
 * hierarchy again. Setters bump version_ on this rectangle only, so a parent's change does not
 * show in its children's versions.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace rig {

Rect Rect::Intersect(const Rect& o) const {
    glm::vec2 mn = glm::max(min(), o.min());
    glm::vec2 mx = glm::min(max(), o.max());
    // Disjoint rectangles give zero size, not a negative one: spans 0..10 and 20..30 yield width 0
    // at 20.
    mx = glm::max(mx, mn);
    return MinMax(mn, mx);
}

void RectTransform::Touch() {
    ++version_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    Touch();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    Touch();
}
void RectTransform::SetPivot(glm::vec2 v) {
    pivot_ = v;
    Touch();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    Touch();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    sizeDelta_ = v;
    Touch();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower-left corner and keeps the upper-right. Size 100, pivot 0.5, offset -50 set
    // to -30: size becomes 80, position 10, and offsetMax stays 50.
    glm::vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (glm::vec2(1.0f) - pivot_);
    Touch();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    Touch();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    glm::vec2 ps = parentSize();
    axis = axis ? 1 : 0;
    // Inverse of the size formula in rect(): size 300 in a 400-wide parent with anchors 0 and 1
    // stores -100.
    sizeDelta_[axis] = size - ps[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    Touch();
}

glm::vec2 RectTransform::parentSize() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect().size();
    return glm::vec2(0.0f);
}

Rect RectTransform::rect() const {
    glm::vec2 size;
    const Canvas* canvas = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
    // A root canvas takes its size from the canvas and ignores its own anchors and size delta.
    if (canvas && canvas->isRootCanvas())
        size = canvas->canvasSize();
    else
        size = parentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    glm::vec2 mn = -pivot_ * size;
    return {mn.x, mn.y, size.x, size.y};
}

namespace {
struct Frame {
    glm::vec2 origin;  // screen position of the pivot
    glm::vec2 scale;   // pixels per unit
};

Frame FrameOf(const RectTransform* rt) {
    const Canvas* canvas = rt->gameObject() ? rt->gameObject()->GetComponent<Canvas>() : nullptr;
    glm::vec2 ls(rt->localScale().x, rt->localScale().y);
    if (canvas && canvas->isRootCanvas()) {
        glm::vec2 screen = canvas->pixelSize();
        return {screen * 0.5f, glm::vec2(canvas->scaleFactor())};
    }
    auto* p = dynamic_cast<const RectTransform*>(rt->parent());
    if (!p) {
        glm::vec3 lp = rt->localPosition();
        return {glm::vec2(lp.x, lp.y) + rt->anchoredPosition(), ls};
    }
    Frame pf = FrameOf(p);
    Rect pr = p->rect();
    // For stretched anchors the reference point lies between them in proportion to the pivot.
    glm::vec2 anchor = rt->anchorMin() + (rt->anchorMax() - rt->anchorMin()) * rt->pivot();
    glm::vec2 local = pr.min() + pr.size() * anchor + rt->anchoredPosition();
    // The position is in parent units, so the own local scale affects only what lies inside this
    // rectangle.
    return {pf.origin + pf.scale * local, pf.scale * ls};
}
}  // namespace

glm::vec2 RectTransform::pixelScale() const {
    return FrameOf(this).scale;
}

glm::vec2 RectTransform::pivotScreenPosition() const {
    return FrameOf(this).origin;
}

Rect RectTransform::worldRect() const {
    Frame f = FrameOf(this);
    Rect r = rect();
    glm::vec2 a = f.origin + f.scale * r.min();
    glm::vec2 b = f.origin + f.scale * r.max();
    // A negative scale swaps the corners, hence the sorting.
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    Frame f = FrameOf(this);
    glm::vec2 s = f.scale;
    // A rectangle scaled to nothing has no inverse; the pivot is returned instead.
    if (s.x == 0 || s.y == 0) return glm::vec2(0.0f);
    return (screenPoint - f.origin) / s;
}

void RectTransform::OnChildrenChanged() {
    Touch();
    if (!gameObject()) return;
    for (auto& c : gameObject()->components())
        if (c && c->alive())
            if (auto* h = dynamic_cast<ITransformChildrenChanged*>(c.get()))
                h->OnTransformChildrenChanged();
}

void RectTransform::OnParentChanged() {
    Touch();
}

}  // namespace rig
