// Drawing a random computer and checking it against every kind of order requirement,
// against a loop that copies the same parts (a new computer of deep copies of the parts of
// a drawn one), measured in the same run. Computers are drawn for every order, contract
// and battle card, several in one frame, so a draw must stay far below a frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/Random.h"
#include "engine/serial/Serial.h"
#include "game/catalogue/HardWareDB.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/pcmodel/PCRequirements.h"

namespace {

using namespace Caseworks::Data;
using Json = rig::serial::Json;

double g_draw = 0;
double g_copy = 0;
std::vector<PC> g_models;

// One value of each kind in its stored form.
const std::vector<std::pair<PCRequirementType, Json>>& Requirements() {
    static const std::vector<std::pair<PCRequirementType, Json>> r = [] {
        std::vector<std::pair<PCRequirementType, Json>> list;
        const Json size = Json::parse(R"({"size":8.0,"unit":2})");
        const Json values[] = {1,    3,        32,  "INTOL", 500.0, 2,          size, 400.0,
                               size, "",       "",  450,     "",    "Winda 10", "",   "",
                               "",   "Blocks", 0.1, 0.1,     0.1,   ""};
        for (int k = 0; k <= static_cast<int>(PCRequirementType::Quantum); ++k)
            list.emplace_back(static_cast<PCRequirementType>(k), values[k]);
        return list;
    }();
    return r;
}

template <class T>
void CopyInto(std::vector<std::shared_ptr<T>>& to, const std::vector<std::shared_ptr<T>>& from) {
    to.reserve(from.size());
    for (const auto& part : from) to.push_back(part->CloneRecord());
}

void BM_CopyParts(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const PC& model = g_models[i++ % g_models.size()];
        PC pc;
        pc.pcCase = model.pcCase->CloneRecord();
        pc.motherBoard = model.motherBoard->CloneRecord();
        CopyInto(pc.CPUs, model.CPUs);
        CopyInto(pc.RAMs, model.RAMs);
        CopyInto(pc.videoCards, model.videoCards);
        CopyInto(pc.HDDs, model.HDDs);
        CopyInto(pc.SSDs, model.SSDs);
        pc.powerSupply = model.powerSupply->CloneRecord();
        pc.cooler = model.cooler->CloneRecord();
        benchmark::DoNotOptimize(pc);
    }
}

void BM_GenerateAndCheck(benchmark::State& state) {
    rig::Random::InitState(1);
    int met = 0;
    for (auto _ : state) {
        std::optional<PC> pc = GenerateRandom();
        for (const auto& [kind, value] : Requirements()) met += CheckRequirement(*pc, kind, value);
        benchmark::DoNotOptimize(pc);
    }
    benchmark::DoNotOptimize(met);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const double t = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_GenerateAndCheck") g_draw = t;
            if (r.run_name.function_name == "BM_CopyParts") g_copy = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_CopyParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateAndCheck)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!LoadShippedHardWareDB()) {
        std::fprintf(stderr, "the catalogue asset is missing\n");
        return 1;
    }
    rig::Random::InitState(7);
    for (int i = 0; i < 256; ++i) g_models.push_back(*GenerateRandom());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_copy > 0)
        std::printf("random computer + 22 checks / copying its parts: %.2f; %.1f us per draw\n",
                    g_draw / g_copy, g_draw);
    benchmark::Shutdown();
    return 0;
}
