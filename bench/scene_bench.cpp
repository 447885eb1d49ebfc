// The engine at scale, headless, each figure against a baseline in the same run:
//   a frame over 10,000 objects (mesh renderer + box collider each) and a 300-element UI
//   with nothing updating, against a frame of 10,000 Update calls;
//   destroying 100,000 roots one at a time, against unloading the same scene;
//   1,000 ray casts into 10,000 colliders, against testing every collider;
//   finding by name and by tag, against a plain scan of the objects;
//   reading the blend state of 1,000 materials, against reading their colours.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Physics.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace rig;

// Builds worlds of many objects and times one engine operation on each, pairing most operations
// with a cheaper or simpler one as a yardstick. GameObject::Create takes no world argument, so
// every benchmark makes its World before its objects. Frame and destruction benchmarks build a
// world of their own, while the ray, find and material ones share static fixtures filled on first
// use, because the library may call a benchmark function several times. Collect stores the times
// by full benchmark name, and main looks up pairs of those names to print ratios.
struct Spinner : MonoBehaviour {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

glm::vec3 GridPoint(int i) {
    // Lays indices out 100 along x, 10 up y, then in layers along z, all 2 units apart. Index 4321
    // has column 21, row 3 and layer 4, so it lands at (-57, 6, 13). For 10,000 objects z runs
    // from 5 to 23.
    return {float(i % 100) * 2.0f - 99.0f, float((i / 100) % 10) * 2.0f,
            float(i / 1000) * 2.0f + 5.0f};
}

void BuildUi() {
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 300; ++i) {
        GameObject* go =
            GameObject::Create<RectTransform>("Ui " + std::to_string(i), canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        // With anchors and pivot at zero, positions count from the canvas's lower left corner.
        // Element 45 is in column 5, row 2, at (320, 72). A 56x30 element in a 64x36 cell leaves
        // gaps, so neighbours do not overlap.
        rt->SetAnchoredPosition({float(i % 20) * 64.0f, float(i / 20) * 36.0f});
        rt->SetSizeDelta({56, 30});
        // Every third element is a label, which makes 100 texts and 200 images.
        if (i % 3 == 2)
            go->AddComponent<Text>()->SetText("Item " + std::to_string(i));
        else
            go->AddComponent<Image>()->color = Color(0.2f, 0.3f, 0.5f, 0.6f);
    }
    EventSystem::Ensure();
}

void BuildObjects(int count) {
    // One material is shared by all the boxes, so the object count grows without the material
    // count growing.
    auto material = std::make_shared<Material>("Box", Color(0.8f, 0.5f, 0.3f));
    for (int i = 0; i < count; ++i) {
        GameObject* box = GameObject::Create("Box " + std::to_string(i));
        box->transform()->SetPosition(GridPoint(i));
        box->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(material);
        box->AddComponent<BoxCollider>();
    }
}

// ---------------------------------------------------------------- frames

void BM_UpdateFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 10000; ++i)
        spinners.push_back(GameObject::Create(std::to_string(i))->AddComponent<Spinner>());
    // Work done once on the first frame stays out of the timed loop.
    world.Tick(1.0f / 60);
    for (auto _ : state) world.Tick(1.0f / 60);
    benchmark::DoNotOptimize(spinners[0]->angle);
}

void BM_StillSceneFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    ColliderPointerEvents::Install(world);
    Graphics::Install(world);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // The argument sets the number of boxes; the UI stays at 300 elements for both sizes.
    BuildObjects(int(state.range(0)));
    BuildUi();
    // The scene is ticked before timing so that the loop measures frames in which nothing has just
    // been created.
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    for (auto _ : state) world.Tick(1.0f / 60);
}

// ---------------------------------------------------------------- destroying

std::vector<GameObject*> Roots(int count) {
    // The pointers do not own the objects and are in creation order. BM_UnloadScene ignores the
    // list and leaves the objects to its world.
    std::vector<GameObject*> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) out.push_back(GameObject::Create("Root"));
    return out;
}

