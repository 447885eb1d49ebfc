// Customer orders as the player record keeps them: a saved list reads back with its
// requirement values in their JSON-read forms and writes the same document; the kinds an
// order lets the player change; and order generation on the shipped catalogue over many
// seeds at every level (types by level, values read off the random computer, prices by
// hand), and on catalogues where the lookups find nothing (it always ends).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/Random.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/tests/CatalogueFixtures.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/user/records/orders/OrdersSystem.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;
using Kind = PCRequirementType;
using rig::serial::Json;

// A file that cannot be opened gives an empty string, which the caller has to check. The path is
// relative to the directory the tests run in.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stands in for the name source: the two fixed names show which sex GenerateOrder asked for.
std::string Name(bool female) {
    return female ? "Ada" : "Bo";
}

// Reads a stored size back and converts it to gigabytes, so the comparison does not depend on the
// unit it was saved in. A value without size or unit throws and fails the test.
float GbOf(const Json& v) {
    return MemorySize(v.at("size").get<float>(), static_cast<MemoryUnit>(v.at("unit").get<int>()))
        .ToGb()
        .size;
}

// Adds the sizes up apart from the code under test, as the expected value. It does not skip null
// parts, so it suits only computers whose slots are all filled.
template <class T>
float TotalGb(const std::vector<std::shared_ptr<T>>& parts, MemorySize T::*m) {
    float total = 0;
    for (const auto& p : parts) total += ((*p).*m).ToGb().size;
    return total;
}

TEST(OrderRecordTest, ASavedListReadsBackInItsJsonFormsAndWritesTheSameDocument) {
    const std::string saved = ReadFile("game/user/records/orders/tests/data/orders_saved.json");
    // A missing data file stops the test here, with a clearer failure than a parse error would
    // give.
    ASSERT_FALSE(saved.empty());
    const auto system = JSON::From<OrdersSystem>(saved);
    ASSERT_EQ(system.orders.size(), 2u);
    EXPECT_EQ(system.concurrentOrdersLimit, 5);
    EXPECT_TRUE(!system.HasQuantumOrder());

    const Order& upgrade = system.orders[0];
    EXPECT_TRUE(upgrade.accepted);
    EXPECT_EQ(upgrade.orderType, OrderType::Upgrade);
    ASSERT_TRUE(upgrade.pcObject);
    EXPECT_EQ(upgrade.pcObject->source, HWSourceType::GivenByTask);
    EXPECT_EQ(upgrade.reward.REP, 435.0f);
    // Map order is kept; each value keeps its form.
    std::vector<Kind> kinds;
    for (const auto& [k, v] : upgrade.requirements) kinds.push_back(k);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::RAMSize, Kind::PSPower, Kind::WaterCooler}));
    // A memory size is an object, a power a whole number, and a kind without a value an empty
    // text.
    EXPECT_TRUE(upgrade.requirements.at(Kind::RAMSize).is_object());
    EXPECT_TRUE(upgrade.requirements.at(Kind::PSPower).is_number_integer());
    EXPECT_EQ(upgrade.requirements.at(Kind::PSPower).get<int>(), 600);
    EXPECT_EQ(upgrade.requirements.at(Kind::WaterCooler), Json(""));

    const Order& create = system.orders[1];
    // A Create order carries no computer, since the player builds it.
    EXPECT_FALSE(create.pcObject);
    EXPECT_TRUE(create.requirements.at(Kind::Socket).is_number_integer());
    EXPECT_TRUE(create.requirements.at(Kind::CPUManufacturer).is_string());
    // A real number must stay real and a null must stay null; neither may turn into a whole number
    // or an empty text on reading.
    EXPECT_TRUE(create.requirements.at(Kind::CPUBenchmark).is_number_float());
    EXPECT_TRUE(create.requirements.at(Kind::SSD).is_null());

    // Comparing parsed documents ignores spacing but still checks the order of the keys, because
    // ordered_json compares its members in sequence.
    EXPECT_EQ(nlohmann::ordered_json::parse(JSON::To(system)),
              nlohmann::ordered_json::parse(saved));
    // The keys of the map are the kinds' names.
    EXPECT_NE(JSON::To(system).find("\"PSPower\":600"), std::string::npos);
}

