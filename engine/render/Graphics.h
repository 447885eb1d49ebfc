#pragma once
// The renderer interface. The engine keeps what is drawn (cameras, mesh and sprite
// renderers, lights, outlines, paint layers, the UI); a renderer draws a frame of it.
// The null renderer (the default) draws nothing, so headless runs and tests need no
// graphics. The window back end installs its OpenGL renderer with Graphics::SetRenderer.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/World.h"

namespace rig {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class PaintableTexture;

class IRenderer {
public:
    virtual ~IRenderer() = default;
    // Draws one frame: every camera that renders into a texture, then the screen.
    virtual void RenderFrame() = 0;
    // Draws one camera's view now (into its target texture, or the screen).
    virtual void RenderCamera(Camera& camera) = 0;
};

class NullRenderer : public IRenderer {
public:
    void RenderFrame() override { ++frames_; }
    void RenderCamera(Camera&) override { ++cameraRenders_; }
    int frames() const { return frames_; }
    int cameraRenders() const { return cameraRenders_; }

private:
    int frames_ = 0;
    int cameraRenders_ = 0;
};

class Graphics {
public:
    static IRenderer& renderer();
    // Null restores the null renderer.
    static void SetRenderer(std::shared_ptr<IRenderer> r);
    // Adds the Render-phase hook that calls renderer().RenderFrame() every frame;
    // returns the system id.
    static int Install(World& world);
};

// What a renderer draws, gathered from the loaded scenes: active, enabled pieces only.
struct DrawItem {
    MeshRenderer* renderer = nullptr;
    glm::mat4 localToWorld{1.0f};
    PaintableTexture* paint = nullptr;  // the object's paint layer, if any
    bool outlined = false;
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;
};

struct SceneSnapshot {
    std::vector<Camera*> cameras;  // by depth
    std::vector<Light*> lights;
    std::vector<DrawItem> meshes;
    std::vector<SpriteRenderer*> sprites;

    static SceneSnapshot Collect();
};

}  // namespace rig
