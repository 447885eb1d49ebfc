#pragma once
// Makes the 3D layer's components nameable in templates and scenes: Camera, BoxCollider,
// SphereCollider, MeshRenderer, SpriteRenderer, Light, Outline, PaintableTexture, with
// the fields docs/assets.md lists. Call once at start-up, beside Templates::Install().

namespace rig {

void RegisterRenderComponents();

}  // namespace rig