TEST(OrderRecordTest, HasQuantumOrderWhereverItStands) {
    OrdersSystem system;
    EXPECT_TRUE(system.orders.empty());
    EXPECT_EQ(system.concurrentOrdersLimit, 3);
    EXPECT_FALSE(system.HasQuantumOrder());
    // Default orders are of type Create, so three of them hold no quantum order.
    system.orders.resize(3);
    EXPECT_FALSE(system.HasQuantumOrder());
    // Only the last order is changed, so a search that stops early would miss it.
    system.orders[2].orderType = OrderType::Quantum;
    EXPECT_TRUE(system.HasQuantumOrder());
}

// Each row gives kinds in the order they are put in the map and the exact list expected, repeats
// included: RAMSize then CPUBenchmark yields MB, RAM, CPU and then MB, CPU, RAM.
TEST(OrderRecordTest, AllowedChangesFollowTheKindsInMapOrder) {
    const HWCategory MB = HWCategory::MB, CPU = HWCategory::CPU, RAM = HWCategory::RAM,
                     VC = HWCategory::VC, HDD = HWCategory::HDD, SSD = HWCategory::SSD;
    struct Case {
        std::vector<Kind> kinds;
        std::vector<HWCategory> allowed;
    } cases[] = {
        {{Kind::RAMSize, Kind::CPUBenchmark}, {MB, RAM, CPU, MB, CPU, RAM}},
        {{Kind::VideocardsBenchmark}, {MB, CPU, VC}},
        {{Kind::TotalDriveMemorySize, Kind::SSD}, {MB, HDD, SSD, MB, SSD}},
        {{Kind::M2SSD, Kind::PSPower, Kind::WaterCooler},
         {MB, SSD, HWCategory::PS, HWCategory::COOLER}},
        {{Kind::InstallOS, Kind::Viruses, Kind::Drivers, Kind::TrashFiles, Kind::Games}, {}},
        {{Kind::Socket, Kind::Purpose, Kind::Chipset}, {}},
    };
    for (const auto& c : cases) {
        Order order;
        // The map appends new keys at the end, so the row's order becomes the map's order. The
        // value is a filler; only the kinds are read.
        for (Kind k : c.kinds) order.requirements[k] = "";
        EXPECT_EQ(order.GetAllowedChanges(), c.allowed);
    }
}

TEST(OrderRecordTest, FindAndRemoveGoByHash) {
    OrdersSystem system;
    system.orders.resize(3);
    system.orders[0].orderHash = "AAAAA";
    system.orders[1].orderHash = "BBBBB";
    system.orders[2].orderHash = "CCCCC";
    ASSERT_TRUE(system.Find("BBBBB"));
    EXPECT_TRUE(system.Remove("BBBBB"));
    EXPECT_FALSE(system.Find("BBBBB"));
    // Removing the same hash again finds nothing and must say so, leaving the other two orders in
    // place.
    EXPECT_FALSE(system.Remove("BBBBB"));
    EXPECT_EQ(system.orders.size(), 2u);
}

// Gives each test a freshly loaded catalogue. Its lists are static and some tests below clear or
// trim them, so it is unloaded both before and after.
class OrderGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        HardWareDBTestAccess::Unload();
        // An ASSERT in SetUp keeps the test body from running on a catalogue that did not load.
        ASSERT_TRUE(LoadShippedHardWareDB());
    }
    void TearDown() override { HardWareDBTestAccess::Unload(); }
    rig::testing::LogCapture logs;
};

