// Frames per second with the software OpenGL renderer at 1280x720: a scene of 200 lit
// boxes under a UI of 300 elements, against the same UI alone, in the same run.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchFrames.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

struct Fixture {
    std::unique_ptr<rig::World> world;
    std::unique_ptr<rig::Window> window;
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BuildScene() {
    using namespace rig;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 12, -22});
    cam->transform()->SetEulerAngles({28, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetIntensity(0.9f);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 4, 0});
    auto* point = lamp->AddComponent<Light>();
    point->SetType(LightType::Point);
    point->SetRange(15);
    auto material = std::make_shared<Material>("Box", Color(0.8f, 0.5f, 0.3f));
    for (int i = 0; i < 200; ++i) {
        GameObject* box = GameObject::Create("Box " + std::to_string(i));
        box->transform()->SetPosition({float(i % 20) * 1.6f - 15.2f, 0, float(i / 20) * 1.6f - 7});
        box->transform()->SetEulerAngles({0, float(i * 17 % 360), 0});
        box->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(material);
    }
    // The UI: 200 panels and 100 labels over a 1280x720 canvas.
    bench::BuildUi();
}

bool SetUp() {
    if (F().window) return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rig::Debug::SetConsoleEnabled(false);
    F().world = std::make_unique<rig::World>();
    std::string error;
    F().window = rig::Window::Open({"bench", 1280, 720, true, false}, &error);
    if (!F().window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return false;
    }
    rig::Graphics::SetRenderer(F().window->sharedRenderer());
    rig::Graphics::Install(*F().world);
    BuildScene();
    return true;
}

void Frame(benchmark::State& state, bool with3D) {
    if (!SetUp()) {
        state.SkipWithError("no window");
        return;
    }
    F().window->renderer().SetDraw3D(with3D);
    bench::TimeFrames(state, *F().world);
}

void BM_UiOnly(benchmark::State& state) {
    Frame(state, false);
}
void BM_BoxesAndUi(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BoxesAndUi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_UiOnly", "UI alone (300 elements):", "BM_BoxesAndUi",
                      "200 lit boxes + the same UI:", "ratio (boxes+UI / UI alone):");
    // RIGSMITH_BENCH_SHOT=FILE keeps a picture of the full frame, for looking at.
    if (const char* shot = std::getenv("RIGSMITH_BENCH_SHOT"); shot && F().window) {
        F().window->renderer().SetDraw3D(true);
        F().world->Tick(1.0f / 60.0f);
        F().window->SaveScreenshot(shot);
    }
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    F().world.reset();
    return 0;
}
