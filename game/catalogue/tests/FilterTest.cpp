// Filter matching of the hardware records against filters of key and value pairs, ""
// standing for all values, as the filter panel builds them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {
namespace {

// The builders return the base type, so the filter is applied through Hardware as it would be for
// a mixed list.
std::shared_ptr<Hardware> ACPU() {
    auto c = std::make_shared<CPU>();
    c->manufacturer = "INTOL";
    c->socket = Socket::LGA1151;
    c->countOfCores = 4;
    // "None" is a value one can filter by, unlike the empty text, which accepts all of them.
    c->integratedGPU = IntegratedGPU::none;
    return c;
}
// Its socket is the first of the enumeration, the value an unknown text turns into, which is why
// the nonsense filter matches this CPU.
std::shared_ptr<Hardware> AnOldCPU() {
    auto c = std::make_shared<CPU>();
    c->manufacturer = "INTOL";
    c->socket = Socket::LGA775;
    c->integratedGPU = IntegratedGPU::HD510;
    return c;
}
std::shared_ptr<Hardware> ABoard() {
    auto b = std::make_shared<MotherBoard>();
    b->manufacturer = "ASOS";
    b->socket = Socket::AM4;
    // The filter compares the type itself and not what fits the board: "ddr3_4" matches in any
    // case, but "DDR3" does not.
    b->ramType = SupportedRAMType(RAMType::DDR3_4);
    b->chipset = Chipset::AMDX370;
    return b;
}
std::shared_ptr<Hardware> AModule() {
    auto r = std::make_shared<RAM>();
    r->manufacturer = "GODRAM";
    r->ramType = RAMType::DDR4;
    // Given in megabytes so that the "16GB" filter matches only if sizes are compared across
    // units: 16384 / 1024 = 16.
    r->sizeOfRAM = MemorySize(16384, MemoryUnit::Mb);
    return r;
}
std::shared_ptr<Hardware> ACard() {
    auto v = std::make_shared<VideoCard>();
    v->manufacturer = "NSI";
    // Differs from the brand on purpose. The manufacturer filter looks at the brand, so "NSI"
    // matches and "RMD" does not.
    v->chipManufacturer = "RMD";
    v->memorySize = MemorySize(8, MemoryUnit::Gb);
    v->vcPower = VCPower::VC8_8;
    return v;
}
std::shared_ptr<Hardware> ADisk() {
    auto d = std::make_shared<HDD>();
    d->manufacturer = "SGATE";
    // Matches "1024GB", again by amount and not by text.
    d->size = MemorySize(1, MemoryUnit::Tb);
    return d;
}
std::shared_ptr<Hardware> ASolidDisk() {
    auto d = std::make_shared<SSD>();
    d->manufacturer = "SAMSANG";
    // Half of 1024 GB, so it matches a filter of "0.5TB", which also shows that fractions are
    // read.
    d->size = MemorySize(512, MemoryUnit::Gb);
    return d;
}
std::shared_ptr<Hardware> ASupply() {
    auto p = std::make_shared<PowerSupply>();
    p->manufacturer = "AEROCOL";
    // The filter takes the bare number. "650W", the form shown in the detail rows, cannot be read
    // as one and matches nothing.
    p->power = 650;
    return p;
}
// The rating is a parameter because this filter is a minimum and not an equality: for a wanted 95,
// coolers of 95 and 125 pass and one of 65 fails.
std::shared_ptr<Hardware> ACooler(int tdp) {
    auto c = std::make_shared<Cooler>();
    c->manufacturer = "DEEPCOL";
    c->coolerType = CoolerType::WaterCooler;
    c->maxCoolTDP = tdp;
    return c;
}
std::shared_ptr<Hardware> ACase() {
    auto c = std::make_shared<PCCase>();
    c->manufacturer = "ZALMVN";
    // One matching entry is enough, and it need not be the first: "MICRO ATX" finds this case
    // through the second.
    c->suppff = {FormFactor::FF_ATX, FormFactor::FF_MICRO_ATX};
    return c;
}

// The elements are kept as an ordered list and not a map, since one case depends on a failing
// element coming before a matching one: the later match must not turn the result back to true.
struct FilterCase {
    const char* name;
    std::function<std::shared_ptr<Hardware>()> record;
    std::vector<std::pair<std::string, std::string>> elements;
    bool matches;
};

// Cases print by name in test listings and failure messages.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

// Unreadable values behave in two ways. A number, size or memory type that cannot be read makes
// the record fail the filter, while a socket text without a match falls back to the first socket
// and is then compared as usual. Elements with an empty key, or a key the record type does not
// know, are ignored.
const FilterCase kCases[] = {
    {"empty_filter", ACPU, {}, true},
    {"all_values_only",
     ACPU,
     {{"hwPropertiesManufacturer", ""}, {"hwPropertiesSocket", ""}, {"iGPU", ""}},
     true},
    {"element_without_key", ACPU, {{"", "INTOL2"}}, true},
    {"key_of_another_type", AModule, {{"iGPU", "Intol HD Graphics 510"}}, true},
    {"manufacturer", ACPU, {{"hwPropertiesManufacturer", "INTOL"}}, true},
    {"manufacturer_case", ACPU, {{"hwPropertiesManufacturer", "intol"}}, false},
    {"cpu_socket", ACPU, {{"hwPropertiesSocket", "LGA 1151"}}, true},
    {"cpu_socket_other", ACPU, {{"hwPropertiesSocket", "LGA 1151 v2"}}, false},
    // A text that names no socket reads as the first socket.
    {"cpu_socket_unknown_text", AnOldCPU, {{"hwPropertiesSocket", "nonsense"}}, true},
    {"cpu_cores", ACPU, {{"hwPropertiesCountCores", "4"}}, true},
    {"cpu_cores_other", ACPU, {{"hwPropertiesCountCores", "8"}}, false},
    {"cpu_cores_unreadable", ACPU, {{"hwPropertiesCountCores", "four"}}, false},
    {"cpu_igpu_none", ACPU, {{"iGPU", "None"}}, true},
    {"cpu_igpu", AnOldCPU, {{"iGPU", "Intol HD Graphics 510"}}, true},
    {"cpu_all_must_hold",
     ACPU,
     {{"hwPropertiesManufacturer", "INTOL"}, {"hwPropertiesSocket", "AM4"}},
     false},
    {"cpu_later_match_does_not_undo",
     ACPU,
     {{"hwPropertiesSocket", "AM4"}, {"hwPropertiesManufacturer", "INTOL"}},
     false},
    {"board_socket", ABoard, {{"hwPropertiesSocket", "AM4"}}, true},
    {"board_ram_type_any_case", ABoard, {{"hwPropertiesRAMType", "ddr3_4"}}, true},
    {"board_ram_type_no_compatibility", ABoard, {{"hwPropertiesRAMType", "DDR3"}}, false},
    {"board_ram_type_unreadable", ABoard, {{"hwPropertiesRAMType", "DDR9"}}, false},
    {"board_chipset_x370", ABoard, {{"hwPropertiesChipset", "AMD X370"}}, true},
    {"board_chipset_other", ABoard, {{"hwPropertiesChipset", "AMD X399"}}, false},
    {"module_ram_type", AModule, {{"hwPropertiesRAMType", "DDR4"}}, true},
    {"module_size_other_unit", AModule, {{"hwPropertiesMemorySize", "16GB"}}, true},
    {"module_size_other", AModule, {{"hwPropertiesMemorySize", "8GB"}}, false},
    {"module_size_unreadable", AModule, {{"hwPropertiesMemorySize", "16 GB"}}, false},
    {"card_brand_not_chip", ACard, {{"hwPropertiesManufacturer", "RMD"}}, false},
    {"card_brand", ACard, {{"hwPropertiesManufacturer", "NSI"}}, true},
    {"card_size", ACard, {{"hwPropertiesMemorySize", "8192MB"}}, true},
    {"card_power", ACard, {{"hwPropertiesPowerConnectors", "8+8 pin"}}, true},
    {"card_power_other", ACard, {{"hwPropertiesPowerConnectors", "8 pin"}}, false},
    {"disk_size", ADisk, {{"hwPropertiesMemorySize", "1024GB"}}, true},
    {"solid_disk_size", ASolidDisk, {{"hwPropertiesMemorySize", "0.5TB"}}, true},
    {"solid_disk_size_other", ASolidDisk, {{"hwPropertiesMemorySize", "1TB"}}, false},
    {"supply_power", ASupply, {{"hwPropertiesPower", "650"}}, true},
    {"supply_power_other", ASupply, {{"hwPropertiesPower", "550"}}, false},
    {"supply_power_unreadable", ASupply, {{"hwPropertiesPower", "650W"}}, false},
    {"cooler_tdp_equal", [] { return ACooler(95); }, {{"hwPropertiesMaxCoolingTDP", "95"}}, true},
    {"cooler_tdp_above", [] { return ACooler(125); }, {{"hwPropertiesMaxCoolingTDP", "95"}}, true},
    {"cooler_tdp_below", [] { return ACooler(65); }, {{"hwPropertiesMaxCoolingTDP", "95"}}, false},
    {"cooler_tdp_unreadable",
     [] { return ACooler(65); },
     {{"hwPropertiesMaxCoolingTDP", "x"}},
     false},
    {"cooler_type", [] { return ACooler(65); }, {{"hwPropertiesCoolerType", "Water Cooler"}}, true},
    {"cooler_type_other",
     [] { return ACooler(65); },
     {{"hwPropertiesCoolerType", "Box Cooler"}},
     false},
    {"case_first_form_factor", ACase, {{"hwPropertiesFormFactor", "ATX"}}, true},
    {"case_second_form_factor", ACase, {{"hwPropertiesFormFactor", "MICRO ATX"}}, true},
    {"case_other_form_factor", ACase, {{"hwPropertiesFormFactor", "MINI ITX"}}, false},
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

// All elements must hold for a match, so a filter with none accepts any record, as empty_filter
// shows.
TEST_P(FilterTest, Matches) {
    const auto& c = GetParam();
    HWFilter filter;
    // Pairs are added in table order, which the case about a later match relies on.
    for (const auto& [key, value] : c.elements) filter.filters.emplace_back(key, value);
    // The record is built anew for this one check, so no state passes from case to case.
    EXPECT_EQ(c.record()->ApplyFilter(filter), c.matches);
}

// The case name becomes the end of the test name, so it has to be unique within the table and free
// of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Records, FilterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Caseworks::Data
