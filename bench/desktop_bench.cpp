// Frames per second with the software OpenGL renderer at 1280x720: the system panel's
// desktop of a computer with every program installed (a tile each) and a game running on
// its game layer (the gameplay clip and the frame-rate counter), against the render
// benchmark's UI-only frame (300 UI elements), in the same run. The desktop frame should
// keep at least half of the UI-only rate.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFrames.h"
#include "bench/BenchStage.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "game/catalogue/OSProgram.h"
#include "game/os/SoftwareController.h"
#include "game/os/VideoPlayer.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/setup/GameSetup.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Caseworks::User::DataBaseController;

const char* const kPrograms[] = {"DRIVERPACK",      "CCLEANER",   "GEEKBENCH", "WALL",
                                 "CHROME",          "AVAST",      "ESET",      "GTAV",
                                 "FORTNITE",        "CSGO",       "MINECRAFT", "COD4",
                                 "DOTA2",           "GTASA",      "PORTAL2",   "PUBG",
                                 "SUPERMARIO64",    "WITCHER3",   "WOT",       "VALORANT",
                                 "VENGE",           "MOTO",       "HIGHWAY",   "RED BALL 2",
                                 "SUPER BUDDY RUN", "ANGRY BIRDS"};

struct Fixture : bench::Stage {
    bool playing = false;
};

Fixture& F() {
    static Fixture f;
    return f;
}

// A player with one random computer running Linux with every program, its panel open on
// the desktop under a 1920x1080 canvas, and CSGO playing.
bool BuildDesktop(rig::World& world) {
    if (!GameSetup::SetUp(world)) return false;
    auto user = std::make_shared<Caseworks::User::User>("Bench", 1);
    user->tutorialPassed = true;
    user->accountInfo->privacyPolicyAccepted = true;
    std::shared_ptr<Caseworks::Data::PC> pc;
    for (int tries = 0; !pc && tries < 200; ++tries)
        if (auto made = Caseworks::Data::GenerateRandom())
            pc = std::make_shared<Caseworks::Data::PC>(std::move(*made));
    if (!pc) return false;
    pc->hwHash = "BENCH";
    pc->softWare.os.osName = "LINUX";
    pc->softWare.os.version = "UBUNTU";
    for (const char* name : kPrograms) {
        auto p = std::make_shared<Caseworks::Data::OSProgram>();
        p->programName = name;
        pc->softWare.programs.push_back(p);
    }
    user->GetInventory()->pc.push_back(pc);
    DataBaseController::SetLocalUser(user);

    rig::GameObject* cam = rig::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<rig::Camera>();
    rig::GameObject* canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
    canvas->AddComponent<rig::Canvas>();
    canvas->AddComponent<rig::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/OSPanel");
    if (!tpl) return false;
    rig::GameObject* panel = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    auto* c = panel->GetComponent<SoftwareController>();
    c->Bind(pc, 0);
    world.Tick(1.0f / 60.0f);
    c->Screen->SetActive(true);
    c->SetState(SoftwareState::OSWorkSpace);
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    rig::GameObject* box = c->TileContainer();
    if (!box || box->transform()->childCount() != int(std::size(kPrograms))) return false;
    c->OpenProgram(pc->softWare.programs[9]);  // CSGO
    c->PlayGame();
    for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60.0f);
    rig::Transform* video = c->Desktop()->transform()->Find("GameLayer/Video");
    auto* player = video ? video->gameObject()->GetComponent<VideoPlayer>() : nullptr;
    return player && player->isPlaying();
}

void Frame(benchmark::State& state, const std::string& kind) {
    Fixture& f = F();
    f.dataFolder = "rigsmith-desktop-bench";
    f.build = BuildDesktop;
    f.Frame(state, kind);
}

void BM_UiOnly(benchmark::State& state) {
    Frame(state, "ui");
}
void BM_DesktopWithAGame(benchmark::State& state) {
    Frame(state, "desktop");
}
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// A game's run ends after 20 s of game time (1200 frames of 1/60 s) and its menu comes back:
// a fixed count of frames keeps every timed frame inside the run, however fast they come.
BENCHMARK(BM_DesktopWithAGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_UiOnly", "UI alone (300 elements):", "BM_DesktopWithAGame",
                      "desktop, 26 programs, a game running:", "ratio (desktop / UI alone):", 0.5);
    F().ShootIfAsked("desktop");
    F().world.reset();
    DataBaseController::ResetState();
    rig::Graphics::SetRenderer(nullptr);
    F().window.reset();
    return 0;
}
