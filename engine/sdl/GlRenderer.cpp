#define GL_GLEXT_PROTOTYPES 1
#include "engine/sdl/GlRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"

namespace rig {

struct GlRenderer::GpuMesh {
    std::shared_ptr<const Mesh> mesh;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    float minY = -0.5f, maxY = 0.5f;
    glm::vec3 extent{1.0f};  // bounding box size
    glm::vec3 lo{-0.5f}, hi{0.5f};
    bool closed = false;  // a closed primitive, wound counter-clockwise seen from outside
    bool flat = false;    // every triangle's corners share one normal (a box, a plane)
};

struct GlRenderer::GpuTexture {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
};

struct GlRenderer::RenderTarget {
    std::weak_ptr<Texture> source;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
    uint64_t shown = 0;     // the last frame that drew the texture
    uint64_t drawn = 0;     // digest of the last picture drawn into it
    uint64_t readBack = 0;  // digest of the picture its pixels hold
    bool hasReadBack = false;
    bool pictured = false;  // a picture was drawn into it
};

// A material's drawing state, worked out once per frame.
struct GlRenderer::MaterialState {
    const Material* material = nullptr;
    int queue = 2000;
    bool blend = false;
    GLenum src = GL_ONE, dst = GL_ZERO;
    bool zWrite = true;
    int key = 0;  // equal drawing state, equal key
};

// One draw: a batch of instances of one mesh in one material, or a single object (with an
// outline, a paint layer or several material slots).
struct GlRenderer::DrawCall {
    GpuMesh* mesh = nullptr;
    const MaterialState* material = nullptr;
    const DrawItem* item = nullptr;  // single objects only
    size_t first = 0, count = 0;     // instances
    float distance = 0.0f;  // nearest instance's farthest point (opaque), the object (transparent)
    bool transparent = false;
    bool cull = false;    // faces turned away are skipped: opaque, closed, not mirrored
    unsigned lights = 0;  // which of the pass's lights reach it, and which at its vertices
};

struct GlRenderer::ScenePass {
    Camera* camera = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec4 planes[6];
    float worldPerPixel = 0.0f;
    float nearClip = 0.0f;  // twice the camera's near distance: closer, a mesh is drawn whole
    uint64_t lights = 0;    // digest
    PassLights lightSet;    // the lights as the programs take them
    std::unordered_map<const Material*, MaterialState> materials;
    std::vector<DrawCall> draws;
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    std::vector<Instance> instances;
    struct SpriteDraw {
        SpriteRenderer* sprite;
        std::shared_ptr<Texture> texture;
        size_t instance;
    };
    std::vector<SpriteDraw> sprites;
};

// The screen's 3D picture kept between frames (its colour), and what it shows.
struct GlRenderer::ViewImage {
    GLuint fbo = 0, color = 0;  // no framebuffer: the screen's format cannot be matched
    int width = 0, height = 0;
    bool holds = false;  // a picture was copied into it
    uint64_t key = 0;    // the digest of the views it holds
    // The textures it was drawn with, held so that no other texture takes one's address
    // (and version) while the key names it.
    std::vector<std::shared_ptr<Texture>> textures;
};

struct GlRenderer::TextEntry {
    GLuint id = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
};

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vLocalY;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMat * aNormal;
    vUv = aUv;
    vLocalY = aPos.y;
    gl_Position = uViewProj * world;
}
)";

// The vertex program of a key with lights summed at the vertices: the general one's, and the
// sum of those lights (with the ambient term) passed on. On a flat face the normal, its side
// towards the eye and a sun's term are the same at every point, so these equal the pixel's.
std::string MeshVertexSource(const std::vector<std::pair<int, bool>>& vertexLights) {
    std::string s = kMeshVs;
    const std::size_t body = s.find("void main() {");
    s.insert(body,
             "uniform vec3 uEye;\nuniform vec3 uLightVec[8];\nuniform vec3 uLightColor[8];\n"
             "uniform float uLightRange[8];\nout vec3 vLight;\nflat out vec3 vFaceNormal;\n");
    // The face's normal, turned towards the eye, goes on to the pixels' lights unchanged:
    // every corner of a flat face has the same one and the eye is on the same side of the
    // face from every point of it.
    std::string sum =
        "    vec3 n = normalize(vNormal);\n    if (dot(n, uEye - vWorld) < 0.0) n = -n;\n"
        "    vFaceNormal = n;\n    vec3 light = vec3(0.25);\n";
    for (const auto& [i, point] : vertexLights) {
        const std::string k = "[" + std::to_string(i) + "]";
        if (point)
            sum += "    {\n        vec3 d = uLightVec" + k +
                   " - vWorld;\n        float dist = length(d);\n"
                   "        vec3 l = d / max(dist, 1e-5);\n"
                   "        float k = clamp(1.0 - dist / max(uLightRange" +
                   k + ", 1e-5), 0.0, 1.0);\n        light += uLightColor" + k +
                   " * max(dot(n, l), 0.0) * (k * k);\n    }\n";
        else
            sum += "    light += uLightColor" + k + " * max(dot(n, -normalize(uLightVec" + k +
                   ")), 0.0) * 1.0;\n";
    }
    sum += "    vLight = light;\n";
    s.insert(s.rfind('}'), sum);
    return s;
}

// The mesh fragment programs share their inputs; the general body reads the features and
// the lights from uniforms, a specialised body (MeshFragmentSource) holds only its own.
const char* kMeshFsHead = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vLocalY;
uniform vec4 uColor;
uniform int uGradient;
uniform vec4 uGradBottom;
uniform vec4 uGradTop;
uniform vec2 uRangeY;
uniform int uHasTex;
uniform sampler2D uTex;
uniform int uHasPaint;
uniform sampler2D uPaint;
uniform int uUnlit;
uniform vec3 uEye;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightVec[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
out vec4 fragColor;
)";

const char* kMeshFsGeneral = R"(
void main() {
    vec4 base = uColor;
    if (uGradient == 1) {
        float t = clamp((vLocalY - uRangeY.x) / max(uRangeY.y - uRangeY.x, 1e-5), 0.0, 1.0);
        base = mix(uGradBottom, uGradTop, t);
    }
    vec2 st = vec2(vUv.x, 1.0 - vUv.y);
    if (uHasTex == 1) base *= texture(uTex, st);
    if (uHasPaint == 1) {
        vec4 p = texture(uPaint, st);
        base.rgb = mix(base.rgb, p.rgb, p.a);
        base.a = mix(base.a, 1.0, p.a);  // paint covers: on glass too
    }
    if (uUnlit == 1 || uLightCount == 0) { fragColor = base; return; }
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 light = vec3(0.25);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float atten = 1.0;
        if (uLightType[i] == 0) {
            l = -normalize(uLightVec[i]);
        } else {
            vec3 d = uLightVec[i] - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-5);
            float k = clamp(1.0 - dist / max(uLightRange[i], 1e-5), 0.0, 1.0);
            atten = k * k;
        }
        light += uLightColor[i] * max(dot(n, l), 0.0) * atten;
    }
    fragColor = vec4(base.rgb * light, base.a);
}
)";

// The key of the general program; specialised keys hold the features in their low four
// bits, the light count in the next four and, from bit 8, one bit per point light; bit 16
// marks a lit object no light reaches (the ambient term alone); from bit 20, one bit per
// light summed at the vertices.
constexpr unsigned kGeneralProgram = ~0u;
constexpr unsigned kAmbientOnlyBit = 1u << 16;
constexpr unsigned kVertexLightBit = 20;

