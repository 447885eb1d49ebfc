// The embedded cloud database against raw SQLite doing the same work on the same kind of
// table with the same pragmas (WAL, synchronous=FULL), in the same run: 200 single writes,
// each committed; one update of 10,000 leaves; a read of a node with 10,000 children.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench/BenchFolder.h"
#include "engine/MainThread.h"
#include "services/CloudDatabase.h"

namespace {

using json = nlohmann::json;
constexpr int kSingleWrites = 200;
constexpr int kLeaves = 10000;

// The folder is made on the first call and shared by both databases, so main can delete everything
// with one removal.
const std::string& Folder() {
    static const std::string folder = bench::MakeTempFolder("rigsmith-cloud-bench");
    return folder;
}

std::string Key(const char* prefix, int i) {
    std::string key(prefix);
    key += std::to_string(i);
    return key;
}

// ---- raw SQLite ----

struct Raw {
    // Owns the connection and its two prepared statements, which are compiled once so the timed
    // work is binding and stepping, not parsing SQL.
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* range = nullptr;
    explicit Raw(const std::string& file) {
        // CREATE TABLE below has no IF NOT EXISTS, so it needs a file without an earlier table.
        std::filesystem::remove(file);
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE nodes (path TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)", -1,
                           &put, nullptr);
        sqlite3_prepare_v2(db, "SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2", -1,
                           &range, nullptr);
    }
    ~Raw() {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // prepared.
        sqlite3_finalize(put);
        sqlite3_finalize(range);
        sqlite3_close(db);
    }
    // Outside a transaction each call is its own commit; between BEGIN and COMMIT it joins that
    // transaction. BM_SingleWrites relies on the first, BM_Update on the second.
    void Put(const std::string& path, long long value) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so path must live until the
        // step is done. A temporary from Key does, as it lasts until the call returns.
        sqlite3_bind_text(put, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        sqlite3_bind_int64(put, 2, value);
        if (sqlite3_step(put) != SQLITE_DONE) std::printf("raw write failed\n");
        // A stepped statement must be reset before it accepts new bindings in the next call.
        sqlite3_reset(put);
    }
};

Raw& TheRaw() {
    static Raw raw(Folder() + "/raw.db");
    return raw;
}

// ---- through the cloud database ----

std::shared_ptr<rig::CloudDatabase>& TheCloud() {
    static std::shared_ptr<rig::CloudDatabase> db = [] {
        std::filesystem::remove(Folder() + "/cloud.db");
        return rig::CloudDatabase::OpenEmbedded(Folder() + "/cloud.db");
    }();
    return db;
}

// Waits for a completion the way the game does: it arrives with the next frame's queue.
bool Finish(bool& done, bool& ok) {
    while (!done) rig::MainThread::Drain();
    // The callers' callbacks write done and ok through references to locals, so the wait must not
    // end before the callback has run.
    return ok;
}

// Both sides share the disk and the processor with whatever else the machine runs, so they
// take turns within each iteration (the first alternating) and each side's time is summed.
struct Pair {
    // Summed seconds for each side. 0.4 raw and 0.5 cloud give a ratio of 1.25; with no raw time
    // the ratio is 0 instead of a division by zero.
    double raw = 0, cloud = 0;
    double Ratio() const { return raw > 0 ? cloud / raw : 0.0; }
};
// Filled by the benchmarks under "single", "update" and "read". main looks them up with
// operator[], so one that a filter left out prints as 0.00.
std::map<std::string, Pair> g_pairs;

template <class RawSide, class CloudSide>
void Alternate(benchmark::State& state, const char* name, RawSide rawSide, CloudSide cloudSide) {
    using Clock = std::chrono::steady_clock;
    Pair sums;  // the last run (the measured one) counts
    bool rawFirst = true;
    for (auto _ : state) {
        double times[2] = {0, 0};  // raw, cloud
        for (int turn = 0; turn < 2; ++turn) {
            // With rawFirst true, turn 0 is raw and turn 1 is cloud; with it false, turn 0
            // compares true with false and is cloud, and turn 1 is raw. Each side runs exactly
            // once either way.
            const bool raw = (turn == 0) == rawFirst;
            const auto start = Clock::now();
            if (raw)
                rawSide();
            else
                cloudSide();
            // The slot depends on the side, not on the turn, so the sums stay right when the order
            // flips.
            times[raw ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        rawFirst = !rawFirst;
        sums.raw += times[0];
        sums.cloud += times[1];
        // The time the library sees covers both sides together. The separate costs are in the
        // counters below.
        state.SetIterationTime(times[0] + times[1]);
    }
    g_pairs[name] = sums;
    const double n = static_cast<double>(state.iterations());
    // Seconds summed over the run, turned into milliseconds for one iteration.
    state.counters["raw_ms"] = sums.raw * 1000 / n;
    state.counters["cloud_ms"] = sums.cloud * 1000 / n;
    state.counters["ratio"] = sums.Ratio();
}

// A commit's cost swings with the disk's other traffic, so here the two sides take turns
// write by write: each of the 200 writes is made once raw and once through the database.
void BM_SingleWrites(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Raw& raw = TheRaw();
    auto single = TheCloud()->GetReference("single");
    long long n = 0;
    Pair sums;
    bool rawFirst = true;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < kSingleWrites; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool rawTurn = (turn == 0) == rawFirst;
                const auto start = Clock::now();
                if (rawTurn) {
                    // n rises with every write on either side, so within a run no key is given a
                    // value it already holds.
                    raw.Put(Key("/single/k", i), ++n);  // autocommit
                } else {
                    bool done = false, ok = false;
                    // The clock runs from this call until the completion has been drained, so the
                    // cloud side pays for its queueing as well as its commit.
                    single.Child(Key("k", i)).SetValueAsync(++n, [&](const rig::DatabaseResult& r) {
                        done = true;
                        ok = r.success;
                    });
                    if (!Finish(done, ok)) state.SkipWithError("a write failed");
                }
                const double t = std::chrono::duration<double>(Clock::now() - start).count();
                (rawTurn ? sums.raw : sums.cloud) += t;
                total += t;
            }
            // Flips after each write, not each iteration, so neither side always follows the
            // other's commit.
            rawFirst = !rawFirst;
        }
        state.SetIterationTime(total);
    }
    g_pairs["single"] = sums;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = sums.raw * 1000 / iterations;
    state.counters["cloud_ms"] = sums.cloud * 1000 / iterations;
    state.counters["ratio"] = sums.Ratio();
}

