#pragma once
// The party that runs company battles: it keeps the companies tree "CompaniesHandler" (the 17
// companies, the version gate, the battle, the last result, the statistics) and runs battles
// on a schedule. A battle lasts `battleSeconds`; when its end has passed, the result is
// written (the winner is the company with the largest sum of investments, the first of
// equals in the fixed company order; its investors share the prize pool in proportion to what
// they invested), the winner gains a cup, each company's all-time rating gains its battle
// total, and a battle not started stands until `pauseSeconds` later, when the next one starts
// with every investment cleared.
//
// The steps are pure (tree in, changes out) and run by the core in one write transaction
// each, so the schedule is the same on SQLite and with several processes on PostgreSQL.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/DateTime.h"
#include "server/Core.h"

namespace rig::server {

struct CompanyBattleSchedule {
    double battleSeconds = 7 * 24 * 3600.0;
    double pauseSeconds = 3600;
    float rewardBTC = 30;
    // The app version the tree asks for ("actualVersion"); "" leaves the gate open.
    std::string version;
    // How often the schedule is looked at.
    double tickSeconds = 1;
};

class CompanyBattles {
public:
    // The companies in their fixed order (the order that breaks ties).
    static const std::vector<std::string>& CompanyNames();

    // What to write so that the tree holds every company, the version and a battle.
    static std::vector<CloudChange> Seed(const std::optional<json>& handler,
                                         const CompanyBattleSchedule& schedule, DateTime now);
    // What to write at `now`: a result for a battle that has ended, or a new battle once the
    // pause after the last one has passed; nothing otherwise.
    static std::vector<CloudChange> Step(const std::optional<json>& handler,
                                         const CompanyBattleSchedule& schedule, DateTime now);
    // The result of the battle in `handler` (read form: arrays as arrays).
    static json Results(const json& handler);
    // Dates as the tree keeps them (UTC, no zone letter: a plain calendar value).
    static std::string DateText(DateTime value);
    static std::optional<DateTime> ReadDate(const json& value);

    CompanyBattles(Core& core, CompanyBattleSchedule schedule, LogFn log);
    ~CompanyBattles();
    void Start();
    void Stop();

private:
    void Run();

    Core& core_;
    CompanyBattleSchedule schedule_;
    LogFn log_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace rig::server
