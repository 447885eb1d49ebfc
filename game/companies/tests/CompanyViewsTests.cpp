// The company screen's lists and panels as they are worked out from the tree: the battle and
// all-time rankings (every company, ties in the fixed order, one leader) and the company-gem
// panel's pieces.

#include <gtest/gtest.h>

#include "game/companies/CompanyViews.h"

namespace Caseworks::Companies {
namespace {

const rig::DateTime kNow(2026, 12, 27, 10, 0, 0);

std::vector<std::string> Names(const std::vector<RankingRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.companyName);
    return out;
}

TEST(CompanyViews, TheBattleRankingListsEveryCompanyWithTiesInTheFixedOrder) {
    CompaniesSystem tree = CompaniesSystem::Create(kNow);
    const auto& names = CompaniesSystem::CompanyNames();
    ASSERT_GE(names.size(), 6u);
    // The 6th and the 3rd company tie at the top; the 5th is next with a fraction to round.
    tree.GetCompany(names[5])->invests["a"] = 1000;
    tree.GetCompany(names[2])->invests["b"] = 750;
    tree.GetCompany(names[2])->invests["c"] = 250;
    tree.GetCompany(names[4])->invests["d"] = 249.6f;

    const auto rows = BattleRankingRows(tree);
    ASSERT_EQ(rows.size(), names.size());
    std::vector<std::string> expected = {names[2], names[5], names[4]};
    for (size_t i = 0; i < names.size(); ++i)
        if (i != 2 && i != 4 && i != 5) expected.push_back(names[i]);
    EXPECT_EQ(Names(rows), expected);
    EXPECT_EQ(rows[0].points, "1000");
    EXPECT_EQ(rows[1].points, "1000");
    EXPECT_EQ(rows[2].points, "250");
    EXPECT_EQ(rows.back().points, "0");
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].leader, i == 0) << i;

    // With nothing invested the fixed order stands and its first company leads.
    const auto idle = BattleRankingRows(CompaniesSystem::Create(kNow));
    EXPECT_EQ(Names(idle), names);
    EXPECT_TRUE(idle[0].leader);
}

TEST(CompanyViews, TheAllTimeRankingGoesByReputationWon) {
    CompaniesSystem tree = CompaniesSystem::Create(kNow);
    const auto& names = CompaniesSystem::CompanyNames();
    tree.GetCompany(names[7])->stats.summaryReputation = 40;
    tree.GetCompany(names[1])->stats.summaryReputation = 90;
    tree.GetCompany(names[3])->stats.summaryReputation = 40;
    tree.GetCompany(names[7])->invests["a"] = 5000;  // the running battle does not count here

    const auto rows = TotalRankingRows(tree);
    ASSERT_EQ(rows.size(), names.size());
    EXPECT_EQ(Names(rows)[0], names[1]);
    EXPECT_EQ(Names(rows)[1], names[3]);
    EXPECT_EQ(Names(rows)[2], names[7]);
    EXPECT_EQ(rows[0].points, "90");
    EXPECT_EQ(rows[2].points, "40");
    EXPECT_TRUE(rows[0].leader);
    EXPECT_FALSE(rows[1].leader);
}

TEST(CompanyViews, TheGemPanelShowsWholeGemsAndFifths) {
    struct Case {
        float gems;
        const char* balance;
        const char* pieces;
        float fill;
    };
    const Case cases[] = {
        {2.4f, "2", "2 / 5", 0.4f},      {2.5f, "2", "2 / 5", 0.5f},  // a half goes to even
        {0.200001f, "0", "1 / 5", 0.2f},                              // one verified order's piece
        {0.7f, "0", "4 / 5", 0.7f},                                   // 3.5 fifths go to 4
        {3.0f, "3", "0 / 5", 0.0f},      {0.0f, "0", "0 / 5", 0.0f}, {0.99f, "0", "5 / 5", 0.99f},
    };
    for (const Case& c : cases) {
        const CoinsView view = CoinsViewOf(c.gems);
        EXPECT_EQ(view.balance, c.balance) << c.gems;
        EXPECT_EQ(view.pieces, c.pieces) << c.gems;
        EXPECT_NEAR(view.fill, c.fill, 1e-5) << c.gems;
    }
}

}  // namespace
}  // namespace Caseworks::Companies