// The lights of a key summed at the vertices: their places in the program's lists, and
// whether each is a point light.
std::vector<std::pair<int, bool>> VertexLights(unsigned key) {
    std::vector<std::pair<int, bool>> v;
    if (key == kGeneralProgram || (key & 8u)) return v;
    const int lights = int((key >> 4) & 15u);
    for (int i = 0; i < lights; ++i)
        if (key & (1u << (kVertexLightBit + i))) v.emplace_back(i, (key & (1u << (8 + i))) != 0);
    return v;
}

// The body of a specialised program: the general body with its branches decided and its
// light loop written out, each light as the general one computes it.
std::string MeshFragmentSource(unsigned key) {
    if (key == kGeneralProgram) return std::string(kMeshFsHead) + kMeshFsGeneral;
    const int lights = int((key >> 4) & 15u);
    std::string b = "\nvoid main() {\n    vec4 base = uColor;\n";
    if (key & 4u)
        b += "    float t = clamp((vLocalY - uRangeY.x) / max(uRangeY.y - uRangeY.x, 1e-5), 0.0, "
             "1.0);\n    base = mix(uGradBottom, uGradTop, t);\n";
    if (key & 3u) b += "    vec2 st = vec2(vUv.x, 1.0 - vUv.y);\n";
    if (key & 1u) b += "    base *= texture(uTex, st);\n";
    if (key & 2u)
        b += "    vec4 p = texture(uPaint, st);\n    base.rgb = mix(base.rgb, p.rgb, p.a);\n"
             "    base.a = mix(base.a, 1.0, p.a);\n";
    if ((key & 8u) || (lights == 0 && !(key & kAmbientOnlyBit)))
        return std::string(kMeshFsHead) + b + "    fragColor = base;\n}\n";
    const bool anyAtVertices = !VertexLights(key).empty();
    bool anyAtPixels = false;
    for (int i = 0; i < lights; ++i) anyAtPixels |= !(key & (1u << (kVertexLightBit + i)));
    if (anyAtVertices) b = "in vec3 vLight;\nflat in vec3 vFaceNormal;\n" + b;
    // A key with lights at the vertices is drawn for flat faces only: their normal, already
    // turned towards the eye, comes from the vertex program.
    if (anyAtPixels && anyAtVertices)
        b += "    vec3 n = vFaceNormal;\n";
    else if (anyAtPixels)
        b += "    vec3 n = normalize(vNormal);\n    vec3 toEye = uEye - vWorld;\n"
             "    if (dot(n, toEye) < 0.0) n = -n;\n";
    b += anyAtVertices ? "    vec3 light = vLight;\n" : "    vec3 light = vec3(0.25);\n";
    for (int i = 0; i < lights; ++i) {
        if (key & (1u << (kVertexLightBit + i))) continue;
        const std::string k = "[" + std::to_string(i) + "]";
        if (key & (1u << (8 + i)))
            b += "    {\n        vec3 d = uLightVec" + k +
                 " - vWorld;\n        float dist = length(d);\n"
                 "        vec3 l = d / max(dist, 1e-5);\n"
                 "        float k = clamp(1.0 - dist / max(uLightRange" +
                 k + ", 1e-5), 0.0, 1.0);\n        light += uLightColor" + k +
                 " * max(dot(n, l), 0.0) * (k * k);\n    }\n";
        else
            b += "    light += uLightColor" + k + " * max(dot(n, -normalize(uLightVec" + k +
                 ")), 0.0) * 1.0;\n";
    }
    b += "    fragColor = vec4(base.rgb * light, base.a);\n}\n";
    return std::string(kMeshFsHead) + b;
}

// Overlay quads come in batches: pixel positions, texture coordinates and colours per
// vertex, one draw per run of quads that share a texture and a mode.
const char* kQuadVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.a);
    fragColor = t * vColor;
}
)";

// Plain rectangles (the white texture's quads): their colour is the vertex colour, without
// the texture read that would multiply it by one.
const char* kFlatQuadFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The kept 3D picture onto the screen: one triangle over the whole screen, each pixel its
// texel (a software renderer copies this way far faster than through a framebuffer blit
// between unlike formats).
const char* kImageVs = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";
const char* kImageFs = R"(#version 330 core
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uImage, ivec2(gl_FragCoord.xy), 0);
}
)";

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLint U(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

GlRenderer::MeshUniforms GlRenderer::MeshLocations(unsigned program) {
    MeshUniforms u;
    u.viewProj = U(program, "uViewProj");
    u.eye = U(program, "uEye");
    u.lightCount = U(program, "uLightCount");
    u.lightType = U(program, "uLightType");
    u.lightVec = U(program, "uLightVec");
    u.lightColor = U(program, "uLightColor");
    u.lightRange = U(program, "uLightRange");
    u.tex = U(program, "uTex");
    u.paint = U(program, "uPaint");
    u.color = U(program, "uColor");
    u.gradient = U(program, "uGradient");
    u.gradBottom = U(program, "uGradBottom");
    u.gradTop = U(program, "uGradTop");
    u.rangeY = U(program, "uRangeY");
    u.hasTex = U(program, "uHasTex");
    u.hasPaint = U(program, "uHasPaint");
    u.unlit = U(program, "uUnlit");
    return u;
}

namespace {

GLenum ToGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

void SetColor(GLint loc, Color c) {
    glUniform4f(loc, c.r, c.g, c.b, c.a);
}

const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::shared_ptr<Mesh> MakeSpriteQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "SpriteQuad";
    glm::vec3 n{0, 0, -1};
    m->vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                   {{0.5f, -0.5f, 0}, n, {1, 0}},
                   {{0.5f, 0.5f, 0}, n, {1, 1}},
                   {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t->id);
    for (auto& [k, t] : texts_) glDeleteTextures(1, &t->id);
    for (auto& [k, t] : targets_) {
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->color);
        glDeleteRenderbuffers(1, &t->depth);
    }
    if (viewImage_) {
        glDeleteFramebuffers(1, &viewImage_->fbo);
        glDeleteTextures(1, &viewImage_->color);
    }
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &imageVao_);
    glDeleteBuffers(1, &quadVbo_);
    for (auto& [key, program] : meshPrograms_) glDeleteProgram(program.id);
    glDeleteProgram(quadProgram_);
    glDeleteProgram(flatQuadProgram_);
    glDeleteProgram(imageProgram_);
    glDeleteBuffers(1, &instanceVbo_);
}

bool GlRenderer::Init(std::string* error) {
    const std::string general = MeshFragmentSource(kGeneralProgram);
    GLuint meshProgram = Link(kMeshVs, general.c_str(), error);
    quadProgram_ = Link(kQuadVs, kQuadFs, error);
    flatQuadProgram_ = Link(kQuadVs, kFlatQuadFs, error);
    imageProgram_ = Link(kImageVs, kImageFs, error);
    if (!meshProgram || !quadProgram_ || !flatQuadProgram_ || !imageProgram_) return false;
    meshPrograms_[kGeneralProgram] = {meshProgram, MeshLocations(meshProgram), 0};
    glGenVertexArrays(1, &imageVao_);  // no attributes: the corners come from the vertex ids
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    quadScreen_ = U(quadProgram_, "uScreen");
    quadTex_ = U(quadProgram_, "uTex");
    quadAlphaOnly_ = U(quadProgram_, "uAlphaOnly");
    flatQuadScreen_ = U(flatQuadProgram_, "uScreen");
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    spriteQuad_ = MakeSpriteQuad();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("fonts: ") + TTF_GetError();
        return false;
    }
    ready_ = true;
    return true;
}

