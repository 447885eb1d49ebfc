// rigsmith: the game. Opens a window where there is a display and runs headless
// otherwise (or with --headless), for a number of frames or seconds, a scenario script,
// or until asked to quit; --screenshot renders a few frames and writes the last as PNG.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/scenario/ScenarioRunner.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Sanitizers.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/sdl/Window.h"
#include "game/setup/GameSetup.h"
#include "services/Http.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    double seconds = -1;
    bool help = false;
    std::string dataDir;
    std::string screenshot;
    std::string scenario;
    std::string screenshots;  // the folder of the scenario's "screenshot" steps
    std::string error;
};

void PrintHelp() {
    std::puts(
        "Usage: rigsmith [options]\n"
        "\n"
        "Rigsmith: run a computer-assembly business.\n"
        "\n"
        "Options:\n"
        "  --headless           run without a window\n"
        "  --frames N           stop after N frames\n"
        "  --seconds S          stop after S seconds of game time\n"
        "  --data-dir DIR       keep saved data in DIR (default: $XDG_DATA_HOME/rigsmith)\n"
        "  --screenshot FILE    render N frames (--frames, default 3) and write the last as PNG\n"
        "  --scenario FILE      run a scenario script headless; exit 1 at the first failure\n"
        "                       (with --screenshot: then write the frame after it as PNG)\n"
        "  --screenshots DIR    with --scenario: each \"screenshot NAME\" step writes "
        "DIR/NAME.png\n"
        "  --help               show this help\n"
        "\n"
        "In the window: the left button touches, the right button holds a second finger\n"
        "where it is pressed (pinch with the left), Escape goes back.\n");
}

// Bounds on how long a run may be asked to last: about nineteen days at 60 frames a second.
constexpr long kMaxFrames = 100'000'000;
constexpr double kMaxSeconds = 1e7;

// A whole number from 0 to max, digits only.
bool WholeNumber(const char* v, long max, long& out) {
    const char* end = v + std::strlen(v);
    long n = 0;
    auto [p, ec] = std::from_chars(v, end, n);
    if (p == v || p != end || ec != std::errc() || n < 0 || n > max) return false;
    out = n;
    return true;
}

// A finite number from 0 to max.
bool Seconds(const char* v, double max, double& out) {
    const char* end = v + std::strlen(v);
    double s = 0;
    auto [p, ec] = std::from_chars(v, end, s);
    if (p == v || p != end || ec != std::errc() || !std::isfinite(s) || s < 0 || s > max)
        return false;
    out = s;
    return true;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                o.error = "missing value after " + a;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (const char* v = next())
                if (!WholeNumber(v, kMaxFrames, o.frames))
                    o.error =
                        "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames);
        } else if (a == "--seconds") {
            if (const char* v = next())
                if (!Seconds(v, kMaxSeconds, o.seconds))
                    o.error =
                        "--seconds needs a number from 0 to " + std::to_string(long(kMaxSeconds));
        } else if (a == "--data-dir" || a == "--screenshot" || a == "--scenario" ||
                   a == "--screenshots") {
            std::string& value = a == "--data-dir"      ? o.dataDir
                                 : a == "--screenshot"  ? o.screenshot
                                 : a == "--screenshots" ? o.screenshots
                                                        : o.scenario;
            if (const char* v = next()) {
                value = v;
                if (value.empty()) o.error = a + " needs a non-empty path";
            }
        } else {
            o.error = "unknown option " + a;
        }
        if (!o.error.empty()) break;
    }
    if (o.error.empty() && !o.screenshots.empty() && o.scenario.empty())
        o.error = "--screenshots needs --scenario";
    return o;
}

bool Done(const Options& opt, long frame, const rig::World& world) {
    if (rig::Application::QuitRequested()) return true;
    if (opt.frames >= 0 && frame >= opt.frames) return true;
    if (opt.seconds >= 0 && world.time() >= opt.seconds) return true;
    return false;
}

int RunHeadless(const Options& opt, rig::World& world) {
    const float dt = 1.0f / 60.0f;
    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (!Done(opt, frame, world)) {
        world.Tick(dt);
        ++frame;
        if (opt.frames < 0 && opt.seconds < 0) {
            // Interactive headless run: keep real time.
            auto target = last + std::chrono::microseconds(16667);
            std::this_thread::sleep_until(target);
            last = target;
        }
    }
    rig::Debug::Log("rigsmith: ran " + std::to_string(frame) + " frames");
    return 0;
}

int RunWindow(const Options& opt, rig::World& world, rig::Window& window) {
    rig::Graphics::SetRenderer(window.sharedRenderer());
    using clock = std::chrono::steady_clock;
    long frame = 0;
    auto last = clock::now();
    while (!Done(opt, frame, world)) {
        if (!window.PumpEvents(&world)) break;
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Tick(std::clamp(dt, 0.0f, 0.1f));
        window.Present();
        ++frame;
        int fps = rig::Application::targetFrameRate();
        auto budget = std::chrono::microseconds(1'000'000 / (fps > 0 ? fps : 60));
        std::this_thread::sleep_until(now + budget);
    }
    rig::Graphics::SetRenderer(nullptr);
    rig::Debug::Log("rigsmith: ran " + std::to_string(frame) + " frames");
    return 0;
}

// A hidden window to draw frames for pictures: offscreen where there is no display.
std::unique_ptr<rig::Window> OpenPictureWindow(std::string* error) {
    rig::Http::FinishSetUp();  // it reads the environment changed here
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rig::WindowOptions wo;
    wo.hidden = true;
    return rig::Window::Open(wo, error);
}

