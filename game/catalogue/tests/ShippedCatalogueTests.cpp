// The needs of the game that the shipped catalogue must keep meeting: an edit of the
// catalogue tables that breaks one fails here.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareController.h"
#include "game/catalogue/tests/CatalogueFixtures.h"

using namespace Caseworks::Data;

namespace {

// The catalogue is loaded once for the whole suite and all tests read the same static lists of
// HardWareDB. A test that changes them must load the shipped catalogue again before it ends, as
// the first one does.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Unloading first makes the load below a real read. Lists left by an earlier suite could
        // otherwise be taken as already loaded, and loadLines would then count nothing.
        HardWareDBTestAccess::Unload();
        rig::testing::LogCapture logs;
        loaded = LoadShippedHardWareDB();
        loadLines = static_cast<int>(logs.Lines().size());
    }
    // Leaves no shipped lists behind for suites that run later in the same program.
    static void TearDownTestSuite() { HardWareDBTestAccess::Unload(); }

    // Static because SetUpTestSuite runs before any fixture object exists. Tests that depend on a
    // successful load assert this first.
    static inline bool loaded = false;
    static inline int loadLines = 0;

    // Passes the record itself to pred, so a predicate can take const OS& or const Item&. An empty
    // list gives false, and a list must not hold null pointers.
    template <class T>
    static bool Any(const HardWareDB::List<T>& list, auto pred) {
        return std::any_of(list.begin(), list.end(), [&](const auto& p) { return pred(*p); });
    }
    template <class T>
    static bool HasRarity(const HardWareDB::List<T>& list, Rarity r) {
        return Any(list, [&](const Item& i) { return i.rarity == r; });
    }
    // Every entry of a list, as items.
    static std::vector<std::shared_ptr<Item>> Of(const HWCategory& c) {
        // Dereferences what GetItems gives, so it may be called only for categories that have a
        // list. The vector is a copy, while the records in it are still shared with the catalogue.
        return *HardWareDB::GetItems(c);
    }
};

// Start-up asks for the shipped catalogue more than once: it is read once while its lists stay
// as it left them, and again once anything replaced them.
TEST_F(ShippedCatalogueTest, IsReadAgainOnlyWhenTheListsChanged) {
    ASSERT_TRUE(loaded);
    // The address of the vector's storage serves as the mark of a reload: it stays the same while
    // nobody fills the list again.
    const auto* cpus = HardWareDB::cpus.data();
    ASSERT_TRUE(LoadShippedHardWareDB());
    EXPECT_EQ(HardWareDB::cpus.data(), cpus) << "nothing read again";
    const std::size_t cases = HardWareDB::PCCases.size();
    // One entry less in one list must be enough to count as a change. The reload then has to
    // rebuild every list, which is why the address of the processors is checked as well as the
    // number of cases.
    HardWareDB::PCCases.pop_back();
    ASSERT_TRUE(LoadShippedHardWareDB());
    EXPECT_EQ(HardWareDB::PCCases.size(), cases);
    EXPECT_NE(HardWareDB::cpus.data(), cpus) << "read again";
    // Loading an empty pattern replaces the catalogue by another route than editing a list, and
    // must be noticed too.
    LoadHWDB(HWPattern{});
    ASSERT_TRUE(LoadShippedHardWareDB());
    EXPECT_EQ(HardWareDB::PCCases.size(), cases) << "read again after another load";
}

TEST_F(ShippedCatalogueTest, LoadsWithoutAnyComplaintAndHasARangeOfEveryType) {
    ASSERT_TRUE(loaded);
    // Counts captured lines of every kind, so a mere warning during the load fails here as an
    // error does.
    EXPECT_EQ(loadLines, 0);
    struct Count {
        const char* list;
        std::size_t size;
        std::size_t atLeast;
    };
    // The limits are lower bounds, so adding parts to the catalogue never breaks this test, while
    // thinning out a list below 20 or 10 entries does.
    const Count counts[] = {
        {"cases", HardWareDB::PCCases.size(), 20},
        {"motherboards", HardWareDB::motherBoards.size(), 20},
        {"CPUs", HardWareDB::cpus.size(), 20},
        {"video cards", HardWareDB::videoCards.size(), 20},
        {"RAM", HardWareDB::RAMs.size(), 20},
        {"HDDs", HardWareDB::HDDs.size(), 10},
        {"SSDs", HardWareDB::SSDs.size(), 10},
        {"power supplies", HardWareDB::PowerSupplys.size(), 10},
        {"coolers", HardWareDB::Coolers.size(), 10},
        {"thermal pastes", HardWareDB::ThermalGreases.size(), 10},
        {"systems", HardWareDB::OSs.size(), 10},
        {"programs", HardWareDB::OSPrograms.size(), 10},
    };
    for (const auto& c : counts) EXPECT_GE(c.size, c.atLeast) << c.list;
}

