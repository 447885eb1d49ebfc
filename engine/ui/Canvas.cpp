/*
 * Relates the pixel screen to canvas units and combines canvas group settings up the parent chain.
 * A canvas takes its factor from the scaler on its own object, and its size in units is the screen
 * size divided by that factor. The three group queries share one upward walk that starts at the
 * queried object itself.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"

namespace rig {
glm::vec2 Canvas::screenSize() {
    return {float(Screen::width()), float(Screen::height())};
}
void Canvas::SetScreenSize(glm::vec2 pixels) {
    Screen::SetResolution(int(pixels.x), int(pixels.y));
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// The loop keeps overwriting top, so the outermost canvas wins, not the nearest one.
Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

float Canvas::scaleFactor() const {
    if (auto* s = GetComponent<CanvasScaler>()) return s->ComputeScaleFactor(pixelSize());
    return 1.0f;
}

glm::vec2 Canvas::pixelSize() const {
    return screenSize();
}

glm::vec2 Canvas::canvasSize() const {
    float f = scaleFactor();
    return f > 0 ? pixelSize() / f : pixelSize();
}

void Canvas::Awake() {
    EventSystem::Ensure();
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending the logarithms lets a doubling on one axis cancel a halving on the other. A
    // 3840x1080 screen against 1920x1080 gives lw = 1 and lh = 0, so a match of 0.5 yields 2^0.5,
    // about 1.41.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

namespace {
// Nearest group first. Returns false as soon as f rejects a group, and true for a null go.
template <class F>
bool Walk(const GameObject* go, F&& f) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(g)) return false;
            // Tested after f has seen the group, so a group that ignores its parents still counts
            // itself.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    Walk(go, [&](CanvasGroup* g) {
        a *= g->alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
    return Walk(go, [](CanvasGroup* g) { return g->interactable; });
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
    return Walk(go, [](CanvasGroup* g) { return g->blocksRaycasts; });
}

}  // namespace rig