void GlRenderer::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

GlRenderer::GpuMesh& GlRenderer::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot) return *slot;
    slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.mesh = mesh;
    g.closed = mesh->primitive && *mesh->primitive != PrimitiveType::Plane;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Per instance: the model matrix (4 columns) and the normal matrix (3 columns).
    for (GLuint a = 3; a < 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = GLsizei(mesh->indices.size());
    if (!mesh->vertices.empty()) {
        glm::vec3 lo = mesh->vertices[0].position, hi = lo;
        for (const Vertex& v : mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        g.minY = lo.y;
        g.maxY = hi.y;
        g.extent = hi - lo;
        g.lo = lo;
        g.hi = hi;
    }
    g.flat = !mesh->indices.empty() && mesh->indices.size() % 3 == 0;
    for (size_t t = 0; g.flat && t < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        if (std::max({a, b, c}) >= mesh->vertices.size()) {
            g.flat = false;
            break;
        }
        const glm::vec3& n = mesh->vertices[a].normal;
        g.flat = mesh->vertices[b].normal == n && mesh->vertices[c].normal == n;
    }
    return g;
}

unsigned GlRenderer::TextureFor(const std::shared_ptr<Texture>& tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return whiteTexture_;
    // A camera's target is drawn from its framebuffer.
    if (auto it = targets_.find(tex.get());
        it != targets_.end() && it->second->source.lock() == tex) {
        it->second->lastUsed = frame_;
        it->second->shown = frame_;
        return it->second->color;
    }
    auto& slot = textures_[tex.get()];
    if (slot && slot->source.lock() != tex) {
        glDeleteTextures(1, &slot->id);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->source = tex;
        glGenTextures(1, &slot->id);
        glBindTexture(GL_TEXTURE_2D, slot->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    slot->lastUsed = frame_;
    if (slot->version != tex->version() || slot->width != tex->width() ||
        slot->height != tex->height()) {
        glBindTexture(GL_TEXTURE_2D, slot->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, tex->pixels().data());
        slot->version = tex->version();
        slot->width = tex->width();
        slot->height = tex->height();
    }
    return slot->id;
}

GlRenderer::RenderTarget& GlRenderer::TargetFor(const std::shared_ptr<Texture>& tex) {
    auto& slot = targets_[tex.get()];
    int w = std::max(1, tex->width()), h = std::max(1, tex->height());
    if (slot && (slot->source.lock() != tex || slot->width != w || slot->height != h)) {
        glDeleteFramebuffers(1, &slot->fbo);
        glDeleteTextures(1, &slot->color);
        glDeleteRenderbuffers(1, &slot->depth);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<RenderTarget>();
        slot->source = tex;
        slot->width = w;
        slot->height = h;
        glGenTextures(1, &slot->color);
        glBindTexture(GL_TEXTURE_2D, slot->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &slot->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, slot->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &slot->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot->color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  slot->depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    slot->lastUsed = frame_;
    return *slot;
}

namespace {

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
template <class T>
uint64_t Mix(uint64_t h, const T& v) {
    return Mix(h, &v, sizeof v);
}
constexpr uint64_t kDigestStart = 1469598103934665603ull;

// Whether a mesh's bounds, placed by model, lie wholly outside one of the view's planes.
bool Outside(const glm::vec4 (&planes)[6], const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
    glm::vec3 c = glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
    glm::vec3 half = (hi - lo) * 0.5f;
    glm::vec3 e = glm::abs(glm::vec3(model[0])) * half.x + glm::abs(glm::vec3(model[1])) * half.y +
                  glm::abs(glm::vec3(model[2])) * half.z;
    for (const glm::vec4& p : planes) {
        glm::vec3 n(p);
        if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0.0f) return true;
    }
    return false;
}

// Whether the point is inside the mesh's bounds or closer to them than the margin (in world
// units along each axis): there the near plane may cut the mesh open, and its inner faces
// show.
bool Near(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi, glm::vec3 eye, float margin) {
    glm::vec3 local = glm::vec3(glm::inverse(model) * glm::vec4(eye, 1.0f));
    for (int axis = 0; axis < 3; ++axis) {
        float scale = glm::length(glm::vec3(model[axis]));
        float m = scale > 1e-6f ? margin / scale : 1e6f;
        if (local[axis] < lo[axis] - m || local[axis] > hi[axis] + m) return false;
    }
    return true;
}

}  // namespace

void GlRenderer::BeginScenePass(const ScenePass& pass, int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The world is left-handed, like the cameras' view of it: a face wound counter-clockwise
    // seen from outside reaches the screen clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    // Each program takes the pass's view and lights when it is first used in the pass.
    ++passId_;
    passViewProj_ = pass.viewProj;
    passEye_ = pass.eye;
    currentProgram_ = nullptr;
}

GlRenderer::MeshProgram* GlRenderer::BuildMeshProgram(unsigned key) {
    std::string error;
    const std::string fs = MeshFragmentSource(key);
    const auto atVertices = VertexLights(key);
    const std::string vs = atVertices.empty() ? std::string(kMeshVs) : MeshVertexSource(atVertices);
    GLuint id = Link(vs.c_str(), fs.c_str(), &error);
    if (!id) {
        Debug::LogError("A specialised mesh program failed; the general one draws instead: " +
                        error);
        return nullptr;
    }
    return &(meshPrograms_[key] = {id, MeshLocations(id), 0});
}

unsigned GlRenderer::LightSignature(unsigned lights) const {
    const PassLights& l = passLights_;
    if (l.count == 0) return 0;
    unsigned signature = 0, n = 0;
    for (int i = 0; i < l.count; ++i)
        if (lights & (1u << i)) {
            if (l.types[i] != int(LightType::Directional)) signature |= 1u << (8 + n);
            if (lights & (1u << (kVertexShift + i))) signature |= 1u << (kVertexLightBit + n);
            ++n;
        }
    return signature | (n << 4) | (n == 0 ? kAmbientOnly : 0u);
}

unsigned GlRenderer::LightsReaching(const DrawItem& item, const GpuMesh& mesh) const {
    const PassLights& l = passLights_;
    if (!batching_ || !item.bounded) return l.all;
    // The longest edge a triangle of the placed mesh can have.
    const glm::vec3 size = item.worldHi - item.worldLo;
    const float edge2 = glm::dot(size, size);
    unsigned mask = 0, atVertices = 0;
    for (int i = 0; i < l.count; ++i) {
        if (l.types[i] == int(LightType::Directional)) {
            mask |= 1u << i;
            // The same at every point of a flat face.
            if (mesh.flat) atVertices |= 1u << i;
            continue;
        }
        // A point light adds exactly nothing from its range on; a hair of margin keeps
        // every pixel it can touch.
        const glm::vec3 nearest = glm::clamp(l.vecs[i], item.worldLo, item.worldHi);
        const glm::vec3 d = l.vecs[i] - nearest;
        const float range = std::max(l.ranges[i], 1e-5f);
        const float reach = range * 1.001f + 1e-3f;
        const float dist2 = glm::dot(d, d);
        if (dist2 >= reach * reach) continue;
        mask |= 1u << i;
        // On a flat face a point light's term bends by at most M per unit squared, M =
        // 3/d^2 + 6/(d r) + 2/r^2 at distance d from the light and range r; a triangle of
        // edge e drawn from its corners is off by at most e^2 M / 8 of the light's colour:
        // summed at the vertices where that stays under half a step of 8-bit colour.
        if (!mesh.flat || dist2 <= 0.0f) continue;
        const float dist = std::sqrt(dist2);
        const float bend = 3.0f / dist2 + 6.0f / (dist * range) + 2.0f / (range * range);
        const glm::vec3& c = l.colors[i];
        const float brightest = std::max({c.r, c.g, c.b, 1e-6f});
        if (edge2 * bend * brightest <= 4.0f / 255.0f) atVertices |= 1u << i;
    }
    return mask | (atVertices << kVertexShift);
}

const GlRenderer::MeshUniforms& GlRenderer::UseMeshProgram(unsigned features, unsigned lights) {
    if (!batching_) lights = passLights_.all;
    const unsigned key = batching_ ? (features | LightSignature(lights)) : kGeneralProgram;
    MeshProgram* program = nullptr;
    if (auto it = meshPrograms_.find(key); it != meshPrograms_.end())
        program = &it->second;
    else
        program = BuildMeshProgram(key);
    if (!program || !program->id) {
        // A failed build leaves a program of id 0 under its key, so it is tried once.
        if (!program) meshPrograms_[key] = {};
        program = &meshPrograms_[kGeneralProgram];
        lights = passLights_.all;
    }
    if (program != currentProgram_) {
        glUseProgram(program->id);
        currentProgram_ = program;
    }
    const MeshUniforms& u = program->u;
    bool loadLights = program->lights != lights;
    const unsigned mask = lights & 0xFFu;
    if (program->pass != passId_) {
        program->pass = passId_;
        loadLights = true;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(passViewProj_));
        glUniform3fv(u.eye, 1, glm::value_ptr(passEye_));
        glUniform1i(u.tex, 0);
        glUniform1i(u.paint, 1);
    }
    if (loadLights) {
        program->lights = lights;
        // The chosen lights in the pass's order, so the sums add up as with all of them.
        const PassLights& l = passLights_;
        int types[8] = {};
        glm::vec3 vecs[8], colors[8];
        float ranges[8] = {};
        int n = 0;
        for (int i = 0; i < l.count; ++i)
            if (mask & (1u << i)) {
                types[n] = l.types[i];
                vecs[n] = l.vecs[i];
                colors[n] = l.colors[i];
                ranges[n] = l.ranges[i];
                ++n;
            }
        glUniform1i(u.lightCount, n);
        if (n > 0) {
            glUniform1iv(u.lightType, n, types);
            glUniform3fv(u.lightVec, n, glm::value_ptr(vecs[0]));
            glUniform3fv(u.lightColor, n, glm::value_ptr(colors[0]));
            glUniform1fv(u.lightRange, n, ranges);
        }
    }
    // The general program reads the features; the others have no such uniforms.
    glUniform1i(u.hasTex, (features & kTextured) ? 1 : 0);
    glUniform1i(u.hasPaint, (features & kPainted) ? 1 : 0);
    glUniform1i(u.gradient, (features & kGradient) ? 1 : 0);
    glUniform1i(u.unlit, (features & kUnlit) ? 1 : 0);
    return u;
}

uint64_t GlRenderer::UploadLights(const SceneSnapshot& scene) {
    PassLights& l = passLights_;
    l = PassLights();
    int& n = l.count;
    for (Light* light : scene.lights) {
        if (n == 8) break;
        l.types[n] = int(light->type());
        l.vecs[n] = light->type() == LightType::Directional ? light->transform()->forward()
                                                            : light->transform()->position();
        Color c = light->color();
        l.colors[n] = glm::vec3(c.r, c.g, c.b) * light->intensity();
        l.ranges[n] = light->range();
        if (light->type() != LightType::Directional) l.signature |= 1u << (8 + n);
        ++n;
    }
    l.signature |= unsigned(n) << 4;
    l.all = (1u << n) - 1u;
    uint64_t h = Mix(kDigestStart, n);
    if (n > 0) {
        h = Mix(h, l.types, sizeof(int) * size_t(n));
        h = Mix(h, l.vecs, sizeof(glm::vec3) * size_t(n));
        h = Mix(h, l.colors, sizeof(glm::vec3) * size_t(n));
        h = Mix(h, l.ranges, sizeof(float) * size_t(n));
    }
    return h;
}

void GlRenderer::CollectDraws(ScenePass& pass, const SceneSnapshot& scene) {
    // Drawing state per material, equal states sharing a key.
    // (The colours sit in a fixed array: a key is made for every material every frame.)
    using StateKey =
        std::tuple<std::array<float, 12>, bool, const Texture*, int, bool, GLenum, GLenum, bool>;
    std::map<StateKey, int> keys;
    auto stateOf = [&](const Material* m) -> const MaterialState& {
        auto [it, fresh] = pass.materials.try_emplace(m);
        MaterialState& st = it->second;
        if (!fresh) return st;
        st.material = m;
        st.queue = m->renderQueue();
        bool transparent = m->renderingMode() == RenderingMode::Transparent;
        st.blend =
            transparent || m->dstBlend() != BlendFactor::Zero || m->srcBlend() != BlendFactor::One;
        st.src = ToGl(m->srcBlend());
        st.dst = ToGl(m->dstBlend());
        st.zWrite = m->zWrite();
        Color c = m->color();
        std::array<float, 12> colours = {c.r, c.g, c.b, c.a};
        const auto& g = m->gradient();
        if (g)
            colours = {c.r,         c.g,         c.b,      c.a,      g->bottom.r, g->bottom.g,
                       g->bottom.b, g->bottom.a, g->top.r, g->top.g, g->top.b,    g->top.a};
        StateKey key{colours, bool(g),  m->mainTexture().get(), st.queue, st.blend, st.src,
                     st.dst,  st.zWrite};
        st.key = keys.try_emplace(std::move(key), int(keys.size())).first->second;
        return st;
    };
    auto addInstance = [&](const DrawItem& item) {
        pass.instances.push_back({item.localToWorld, item.normalMatrix});
        return pass.instances.size() - 1;
    };

    // Batches: opaque objects with one material, no paint layer and no outline.
    struct Batch {
        GpuMesh* mesh;
        const MaterialState* material;
        std::vector<std::pair<float, const DrawItem*>> members;
        bool cull;
        unsigned lights;
    };
    std::vector<Batch> batches;
    std::map<std::tuple<const GpuMesh*, int, bool, unsigned>, size_t> batchOf;
    // Batching culls through the kept list's hierarchy; without it every item is drawn.
    std::vector<const DrawItem*> items;
    if (!scene.meshes) return;
    if (batching_) {
        scene.meshes->Visible(pass.planes, items);
    } else {
        items.reserve(scene.meshes->items().size());
        for (const DrawItem& item : scene.meshes->items()) items.push_back(&item);
    }
    for (const DrawItem* itemPtr : items) {
        const DrawItem& item = *itemPtr;
        GpuMesh& gm = MeshFor(item.renderer->mesh());
        if (batching_ && !item.outlined && Outside(pass.planes, item.localToWorld, gm.lo, gm.hi))
            continue;
        float d = glm::length(glm::vec3(item.localToWorld[3]) - pass.eye);
        // Opaque draws go front to back by the farthest point of their box: what stands in
        // a room is drawn before the floor and walls behind it, which the depth test then
        // skips where it is covered, rather than shading them and then it.
        float depth = d;
        if (item.bounded) {
            const glm::vec3 far =
                glm::max(glm::abs(item.worldLo - pass.eye), glm::abs(item.worldHi - pass.eye));
            depth = glm::length(far);
        }
        int slots = 0;
        for (const auto& m : item.renderer->sharedMaterials()) slots += m ? 1 : 0;
        if (slots == 0) continue;
        const MaterialState* first = nullptr;
        for (const auto& m : item.renderer->sharedMaterials())
            if (m) {
                first = &stateOf(m.get());
                break;
            }
        // Faces turned away are skipped only where none can show: a closed mesh, not turned
        // inside out by a mirroring scale, with the camera well outside it.
        const bool cullable = faceCulling_ && gm.closed &&
                              glm::determinant(glm::mat3(item.localToWorld)) > 0.0f &&
                              !Near(item.localToWorld, gm.lo, gm.hi, pass.eye, pass.nearClip);
        if (batching_ && slots == 1 && !item.outlined && !item.paint && first->queue < 2500) {
            const bool cull = cullable && !first->blend;
            const unsigned lights = LightsReaching(item, gm);
            auto [it, fresh] = batchOf.try_emplace({&gm, first->key, cull, lights}, batches.size());
            if (fresh) batches.push_back({&gm, first, {}, cull, lights});
            batches[it->second].members.emplace_back(depth, &item);
            continue;
        }
        // A single object: every slot in order, the outline before the first.
        size_t instance = addInstance(item);
        const unsigned lights = LightsReaching(item, gm);
        for (const auto& m : item.renderer->sharedMaterials()) {
            if (!m) continue;
            const MaterialState& st = stateOf(m.get());
            DrawCall dc;
            dc.mesh = &gm;
            dc.material = &st;
            dc.item = &item;
            dc.first = instance;
            dc.count = 1;
            dc.transparent = st.queue >= 2500;
            dc.distance = dc.transparent ? d : depth;
            dc.cull = cullable && !dc.transparent && !st.blend;
            dc.lights = lights;
            pass.draws.push_back(dc);
        }
        if (item.outlined) {
            // The highlight: the mesh grown by the outline width on every side.
            float grow =
                item.outlineWidth * pass.worldPerPixel * (pass.camera->orthographic() ? 1.0f : d);
            glm::vec3 factor(1.0f);
            for (int axis = 0; axis < 3; ++axis) {
                float size = glm::length(glm::vec3(item.localToWorld[axis])) * gm.extent[axis];
                factor[axis] = size > 1e-6f ? 1.0f + 2.0f * grow / size : 1.0f;
            }
            glm::mat4 grown = item.localToWorld * glm::scale(glm::mat4(1.0f), factor);
            pass.instances.push_back({grown, pass.instances[instance].normal});
        }
    }
    for (Batch& b : batches) {
        // Front to back inside the batch too, so near objects hide what is behind them.
        std::stable_sort(b.members.begin(), b.members.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        DrawCall dc;
        dc.mesh = b.mesh;
        dc.material = b.material;
        dc.first = pass.instances.size();
        dc.count = b.members.size();
        dc.distance = b.members.front().first;
        dc.cull = b.cull;
        dc.lights = b.lights;
        for (auto& [d, item] : b.members) addInstance(*item);
        pass.draws.push_back(dc);
    }
}

void GlRenderer::CollectSprites(ScenePass& pass, const SceneSnapshot& scene) {
    for (SpriteRenderer* s : scene.sprites) {
        auto tex = SpriteTexture(s->sprite());
        float w = float(tex ? tex->width() : 100) / s->pixelsPerUnit();
        float h = float(tex ? tex->height() : 100) / s->pixelsPerUnit();
        glm::mat4 model =
            s->transform()->localToWorldMatrix() * glm::scale(glm::mat4(1), {w, h, 1});
        pass.instances.push_back({model, glm::transpose(glm::inverse(glm::mat3(model)))});
        pass.sprites.push_back({s, tex, pass.instances.size() - 1});
    }
}

void GlRenderer::SortDraws(ScenePass& pass) {
    // Opaque by queue, then front to back; transparent after them, back to front.
    std::stable_sort(pass.draws.begin(), pass.draws.end(),
                     [](const DrawCall& a, const DrawCall& b) {
                         if (a.transparent != b.transparent) return !a.transparent;
                         if (a.transparent) return a.distance > b.distance;
                         if (a.material->queue != b.material->queue)
                             return a.material->queue < b.material->queue;
                         // Outlined objects last in their queue: the outline writes no
                         // depth, so whatever is drawn after it would cover it.
                         bool oa = a.item && a.item->outlined, ob = b.item && b.item->outlined;
                         if (oa != ob) return !oa;
                         return a.distance < b.distance;
                     });
}

void GlRenderer::UploadInstances(const ScenePass& pass) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.instances.size() * sizeof(ScenePass::Instance)),
                 pass.instances.data(), GL_STREAM_DRAW);
}

void GlRenderer::BindInstances(const GpuMesh& mesh, size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(ScenePass::Instance);
    const size_t base = first * sizeof(ScenePass::Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            7 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + sizeof(glm::mat4) + c * sizeof(glm::vec3)));
}

