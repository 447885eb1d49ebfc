// Start-up: the game run headless for one frame against a program that does nothing, linked
// with the same libraries (both as child processes, each with its peak memory), and the
// parse of the catalogue and of the largest scene against nlohmann's parse of the same text,
// measured in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/serial/Serial.h"

#include <simdjson.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Filled in by main before any benchmark runs, since the measured game runs and the warm-up run
// must share one data folder.
std::string g_dataDir;
// Real time by benchmark name, in the unit that benchmark was registered with, so a ratio is only
// meaningful between two benchmarks of the same unit.
std::map<std::string, double> g_times;
std::map<std::string, long> g_peakKiB;

// Runs a program to its end; its peak resident memory in KiB, or -1 when it failed.
long Run(const std::vector<std::string>& args) {
    // The pointers borrow the strings in args, which outlive the child's start, and the list has
    // to end with a null. posix_spawn does not search PATH, so the first argument must be a usable
    // path.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go to /dev/null, so the child's messages neither mix with the report nor
    // add the cost of a terminal to the time.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Released before the result is looked at, so that a failed start frees the actions too.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this one child, where getrusage would give a figure over all the
    // children waited for. Death by a signal and a non-zero exit both count as failure. Linux
    // reports ru_maxrss in KiB.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// One iteration is one whole process, from spawn to exit. The peak kept is the highest of all
// iterations: runs of 2048, 3072 and 2560 KiB give 3072, shown as 3.0 MiB.
void Spawn(benchmark::State& state, const std::string& name, std::vector<std::string> args) {
    long peak = 0;
    for (auto _ : state) {
        const long kib = Run(args);
        // Returning here leaves g_peakKiB without a new entry, so a failed benchmark does not
        // record a peak from part of its runs.
        if (kib < 0) {
            state.SkipWithError(("cannot run " + args[0]).c_str());
            return;
        }
        peak = std::max(peak, kib);
    }
    g_peakKiB[name] = peak;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_StartBaseline(benchmark::State& state) {
    Spawn(state, "baseline", {RIGSMITH_STARTUP_BASELINE});
}

void BM_StartGame(benchmark::State& state) {
    Spawn(state, "game", {RIGSMITH_GAME, "--headless", "--frames", "1", "--data-dir", g_dataDir});
}

std::string Text(const char* path) {
    return rig::Resources::LoadText(path).value_or("");
}

void BM_NlohmannParse(benchmark::State& state, const char* path) {
    // Loaded ahead of the loop, so reading the file stays out of the measured time.
    const std::string text = Text(path);
    for (auto _ : state) benchmark::DoNotOptimize(rig::serial::Json::parse(text));
}

void BM_ParseJson(benchmark::State& state, const char* path) {
    const std::string text = Text(path);
    // DoNotOptimize keeps the result alive; without it the compiler could drop work whose outcome
    // is not used.
    for (auto _ : state) benchmark::DoNotOptimize(rig::serial::ParseJson(text));
}

// What reading a document costs without building a tree: the on-demand reader visiting every
// value, as a loader reading records straight from it would.
std::size_t Walk(simdjson::ondemand::value value) {
    // Expects well-formed JSON, as simdjson's error codes are not looked at. The sum only makes
    // the result depend on what was read: {"a":[1,0],"b":"xyz"} gives 1 + (1 + 0) + 1 + 3 = 6.
    switch (value.type().value_unsafe()) {
        case simdjson::ondemand::json_type::object: {
            std::size_t n = 0;
            for (auto field : value.get_object().value_unsafe()) {
                // The on-demand reader moves forward through the text, so the key is taken before
                // its value is walked.
                n += field.unescaped_key().value_unsafe().size();
                n += Walk(field.value().value_unsafe());
            }
            return n;
        }
        case simdjson::ondemand::json_type::array: {
            std::size_t n = 0;
            for (auto element : value.get_array().value_unsafe()) n += Walk(element.value_unsafe());
            return n;
        }
        case simdjson::ondemand::json_type::string:
            return value.get_string().value_unsafe().size();
        case simdjson::ondemand::json_type::number:
            return static_cast<std::size_t>(value.get_double().value_unsafe() != 0);
        case simdjson::ondemand::json_type::boolean:
            return value.get_bool().value_unsafe();
        case simdjson::ondemand::json_type::null:
            return 0;
    }
    return 0;
}

void BM_OnDemandWalk(benchmark::State& state, const char* path) {
    // simdjson may read a little past the end of the text, and padded_string supplies the spare
    // bytes it needs.
    const simdjson::padded_string text(Text(path));
    // Shared by all iterations so that its buffers are reused. The document is begun anew each
    // time, because a walk uses it up.
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto doc = parser.iterate(text).value_unsafe();
        benchmark::DoNotOptimize(Walk(doc.get_value().value_unsafe()));
    }
}

// Prints as the console reporter does and also keeps the times main needs for its ratios. Run in
// here is the reporter's own nested type, which hides the function of that name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "mean")
                g_times[r.run_name.function_name +
                        (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// The count is fixed because the library otherwise sizes a run by this process's CPU time, which
// hardly grows while it waits for a child.
BENCHMARK(BM_StartBaseline)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StartGame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_NlohmannParse, catalogue, "HardWareController")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParseJson, catalogue, "HardWareController")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OnDemandWalk, catalogue, "HardWareController")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NlohmannParse, largest_scene, "Scenes/3DBuilding")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParseJson, largest_scene, "Scenes/3DBuilding")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OnDemandWalk, largest_scene, "Scenes/3DBuilding")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The process id keeps two benchmark runs on one machine out of each other's folder.
    g_dataDir =
        (fs::temp_directory_path() / ("rigsmith-start-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(g_dataDir);
    // The first run makes the player's files; the measured runs start as a returning player.
    Run({RIGSMITH_GAME, "--headless", "--frames", "1", "--data-dir", g_dataDir});
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [](const char* name) { return g_times.count(name) ? g_times[name] : 0.0; };
    // A benchmark left out by a filter has no time, so its ratio prints as 0.00 instead of
    // dividing by zero.
    auto ratio = [&](const char* a, const char* b) { return t(b) > 0 ? t(a) / t(b) : 0.0; };
    std::printf("start, --headless --frames 1 / do-nothing program: %.2f (target <= 1.50)\n",
                ratio("BM_StartGame", "BM_StartBaseline"));
    std::printf("peak memory: game %.1f MiB, do-nothing program %.1f MiB\n",
                g_peakKiB["game"] / 1024.0, g_peakKiB["baseline"] / 1024.0);
    std::printf("catalogue parse / nlohmann parse: %.2f (target <= 0.30)\n",
                ratio("BM_ParseJson/catalogue", "BM_NlohmannParse/catalogue"));
    std::printf("largest scene parse / nlohmann parse: %.2f (target <= 0.30)\n",
                ratio("BM_ParseJson/largest_scene", "BM_NlohmannParse/largest_scene"));
    std::printf("catalogue, on-demand walk without a tree / nlohmann parse: %.2f\n",
                ratio("BM_OnDemandWalk/catalogue", "BM_NlohmannParse/catalogue"));
    std::printf("largest scene, on-demand walk without a tree / nlohmann parse: %.2f\n",
                ratio("BM_OnDemandWalk/largest_scene", "BM_NlohmannParse/largest_scene"));
    benchmark::Shutdown();
    fs::remove_all(g_dataDir);
    return 0;
}
