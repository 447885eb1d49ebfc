// The engine's 3D drawing against a bare OpenGL program, in the same run, at 1280x720 on
// whatever OpenGL the window gets (Mesa's software renderer with SDL_VIDEODRIVER=offscreen):
// 1,000 boxes of 5 meshes and 3 materials under one light, drawn by the engine (a full
// frame: cameras, culling, batching) and by a bare program that uploads the same model
// matrices once per frame and draws each mesh and material group instanced.

#include <benchmark/benchmark.h>

// Must come before the GL headers, which declare prototypes for functions such as glCreateShader
// only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"

namespace {

using namespace rig;

constexpr int kBoxes = 1000;

// Shared by both benchmarks, so they draw the same scene in the same window. The items hold each
// box's mesh index, material index and world matrix for the bare program, which never reads the
// game objects.
struct Fixture {
    std::unique_ptr<World> world;
    std::unique_ptr<Window> window;
    std::vector<std::shared_ptr<const Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    struct Item {
        int mesh, material;
        glm::mat4 model;
    };
    std::vector<Item> items;
    Camera* camera = nullptr;
};

Fixture& F() {
    static Fixture f;
    return f;
}

// A wedge: the fifth mesh, beside the four primitives.
std::shared_ptr<const Mesh> Wedge() {
    // Works on a copy, so the shared box primitive keeps its shape.
    auto m = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
    m->name = "Wedge";
    m->primitive.reset();
    // Pulls the upper front edge back to the middle: a top vertex at z = 0.5 moves to 0, while one
    // at z = -0.5 stays.
    for (Vertex& v : m->vertices)
        if (v.position.y > 0) v.position.z = std::min(v.position.z, 0.0f);
    return m;
}

void BuildScene() {
    Fixture& f = F();
    // The order matters: Item::mesh indexes this list, and MakeBare builds its vertex arrays in
    // the same order. Item::material indexes the next list likewise.
    f.meshes = {Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Sphere),
                Mesh::Primitive(PrimitiveType::Cylinder), Mesh::Primitive(PrimitiveType::Plane),
                Wedge()};
    f.materials = {std::make_shared<Material>("Red", Color(0.8f, 0.3f, 0.3f)),
                   std::make_shared<Material>("Green", Color(0.3f, 0.8f, 0.3f)),
                   std::make_shared<Material>("Blue", Color(0.3f, 0.4f, 0.9f))};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 14, -30});
    cam->transform()->SetEulerAngles({25, 0, 0});
    f.camera = cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    // Boxes fill layers of 40 x 10, so 1,000 make two full layers and a half one. Box 999 has
    // column 39, layer 2 and row 4, which puts it at (22.8, 2.4, 4.8).
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* box = GameObject::Create("Box " + std::to_string(i));
        box->transform()->SetPosition(
            {float(i % 40) * 1.2f - 24.0f, float(i / 400) * 1.2f, float((i / 40) % 10) * 1.2f});
        box->transform()->SetEulerAngles({0, float(i * 17 % 360), 0});
        // The material changes every five boxes, so all 15 pairs occur in each run of 15: box 7
        // gets mesh 2 and material 1. Over 1,000 boxes a pair has 67 boxes with materials 0 and 1,
        // and 66 with material 2.
        int mesh = i % 5, material = (i / 5) % 3;
        auto* r = box->AddComponent<MeshRenderer>();
        r->SetMesh(f.meshes[size_t(mesh)]);
        r->SetMaterials({f.materials[size_t(material)]});
        // Taken after position and rotation are set. Nothing here moves a box later, so the copy
        // stays equal to what the engine draws.
        f.items.push_back({mesh, material, box->transform()->localToWorldMatrix()});
    }
}

