// rigsmith-server: serves the shared cloud tree to the games over WebSocket, and the code trade
// and the benchmark battle on ports of their own.
//
//   rigsmith-server [--host 127.0.0.1] [--port 9400] [--db sqlite:rigsmith-server.db |
//                   --db postgresql://user@host:port/database] [--rules FILE] [--threads N]
//                   [--max-message-bytes N] [--writes-per-second N] [--listens-per-second N]
//                   [--trading-port 8081 | --trading-port off]
//                   [--battle-port 8080 | --battle-port off] [--battle-duration SECONDS]
//                   [--battle-grace SECONDS] [--battle-confirm SECONDS]
//                   [--company-battle-seconds S] [--company-battle-pause S]
//                   [--company-battle-reward BTC] [--company-version TEXT]
//
// The company battles run on that schedule (a week, an hour's pause, 30 BTC by default); a
// battle length of 0 runs none.
//
// Prints "trading on ws://HOST:PORT/KVLTrading", "battle on ws://HOST:PORT/Arc/1/KVLBattle" and
// then "listening on ws://HOST:PORT/" once it serves; the log goes to standard error.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "server/CompanyBattles.h"
#include "server/Core.h"
#include "server/Network.h"
#include "server/battle/BattleEndpoint.h"
#include "server/trading/TradingEndpoint.h"

namespace {

std::mutex logMutex;

void Log(const std::string& text) {
    std::lock_guard lock(logMutex);
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::cerr << "[" << stamp << "] " << text << std::endl;
}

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
                 "[--writes-per-second N] [--listens-per-second N] [--trading-port N|off] "
                 "[--battle-port N|off] [--battle-duration SECONDS] [--battle-grace SECONDS] "
                 "[--battle-confirm SECONDS] [--company-battle-seconds S] "
                 "[--company-battle-pause S] [--company-battle-reward BTC] "
                 "[--company-version TEXT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", db = "sqlite:rigsmith-server.db", rules = DefaultRules(argv[0]);
    long port = 9400, threads = 2, tradingPort = 8081, battlePort = 8080;
    rig::server::Limits limits;
    rig::server::BattleSettings battle;
    rig::server::CompanyBattleSchedule battles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return Usage("serves the cloud tree"), 0;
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
            else if (arg == "--trading-port")
                tradingPort = value == "off" ? -1 : std::stol(value);
            else if (arg == "--battle-port")
                battlePort = value == "off" ? -1 : std::stol(value);
            else if (arg == "--battle-duration")
                battle.durationSeconds = std::stoi(value);
            else if (arg == "--battle-grace")
                battle.graceSeconds = std::stod(value);
            else if (arg == "--battle-confirm")
                battle.confirmSeconds = std::stod(value);
            else if (arg == "--company-battle-seconds")
                battles.battleSeconds = std::stod(value);
            else if (arg == "--company-battle-pause")
                battles.pauseSeconds = std::stod(value);
            else if (arg == "--company-battle-reward")
                battles.rewardBTC = std::stof(value);
            else if (arg == "--company-version")
                battles.version = value;
            else
                return Usage("unknown option " + arg);
        } catch (const std::exception&) {
            return Usage(arg + " takes a number");
        }
    }
    if (port < 0 || port > 65535) return Usage("the port is 0 to 65535");
    if (threads < 1 || threads > 64) return Usage("threads are 1 to 64");
    if (tradingPort < -1 || tradingPort > 65535)
        return Usage("the trading port is 0 to 65535 or off");
    if (battlePort < -1 || battlePort > 65535) return Usage("the battle port is 0 to 65535 or off");
    if (battle.durationSeconds < 1 || battle.graceSeconds < 0 || battle.confirmSeconds <= 0)
        return Usage("the battle's times are positive");
    if (!(battles.battleSeconds >= 0) || !(battles.pauseSeconds >= 0) || !(battles.rewardBTC >= 0))
        return Usage("the company battle's length, pause and reward are not below 0");
    // Short battles (tests) are looked at often enough to end close to their time.
    battles.tickSeconds = std::clamp(battles.battleSeconds / 10, 0.05, 1.0);

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        auto store = rig::server::OpenStore(db);
        const std::string what = store->Describe();
        rig::server::Core core(std::move(store), rig::server::Rules::Load(rules), Log);
        core.Start();
        std::unique_ptr<rig::server::CompanyBattles> companyBattles;
        if (battles.battleSeconds > 0) {
            companyBattles = std::make_unique<rig::server::CompanyBattles>(core, battles, Log);
            companyBattles->Start();
        }
        rig::server::Endpoint endpoint(core, limits, Log);
        endpoint.Start(host, static_cast<uint16_t>(port), static_cast<int>(threads));
        rig::server::TradingServer trading(Log);
        rig::server::TradingEndpoint tradingEndpoint(trading, limits.maxMessageBytes, Log);
        if (tradingPort >= 0) {
            tradingEndpoint.Start(host, static_cast<uint16_t>(tradingPort));
            std::cout << "trading on ws://" << host << ":" << tradingEndpoint.port()
                      << rig::server::kTradingPath << std::endl;
        }
        rig::server::BattleServer battleServer(battle, Log);
        rig::server::BattleEndpoint battleEndpoint(battleServer, limits.maxMessageBytes, Log);
        if (battlePort >= 0) {
            battleEndpoint.Start(host, static_cast<uint16_t>(battlePort));
            std::cout << "battle on ws://" << host << ":" << battleEndpoint.port()
                      << rig::server::kBattlePath << std::endl;
        }
        Log("serving the tree kept in " + what + " with the rules of " + rules);
        std::cout << "listening on ws://" << host << ":" << endpoint.port() << "/" << std::endl;
        int signal = 0;
        sigwait(&stop, &signal);
        Log("stopping");
        tradingEndpoint.Stop();
        battleEndpoint.Stop();
        endpoint.Stop();
        if (companyBattles) companyBattles->Stop();
        core.Stop();
    } catch (const std::exception& e) {
        Log(std::string("cannot serve: ") + e.what());
        return 1;
    }
    return 0;
}
