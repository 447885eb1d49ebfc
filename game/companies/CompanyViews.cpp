/*
 * Turns ratings and a gem balance into the texts and numbers the screen shows. The three ranking
 * functions differ in the list they take; Rows keeps its order, so sorting is the source's task.
 */
#include "game/companies/CompanyViews.h"

#include <fmt/format.h>

#include <cmath>

namespace Caseworks::Companies {

namespace {

std::vector<RankingRow> Rows(const std::vector<CompanySummaryRatingInformation>& ranking) {
    std::vector<RankingRow> rows;
    rows.reserve(ranking.size());
    for (const auto& entry : ranking)
        rows.push_back({entry.companyName, fmt::format("{:.0f}", entry.summaryRating),
                        !ranking.empty() && entry.companyName == ranking.front().companyName});
    return rows;
}

}  // namespace

std::vector<RankingRow> BattleRankingRows(const CompaniesSystem& tree) {
    return Rows(tree.GetCompaniesRating());
}

std::vector<RankingRow> ResultRankingRows(const CompanyBattleResults& result) {
    return Rows(result.companiesRating);
}

std::vector<RankingRow> TotalRankingRows(const CompaniesSystem& tree) {
    return Rows(tree.GetTotalCompaniesRating());
}

// A balance of 12.5 gives "12", 2.5 pieces rounded to "2 / 5", and a fill of 0.5. The fill is not
// rounded to fifths, and 0.95 shows "5 / 5" beside a balance of "0".
CoinsView CoinsViewOf(float gems) {
    const double g = gems;
    const double whole = std::floor(g);
    const double part = g - whole;
    CoinsView view;
    view.balance = fmt::format("{:.0f}", whole);
    // Pieces are fifths; the float's own error is removed before the half-to-even rounding.
    const double fifths = std::round(part / 0.2 * 1e4) / 1e4;
    view.pieces = fmt::format("{:.0f} / 5", std::nearbyint(fifths));
    view.fill = static_cast<float>(part);
    return view;
}

}  // namespace Caseworks::Companies
