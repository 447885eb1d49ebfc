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

rig::GameObject* UiRect(const std::string& name, rig::Transform* parent, glm::vec2 pos,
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
    F().world->Tick(1.0f / 60.0f);  // warm caches
    glFinish();
    for (auto _ : state) {
        F().world->Tick(1.0f / 60.0f);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UiOnly(benchmark::State& state) {
    Frame(state, false);
}
void BM_BoxesAndUi(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BoxesAndUi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> msPerFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0) msPerFrame[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ui = reporter.msPerFrame.find("BM_UiOnly/min_time:2.000/real_time");
    auto all = reporter.msPerFrame.find("BM_BoxesAndUi/min_time:2.000/real_time");
    if (ui != reporter.msPerFrame.end() && all != reporter.msPerFrame.end()) {
        double fpsUi = 1000.0 / ui->second, fpsAll = 1000.0 / all->second;
        std::printf("\nUI alone (300 elements):        %.1f frames/s\n", fpsUi);
        std::printf("200 lit boxes + the same UI:    %.1f frames/s\n", fpsAll);
        std::printf("ratio (boxes+UI / UI alone):    %.2f of the UI-alone frame rate\n",
                    fpsAll / fpsUi);
    }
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
