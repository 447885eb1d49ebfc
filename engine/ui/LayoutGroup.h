#pragma once
// Layout groups place the active children of a rectangle in a row, a column or a grid,
// with padding and spacing. They run when a rebuild is asked for: at once
// (LayoutRebuilder::ForceRebuildLayoutImmediate) or before the frame is drawn
// (MarkLayoutForRebuild). A rebuild lays out nested groups first, so a group that
// controls its children's sizes sees the sizes its children's groups prefer.

#include <vector>

#include "engine/serial/EnumNames.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rig {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
    template <class V>
    void Fields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

// Overrides what a layout group reads of one child; -1 leaves a value unset.
class LayoutElement : public Behaviour {
public:
    static constexpr const char* kTypeName = "LayoutElement";
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    template <class V>
    void Fields(V& v) {
        v("ignoreLayout", ignoreLayout);
        v("minWidth", minWidth);
        v("minHeight", minHeight);
        v("preferredWidth", preferredWidth);
        v("preferredHeight", preferredHeight);
        v("flexibleWidth", flexibleWidth);
        v("flexibleHeight", flexibleHeight);
    }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Arranges the children now (their own groups are not rebuilt: see LayoutRebuilder).
    virtual void SetLayout() = 0;
    // The size this group wants for its content, padding included.
    virtual glm::vec2 PreferredSize() const = 0;
    // The children it arranges: active, without ignoreLayout, in child order.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void SetLayout() override;
    glm::vec2 PreferredSize() const override;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("spacing", spacing);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("reverseArrangement", reverseArrangement);
    }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "HorizontalLayoutGroup";
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "VerticalLayoutGroup";
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "GridLayoutGroup";
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    RIG_ENUM_NAMES_IN_CLASS(Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
    RIG_ENUM_NAMES_IN_CLASS(Axis, Horizontal, Vertical)
    RIG_ENUM_NAMES_IN_CLASS(Constraint, Flexible, FixedColumnCount, FixedRowCount)

    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    glm::vec2 PreferredSize() const override;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

private:
    // Columns and rows for n children in a rectangle of the given size.
    glm::ivec2 Grid(int n, glm::vec2 size) const;
};

// The size a layout group uses for a child along an axis when it controls it.
float PreferredSizeOf(RectTransform* rt, int axis);
float FlexibleSizeOf(RectTransform* rt, int axis);

class LayoutRebuilder {
public:
    // Lays out every group in the subtree of rt now (children first).
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
    // Asks for a rebuild of rt before the frame is drawn.
    static void MarkLayoutForRebuild(RectTransform* rt);
    // Runs the rebuilds asked for (the event system calls this before drawing).
    static void RebuildPending();
    static size_t pendingCount();
};

}  // namespace rig