// Runs 150 seeds at each level and checks every order against the computer it was made from.
// Levels 7 and 20 show that nothing changes above 3.
TEST_F(OrderGenerationTest, TypesFollowTheLevelAndEveryOrderIsWellFormed) {
    // level -> the types it may give
    const std::map<int, std::set<OrderType>> allowed = {
        {1, {OrderType::OptimizeOS}},
        {2, {OrderType::Upgrade, OrderType::OptimizeOS}},
        {3, {OrderType::Create, OrderType::Upgrade, OrderType::OptimizeOS}},
        {7, {OrderType::Create, OrderType::Upgrade, OrderType::OptimizeOS}},
        {20, {OrderType::Create, OrderType::Upgrade, OrderType::OptimizeOS}}};
    for (const auto& [level, types] : allowed) {
        std::set<OrderType> seen;
        for (uint32_t seed = 0; seed < 150; ++seed) {
            SCOPED_TRACE(::testing::Message() << "level " << level << " seed " << seed);
            // Seeding before the computer is drawn makes both computer and order repeatable from
            // the seed in the trace.
            rig::Random::InitState(seed);
            auto R = GenerateRandom();
            ASSERT_TRUE(R);
            const auto made = OrdersSystem::GenerateOrder(level, Name, *R);
            ASSERT_TRUE(made);
            const Order& o = *made;
            seen.insert(o.orderType);
            EXPECT_FALSE(o.accepted);
            EXPECT_EQ(o.orderHash.size(), 5u);
            EXPECT_GE(o.customerAvatarID, 0);
            EXPECT_LE(o.customerAvatarID, 8);
            const bool female =
                o.customerAvatarID == 3 || o.customerAvatarID == 4 || o.customerAvatarID == 8;
            EXPECT_EQ(o.customerName, female ? "Ada" : "Bo");
            EXPECT_GE(o.requirements.size(), 1u);
            // At most four kinds are drawn; OptimizeOS may have InstallOS added as a fifth.
            EXPECT_LE(o.requirements.size(), o.orderType == OrderType::OptimizeOS ? 5u : 4u);
            // Rewards from the price: EXP and REP within their clamps plus 0..4 steps.
            const float usd = o.reward.USD;
            // Undoes the reward formula to recover the random step. At 1200 USD the EXP base is
            // 400, so an EXP of 420 gives (420 - 400) / 10 = 2 steps. A result that is not whole
            // means the base was computed differently.
            const float expSteps =
                (o.reward.EXP - std::clamp(std::floor(usd / 3), 100.0f, 1500.0f)) / 10;
            const float repSteps =
                (o.reward.REP - std::clamp(std::floor(usd * 0.5f), 150.0f, 1500.0f)) / 15;
            EXPECT_TRUE(expSteps >= 0 && expSteps <= 4 && expSteps == std::floor(expSteps))
                << expSteps;
            EXPECT_TRUE(repSteps >= 0 && repSteps <= 4 && repSteps == std::floor(repSteps))
                << repSteps;

            if (o.orderType == OrderType::Create) {
                EXPECT_FALSE(o.pcObject);
                // The reward rests on the whole computer, whatever requirements were drawn.
                EXPECT_FLOAT_EQ(usd, GetFactoryCost(*R) * 1.2f);
                if (o.requirements.count(Kind::RAMSize)) {
                    EXPECT_FLOAT_EQ(GbOf(o.requirements.at(Kind::RAMSize)),
                                    TotalGb(R->RAMs, &RAM::sizeOfRAM));
                }
                if (o.requirements.count(Kind::PSPower)) {
                    EXPECT_EQ(o.requirements.at(Kind::PSPower).get<int>(), R->powerSupply->power);
                }
                if (o.requirements.count(Kind::Socket)) {
                    EXPECT_EQ(o.requirements.at(Kind::Socket).get<int>(),
                              int(R->motherBoard->socket));
                }
                // The checks below need the order's own computer, which a Create order lacks.
                continue;
            }
            ASSERT_TRUE(o.pcObject);
            EXPECT_EQ(o.pcObject->source, HWSourceType::GivenByTask);
            // The computer in the order must be told apart from the one it was copied from.
            EXPECT_NE(o.pcObject->hwHash, R->hwHash);
            if (o.orderType == OrderType::OptimizeOS) {
                ASSERT_TRUE(o.requirements.count(Kind::InstallOS));
                // The system is what the customer asks for, so it must not be installed already.
                EXPECT_FALSE(o.pcObject->softWare.os.IsOSInstalled());
                continue;
            }
            EXPECT_TRUE(o.pcObject->softWare.os.IsOSInstalled());
            if (o.requirements.count(Kind::RAMSize)) {
                // The increase over what the computer holds must be one of the three sizes the
                // generator can draw. These are small whole numbers, so exact float comparison
                // works.
                const float extra =
                    GbOf(o.requirements.at(Kind::RAMSize)) - TotalGb(R->RAMs, &RAM::sizeOfRAM);
                EXPECT_TRUE(extra == 2 || extra == 4 || extra == 8) << extra;
            }
            if (o.requirements.count(Kind::PSPower)) {
                EXPECT_EQ(o.requirements.at(Kind::PSPower).get<int>(), R->powerSupply->power + 100);
            }
            if (o.requirements.count(Kind::TotalDriveMemorySize)) {
                EXPECT_FLOAT_EQ(GbOf(o.requirements.at(Kind::TotalDriveMemorySize)),
                                TotalGb(R->HDDs, &HDD::size) + TotalGb(R->SSDs, &SSD::size) + 512);
            }
            if (o.requirements.count(Kind::SSD)) {
                // The kind may be asked for only if the computer has no 2.5 inch SSD yet.
                for (const auto& s : R->SSDs) {
                    EXPECT_NE(s->formFactor, FormFactor::FF_2_5);
                }
            }
            if (o.requirements.count(Kind::WaterCooler)) {
                EXPECT_NE(R->cooler->coolerType, CoolerType::WaterCooler);
            }
            if (o.requirements.count(Kind::CPUBenchmark)) {
                // A small tolerance is allowed because the value was computed as a float and went
                // through JSON text.
                EXPECT_NEAR(o.requirements.at(Kind::CPUBenchmark).get<double>(),
                            GetBenchmarkEvaluation(*R).cpu + 500, 0.01);
            }
        }
        // Equality works both ways: a type the level should not give fails, and so does an allowed
        // type that no seed produced.
        EXPECT_EQ(seen, types) << "level " << level;
    }
}

