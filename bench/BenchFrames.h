#pragma once
// What the frame benchmarks share: the render benchmark's UI (200 panels and 100 labels over
// a 1280x720 canvas), a reporter that keeps each benchmark's time per frame, and the printout
// of two frame rates and their ratio.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace bench {

inline rig::GameObject* UiRect(const std::string& name, rig::Transform* parent, glm::vec2 pos,
                               glm::vec2 size) {
    rig::GameObject* go = rig::GameObject::Create<rig::RectTransform>(name, parent);
    auto* rt = static_cast<rig::RectTransform*>(go->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

// The UI of the render benchmark's UI-only frame: 200 panels and 100 labels.
inline void BuildUi() {
    using namespace rig;
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 200; ++i) {
        GameObject* img = UiRect("Panel " + std::to_string(i), canvas->transform(),
                                 {float(i % 20) * 64.0f, float(i / 20) * 36.0f}, {56, 30});
        img->AddComponent<Image>()->color = Color(0.2f, 0.3f, 0.5f, 0.6f);
    }
    for (int i = 0; i < 100; ++i) {
        GameObject* label =
            UiRect("Label " + std::to_string(i), canvas->transform(),
                   {float(i % 10) * 128.0f, 380.0f + float(i / 10) * 34.0f}, {120, 30});
        auto* text = label->AddComponent<Text>();
        text->SetText("Item " + std::to_string(i));
        text->fontSize = 18;
        text->color = Color::white();
    }
}

// Keeps the time per frame (milliseconds) of every benchmark that ran, by its name.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> msPerFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0) msPerFrame[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // The frame rate of a benchmark run with MinTime(2.0) and UseRealTime(), 0 when it did
    // not run.
    double Fps(const std::string& name) const {
        auto it = msPerFrame.find(name + "/min_time:2.000/real_time");
        return it == msPerFrame.end() || it->second <= 0 ? 0.0 : 1000.0 / it->second;
    }
};

// Prints both frame rates, padded to one column, and the ratio of the second to the first
// (the baseline), with the target when there is one. Nothing when either did not run.
inline void PrintRatio(const Collect& c, const std::string& baseline, const char* baselineLabel,
                       const std::string& measured, const char* measuredLabel, const char* ratio,
                       double target = 0) {
    const double base = c.Fps(baseline), fps = c.Fps(measured);
    if (base <= 0 || fps <= 0) return;
    std::printf("\n%-40s %.1f frames/s\n", baselineLabel, base);
    std::printf("%-40s %.1f frames/s\n", measuredLabel, fps);
    if (target > 0)
        std::printf("%-40s %.2f of the UI-alone frame rate (target: at least %.2f)\n", ratio,
                    fps / base, target);
    else
        std::printf("%-40s %.2f of the UI-alone frame rate\n", ratio, fps / base);
}

// Times whole frames of `world`: one warm-up frame, then a frame per iteration, each waited
// for on the GPU side; the rate goes to the "fps" counter.
inline void TimeFrames(benchmark::State& state, rig::World& world) {
    world.Tick(1.0f / 60.0f);
    glFinish();
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Prints what a frame drew: the 3D views' draw calls (and how many of them were lit partly at
// the vertices) and triangles, and the overlay's.
inline void PrintDrawStats(const char* label, const rig::GlRenderer::FrameStats& s) {
    std::printf(
        "%-40s %zu draw calls (%zu lit partly per vertex), %zu triangles (UI: %zu draw calls, "
        "%zu triangles)\n",
        label, s.drawCalls, s.vertexLitDraws, s.triangles, s.overlayDrawCalls, s.overlayTriangles);
}

}  // namespace bench
