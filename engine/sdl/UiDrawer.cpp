#include "engine/sdl/UiDrawer.h"

#include <algorithm>
#include <optional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace rig {
namespace {

struct Painter {
    GlRenderer& r;
    // Nested canvases that override the sorting, drawn after their root by sorting order.
    std::vector<std::pair<int, GameObject*>> overrides;
    bool deferring = true;
    // The masks' rectangle over the node being drawn (Graphic::clipRect of its graphics),
    // carried down the tree instead of being looked up for every graphic.
    std::optional<Rect> clip;

    static bool Masks(GameObject* go) {
        auto* m = go->GetComponent<Mask>();
        auto* m2 = go->GetComponent<RectMask2D>();
        return ((m && m->enabled()) || (m2 && m2->enabled())) &&
               dynamic_cast<RectTransform*>(go->transform());
    }
    // The clip of the masks above an object, as Graphic::clipRect finds it.
    static std::optional<Rect> AncestorClip(GameObject* go) {
        std::optional<Rect> out;
        for (Transform* t = go->transform()->parent(); t; t = t->parent())
            if (Masks(t->gameObject())) {
                Rect m = static_cast<RectTransform*>(t)->worldRect();
                out = out ? out->Intersect(m) : m;
            }
        return out;
    }
    // An item of a laid-out list (a card in a scroll view) scrolled well clear of the masks:
    // nothing of it or its children shows, so none of it is visited. Its children may reach
    // out of it by up to its own size.
    bool OutOfList(GameObject* go, const RectTransform& rt) const {
        Transform* parent = go->transform()->parent();
        if (!parent || !parent->gameObject()->GetComponent<LayoutGroup>()) return false;
        const Rect r = rt.worldRect();
        const Rect reach{r.x - r.width, r.y - r.height, 3 * r.width, 3 * r.height};
        return !Overlaps(reach, *clip);
    }
    static bool Overlaps(const Rect& a, const Rect& b) {
        return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
               b.y <= a.y + a.height;
    }

    void DrawImage(const Image& img, Rect rect, Color c) {
        glm::vec4 uv{0, 0, 1, 1};
        if (img.type == ImageType::Filled && img.fillAmount() < 1.0f) {
            float f = img.fillAmount();
            bool vertical = img.fillMethod == FillMethod::Vertical;
            // Radial fills are shown as the matching straight fill.
            if (img.fillMethod != FillMethod::Horizontal && !vertical) vertical = true;
            bool fromEnd = img.fillOrigin == 1;
            if (vertical) {
                float h = rect.height * f;
                if (fromEnd) rect.y += rect.height - h;
                rect.height = h;
                uv = {0, fromEnd ? 1 - f : 0, 1, f};
            } else {
                float w = rect.width * f;
                if (fromEnd) rect.x += rect.width - w;
                rect.width = w;
                uv = {fromEnd ? 1 - f : 0, 0, f, 1};
            }
        }
        if (img.sprite && img.sprite->texture)
            r.DrawTexture(rect, img.sprite->texture, c, uv);
        else if (img.sprite)
            r.DrawSprite(rect, img.sprite, c);
        else
            r.FillRect(rect, c);
    }

    void DrawText(const Text& t, Rect rect, Color c, float scale, bool shadow) {
        bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic;
        int size = std::max(4, int(float(t.fontSize) * scale + 0.5f));
        // The label's own alpha already went into c; runs keep their colours under it.
        float alphaScale = c.a / std::max(1e-6f, t.color.a);
        std::vector<GlRenderer::TextPiece> pieces;
        std::string visible;
        for (const TextRun& run : t.Runs()) {
            if (run.isSprite) {
                // Inline sprites from the text's sprite set, in the run's colour when tinted.
                const Sprite* sprite = Text::InlineSprite(run);
                if (!sprite) continue;
                TextStyle st;
                st.pixelSize = run.size > 0 ? std::max(4, int(run.size * scale + 0.5f)) : size;
                Color tint = run.tint ? run.color : Color::white();
                st.color = shadow ? c : Color(tint.r, tint.g, tint.b, tint.a * alphaScale);
                pieces.push_back({std::string(), st, sprite});
                continue;
            }
            TextStyle st;
            st.pixelSize = run.size > 0 ? std::max(4, int(run.size * scale + 0.5f)) : size;
            st.bold = bold || run.bold;
            st.color =
                shadow ? c : Color(run.color.r, run.color.g, run.color.b, run.color.a * alphaScale);
            st.anchor = t.alignment;
            st.wrap = t.wrap;
            visible += run.text;
            pieces.push_back({run.text, st});
        }
        if (pieces.empty()) return;
        bool sprites = std::any_of(pieces.begin(), pieces.end(), [](auto& p) { return p.sprite; });
        if ((pieces.size() > 1 || sprites) && r.DrawTextRuns(rect, pieces, t.alignment, t.wrap))
            return;
        // Several lines: one style, the first text run's; inline sprites are left out.
        std::erase_if(pieces, [](const GlRenderer::TextPiece& p) { return p.sprite != nullptr; });
        if (pieces.empty()) return;
        TextStyle st = pieces.front().style;
        st.pixelSize = size;
        r.DrawText(rect, visible, st);
    }

