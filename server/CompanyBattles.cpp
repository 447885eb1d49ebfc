/*
 * Seeds the companies tree and drives the battles from a timer thread. Start hands the core a
 * seeding job and then begins Run, which hands over a Step job per tick. Both jobs load the tree
 * and return a list of changes instead of writing themselves. Step settles a running battle
 * through Results or opens the next one, so the schedule's progress lives in the stored battle
 * node and not in this object. Stop ends the thread, and the destructor calls it too.
 */
#include "server/CompanyBattles.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <random>

namespace rig::server {
namespace {

const CloudPath kHandler{"CompaniesHandler"};

CloudPath At(std::initializer_list<std::string> keys) {
    CloudPath p = kHandler;
    p.insert(p.end(), keys);
    return p;
}

std::string NewBattleId() {
    static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id;
    for (int i = 0; i < 5; ++i) id += digits[pick(gen)];
    return id;
}

// A missing or non-numeric value counts as 0, so one odd entry does not make a settlement throw.
double Number(const json& v) {
    return v.is_number() ? v.get<double>() : 0.0;
}

double SumOf(const json& invests) {
    double sum = 0;
    if (invests.is_object())
        for (auto& [hash, value] : invests.items()) sum += Number(value);
    return sum;
}

// Returns a reference into `object`, which must outlive it, or to a shared null when there is no
// such key or no object. Lookups can therefore be nested without checks in between.
const json& Member(const json& object, const char* key) {
    static const json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The companies in tie order: the fixed ones first, then any other in key order.
std::vector<std::string> Order(const json& companies) {
    std::vector<std::string> names;
    for (auto& n : CompanyBattles::CompanyNames())
        if (companies.is_object() && companies.contains(n)) names.push_back(n);
    if (companies.is_object())
        for (auto& [name, c] : companies.items())
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

void Put(std::vector<CloudChange>& out, CloudPath path, const json& value) {
    std::optional<json> stored;
    if (!CloudNormalize(value, path.size(), stored).empty())
        throw std::runtime_error("a value the tree cannot keep at " + CloudPathText(path));
    out.push_back({std::move(path), std::move(stored)});
}

// The prize is copied into the battle node, where Results reads it, so a changed schedule does not
// alter the prize of a battle already written.
json Battle(bool started, DateTime start, DateTime end, float reward) {
    return json{{"battleId", NewBattleId()},
                {"battleStarted", started},
                {"startTime", CompanyBattles::DateText(start)},
                {"endTime", CompanyBattles::DateText(end)},
                {"rewardBTC", reward}};
}

}  // namespace

const std::vector<std::string>& CompanyBattles::CompanyNames() {
    static const std::vector<std::string> names = {
        "GIGABATE", "ASROOK", "AVIDIA",  "ASOS",  "NSI",    "COOLERMOSTER",
        "RMD",      "GODRAM", "INTOL",   "SGATE", "ZALMVN", "DEEPCOL",
        "SAMSANG",  "HVPERX", "AEROCOL", "NZXN",  "DW"};
    return names;
}

std::string CompanyBattles::DateText(DateTime value) {
    return value.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFF");
}

// Gives nothing for a value that is no text or does not parse; Step treats that as an end already
// passed.
std::optional<DateTime> CompanyBattles::ReadDate(const json& value) {
    DateTime d;
    if (!value.is_string() || !DateTime::TryParse(value.get<std::string>(), d)) return std::nullopt;
    return DateTime(d.Ticks());
}

// Adds what is missing and leaves stored companies and a stored battle alone, so a restart does
// not reset them.
std::vector<CloudChange> CompanyBattles::Seed(const std::optional<json>& stored,
                                              const CompanyBattleSchedule& schedule, DateTime now) {
    const json handler = stored ? CloudExport(*stored) : json::object();
    std::vector<CloudChange> out;
    const json& companies = Member(handler, "companies");
    for (auto& name : CompanyNames())
        if (!companies.is_object() || !companies.contains(name))
            Put(out, At({"companies", name}),
                {{"name", name}, {"stats", {{"level", 1}, {"summaryReputation", 0}, {"cups", 0}}}});
    if (!schedule.version.empty() && Member(handler, "actualVersion") != json(schedule.version))
        Put(out, At({"actualVersion"}), schedule.version);
    if (Member(handler, "battle").is_null()) {
        // A battle not started whose pause is over: the first one starts at the next step.
        const DateTime past = now.AddSeconds(-schedule.pauseSeconds);
        Put(out, At({"battle"}), Battle(false, past, past, schedule.rewardBTC));
    }
    return out;
}

// Sums the investments per company, ranks the totals and splits the prize. Indexing `companies` by
// name works because Order returns names that are present there.
json CompanyBattles::Results(const json& handler) {
    const json& companies = Member(handler, "companies");
    struct Entry {
        std::string name;
        double total;
    };
    std::vector<Entry> rating;
    for (auto& name : Order(companies))
        rating.push_back({name, SumOf(Member(companies[name], "invests"))});
    // Descending exchange sort: equal totals keep the fixed order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < rating.size(); ++i)
            if (rating[i].total < rating[i + 1].total) {
                std::swap(rating[i], rating[i + 1]);
                swapped = true;
            }
    }
    const json& battle = Member(handler, "battle");
    const double reward = Number(Member(battle, "rewardBTC"));
    json result = {{"battleId",
                    Member(battle, "battleId").is_string() ? Member(battle, "battleId") : json("")},
                   {"companiesRating", json::array()},
                   {"participantsReward", json::object()},
                   {"reward", reward}};
    for (auto& e : rating)
        result["companiesRating"].push_back({{"companyName", e.name}, {"summaryRating", e.total}});
    // With no companies or a top total of 0 nobody is paid, which also keeps the division below
    // from dividing by 0.
    if (rating.empty() || !(rating.front().total > 0)) return result;
    const json& winner = companies[rating.front().name];
    const json& invests = Member(winner, "invests");
    const json& members = Member(winner, "participants");
    if (members.is_object())
        for (auto& [hash, m] : members.items()) {
            // A prize of 30, a winning total of 200 and an investment of 50 give 50 / 200 * 30 =
            // 7.5. The total covers all the company's investments, while shares go to the hashes
            // listed under participants.
            const double v = Number(Member(invests, hash.c_str()));
            if (v > 0) result["participantsReward"][hash] = v / rating.front().total * reward;
        }
    return result;
}

// A missing battle, or a flag that is not the boolean true, counts as not started. A missing tree
// gives no changes.
std::vector<CloudChange> CompanyBattles::Step(const std::optional<json>& stored,
                                              const CompanyBattleSchedule& schedule, DateTime now) {
    std::vector<CloudChange> out;
    if (!stored) return out;
    const json handler = CloudExport(*stored);
    const json& battle = Member(handler, "battle");
    const bool started = Member(battle, "battleStarted") == json(true);
    const auto end = ReadDate(Member(battle, "endTime"));
    const json& companies = Member(handler, "companies");
    if (started) {
        // The end instant still belongs to the battle. A started battle with an unreadable end is
        // settled at once.
        if (end && now <= *end) return out;
        // Settling does not clear the investments; they stay in the tree until the next battle
        // starts.
        const json result = Results(handler);
        Put(out, At({"battleResult"}), result);
        Put(out, At({"battle"}), Battle(false, now, now, schedule.rewardBTC));
        const auto& rating = result["companiesRating"];
        for (auto& entry : rating) {
            const std::string name = entry["companyName"];
            const json& stats = Member(companies[name], "stats");
            const double total = Number(entry["summaryRating"]);
            // Every company with investments gains here, not just the winner. The total is rounded
            // to a whole number: 10 stored and a total of 99.5 give 110.
            if (total > 0)
                Put(out, At({"companies", name, "stats", "summaryReputation"}),
                    static_cast<long long>(Number(Member(stats, "summaryReputation")) +
                                           std::llround(total)));
        }
        // The rating is sorted, so entry 0 is the winner; a battle without investments gives no
        // cup.
        if (!rating.empty() && Number(rating[0]["summaryRating"]) > 0) {
            const std::string name = rating[0]["companyName"];
            Put(out, At({"companies", name, "stats", "cups"}),
                static_cast<long long>(Number(Member(Member(companies[name], "stats"), "cups"))) +
                    1);
        }
        return out;
    }
    // The pause counts from the stored end, which settling sets to its own time, not to the
    // planned end.
    if (end && now < end->AddSeconds(schedule.pauseSeconds)) return out;
    Put(out, At({"battle"}),
        Battle(true, now, now.AddSeconds(schedule.battleSeconds), schedule.rewardBTC));
    for (auto& name : Order(companies))
        if (!Member(companies[name], "invests").is_null())
            out.push_back({At({"companies", name, "invests"}), std::nullopt});
    return out;
}

CompanyBattles::CompanyBattles(Core& core, CompanyBattleSchedule schedule, LogFn log)
    : core_(core), schedule_(std::move(schedule)), log_(std::move(log)) {}

CompanyBattles::~CompanyBattles() {
    Stop();
}

// Hands the seeding over before the thread exists, so no Step job is handed over ahead of it. The
// job captures a copy of the schedule and does not need `this`.
void CompanyBattles::Start() {
    const CompanyBattleSchedule schedule = schedule_;
    core_.RunJob(
        [schedule](const Core::Loader& load) {
            return Seed(load(kHandler), schedule, DateTime::UtcNow());
        },
        "seeding the companies");
    thread_ = std::thread([this] { Run(); });
}

// The flag is set under the lock so that the waiting thread cannot miss it. The lock is released
// before the join because Run needs it to wake up. A second call finds nothing to join.
void CompanyBattles::Stop() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CompanyBattles::Run() {
    const auto tick = std::chrono::duration<double>(schedule_.tickSeconds);
    while (true) {
        {
            std::unique_lock lock(m_);
            // True means stopping and false that the tick ran out, so the first step comes one
            // tick after the start.
            if (cv_.wait_for(lock, tick, [&] { return stop_; })) return;
        }
        const CompanyBattleSchedule schedule = schedule_;
        LogFn log = log_;
        core_.RunJob(
            [schedule, log](const Core::Loader& load) {
                auto changes = Step(load(kHandler), schedule, DateTime::UtcNow());
                // Settling also writes a battle, but with battleStarted false, so it logs one
                // line. A removal has no value, hence the test of `c.value`.
                for (auto& c : changes)
                    if (c.path.size() == 2 && c.path[1] == "battleResult")
                        log("company battle settled");
                    else if (c.path.size() == 2 && c.path[1] == "battle" && c.value &&
                             c.value->value("battleStarted", false))
                        log("company battle started");
                return changes;
            },
            "the company battle schedule");
    }
}

}  // namespace rig::server
