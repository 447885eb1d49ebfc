#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Templates.h"

namespace rig {

void RegisterRenderComponents() {
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<SphereCollider>("SphereCollider");
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<Light>("Light");
    ComponentTypes::Register<Outline>("Outline");
    ComponentTypes::Register<PaintableTexture>("PaintableTexture");
}

}  // namespace rig
