#include "engine/render/Graphics.h"

#include <algorithm>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Renderers.h"

namespace rig {
namespace {
std::shared_ptr<IRenderer>& Current() {
    static std::shared_ptr<IRenderer> r = std::make_shared<NullRenderer>();
    return r;
}
}  // namespace

IRenderer& Graphics::renderer() {
    return *Current();
}

void Graphics::SetRenderer(std::shared_ptr<IRenderer> r) {
    Current() = r ? std::move(r) : std::make_shared<NullRenderer>();
}

int Graphics::Install(World& world) {
    return world.AddSystem(FramePhase::Render, [] { Graphics::renderer().RenderFrame(); });
}

SceneSnapshot SceneSnapshot::Collect() {
    SceneSnapshot s;
    World* w = World::CurrentOrNull();
    if (!w) return s;
    s.cameras = Camera::allCameras();
    // Lights and sprites in scene order (the first eight lights count; sprites blend in order).
    s.lights = w->Enabled<Light>();
    std::sort(s.lights.begin(), s.lights.end(),
              [w](const Light* a, const Light* b) { return w->HierarchyBefore(a, b); });
    w->ForEachEnabled<SpriteRenderer>([&](SpriteRenderer* r) {
        if (r->sprite()) s.sprites.push_back(r);
    });
    std::sort(
        s.sprites.begin(), s.sprites.end(),
        [w](const SpriteRenderer* a, const SpriteRenderer* b) { return w->HierarchyBefore(a, b); });
    // An object's paint layer and outline are its first such component, when that one is on.
    std::unordered_map<const GameObject*, PaintableTexture*> paints;
    w->ForEachEnabled<PaintableTexture>([&](PaintableTexture* p) {
        if (p->gameObject()->GetComponent<PaintableTexture>() == p) paints[p->gameObject()] = p;
    });
    std::unordered_map<const GameObject*, Outline*> outlines;
    w->ForEachEnabled<Outline>([&](Outline* o) {
        if (o->gameObject()->GetComponent<Outline>() == o) outlines[o->gameObject()] = o;
    });
    s.meshes.reserve(w->EnabledCount<MeshRenderer>());
    w->ForEachEnabled<MeshRenderer>([&](MeshRenderer* r) {
        if (!r->mesh()) return;
        DrawItem item;
        item.renderer = r;
        item.localToWorld = r->transform()->localToWorldMatrix();
        if (!paints.empty())
            if (auto it = paints.find(r->gameObject()); it != paints.end()) item.paint = it->second;
        if (!outlines.empty())
            for (Transform* t = r->transform(); t; t = t->parent())
                if (auto it = outlines.find(t->gameObject()); it != outlines.end()) {
                    Color c = it->second->outlineColor();
                    item.outlined = true;
                    item.outlineColor = {c.r, c.g, c.b, c.a};
                    item.outlineWidth = it->second->outlineWidth();
                    break;
                }
        s.meshes.push_back(item);
    });
    return s;
}

}  // namespace rig
