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
    glm::mat3 normalMatrix{1.0f};  // the inverse transpose of localToWorld's 3x3 part
    // A world box holding the placed mesh, when it has one (finite, not empty).
    bool bounded = false;
    glm::vec3 worldLo{0.0f}, worldHi{0.0f};
    PaintableTexture* paint = nullptr;  // the object's paint layer, if any
    bool outlined = false;
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;
};

// The mesh renderers' draw items, kept between frames: gathered again only when mesh
// renderers, paint layers or outlines come or go or a mesh changes, their poses taken
// again only for what moved. A bounding-volume hierarchy over their world boxes picks the
// ones a view can see. One per World.
class DrawList {
public:
    DrawList();
    ~DrawList();
    // Brings the list up to date with the World; the items stay valid until the next call.
    void Refresh(World& w);
    // Every item, in the order the World keeps its mesh renderers.
    const std::vector<DrawItem>& items() const { return items_; }
    // The items whose world box is not wholly outside one of the planes (a view's, pointing
    // inwards), the outlined ones and those without a box, in the order of items().
    void Visible(const glm::vec4 (&planes)[6], std::vector<const DrawItem*>& out) const;
    // How many times the list was gathered whole (for tests).
    uint64_t rebuilds() const { return rebuilds_; }

private:
    struct Kept;
    void Rebuild(World& w);
    void Place(size_t i);
    void FindOutline(size_t i);
    std::vector<DrawItem> items_;
    std::unique_ptr<Kept> kept_;
    uint64_t rebuilds_ = 0;
};

struct SceneSnapshot {
    std::vector<Camera*> cameras;  // by depth
    std::vector<Light*> lights;
    const DrawList* meshes = nullptr;  // never null once collected
    std::vector<SpriteRenderer*> sprites;

    static SceneSnapshot Collect();
};

}  // namespace rig
