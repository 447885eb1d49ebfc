// Random computers: over 1,000 seeds of the shipped catalogue every one is complete,
// sound and within its tiers; on small catalogues the counts follow the board, and a
// catalogue that cannot make a computer says so instead of crashing.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/tests/CatalogueFixtures.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/pcmodel/PCGenerator.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// True when r is none of the listed tiers, so EXPECT_TRUE(In(x, {R::Exclusive})) states that x is
// not Exclusive. An empty list accepts any tier.
bool In(Rarity r, std::initializer_list<Rarity> excluded) {
    for (Rarity e : excluded)
        if (r == e) return false;
    return true;
}

class ShippedGeneratorTest : public ::testing::Test {
protected:
    // The catalogue is static and outlives a test, so it is emptied before loading as well as
    // afterwards. A failed load is fatal here, and the test body is then skipped.
    void SetUp() override {
        HardWareDBTestAccess::Unload();
        ASSERT_TRUE(LoadShippedHardWareDB());
    }
    void TearDown() override { HardWareDBTestAccess::Unload(); }
    rig::testing::LogCapture logs;
};

TEST_F(ShippedGeneratorTest, AThousandSeedsGiveCompleteSoundComputersWithinTheirTiers) {
    using R = Rarity;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        // Puts the seed into each failure message, which is enough to draw the same computer
        // again.
        SCOPED_TRACE(seed);
        rig::Random::InitState(seed);
        const std::optional<PC> made = GenerateRandom();
        ASSERT_TRUE(made);
        const PC& pc = *made;
        ASSERT_TRUE(pc.isCompleted());
        ASSERT_TRUE(GetBuildingExceptions(pc).empty());
        const MotherBoard& board = *pc.motherBoard;

        // Tiers and colours are compared as numbers, so these two limits depend on the order in
        // which the enums are declared.
        EXPECT_LE(static_cast<int>(pc.pcCase->rarity), static_cast<int>(R::UnReal));
        EXPECT_LT(static_cast<int>(pc.pcCase->color), static_cast<int>(PCCaseColor::Violet));
        EXPECT_TRUE(In(board.rarity, {R::Exclusive, R::Quantum}));
        ASSERT_EQ(pc.CPUs.size(), 1u);
        EXPECT_TRUE(In(pc.CPUs[0]->rarity, {R::Exclusive, R::Innovation, R::Quantum}));
        EXPECT_TRUE(In(pc.cooler->rarity, {R::Exclusive, R::Quantum}));
        EXPECT_TRUE(In(pc.powerSupply->rarity, {R::Exclusive}));

        EXPECT_GE(pc.RAMs.size(), 1u);
        // One slot is left free where possible, but one module is always fitted: four slots allow
        // up to three modules, while one or two slots allow just one.
        EXPECT_LE(static_cast<int>(pc.RAMs.size()), std::max(1, board.countRAM - 1));
        for (const auto& m : pc.RAMs) {
            EXPECT_EQ(m->ShortName(), pc.RAMs[0]->ShortName());
            EXPECT_EQ(m->ramType, board.ramType.value);
            EXPECT_TRUE(In(m->rarity, {R::Exclusive, R::Quantum}));
        }
        // A CPU without integrated graphics needs at least one card. That minimum also overrides
        // the free-slot rule: with a single x16 slot the upper limit is 1 for such a CPU and 0 for
        // one with graphics.
        const int lowest = pc.CPUs[0]->integratedGPU == IntegratedGPU::none ? 1 : 0;
        EXPECT_GE(static_cast<int>(pc.videoCards.size()), lowest);
        EXPECT_LE(static_cast<int>(pc.videoCards.size()),
                  std::max(lowest, board.slots.PCIEx16 - 1));
        for (const auto& c : pc.videoCards) {
            EXPECT_EQ(c->ShortName(), pc.videoCards[0]->ShortName());
            EXPECT_TRUE(In(c->rarity, {R::Exclusive, R::Santa, R::Quantum}));
        }
        for (const auto& h : pc.HDDs) EXPECT_TRUE(In(h->rarity, {R::Exclusive}));
        int flat = 0, m2 = 0;
        for (const auto& s : pc.SSDs) {
            EXPECT_TRUE(In(s->rarity, {R::Exclusive, R::Quantum}));
            // Once an M.2 drive has been counted, no 2.5-inch drive may follow, so the order
            // within the list is checked as well as the numbers.
            if (s->formFactor == FormFactor::FF_2_5) {
                EXPECT_EQ(m2, 0) << "2.5-inch drives come first";
                ++flat;
            } else {
                EXPECT_EQ(s->formFactor, FormFactor::FF_M2);
                ++m2;
            }
        }
        EXPECT_GE(flat, 1);
        // Hard disks and 2.5-inch SSDs share the SATA ports, so their sum is limited: at most
        // three on a board with four ports. The 2.5-inch SSD is required and the M.2 drives below
        // are optional, which is why one limit bottoms out at 1 and the other at 0.
        EXPECT_LE(static_cast<int>(pc.HDDs.size()) + flat, std::max(1, board.sataC - 1));
        EXPECT_LE(m2, std::max(0, board.M2C - 1));

        std::set<std::string> hashes;
        int parts = 0;
        // Run once for each part, it counts the part and collects its hash. The set drops
        // duplicates, so comparing its size with the count afterwards proves that no two parts
        // share a hash.
        auto check = [&](const Hardware& part) {
            ++parts;
            hashes.insert(part.hwHash);
            EXPECT_EQ(part.hwHash.size(), 5u);
            EXPECT_EQ(part.wear, 100);
            // A copy of its catalogue entry, apart from its identity and condition.
            const auto entry = HardWareDB::GetItem(part.ShortName());
            // A fatal assertion inside a lambda leaves only the lambda: the entry is not
            // dereferenced, but the loop goes on to the next part.
            ASSERT_TRUE(entry) << part.ShortName();
            // The computer must hold its own object, because wear or a hash written to a shared
            // entry would change the catalogue itself.
            EXPECT_NE(entry.get(), &part);
            // The clone takes over the entry's values for the fields that may differ, so that the
            // text comparison below covers all other saved fields. The part under test is not
            // touched.
            auto same = part.CloneRecord();
            same->hwHash = entry->hwHash;
            same->wear = static_cast<const Hardware&>(*entry).wear;
            // Cases may also differ in colour and paint. For other kinds the cast gives null and
            // the step is skipped.
            if (auto* c = dynamic_cast<PCCase*>(same.get())) {
                const auto& e = static_cast<const PCCase&>(*entry);
                c->color = e.color;
                c->pcPaintHash = e.pcPaintHash;
                c->cupPaintHash = e.cupPaintHash;
            }
            EXPECT_EQ(JSON::To(same), JSON::To(entry)) << part.ShortName();
        };
        check(*pc.pcCase);
        check(board);
        for (const auto& p : pc.CPUs) check(*p);
        for (const auto& p : pc.RAMs) check(*p);
        for (const auto& p : pc.videoCards) check(*p);
        for (const auto& p : pc.HDDs) check(*p);
        for (const auto& p : pc.SSDs) check(*p);
        check(*pc.powerSupply);
        check(*pc.cooler);
        EXPECT_EQ(static_cast<int>(hashes.size()), parts);
        ASSERT_TRUE(pc.hwHash);
        EXPECT_EQ(pc.hwHash->size(), 5u);

        EXPECT_FALSE(pc.softWare.os.IsOSInstalled());
        EXPECT_LT(pc.softWare.viruses, 250);
        EXPECT_LT(pc.softWare.trashSize, 250);
        EXPECT_GE(pc.softWare.viruses, 0);
        EXPECT_GE(pc.softWare.trashSize, 0);
        EXPECT_EQ(pc.source, HWSourceType::Created);
        ASSERT_TRUE(pc.bios);
        // Rebuilds the BIOS from blank on a copy and compares the saved text: a generated computer
        // must start with exactly the defaults that its own parts give.
        PC reset = pc;
        reset.bios = BIOS{};
        reset.ResetBIOSToDefault();
        EXPECT_EQ(JSON::To(*reset.bios), JSON::To(*pc.bios));
    }
}