void GlRenderer::DrawOutline(const ScenePass& pass, const DrawCall& d) {
    (void)pass;
    // Flat colour behind the object, not writing depth; its instance follows the object's.
    BindInstances(*d.mesh, d.first + 1);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const MeshUniforms& u = UseMeshProgram(kUnlit, passLights_.all);
    glUniform4fv(u.color, 1, glm::value_ptr(d.item->outlineColor));
    glDrawElementsInstanced(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr, 1);
    Count(d.mesh->count, 1);
}

void GlRenderer::ApplyMaterial(const MaterialState& st, PaintableTexture* paint,
                               const GpuMesh& mesh, unsigned lights) {
    const Material& m = *st.material;
    unsigned features = (m.mainTexture() ? kTextured : 0u) | (paint ? kPainted : 0u) |
                        (m.gradient() ? kGradient : 0u);
    const MeshUniforms& u = UseMeshProgram(features, lights);
    SetColor(u.color, m.color());
    if (m.gradient()) {
        SetColor(u.gradBottom, m.gradient()->bottom);
        SetColor(u.gradTop, m.gradient()->top);
        glUniform2f(u.rangeY, mesh.minY, mesh.maxY);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture()));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, paint ? TextureFor(paint->texture()) : whiteTexture_);
    glActiveTexture(GL_TEXTURE0);
    if (st.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(st.src, st.dst);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(st.zWrite ? GL_TRUE : GL_FALSE);
}