// The scenario's "screenshot" steps: the folder is made, the window opened at the first.
class ScenarioPictures {
public:
    ScenarioPictures(rig::World& world, std::filesystem::path folder, float frameSeconds)
        : world_(world), folder_(std::move(folder)), dt_(frameSeconds) {}

    bool Shoot(const std::string& name, std::string& error) {
        if (!window_) {
            std::error_code ec;
            std::filesystem::create_directories(folder_, ec);
            if (ec) {
                error = "cannot make " + folder_.string() + ": " + ec.message();
                return false;
            }
            window_ = OpenPictureWindow(&error);
            if (!window_) return false;
        }
        const std::string file = (folder_ / (name + ".png")).string();
        rig::Graphics::SetRenderer(window_->sharedRenderer());
        window_->PumpEvents(&world_);
        world_.Tick(dt_);
        const bool ok = window_->SaveScreenshot(file);
        window_->Present();
        rig::Graphics::SetRenderer(nullptr);
        if (!ok) {
            error = "could not write " + file;
            return false;
        }
        std::printf("rigsmith: wrote %s\n", file.c_str());
        return true;
    }

private:
    rig::World& world_;
    std::filesystem::path folder_;
    float dt_;
    std::unique_ptr<rig::Window> window_;
};

int RunScreenshot(const Options& opt, rig::World& world) {
    std::string error;
    auto window = OpenPictureWindow(&error);
    if (!window) {
        std::fprintf(stderr, "rigsmith: cannot render a screenshot: %s\n", error.c_str());
        return 3;
    }
    rig::Graphics::SetRenderer(window->sharedRenderer());
    long frames = opt.frames > 0 ? opt.frames : 3;
    for (long i = 0; i < frames; ++i) {
        window->PumpEvents(&world);
        world.Tick(1.0f / 60.0f);
        if (i + 1 < frames) window->Present();
    }
    bool ok = window->SaveScreenshot(opt.screenshot);
    rig::Graphics::SetRenderer(nullptr);
    if (!ok) {
        std::fprintf(stderr, "rigsmith: could not write %s\n", opt.screenshot.c_str());
        return 1;
    }
    std::printf("rigsmith: wrote %s (%dx%d, %ld frames)\n", opt.screenshot.c_str(), window->width(),
                window->height(), frames);
    return 0;
}

int RunGame(const Options& opt);

}  // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    if (opt.help) {
        PrintHelp();
        return 0;
    }
    if (!opt.error.empty()) {
        std::fprintf(stderr, "rigsmith: %s (see --help)\n", opt.error.c_str());
        return 2;
    }
    if (!opt.dataDir.empty()) rig::Application::SetPersistentDataPath(opt.dataDir);

    // The network library sets itself up while the game starts; the first request waits for
    // it, and so does the end of the run.
    rig::Http::BeginSetUp();
    const int code = RunGame(opt);
    rig::Http::FinishSetUp();
    // The world is gone (every object had its OnDestroy) and every store is written and
    // closed. What is left is memory and the libraries' own teardown, which the system does
    // at once when the process ends; a sanitized build, or a run that asks for it, still
    // takes everything down itself so that its leak check sees the game's own memory.
    GameSetup::CloseStores();
    if (RIG_ADDRESS_SANITIZER || !rig::Application::Environment("FULL_TEARDOWN").empty())
        return code;
    std::fflush(nullptr);
    std::_Exit(code);
}

namespace {

int RunGame(const Options& opt) {
    rig::World world;
    GameSetup::SetUp(world);
    // However the run ends below, the last save is written first.
    struct ShutDown {
        ~ShutDown() { GameSetup::ShutDown(); }
    } shutDown;

    if (!opt.scenario.empty()) {
        // Scenarios run headless and load their scenes themselves.
        rig::ScenarioRunner runner(world);
        runner.beforeReadingPreferences = &GameSetup::FlushSaves;
        std::optional<ScenarioPictures> pictures;
        if (!opt.screenshots.empty()) {
            pictures.emplace(world, opt.screenshots, runner.frameSeconds);
            runner.SetShooter([&pictures](const std::string& name, std::string& error) {
                return pictures->Shoot(name, error);
            });
        }
        rig::ScenarioResult r = runner.RunFile(opt.scenario);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return r.exitCode;
        }
        std::printf("rigsmith: %s passed (%d steps)\n", opt.scenario.c_str(), r.steps);
        if (!opt.screenshot.empty()) {
            Options shot = opt;
            shot.frames = 1;
            return RunScreenshot(shot, world);
        }
        return 0;
    }

    world.LoadScene(0);
    if (!opt.screenshot.empty()) return RunScreenshot(opt, world);
    if (opt.headless) return RunHeadless(opt, world);

    // A window needs a display (or a video driver chosen on purpose, SDL_VIDEODRIVER).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::puts("rigsmith: no display found; running headless");
        return RunHeadless(opt, world);
    }
    std::string error;
    rig::Http::FinishSetUp();  // it reads the environment the window's sound may change
    auto window = rig::Window::Open({}, &error);
    if (!window) {
        std::printf("rigsmith: no window (%s); running headless\n", error.c_str());
        return RunHeadless(opt, world);
    }
    return RunWindow(opt, world, *window);
}

}  // namespace

#if RIG_ADDRESS_SANITIZER && defined(RIGSMITH_LSAN_SUPPRESSIONS)
// The sanitized build leaves the OpenGL driver's own leaks (Mesa) out of its report.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" RIGSMITH_LSAN_SUPPRESSIONS;
}
#endif