TEST_F(ShippedGeneratorTest, TheSameSeedGivesTheSameComputer) {
    // The saved text contains a time, so the clock is held still; otherwise the two computers
    // could differ even with equal seeds.
    rig::Clock::Set(std::make_shared<rig::ManualClock>());  // the mining record's start
    rig::Random::InitState(77);
    const std::string first = JSON::To(*GenerateRandom());
    // Seeding again restarts the sequence. Without it the second computer would be drawn from
    // where the first one stopped.
    rig::Random::InitState(77);
    EXPECT_EQ(JSON::To(*GenerateRandom()), first);
    rig::Clock::Set(nullptr);
}

// A catalogue of one entry per kind (unless a case says otherwise), built in code.
class SmallGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        HardWareDBTestAccess::Unload();
        board = BoardSpec{};
        board.countRAM = 4;
        board.pcie = 1;
        board.sataC = 4;
        board.M2C = 1;
    }
    void TearDown() override { HardWareDBTestAccess::Unload(); }

    // Assigns every list anew, so each call also undoes whatever a test did to the catalogue. The
    // board is built from the spec at this moment, so a change to the spec has no effect until the
    // next Load.
    void Load(IntegratedGPU gpu = IntegratedGPU::UHD630) {
        HardWareDB::PCCases = {MakeCase()};
        auto b = MakeBoard(board);
        b->maxFreqRAM = 3200;
        HardWareDB::motherBoards = {b};
        auto cpu = MakeCPU(Socket::LGA1151, 3600, gpu);
        cpu->supportedRAM = SupportedRAMType(RAMType::DDR4);
        cpu->maxSupportedDDR4Frequency = 3200;
        HardWareDB::cpus = {cpu};
        HardWareDB::RAMs = {MakeRAM()};
        HardWareDB::videoCards = {MakeCard("V1", VCPower::None)};
        HardWareDB::HDDs = {MakeHDD()};
        auto flat = MakeSSD();
        flat->formFactor = FormFactor::FF_2_5;
        auto m2 = MakeSSD(CInterface::M2);
        m2->model = "M1";
        m2->formFactor = FormFactor::FF_M2;
        // The 2.5-inch drive has to stay first: a later case erases the first entry to leave a
        // catalogue with M.2 drives only.
        HardWareDB::SSDs = {flat, m2};
        HardWareDB::PowerSupplys = {MakeSupply()};
        HardWareDB::Coolers = {MakeCooler()};
    }

    // The counts seen over 200 seeds.
    struct Seen {
        // Sets of the counts that occurred. Comparing them for equality demands both that each
        // expected count turns up within the 200 seeds and that no other count does.
        std::set<size_t> rams, cards, sata, m2;
    };
    Seen Draw200() {
        Seen seen;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            rig::Random::InitState(seed);
            auto pc = GenerateRandom();
            // The function returns a value, so a fatal assertion cannot be used here; the failure
            // is recorded and the counts so far are returned.
            EXPECT_TRUE(pc);
            if (!pc) return seen;
            seen.rams.insert(pc->RAMs.size());
            seen.cards.insert(pc->videoCards.size());
            size_t m2 = 0;
            for (const auto& s : pc->SSDs) m2 += s->formFactor == FormFactor::FF_M2;
            seen.m2.insert(m2);
            // What remains after taking away the M.2 drives is the number of SATA ports in use.
            seen.sata.insert(pc->HDDs.size() + pc->SSDs.size() - m2);
        }
        return seen;
    }

    BoardSpec board;
    rig::testing::LogCapture logs;
};