void GlRenderer::DrawCalls(const ScenePass& pass) {
    const DrawItem* outlinedLast = nullptr;
    bool culling = false;  // as the pass began
    auto cull = [&](bool on) {
        if (on == culling) return;
        culling = on;
        if (on)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    };
    for (const DrawCall& d : pass.draws) {
        if (d.item && d.item->outlined && outlinedLast != d.item) {
            outlinedLast = d.item;
            cull(false);
            DrawOutline(pass, d);
        }
        cull(d.cull);
        ApplyMaterial(*d.material, d.item ? d.item->paint : nullptr, *d.mesh, d.lights);
        BindInstances(*d.mesh, d.first);
        glDrawElementsInstanced(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr,
                                GLsizei(d.count));
        Count(d.mesh->count, d.count);
        if (d.lights >> kVertexShift) ++building_.vertexLitDraws;
    }
    cull(false);
}

void GlRenderer::DrawSprites(const ScenePass& pass) {
    // Unlit quads after the meshes, blended, in scene order.
    if (pass.sprites.empty()) return;
    GpuMesh& gm = MeshFor(spriteQuad_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const MeshUniforms& u = UseMeshProgram(kUnlit | kTextured, passLights_.all);
    for (const auto& s : pass.sprites) {
        SetColor(u.color, s.sprite->color());
        glBindTexture(GL_TEXTURE_2D, TextureFor(s.texture));
        BindInstances(gm, s.instance);
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, 1);
        Count(gm.count, 1);
    }
}

