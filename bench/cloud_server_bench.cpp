// rigsmith-server under 200 clients, on SQLite and on PostgreSQL: listener events per second
// beside a raw loop that sends the same frames over the same connections, and the latency
// from a write to its listeners.
//
// The benchmark starts the server on loopback (and a private PostgreSQL, flushing to disk as
// the SQLite store does), connects 200 clients over the game's WebSocket client, registers
// each as a player and has each listen to the nodes of the next two: every node has two
// listeners on two other connections. Each client then writes 100 values to its own node,
// the next write sent when the server has answered the last. The raw loop sends the same
// frames as "ping" requests, which the connection echoes without the store or the listeners;
// it runs before and after the writes and its rates are averaged. Then 200 writes are made
// one at a time, for the latency of a write on an idle server.
//
// Every listener must receive exactly the values its node was written, in the order they were
// written: one lost, one twice, one out of order or one on a connection that did not ask for
// it fails the benchmark (the reason printed, exit status 1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "engine/MainThread.h"
#include "server/loopback/Processes.h"
#include "services/WebSocket.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using rig::server::testing::PrivatePostgres;
using rig::server::testing::PumpUntil;
using rig::server::testing::ServerProcess;

constexpr int kClients = 200;
constexpr int kWrites = 100;          // by each client
constexpr int kListenersPerNode = 2;  // the clients after the writer listen to its node
constexpr int kIdleWrites = 200;      // one at a time
constexpr double kPhaseSeconds = 600;
constexpr auto kIdle = std::chrono::microseconds(20);

std::string NodeOf(int client) {
    return "Rigsmith/Users/bench" + std::to_string(client) + "/bench";
}

