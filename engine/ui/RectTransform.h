#pragma once
// The UI toolkit's rectangles. A RectTransform places a rectangle relative to its
// parent's rectangle: anchors (fractions of the parent), a pivot (fraction of its own
// rectangle), an anchored position (pivot relative to the anchor point) and a size
// delta (added to the anchors' span). Geometry is queryable in canvas units (rect())
// and in screen pixels (worldRect(), origin at the bottom-left corner, y up).
// Rotation does not change the queried rectangles.
//
// engine/ui may include engine/ headers only.

#include <glm/vec2.hpp>

#include "engine/Transform.h"

namespace rig {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    static Rect MinMax(glm::vec2 mn, glm::vec2 mx) {
        return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    }
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

// Components on a rectangle's object that want to hear when its children change
// (added, removed or reordered) implement this.
class ITransformChildrenChanged {
public:
    virtual ~ITransformChildrenChanged() = default;
    virtual void OnTransformChildrenChanged() = 0;
};

class RectTransform : public Transform {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);

    // Edges relative to the anchors: offsetMin = lower-left, offsetMax = upper-right.
    glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    glm::vec2 offsetMax() const {
        return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
    }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in its own units, relative to the pivot.
    Rect rect() const;
    // Size of the parent's rectangle that the anchors refer to.
    glm::vec2 parentSize() const;
    // The rectangle in screen pixels.
    Rect worldRect() const;
    // Screen pixels per own unit (the canvas scale times the local scales down to here).
    glm::vec2 pixelScale() const;
    // Screen position of the pivot.
    glm::vec2 pivotScreenPosition() const;
    // Converts a screen point to this rectangle's own units (relative to the pivot).
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;

    // Bumped when this rectangle's layout inputs change (for renderers and layout).
    uint64_t version() const { return version_; }

protected:
    void OnChildrenChanged() override;
    void OnParentChanged() override;

private:
    void Touch();
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    uint64_t version_ = 1;
};

}  // namespace rig