uint64_t GlRenderer::MixTexture(uint64_t h, const std::shared_ptr<Texture>& t) const {
    h = Mix(h, t.get());
    if (!t) return h;
    h = Mix(h, t->version());
    h = Mix(h, t->width());
    h = Mix(h, t->height());
    if (auto it = targets_.find(t.get()); it != targets_.end() && it->second->source.lock() == t)
        h = Mix(Mix(h, it->second->drawn), it->second->width);
    return h;
}

uint64_t GlRenderer::Digest(const ScenePass& pass) const {
    uint64_t h = Mix(kDigestStart, pass.viewProj);
    h = Mix(h, pass.lights);
    Color bg = pass.camera->backgroundColor();
    h = Mix(h, bg);
    h = Mix(h, batching_);
    h = Mix(h, faceCulling_);
    h = Mix(h, pass.instances.size());
    h = Mix(h, pass.instances.data(), pass.instances.size() * sizeof(ScenePass::Instance));
    h = Mix(h, pass.draws.size());
    for (const DrawCall& d : pass.draws) {
        h = Mix(h, d.mesh);
        h = Mix(h, d.first);
        h = Mix(h, d.count);
        h = Mix(h, d.cull);
        h = Mix(h, d.lights);
        h = Mix(h, d.transparent);
        const Material& m = *d.material->material;
        h = Mix(h, m.color());
        h = Mix(h, bool(m.gradient()));
        if (m.gradient()) h = Mix(h, *m.gradient());
        h = MixTexture(h, m.mainTexture());
        h = Mix(h, d.material->queue);
        h = Mix(h, d.material->blend);
        h = Mix(h, d.material->src);
        h = Mix(h, d.material->dst);
        h = Mix(h, d.material->zWrite);
        h = Mix(h, d.item != nullptr);
        if (d.item) {
            h = Mix(h, d.item->outlined);
            h = Mix(h, d.item->outlineColor);
            h = Mix(h, d.item->paint != nullptr);
            if (d.item->paint) h = MixTexture(h, d.item->paint->texture());
        }
    }
    h = Mix(h, pass.sprites.size());
    for (const auto& s : pass.sprites) {
        h = Mix(h, s.sprite->color());
        h = Mix(h, s.instance);
        h = MixTexture(h, s.texture);
    }
    return h;
}

void GlRenderer::PreparePass(ScenePass& pass, Camera& cam, const SceneSnapshot& scene, int height) {
    pass.camera = &cam;
    pass.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    pass.eye = cam.transform()->position();
    for (int i = 0; i < 3; ++i) {
        glm::vec4 row(pass.viewProj[0][i], pass.viewProj[1][i], pass.viewProj[2][i],
                      pass.viewProj[3][i]);
        glm::vec4 w(pass.viewProj[0][3], pass.viewProj[1][3], pass.viewProj[2][3],
                    pass.viewProj[3][3]);
        pass.planes[2 * i] = w + row;
        pass.planes[2 * i + 1] = w - row;
    }
    pass.nearClip = 2.0f * cam.nearClipPlane();
    pass.worldPerPixel =
        cam.orthographic()
            ? 2.0f * cam.orthographicSize() / float(height)
            : 2.0f * std::tan(glm::radians(cam.fieldOfView()) * 0.5f) / float(height);
    pass.lights = UploadLights(scene);
    pass.lightSet = passLights_;
    CollectDraws(pass, scene);
    CollectSprites(pass, scene);
    SortDraws(pass);
}

