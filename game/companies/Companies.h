#pragma once
// The company records as the cloud tree "CompaniesHandler" holds them (one `CompaniesSystem`
// for the whole node), and the read-only queries over them: ratings, the winner of a settled
// battle, the local player's reward and whether a result was shown on this device. The party
// that runs company battles (rigsmith-server) writes the battle, its result and the
// statistics; the game writes only memberships and investments (CompaniesController.h).
// This folder may include game/user and the subsystems below it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "game/core/MiniUser.h"

namespace Caseworks::Companies {

template <class V>
using OrderedMap = nlohmann::ordered_map<std::string, V>;

enum class CompanyParticipantRole : int { Participant = 0, Moder = 1, Owner = 2 };

class CompanyParticipant {
public:
    MiniUser user;
    std::string company;
    CompanyParticipantRole role = CompanyParticipantRole::Participant;

    CompanyParticipant() = default;
    CompanyParticipant(MiniUser u, std::string c, CompanyParticipantRole r)
        : user(std::move(u)), company(std::move(c)), role(r) {}
    void SetRole(CompanyParticipantRole r) { role = r; }

    template <class V>
    void Fields(V& v) {
        v("user", user);
        v("company", company);
        v("role", role);
    }
};

class CompanyStatistics {
public:
    int32_t level = 1;
    int32_t summaryReputation = 0;
    int32_t cups = 0;

    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("summaryReputation", summaryReputation);
        v("cups", cups);
    }
};

class Company {
public:
    std::string name;
    OrderedMap<CompanyParticipant> participants;
    CompanyStatistics stats;
    OrderedMap<float> qReward;
    OrderedMap<float> invests;

    Company() = default;
    explicit Company(std::string n) : name(std::move(n)) {}

    // The sum of every entry of `invests`, former members' included.
    float GetSummaryInvests() const;
    int GetSlotsLimit() const { return stats.level * 50; }
    // The member of that hash, or null.
    const CompanyParticipant* Find(const std::string& hash) const;
    CompanyParticipant* Find(const std::string& hash);
    bool HasOwner() const;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("participants", participants);
        v("stats", stats);
        v("qReward", qReward);
        v("invests", invests);
    }
};

class CompanySummaryRatingInformation {
public:
    std::string companyName;
    float summaryRating = 0;

    CompanySummaryRatingInformation() = default;
    CompanySummaryRatingInformation(std::string n, float r)
        : companyName(std::move(n)), summaryRating(r) {}

    template <class V>
    void Fields(V& v) {
        v("companyName", companyName);
        v("summaryRating", summaryRating);
    }
};

class ParticipantInvestmentInformation {
public:
    CompanyParticipant participant;
    float investment = 0;
};

// Dates are ISO 8601 text ("yyyy-MM-ddTHH:mm:ss.FFFFFFFK"), compared as plain calendar values.
class CompaniesBattle {
public:
    std::string battleId;
    bool battleStarted = false;
    std::string startTime;
    std::string endTime;
    float rewardBTC = 30;

    // A battle not started: a new id, both times `now`, a prize of 30.
    static CompaniesBattle Create(rig::DateTime now);
    // A running battle with a new id.
    static CompaniesBattle Create(rig::DateTime start, rig::DateTime end, float reward);

    void StartBattle(rig::DateTime start, rig::TimeSpan duration, float reward);
    rig::DateTime StartTime() const;
    rig::DateTime EndTime() const;
    static std::string DateText(rig::DateTime value);

    template <class V>
    void Fields(V& v) {
        v("battleId", battleId);
        v("battleStarted", battleStarted);
        v("startTime", startTime);
        v("endTime", endTime);
        v("rewardBTC", rewardBTC);
    }
};

class CompanyBattleResults {
public:
    std::string battleId;
    std::vector<CompanySummaryRatingInformation> companiesRating;
    std::optional<OrderedMap<float>> participantsReward;
    float reward = 0;

    // The first entry holding the largest rating ("" for an empty list).
    std::string GetWinnerCompany() const;
    // The share owed to `hash` when above 0, else 0.
    float GetPlayerReward(const std::string& hash) const;
    // Whether this device showed the result (the preference "BattleResultViewed_" + id).
    bool IsViewed() const;
    void View() const;
    std::string ViewedKey() const { return "BattleResultViewed_" + battleId; }

    template <class V>
    void Fields(V& v) {
        v("battleId", battleId);
        v("companiesRating", companiesRating);
        v("participantsReward", participantsReward);
        v("reward", reward);
    }
};

class CompaniesSystem {
public:
    // The fixed companies, in map order.
    static const std::vector<std::string>& CompanyNames();
    // The app version a node without "actualVersion" stands for (the running app's).
    static std::string AppVersion();

    std::string actualVersion;
    CompaniesBattle battle;
    std::optional<CompanyBattleResults> battleResult;
    OrderedMap<Company> companies;
    std::vector<std::string> companiesWeekRating;
    std::vector<CompanyParticipant> participantsWeekRating;

    // The 17 companies, the app's version and a battle not started at `now`.
    static CompaniesSystem Create(rig::DateTime now);
    // The node's JSON laid over a new system (companies keep CompanyNames order; unknown
    // names follow). Nothing when the text is not a readable node.
    static std::optional<CompaniesSystem> Parse(const std::string& json, rig::DateTime now);

    Company* GetCompany(const std::string& name);
    const Company* GetCompany(const std::string& name) const;

    bool IsParticipant(const std::string& hash) const;
    Company* GetUserCompany(const std::string& hash);
    const Company* GetUserCompany(const std::string& hash) const;

    std::vector<CompanySummaryRatingInformation> GetCompaniesRating() const;
    std::vector<CompanySummaryRatingInformation> GetTotalCompaniesRating() const;
    std::vector<ParticipantInvestmentInformation> GetParticipantsRating() const;
    // The result of the current battle, by the prize rule: the winner's investors share the
    // prize pool in proportion to their investments.
    CompanyBattleResults GetResults() const;

    template <class V>
    void Fields(V& v) {
        v("actualVersion", actualVersion);
        v("battle", battle);
        v("battleResult", battleResult);
        v("companies", companies);
        v("companiesWeekRating", companiesWeekRating);
        v("participantsWeekRating", participantsWeekRating);
    }
};

// Descending exchange sort: only a strictly smaller left value swaps, so ties keep their order.
template <class T, class Key>
void RankDescending(std::vector<T>& list, Key key) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (key(list[i]) < key(list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
}

// "{days}D {hours}:{minutes}:{seconds}" without leading zeros.
std::string CountdownText(rig::TimeSpan left);

}  // namespace Caseworks::Companies
