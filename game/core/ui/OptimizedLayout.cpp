/*
 * Calculate walks the active children once, pinning each at a running offset and then setting its
 * own length from the final offset. The position across the line is left as it was. The three
 * engine callbacks run it when Automatically is set; otherwise the owner calls it.
 */
#include "game/core/ui/OptimizedLayout.h"

#include "engine/GameObject.h"
#include "game/core/ui/TransformExtensions.h"

void OptimizedLayout::Awake() {
    if (Automatically) Calculate();
}

void OptimizedLayout::Start() {
    if (Automatically) Calculate();
}

void OptimizedLayout::OnTransformChildrenChanged() {
    // Templates are data: only live copies lay themselves out.
    if (Automatically && awoken() && !gameObject()->isAsset()) Calculate();
}

void OptimizedLayout::Calculate() {
    rect = rig::Ref<rig::RectTransform>(dynamic_cast<rig::RectTransform*>(transform()));
    rig::RectTransform* self = rect.get();
    if (!self) return;
    childs.clear();
    // activeSelf is the child's own switch, so children are still placed while a parent is
    // inactive.
    for (rig::Transform* t : TransformExtensions::GetChilds(
             transform(), [](rig::Transform* c) { return c->gameObject()->activeSelf(); }))
        if (auto* rt = dynamic_cast<rig::RectTransform*>(t)) childs.emplace_back(rt);

    if (Mode == LayoutMode::Horizontal) {
        float x = Padding.Left;
        for (auto& r : childs) {
            rig::RectTransform* c = r.get();
            // Pivot and anchors on the left edge make the anchored x the distance from that edge.
            c->SetPivot({0, 0.5f});
            c->SetAnchorMin({0, 0.5f});
            c->SetAnchorMax({0, 0.5f});
            c->SetAnchoredPosition({x, c->anchoredPosition().y});
            float w = ManualSize.x > 0 ? ManualSize.x : c->rect().width;
            x += w + Spacing;
        }
        // Takes back the gap added after the last child. With padding 10 and 10, spacing 5 and
        // widths 100 and 50, x ends at 170 and the width becomes 175.
        self->SetSizeWithCurrentAnchors(0, x - Spacing + Padding.Right);
    } else {
        float y = Padding.Top;
        for (auto& r : childs) {
            rig::RectTransform* c = r.get();
            c->SetPivot({0.5f, 1});
            c->SetAnchorMin({0.5f, 1});
            c->SetAnchorMax({0.5f, 1});
            // Negative because y grows upwards while the column runs down from the top edge.
            c->SetAnchoredPosition({c->anchoredPosition().x, -y});
            float h = ManualSize.y > 0 ? ManualSize.y : c->rect().height;
            y += h + Spacing;
        }
        self->SetSizeWithCurrentAnchors(1, y - Spacing + Padding.Bottom);
    }
}
