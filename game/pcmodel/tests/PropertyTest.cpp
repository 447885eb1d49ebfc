// The room property and monitor records: defaults and what a partial save keeps.

#include <gtest/gtest.h>

#include "game/core/json/JSON.h"
#include "game/pcmodel/Property.h"

namespace Caseworks::Data {
namespace {

TEST(PropertyTest, NewPropertyHoldsTheFirstRoomAndMonitor) {
    // The exact text fixes the order of the keys and the number format too: the price is written
    // as 0.0, the whole numbers without a point.
    EXPECT_EQ(JSON::To(Property{}),
              R"({"roomId":0,"maxCapacityPC":2,"cTree":false,"monitor":{"prefabId":0,)"
              R"("model":"FIRST MONITOR","frequencyLimit":60,"resolution":"1366x768",)"
              R"("diagonal":23,"matrix":"TN + Film","minimumRequirementUserLevel":0,)"
              R"("price":0.0}})");
}

TEST(PropertyTest, MissingMembersKeepTheirDefaults) {
    Property p = JSON::From<Property>(R"({"roomId":3,"maxCapacityPC":6,"cTree":true})");
    EXPECT_EQ(p.roomId, 3);
    EXPECT_EQ(p.maxCapacityPC, 6);
    EXPECT_TRUE(p.cTree);
    EXPECT_EQ(p.monitor.model, "FIRST MONITOR");
    EXPECT_EQ(p.monitor.frequencyLimit, 60);

    // The nested record is filled in member by member, so a monitor given in part keeps its other
    // defaults. A stated 0 counts as a value: the limit becomes 0 and does not fall back to 60.
    Property q = JSON::From<Property>(R"({"monitor":{"prefabId":2,"frequencyLimit":0}})");
    EXPECT_EQ(q.maxCapacityPC, 2);
    EXPECT_EQ(q.monitor.prefabId, 2);
    EXPECT_EQ(q.monitor.frequencyLimit, 0);
    EXPECT_EQ(q.monitor.resolution, "1366x768");
}

}  // namespace
}  // namespace Caseworks::Data
