/*
 * Decides when the daily prize may be collected, draws it from the parts catalogue and puts it in
 * the player's inventory. Both time questions, readiness and countdown, start from LastPrizeDate,
 * which reads one preference on the device; Collect writes that preference. Eligible and Collect
 * share ByCategory, so the parts listed and the parts drawn pass the same filter. The caller
 * supplies the time.
 */
#include "game/companies/CompanyPrize.h"

#include <functional>

#include "engine/Random.h"
#include "engine/serial/Serial.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/ui/EditorHelper.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/user/records/companies/BattleService.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Companies {

using Caseworks::Data::Item;
using Caseworks::Data::Rarity;

namespace {

// Used for writing and for reading: with another form here, texts already on devices would no
// longer parse and would count as no collection.
constexpr const char* kFormat = "yyyy-MM-ddTHH:mm:ss.FFFFFFF";

std::optional<rig::DateTime> Stored() {
    if (!rig::PlayerPrefs::HasKey(CompanyPrize::kKey)) return std::nullopt;
    rig::DateTime d;
    if (!rig::DateTime::TryParseExact(rig::PlayerPrefs::GetString(CompanyPrize::kKey), kFormat, d))
        return std::nullopt;
    return d;
}

struct Candidate {
    std::shared_ptr<Item> entry;
    std::function<std::shared_ptr<Data::Hardware>()> copy;  // a deep copy of the entry
};

// The eligible parts of each category that has any, in category order.
std::vector<std::vector<Candidate>> ByCategory(const std::string& company) {
    std::vector<std::vector<Candidate>> out;
    Data::ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        using T = typename K::Type;
        std::vector<Candidate> list;
        for (const auto& part : *K::inCatalogue) {
            if (!part || part->rarity == Rarity::UnReal || part->rarity == Rarity::Santa) continue;
            std::string maker = part->manufacturer;
            if constexpr (std::is_same_v<typename K::Type, Data::VideoCard>)
                maker = part->chipManufacturer;
            // An exact comparison of names, so a difference in letter case leaves the part out.
            if (maker == company)
                list.push_back(
                    {part, [part] { return std::make_shared<T>(rig::serial::Clone(*part)); }});
        }
        // Empty categories are dropped so that they take no share of Collect's first draw and its
        // second draw has a part to pick.
        if (!list.empty()) out.push_back(std::move(list));
    });
    return out;
}

}  // namespace

rig::DateTime CompanyPrize::LastPrizeDate(rig::DateTime now) {
    if (auto last = Stored()) return *last;
    // Before the trusted time is known (zero) there is no earlier day to count from.
    if (now.Ticks() < rig::TimeSpan(2, 0, 0, 0).Ticks()) return rig::DateTime();
    return now - rig::TimeSpan(2, 0, 0, 0);
}

bool CompanyPrize::IsReady(rig::DateTime now) {
    // Strictly more, so exactly 24 hours is not yet enough. At time zero the difference is zero
    // and no prize is ready.
    return now - LastPrizeDate(now) > rig::TimeSpan(1, 0, 0, 0);
}

std::string CompanyPrize::TimerText(rig::DateTime now) {
    // Turns negative once the day is over: 25 hours after a collection it stands at minus one
    // hour.
    return (rig::TimeSpan(1, 0, 0, 0) - (now - LastPrizeDate(now))).ToString();
}

std::vector<std::shared_ptr<Item>> CompanyPrize::Eligible(const std::string& company) {
    std::vector<std::shared_ptr<Item>> all;
    for (auto& list : ByCategory(company))
        for (auto& c : list) all.push_back(c.entry);
    return all;
}

CompanyPrize::Outcome CompanyPrize::Collect(const std::string& company, rig::DateTime now) {
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!user) return {nullptr, "companyPrizeNone"};
    if (BattleService::IsBattleActive) return {nullptr, "companyPrizeInBattle"};
    if (!IsReady(now)) return {nullptr, "companyPrizeNotYet"};
    const auto categories = ByCategory(company);
    if (categories.empty()) return {nullptr, "companyPrizeNone"};
    // Parts of small categories come up more often: beside a category of nine, a category's single
    // part has a chance of 1/2 and each of the nine 1/18.
    const auto& list =
        categories[static_cast<size_t>(rig::Random::Range(0, static_cast<int>(categories.size())))];
    const auto& entry =
        list[static_cast<size_t>(rig::Random::Range(0, static_cast<int>(list.size())))];
    // The entry is the catalogue's own shared record; setting wear and hash on it instead of a
    // copy would change the catalogue.
    auto copy = entry.copy();
    copy->wear = 100;
    copy->hwHash = EditorHelper::createUserHash(5);
    rig::PlayerPrefs::SetString(kKey, now.ToString(kFormat));
    if (!Caseworks::User::UserOperations::AddPart(*user, copy))
        return {nullptr, "companyPrizeNone"};
    Caseworks::User::DataBaseController::SaveLocalUser();
    return {copy, ""};
}

}  // namespace Caseworks::Companies
