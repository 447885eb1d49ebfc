// Frames per second with the software OpenGL renderer at 1280x720: the workshop with a
// complete computer on its workbench (its lit table, the case and every part model, the
// workshop's panels), against the render benchmark's UI-only frame (300 UI elements), in
// the same run. The workshop frame should keep at least a third of the UI-only rate.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
#include "engine/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/setup/GameSetup.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/WorkshopPlayer.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace Caseworks::Data;

struct Fixture : bench::Stage {
    Inventory player;
};

Fixture& F() {
    static Fixture f;
    return f;
}

template <class T>
std::shared_ptr<T> Owned(const std::vector<std::shared_ptr<T>>& list, const std::string& hash,
                         const std::function<bool(const T&)>& pick) {
    for (const auto& e : list)
        if (e && pick(*e)) {
            auto copy = std::make_shared<T>(JSON::UFrom<T>(JSON::UTo(*e)));
            copy->hwHash = hash;
            return copy;
        }
    return nullptr;
}

// The workshop scene with a complete computer: a tower, its board, a processor, two
// memory modules, a video card, a disk, a supply and a cooler, each at its anchor.
bool BuildWorkshop(rig::World& world) {
    if (!GameSetup::SetUp(world)) return false;
    Inventory& p = F().player;
    auto pcCase = Owned<PCCase>(HardWareDB::PCCases, "CASE1",
                                [](const PCCase& c) { return c.prefabIndex == 2; });
    if (!pcCase) return false;
    auto board = Owned<MotherBoard>(HardWareDB::motherBoards, "MBRD1", [&](const MotherBoard& m) {
        return std::find(pcCase->suppff.begin(), pcCase->suppff.end(), m.ff) !=
                   pcCase->suppff.end() &&
               m.countRAM >= 2 && m.slots.PCIEx16 >= 1;
    });
    if (!board) return false;
    auto cpu = Owned<CPU>(HardWareDB::cpus, "CPU01",
                          [&](const CPU& c) { return c.socket == board->socket; });
    auto ram1 = Owned<RAM>(HardWareDB::RAMs, "RAM01",
                           [&](const RAM& r) { return r.ramType == board->ramType.value; });
    auto ram2 = Owned<RAM>(HardWareDB::RAMs, "RAM02",
                           [&](const RAM& r) { return r.ramType == board->ramType.value; });
    auto vc =
        Owned<VideoCard>(HardWareDB::videoCards, "VC001", [](const VideoCard&) { return true; });
    auto hdd = Owned<HDD>(HardWareDB::HDDs, "HDD01", [](const HDD&) { return true; });
    auto ps = Owned<PowerSupply>(HardWareDB::PowerSupplys, "PSU01",
                                 [](const PowerSupply& s) { return s.power >= 500; });
    auto cooler = Owned<Cooler>(HardWareDB::Coolers, "COOL1", [&](const Cooler& c) {
        return std::find(c.suppSockets.begin(), c.suppSockets.end(), board->socket) !=
               c.suppSockets.end();
    });
    if (!cpu || !ram1 || !ram2 || !vc || !hdd || !ps || !cooler) return false;
    p = Inventory();
    WorkshopPlayer::inventory = []() -> Inventory& { return F().player; };
    WorkshopPlayer::maxCapacityPC = [] { return 2; };
    WorkshopPlayer::buildingSkill = [] { return 0.0f; };
    WorkshopPlayer::save = [] {};
    world.LoadScene("3DBuilding");
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    BuildingController* bc = BuildingController::Instance.get();
    if (!bc) return false;
    // Straight into the record and the scene, as the part actions leave them.
    bc->ActivePC->pcCase = pcCase;
    bc->ActivePC->motherBoard = board;
    bc->ActivePC->CPUs = {cpu};
    bc->ActivePC->RAMs = {ram1, ram2};
    bc->ActivePC->videoCards = {vc};
    bc->ActivePC->HDDs = {hdd};
    bc->ActivePC->powerSupply = ps;
    bc->ActivePC->cooler = cooler;
    bc->Generate3DPC();
    bc->ReturnToMainMenu();
    // Let the camera settle on the placed case.
    for (int i = 0; i < 240; ++i) world.Tick(1.0f / 60.0f);
    return bc->platform->transform()->Find("PCCASE/MOTHERBOARD/VIDEOCARD") != nullptr;
}

void Frame(benchmark::State& state, const std::string& kind) {
    Fixture& f = F();
    f.build = BuildWorkshop;
    f.Frame(state, kind);
}

void BM_UiOnly(benchmark::State& state) {
    Frame(state, "ui");
}
void BM_WorkshopWithComputer(benchmark::State& state) {
    Frame(state, "workshop");
}
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorkshopWithComputer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_UiOnly", "UI alone (300 elements):", "BM_WorkshopWithComputer",
                      "workshop with a complete computer:", "ratio (workshop / UI alone):", 0.4);
    F().PrintStats("workshop", "workshop, per frame:");
    F().ShootIfAsked("workshop");
    WorkshopPlayer::inventory = nullptr;
    F().world.reset();
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    return 0;
}