bool SetUp() {
    // The window marks a finished setup, so the second benchmark, and repeated calls of the same
    // one, reuse the scene. After a failed open it is still null and the next call tries again.
    if (F().window) return true;
    // The last argument 0 keeps a driver already chosen in the environment. Both variables have to
    // be set before the window is opened, as SDL reads them when it starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetConsoleEnabled(false);
    F().world = std::make_unique<World>();
    std::string error;
    F().window = Window::Open({"bench", 1280, 720, true, false}, &error);
    if (!F().window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return false;
    }
    // Every frame drawn: the picture of still views is not kept.
    F().window->renderer().SetViewReuse(false);
    Graphics::SetRenderer(F().window->sharedRenderer());
    Graphics::Install(*F().world);
    BuildScene();
    return true;
}

void BM_EngineFrame(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no window");
        return;
    }
    // An untimed first frame takes the one-time work, and glFinish keeps its rendering from
    // running over into the first timed frame.
    F().world->Tick(1.0f / 60.0f);
    glFinish();
    for (auto _ : state) {
        F().world->Tick(1.0f / 60.0f);
        // GL calls may return before the drawing is done; waiting here puts the rendering itself
        // inside the timed frame.
        glFinish();
    }
}

// ---------------------------------------------------------------- the bare program

const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
    vNormal = mat3(aModel) * aNormal;
    gl_Position = uViewProj * aModel * vec4(aPos, 1.0);
}
)";
// The abs lights a face the same from either side. Brightness runs from 0.25 for a face edge-on to
// the light up to 1.25 for one square to it.
const char* kFs = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float d = abs(dot(n, -uLight));
    fragColor = vec4(uColor.rgb * (0.25 + d), uColor.a);
}
)";

GLuint Shader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// The vaos and counts run parallel to the fixture's meshes, while one instance buffer serves them
// all. A location of -1 is what GL returns for a uniform it can't find, and setting it does
// nothing.
struct Bare {
    GLuint program = 0, instances = 0;
    std::vector<GLuint> vaos;
    std::vector<GLsizei> counts;
    GLint viewProj = -1, color = -1, light = -1;
};

Bare MakeBare() {
    Bare b;
    b.program = glCreateProgram();
    GLuint vs = Shader(GL_VERTEX_SHADER, kVs), fs = Shader(GL_FRAGMENT_SHADER, kFs);
    glAttachShader(b.program, vs);
    glAttachShader(b.program, fs);
    glLinkProgram(b.program);
    // The shaders are still attached, so GL only marks them for deletion and the linked program
    // keeps working.
    glDeleteShader(vs);
    glDeleteShader(fs);
    b.viewProj = glGetUniformLocation(b.program, "uViewProj");
    b.color = glGetUniformLocation(b.program, "uColor");
    b.light = glGetUniformLocation(b.program, "uLight");
    glGenBuffers(1, &b.instances);
    for (const auto& mesh : F().meshes) {
        GLuint vao, vbo, ebo;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        // This binding is stored in the vertex array, so it has to happen while the mesh's own is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        // Indices are 4 bytes each, matching GL_UNSIGNED_INT in the draw call.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * 4),
                     mesh->indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        // An attribute pointer remembers the buffer bound when it is set: locations 0 and 1 read
        // the mesh's vertices, and the ones below read the shared instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, b.instances);
        // A mat4 attribute takes four locations, one per column, here 3 to 6 at byte offsets 0,
        // 16, 32 and 48 of a 64-byte matrix.
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(GLuint(3 + c));
            glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(sizeof(glm::vec4) * size_t(c)));
            // Moves on once per instance instead of once per vertex, so a whole box shares one
            // matrix.
            glVertexAttribDivisor(GLuint(3 + c), 1);
        }
        glBindVertexArray(0);
        b.vaos.push_back(vao);
        b.counts.push_back(GLsizei(mesh->indices.size()));
    }
    return b;
}

