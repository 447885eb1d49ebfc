// Saving the player record. The record is saved after every change, so what a save costs the
// frame is what matters: the main thread copies the record into a snapshot and hands it to the
// store's writer thread, which writes its JSON text and commits it. Measured against nlohmann
// ordered_json's dump of the same document in the same run, and against the synchronous, fully
// synced store write it replaces.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/World.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "services/PlayerPrefs.h"

namespace {

using Caseworks::User::DataBaseController;
using Caseworks::User::User;

std::shared_ptr<User> MakeUser(int parts) {
    auto user = std::make_shared<User>("Bench", 1);
    for (int i = 0; i < parts; ++i) {
        auto part = std::make_shared<Caseworks::Data::PCCase>();
        part->hwHash = "h" + std::to_string(i);
        part->manufacturer = "MAKER";
        part->model = "MODEL " + std::to_string(i % 97);
        part->wear = 87.5f;
        user->inventory->pcCase.push_back(part);
    }
    return user;
}

std::shared_ptr<User>& UserOf(int parts) {
    static std::map<int, std::shared_ptr<User>> users;
    auto& u = users[parts];
    if (!u) u = MakeUser(parts);
    return u;
}

void Use(int parts) {
    if (DataBaseController::localUser() != UserOf(parts))
        DataBaseController::SetLocalUser(UserOf(parts));
    DataBaseController::FlushSave();
}

void BM_DumpBaseline(benchmark::State& state) {
    const auto doc = rig::serial::Json::parse(JSON::To(*UserOf(int(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
}

// The main thread's share of a save: the snapshot and its hand-off.
void BM_SaveMainThread(benchmark::State& state) {
    Use(int(state.range(0)));
    for (auto _ : state) DataBaseController::SaveLocalUserNow();
    DataBaseController::FlushSave();
}

// A save through to the file: the writer's commit included.
void BM_SaveCommitted(benchmark::State& state) {
    Use(int(state.range(0)));
    for (auto _ : state) {
        DataBaseController::SaveLocalUserNow();
        rig::PlayerPrefs::Flush();
    }
}

// What a save cost before: the text, then one synchronous, fully synced store write.
void BM_SyncStoreWrite(benchmark::State& state) {
    Use(int(state.range(0)));
    for (auto _ : state)
        rig::PlayerPrefs::SetString("User", JSON::To(*DataBaseController::localUser()));
}

// A frame in which 100 features each save the record.
void BM_HundredSavesInAFrame(benchmark::State& state) {
    Use(200);
    rig::World& world = rig::World::Current();
    const int system = world.AddSystem(rig::FramePhase::EarlyUpdate, [] {
        for (int i = 0; i < 100; ++i) DataBaseController::SaveLocalUser();
    });
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    world.RemoveSystem(system);
    world.Tick(1.0f / 60.0f);
    DataBaseController::FlushSave();
}

// A frame with one save, the baseline of the above.
void BM_OneSaveInAFrame(benchmark::State& state) {
    Use(200);
    rig::World& world = rig::World::Current();
    const int system =
        world.AddSystem(rig::FramePhase::EarlyUpdate, [] { DataBaseController::SaveLocalUser(); });
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    world.RemoveSystem(system);
    world.Tick(1.0f / 60.0f);
    DataBaseController::FlushSave();
}

std::map<std::string, double> g_times;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "mean")
                g_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_DumpBaseline)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMainThread)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCommitted)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncStoreWrite)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredSavesInAFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSaveInAFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("rigsmith-save-bench-" + std::to_string(getpid())))
                                .string();
    std::filesystem::create_directories(dir);
    rig::Application::SetPersistentDataPath(dir);
    rig::World world;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [](const char* name) { return g_times.count(name) ? g_times[name] : 0.0; };
    auto ratio = [&](const char* a, const char* b) { return t(b) > 0 ? t(a) / t(b) : 0.0; };
    std::printf("save: %zu bytes (200 parts), %zu bytes (5000 parts)\n",
                JSON::To(*UserOf(200)).size(), JSON::To(*UserOf(5000)).size());
    std::printf("save, main thread, 200 parts: %.3f ms (target < 0.1 ms)\n",
                t("BM_SaveMainThread/200"));
    std::printf("save, main thread / nlohmann dump, 5000 parts: %.3f (target <= 0.10)\n",
                ratio("BM_SaveMainThread/5000", "BM_DumpBaseline/5000"));
    std::printf("save committed by the writer / main thread, 5000 parts: %.2f\n",
                ratio("BM_SaveCommitted/5000", "BM_SaveMainThread/5000"));
    std::printf("synchronous synced store write / main thread's save, 5000 parts: %.2f\n",
                ratio("BM_SyncStoreWrite/5000", "BM_SaveMainThread/5000"));
    std::printf("a frame with 100 saves / a frame with one: %.2f (target ~1: one write)\n",
                ratio("BM_HundredSavesInAFrame", "BM_OneSaveInAFrame"));
    DataBaseController::FlushSave();
    benchmark::Shutdown();
    rig::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    return 0;
}
