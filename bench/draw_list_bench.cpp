// Frames drawn by the software OpenGL renderer at 1280x720 (offscreen window): 1,000 idle
// lit boxes in view, against the same 1,000 with 9,000 more idle boxes out of view, in the
// same run. What is kept between frames and the view culling should make the 9,000 cost
// little: the larger scene's frame at most 1.5x the smaller one's.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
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

namespace {

struct Fixture {
    std::unique_ptr<rig::World> world;
    std::unique_ptr<rig::Window> window;
    bool hidden = false;
};

Fixture& F() {
    static Fixture f;
    return f;
}

// The camera looks down +z at a 40 x 25 grid of boxes; a sun and a lamp light them.
void BuildInView() {
    bench::CameraAndLights({0, 14, -30}, {25, 0, 0});
    for (int i = 0; i < 1000; ++i)
        bench::LitBox(i, {float(i % 40) * 1.2f - 23.4f, 0, float(i / 40) * 1.2f - 10});
}

// 9,000 more behind the camera, interleaved with the others in creation order.
void BuildOutOfView() {
    for (int i = 0; i < 9000; ++i)
        bench::LitBox(1000 + i, {float(i % 100) * 1.5f - 75, float((i / 100) % 9) * 1.5f,
                                 -60.0f - float(i / 900) * 1.5f});
}

bool SetUp(bool hidden) {
    if (!F().window) {
        F().world = std::make_unique<rig::World>();
        F().window = bench::OpenWindow();
        if (!F().window) return false;
        rig::Graphics::Install(*F().world);
        BuildInView();
    }
    if (hidden && !F().hidden) {
        BuildOutOfView();
        F().hidden = true;
    }
    return true;
}

void Frame(benchmark::State& state, bool hidden) {
    if (!SetUp(hidden)) {
        state.SkipWithError("no window");
        return;
    }
    bench::TimeFrames(state, *F().world);
    state.counters["drawCalls"] = double(F().window->renderer().stats().drawCalls);
    state.counters["triangles"] = double(F().window->renderer().stats().triangles);
}

void BM_ThousandInView(benchmark::State& state) {
    Frame(state, false);
}
void BM_ThousandInViewNineThousandOut(benchmark::State& state) {
    Frame(state, true);
}
// In this order: the larger scene is the smaller one with more added.
BENCHMARK(BM_ThousandInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ThousandInViewNineThousandOut)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.Fps("BM_ThousandInView"),
                 large = reporter.Fps("BM_ThousandInViewNineThousandOut");
    if (small > 0 && large > 0) {
        std::printf("\n%-40s %.1f frames/s\n", "1,000 boxes in view:", small);
        std::printf("%-40s %.1f frames/s\n", "the same + 9,000 out of view:", large);
        std::printf("%-40s %.2fx the frame time (target: at most 1.50x)\n",
                    "ratio (10,000 / 1,000):", small / large);
    }
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    F().world.reset();
    return 0;
}
