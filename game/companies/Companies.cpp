/*
 * Builds, parses and queries the companies tree, without any network access. Parse turns the
 * stored JSON into a CompaniesSystem by laying it over the one that Create makes, and the ratings
 * are then computed from the companies' investments. GetResults goes on from there: it ranks the
 * companies, takes the winner and divides the prize among that company's members. Map order
 * matters throughout, because it settles ties. Only the mark that a result was shown is kept
 * outside the tree, in the device's preferences.
 */
#include "game/companies/Companies.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Application.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/EditorHelper.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Companies {

float Company::GetSummaryInvests() const {
    float sum = 0;
    for (auto& [hash, value] : invests) sum += value;
    return sum;
}

const CompanyParticipant* Company::Find(const std::string& hash) const {
    auto it = participants.find(hash);
    return it == participants.end() ? nullptr : &it->second;
}

CompanyParticipant* Company::Find(const std::string& hash) {
    auto it = participants.find(hash);
    return it == participants.end() ? nullptr : &it->second;
}

bool Company::HasOwner() const {
    for (auto& [hash, p] : participants)
        if (p.role == CompanyParticipantRole::Owner) return true;
    return false;
}

std::string CompaniesBattle::DateText(rig::DateTime value) {
    return value.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK");
}

CompaniesBattle CompaniesBattle::Create(rig::DateTime now) {
    CompaniesBattle b;
    b.battleId = EditorHelper::createUserHash(5);
    b.startTime = b.endTime = DateText(now);
    return b;
}

CompaniesBattle CompaniesBattle::Create(rig::DateTime start, rig::DateTime end, float reward) {
    CompaniesBattle b;
    b.battleId = EditorHelper::createUserHash(5);
    b.battleStarted = true;
    b.startTime = DateText(start);
    b.endTime = DateText(end);
    b.rewardBTC = reward;
    return b;
}

void CompaniesBattle::StartBattle(rig::DateTime start, rig::TimeSpan duration, float reward) {
    // The battle id is left alone, so a battle made by Create(now) keeps its id when it starts,
    // and results copied from it carry the same one.
    startTime = DateText(start);
    endTime = DateText(start + duration);
    rewardBTC = reward;
    battleStarted = true;
}

namespace {
// A time read as a plain calendar value (no zone conversion); an unreadable text is the
// earliest date, so a battle with a broken end reads as ended.
rig::DateTime Plain(const std::string& text) {
    rig::DateTime d;
    if (!rig::DateTime::TryParse(text, d)) return rig::DateTime();
    return rig::DateTime(d.Ticks());
}
}  // namespace

rig::DateTime CompaniesBattle::StartTime() const {
    return Plain(startTime);
}

rig::DateTime CompaniesBattle::EndTime() const {
    return Plain(endTime);
}

std::string CompanyBattleResults::GetWinnerCompany() const {
    if (companiesRating.empty()) return "";
    // Starting from the first rating instead of 0 keeps the search right for negative values too.
    // With 500, 750, 750 the top is 750 and the second entry wins, as the first to hold it. The
    // exact float comparison works because `top` is a copy of one of the ratings.
    float top = companiesRating.front().summaryRating;
    for (auto& r : companiesRating) top = std::max(top, r.summaryRating);
    for (auto& r : companiesRating)
        if (r.summaryRating == top) return r.companyName;
    // Reached only when the first rating is NaN, which equals nothing.
    return "";
}

float CompanyBattleResults::GetPlayerReward(const std::string& hash) const {
    if (!participantsReward) return 0;
    auto it = participantsReward->find(hash);
    // Written as !(x > 0) so that a NaN share also counts as nothing.
    if (it == participantsReward->end() || !(it->second > 0)) return 0;
    return it->second;
}

bool CompanyBattleResults::IsViewed() const {
    return rig::PlayerPrefs::HasKey(ViewedKey());
}

void CompanyBattleResults::View() const {
    rig::PlayerPrefs::SetInt(ViewedKey(), 1);
}

const std::vector<std::string>& CompaniesSystem::CompanyNames() {
    // The order is part of the behaviour: Create fills the map in this order, and companies with
    // equal ratings keep it, so an earlier name wins a tie.
    static const std::vector<std::string> names = {
        "GIGABATE", "ASROOK", "AVIDIA",  "ASOS",  "NSI",    "COOLERMOSTER",
        "RMD",      "GODRAM", "INTOL",   "SGATE", "ZALMVN", "DEEPCOL",
        "SAMSANG",  "HVPERX", "AEROCOL", "NZXN",  "DW"};
    return names;
}

std::string CompaniesSystem::AppVersion() {
    return rig::Application::version();
}

CompaniesSystem CompaniesSystem::Create(rig::DateTime now) {
    CompaniesSystem s;
    s.actualVersion = AppVersion();
    s.battle = CompaniesBattle::Create(now);
    for (auto& name : CompanyNames()) s.companies.emplace(name, Company(name));
    return s;
}