void GlRenderer::DrawPass(const ScenePass& pass, int width, int height) {
    BeginScenePass(pass, width, height);
    passLights_ = pass.lightSet;
    UploadInstances(pass);
    DrawCalls(pass);
    DrawSprites(pass);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::DrawScene(Camera& cam, const SceneSnapshot& scene, int width, int height) {
    ScenePass pass;
    PreparePass(pass, cam, scene, height);
    DrawPass(pass, width, height);
}

GlRenderer::ViewImage* GlRenderer::ViewImageFor() {
    if (viewImage_ && viewImage_->width == width_ && viewImage_->height == height_)
        return viewImage_->fbo ? viewImage_.get() : nullptr;
    if (viewImage_) {
        glDeleteFramebuffers(1, &viewImage_->fbo);
        glDeleteTextures(1, &viewImage_->color);
    }
    viewImage_ = std::make_unique<ViewImage>();
    ViewImage& v = *viewImage_;
    v.width = width_;
    v.height = height_;
    // The image takes the screen's own colour format, so that a copy there and back is
    // exact; a screen of any other kind is drawn every frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint drawBuffer = GL_BACK, samples = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_SAMPLES, &samples);
    const GLenum colour = drawBuffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    // A size is read only from a buffer the screen has (asking one it lacks is an error).
    auto size = [colour](GLenum what) {
        GLint type = GL_NONE, bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, what, &bits);
        return bits;
    };
    const GLint r = size(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE),
                g = size(GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE),
                b = size(GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE),
                a = size(GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    if (glGetError() != GL_NO_ERROR || samples != 0 || r != 8 || g != 8 || b != 8 ||
        (a != 0 && a != 8))
        return nullptr;
    glGenTextures(1, &v.color);
    glBindTexture(GL_TEXTURE_2D, v.color);
    glTexImage2D(GL_TEXTURE_2D, 0, a == 8 ? GL_RGBA8 : GL_RGB8, v.width, v.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &v.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.color, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
        glDeleteFramebuffers(1, &v.fbo);
        glDeleteTextures(1, &v.color);
        v.fbo = v.color = 0;
        return nullptr;
    }
    return &v;
}

void GlRenderer::RenderScreenViews(const std::vector<Camera*>& cameras) {
    SceneSnapshot scene = SceneSnapshot::Collect();
    // Every view gathered first: together they name the picture, which is then either the
    // kept one or drawn (first camera clearing to its background, later ones over it).
    std::vector<std::unique_ptr<ScenePass>> passes;
    uint64_t key = Mix(Mix(kDigestStart, width_), height_);
    bool empty = true;
    for (Camera* c : cameras) {
        auto pass = std::make_unique<ScenePass>();
        PreparePass(*pass, *c, scene, height_);
        key = Mix(key, Digest(*pass));
        empty = empty && pass->draws.empty() && pass->sprites.empty();
        passes.push_back(std::move(pass));
    }
    // With nothing to shade the clear is cheaper than a copy of it.
    ViewImage* image = viewReuse_ && !empty ? ViewImageFor() : nullptr;
    // A picture is kept once it held still for a frame: views that change every frame (an
    // animation, a moving camera) are drawn as they always were, with no copy for nothing.
    const bool still = key == lastViewKey_;
    lastViewKey_ = key;
    if (image && image->holds && image->key == key) {
        // The colour alone: nothing drawn after the views reads the screen's depth, which is
        // left cleared.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(imageProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, image->color);
        glBindVertexArray(imageVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        ++building_.reusedViews;
        // Its textures are in use as when drawn: kept on the GPU, camera pictures on show.
        for (const auto& t : image->textures) {
            if (auto it = targets_.find(t.get());
                it != targets_.end() && it->second->source.lock() == t) {
                it->second->lastUsed = frame_;
                it->second->shown = frame_;
            } else if (auto kept = textures_.find(t.get()); kept != textures_.end()) {
                kept->second->lastUsed = frame_;
            }
        }
        return;
    }
    // Drawn onto the screen as always, then, when the views held still, its colour copied into
    // the image.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (size_t i = 0; i < passes.size(); ++i) {
        if (i == 0) {
            Color bg = passes[i]->camera->backgroundColor();
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawPass(*passes[i], width_, height_);
    }
    if (!image || !still) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, image->fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    image->holds = true;
    image->key = key;
    image->textures.clear();
    auto hold = [&](const std::shared_ptr<Texture>& t) {
        if (t) image->textures.push_back(t);
    };
    for (const auto& pass : passes) {
        for (const DrawCall& d : pass->draws) {
            hold(d.material->material->mainTexture());
            if (d.item && d.item->paint) hold(d.item->paint->texture());
        }
        for (const auto& s : pass->sprites) hold(s.texture);
    }
}

void GlRenderer::ReadBack(RenderTarget& rt, Texture& target) {
    if (int(target.pixels().size()) != rt.width * rt.height * 4) return;
    std::vector<uint8_t> rows(target.pixels().size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rt.width, rt.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(rt.width) * 4;
    for (int y = 0; y < rt.height; ++y)
        std::copy_n(rows.data() + size_t(rt.height - 1 - y) * stride, stride,
                    target.pixels().data() + size_t(y) * stride);
    rt.readBack = rt.drawn;
    rt.hasReadBack = true;
}

void GlRenderer::RenderCamera(Camera& cam) {
    if (!ready_) return;
    SceneSnapshot scene = SceneSnapshot::Collect();
    Color bg = cam.backgroundColor();
    if (auto& target = cam.targetTexture()) {
        RenderTarget& rt = TargetFor(target);
        ScenePass pass;
        PreparePass(pass, cam, scene, rt.height);
        const uint64_t digest = Digest(pass);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
        // The target keeps its picture: one that would come out the same is not drawn again.
        if (!viewReuse_ || !rt.pictured || rt.drawn != digest) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawPass(pass, rt.width, rt.height);
            rt.drawn = digest;
            rt.pictured = true;
        }
        // The texture's pixels follow what was drawn for code that reads them, copied only
        // while the texture is on show (this frame or the last) and the picture changed.
        bool shown = rt.shown + 1 >= frame_ && rt.shown > 0;
        if (shown && (!rt.hasReadBack || rt.readBack != rt.drawn)) ReadBack(rt, *target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawScene(cam, scene, width_, height_);
    }
}

void GlRenderer::RenderFrame() {
    if (!ready_) return;
    ++frame_;
    building_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    std::vector<Camera*> cameras;
    if (draw3D_) cameras = Camera::allCameras();
    // The first screen camera clears the screen to its background; without one it is black.
    if (std::none_of(cameras.begin(), cameras.end(),
                     [](const Camera* c) { return !c->targetTexture(); })) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (draw3D_) {
        std::vector<Camera*> screen;
        for (Camera* c : cameras)
            if (c->targetTexture())
                RenderCamera(*c);
            else
                screen.push_back(c);
        if (!screen.empty()) RenderScreenViews(screen);
    }
    if (overlay_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        clips_.clear();
        alphas_.clear();
        glDisable(GL_SCISSOR_TEST);
        overlay_(*this);
        Flush();
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }
    stats_ = building_;
    CollectGarbage();
}

void GlRenderer::Quad(const Rect& r, unsigned texture, Color c, glm::vec4 uv, bool alphaOnly) {
    if (r.width <= 0 || r.height <= 0) return;
    float a = 1.0f;
    for (float f : alphas_) a *= f;
    c.a *= a;
    if (c.a <= 0.0f) return;
    if (!batch_.empty() && (batchTexture_ != texture || batchAlphaOnly_ != alphaOnly)) Flush();
    if (batch_.empty()) batchOpaque_ = true;
    batchTexture_ = texture;
    batchAlphaOnly_ = alphaOnly;
    // A rectangle of full alpha replaces what is under it: blending it changes nothing.
    batchOpaque_ = batchOpaque_ && texture == whiteTexture_ && !alphaOnly && c.a >= 1.0f;
    // Texture rows run top to bottom, v runs bottom to top.
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    float u0 = uv.x, u1 = uv.x + uv.z, t0 = 1.0f - uv.y, t1 = 1.0f - (uv.y + uv.w);
    const float v[6][8] = {
        {x0, y0, u0, t0, c.r, c.g, c.b, c.a}, {x1, y0, u1, t0, c.r, c.g, c.b, c.a},
        {x1, y1, u1, t1, c.r, c.g, c.b, c.a}, {x0, y0, u0, t0, c.r, c.g, c.b, c.a},
        {x1, y1, u1, t1, c.r, c.g, c.b, c.a}, {x0, y1, u0, t1, c.r, c.g, c.b, c.a}};
    batch_.insert(batch_.end(), &v[0][0], &v[0][0] + 48);
}

void GlRenderer::Flush() {
    if (batch_.empty()) return;
    // Plain rectangles skip the texture; a batch of opaque ones is written without blending.
    if (batchTexture_ == whiteTexture_ && !batchAlphaOnly_) {
        glUseProgram(flatQuadProgram_);
        glUniform2f(flatQuadScreen_, float(width_), float(height_));
        if (batchOpaque_) glDisable(GL_BLEND);
    } else {
        glUseProgram(quadProgram_);
        glUniform2f(quadScreen_, float(width_), float(height_));
        glUniform1i(quadTex_, 0);
        glUniform1i(quadAlphaOnly_, batchAlphaOnly_ ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
    }
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(float)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size() / 8));
    if (batchOpaque_) glEnable(GL_BLEND);
    ++building_.overlayDrawCalls;
    building_.overlayTriangles += batch_.size() / 24;
    glBindVertexArray(0);
    batch_.clear();
}

void GlRenderer::FillRect(const Rect& r, Color c) {
    Quad(r, whiteTexture_, c, {0, 0, 1, 1}, false);
}

void GlRenderer::DrawTexture(const Rect& r, const std::shared_ptr<Texture>& tex, Color tint,
                             glm::vec4 uv) {
    // A camera's target has its bottom row first (as drawn), other textures their top row.
    if (tex && targets_.count(tex.get())) uv = {uv.x, 1.0f - uv.y, uv.z, -uv.w};
    Quad(r, TextureFor(tex), tint, uv, false);
}

std::shared_ptr<Texture> GlRenderer::SpriteTexture(const Sprite* sprite) {
    if (!sprite) return nullptr;
    if (sprite->texture) return sprite->texture;
    if (sprite->path.empty()) return nullptr;
    auto it = spriteFiles_.find(sprite->path);
    if (it == spriteFiles_.end()) {
        std::shared_ptr<Texture> tex;
        // "Sprites/Avatars/2" is assets/sprites/Avatars/2.png (or the path as written).
        std::string rel = sprite->path;
        // Pictures past the decoder's bound are not loaded (their header gave the size).
        std::vector<std::optional<std::string>> tries;
        if (rel.rfind("Sprites/", 0) == 0)
            tries.push_back(Resources::FindFile("sprites/" + rel.substr(8), {".png"}));
        tries.push_back(Resources::FindFile(rel, {".png", ""}));
        for (const std::optional<std::string>& file : tries) {
            if (!file || (sprite->width > 0 &&
                          !Png::SizeFits(uint64_t(sprite->width), uint64_t(sprite->height))))
                continue;
            SDL_Surface* raw = IMG_Load(file->c_str());
            if (!raw) continue;
            SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(raw);
            if (!s) continue;
            tex = std::make_shared<Texture>(s->w, s->h, sprite->name);
            for (int y = 0; y < s->h; ++y)
                std::copy_n(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                            size_t(s->w) * 4, tex->pixels().data() + size_t(y) * size_t(s->w) * 4);
            SDL_FreeSurface(s);
            tex->MarkChanged();
            break;
        }
        it = spriteFiles_.emplace(sprite->path, tex).first;
    }
    return it->second;
}

void GlRenderer::DrawSprite(const Rect& r, const Sprite* sprite, Color tint) {
    auto tex = SpriteTexture(sprite);
    if (tex) {
        Quad(r, TextureFor(tex), tint, {0, 0, 1, 1}, false);
        return;
    }
    // A sprite with no file: a neutral grey panel with its name.
    FillRect(r, Color(0.55f, 0.55f, 0.58f, tint.a));
    FillRect({r.x + 2, r.y + 2, r.width - 4, r.height - 4}, Color(0.75f, 0.75f, 0.78f, tint.a));
    if (sprite && !sprite->name.empty()) {
        TextStyle st;
        st.pixelSize = std::clamp(int(r.height * 0.3f), 8, 18);
        st.color = Color(0.2f, 0.2f, 0.2f, tint.a);
        PushClip(r);
        DrawText(r, sprite->name, st);
        PopClip();
    }
}

GlRenderer::TextEntry* GlRenderer::TextFor(const std::string& text, const TextStyle& style,
                                           int wrapWidth) {
    int size = std::clamp(style.pixelSize, 4, 256);
    int column = int(style.anchor) % 3;
    std::string key = std::to_string(size) + (style.bold ? "b" : "r") + std::to_string(wrapWidth) +
                      "." + std::to_string(column) + "|" + text;
    auto& slot = texts_[key];
    if (slot) {
        slot->lastUsed = frame_;
        return slot.get();
    }
    int fontKey = size * 2 + (style.bold ? 1 : 0);
    void*& font = fonts_[fontKey];
    if (!font) {
        font = TTF_OpenFont(style.bold ? kFontBold : kFontRegular, size);
        if (!font) {
            texts_.erase(key);
            return nullptr;
        }
    }
    SDL_Color white{255, 255, 255, 255};
    // Lines break at newlines, and at the width when one is given.
    TTF_SetFontWrappedAlign(static_cast<TTF_Font*>(font), column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                                          : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                                        : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(static_cast<TTF_Font*>(font), text.c_str(),
                                                      white, Uint32(std::max(0, wrapWidth)));
    if (!raw) {
        texts_.erase(key);
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        texts_.erase(key);
        return nullptr;
    }
    slot = std::make_unique<TextEntry>();
    slot->width = s->w;
    slot->height = s->h;
    slot->lastUsed = frame_;
    glGenTextures(1, &slot->id);
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(s);
    return slot.get();
}

void GlRenderer::DrawText(const Rect& r, const std::string& text, const TextStyle& style) {
    if (text.empty()) return;
    TextEntry* e = TextFor(text, style, style.wrap ? std::max(1, int(r.width)) : 0);
    if (!e) return;
    float w = float(e->width), h = float(e->height);
    int col = int(style.anchor) % 3, row = int(style.anchor) / 3;  // row 0 = upper
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    Quad({std::round(x), std::round(y), w, h}, e->id, style.color, {0, 0, 1, 1}, true);
}

bool GlRenderer::DrawTextRuns(const Rect& r, const std::vector<TextPiece>& pieces,
                              TextAnchor anchor, bool wrap) {
    std::vector<TextEntry*> entries;
    std::vector<float> widths;
    float total = 0, height = 0;
    for (const TextPiece& p : pieces) {
        if (p.text.find('\n') != std::string::npos) return false;
        TextEntry* e = p.sprite || p.text.empty() ? nullptr : TextFor(p.text, p.style, 0);
        entries.push_back(e);
        float w = 0;
        if (p.sprite) {
            // An inline sprite is a square of the line's text height.
            w = std::round(float(p.style.pixelSize) * 1.15f);
            height = std::max(height, w);
        } else if (e) {
            w = float(e->width);
            height = std::max(height, float(e->height));
        }
        widths.push_back(w);
        total += w;
    }
    if (wrap && total > r.width) return false;
    int col = int(anchor) % 3, row = int(anchor) / 3;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - total) * 0.5f : r.x + r.width - total;
    float y = row == 0   ? r.y + r.height - height
              : row == 1 ? r.y + (r.height - height) * 0.5f
                         : r.y;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TextPiece& p = pieces[i];
        if (p.sprite) {
            float side = widths[i];
            Rect box{std::round(x), std::round(y + (height - side) * 0.5f), side, side};
            if (p.sprite->texture)
                DrawTexture(box, p.sprite->texture, p.style.color);
            else
                DrawSprite(box, p.sprite, p.style.color);
        } else if (TextEntry* e = entries[i]) {
            // Runs of different sizes share the bottom of the line.
            Quad({std::round(x), std::round(y), float(e->width), float(e->height)}, e->id,
                 p.style.color, {0, 0, 1, 1}, true);
        }
        x += widths[i];
    }
    return true;
}

void GlRenderer::ApplyClip() {
    Flush();
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(std::floor(c.x)), GLint(std::floor(c.y)),
              GLsizei(std::max(0.0f, std::ceil(c.width))),
              GLsizei(std::max(0.0f, std::ceil(c.height))));
}