// The price of system work, by hand from the catalogue: Viruses 60, Drivers 25, the system
// at its price + 25, junk at the first program's price + 25, a game at its price + 30.
float OptimizeCost(const Order& o) {
    float c = 0;
    for (const auto& [kind, value] : o.requirements) {
        switch (kind) {
            case Kind::Viruses:
                c += 60;
                break;
            case Kind::Drivers:
                c += 25;
                break;
            case Kind::TrashFiles:
                c += HardWareDB::OSPrograms[0]->factoryPrice + 25;
                break;
            case Kind::InstallOS: {
                const std::string name = value.get<std::string>();
                // Stays negative when the name matches no known system, so the check below reports
                // it instead of adding a wrong price.
                float price = -1;
                for (const auto& s : HardWareDB::OSs)
                    if (s->ShortName() == name) price = s->factoryPrice;
                // The built-in system is offered beside the catalogue's list, so its price has to
                // be looked up separately.
                if (OS::LINUX->ShortName() == name) price = OS::LINUX->factoryPrice;
                EXPECT_GE(price, 0) << name;
                c += price + 25;
                break;
            }
            case Kind::Games: {
                const std::string name = value.get<std::string>();
                EXPECT_NE(name, "ESET");
                EXPECT_NE(name, "AVAST");
                for (const auto& p : HardWareDB::OSPrograms)
                    if (p->programName == name) c += p->factoryPrice + 30;
                break;
            }
            default:
                // Reached only if a kind outside the OptimizeOS pool got into the order.
                ADD_FAILURE() << "not a system kind";
        }
    }
    return c;
}

// At level 1 every order is OptimizeOS, so each of the 200 rewards can be recomputed from the
// requirements alone as cost times 1.35.
TEST_F(OrderGenerationTest, SystemWorkIsPricedByHand) {
    int withVirusesAndDrivers = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        rig::Random::InitState(seed);
        auto R = GenerateRandom();
        ASSERT_TRUE(R);
        const auto o = OrdersSystem::GenerateOrder(1, Name, *R);
        ASSERT_TRUE(o);
        ASSERT_EQ(o->orderType, OrderType::OptimizeOS);
        EXPECT_FLOAT_EQ(o->reward.USD, OptimizeCost(*o) * 1.35f);
        if (o->requirements.count(Kind::Viruses) && o->requirements.count(Kind::Drivers))
            ++withVirusesAndDrivers;
    }
    // Makes sure the two fixed prices were tested together in at least one order.
    EXPECT_GT(withVirusesAndDrivers, 0);
    // One by hand: Viruses, Drivers and WINDOWS XP (20): C = 60 + 25 + 45 = 130, USD 175.5,
    // EXP from floor(58.5) = 58 up to 100, REP from floor(87.75) = 87 up to 150.
    Order o;
    o.requirements[Kind::Viruses] = "";
    o.requirements[Kind::Drivers] = "";
    o.requirements[Kind::InstallOS] = "WINDOWS XP";
    // Checks the helper itself on a known sum. The order is built by hand, but the price of the
    // system still comes from the loaded catalogue.
    EXPECT_FLOAT_EQ(OptimizeCost(o), 130.0f);
}

// Changes the source computer after the order is made and expects the order's copy to stay as it
// was. Level 2 suits this because both types it can draw carry a computer.
TEST_F(OrderGenerationTest, TheReturnedOrderSharesNothingWithItsComputer) {
    rig::Random::InitState(7);
    auto R = GenerateRandom();
    ASSERT_TRUE(R);
    const auto o = OrdersSystem::GenerateOrder(2, Name, *R);
    ASSERT_TRUE(o && o->pcObject);
    // Taken as a value before the change, so it cannot follow it.
    const auto caseHash = o->pcObject->pcCase->hwHash;
    R->pcCase->hwHash = "XXXXX";
    R->RAMs.clear();
    EXPECT_EQ(o->pcObject->pcCase->hwHash, caseHash);
    EXPECT_FALSE(o->pcObject->RAMs.empty());
}

