// One frame of the loop with 10,000 objects holding an Update and 1,000 waiting
// routines, against a plain loop making the same number of virtual calls.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

// Kept as constants because the baseline makes kObjects + kRoutines = 11,000 calls, to match
// 10,000 updates plus 1,000 routines.
constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;

struct Spinner : rig::MonoBehaviour {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

// At 1/60 s per tick the wait takes 216,000 ticks to run out, so what gets measured is the cost of
// routines that stay suspended.
rig::Routine LongWait(Spinner* s) {
    while (true) {
        co_await rig::Wait{3600.0f};
        s->angle = 0;
    }
}

struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};
// Out of line, as a component's Update is to the frame loop: each iteration is a real call.
struct Derived : Base {
    float angle = 0;
    __attribute__((noinline)) void Update() override { angle += 0.5f; }
};

// Filled by RatioReporter and read in main; 0 means that benchmark has not been reported.
double g_loop = 0, g_base = 0;

void BM_FrameLoop(benchmark::State& state) {
    rig::Debug::SetConsoleEnabled(false);
    rig::World world;
    std::vector<Spinner*> spinners;
    const int objects = int(state.range(0)), routines = int(state.range(1));
    // The larger count wins so that each routine has its own Spinner: the arguments {1, 1000}
    // create 1,000 spinners, and {1, 0} just one.
    for (int i = 0; i < std::max(objects, routines); ++i) {
        std::string name = std::to_string(i);
        spinners.push_back(rig::GameObject::Create(name)->AddComponent<Spinner>());
    }
    for (int i = 0; i < routines; ++i)
        spinners[size_t(i)]->StartCoroutine(LongWait(spinners[size_t(i)]));
    // One tick runs untimed, so first-frame work stays out of the measurement.
    world.Tick(1.0f / 60);
    for (auto _ : state) world.Tick(1.0f / 60);
    benchmark::DoNotOptimize(spinners[0]->angle);
}

void BM_VirtualCallBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objs;
    for (int i = 0; i < kObjects + kRoutines; ++i) objs.push_back(std::make_unique<Derived>());
    for (auto _ : state) {
        for (auto& o : objs) o->Update();
        // Makes the compiler treat the written angles as observed, so the stores stay in the loop.
        benchmark::ClobberMemory();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) {
            // Only the first reported run is kept. That is {10000, 1000} because it is registered
            // first; reordering the Args calls would change which case the ratio describes.
            if (r.run_name.function_name == "BM_FrameLoop" && g_loop == 0)
                g_loop = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_VirtualCallBaseline")
                g_base = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_VirtualCallBaseline);
BENCHMARK(BM_FrameLoop)
    ->Args({kObjects, kRoutines})
    ->Args({kObjects, 0})
    ->Args({1, kRoutines})
    ->Args({1, 0});

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter can leave the baseline out, and then there is nothing to divide by.
    if (g_base > 0)
        std::printf("frame loop / virtual-call baseline: %.2f (target <= 3.00)\n", g_loop / g_base);
    benchmark::Shutdown();
    return 0;
}
