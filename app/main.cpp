// rigsmith: the game. Runs headless (--headless) for a number of frames or seconds;
// the window comes from the SDL back end when there is a display.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    double seconds = -1;
    bool help = false;
    std::string dataDir;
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
        "  --help               show this help\n");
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
            if (const char* v = next()) o.frames = std::strtol(v, nullptr, 10);
        } else if (a == "--seconds") {
            if (const char* v = next()) o.seconds = std::strtod(v, nullptr);
        } else if (a == "--data-dir") {
            if (const char* v = next()) o.dataDir = v;
        } else {
            o.error = "unknown option " + a;
        }
        if (!o.error.empty()) break;
    }
    return o;
}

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
    if (!opt.headless) std::puts("rigsmith: no window back end yet; running headless");

    rig::World world;
    world.SetBuildList({"GameLoading", "Main"});
    world.LoadScene(0);

    const float dt = 1.0f / 60.0f;
    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (!rig::Application::QuitRequested()) {
        if (opt.frames >= 0 && frame >= opt.frames) break;
        if (opt.seconds >= 0 && world.time() >= opt.seconds) break;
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