void BM_DestroyRootsOneByOne(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto roots = Roots(int(state.range(0)));
        state.ResumeTiming();
        // Destroys from the first root made to the last, while the others are still in the scene.
        // Building the world and tearing it down happen with the clock paused.
        for (GameObject* r : roots) Object::DestroyImmediate(r);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_UnloadScene(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->SetBuildList({"Empty"});
        // The builder creates nothing, so the timed load below has no new objects to pay for and
        // its cost is that of removing the old roots.
        world->RegisterSceneBuilder("Empty", [] {});
        Roots(int(state.range(0)));
        state.ResumeTiming();
        world->LoadScene(0);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_ReparentSiblingsToRoot(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        GameObject* parent = GameObject::Create("Parent");
        std::vector<Transform*> kids;
        for (int i = 0; i < int(state.range(0)); ++i)
            kids.push_back(GameObject::Create("Child", parent->transform())->transform());
        state.ResumeTiming();
        // Children leave in the order they were made, so the parent still holds all the later
        // siblings at each step.
        for (Transform* t : kids) t->SetParent(nullptr);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------- ray casts

struct RayScene {
    std::unique_ptr<World> world;
    std::vector<Ray> rays;
};

RayScene& Rays() {
    static RayScene s;
    // A set world marks the fixture as built, so later calls, from either ray benchmark, get the
    // same colliders and rays.
    if (s.world) return s;
    Debug::SetConsoleEnabled(false);
    s.world = std::make_unique<World>();
    BuildObjects(10000);
    uint32_t seed = 12345;
    auto next = [&] {
        // A linear congruential generator that relies on unsigned wrap-around at 32 bits. Dropping
        // the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
        // always below 1. A seed of 0x80000000 would give 0.5.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 1000; ++i) {
        // Origins lie at z = -10, in front of the first layer at z = 5. Braces fix the evaluation
        // order, x before y, so the sequence of rays does not depend on the compiler.
        glm::vec3 origin{next() * 200 - 100, next() * 20, -10.0f};
        // Each ray is aimed at the position of a box with index 0 to 9998, so it heads into the
        // grid and not past it.
        glm::vec3 target = GridPoint(int(next() * 9999));
        s.rays.emplace_back(origin, target - origin);
    }
    return s;
}

// Hit counts of the last pass of each ray benchmark, printed side by side by main so that a
// difference between the two methods shows. A benchmark that did not run leaves 0.
size_t g_hitsBroad = 0, g_hitsBrute = 0;

void BM_RaycastBroadPhase(benchmark::State& state) {
    RayScene& s = Rays();
    size_t hits = 0;
    for (auto _ : state) {
        // Reset on every pass, so the count covers the 1,000 rays once. A running sum would depend
        // on the iteration count, which differs between the two benchmarks.
        hits = 0;
        for (const Ray& r : s.rays) hits += Physics::RaycastAll(r).size();
        benchmark::DoNotOptimize(hits);
    }
    g_hitsBroad = hits;
}

// Today's algorithm: every active collider, in hierarchy order, then by distance.
void BM_RaycastBruteForce(benchmark::State& state) {
    RayScene& s = Rays();
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : s.rays) {
            std::vector<RaycastHit> out;
            // The collider list is gathered anew for every ray, so that cost is part of the
            // baseline. One pass makes 1,000 x 10,000 = 10 million tests.
            for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
                if (!c->isActiveAndEnabled()) continue;
                RaycastHit h;
                if (c->Raycast(r, Physics::Infinity, h)) out.push_back(std::move(h));
            }
            // The stable sort keeps hits at equal distance in the order the colliders were listed.
            std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
                return a.distance < b.distance;
            });
            hits += out.size();
        }
        benchmark::DoNotOptimize(hits);
    }
    g_hitsBrute = hits;
}

// ---------------------------------------------------------------- finding

struct FindScene {
    std::unique_ptr<World> world;
    // Non-owning pointers in creation order, valid as long as the world above lives.
    std::vector<GameObject*> all;
};

FindScene& Finds() {
    static FindScene s;
    if (s.world) return s;
    Debug::SetConsoleEnabled(false);
    s.world = std::make_unique<World>();
    for (int i = 0; i < 1000; ++i) {
        GameObject* root = GameObject::Create("Group " + std::to_string(i));
        s.all.push_back(root);
        for (int k = 0; k < 9; ++k) s.all.push_back(GameObject::Create("Item", root->transform()));
    }
    // 1,000 groups with 9 children each make 10,000 objects. The name and the tag go to the very
    // last one, so a scan in creation order has to pass all the others first.
    s.all.back()->SetName("Needle");
    s.all.back()->SetTag("Player");
    return s;
}

void BM_FindByName(benchmark::State& state) {
    Finds();
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::Find("Needle"));
}
void BM_FindWithTag(benchmark::State& state) {
    FindScene& s = Finds();
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::FindWithTag("Player"));
    benchmark::DoNotOptimize(s.all.size());
}
void BM_PlainScan(benchmark::State& state) {
    FindScene& s = Finds();
    for (auto _ : state) {
        GameObject* found = nullptr;
        // There is no early exit, so each pass compares all 10,000 names.
        for (GameObject* g : s.all)
            if (g->name() == "Needle") found = g;
        benchmark::DoNotOptimize(found);
    }
}