TEST_F(ShippedCatalogueTest, RecordsCarryExactlyTheirFields) {
    // Writing every loaded record again gives the same members, in the same order, with the
    // same values as the shipped text: nothing in the asset is unknown to the records and
    // nothing of theirs is missing there.
    std::optional<std::string> text = rig::Resources::LoadText(HardWareController::AssetPath);
    ASSERT_TRUE(text);
    nlohmann::ordered_json shipped = nlohmann::ordered_json::parse(*text);
    // The text goes through the records and back: FromJson fills them, GetJson writes them, and
    // the result is parsed again for the comparison. A key the records do not know is lost on the
    // way and shows up as a difference.
    nlohmann::ordered_json again =
        nlohmann::ordered_json::parse(HWPattern::FromJson(*text).GetJson());
    // Declared with its full type and not as auto, because the lambda calls itself by this name
    // and captures it by reference.
    std::function<void(const nlohmann::ordered_json&, const nlohmann::ordered_json&,
                       const std::string&)>
        same = [&](const nlohmann::ordered_json& a, const nlohmann::ordered_json& b,
                   const std::string& path) {
            // Numbers come before the type check, since 100 and 100.0 have different JSON types
            // but count as equal here. The tolerance is 0.0001 of the value and at least 0.0001,
            // which absorbs the rounding of floats: 5000 may be off by 0.5, and 0.2 by 0.0001.
            if (a.is_number() && b.is_number()) {
                EXPECT_NEAR(a.get<double>(), b.get<double>(),
                            1e-4 * std::max(1.0, std::abs(a.get<double>())))
                    << path;
                return;
            }
            ASSERT_EQ(a.type(), b.type()) << path;
            if (a.is_object()) {
                std::vector<std::string> ka, kb;
                for (auto it = a.begin(); it != a.end(); ++it) ka.push_back(it.key());
                for (auto it = b.begin(); it != b.end(); ++it) kb.push_back(it.key());
                // Must hold before the lookups below, because operator[] on a const object
                // requires the key to exist. The assertion leaves only this call, so the remaining
                // branches of the document are still compared.
                ASSERT_EQ(ka, kb) << path;
                for (const auto& k : ka) same(a[k], b[k], path + "." + k);
            } else if (a.is_array()) {
                // Equal sizes are needed before b[i] can be read for each index of a.
                ASSERT_EQ(a.size(), b.size()) << path;
                for (std::size_t i = 0; i < a.size(); ++i)
                    same(a[i], b[i], path + "[" + std::to_string(i) + "]");
            } else {
                EXPECT_EQ(a, b) << path;
            }
        };
    same(shipped, again, "catalogue");
}

TEST_F(ShippedCatalogueTest, EveryEntryIsFoundByItsOwnKeys) {
    // Two entries with the same keys would hide the second from Find and Restore.
    for (const auto& category : HWCategory::AllCategories) {
        auto items = HardWareDB::GetItems(category);
        // Categories without a list of items are passed over, and so is DRIVES.
        if (!items || category == HWCategory::DRIVES) continue;
        // A new set for each category, so the same name may occur in two different categories.
        std::set<std::string> keys;
        for (const auto& item : *items) {
            std::string key = item->ShortName();
            // ShortName leaves the chip maker out, but VideoCard::Find takes it as a key. Two
            // cards with the same maker and model and different chips are therefore no duplicates.
            if (auto vc = std::dynamic_pointer_cast<VideoCard>(item))
                key += "/" + vc->chipManufacturer;
            // This category holds both systems and programs, which are searched for separately, so
            // a system and a program may share a name.
            if (category == HWCategory::OS)
                key += std::dynamic_pointer_cast<OS>(item) ? "/os" : "/program";
            // insert reports false in its second member when the key was already there.
            EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        }
    }
    for (const auto& vc : HardWareDB::videoCards)
        EXPECT_FALSE(vc->chipManufacturer.empty()) << vc->model;
}