void BM_Update(benchmark::State& state) {
    Raw& raw = TheRaw();
    auto node = TheCloud()->GetReference("update");
    long long n = 0;
    // The caller's values, made before the clock runs.
    std::map<std::string, json> values;
    for (int i = 0; i < kLeaves; ++i) values.emplace(Key("k", i), i);
    Alternate(
        state, "update",
        [&] {
            // One transaction turns the 10,000 writes into a single commit. Without it every Put
            // would commit, and sync to disk, on its own.
            sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // Shifts every leaf by one: k5 gets 6 in the first iteration and 7 in the second, so
            // each row changes each time.
            ++n;
            for (int i = 0; i < kLeaves; ++i) raw.Put(Key("/update/k", i), n + i);
            sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        },
        [&] {
            bool done = false, ok = false;
            node.UpdateChildrenAsync(values, [&](const rig::DatabaseResult& r) {
                done = true;
                ok = r.success;
            });
            if (!Finish(done, ok)) state.SkipWithError("the update failed");
        });
}

void BM_Read(benchmark::State& state) {
    Raw& raw = TheRaw();
    auto node = TheCloud()->GetReference("read");
    // Both sides are filled before the clock runs. The library may call this function several
    // times; Put replaces existing rows, so the count stays at kLeaves.
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kLeaves; ++i) raw.Put(Key("/read/k", i), i);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    {
        std::map<std::string, json> values;
        for (int i = 0; i < kLeaves; ++i) values.emplace(Key("k", i), i);
        bool done = false, ok = false;
        node.UpdateChildrenAsync(values, [&](const rig::DatabaseResult& r) {
            done = true;
            ok = r.success;
        });
        Finish(done, ok);
    }
    Alternate(
        state, "read",
        [&] {
            // The rows under the node, as "key":value text.
            std::string text = "{";
            sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
            // The character after '/' is '0', so the range from "/read/" up to but not including
            // "/read0" holds just the paths that start with "/read/", and the primary key can
            // answer it without scanning the table.
            sqlite3_bind_text(raw.range, 1, "/read/", -1, SQLITE_STATIC);
            sqlite3_bind_text(raw.range, 2, "/read0", -1, SQLITE_STATIC);
            int rows = 0;
            while (sqlite3_step(raw.range) == SQLITE_ROW) {
                // rows is still 0 at the first row, so no comma precedes it; the same expression
                // counts the rows for the check below.
                if (rows++) text += ',';
                text += '"';
                // Skips the six characters of "/read/", so "/read/k42" becomes the key k42.
                text += reinterpret_cast<const char*>(sqlite3_column_text(raw.range, 0)) + 6;
                text += "\":";
                // SQLite converts the stored integer to text, which goes in unquoted as a JSON
                // number.
                text += reinterpret_cast<const char*>(sqlite3_column_text(raw.range, 1));
            }
            // Ends the read before the COMMIT and frees the statement for the next iteration's
            // bindings.
            sqlite3_reset(raw.range);
            sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
            text += '}';
            // A read that returned fewer rows would look faster than it is, so both sides check
            // that they saw all 10,000.
            if (rows != kLeaves) state.SkipWithError("the raw read missed rows");
            benchmark::DoNotOptimize(text.data());
        },
        [&] {
            bool done = false;
            std::string text;
            size_t children = 0;
            node.GetValueAsync([&](const rig::DatabaseResult& r) {
                done = true;
                // The JSON text is made inside the callback and so inside the timing, to match the
                // text the raw side builds.
                text = r.snapshot.GetRawJsonValue();
                children = r.snapshot.ChildrenCount();
            });
            while (!done) rig::MainThread::Drain();
            if (children != kLeaves) state.SkipWithError("the read missed rows");
            benchmark::DoNotOptimize(text.data());
        });
}

}  // namespace

// UseManualTime makes the library use the times given to SetIterationTime, so the minimum of 2
// seconds is filled by both sides together.
BENCHMARK(BM_SingleWrites)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("cloud database / raw SQLite, same pragmas (WAL, synchronous=FULL):\n");
    std::printf("  %d single writes, each committed: %.2f (target <= 1.50)\n", kSingleWrites,
                g_pairs["single"].Ratio());
    std::printf("  one update of %d leaves:        %.2f (target <= 3.00)\n", kLeaves,
                g_pairs["update"].Ratio());
    std::printf("  read of a node of %d children: %.2f (target <= 3.00)\n", kLeaves,
                g_pairs["read"].Ratio());
    // Gives up this pointer before the folder holding the database's file is deleted.
    TheCloud().reset();
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw, and the results already
    // printed stand.
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
