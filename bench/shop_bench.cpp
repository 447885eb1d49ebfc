// The online shop with the software OpenGL renderer at 1280x720:
//  - frames per second of the shop window holding a card for every entry of the catalogue,
//    scrolled from the top to the bottom and back, against the render benchmark's UI-only
//    frame (300 UI elements) in the same run; the shop should keep at least half of it;
//  - the time from opening the shop on its largest category to its first drawn frame, against
//    opening an empty panel and drawing it.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchFrames.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/HardWareDB.h"
#include "game/setup/GameSetup.h"
#include "game/shops/InventoryScreen.h"
#include "game/shops/OnlineShop.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace Caseworks::Data;

const char* const kCategories[] = {"PCCase", "MotherBoard", "CPU",    "RAM",           "VideoCard",
                                   "Drive",  "PowerSupply", "Cooler", "ThermalGrease", "Software"};

struct Fixture {
    std::unique_ptr<rig::Window> window;
    std::unique_ptr<rig::World> world;
    std::string kind;
    rig::GameObject* canvas = nullptr;
    rig::GameObject* shopTemplate = nullptr;
    OnlineShopController* shop = nullptr;
    int cards = 0;
    std::string largest;
};

Fixture& F() {
    static Fixture f;
    return f;
}

void Camera() {
    rig::GameObject* cam = rig::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<rig::Camera>();
}

// The game's canvas: the reference size the shop's layout is made for.
rig::GameObject* GameCanvas() {
    rig::GameObject* canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
    canvas->AddComponent<rig::Canvas>();
    auto* scaler = canvas->AddComponent<rig::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    return canvas;
}

// The game set up with a player, the catalogue and a canvas.
bool BuildGame(rig::World& world) {
    if (!GameSetup::SetUp(world)) return false;
    if (!LoadShippedHardWareDB()) return false;
    HWFilter::GenerateHWFilters();
    auto user = std::make_shared<Caseworks::User::User>("Bench", 1);
    Caseworks::User::DataBaseController::SetLocalUser(user);
    Camera();
    F().canvas = GameCanvas();
    if (auto* registry = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
        rig::GameObject::Instantiate(registry, nullptr, false);
    if (auto* colours = rig::Resources::Load<rig::GameObject>("Prefabs/GameController"))
        rig::GameObject::Instantiate(colours, nullptr, false);
    F().shopTemplate = rig::Resources::Load<rig::GameObject>("Prefabs/Shops/OnlineShopPanel");
    size_t most = 0;
    for (const char* c : kCategories) {
        const size_t n = OnlineShopController::Listed(c, HWFilter()).size();
        if (n > most) most = n, F().largest = c;
    }
    return F().shopTemplate != nullptr;
}

// The shop window with a card for every entry of every category, as the listing makes them.
bool BuildFullShop(rig::World& world) {
    if (!BuildGame(world)) return false;
    F().shop = OnlineShopController::Open();
    if (!F().shop) return false;
    world.Tick(1.0f / 60.0f);
    OnlineShopController* shop = F().shop;
    shop->hintPanel->SetActive(false);
    rig::Transform* content = shop->HWListContent->transform();
    for (const char* c : kCategories)
        for (const auto& entry : OnlineShopController::Listed(c, HWFilter())) {
            rig::GameObject* go = rig::GameObject::Instantiate(shop->cardPrefab.get(), content);
            if (auto* card = go->GetComponent<ShopFlex>()) card->Init(entry, nullptr);
            ++F().cards;
        }
    FitToCards(shop->HWListContent.get());
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    return F().cards > 100;
}

bool Use(const std::string& kind) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rig::Debug::SetConsoleEnabled(false);
    if (!F().window) {
        std::string error;
        F().window = rig::Window::Open({"bench", 1280, 720, true, false}, &error);
        if (!F().window) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            return false;
        }
        rig::Graphics::SetRenderer(F().window->sharedRenderer());
    }
    if (F().kind == kind) return true;
    Caseworks::User::DataBaseController::SetLocalUser(nullptr);
    F().world.reset();
    F().world = std::make_unique<rig::World>();
    F().kind = kind;
    F().shop = nullptr;
    F().cards = 0;
    if (kind == "ui") {
        rig::Graphics::Install(*F().world);
        Camera();
        bench::BuildUi();
        return true;
    }
    if (kind == "shop") return BuildFullShop(*F().world);
    return BuildGame(*F().world);
}

