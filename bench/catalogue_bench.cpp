// Loading the shipped hardware catalogue (read the document, build the twelve lists)
// against parsing the same text with nlohmann alone, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/catalogue/HardWareDB.h"

namespace {

// Filled once by main before the benchmarks start. Both benchmarks parse this one string, so
// reading the asset is in neither time.
std::string g_text;
// The two times come from RatioReporter, per iteration and in the library's time unit, which is
// the same for both benchmarks, so their quotient has no unit. Zero means the benchmark has not
// been reported.
double g_load = 0;
double g_parse = 0;

void BM_ParseBaseline(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = nlohmann::ordered_json::parse(g_text);
        benchmark::DoNotOptimize(tree);
    }
}

void BM_LoadCatalogue(benchmark::State& state) {
    using Caseworks::Data::HardWareDB;
    for (auto _ : state) {
        Caseworks::Data::LoadHWDB(Caseworks::Data::HWPattern::FromJson(g_text));
        benchmark::DoNotOptimize(HardWareDB::cpus.data());
    }
    // Set after the loop, so it counts the lists as the last load left them and adds nothing to
    // the measured time.
    state.counters["entries"] = static_cast<double>(
        HardWareDB::PCCases.size() + HardWareDB::motherBoards.size() + HardWareDB::cpus.size() +
        HardWareDB::videoCards.size() + HardWareDB::RAMs.size() + HardWareDB::HDDs.size() +
        HardWareDB::SSDs.size() + HardWareDB::PowerSupplys.size() + HardWareDB::Coolers.size() +
        HardWareDB::ThermalGreases.size() + HardWareDB::OSs.size() + HardWareDB::OSPrograms.size());
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark.
        for (auto& r : runs) {
            // Single runs pass this test as well. The library reports aggregates after them, so
            // the median is stored last and stays; mean and deviation are skipped.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            double t = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_LoadCatalogue") g_load = t;
            if (r.run_name.function_name == "BM_ParseBaseline") g_parse = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_ParseBaseline);
BENCHMARK(BM_LoadCatalogue);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    auto text = rig::Resources::LoadText("HardWareController");
    if (!text) {
        std::fprintf(stderr, "the catalogue asset is missing under %s\n",
                     rig::Resources::Root().c_str());
        return 1;
    }
    g_text = *text;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter that leaves out the baseline keeps g_parse at 0, and the division is skipped. A
    // load of 6 against a parse of 2.5 prints 2.40.
    if (g_parse > 0)
        std::printf("catalogue load / nlohmann parse: %.2f (target <= 3.00)\n", g_load / g_parse);
    benchmark::Shutdown();
    return 0;
}