void GlRenderer::PushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(p.x, r.x), y0 = std::max(p.y, r.y);
        float x1 = std::min(p.x + p.width, r.x + r.width),
              y1 = std::min(p.y + p.height, r.y + r.height);
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    ApplyClip();
}

void GlRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void GlRenderer::PushAlpha(float a) {
    alphas_.push_back(std::clamp(a, 0.0f, 1.0f));
}
void GlRenderer::PopAlpha() {
    if (!alphas_.empty()) alphas_.pop_back();
}

std::shared_ptr<Texture> GlRenderer::ReadScreen() const {
    auto tex = std::make_shared<Texture>(width_, height_, "Screen");
    std::vector<uint8_t> rows(size_t(width_) * size_t(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.data() + size_t(height_ - 1 - y) * stride, stride,
                    tex->pixels().data() + size_t(y) * stride);
    for (size_t i = 3; i < tex->pixels().size(); i += 4) tex->pixels()[i] = 255;
    tex->MarkChanged();
    return tex;
}

void GlRenderer::CollectGarbage() {
    const uint64_t keep = 120;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->source.expired() || frame_ - it->second->lastUsed > keep) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second->lastUsed > keep) {
            glDeleteTextures(1, &it->second->id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second->source.expired()) {
            glDeleteFramebuffers(1, &it->second->fbo);
            glDeleteTextures(1, &it->second->color);
            glDeleteRenderbuffers(1, &it->second->depth);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rig