void BM_BareInstanced(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no window");
        return;
    }
    // The library calls this function several times with different iteration counts; the static
    // builds the GL objects once. It has to follow SetUp, which provides the context and the
    // meshes.
    static Bare b = MakeBare();
    Fixture& f = F();
    // The camera stands still, so its matrices are read once, outside the timed frames.
    glm::mat4 viewProj = f.camera->projectionMatrix() * f.camera->worldToCameraMatrix();
    // The same angles as the scene's sun, applied to +z, the direction a light points.
    glm::vec3 light = glm::normalize(Transform::Euler({50, -30, 0}) * glm::vec3(0, 0, 1));
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.19f, 0.30f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(b.program);
        glUniformMatrix4fv(b.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(b.light, 1, glm::value_ptr(light));
        // Rebuilt on every call, so grouping and uploading the matrices count towards the bare
        // program's time too.
        std::vector<glm::mat4> models;
        std::vector<std::pair<size_t, size_t>> ranges;  // per mesh x material
        for (int mesh = 0; mesh < 5; ++mesh)
            for (int mat = 0; mat < 3; ++mat) {
                // Each group's matrices lie next to each other in the upload: mesh 0 gets the
                // ranges (0, 67), (67, 67) and (134, 66), and mesh 1 starts at 200.
                size_t start = models.size();
                for (const auto& it : f.items)
                    if (it.mesh == mesh && it.material == mat) models.push_back(it.model);
                ranges.emplace_back(start, models.size() - start);
            }
        glBindBuffer(GL_ARRAY_BUFFER, b.instances);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(models.size() * sizeof(glm::mat4)), models.data(),
                     GL_STREAM_DRAW);
        for (int mesh = 0; mesh < 5; ++mesh) {
            glBindVertexArray(b.vaos[size_t(mesh)]);
            for (int mat = 0; mat < 3; ++mat) {
                // Ranges were added mesh by mesh with three materials each, so mesh 2 with
                // material 1 is entry 7.
                auto [start, count] = ranges[size_t(mesh * 3 + mat)];
                if (!count) continue;
                Color c = f.materials[size_t(mat)]->color();
                glUniform4f(b.color, c.r, c.g, c.b, c.a);
                // This draw call has no first-instance argument, so the matrix pointers are moved
                // to the group's start instead: a start of 67 gives byte 4288. It relies on the
                // instance buffer still being bound, which switching vertex arrays doesn't change.
                for (int k = 0; k < 4; ++k)
                    glVertexAttribPointer(GLuint(3 + k), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                          reinterpret_cast<void*>(start * sizeof(glm::mat4) +
                                                                  sizeof(glm::vec4) * size_t(k)));
                glDrawElementsInstanced(GL_TRIANGLES, b.counts[size_t(mesh)], GL_UNSIGNED_INT,
                                        nullptr, GLsizei(count));
            }
        }
        glBindVertexArray(0);
    };
    frame();
    glFinish();
    for (auto _ : state) {
        frame();
        glFinish();
    }
}

// Wall-clock time is used because a software renderer can work on other threads, which the main
// thread's CPU time would miss.
BENCHMARK(BM_BareInstanced)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Keeps the times by plain function name, without the suffixes the library adds for options. They
// are in milliseconds because both benchmarks are registered with that unit.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out or skipped gives 0 here, and the comparison is then not
    // printed.
    double bare = reporter.ms["BM_BareInstanced"], engine = reporter.ms["BM_EngineFrame"];
    if (bare > 0 && engine > 0) {
        std::printf("\nbare instanced OpenGL, 1,000 boxes:  %7.2f ms  (%.1f frames/s)\n", bare,
                    1000.0 / bare);
        std::printf("engine frame, the same boxes:        %7.2f ms  (%.1f frames/s)\n", engine,
                    1000.0 / engine);
        std::printf("engine / bare:                       %7.2f  (target <= 1.5)\n", engine / bare);
    }
    // The extra tick draws a new engine frame to save, whichever benchmark drew last. The window
    // is null if no benchmark ran.
    if (const char* shot = std::getenv("RIGSMITH_BENCH_SHOT"); shot && F().window) {
        F().world->Tick(1.0f / 60.0f);
        F().window->SaveScreenshot(shot);
    }
    // Graphics drops its share of the renderer before the window goes, and the world goes last,
    // instead of leaving the order to static destruction at exit.
    Graphics::SetRenderer(nullptr);
    F().window.reset();
    F().world.reset();
    return 0;
}