// ---------------------------------------------------------------- materials

std::vector<std::shared_ptr<Material>>& Materials() {
    static std::vector<std::shared_ptr<Material>> all;
    if (!all.empty()) return all;
    for (int i = 0; i < 1000; ++i) {
        all.push_back(std::make_shared<Material>("M" + std::to_string(i)));
        // Mixes the states: 334 materials are transparent and 143 have the integer set. Material
        // 21 gets both, material 1 neither.
        if (i % 3 == 0) all.back()->SetRenderingMode(RenderingMode::Transparent);
        if (i % 7 == 0) all.back()->SetInt("_Glossiness", i);
    }
    return all;
}

// What the renderer reads of every material every frame.
void BM_MaterialBlendState(benchmark::State& state) {
    auto& all = Materials();
    for (auto _ : state) {
        // Adding all five values into one sum that is then used keeps the compiler from dropping
        // any of the reads.
        int sum = 0;
        for (const auto& m : all)
            sum += m->renderQueue() + int(m->renderingMode()) + int(m->srcBlend()) +
                   int(m->dstBlend()) + int(m->zWrite());
        benchmark::DoNotOptimize(sum);
    }
}
void BM_MaterialColour(benchmark::State& state) {
    auto& all = Materials();
    for (auto _ : state) {
        float sum = 0;
        for (const auto& m : all) sum += m->color().r + m->color().a;
        benchmark::DoNotOptimize(sum);
    }
}

class Collect : public benchmark::ConsoleReporter {
public:
    // Times per iteration in the unit the benchmark was registered with, whatever the field's name
    // says. Two entries can be divided only if their units match, as they do for every pair main
    // compares.
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The full name includes the argument, as in BM_UnloadScene/10000, so the sizes are kept
        // apart. Runs without iterations, such as skipped ones, are left out.
        for (const Run& r : runs)
            if (r.iterations > 0) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    double Get(const std::string& name) const {
        auto it = ns.find(name);
        // Zero stands for a benchmark that has no recorded time; main's ratio treats it as absent.
        return it == ns.end() ? 0.0 : it->second;
    }
};

}  // namespace

BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMicrosecond);
// The arguments become part of the names main looks up, so changing one here without changing it
// there makes that ratio line disappear.
BENCHMARK(BM_StillSceneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyRootsOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadScene)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReparentSiblingsToRoot)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastBroadPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastBruteForce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWithTag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaterialBlendState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaterialColour)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect r;
    benchmark::RunSpecifiedBenchmarks(&r);
    auto ratio = [&](const char* what, const std::string& a, const std::string& b,
                     const char* target) {
        // Prints nothing unless both times were recorded, so a filtered run shows just the ratios
        // it can support. The target is only printed, not compared, and "-" marks a pair without
        // one. Times of 50 and 400 print 0.1250.
        double x = r.Get(a), y = r.Get(b);
        if (x > 0 && y > 0) std::printf("%-52s %8.4f  (target %s)\n", what, x / y, target);
    };
    std::printf("\n");
    ratio("still frame, 10,000 objects + UI / 10,000 Updates:", "BM_StillSceneFrame/10000",
          "BM_UpdateFrame", "<= 5");
    ratio("destroy 100,000 roots one by one / unload:", "BM_DestroyRootsOneByOne/100000",
          "BM_UnloadScene/100000", "<= 2");
    ratio("destroy 10,000 roots one by one / unload:", "BM_DestroyRootsOneByOne/10000",
          "BM_UnloadScene/10000", "-");
    ratio("1,000 ray casts, broad phase / every collider:", "BM_RaycastBroadPhase",
          "BM_RaycastBruteForce", "<= 0.1");
    if (g_hitsBroad || g_hitsBrute)
        std::printf("%-52s %zu / %zu\n", "hits (broad phase / every collider):", g_hitsBroad,
                    g_hitsBrute);
    ratio("find by name / plain scan:", "BM_FindByName", "BM_PlainScan", "<= 0.1");
    ratio("find with tag / plain scan:", "BM_FindWithTag", "BM_PlainScan", "-");
    ratio("1,000 materials' blend state / their colours:", "BM_MaterialBlendState",
          "BM_MaterialColour", "-");
    benchmark::Shutdown();
    return 0;
}
