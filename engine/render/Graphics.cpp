#include "engine/render/Graphics.h"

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
    if (!World::CurrentOrNull()) return s;
    s.cameras = Camera::allCameras();
    for (Light* l : GameObject::FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) s.lights.push_back(l);
    for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>())
        if (r->isActiveAndEnabled() && r->sprite()) s.sprites.push_back(r);
    for (MeshRenderer* r : GameObject::FindObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh()) continue;
        DrawItem item;
        item.renderer = r;
        item.localToWorld = r->transform()->localToWorldMatrix();
        if (auto* p = r->GetComponent<PaintableTexture>(); p && p->isActiveAndEnabled())
            item.paint = p;
        for (Transform* t = r->transform(); t; t = t->parent()) {
            Outline* o = t->gameObject()->GetComponent<Outline>();
            if (o && o->isActiveAndEnabled()) {
                Color c = o->outlineColor();
                item.outlined = true;
                item.outlineColor = {c.r, c.g, c.b, c.a};
                item.outlineWidth = o->outlineWidth();
                break;
            }
        }
        s.meshes.push_back(item);
    }
    return s;
}

}  // namespace rig
