/*
 * Awake, Start and OnEnable lead to Rebuild, which lays the rectangle out at once and then starts
 * a coroutine for the delayed passes.
 */
#include "game/core/ui/LayoutRebuild.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace {
void RebuildNow(rig::RectTransform* rt) {
    if (!rt) return;
    rig::LayoutRebuilder::MarkLayoutForRebuild(rt);
    rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}
}  // namespace

void LayoutRebuild::Awake() {
    Rebuild();
}

void LayoutRebuild::Start() {
    rect = rig::Ref<rig::RectTransform>(dynamic_cast<rig::RectTransform*>(transform()));
    if (RebuildOnStart) Rebuild();
}

void LayoutRebuild::OnEnable() {
    if (RebuildOnEnable) Rebuild();
}

void LayoutRebuild::Rebuild() {
    // Awake gets here before Start has set rect.
    if (!rect) rect = rig::Ref<rig::RectTransform>(dynamic_cast<rig::RectTransform*>(transform()));
    RebuildNow(rect.get());
    if (gameObject()->activeInHierarchy()) StartCoroutine(Later(rect));
}

rig::Routine LayoutRebuild::Later(rig::Ref<rig::RectTransform> target) {
    for (int i = 0; i < 2; ++i) {
        co_await rig::Wait{0.05f};
        // Resolved again after each wait, since the rectangle may be gone by then; RebuildNow
        // skips null.
        RebuildNow(target.get());
    }
}
