/*
 * Computes the sizes that layout groups want and writes anchors, sizes and positions into their
 * children. Requests collect in one shared pending list, from which RebuildPending runs Rebuild on
 * each stored rectangle; Rebuild descends to the deepest children first and calls SetLayout on the
 * way back up. SetLayout asks PreferredSizeOf about children it controls, which can recurse into a
 * nested group's PreferredSize, and it writes results through SetChildAlongAxis. Widths must be
 * written before text heights are asked for, since a text is measured at its current width.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace rig {
namespace {

// One queue for the whole process, created on first use. It holds references instead of raw
// pointers, so an entry may have gone empty by the time it is read.
std::vector<Ref<RectTransform>>& Pending() {
    static std::vector<Ref<RectTransform>> pending;
    return pending;
}

// Fraction of the free space before the children: x from the left, y from the top.
glm::vec2 AlignFraction(TextAnchor a) {
    // Relies on the anchors being numbered row by row, three to a row. Value 5 gives 5 % 3 = 2 and
    // 5 / 3 = 1, so (1.0, 0.5): right edge, middle height.
    int i = static_cast<int>(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

// Places a child at `pos` from the left (axis 0) or the top (axis 1) of the parent.
void SetChildAlongAxis(RectTransform* rt, int axis, float pos, float size, bool setSize) {
    glm::vec2 amin = rt->anchorMin(), amax = rt->anchorMax();
    // With both anchors on the same edge the parent's size no longer contributes, so sizeDelta on
    // this axis is the child's size.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    rt->SetAnchorMin(amin);
    rt->SetAnchorMax(amax);
    glm::vec2 sd = rt->sizeDelta();
    if (setSize) sd[axis] = size;
    rt->SetSizeDelta(sd);
    float s = sd[axis];
    glm::vec2 ap = rt->anchoredPosition();
    // The anchored position locates the pivot, not the edge. With pos 10, size 100 and pivot 0.5,
    // x becomes 60 and y becomes -60, because y points up while pos counts down from the top.
    if (axis == 0)
        ap.x = pos + s * rt->pivot().x;
    else
        ap.y = -pos - s * (1.0f - rt->pivot().y);
    rt->SetAnchoredPosition(ap);
}

// Returns the first enabled group, so a disabled one neither arranges children nor links a chain
// in MarkLayoutForRebuild.
LayoutGroup* GroupOf(const GameObject* go) {
    for (auto* g : go->GetComponents<LayoutGroup>())
        if (g->enabled()) return g;
    return nullptr;
}

// An inactive object ends the descent, so its whole subtree keeps its old layout. Objects without
// a group are still walked through to reach groups below them.
void Rebuild(RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return;
    for (Transform* c : rt->Children())
        if (auto* crt = dynamic_cast<RectTransform*>(c)) Rebuild(crt);
    if (LayoutGroup* g = GroupOf(rt->gameObject())) g->SetLayout();
}

}  // namespace

// The first source that answers wins: an enabled LayoutElement with a value of 0 or more, then a
// group, then a text, then the current size. A preferred size of 0 therefore counts as set.
float PreferredSizeOf(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject();
    if (auto* e = go->GetComponent<LayoutElement>(); e && e->enabled()) {
        float v = axis ? e->preferredHeight : e->preferredWidth;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = GroupOf(go)) return g->PreferredSize()[axis];
    // Height is measured at the rectangle's present width, so that width has to be final before
    // axis 1 is asked for.
    if (auto* t = go->GetComponent<Text>(); t && t->enabled())
        return t->PreferredSize(axis == 1 ? rt->rect().width : 0)[axis];
    return rt->rect().size()[axis];
}

// The result is a weight, not a length: 0 means the child claims no share of the free space.
float FlexibleSizeOf(RectTransform* rt, int axis) {
    if (auto* e = rt->gameObject()->GetComponent<LayoutElement>(); e && e->enabled()) {
        float v = axis ? e->flexibleHeight : e->flexibleWidth;
        if (v >= 0) return v;
    }
    return 0.0f;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->Children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        // A disabled LayoutElement cannot exclude its child.
        if (auto* e = rt->gameObject()->GetComponent<LayoutElement>();
            e && e->enabled() && e->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::OnEnable() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Sums sizes along the group's direction and takes the largest across it. Widths 50, 30 and 20
// with spacing 10 give 120 by the tallest child, before padding.
glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    int a = vertical_ ? 1 : 0, b = 1 - a;
    auto kids = LayoutChildren();
    bool controlA = a ? childControlHeight : childControlWidth;
    bool controlB = b ? childControlHeight : childControlWidth;
    float along = 0, cross = 0;
    for (auto* c : kids) {
        // A child whose size is not controlled counts with its current size, the same one
        // SetLayout will leave it.
        along += controlA ? PreferredSizeOf(c, a) : c->rect().size()[a];
        cross = std::max(cross, controlB ? PreferredSizeOf(c, b) : c->rect().size()[b]);
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (!kids.empty()) along += spacing * float(kids.size() - 1);
    glm::vec2 out;
    out[a] = along + float(a ? padding.vertical() : padding.horizontal());
    out[b] = cross + float(b ? padding.vertical() : padding.horizontal());
    return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* self = rectTransform();
    if (!self) return;
    int a = vertical_ ? 1 : 0, b = 1 - a;
    auto kids = LayoutChildren();
    // Reverses only this local list; the order in the hierarchy stays.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    glm::vec2 size = self->rect().size();
    glm::vec2 inner(size.x - float(padding.horizontal()), size.y - float(padding.vertical()));
    glm::vec2 start(float(padding.left), float(padding.top));
    glm::vec2 align = AlignFraction(childAlignment);
    bool controlA = a ? childControlHeight : childControlWidth;
    bool controlB = b ? childControlHeight : childControlWidth;
    bool expandA = a ? childForceExpandHeight : childForceExpandWidth;
    bool expandB = b ? childForceExpandHeight : childForceExpandWidth;

    size_t n = kids.size();
    // Across the direction of the group: each child by itself.
    auto cross = [&] {
        for (RectTransform* c : kids) {
            float cs =
                controlB ? (expandB ? inner[b] : PreferredSizeOf(c, b)) : c->rect().size()[b];
            // The difference is not clamped: a 140-unit child in 100 units of room, centred,
            // starts 20 before the padded edge and spills equally on both sides.
            SetChildAlongAxis(c, b, start[b] + (inner[b] - cs) * align[b], cs, controlB);
        }
    };
    // Along it: sizes, shares of the free space, then positions.
    auto along = [&] {
        // A size is what the child occupies, a slot is the room reserved for it; they differ when
        // space is shared out but the child's size is not controlled.
        std::vector<float> sizes(n), slots(n), weights(n);
        float total = 0, weightSum = 0;
        for (size_t i = 0; i < n; ++i) {
            sizes[i] = controlA ? PreferredSizeOf(kids[i], a) : kids[i]->rect().size()[a];
            float flex = FlexibleSizeOf(kids[i], a);
            // Forced expansion gives each child a weight of at least 1, while a larger flexible
            // value still earns a larger share.
            weights[i] = expandA ? std::max(flex, 1.0f) : flex;
            weightSum += weights[i];
            total += sizes[i];
        }
        if (n > 0) total += spacing * float(n - 1);
        float extra = inner[a] - total;
        for (size_t i = 0; i < n; ++i) {
            slots[i] = sizes[i];
            // Room 300, sizes 50 and 100, spacing 10: extra is 140, equal weights add 70 each, and
            // the slots become 120 and 170. Negative extra is not shared, so children never shrink
            // here.
            if (extra > 0 && weightSum > 0) {
                float share = extra * weights[i] / weightSum;
                slots[i] += share;
                if (controlA) sizes[i] += share;
            }
        }
        float used = 0;
        for (float s : slots) used += s;
        if (n > 0) used += spacing * float(n - 1);
        // Space left over because no child had a weight goes before the first child by alignment.
        // Children that overflow start at the padding edge.
        float pos = start[a] + std::max(0.0f, inner[a] - used) * align[a];
        for (size_t i = 0; i < n; ++i) {
            // An uncontrolled 50-unit child in a 120-unit slot, centred, is shifted by 35.
            float offset = (slots[i] - sizes[i]) * align[a];
            SetChildAlongAxis(kids[i], a, pos + offset, sizes[i], controlA);
            pos += slots[i] + spacing;
        }
    };
    // Widths first: a text's height depends on the width it wraps at.
    if (a == 0) {
        along();
        cross();
    } else {
        cross();
        along();
    }
}

glm::ivec2 GridLayoutGroup::Grid(int n, glm::vec2 size) const {
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Division rounding up: 7 children in 3 columns need 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        if (startAxis == Axis::Vertical) {
            // Down the columns: as many rows as the height holds, then the next column.
            float inner = size.y - float(padding.vertical());
            // k cells need k - 1 gaps, so one gap is added to the room before dividing: 320 with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact fit
            // from being rounded down to 2.
            rows = std::max(
                1, int(std::floor((inner + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
            rows = std::min(rows, std::max(n, 1));
            cols = (n + rows - 1) / rows;
        } else {
            float inner = size.x - float(padding.horizontal());
            cols = std::max(
                1, int(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
            rows = (n + cols - 1) / cols;
        }
    }
    // With no children the rounded-up division yields 0; callers divide by these counts, so both
    // are kept at 1 or more.
    return {std::max(cols, 1), std::max(rows, 1)};
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    RectTransform* self = rectTransform();
    glm::ivec2 g = Grid(n, self ? self->rect().size() : glm::vec2(0));
    // An empty grid asks for its padding alone, not for the one cell Grid reports.
    if (n == 0) g = {0, 0};
    return {float(padding.horizontal()) + g.x * cellSize.x + std::max(0, g.x - 1) * spacing.x,
            float(padding.vertical()) + g.y * cellSize.y + std::max(0, g.y - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    glm::vec2 size = self->rect().size();
    glm::ivec2 g = Grid(n, size);
    int cols = g.x, rows = g.y;
    // Unused columns would distort alignment. Two 100-unit cells in 500 units of room count as 2
    // columns, not 5, and so can be centred as a block of 200.
    if (constraint == Constraint::Flexible) cols = std::min(cols, std::max(n, 1));
    glm::vec2 used(cols * cellSize.x + (cols - 1) * spacing.x,
                   rows * cellSize.y + (rows - 1) * spacing.y);
    glm::vec2 inner(size.x - float(padding.horizontal()), size.y - float(padding.vertical()));
    glm::vec2 align = AlignFraction(childAlignment);
    glm::vec2 start(float(padding.left) + std::max(0.0f, inner.x - used.x) * align.x,
                    float(padding.top) + std::max(0.0f, inner.y - used.y) * align.y);
    int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int col, row;
        // With 3 columns, child 4 lands in column 1 of row 1; the other branch fills each column
        // downwards before moving on.
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rows;
            col = i / rows;
        }
        // Corner values work as two flags: odd means right, 2 or more means lower. Mirroring the
        // index makes an incomplete last row or column hug the chosen corner.
        if (corner % 2 == 1) col = cols - 1 - col;
        if (corner / 2 == 1) row = rows - 1 - row;
        SetChildAlongAxis(kids[i], 0, start.x + col * (cellSize.x + spacing.x), cellSize.x, true);
        SetChildAlongAxis(kids[i], 1, start.y + row * (cellSize.y + spacing.y), cellSize.y, true);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    // Starts at rt itself without climbing to parent groups, and leaves queued requests in the
    // list.
    Rebuild(rt);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
    if (!rt) return;
    // Rebuild from the highest group of an unbroken chain of groups above rt.
    RectTransform* top = rt;
    // The climb stops at the first parent without an enabled group. rt itself needs no group to be
    // queued.
    for (auto* p = dynamic_cast<RectTransform*>(rt->parent()); p && GroupOf(p->gameObject());
         p = dynamic_cast<RectTransform*>(p->parent()))
        top = p;
    // Requests from several siblings climb to the same rectangle, which is queued once.
    for (auto& r : Pending())
        if (r.get() == top) return;
    Pending().emplace_back(top);
}

void LayoutRebuilder::RebuildPending() {
    // The list is taken out first, so a request made during a rebuild lands in the fresh queue for
    // the next call and cannot disturb this loop.
    auto list = std::move(Pending());
    Pending().clear();
    for (auto& r : list)
        if (RectTransform* rt = r.get()) Rebuild(rt);
}

size_t LayoutRebuilder::pendingCount() {
    // Counting also prunes entries whose reference has gone empty.
    std::erase_if(Pending(), [](const Ref<RectTransform>& r) { return !r; });
    return Pending().size();
}

}  // namespace rig