std::optional<CompaniesSystem> CompaniesSystem::Parse(const std::string& json, rig::DateTime now) {
    // With exceptions turned off, broken text gives a discarded value instead of a throw.
    auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
    // A JSON null is accepted and gives a fresh system; CompaniesController::Load passes it for a
    // node that does not exist.
    if (doc.is_discarded() || !(doc.is_object() || doc.is_null())) return std::nullopt;
    CompaniesSystem s = Create(now);
    if (doc.is_null()) return s;
    // The record overlay keeps the members the node lacks; the companies are laid over the 17
    // by name so that their order stays the fixed one.
    nlohmann::ordered_json companies;
    if (doc.contains("companies")) {
        companies = doc["companies"];
        doc.erase("companies");
    }
    auto read = JSON::TryFrom<CompaniesSystem>(doc.dump());
    if (!read) return std::nullopt;
    read->companies = std::move(s.companies);
    // The default is used only for a member that is missing altogether; an "actualVersion" that is
    // present but empty stays empty.
    if (!doc.contains("actualVersion")) read->actualVersion = s.actualVersion;
    if (!doc.contains("battle")) read->battle = s.battle;
    // A missing or non-object "companies" leaves the fixed companies without members or
    // investments.
    if (companies.is_object()) {
        for (auto& [name, value] : companies.items()) {
            auto company = JSON::TryFrom<Company>(value.dump());
            // One unreadable company rejects the whole tree, so that callers never work on a
            // partial one.
            if (!company) return std::nullopt;
            // The map key overrides the "name" stored inside the company, so lookups by key and
            // the name shown always agree.
            company->name = name;
            // A known name is replaced in its old position; a new one is appended at the end.
            read->companies[name] = std::move(*company);
        }
    }
    return read;
}

Company* CompaniesSystem::GetCompany(const std::string& name) {
    auto it = companies.find(name);
    return it == companies.end() ? nullptr : &it->second;
}

const Company* CompaniesSystem::GetCompany(const std::string& name) const {
    auto it = companies.find(name);
    return it == companies.end() ? nullptr : &it->second;
}

bool CompaniesSystem::IsParticipant(const std::string& hash) const {
    return GetUserCompany(hash) != nullptr;
}

Company* CompaniesSystem::GetUserCompany(const std::string& hash) {
    // If a hash were in several companies, the first in map order would be the answer.
    for (auto& [name, c] : companies)
        if (c.Find(hash)) return &c;
    return nullptr;
}

const Company* CompaniesSystem::GetUserCompany(const std::string& hash) const {
    for (auto& [name, c] : companies)
        if (c.Find(hash)) return &c;
    return nullptr;
}

std::vector<CompanySummaryRatingInformation> CompaniesSystem::GetCompaniesRating() const {
    std::vector<CompanySummaryRatingInformation> list;
    for (auto& [name, c] : companies) list.emplace_back(name, c.GetSummaryInvests());
    // Investments of 250, 1000 and 250 come out as 1000 and then the two 250s in map order.
    RankDescending(list, [](const auto& r) { return r.summaryRating; });
    return list;
}

std::vector<CompanySummaryRatingInformation> CompaniesSystem::GetTotalCompaniesRating() const {
    std::vector<CompanySummaryRatingInformation> list;
    for (auto& [name, c] : companies)
        list.emplace_back(name, static_cast<float>(c.stats.summaryReputation));
    RankDescending(list, [](const auto& r) { return r.summaryRating; });
    return list;
}

std::vector<ParticipantInvestmentInformation> CompaniesSystem::GetParticipantsRating() const {
    std::vector<ParticipantInvestmentInformation> list;
    for (auto& [name, c] : companies)
        for (auto& [hash, p] : c.participants) {
            // A member without an investment entry is listed with 0. An entry whose owner is no
            // longer a member does not appear here, though it counts in the company's sum.
            auto it = c.invests.find(hash);
            list.push_back({p, it == c.invests.end() ? 0.0f : it->second});
        }
    RankDescending(list, [](const auto& r) { return r.investment; });
    return list;
}

CompanyBattleResults CompaniesSystem::GetResults() const {
    CompanyBattleResults r;
    r.battleId = battle.battleId;
    r.companiesRating = GetCompaniesRating();
    r.reward = battle.rewardBTC;
    // The map is created before the early returns, so a result without winners holds an empty map
    // and not an absent one.
    r.participantsReward.emplace();
    const std::string winner = r.GetWinnerCompany();
    const Company* c = GetCompany(winner);
    if (!c) return r;
    const float total = c->GetSummaryInvests();
    // When nobody invested, all ratings are 0 and the first company counts as the winner; stopping
    // here avoids dividing by zero.
    if (!(total > 0)) return r;
    // The walk is over members, not over investments, so an entry left by a former member enlarges
    // `total` but gets no share. With a prize of 30, members at 1000 and 500 and a leftover entry
    // of 500, the total is 2000 and the shares are 15 and 7.5.
    for (auto& [hash, p] : c->participants) {
        auto it = c->invests.find(hash);
        if (it != c->invests.end() && it->second > 0)
            (*r.participantsReward)[hash] = it->second / total * r.reward;
    }
    return r;
}

std::string CountdownText(rig::TimeSpan left) {
    // The hours, minutes and seconds are what remains after the larger units: 26 hours and 5
    // seconds read "1D 2:0:5".
    return fmt::format("{}D {}:{}:{}", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
}

}  // namespace Caseworks::Companies