// The computer is drawn while the catalogue is still full and the lists are cleared afterwards.
// Every upgrade kind needs a catalogue part for its price, so upgrades must give no order, while
// system work still has kinds that need no lookup.
TEST_F(OrderGenerationTest, LookupsThatFindNothingLeaveTheKindOutAndGenerationEnds) {
    rig::Random::InitState(3);
    auto R = GenerateRandom();
    ASSERT_TRUE(R);
    // A computer no upgrade can improve with this catalogue: no RAM, disks, supplies, SSDs,
    // coolers, CPUs or cards to price the work with, and no programs.
    HardWareDB::RAMs.clear();
    HardWareDB::HDDs.clear();
    HardWareDB::PowerSupplys.clear();
    HardWareDB::SSDs.clear();
    HardWareDB::Coolers.clear();
    HardWareDB::cpus.clear();
    HardWareDB::videoCards.clear();
    HardWareDB::OSPrograms.clear();
    HardWareDB::OSs.clear();
    int upgrades = 0, systems = 0;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        SCOPED_TRACE(seed);
        rig::Random::InitState(seed);
        const auto o = OrdersSystem::GenerateOrder(2, Name, *R);
        if (!o) {
            ++upgrades;  // no upgrade kind applies: no order
            continue;
        }
        // Up to four kinds may be wanted here but only three can apply, so some of these orders
        // end because the pool runs out.
        ++systems;
        ASSERT_EQ(o->orderType, OrderType::OptimizeOS);
        // What is left: the built-in system, viruses and drivers.
        for (const auto& [kind, value] : o->requirements) {
            EXPECT_TRUE(kind == Kind::InstallOS || kind == Kind::Viruses || kind == Kind::Drivers);
        }
        // With the catalogue's systems gone, the built-in one is the only candidate.
        EXPECT_EQ(o->requirements.at(Kind::InstallOS), Json(OS::LINUX->ShortName()));
    }
    EXPECT_GT(upgrades, 0);
    EXPECT_GT(systems, 0);
}

// Goes through three cases with one computer: macOS on offer, macOS missing from the catalogue,
// and a CPU of another maker.
TEST_F(OrderGenerationTest, MacosGoesOnlyToIntolComputersAndAMissingOneGivesTheDraw) {
    rig::Random::InitState(11);
    auto R = GenerateRandom();
    ASSERT_TRUE(R);
    // An INTOL CPU with integrated graphics and no video card meets the conditions for macOS.
    R->CPUs[0]->manufacturer = "INTOL";
    R->videoCards.clear();
    R->CPUs[0]->integratedGPU = IntegratedGPU::HD530;
    std::set<std::string> names;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        rig::Random::InitState(seed);
        // An empty order is enough, since GenerateOS does not read it.
        names.insert(OrdersSystem::GenerateOS(Order{}, *R).ShortName());
    }
    // Each draw has one chance in three, so 200 seeds without a hit would point to a broken
    // condition.
    EXPECT_TRUE(names.contains("MACOS CATALINA"));
    // Without the system in the catalogue the drawn one stands.
    std::erase_if(HardWareDB::OSs,
                  [](const auto& s) { return s->ShortName() == "MACOS CATALINA"; });
    for (uint32_t seed = 0; seed < 200; ++seed) {
        rig::Random::InitState(seed);
        EXPECT_NE(OrdersSystem::GenerateOS(Order{}, *R).ShortName(), "MACOS CATALINA");
    }
    // Brings the removed system back. Without the reload the last loop would pass merely because
    // macOS is absent.
    ASSERT_TRUE(LoadShippedHardWareDB());
    // Only the maker changes; the graphics still qualify, so the CPU check alone must keep macOS
    // out.
    R->CPUs[0]->manufacturer = "RMD";
    for (uint32_t seed = 0; seed < 200; ++seed) {
        rig::Random::InitState(seed);
        EXPECT_NE(OrdersSystem::GenerateOS(Order{}, *R).ShortName(), "MACOS CATALINA");
    }
}

}  // namespace
}  // namespace Caseworks::Data
