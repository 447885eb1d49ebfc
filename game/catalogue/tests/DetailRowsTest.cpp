// The detail rows of every record type: labels through the translation table
// (except the untranslated ones), values in the display forms.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/tests/Printers.h"
#include "game/core/localization/LanguageTranslator.h"

namespace Caseworks::Data {
namespace {

using Rows = std::vector<HWSpecification>;

// The record is built by a function when its test runs, after SetUp has installed the marked
// table. Its type is Item and not Hardware because operating systems and programs are listed
// beside the parts.
struct RowsCase {
    const char* name;
    std::function<std::shared_ptr<Item>()> record;
    Rows rows;
};

// Cases print by name in test listings and failure messages.
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

// Labels come out as "<key>" so the test sees which ones went through the table.
LanguageTranslator::Table MarkedTable() {
    LanguageTranslator::Table table;
    // A translated key missing from this list would come out without its brackets and fail the
    // rows that use it, so a new translated label has to be added here as well. The three keys at
    // the end work the other way round: a record that began to translate them would show "<TDP>"
    // and fail.
    for (const char* key :
         {"hwPropertiesCountCores", "hwPropertiesCountThreads", "hwPropertiesSocket",
          "hwPropertiesFrequency", "hwPropertiesTurboFrequency", "hwPropertiesLithography",
          "hwPropertiesCache", "hwPropertiesMaxTemperature", "hwPropertiesFormFactor",
          "hwPropertiesRAMType", "hwPropertiesMaxSizeRAM", "hwPropertiesCountPCIe",
          "hwPropertiesMBPower", "hwPropertiesCPUPower", "hwPropertiesChipset",
          "hwPropertiesCountRAM", "hwPropertiesCountSATA", "hwPropertiesCountM2",
          "hwPropertiesMaxFreqRAM", "hwPropertiesManufacturer", "hwPropertiesModel",
          "hwPropertiesMemorySize", "hwPropertiesMemoryFrequency", "hwPropertiesVoltage",
          "hwPropertiesTimings", "hwPropertiesCoreFrequency", "hwPropertiesMemoryType",
          "hwPropertiesMemoryWidth", "hwPropertiesPowerConnectors", "hwPropertiesRPMSpindle",
          "hwPropertiesSSDType", "hwPropertiesPower", "hwPropertiesCountPCIE_6_2",
          "hwPropertiesCoolerType", "hwPropertiesSockets", "hwPropertiesMaxCoolingTDP",
          "hwPropertiesThermalCond", "hwPropertiesIntegratedPS", "hwPropertiesPS",
          "hwPropertiesYes", "hwPropertiesNo", "hwPropertiesFormFactors", "hwPropertiesOSName",
          "hwPropertiesVersion", "hwPropertiesArchitecture", "hwPropertiesLicenseDuration",
          "hwPropertiesProgramName",
          // Present in the table but shown unchanged by the records.
          "iGPU", "TDP", "FSB"})
        table[key] = std::string("<") + key + ">";
    return table;
}

// Rows stand in display order. Several records also set a field that has no expected row; since
// the lists are compared whole, this checks that the field stays out of the details.
const RowsCase kCases[] = {
    {"cpu",
     [] {
         auto c = std::make_shared<CPU>();
         c->countOfCores = 4;
         c->countOfThreads = 8;
         c->socket = Socket::LGA1151v2;
         c->frequency = 3600;
         c->frequency_turboBoost = 4200;
         c->integratedGPU = IntegratedGPU::UHD630;
         c->lithography = 14;
         // The size is shown in the unit it was given in, 8MB, although the benchmark counts the
         // cache in kilobytes.
         c->l1Cache = MemorySize(8, MemoryUnit::Mb);
         c->TDP = 65;
         // The half degree checks that the temperature keeps its fraction instead of being shown
         // as a whole number.
         c->maxTemperature = 100.5f;
         return c;
     },
     {{"<hwPropertiesCountCores>", "4"},
      {"<hwPropertiesCountThreads>", "8"},
      {"<hwPropertiesSocket>", "LGA 1151 v2"},
      {"<hwPropertiesFrequency>", "3600MHz"},
      {"<hwPropertiesTurboFrequency>", "4200MHz"},
      {"iGPU", "Intol UHD Graphics 630"},
      {"<hwPropertiesLithography>", "14nm"},
      {"<hwPropertiesCache>", "8MB"},
      {"TDP", "65W"},
      {"<hwPropertiesMaxTemperature>", "100.5\u00B0C"}}},
    {"board",
     [] {
         auto b = std::make_shared<MotherBoard>();
         b->socket = Socket::AM4;
         b->ff = FormFactor::FF_MICRO_ATX;
         // A combined type shows as its enumerator name, DDR3_4, and is not split into DDR3 and
         // DDR4.
         b->ramType = SupportedRAMType(RAMType::DDR3_4);
         b->maxSizeRAM = MemorySize(64, MemoryUnit::Gb);
         // The slots appear as a bare count, "2", under the PCIe label.
         b->slots = Slots(2);
         b->mbPower = MBPower::MBP_24;
         b->cpuPower = CPUPower::CPUP_4_4;
         b->chipset = Chipset::AMDX370;
         b->countRAM = 4;
         b->sataC = 6;
         b->M2C = 1;
         b->maxFreqRAM = 3200;
         // SLI_CF has no row, so setting it must leave the list at twelve entries.
         b->SLI_CF = true;
         return b;
     },
     {{"<hwPropertiesSocket>", "AM4"},
      {"<hwPropertiesFormFactor>", "MICRO ATX"},
      {"<hwPropertiesRAMType>", "DDR3_4"},
      {"<hwPropertiesMaxSizeRAM>", "64GB"},
      {"<hwPropertiesCountPCIe>", "2"},
      {"<hwPropertiesMBPower>", "24 pin"},
      {"<hwPropertiesCPUPower>", "4 + 4 pin"},
      {"<hwPropertiesChipset>", "AMD X370"},
      {"<hwPropertiesCountRAM>", "4"},
      {"<hwPropertiesCountSATA>", "6"},
      {"<hwPropertiesCountM2>", "1"},
      {"<hwPropertiesMaxFreqRAM>", "3200MHz"}}},
    {"ram",
     [] {
         auto r = std::make_shared<RAM>();
         r->manufacturer = "GODRAM";
         r->model = "V1";
         r->ramType = RAMType::DDR4;
         // Half a gigabyte stays "0.5GB"; the display neither switches to 512MB nor rounds to a
         // whole number.
         r->sizeOfRAM = MemorySize(0.5f, MemoryUnit::Gb);
         r->frequencyOfRAM = 2666;
         // The FSB value is shown in MB/s and not in MHz like the frequency above it, and its
         // label bypasses the table.
         r->FSB = 1333;
         r->voltage = 1.35f;
         // The fourth timing is 0 and is left out together with its dash, so the text ends after
         // three numbers: "16-18-18".
         r->timings = Timings(16, 18, 18, 0);
         return r;
     },
     {{"<hwPropertiesManufacturer>", "GODRAM"},
      {"<hwPropertiesModel>", "V1"},
      {"<hwPropertiesRAMType>", "DDR4"},
      {"<hwPropertiesMemorySize>", "0.5GB"},
      {"<hwPropertiesMemoryFrequency>", "2666MHz"},
      {"FSB", "1333MB/s"},
      {"<hwPropertiesVoltage>", "1.35V"},
      {"<hwPropertiesTimings>", "16-18-18"}}},
    {"card",
     [] {
         auto v = std::make_shared<VideoCard>();
         // The maker is set but not expected below: unlike memory and disks, a card lists neither
         // manufacturer nor model.
         v->manufacturer = "NSI";
         v->coreFrequency = 1500;
         v->memoryFrequency = 7000;
         v->gmType = GMType::GDDR5X;
         v->memorySize = MemorySize(8, MemoryUnit::Gb);
         v->MBWidth = 256;
         // Card connectors are written without spaces, "8+8 pin", while CPU connectors have them,
         // "4 + 4 pin". The two texts come from different tables and must not be unified by
         // accident.
         v->vcPower = VCPower::VC8_8;
         return v;
     },
     {{"<hwPropertiesCoreFrequency>", "1500MHz"},
      {"<hwPropertiesMemoryFrequency>", "7000MHz"},
      {"<hwPropertiesMemoryType>", "GDDR5X"},
      {"<hwPropertiesMemorySize>", "8GB"},
      {"<hwPropertiesMemoryWidth>", "256bit"},
      {"<hwPropertiesPowerConnectors>", "8+8 pin"}}},
    {"hdd",
     [] {
         auto d = std::make_shared<HDD>();
         d->manufacturer = "SGATE";
         d->model = "BARRA";
         // The interface is set to show that a disk does not list it.
         d->cInterface = CInterface::SATA;
         d->size = MemorySize(2, MemoryUnit::Tb);
         // The expected text has the inch mark in front of the number, "3.5 with the quote first,
         // and the same text is what a filter has to send back.
         d->formFactor = FormFactor::FF_3_5;
         d->RPMSpindle = 7200;
         return d;
     },
     {{"<hwPropertiesManufacturer>", "SGATE"},
      {"<hwPropertiesModel>", "BARRA"},
      {"<hwPropertiesMemorySize>", "2TB"},
      {"<hwPropertiesFormFactor>", "\"3.5"},
      {"<hwPropertiesRPMSpindle>", "7200RPM"}}},
    {"ssd",
     [] {
         auto d = std::make_shared<SSD>();
         d->manufacturer = "SAMSANG";
         d->model = "EVO";
         d->size = MemorySize(512, MemoryUnit::Gb);
         // M.2 goes through the same form factor table as the 3.5 size of the hard disk.
         d->formFactor = FormFactor::FF_M2;
         d->ssdMemoryType = SSDMemoryType::V_NAND;
         return d;
     },
     {{"<hwPropertiesManufacturer>", "SAMSANG"},
      {"<hwPropertiesModel>", "EVO"},
      {"<hwPropertiesMemorySize>", "512GB"},
      {"<hwPropertiesFormFactor>", "M.2"},
      {"<hwPropertiesSSDType>", "3D V-NAND"}}},
    {"supply",
     [] {
         auto p = std::make_shared<PowerSupply>();
         p->manufacturer = "AEROCOL";
         p->model = "VX";
         p->power = 650;
         // A supply lists the CPU connector before the board connector; the motherboard record
         // lists the same two the other way round.
         p->cpuPower = CPUPower::CPUP_8;
         p->mbPower = MBPower::MBP_20_4;
         p->countOfSATA = 4;
         // Molex connectors count in the benchmark but have no row here, whereas SATA and PCIe
         // connectors do.
         p->countOfMolex = 2;
         p->countOfPCIE_6_2 = 2;
         return p;
     },
     {{"<hwPropertiesManufacturer>", "AEROCOL"},
      {"<hwPropertiesModel>", "VX"},
      {"<hwPropertiesPower>", "650W"},
      {"<hwPropertiesCPUPower>", "8 pin"},
      {"<hwPropertiesMBPower>", "20 + 4 pin"},
      {"<hwPropertiesCountSATA>", "4"},
      {"<hwPropertiesCountPCIE_6_2>", "2"}}},
    {"cooler",
     [] {
         auto c = std::make_shared<Cooler>();
         c->manufacturer = "DEEPCOL";
         c->model = "GAMMAX";
         c->coolerType = CoolerType::BoxCooler;
         // Three sockets make three rows in the order of the list. The label stands on the first
         // and the later ones have an empty key, so they read as a continuation of it.
         c->suppSockets = {Socket::LGA1151, Socket::AM4, Socket::AM3_PLUS};
         c->maxCoolTDP = 130;
         return c;
     },
     {{"<hwPropertiesManufacturer>", "DEEPCOL"},
      {"<hwPropertiesModel>", "GAMMAX"},
      {"<hwPropertiesCoolerType>", "Box Cooler"},
      {"<hwPropertiesSockets>", "LGA 1151"},
      {"", "AM4"},
      {"", "AM3+"},
      {"<hwPropertiesMaxCoolingTDP>", "130W"}}},
    {"paste",
     [] {
         auto t = std::make_shared<ThermalGrease>();
         t->manufacturer = "ARCTIX";
         t->model = "MX4";
         // Conductivity is padded to two decimals, 8.5 giving "8.50", and carries no unit.
         t->thermCond = 8.5f;
         return t;
     },
     {{"<hwPropertiesManufacturer>", "ARCTIX"},
      {"<hwPropertiesModel>", "MX4"},
      {"<hwPropertiesThermalCond>", "8.50"}}},
    {"case_without_supply",
     [] {
         auto c = std::make_shared<PCCase>();
         c->manufacturer = "ZALMVN";
         c->model = "T3";
         // Form factors spread over rows as the cooler's sockets do. integratedPS keeps its
         // default of false, which gives two kinds of "No": the yes-or-no row takes its word from
         // the table, while the supply row shows a fixed, untranslated one.
         c->suppff = {FormFactor::FF_ATX, FormFactor::FF_MINI_ITX};
         return c;
     },
     {{"<hwPropertiesManufacturer>", "ZALMVN"},
      {"<hwPropertiesModel>", "T3"},
      {"<hwPropertiesIntegratedPS>", "<hwPropertiesNo>"},
      {"<hwPropertiesPS>", "No"},
      {"<hwPropertiesFormFactors>", "ATX"},
      {"", "MINI ITX"}}},
    {"case_with_supply",
     [] {
         auto c = std::make_shared<PCCase>();
         c->manufacturer = "AEROCOL";
         c->model = "CS-1";
         // With the flag set, the supply row shows the maker and model of ps joined by a space.
         // suppff stays empty here, and an empty list gives no form factor row at all, not a label
         // with a blank value.
         c->integratedPS = true;
         c->ps.manufacturer = "AEROCOL";
         c->ps.model = "VX 400W";
         return c;
     },
     {{"<hwPropertiesManufacturer>", "AEROCOL"},
      {"<hwPropertiesModel>", "CS-1"},
      {"<hwPropertiesIntegratedPS>", "<hwPropertiesYes>"},
      {"<hwPropertiesPS>", "AEROCOL VX 400W"}}},
    {"os",
     [] {
         // The price of 10 and the rarity are passed to the constructor but do not appear among
         // the rows.
         return std::make_shared<OS>(10, Rarity::Normal, "WINDOS", "10", OSArchitecture::X86,
                                     LicenseDuration::Y2);
     },
     {{"<hwPropertiesOSName>", "WINDOS"},
      {"<hwPropertiesVersion>", "10"},
      {"<hwPropertiesArchitecture>", "x86"},
      {"<hwPropertiesLicenseDuration>", "2 YEARS"}}},
    {"empty_os",
     [] { return std::make_shared<OS>(); },
     {{"<hwPropertiesOSName>", "No"},
      {"<hwPropertiesVersion>", "No"},
      {"<hwPropertiesArchitecture>", "x86"},
      {"<hwPropertiesLicenseDuration>", "1 MONTH"}}},
    {"built_in_program",
     [] { return OSProgram::WALL->Copy(); },
     {{"<hwPropertiesProgramName>", "WALL"},
      {"<hwPropertiesVersion>", "No"},
      {"<hwPropertiesLicenseDuration>", "INFINITY"}}},
};

// The translation table is static and shared by the whole test program, so it is installed before
// each case and emptied after it. Otherwise the bracketed labels would leak into tests that run
// later.
class SpecificationRowsTest : public ::testing::TestWithParam<RowsCase> {
protected:
    void SetUp() override { LanguageTranslator::SetTable(MarkedTable()); }
    void TearDown() override { LanguageTranslator::SetTable({}); }
};

TEST_P(SpecificationRowsTest, RowsInOrder) {
    const auto& c = GetParam();
    // Comparing whole vectors checks the number and order of the rows as well as each key and
    // value.
    EXPECT_EQ(c.record()->SpecificationsList(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(AllRecords, SpecificationRowsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecificationLabelsTest, KeysShowUnchangedWithoutATable) {
    // Emptied here too, so the result does not depend on which test ran before.
    LanguageTranslator::SetTable({});
    CPU cpu;
    auto rows = cpu.SpecificationsList();
    // Stops the test on an empty list, since reading rows[0] would then be undefined behaviour.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].key, "hwPropertiesCountCores");
    // A new CPU holds the first socket, LGA775. Its display text does not come from the
    // translation table, so it is complete even when that is empty.
    EXPECT_EQ(cpu.SocketName(), "LGA 775");
}

}  // namespace
}  // namespace Caseworks::Data
