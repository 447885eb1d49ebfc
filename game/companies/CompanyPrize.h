#pragma once
// CompanyPrize: the daily company prize, one free part a day of the company's own brand,
// timed by the trusted network time. The time of the last collection is kept on the device
// under "LastCompanyPrize", written in one fixed form (a stored text that does not read counts
// as no collection). A company whose brand has no eligible part gives no prize and keeps the
// day; so does a player whose battle kit is in use (the prize would be lost with the kit).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "game/catalogue/Item.h"

namespace Caseworks::Companies {

class CompanyPrize {
public:
    static constexpr const char* kKey = "LastCompanyPrize";

    // The last collection, or the network time less 2 days (a first prize is ready at once).
    static rig::DateTime LastPrizeDate(rig::DateTime now);
    // More than a whole day since the last collection.
    static bool IsReady(rig::DateTime now);
    // The wait left, as the standard duration text ("23:59:58").
    static std::string TimerText(rig::DateTime now);

    // The catalogue's parts of `company`'s brand in each of the ten categories (video cards by
    // their chip's maker), leaving out UnReal and Santa parts.
    static std::vector<std::shared_ptr<Data::Item>> Eligible(const std::string& company);

    struct Outcome {
        std::shared_ptr<Data::Item> part;  // the fresh copy given, or null
        std::string message;               // a translation key when nothing was given
    };
    // Draws one eligible part (a category with such parts, then a part, each uniformly), gives
    // the player a fresh copy of it (wear 100, a new hash) and stores the collection time.
    static Outcome Collect(const std::string& company, rig::DateTime now);
};

}  // namespace Caseworks::Companies
