#pragma once
// What the company screen's ranking lists and its company-gem panel show, worked out from the
// loaded tree: pure, so the screen only lays the rows out.

#include <string>
#include <vector>

#include "game/companies/Companies.h"

namespace Caseworks::Companies {

// One row of a company ranking.
struct RankingRow {
    std::string companyName;
    std::string points;  // whole points, rounded
    bool leader = false;
};

// The running battle's ranking: every company with the sum of its members' investments,
// highest first, equal sums in the companies' fixed order; the first row is the leader.
std::vector<RankingRow> BattleRankingRows(const CompaniesSystem& tree);
// A settled battle's ranking in the result's own order; the leader is the result's first
// entry, the company its winner logo shows.
std::vector<RankingRow> ResultRankingRows(const CompanyBattleResults& result);
// The all-time ranking: every company by its reputation won in battles, the same order rules.
std::vector<RankingRow> TotalRankingRows(const CompaniesSystem& tree);

// The company-gem panel for a balance of `gems`: the whole gems, the pieces of the next one
// (fifths, to the nearest, halves to even) as "n / 5", and the fill of the pieces bar (0..1).
struct CoinsView {
    std::string balance;
    std::string pieces;
    float fill = 0;
};
CoinsView CoinsViewOf(float gems);

// Whether the deposit panel opens with `cardsShown` cards in the company's view: at `limit`
// cards or more the company's inventory is full.
inline bool DepositPanelOpens(int cardsShown, int limit) {
    return cardsShown < limit;
}

}  // namespace Caseworks::Companies
