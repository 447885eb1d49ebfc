/*
 * Passes the 3D layer's component classes to ComponentTypes one by one. The shared bases Renderer
 * and Collider are left out, and a new component class needs its own line here to be registered
 * with them.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Templates.h"

namespace rig {

void RegisterRenderComponents() {
    ComponentTypes::Register<Camera>();
    ComponentTypes::Register<BoxCollider>();
    ComponentTypes::Register<SphereCollider>();
    ComponentTypes::Register<MeshRenderer>();
    ComponentTypes::Register<SpriteRenderer>();
    ComponentTypes::Register<Light>();
    ComponentTypes::Register<Outline>();
    ComponentTypes::Register<PaintableTexture>();
}

}  // namespace rig
