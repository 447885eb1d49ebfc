#pragma once
// The stage of the frame benchmarks: one offscreen 1280x720 window for the whole run, the box
// scenes' camera, lights and boxes, and, for those that draw a game scene beside the UI-only
// frame, one world at a time (the UI-only frame under a camera, or the scene a benchmark
// measures), kept while benchmarks of the same kind follow each other.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchFrames.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/Window.h"

namespace bench {

// The offscreen 1280x720 window the frame benchmarks draw into, made the renderer of every
// world; null, with the reason on standard error, when none opens. Its views are drawn every
// frame (the picture of still views is not kept), since the benchmarks measure the drawing; one
// that measures what a player sees turns keeping on.
inline std::unique_ptr<rig::Window> OpenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rig::Debug::SetConsoleEnabled(false);
    std::string error;
    auto window = rig::Window::Open({"bench", 1280, 720, true, false}, &error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return nullptr;
    }
    window->renderer().SetViewReuse(false);
    rig::Graphics::SetRenderer(window->sharedRenderer());
    return window;
}

// The box scenes' camera at `at`, turned by `angles`, with their sun and their lamp.
inline void CameraAndLights(glm::vec3 at, glm::vec3 angles) {
    using namespace rig;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(at);
    cam->transform()->SetEulerAngles(angles);
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetIntensity(0.9f);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 4, 0});
    auto* point = lamp->AddComponent<Light>();
    point->SetType(LightType::Point);
    point->SetRange(15);
}

// Box number i of the box scenes, at `at`, turned about y by 17 degrees a number, all in one
// material.
inline void LitBox(int i, glm::vec3 at) {
    using namespace rig;
    static auto material = std::make_shared<Material>("Box", Color(0.8f, 0.5f, 0.3f));
    GameObject* box = GameObject::Create("Box " + std::to_string(i));
    box->transform()->SetPosition(at);
    box->transform()->SetEulerAngles({0, float(i * 17 % 360), 0});
    box->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(material);
}

struct Stage {
    std::unique_ptr<rig::Window> window;
    std::unique_ptr<rig::World> world;
    std::string kind;
    // The last timed frame's draw counts, by kind.
    std::map<std::string, rig::GlRenderer::FrameStats> stats;

    // Where the scene's saved state goes: a fresh folder of this name in the temporary folder,
    // never the player's; none when empty.
    std::string dataFolder;
    // Builds the measured scene in a fresh world; false when it could not be built.
    std::function<bool(rig::World&)> build;

    // Opens the window on first use and makes `kind` the current world: "ui" is the UI-only
    // frame, any other kind the measured scene.
    bool Use(const std::string& wanted) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        rig::Debug::SetConsoleEnabled(false);
        if (!window) {
            if (!dataFolder.empty()) {
                auto dir = std::filesystem::temp_directory_path() / dataFolder;
                std::filesystem::remove_all(dir);
                std::filesystem::create_directories(dir);
                rig::Application::SetPersistentDataPath(dir.string());
            }
            window = OpenWindow();
            if (!window) return false;
        }
        if (kind == wanted) return true;
        world.reset();
        world = std::make_unique<rig::World>();
        kind = wanted;
        if (wanted == "ui") {
            rig::Graphics::Install(*world);
            rig::GameObject* cam = rig::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<rig::Camera>();
            BuildUi();
            return true;
        }
        return build && build(*world);
    }

    // Times frames of `wanted`'s world with 3D drawing on.
    void Frame(benchmark::State& state, const std::string& wanted) {
        if (!Use(wanted)) {
            state.SkipWithError("the scene could not be built");
            return;
        }
        window->renderer().SetDraw3D(true);
        TimeFrames(state, *world);
        stats[wanted] = window->renderer().stats();
    }

    // Prints the draw counts of `measured`'s last timed frame, when it ran.
    void PrintStats(const std::string& measured, const char* label) {
        if (auto it = stats.find(measured); it != stats.end()) PrintDrawStats(label, it->second);
    }

    // RIGSMITH_BENCH_SHOT=FILE keeps a picture of the measured scene's frame, for looking at.
    void ShootIfAsked(const std::string& measured) {
        if (const char* shot = std::getenv("RIGSMITH_BENCH_SHOT");
            shot && world && kind == measured) {
            world->Tick(1.0f / 60.0f);
            window->SaveScreenshot(shot);
        }
    }
};

}  // namespace bench