TEST_F(ShippedCatalogueTest, StarterKitEntriesExist) {
    // Each search that finds nothing logs an error, so the count at the end confirms the results
    // through a second path.
    rig::testing::LogCapture logs;
    EXPECT_NE(PCCase::Find("DEEPCOL", "MATREXX 55"), nullptr);
    EXPECT_NE(MotherBoard::Find("ASROOK", "H110M-DGS"), nullptr);
    EXPECT_NE(CPU::Find("INTOL", "G3930"), nullptr);
    EXPECT_NE(RAM::Find("GODRAM", "L15S"), nullptr);
    EXPECT_NE(VideoCard::Find("NSI", "AVIDIA", "GT 710"), nullptr);
    EXPECT_NE(HDD::Find("SGATE", "ST500DM009"), nullptr);
    EXPECT_NE(SSD::Find("DW", "GREEN DWS120"), nullptr);
    EXPECT_NE(PowerSupply::Find("AEROCOL", "VX 400W"), nullptr);
    EXPECT_NE(Cooler::Find("DEEPCOL", "15 PWM"), nullptr);
    EXPECT_NE(ThermalGrease::Find("DEEPCOL", "Z9"), nullptr);
    EXPECT_EQ(logs.Count(rig::LogType::Error), 0);
    // the kit builds the first order's computer: an LGA 1151 board with 4 GB of RAM
    auto board = MotherBoard::Find("ASROOK", "H110M-DGS");
    auto cpu = CPU::Find("INTOL", "G3930");
    auto ram = RAM::Find("GODRAM", "L15S");
    EXPECT_EQ(board->socket, Socket::LGA1151);
    EXPECT_EQ(cpu->socket, Socket::LGA1151);
    // The memory and the board use two different types for the kind of RAM, so the module's value
    // is converted to the board's type before the two are compared.
    EXPECT_TRUE(SupportedRAMType(ram->ramType) == board->ramType);
    EXPECT_TRUE(ram->sizeOfRAM == MemorySize(4, MemoryUnit::Gb));
    auto box = PCCase::Find("DEEPCOL", "MATREXX 55");
    // A case lists several form factors, and the board's must be one of them.
    EXPECT_NE(std::find(box->suppff.begin(), box->suppff.end(), board->ff), box->suppff.end());
}

TEST_F(ShippedCatalogueTest, SystemsAndProgramsTheDesktopAndOrdersName) {
    // Only the version is compared, so any system that carries it will do. The MACOS check below
    // also fixes the name and the way both are joined.
    for (const char* version : {"XP", "7", "11", "10 PRO", "10 HOME"})
        EXPECT_TRUE(Any(HardWareDB::OSs, [&](const OS& os) { return os.version == version; }))
            << version;
    EXPECT_TRUE(Any(HardWareDB::OSs, [](const OS& os) {
        return os.osName == "MACOS" && os.ShortName() == "MACOS CATALINA";
    }));
    for (const char* name :
         {"AVAST", "ESET", "GTAV", "FORTNITE", "CSGO", "MINECRAFT", "COD4", "DOTA2", "GTASA",
          "PORTAL2", "PUBG", "SUPERMARIO64", "WITCHER3", "WOT", "VALORANT"})
        EXPECT_TRUE(Any(HardWareDB::OSPrograms, [&](const OSProgram& p) {
            return p.programName == name;
        })) << name;
    // the built-in tools and LINUX UBUNTU live outside the catalogue
    EXPECT_EQ(HardWareDB::GetItem(OS::LINUX->ShortName()), nullptr);
    EXPECT_EQ(HardWareDB::GetItem(OSProgram::DRIVERPACK->ShortName()), nullptr);
}