    void Node(GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (deferring)
            if (auto* c = go->GetComponent<Canvas>();
                c && c->enabled() && c->overrideSorting && !c->isRootCanvas()) {
                overrides.push_back({c->sortingOrder, go});
                return;
            }
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        if (rt && clip && OutOfList(go, *rt)) return;
        if (rt) {
            auto* mask = go->GetComponent<Mask>();
            bool hideOwn = mask && mask->enabled() && !mask->showMaskGraphic;
            if (auto* g = go->GetComponent<Graphic>(); g && g->isActiveAndEnabled() && !hideOwn)
                DrawGraphic(*g, *rt);
        }
        const std::optional<Rect> outer = clip;
        if (rt && Masks(go)) clip = clip ? clip->Intersect(rt->worldRect()) : rt->worldRect();
        for (Transform* child : go->transform()->ChildrenView())
            if (child->alive()) Node(child->gameObject());
        clip = outer;
    }

    void DrawGraphic(const Graphic& g, const RectTransform& rt) {
        Rect rect = rt.worldRect();
        auto* shadow = g.GetComponent<Shadow>();
        if (shadow && !shadow->isActiveAndEnabled()) shadow = nullptr;
        // The pixel scale walks up to the canvas: asked for only when it is needed.
        std::optional<glm::vec2> pixels;
        auto scaleOf = [&] {
            if (!pixels) pixels = rt.pixelScale();
            return *pixels;
        };
        Rect s = rect;
        if (shadow) {
            s.x += shadow->effectDistance.x * scaleOf().x;
            s.y += shadow->effectDistance.y * scaleOf().y;
        }
        if (clip) {
            // Wholly outside the masks (a row scrolled out of its list): nothing would show.
            // A label's text may spill past its rectangle, so it is kept until it is well
            // clear of the mask.
            Rect reach = Rect::MinMax(glm::min(rect.min(), s.min()), glm::max(rect.max(), s.max()));
            if (dynamic_cast<const Text*>(&g))
                reach = {reach.x - reach.width, reach.y - reach.height, 3 * reach.width,
                         3 * reach.height};
            if (!Overlaps(reach, *clip)) return;
        }
        Color c = g.drawColor();
        if (c.a <= 0.0f) return;
        if (clip) r.PushClip(*clip);
        const float scale = scaleOf().y;
        if (shadow) {
            Color sc = shadow->effectColor;
            if (shadow->useGraphicAlpha) sc.a *= c.a;
            Draw(g, s, sc, scale, true);
        }
        Draw(g, rect, c, scale, false);
        if (clip) r.PopClip();
    }

    void Draw(const Graphic& g, Rect rect, Color c, float scale, bool shadow) {
        if (auto* img = dynamic_cast<const Image*>(&g)) {
            if (shadow)
                r.FillRect(rect, c);
            else
                DrawImage(*img, rect, c);
        } else if (auto* raw = dynamic_cast<const RawImage*>(&g)) {
            if (shadow || !raw->texture)
                r.FillRect(rect, c);
            else
                r.DrawTexture(
                    rect, raw->texture, c,
                    {raw->uvRect.x, raw->uvRect.y, raw->uvRect.width, raw->uvRect.height});
        } else if (auto* text = dynamic_cast<const Text*>(&g)) {
            DrawText(*text, rect, c, scale, shadow);
        }
    }
};

}  // namespace

void UiDrawer::Draw(GlRenderer& renderer) {
    if (!World::CurrentOrNull()) return;
    World& w = World::Current();
    std::vector<Canvas*> roots;
    w.ForEachEnabled<Canvas>([&](Canvas* c) {
        if (c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) roots.push_back(c);
    });
    // By sorting order, equal orders in scene order.
    std::sort(roots.begin(), roots.end(), [&w](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return w.HierarchyBefore(a, b);
    });
    Painter p{renderer, {}, true, std::nullopt};
    for (Canvas* c : roots) p.Node(c->gameObject());
    // Override-sorted nested canvases (an open drop-down list) on top, lowest order first.
    std::stable_sort(p.overrides.begin(), p.overrides.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto overrides = std::move(p.overrides);
    p.deferring = false;
    for (auto& [order, go] : overrides) {
        p.clip = Painter::AncestorClip(go);
        p.Node(go);
    }
}

}  // namespace rig
