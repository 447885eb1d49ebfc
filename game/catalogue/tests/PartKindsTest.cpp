#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalogue/PartKinds.h"

using namespace Caseworks::Data;

namespace {

// The walks in a given order visit the kinds whose order field is 0, 1, 2, ...: a row with a
// repeated or missing place would be visited twice or never.
TEST(PartKindsTest, EveryOrderOfTheTableIsAPermutation) {
    struct Order {
        const char* name;
        std::vector<std::size_t> places;
    };
    std::vector<Order> orders = {{"index", {}},  {"inventory", {}}, {"draw", {}},
                                 {"report", {}}, {"trade", {}},     {"company", {}}};
    ForEachOwnedKind([&](const auto& kind) {
        orders[0].places.push_back(kind.index);
        orders[1].places.push_back(kind.inventoryOrder);
        orders[2].places.push_back(kind.drawOrder);
        orders[3].places.push_back(kind.reportOrder);
        orders[4].places.push_back(kind.tradeOrder);
        orders[5].places.push_back(kind.companyOrder);
    });
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        const std::set<std::size_t> distinct(order.places.begin(), order.places.end());
        EXPECT_EQ(distinct.size(), kPartKindCount + 1);
        EXPECT_EQ(*distinct.rbegin(), kPartKindCount);
    }
}

// Each ordered walk visits every owned kind once; the keys say which.
TEST(PartKindsTest, OrderedWalksVisitEveryKindOnce) {
    auto keys = [](auto walk) {
        std::vector<std::string> out;
        walk([&](const auto& kind) { out.emplace_back(kind.key); });
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(keys([](auto f) { ForEachOwnedKind(f); }),
              (V{"pcCase", "mb", "cpu", "ram", "vc", "hdd", "ssd", "ps", "cool", "tg"}));
    EXPECT_EQ(keys([](auto f) { ForEachKindInInventoryOrder(f); }),
              (V{"pcCase", "mb", "cpu", "vc", "ram", "hdd", "ssd", "ps", "cool", "tg"}));
    EXPECT_EQ(keys([](auto f) { ForEachKindInReportOrder(f); }),
              (V{"pcCase", "mb", "cpu", "ram", "vc", "hdd", "ssd", "cool", "ps", "tg"}));
    EXPECT_EQ(keys([](auto f) { ForEachKindInTradeOrder(f); }),
              (V{"pcCase", "mb", "cpu", "ram", "vc", "hdd", "ssd", "cool", "tg", "ps"}));
    EXPECT_EQ(keys([](auto f) { ForEachKindInCompanyOrder(f); }),
              (V{"pcCase", "mb", "cpu", "ram", "vc", "hdd", "ssd", "tg", "ps", "cool"}));
}

// The names a record's Fields visits, in order.
struct NameList {
    std::vector<std::string> names;
    template <class M>
    void operator()(const char* name, M&) {
        names.emplace_back(name);
    }
};

// A computer and the catalogue document save the kinds' members through the table: each
// fitted kind once under its own name, in the saved order, between the members around them.
TEST(PartKindsTest, SavedMembersAreTheTablesRows) {
    using V = std::vector<std::string>;
    PC pc;
    NameList computer;
    pc.Fields(computer);
    EXPECT_EQ(computer.names, (V{"source", "hwHash", "pcPaintHash", "cupPaintHash", "miningInfo",
                                 "pcCase", "motherBoard", "CPUs", "videoCards", "RAMs", "HDDs",
                                 "SSDs", "powerSupply", "cooler", "softWare", "bios"}));

    HWPattern document;
    NameList lists;
    document.Fields(lists);
    V expected = {"version", "bundleCode", "changes"};
    for (const char* name : HWCatalogueFields::ListNames) expected.emplace_back(name);
    EXPECT_EQ(lists.names, expected);
}

// A stack of hashes keeps, per kind, the list the row names: the same list the row's key
// saves it under.
TEST(PartKindsTest, HashListsAreTheRowsOwn) {
    PartHashLists lists;
    ForEachOwnedKind([&](const auto& kind) {
        (lists.*std::decay_t<decltype(kind)>::inHashes).push_back(std::string(kind.key));
    });
    const std::vector<std::vector<std::string>*> all = {
        &lists.pcCase, &lists.mb,  &lists.cpu, &lists.ram,  &lists.vc,
        &lists.hdd,    &lists.ssd, &lists.ps,  &lists.cool, &lists.tg};
    for (const auto* list : all) EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(lists.cool.front(), "cool");
    EXPECT_EQ(lists.tg.front(), "tg");
}

// What the build cannot check in every configuration: each row has its own catalogue list,
// and the rows of one filter group share their keys.
TEST(PartKindsTest, RowsOwnTheirCatalogueListsAndGroupsShareTheirKeys) {
    EXPECT_TRUE(kinds_check::RowsNameDistinctCatalogueLists());
    EXPECT_TRUE(kinds_check::GroupsShareTheirFilterKeys());
}

// A screen's line templates, as its Fields walk binds them.
struct LineScreen {
    std::string boardLine = "board", diskLine = "disk";
    int count = 0;
    template <class V>
    void Fields(V& v) {
        v("MBLinePrefab", boardLine);
        v("DiskLinePrefab", diskLine);
        v("count", count);
    }
};

// A screen finds the line template a row names through its Fields walk: the member bound
// under that name and of that type; none for "" (the case's lines), a name it does not bind
// or a member of another type.
TEST(PartKindsTest, BoundFieldFindsTheMemberOfThatNameAndType) {
    LineScreen screen;
    struct Case {
        const char* name;
        const std::string* found;
    };
    for (const Case& c :
         {Case{"MBLinePrefab", &screen.boardLine}, Case{"DiskLinePrefab", &screen.diskLine},
          Case{"", nullptr}, Case{"CPULinePrefab", nullptr}, Case{"count", nullptr},
          Case{"DiskLine", nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoundField<std::string>(screen, c.name), c.found);
    }
    EXPECT_EQ(BoundField<int>(screen, "count"), &screen.count);
}

// The drives share one line group on every screen, and no other rows do: rows that name one
// template on one screen name one template on the other.
TEST(PartKindsTest, RowsShareLineTemplatesOnEveryScreenAlike) {
    ForEachPartKind([&](const auto& a) {
        ForEachPartKind([&](const auto& b) {
            SCOPED_TRACE(std::string(a.key) + " and " + std::string(b.key));
            EXPECT_EQ(a.lines.part == b.lines.part, a.lines.progress == b.lines.progress);
            if (a.index != b.index && !a.lines.part.empty()) {
                EXPECT_EQ(a.lines.part == b.lines.part, *a.group == *b.group);
            }
        });
    });
}

}  // namespace
