// Writing and reading a record of about 5,000 nested members through the Fields visitor,
// against nlohmann's own dump and parse of the same document in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/serial/Serial.h"

namespace {

// Times a JSON round trip of one fixed inventory. The record types list their members in templated
// Fields methods, which ToText and FromText use to write and read them. The inventory and its text
// are function-local statics, built once and shared by the four benchmarks, so the visitor and the
// baseline handle the same bytes. The reporter files each benchmark's time in g_times under its
// function name. After the runs, main divides visitor time by baseline time, having first checked
// that the text survives a read and a second write.
enum class Socket { None, AM4, LGA1200 };

struct Cache {
    int l2 = 0;
    int l3 = 0;
    template <class V>
    void Fields(V& v) {
        v("l2", l2);
        v("l3", l3);
    }
};

struct Part : rig::serial::Polymorphic {
    RIG_POLYMORPHIC_RECORD(Part)
    std::string hwHash;
    int wear = 100;
    float rating = 0;
    bool overclocked = false;
    template <class V>
    void Fields(V& v) {
        v("hwHash", hwHash);
        v("wear", wear);
        v("rating", rating);
        v("overclocked", overclocked);
    }
};

struct Cpu : Part {
    RIG_POLYMORPHIC_RECORD(Cpu)
    std::string model;
    int cores = 4;
    float frequency = 3.6f;
    Socket socket = Socket::AM4;
    Cache cache;
    std::vector<int> timings;
    template <class V>
    void Fields(V& v) {
        // Cpu's Fields hides the one in Part, so the base members have to be visited by this
        // explicit call. Without it hwHash, wear, rating and overclocked would be neither written
        // nor read for a Cpu.
        Part::Fields(v);
        v("model", model);
        v("cores", cores);
        v("frequency", frequency);
        v("socket", socket);
        v("cache", cache);
        v("timings", timings);
    }
};

struct Inventory {
    std::vector<std::shared_ptr<Cpu>> parts;
    std::map<std::string, int> counts;
    template <class V>
    void Fields(V& v) {
        v("parts", parts);
        v("counts", counts);
    }
};

// Appending (rather than literal + string) keeps g++ 12's -Wrestrict false alarm away.
std::string Numbered(const char* prefix, int n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// 350 parts of 15 values each, plus 100 counts: about 5,350 members.
Inventory MakeInventory() {
    Inventory inv;
    // Values derive from i alone, so the document is the same in every run. The 15 values are 4
    // from Part, 6 from Cpu, 2 in the cache and 3 timings.
    for (int i = 0; i < 350; ++i) {
        auto cpu = std::make_shared<Cpu>();
        cpu->hwHash = Numbered("H", 10000 + i);
        cpu->wear = 100 - i % 50;
        cpu->rating = 0.5f + static_cast<float>(i) * 0.013f;
        cpu->overclocked = i % 3 == 0;
        cpu->model = Numbered("Model ", i % 17);
        cpu->cores = 2 + i % 30;
        cpu->frequency = 2.4f + static_cast<float>(i % 20) * 0.1f;
        cpu->socket = i % 2 ? Socket::AM4 : Socket::LGA1200;
        // For i = 10 this gives l2 = 256 * 3 = 768 and l3 = 1024 * 1 = 1024; l3 is 0 whenever i is
        // a multiple of 9.
        cpu->cache = {256 * (1 + i % 4), 1024 * (i % 9)};
        cpu->timings = {16, 18, 18};
        inv.parts.push_back(cpu);
    }
    for (int i = 0; i < 100; ++i) inv.counts[Numbered("k", i)] = i;
    return inv;
}

const Inventory& TheInventory() {
    static const Inventory inv = MakeInventory();
    return inv;
}
const std::string& TheText() {
    static const std::string text = rig::serial::ToText(TheInventory());
    return text;
}

void BM_WriteVisitor(benchmark::State& state) {
    const Inventory& inv = TheInventory();
    for (auto _ : state) {
        std::string text = rig::serial::ToText(inv);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheText().size()));
}

void BM_DumpBaseline(benchmark::State& state) {
    // Parsed before the loop, so the timed part is the dump alone.
    const rig::serial::Json doc = rig::serial::Json::parse(TheText());
    for (auto _ : state) {
        std::string text = doc.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheText().size()));
}

void BM_ReadVisitor(benchmark::State& state) {
    const std::string& text = TheText();
    for (auto _ : state) {
        // A new Inventory per pass keeps one read from finding the last one's data. Its
        // destruction is timed too, as the Json's is in the parse baseline.
        Inventory inv;
        bool ok = rig::serial::FromText(text, inv);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(inv.parts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseBaseline(benchmark::State& state) {
    const std::string& text = TheText();
    for (auto _ : state) {
        rig::serial::Json doc = rig::serial::Json::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

std::map<std::string, double> g_times;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the library reports the single runs first and the aggregates after, so
        // the mean replaces them. Median and deviation rows are passed over and cannot overwrite
        // it.
        for (auto& r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "mean")
                g_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_DumpBaseline);
BENCHMARK(BM_WriteVisitor);
BENCHMARK(BM_ParseBaseline);
BENCHMARK(BM_ReadVisitor);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    {
        // The read must take the whole document, or its time means nothing.
        Inventory check;
        // Writing the copy again and comparing texts catches a value that was lost on reading,
        // which the part count would miss. This call also builds both statics before anything is
        // timed.
        if (!rig::serial::FromText(TheText(), check) || check.parts.size() != 350 ||
            rig::serial::ToText(check) != TheText()) {
            std::printf("records: the document does not read back whole\n");
            return 1;
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0.00 when either benchmark did not run, for example under a filter, and never divides
    // by zero. Times of 3000 and 2000 give 1.50.
    auto ratio = [](const char* a, const char* b) {
        return g_times.count(a) && g_times.count(b) && g_times[b] > 0 ? g_times[a] / g_times[b]
                                                                      : 0.0;
    };
    std::printf("records: %zu bytes of JSON\n", TheText().size());
    std::printf("write through the visitor / nlohmann dump: %.2f (target <= 2.00)\n",
                ratio("BM_WriteVisitor", "BM_DumpBaseline"));
    std::printf("read through the visitor / nlohmann parse: %.2f (target <= 2.00)\n",
                ratio("BM_ReadVisitor", "BM_ParseBaseline"));
    benchmark::Shutdown();
    return 0;
}