// The first failure of the run; the benchmark that meets it stops there.
std::string g_failure;
void Fail(const std::string& why) {
    if (g_failure.empty()) g_failure = why;
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = static_cast<size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

// 200 clients of one server, each listening to the nodes of the next two, with the values
// written so far and where each listener has got to in them.
class Swarm {
public:
    explicit Swarm(const std::string& url) : clients_(kClients) {
        for (int i = 0; i < kClients; ++i) {
            Client& c = clients_[static_cast<size_t>(i)];
            c.ws = std::make_unique<rig::WebSocketClient>(url);
            c.ws->onOpen.Add([&c] { c.open = true; });
            c.ws->onMessage.Add([this, i](const std::string& text) { Received(i, text); });
            c.ws->onClosed.Add([this, i](int code, const std::string& reason) {
                if (!stopping_)
                    Fail("the server closed client " + std::to_string(i) + "'s connection (" +
                         std::to_string(code) + " " + reason + ")");
            });
            c.ws->onError.Add([this, i](std::exception_ptr) {
                if (!stopping_) Fail("client " + std::to_string(i) + "'s connection failed");
            });
            c.ws->Connect();
        }
        Wait("connecting", [&] {
            return std::all_of(clients_.begin(), clients_.end(), [](auto& c) { return c.open; });
        });
        for (int i = 0; i < kClients; ++i)
            Send(i, {{"op", "register"}, {"userHash", "bench" + std::to_string(i)}});
        Wait("registering", [&] { return Answered(); });
        for (int i = 0; i < kClients; ++i)
            for (int l = 1; l <= kListenersPerNode; ++l) {
                const int writer = (i + l) % kClients;
                clients_[static_cast<size_t>(i)].heard[writer] = {};
                Send(i, {{"op", "listen"}, {"path", NodeOf(writer)}}, false);
            }
        Wait("attaching the listeners", [&] { return attached_ == kClients * kListenersPerNode; });
    }
    ~Swarm() {
        stopping_ = true;
        clients_.clear();
        rig::MainThread::Drain();
    }
    Swarm(const Swarm&) = delete;
    Swarm& operator=(const Swarm&) = delete;

    // Every client sends `count` frames, each when the last is answered: writes of its node,
    // or the same frames as pings. The seconds it took.
    double Round(bool ping, int count) {
        ping_ = ping;
        for (auto& c : clients_) c.left = count;
        const auto start = Clock::now();
        for (int i = 0; i < kClients; ++i) Next(i);
        Wait(ping ? "the raw loop" : "the writes", [&] { return Answered() && Delivered(); });
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // Writes made one at a time by the clients in turn, each when the last one's listeners
    // heard it.
    void OneAtATime(int count) {
        ping_ = false;
        for (auto& c : clients_) c.left = 0;
        for (int n = 0; n < count && g_failure.empty(); ++n) {
            Client& c = clients_[static_cast<size_t>(n % kClients)];
            c.left = 1;
            Next(n % kClients);
            Wait("a write on an idle server", [&] { return Answered() && Delivered(); });
        }
    }

    long long events() const { return events_; }
    long long echoes() const { return echoes_; }
    std::vector<double>& latencies() { return latencies_; }

private:
    struct Heard {
        size_t next = 0;  // the index in the writer's values of the next one due
        long long seq = 0;
    };
    struct Client {
        std::unique_ptr<rig::WebSocketClient> ws;
        bool open = false;
        long long nextId = 1;
        int left = 0;           // frames still to send in this round
        long long waiting = 0;  // the id of the frame sent and not yet answered, 0 when none
        std::vector<long long> written;
        std::vector<Clock::time_point> sentAt;
        std::map<int, Heard> heard;  // by writer
    };

    void Wait(const char* what, const std::function<bool()>& done) {
        if (!g_failure.empty()) return;
        if (!PumpUntil([&] { return done() || !g_failure.empty(); }, kPhaseSeconds, kIdle))
            Fail(std::string(what) + " did not finish within " +
                 std::to_string(static_cast<int>(kPhaseSeconds)) + " s: " + Missing());
    }

    void Send(int i, json message, bool answered = true) {
        Client& c = clients_[static_cast<size_t>(i)];
        if (answered) {
            c.waiting = c.nextId++;
            message["id"] = c.waiting;
        }
        c.ws->Send(message.dump());
    }

    // The client's next frame of the round, if it has one left.
    void Next(int i) {
        Client& c = clients_[static_cast<size_t>(i)];
        if (c.left <= 0 || !g_failure.empty()) return;
        --c.left;
        const long long value = static_cast<long long>(c.written.size()) + 1;
        const json values = json::array({json::array({NodeOf(i), value})});
        if (ping_) {
            Send(i, {{"op", "ping"}, {"value", values}});
            return;
        }
        c.written.push_back(value);
        c.sentAt.push_back(Clock::now());
        Send(i, {{"op", "update"}, {"values", values}});
    }

    void Received(int i, const std::string& text) {
        const auto now = Clock::now();
        Client& c = clients_[static_cast<size_t>(i)];
        const json m = json::parse(text, nullptr, false);
        const std::string who = "client " + std::to_string(i);
        if (!m.is_object()) return Fail(who + " got what is not JSON: " + text);
        if (auto ev = m.find("ev"); ev != m.end()) {
            int writer = -1;
            for (auto& [w, heard] : c.heard)
                if (*ev == NodeOf(w)) writer = w;
            if (writer < 0)
                return Fail(who + " got an event of a node it does not listen to: " + text);
            if (m.contains("error")) return Fail(who + "'s listener was refused: " + text);
            Heard& heard = c.heard[writer];
            const long long seq = m.value("seq", 0LL);
            if (seq < heard.seq) return Fail(who + " got an event older than the last: " + text);
            heard.seq = seq;
            if (m.value("full", false)) {
                ++attached_;
                return;
            }
            const json& changes = m["changes"];
            if (!changes.is_array() || changes.size() != 1 || changes[0].size() != 2 ||
                changes[0][0] != "")
                return Fail(who + " got an event that is not one write of the node: " + text);
            const Client& w = clients_[static_cast<size_t>(writer)];
            const json& value = changes[0][1];
            if (heard.next >= w.written.size() || value != w.written[heard.next])
                return Fail(who + " got " + value.dump() + " from client " +
                            std::to_string(writer) + "'s node where the next value due is " +
                            (heard.next < w.written.size() ? std::to_string(w.written[heard.next])
                                                           : std::string("none")) +
                            " (lost, twice or out of order)");
            latencies_.push_back(
                std::chrono::duration<double, std::milli>(now - w.sentAt[heard.next]).count());
            ++heard.next;
            ++events_;
            return;
        }
        const json re = m.value("re", json());
        if (!re.is_number_integer() || re.get<long long>() != c.waiting)
            return Fail(who + " got an answer to no request it is waiting for: " + text);
        if (!m.value("ok", false)) return Fail(who + "'s request was refused: " + text);
        c.waiting = 0;
        if (ping_) ++echoes_;
        Next(i);
    }

    bool Answered() const {
        return std::all_of(clients_.begin(), clients_.end(),
                           [](const Client& c) { return c.waiting == 0 && c.left == 0; });
    }
    bool Delivered() const {
        for (const Client& c : clients_)
            for (auto& [writer, heard] : c.heard)
                if (heard.next != clients_[static_cast<size_t>(writer)].written.size())
                    return false;
        return true;
    }
    // What a phase still waits for, for its failure.
    std::string Missing() const {
        int unanswered = 0, closed = 0;
        long long undelivered = 0;
        for (const Client& c : clients_) {
            unanswered += c.waiting != 0 || c.left > 0;
            closed += !c.open;
            for (auto& [writer, heard] : c.heard)
                undelivered += static_cast<long long>(
                    clients_[static_cast<size_t>(writer)].written.size() - heard.next);
        }
        return std::to_string(unanswered) + " clients wait for answers, " +
               std::to_string(undelivered) + " listener events are missing, " +
               std::to_string(closed) + " clients never opened";
    }

    std::vector<Client> clients_;
    bool stopping_ = false;
    bool ping_ = false;
    int attached_ = 0;
    long long events_ = 0, echoes_ = 0;
    std::vector<double> latencies_;
};

struct Figures {
    double rawFramesPerSecond = 0, eventsPerSecond = 0, writesPerSecond = 0;
    double loadMedian = 0, loadP99 = 0, idleMedian = 0, idleP99 = 0;
};
std::map<std::string, Figures> g_figures;

void Measure(benchmark::State& state, const std::string& name, const std::string& db,
             const std::string& folder) {
    if (!g_failure.empty()) return state.SkipWithError(g_failure.c_str());
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Swarm> clients;
    try {
        server = std::make_unique<ServerProcess>(db, folder + "/" + name + "-server.log");
        clients = std::make_unique<Swarm>(server->url());
    } catch (const std::exception& e) {
        Fail(name + ": " + e.what());
    }
    if (!g_failure.empty()) return state.SkipWithError(g_failure.c_str());
    Swarm& swarm = *clients;
    Figures f;
    for (auto _ : state) {
        const long long echoes0 = swarm.echoes();
        const double rawBefore = swarm.Round(true, kWrites);
        const long long events0 = swarm.events();
        const double writes = swarm.Round(false, kWrites);
        const long long events = swarm.events() - events0;
        const double rawAfter = swarm.Round(true, kWrites);
        const long long echoes = swarm.echoes() - echoes0;
        std::vector<double> load = std::move(swarm.latencies());
        swarm.latencies().clear();
        swarm.OneAtATime(kIdleWrites);
        const std::vector<double>& idle = swarm.latencies();
        if (!g_failure.empty()) break;
        if (events != static_cast<long long>(kClients) * kWrites * kListenersPerNode)
            Fail(name + ": " + std::to_string(events) + " listener events arrived");
        f.rawFramesPerSecond = static_cast<double>(echoes) / (rawBefore + rawAfter);
        f.eventsPerSecond = static_cast<double>(events) / writes;
        f.writesPerSecond = kClients * kWrites / writes;
        f.loadMedian = Percentile(load, 0.5);
        f.loadP99 = Percentile(load, 0.99);
        f.idleMedian = Percentile(idle, 0.5);
        f.idleP99 = Percentile(idle, 0.99);
        state.SetIterationTime(writes);
    }
    if (!g_failure.empty()) return state.SkipWithError(g_failure.c_str());
    g_figures[name] = f;
    state.counters["raw_frames_per_s"] = f.rawFramesPerSecond;
    state.counters["events_per_s"] = f.eventsPerSecond;
    state.counters["ratio"] = f.eventsPerSecond / f.rawFramesPerSecond;
    state.counters["p50_ms"] = f.loadMedian;
    state.counters["p99_ms"] = f.loadP99;
}

const std::string& Folder() {
    static const std::string folder = bench::MakeTempFolder("rigsmith-server-bench");
    return folder;
}

void BM_SQLite(benchmark::State& state) {
    Measure(state, "SQLite", "sqlite:" + Folder() + "/tree.db", Folder());
}

void BM_PostgreSQL(benchmark::State& state) {
    PrivatePostgres pg(true);
    if (!pg.ok()) {
        Fail("no private PostgreSQL: " + pg.why());
        return state.SkipWithError(g_failure.c_str());
    }
    Measure(state, "PostgreSQL", pg.Database("bench"), Folder());
}

}  // namespace

BENCHMARK(BM_SQLite)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PostgreSQL)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    rig::MainThread::MarkMainThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "\nrigsmith-server, %d clients each writing %d values to its node, %d listeners "
        "per node on other connections:\n",
        kClients, kWrites, kListenersPerNode);
    for (const auto& [name, f] : g_figures) {
        std::printf("  %s:\n", name.c_str());
        std::printf("    raw loop (ping, same frames):   %9.0f frames/s\n", f.rawFramesPerSecond);
        std::printf("    listener events:                %9.0f events/s (%.0f writes/s)\n",
                    f.eventsPerSecond, f.writesPerSecond);
        std::printf("    events / raw frames:            %9.3f\n",
                    f.eventsPerSecond / f.rawFramesPerSecond);
        std::printf("    write to listener, 200 writing: median %.2f ms, 99th percentile %.2f ms\n",
                    f.loadMedian, f.loadP99);
        std::printf("    write to listener, one at once: median %.2f ms, 99th percentile %.2f ms\n",
                    f.idleMedian, f.idleP99);
    }
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    if (!g_failure.empty()) {
        std::printf("\nFAILED: %s\n", g_failure.c_str());
        return 1;
    }
    return 0;
}