void BM_UiOnly(benchmark::State& state) {
    if (!Use("ui")) return state.SkipWithError("the UI could not be built");
    bench::TimeFrames(state, *F().world);
}

// The whole catalogue in the list, scrolled a step each frame from the top to the bottom and
// back again.
void BM_ShopWholeCatalogueScrolling(benchmark::State& state) {
    if (!Use("shop")) return state.SkipWithError("the shop could not be built");
    auto* scroll = F().shop->ScreenPanel->GetComponent<rig::ScrollRect>();
    if (!scroll) return state.SkipWithError("the shop's list does not scroll");
    rig::World& world = *F().world;
    world.Tick(1.0f / 60.0f);
    glFinish();
    const int steps = 240;
    int frame = 0;
    for (auto _ : state) {
        const int t = frame++ % (2 * steps);
        scroll->SetVerticalNormalizedPosition(1.0f - float(t < steps ? t : 2 * steps - t) / steps);
        world.Tick(1.0f / 60.0f);
        glFinish();
    }
    state.counters["cards"] = F().cards;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// From the tap that opens a window to its first drawn frame: the shop on its largest category,
// or an empty panel.
void Opening(benchmark::State& state, bool shop) {
    if (!Use("open")) return state.SkipWithError("the game could not be built");
    rig::World& world = *F().world;
    world.Tick(1.0f / 60.0f);
    glFinish();
    for (auto _ : state) {
        rig::GameObject* window = nullptr;
        if (shop) {
            OnlineShopController* opened = OnlineShopController::Open();
            if (!opened) return state.SkipWithError("the shop could not open");
            opened->SelectCategory(F().largest);
            window = opened->gameObject();
        } else {
            window =
                rig::GameObject::Create<rig::RectTransform>("EmptyPanel", F().canvas->transform());
            window->AddComponent<rig::Image>()->color = rig::Color(0, 0, 0, 0.6f);
        }
        world.Tick(1.0f / 60.0f);
        glFinish();
        state.PauseTiming();
        rig::Object::DestroyImmediate(window);
        world.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
}

void BM_OpenEmptyPanel(benchmark::State& state) {
    Opening(state, false);
}
void BM_OpenShopOnLargestCategory(benchmark::State& state) {
    Opening(state, true);
}

BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ShopWholeCatalogueScrolling)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_OpenEmptyPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpenShopOnLargestCategory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_UiOnly",
                      "UI alone (300 elements):", "BM_ShopWholeCatalogueScrolling",
                      "shop, whole catalogue, scrolling:", "ratio (shop / UI alone):", 0.5);
    const double empty = reporter.Fps("BM_OpenEmptyPanel"),
                 shop = reporter.Fps("BM_OpenShopOnLargestCategory");
    if (empty > 0 && shop > 0) {
        std::printf("\n%-40s %.2f ms\n", "empty panel, open to first frame:", 1000.0 / empty);
        std::printf("%-40s %.2f ms (%s)\n", "shop on its largest category:", 1000.0 / shop,
                    F().largest.c_str());
        std::printf("%-40s %.2f\n", "ratio (shop / empty panel):", empty / shop);
    }
    // RIGSMITH_BENCH_SHOT=FILE keeps a picture of the scrolled shop, for looking at.
    if (const char* shot = std::getenv("RIGSMITH_BENCH_SHOT");
        shot && F().world && F().kind == "shop") {
        F().world->Tick(1.0f / 60.0f);
        F().window->SaveScreenshot(shot);
    }
    Caseworks::User::DataBaseController::SetLocalUser(nullptr);
    F().world.reset();
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    return 0;
}
