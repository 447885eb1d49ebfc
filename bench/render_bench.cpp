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
#include "bench/BenchStage.h"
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
    bench::CameraAndLights({0, 12, -22}, {28, 0, 0});
    for (int i = 0; i < 200; ++i)
        bench::LitBox(i, {float(i % 20) * 1.6f - 15.2f, 0, float(i / 20) * 1.6f - 7});
    // The UI: 200 panels and 100 labels over a 1280x720 canvas.
    bench::BuildUi();
}

bool SetUp() {
    if (F().window) return true;
    F().world = std::make_unique<rig::World>();
    F().window = bench::OpenWindow();
    if (!F().window) return false;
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