using Sizes = std::set<size_t>;

TEST_F(SmallGeneratorTest, CountsFollowTheBoard) {
    Load();
    Seen s = Draw200();
    EXPECT_EQ(s.rams, (Sizes{1, 2, 3}));  // four slots: one to three attempts
    EXPECT_EQ(s.cards, (Sizes{0}));       // CPU graphics and one x16 slot
    EXPECT_EQ(s.sata, (Sizes{1, 2, 3}));  // four SATA ports
    EXPECT_EQ(s.m2, (Sizes{0}));          // one M.2 slot

    // The same rules at other sizes: a single memory slot is still filled, three x16 slots without
    // CPU graphics give one or two cards, and three M.2 slots give none to two.
    board.countRAM = 1;
    board.pcie = 3;
    board.M2C = 3;
    Load(IntegratedGPU::none);
    s = Draw200();
    EXPECT_EQ(s.rams, (Sizes{1}));
    EXPECT_EQ(s.cards, (Sizes{1, 2}));
    EXPECT_EQ(s.m2, (Sizes{0, 1, 2}));

    // One slot less one would leave no card, but this CPU has no graphics, so the minimum of one
    // wins.
    board.pcie = 1;
    Load(IntegratedGPU::none);
    EXPECT_EQ(Draw200().cards, (Sizes{1}));
}