TEST_F(ShippedCatalogueTest, MakersAndCompanies) {
    std::set<std::string> makers;
    // Every item is cast to Hardware and used at once, so this relies on Categories listing only
    // kinds whose records derive from it.
    for (const auto& c : HWCategory::Categories)
        for (const auto& item : Of(c))
            makers.insert(std::dynamic_pointer_cast<Hardware>(item)->manufacturer);
    for (const char* m : {"AEROCOL", "APPLE", "ASOS", "ASROOK", "COOLERMOSTER", "DEEPCOL", "DW",
                          "GIGABATE", "GODRAM", "HVPERX", "INTOL", "NSI", "RMD", "SAMSANG", "SANTA",
                          "SGATE", "ZALMVN", "QUANTUM"})
        EXPECT_TRUE(makers.count(m)) << m;
    // each company brand has a prize part: neither UnReal nor Santa, video cards by chip maker
    for (const char* company :
         {"GIGABATE", "ASROOK", "AVIDIA", "ASOS", "NSI", "COOLERMOSTER", "RMD", "GODRAM", "INTOL",
          "SGATE", "ZALMVN", "DEEPCOL", "SAMSANG", "HVPERX", "AEROCOL", "NZXN", "DW"}) {
        bool found = false;
        for (const auto& c : HWCategory::Categories) {
            for (const auto& item : Of(c)) {
                // Skipped parts do not count as prizes: a brand whose parts are all UnReal or
                // Santa fails, even though the brand exists in the catalogue.
                if (item->rarity == Rarity::UnReal || item->rarity == Rarity::Santa) continue;
                auto vc = std::dynamic_pointer_cast<VideoCard>(item);
                // A card counts for its chip maker and not for the maker on its box: an NSI card
                // with an AVIDIA chip serves AVIDIA, so NSI needs some other part. Both strings
                // belong to the item itself, so the reference stays valid after the temporary cast
                // pointer is gone.
                const std::string& brand =
                    vc ? vc->chipManufacturer
                       : std::dynamic_pointer_cast<Hardware>(item)->manufacturer;
                found = found || brand == company;
            }
        }
        EXPECT_TRUE(found) << company;
        // the brand's local shop has stock
        EXPECT_GT(HardWareDB::GetItemsStackByManufacturer(company).ItemsCount(), 0) << company;
    }
    EXPECT_TRUE(Any(HardWareDB::cpus, [](const CPU& c) { return c.manufacturer == "INTOL"; }));
    EXPECT_TRUE(Any(HardWareDB::videoCards,
                    [](const VideoCard& v) { return v.chipManufacturer == "RMD"; }));
}

TEST_F(ShippedCatalogueTest, PartsThatOrdersAndRoomsAskFor) {
    // The sizes have to match exactly; a 16 GB module does not stand in for a missing 8 GB one.
    for (int gb : {2, 4, 8})
        EXPECT_TRUE(
            Any(HardWareDB::RAMs,
                [&](const RAM& r) { return r.sizeOfRAM == MemorySize(float(gb), MemoryUnit::Gb); }))
            << gb << " GB";
    // Not smaller than 512 GB, so a disk of exactly 512 GB qualifies.
    EXPECT_TRUE(Any(HardWareDB::HDDs,
                    [](const HDD& h) { return !(h.size < MemorySize(512, MemoryUnit::Gb)); }));
    EXPECT_TRUE(Any(HardWareDB::Coolers,
                    [](const Cooler& c) { return c.coolerType == CoolerType::WaterCooler; }));
    EXPECT_NE(PCCase::Find("APPLE", "MAC PRO"), nullptr);
    EXPECT_TRUE(
        Any(HardWareDB::SSDs, [](const SSD& s) { return s.formFactor == FormFactor::FF_2_5; }));
    // Both conditions must hold for the same drive; one with the form factor and another with the
    // interface would not do.
    EXPECT_TRUE(Any(HardWareDB::SSDs, [](const SSD& s) {
        return s.formFactor == FormFactor::FF_M2 && s.cInterface == CInterface::M2;
    }));
}

