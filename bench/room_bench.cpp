// Frames per second with the software OpenGL renderer at 1280x720: the main room with ten
// computers standing at its waypoints (the largest room, its lights and furniture, the
// monitor, the room's menus), against the render benchmark's UI-only frame (300 UI
// elements), in the same run. The room frame should keep at least half of the UI-only
// rate.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchFrames.h"
#include "bench/BenchStage.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/sdl/Window.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/room/PCCaseController.h"
#include "game/setup/GameSetup.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Caseworks::User::DataBaseController;

constexpr int kComputers = 10;

struct Fixture : bench::Stage {};

Fixture& F() {
    static Fixture f;
    return f;
}

// The seed of the shared generator while the room is built: the same ten computers, cases,
// colours and parts in every run, so runs compare.
constexpr uint32_t kRoomSeed = 20261227;

// A player past the tutorial in the room for ten computers, owning ten computers drawn at
// random from that seed.
bool BuildRoom(rig::World& world) {
    rig::Random::InitState(kRoomSeed);
    if (!GameSetup::SetUp(world)) return false;
    auto user = std::make_shared<Caseworks::User::User>("Bench", 1);
    user->tutorialPassed = true;
    user->accountInfo->privacyPolicyAccepted = true;
    user->property->roomId = 3;
    user->property->maxCapacityPC = kComputers;
    for (int tries = 0; int(user->GetInventory()->pc.size()) < kComputers && tries < 200; ++tries)
        if (auto pc = Caseworks::Data::GenerateRandom()) {
            pc->hwHash = "BENCH" + std::to_string(user->GetInventory()->pc.size());
            pc->miningInfo.active = false;
            user->GetInventory()->pc.push_back(
                std::make_shared<Caseworks::Data::PC>(std::move(*pc)));
        }
    if (int(user->GetInventory()->pc.size()) != kComputers) return false;
    DataBaseController::SetLocalUser(user);
    if (!world.LoadScene("Main")) return false;
    // Let the cases settle at their waypoints and the camera at rest.
    for (int i = 0; i < 240; ++i) world.Tick(1.0f / 60.0f);
    int standing = 0;
    for (auto& ref : TableController::pcCases)
        if (ref) ++standing;
    return standing == kComputers;
}

// RIGSMITH_BENCH_KEEP_VIEWS=0 shades the 3D views every frame, for comparing with the kept
// picture.
bool KeepViews() {
    const char* keep = std::getenv("RIGSMITH_BENCH_KEEP_VIEWS");
    return !keep || std::string(keep) != "0";
}

void Frame(benchmark::State& state, const std::string& kind) {
    Fixture& f = F();
    f.dataFolder = "rigsmith-room-bench";
    f.build = BuildRoom;
    if (f.Use(kind)) f.window->renderer().SetViewReuse(KeepViews());
    f.Frame(state, kind);
}

// What one frame of the room draws when its views are shaded anew, and whether the timed
// frames showed the kept picture.
void PrintRoomDraws() {
    Fixture& f = F();
    if (!f.world || f.kind != "room") return;
    auto& renderer = f.window->renderer();
    const auto timed = f.stats["room"];
    renderer.SetViewReuse(false);
    f.world->Tick(1.0f / 60.0f);
    renderer.SetViewReuse(KeepViews());
    bench::PrintDrawStats("main room, views drawn:", renderer.stats());
    std::printf("%-40s %s\n", "main room, last timed frame:",
                timed.reusedViews ? "the kept picture shown (no mesh drawn)" : "the views drawn");
}

void BM_UiOnly(benchmark::State& state) {
    Frame(state, "ui");
}
void BM_RoomWithTenComputers(benchmark::State& state) {
    Frame(state, "room");
}
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RoomWithTenComputers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_UiOnly", "UI alone (300 elements):", "BM_RoomWithTenComputers",
                      "main room with ten computers:", "ratio (room / UI alone):", 0.5);
    F().PrintStats("room", "main room, per frame:");
    PrintRoomDraws();
    F().ShootIfAsked("room");
    F().world.reset();
    DataBaseController::ResetState();
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    return 0;
}
