// rigsmith-server: serves the shared cloud tree to the games over WebSocket.
//
//   rigsmith-server [--host 127.0.0.1] [--port 9400] [--db sqlite:rigsmith-server.db |
//                   --db postgresql://user@host:port/database] [--rules FILE] [--threads N]
//                   [--max-message-bytes N] [--writes-per-second N] [--listens-per-second N]
//
// Prints "listening on ws://HOST:PORT/" once it serves; the log goes to standard error.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include "server/Core.h"
#include "server/Network.h"

namespace {

// Log is handed to both the core and the endpoint, and the endpoint runs several threads, so the
// lock keeps one line from being mixed into another.
std::mutex logMutex;

void Log(const std::string& text) {
    std::lock_guard lock(logMutex);
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::tm tm{};
    // gmtime_r fills the caller's own tm instead of a shared static one, and it gives UTC, which
    // the Z at the end of the stamp promises. The text takes 20 characters and a terminator, so 32
    // bytes are enough.
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::cerr << "[" << stamp << "] " << text << std::endl;
}

// Resolves the program path as it was typed against the working directory: bin/rigsmith-server run
// from /srv looks for /srv/bin/rules.json. Without that file the path compiled in as
// RIGSMITH_SERVER_RULES is used.
std::string DefaultRules(const char* argv0) {
    std::error_code ec;
    auto beside = std::filesystem::absolute(argv0, ec).parent_path() / "rules.json";
    if (!ec && std::filesystem::exists(beside)) return beside.string();
    return RIGSMITH_SERVER_RULES;
}

int Usage(const std::string& why) {
    std::cerr << "rigsmith-server: " << why
              << "\nusage: rigsmith-server [--host ADDRESS] [--port N] [--db sqlite:FILE | --db "
                 "postgresql://...] [--rules FILE] [--threads N] [--max-message-bytes N] "
                 "[--writes-per-second N] [--listens-per-second N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", db = "sqlite:rigsmith-server.db", rules = DefaultRules(argv[0]);
    long port = 9400, threads = 2;
    rig::server::Limits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The comma prints the usage, drops its 2 and returns 0, since asking for help is not an
        // error.
        if (arg == "--help") return Usage("serves the cloud tree"), 0;
        // Every option except --help takes a value, so a lone last argument is refused before its
        // name is looked at.
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        try {
            if (arg == "--host")
                host = value;
            else if (arg == "--port")
                port = std::stol(value);
            else if (arg == "--db")
                db = value;
            else if (arg == "--rules")
                rules = value;
            else if (arg == "--threads")
                threads = std::stol(value);
            else if (arg == "--max-message-bytes")
                limits.maxMessageBytes = std::stoul(value);
            else if (arg == "--writes-per-second")
                limits.writesPerSecond = std::stod(value);
            else if (arg == "--listens-per-second")
                limits.listensPerSecond = std::stod(value);
            else
                return Usage("unknown option " + arg);
        } catch (const std::exception&) {
            // stol, stoul and stod throw on text without a number and on one out of range; both
            // end here.
            return Usage(arg + " takes a number");
        }
    }
    // Checked while still a long, because the later cast to uint16_t would turn 65536 into 0.
    if (port < 0 || port > 65535) return Usage("the port is 0 to 65535");
    if (threads < 1 || threads > 64) return Usage("threads are 1 to 64");

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Threads inherit the signal mask, so this must come before any are started. Otherwise SIGINT
    // or SIGTERM could end the process in another thread instead of waiting for sigwait.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection the other side has closed then fails with an error instead of
    // killing the process.
    signal(SIGPIPE, SIG_IGN);

    try {
        auto store = rig::server::OpenStore(db);
        // Read now because the next line moves the store away.
        const std::string what = store->Describe();
        rig::server::Core core(std::move(store), rig::server::Rules::Load(rules), Log);
        core.Start();
        rig::server::Endpoint endpoint(core, limits, Log);
        endpoint.Start(host, static_cast<uint16_t>(port), static_cast<int>(threads));
        Log("serving the tree kept in " + what + " with the rules of " + rules);
        // Printed only after Start has returned, with the port the endpoint reports, and flushed
        // by endl so that a parent process reading a pipe sees it at once.
        std::cout << "listening on ws://" << host << ":" << endpoint.port() << "/" << std::endl;
        int signal = 0;
        sigwait(&stop, &signal);
        Log("stopping");
        // Stops in the reverse order of starting, so the endpoint is down before the core it was
        // built on.
        endpoint.Stop();
        core.Stop();
    } catch (const std::exception& e) {
        // A failure to open the store, load the rules or start serving exits with 1, while a bad
        // command line exits with 2.
        Log(std::string("cannot serve: ") + e.what());
        return 1;
    }
    return 0;
}