TEST_F(ShippedCatalogueTest, RaritiesTheMiniGamesShopsAndRoomsDrawFrom) {
    // HDD is left out because hard disks need only the Rare step, which is checked on its own
    // further down.
    const HWCategory nonHdd[] = {HWCategory::PCCase, HWCategory::MB, HWCategory::CPU,
                                 HWCategory::RAM,    HWCategory::VC, HWCategory::SSD,
                                 HWCategory::PS,     HWCategory::TG, HWCategory::COOLER};
    auto has = [&](const HWCategory& c, Rarity r) {
        auto items = Of(c);
        return std::any_of(items.begin(), items.end(),
                           [&](const auto& i) { return i->rarity == r; });
    };
    for (const auto& c : nonHdd)
        for (Rarity r : {Rarity::Rare, Rarity::UnReal, Rarity::Exclusive})
            EXPECT_TRUE(has(c, r)) << c.name << " " << EnumName(r);
    for (const auto& c : {HWCategory::VC, HWCategory::PCCase, HWCategory::CPU})
        EXPECT_TRUE(has(c, Rarity::Innovation)) << c.name;
    for (const auto& c : {HWCategory::PCCase, HWCategory::VC, HWCategory::TG})
        EXPECT_TRUE(has(c, Rarity::Santa)) << c.name;
    EXPECT_TRUE(has(HWCategory::HDD, Rarity::Rare));

    // the quantum order's computer: the first Quantum entry of each list, and they fit
    auto first = [](const auto& list) {
        for (const auto& p : list)
            if (p->rarity == Rarity::Quantum) return p;
        // An empty pointer of the list's element type, so both returns agree on one type. It means
        // that the list has no Quantum entry.
        return decltype(list.front()){};
    };
    auto qCase = first(HardWareDB::PCCases);
    auto qBoard = first(HardWareDB::motherBoards);
    auto qCpu = first(HardWareDB::cpus);
    auto qRam = first(HardWareDB::RAMs);
    auto qVc = first(HardWareDB::videoCards);
    auto qSsd = first(HardWareDB::SSDs);
    auto qPs = first(HardWareDB::PowerSupplys);
    auto qCool = first(HardWareDB::Coolers);
    // All eight must exist before any of them is dereferenced below.
    ASSERT_TRUE(qCase && qBoard && qCpu && qRam && qVc && qSsd && qPs && qCool);
    EXPECT_NE(std::find(qCase->suppff.begin(), qCase->suppff.end(), qBoard->ff),
              qCase->suppff.end());
    EXPECT_EQ(qCpu->socket, qBoard->socket);
    EXPECT_TRUE(SupportedRAMType(qRam->ramType) == qBoard->ramType);
    EXPECT_TRUE(qCool->SupportsSocket(qBoard->socket));
    // A drive of another form factor passes on any board. An M2 drive needs a board whose M2C is
    // at least 1.
    EXPECT_TRUE(qSsd->formFactor != FormFactor::FF_M2 || qBoard->M2C >= 1);
    EXPECT_GE(qPs->countOfPCIE_6_2, 2);
}

TEST_F(ShippedCatalogueTest, LevelsAndPricesRunFromTheFirstDayToTheLastLevel) {
    // A set, because only the presence of a level matters and not how many items share it. The
    // loop further down then requires at least one item for each level from 1 to 20.
    std::set<int> levels;
    for (const auto& item : HardWareDB::Items()) {
        EXPECT_GE(item->minimumRequiredLevel, 1) << item->ShortName();
        EXPECT_LE(item->minimumRequiredLevel, 20) << item->ShortName();
        EXPECT_GT(item->factoryPrice, 0.0f) << item->ShortName();
        EXPECT_GE(item->rating, 1.0f);
        EXPECT_LE(item->rating, 5.0f);
        levels.insert(item->minimumRequiredLevel);
    }
    for (int level = 1; level <= 20; ++level) EXPECT_TRUE(levels.count(level)) << "level " << level;
    // the starter kit costs about what the first order pays; a quantum part many times that
    float kit = 0;
    // These are short names, so the card appears without its chip maker. The sum of all ten prices
    // may reach 400 and no more.
    for (const char* name :
         {"DEEPCOL MATREXX 55", "ASROOK H110M-DGS", "INTOL G3930", "GODRAM L15S", "NSI GT 710",
          "SGATE ST500DM009", "DW GREEN DWS120", "AEROCOL VX 400W", "DEEPCOL 15 PWM", "DEEPCOL Z9"})
        kit += HardWareDB::GetItem(name)->factoryPrice;
    EXPECT_LE(kit, 400.0f);
    for (const auto& item : HardWareDB::Items()) {
        // Santa parts are exempt, so an event prize may cost more than 100 at the first level.
        if (item->minimumRequiredLevel == 1 && item->rarity != Rarity::Santa) {
            EXPECT_LE(item->factoryPrice, 100.0f) << item->ShortName();
        }
        if (item->rarity == Rarity::Quantum) {
            // The limit follows the kit: if the kit cost 400, every Quantum part would have to
            // cost at least 8000.
            EXPECT_GE(item->factoryPrice, 20 * kit) << item->ShortName();
        }
    }
}

}  // namespace

