#pragma once
// The window back end of the engine: an SDL2 window with an OpenGL 3.3 core context
// (it runs on Mesa's software renderer), input from SDL fed into rig::Input, drawing of
// the 3D scene and the UI, text through SDL2_ttf, sprites through SDL2_image, PNG
// screenshots and audio where a device exists. Linked by the game executable only.
//
// This header: the OpenGL renderer. It draws the cameras' views of what the engine keeps
// (render-texture cameras first, then the screen), then the overlay (the UI), in screen
// pixels with the origin at the bottom left.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Texture.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rig {

class Mesh;
class Material;

struct TextStyle {
    int pixelSize = 24;
    bool bold = false;
    Color color = Color::black();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool wrap = true;
};

class GlRenderer : public IRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with a reason on failure.
    bool Init(std::string* error);
    void SetScreenSize(int width, int height);

    void RenderFrame() override;
    void RenderCamera(Camera& camera) override;

    // The overlay (the UI), drawn after the 3D views each frame.
    using OverlayFn = std::function<void(GlRenderer&)>;
    void SetOverlay(OverlayFn fn) { overlay_ = std::move(fn); }
    // Skips the 3D views (the benchmark's UI-only frames).
    void SetDraw3D(bool on) { draw3D_ = on; }
    // Off: every object drawn on its own, none culled and every one through the general
    // mesh program (the reference for the batches and the specialised programs).
    void SetBatching(bool on) { batching_ = on; }
    // Skipping the faces of closed meshes turned away from the camera (on by default; off
    // draws every face, for comparing pictures in tests).
    void SetFaceCulling(bool on) { faceCulling_ = on; }
    // Keeping the screen's 3D picture between frames (on by default): views that drew the
    // same picture two frames running have its colour copied into an image of the window's
    // size, and a frame whose views would draw exactly what it holds (the same cameras,
    // objects and poses, lights, materials, meshes, textures, camera pictures and size)
    // shows it with one full-screen copy instead of shading them anew. Off draws every
    // frame's views.
    void SetViewReuse(bool on) { viewReuse_ = on; }

    // Overlay drawing, valid inside the overlay function.
    void FillRect(const Rect& r, Color c);
    // uv: x, y, width, height in 0..1 of the texture, v up.
    void DrawTexture(const Rect& r, const std::shared_ptr<Texture>& tex, Color tint,
                     glm::vec4 uv = {0, 0, 1, 1});
    void DrawSprite(const Rect& r, const Sprite* sprite, Color tint);
    void DrawText(const Rect& r, const std::string& text, const TextStyle& style);
    // Pieces of one line in their own styles, side by side; false (nothing drawn) when
    // they hold a line break or, with wrap, do not fit the width. A piece with a sprite is
    // that picture, a square as high as its style's text, tinted with its colour.
    struct TextPiece {
        std::string text;
        TextStyle style;
        const Sprite* sprite = nullptr;
    };
    bool DrawTextRuns(const Rect& r, const std::vector<TextPiece>& pieces, TextAnchor anchor,
                      bool wrap);
    // Clips to the intersection with the current clip (scroll-view masks).
    void PushClip(const Rect& r);
    void PopClip();
    // Multiplies the alpha of what follows (canvas groups); nests.
    void PushAlpha(float a);
    void PopAlpha();

    // The screen's pixels as drawn so far (row 0 at the top).
    std::shared_ptr<Texture> ReadScreen() const;

    // Frees textures unused for a while (called once per frame).
    void CollectGarbage();

    // What the last whole frame drew: the 3D views' draw calls and triangles (instances
    // counted one by one), and the overlay's.
    struct FrameStats {
        size_t drawCalls = 0, triangles = 0;
        size_t vertexLitDraws = 0;  // 3D draws with some of their lights summed per vertex
        size_t overlayDrawCalls = 0, overlayTriangles = 0;
        size_t reusedViews = 0;  // 1 when the screen's 3D picture was the kept one
    };
    const FrameStats& stats() const { return stats_; }