// Every case spoils a freshly loaded, working catalogue, so the missing computer can be put down
// to that one change. The generator has to return an empty result and must not loop without end.
TEST_F(SmallGeneratorTest, ACatalogueThatCannotMakeAComputerGivesNone) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"empty catalogue", [] { HardWareDBTestAccess::Unload(); }},
        {"no case", [] { HardWareDB::PCCases.clear(); }},
        {"only exclusive supplies",
         [] { HardWareDB::PowerSupplys[0]->rarity = Rarity::Exclusive; }},
        {"no supply passes its check",
         [] { HardWareDB::PowerSupplys = {MakeSupply(MBPower::MBP_20)}; }},
        {"the only module is larger than the board allows",
         [] {
             HardWareDB::RAMs[0]->sizeOfRAM = {64, MemoryUnit::Gb};
         }},
        {"a combined board without a module of exactly that type",
         [] { HardWareDB::motherBoards[0]->ramType = SupportedRAMType(RAMType::DDR3_4); }},
        {"no cooler for the socket", [] { HardWareDB::Coolers[0]->suppSockets = {Socket::AM4}; }},
        {"no 2.5-inch SSD", [] { HardWareDB::SSDs.erase(HardWareDB::SSDs.begin()); }},
        {"no video card for a CPU without graphics",
         [] {
             // Both changes are needed: with the card still listed the computer could be
             // completed, and a CPU with graphics could do without one.
             HardWareDB::cpus[0]->integratedGPU = IntegratedGPU::none;
             HardWareDB::videoCards.clear();
         }},
        {"only a quantum CPU", [] { HardWareDB::cpus[0]->rarity = Rarity::Quantum; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: loading after the spoiling step would repair the catalogue again.
        Load();
        c.spoil();
        rig::Random::InitState(5);
        EXPECT_FALSE(GenerateRandom());
    }
}

TEST_F(SmallGeneratorTest, ADrawThatFailsIsDrawnAgain) {
    Load();
    // A second board that can never be completed (no module of its combined type): every
    // draw that picks it is thrown away, so every computer has the sound board.
    auto broken = MakeBoard(board);
    // The model name is what tells the two boards apart in the check below.
    broken->model = "BROKEN";
    broken->ramType = SupportedRAMType(RAMType::DDR3_4);
    HardWareDB::motherBoards.push_back(broken);
    // Many seeds make it likely that the broken board is picked in some of them. A result must
    // still come back each time, so one failed draw may not end the generation.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        rig::Random::InitState(seed);
        auto pc = GenerateRandom();
        ASSERT_TRUE(pc);
        EXPECT_EQ(pc->motherBoard->model, "B1");
    }
}

}  // namespace
}  // namespace Caseworks::Data