// Within a kind, the best part of a rarity must not score below the best part of a lower
// rarity by more than the tolerance (a share of the lower score): a player who climbs the
// ladder Ancient, Normal, Rare, UnReal, Exclusive, Quantum finds better parts at each step.
// Santa and Innovation parts are event prizes outside the ladder.
constexpr float kLadderTolerance = 0.05f;

// Finds the best part of each step, then compares every step with all steps above it and not just
// the next one, so small drops cannot add up. Best scores of 100, 96 and 92 pass between
// neighbours, as 96 is at least 95 and 92 at least 91.2, but 92 against 100 falls below 95 and is
// reported.
template <class T>
std::vector<std::string> LadderBreaks(const HardWareDB::List<T>& list) {
    const Rarity ladder[] = {Rarity::Ancient, Rarity::Normal,    Rarity::Rare,
                             Rarity::UnReal,  Rarity::Exclusive, Rarity::Quantum};
    std::vector<std::shared_ptr<T>> best;  // per ladder step; null when the kind has none
    for (Rarity r : ladder) {
        std::shared_ptr<T> top;
        for (const auto& part : list)
            if (part->rarity == r &&
                (!top || part->GetBenchmarkEvaluation() > top->GetBenchmarkEvaluation()))
                top = part;
        // Pushed even when null, so that an index in best stays the index in the ladder.
        best.push_back(top);
    }
    std::vector<std::string> breaks;
    for (std::size_t low = 0; low < best.size(); ++low)
        for (std::size_t high = low + 1; high < best.size(); ++high) {
            // A step without parts is passed over, while the steps on either side of it are still
            // compared with each other.
            if (!best[low] || !best[high]) continue;
            const float lowScore = best[low]->GetBenchmarkEvaluation();
            const float highScore = best[high]->GetBenchmarkEvaluation();
            // A drop of exactly the tolerance is still allowed. The text names both parts with
            // their scores, so a break can be traced to its two catalogue entries.
            if (highScore < lowScore * (1 - kLadderTolerance))
                breaks.push_back(best[low]->ShortName() + " (" + EnumName(best[low]->rarity) +
                                 ", " + std::to_string(lowScore) + ") above the best " +
                                 EnumName(best[high]->rarity) + ", " + best[high]->ShortName() +
                                 " (" + std::to_string(highScore) + ")");
        }
    return breaks;
}

TEST_F(ShippedCatalogueTest, BenchmarksRiseWithRarityWithinEachKind) {
    ASSERT_TRUE(loaded);
    auto expectNone = [](const char* kind, const std::vector<std::string>& breaks) {
        // Adds one failure for each break and carries on, so a single run lists every break of
        // every kind.
        for (const auto& b : breaks) ADD_FAILURE() << kind << ": " << b;
    };
    // Thermal pastes, systems and programs are not held to the ladder here.
    expectNone("cases", LadderBreaks(HardWareDB::PCCases));
    expectNone("boards", LadderBreaks(HardWareDB::motherBoards));
    expectNone("CPUs", LadderBreaks(HardWareDB::cpus));
    expectNone("RAM", LadderBreaks(HardWareDB::RAMs));
    expectNone("video cards", LadderBreaks(HardWareDB::videoCards));
    expectNone("hard disks", LadderBreaks(HardWareDB::HDDs));
    expectNone("SSDs", LadderBreaks(HardWareDB::SSDs));
    expectNone("supplies", LadderBreaks(HardWareDB::PowerSupplys));
    expectNone("coolers", LadderBreaks(HardWareDB::Coolers));
}