private:
    struct GpuMesh;
    struct GpuTexture;
    struct RenderTarget;
    struct TextEntry;
    struct MaterialState;
    struct DrawCall;
    struct ScenePass;
    struct ViewImage;
    // A mesh program's uniforms, looked up once when it is built (-1: the program has none).
    struct MeshUniforms {
        int viewProj = -1, eye = -1, lightCount = -1, lightType = -1, lightVec = -1,
            lightColor = -1, lightRange = -1, tex = -1, paint = -1, color = -1, gradient = -1,
            gradBottom = -1, gradTop = -1, rangeY = -1, hasTex = -1, hasPaint = -1, unlit = -1;
    };
    // The mesh programs: the general one, which reads what to do from uniforms, and ones
    // specialised to a material's features and the pass's lights, made when first needed.
    // A software rasteriser runs every branch and loop of the general one for every pixel;
    // a specialised one holds only the code its draws take.
    struct MeshProgram {
        unsigned id = 0;
        MeshUniforms u;
        uint64_t pass = 0;    // the scene pass whose view it holds
        unsigned lights = 0;  // which of that pass's lights it holds
    };
    enum MeshFeature : unsigned { kTextured = 1, kPainted = 2, kGradient = 4, kUnlit = 8 };
    // Lit by the ambient term alone: the pass has lights, none of which reaches the object.
    static constexpr unsigned kAmbientOnly = 1u << 16;
    // A lights value is a mask of the pass's lights in its low byte and, in the next, which of
    // those are summed at the vertices rather than at every pixel.
    static constexpr unsigned kVertexShift = 8;
    // The lights of the pass, as every program takes them.
    struct PassLights {
        int count = 0;
        int types[8] = {};
        glm::vec3 vecs[8], colors[8];
        float ranges[8] = {};
        unsigned signature = 0;  // count and kinds: the lights' part of a program's key
        unsigned all = 0;        // the mask of every one
    };
    // The lights of the pass that can reach a box (all of them for an unbounded item), with
    // those that light a mesh of flat faces at its vertices as they would at its pixels.
    unsigned LightsReaching(const DrawItem& item, const GpuMesh& mesh) const;
    // The program key's lights part for a lights value (a mask and its vertex lights).
    unsigned LightSignature(unsigned lights) const;

    // Draws the scene as the camera sees it into the bound framebuffer.
    void DrawScene(Camera& cam, const SceneSnapshot& scene, int width, int height);
    // What a camera's view draws, gathered and ordered, and the drawing of it into the bound
    // framebuffer. The digest of a gathered view names its picture: equal digests, equal
    // pixels (render-texture cameras read back only when it changes).
    void PreparePass(ScenePass& pass, Camera& cam, const SceneSnapshot& scene, int height);
    void DrawPass(const ScenePass& pass, int width, int height);
    // The screen cameras' views, drawn or taken from the kept image.
    void RenderScreenViews(const std::vector<Camera*>& cameras);
    // The kept image at the window's size, made when missing or resized; null when the
    // screen's format cannot be matched exactly (the views are then drawn onto the screen).
    ViewImage* ViewImageFor();
    void BeginScenePass(const ScenePass& pass, int width, int height);
    uint64_t UploadLights(const SceneSnapshot& scene);
    void CollectDraws(ScenePass& pass, const SceneSnapshot& scene);
    void CollectSprites(ScenePass& pass, const SceneSnapshot& scene);
    void SortDraws(ScenePass& pass);
    void UploadInstances(const ScenePass& pass);
    void BindInstances(const GpuMesh& mesh, size_t first);
    void DrawOutline(const ScenePass& pass, const DrawCall& d);
    void ApplyMaterial(const MaterialState& m, PaintableTexture* paint, const GpuMesh& mesh,
                       unsigned lights);
    // Makes the program for the features and the lights (a mask of this pass's) current,
    // with the pass's view and those lights, and returns its uniforms.
    const MeshUniforms& UseMeshProgram(unsigned features, unsigned lights);
    MeshProgram* BuildMeshProgram(unsigned key);
    static MeshUniforms MeshLocations(unsigned program);
    void DrawCalls(const ScenePass& pass);
    void DrawSprites(const ScenePass& pass);
    uint64_t Digest(const ScenePass& pass) const;
    // Mixes in what a texture's pixels are: its identity and version, and for a camera's
    // target the digest of the picture last drawn into it.
    uint64_t MixTexture(uint64_t h, const std::shared_ptr<Texture>& t) const;
    void ReadBack(RenderTarget& rt, Texture& target);
    GpuMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh);
    unsigned TextureFor(const std::shared_ptr<Texture>& tex);
    RenderTarget& TargetFor(const std::shared_ptr<Texture>& tex);
    TextEntry* TextFor(const std::string& text, const TextStyle& style, int wrapWidth);
    std::shared_ptr<Texture> SpriteTexture(const Sprite* sprite);
    void Quad(const Rect& r, unsigned texture, Color c, glm::vec4 uv, bool alphaOnly);
    void ApplyClip();
    void Flush();
    void Count(int indices, size_t instances) {
        ++building_.drawCalls;
        building_.triangles += size_t(indices / 3) * instances;
    }

    int width_ = 1280, height_ = 720;
    bool ready_ = false;
    bool draw3D_ = true;
    bool batching_ = true;
    bool faceCulling_ = true;
    bool viewReuse_ = true;
    std::unique_ptr<ViewImage> viewImage_;
    uint64_t lastViewKey_ = 0;  // the digest of the screen's views in the last frame
    OverlayFn overlay_;
    unsigned quadProgram_ = 0;
    std::unordered_map<unsigned, MeshProgram> meshPrograms_;  // by key
    const MeshProgram* currentProgram_ = nullptr;
    uint64_t passId_ = 0;
    glm::mat4 passViewProj_{1.0f};
    glm::vec3 passEye_{0.0f};
    PassLights passLights_;
    unsigned instanceVbo_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    int quadScreen_ = -1, quadTex_ = -1, quadAlphaOnly_ = -1;
    unsigned flatQuadProgram_ = 0;  // the white texture's quads: the vertex colour alone
    int flatQuadScreen_ = -1;
    unsigned imageProgram_ = 0, imageVao_ = 0;  // the kept 3D picture onto the screen
    std::vector<float> batch_;                  // overlay vertices waiting to be drawn
    unsigned batchTexture_ = 0;
    bool batchAlphaOnly_ = false;
    bool batchOpaque_ = true;  // every quad waiting is a plain rectangle of full alpha
    unsigned whiteTexture_ = 0;
    std::shared_ptr<const Mesh> spriteQuad_;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    std::unordered_map<const Texture*, std::unique_ptr<RenderTarget>> targets_;
    std::unordered_map<std::string, std::unique_ptr<TextEntry>> texts_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> spriteFiles_;
    std::vector<Rect> clips_;
    std::vector<float> alphas_;
    std::unordered_map<int, void*> fonts_;  // by pixel size * 2 + bold
    uint64_t frame_ = 0;
    FrameStats stats_, building_;
};

}  // namespace rig
