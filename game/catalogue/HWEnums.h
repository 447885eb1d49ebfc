/*
 * Defines the part enumerations and ties each to a list of its value names, so that values can be
 * turned into text and back. The macro specialises EnumNames per enumeration, and the
 * static_asserts stop the build when a list and its enumeration differ in length. IsDefined,
 * EnumName and EnumFromName treat a value's integer as the index into that list, which is why
 * numbering must have no gaps. RigEnumNames hands the same names to the serial library.
 */
#pragma once
// The enumerations of the part records, saved as their integers, and the value names
// (the identifiers as declared) that texts such as "DDR3_4" or "16GB" show.
// Every enumeration here is numbered 0, 1, 2, ... without gaps.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/serial/EnumNames.h"

namespace Caseworks::Data {

// Because records hold the integers, a value inserted after Rare would take number 3, and records
// saved as UnReal would read back as the new value. New values go at the end, together with their
// name and a changed assert.
enum class Rarity : int { Ancient, Normal, Rare, UnReal, Exclusive, Santa, Innovation, Quantum };

enum class MemoryUnit : int { Kb, Mb, Gb, Tb };

// DDR2_3 and DDR3_4 stand for a board or processor that takes either of the two kinds.
enum class RAMType : int { DDR2, DDR3, DDR4, DDR2_3, DDR3_4 };

enum class GMType : int { GDDR2, GDDR3, GDDR4, GDDR5, GDDR5X, GDDR6 };

enum class HWSourceType : int { Created, Bought, GivenByTask };

enum class Purpose : int { Games, Work, Mining };

enum class Socket : int {
    LGA775,
    LGA1150,
    LGA1151,
    LGA1151v2,
    LGA1155,
    LGA1156,
    LGA1356,
    LGA1366,
    LGA2011,
    LGA2011_3,
    LGA2066,
    LGA3647,
    AM1,
    AM2,
    AM3,
    AM3_PLUS,
    AM4,
    FM1,
    FM2,
    FM2_PLUS,
    TR4
};

// The empty value is spelled `none` here but `None` in VCPower, and a case-sensitive EnumFromName
// accepts just the matching spelling.
enum class IntegratedGPU : int { none, HD510, HD530, HD610, HD630, UHD610, UHD630, R5, R7, RXVega };

// Drive sizes and board sizes in one enumeration.
enum class FormFactor : int {
    FF_1_8,
    FF_2_5,
    FF_3_5,
    FF_M2,
    // Board sizes start here, at 4, and run to 8; the drive sizes before them are 0 to 3.
    FF_ATX,
    FF_MICRO_ATX,
    FF_MINI_ATX,
    FF_EATX,
    FF_MINI_ITX
};

enum class MBPower : int { MBP_20, MBP_20_4, MBP_24 };

enum class CPUPower : int { CPUP_4, CPUP_4_4, CPUP_8, CPUP_8_8 };

// The order is not sorted throughout: INTELC612 (46) and QT (47) follow the INTELZ values. Moving
// them into place would renumber saved chipsets.
enum class Chipset : int {
    AMD760G,
    AMD770,
    AMD880G,
    AMD970,
    AMDA68H,
    AMDA70M,
    AMDA75,
    AMDA78,
    AMDA88,
    AMDA88X,
    AMDA320,
    AMDB350,
    AMDB450,
    AMDX370,
    AMDX399,
    AMDX470,
    INTELB75,
    INTELB150,
    INTELB250,
    INTELB360,
    INTELB365,
    INTELC232,
    INTELC236,
    INTELC242,
    INTELC422,
    INTELC621,
    INTELG41,
    INTELH61,
    INTELH81,
    INTELH110,
    INTELH170,
    INTELH270,
    INTELH310,
    INTELH370,
    INTELP55,
    INTELQ270,
    INTEL370,
    INTELX79,
    INTELX99,
    INTELX299,
    INTELZ87,
    INTELZ97,
    INTELZ170,
    INTELZ270,
    INTELZ370,
    INTELZ390,
    INTELC612,
    QT
};

enum class VCPower : int { None, VC6, VC8, VC8_8 };

// The numbers do not rank the interfaces: PCIEx2 is 4 and comes after PCIEx2_3_0, which is 3.
// Compare for equality or use a separate table.
enum class CInterface : int {
    PCI,
    PCIEx1,
    PCIEx2_2_0,
    PCIEx2_3_0,
    PCIEx2,
    PCIEx4_2_0,
    PCIEx4_3_0,
    PCIEx8_2_0,
    PCIEx8_3_0,
    PCIEx16_2_0,
    PCIEx16_3_0,
    PCIEx16,
    M2,
    SATA,
    MSATA
};

enum class SSDMemoryType : int { TLC, MLC, SLC, V_NAND };

enum class CoolerType : int { BoxCooler, WaterCooler };

// Index into the case colour table; Gradient puts the gradient material in place.
enum class PCCaseColor : int { Red, Yellow, Green, Blue, Cyan, Purple, Pink, Violet, Gradient };

enum class OSArchitecture : int { X86, X64 };

// The last value is named "INFINITY" in every text; the identifier carries a trailing
// underscore because <cmath> defines INFINITY as a macro.
enum class LicenseDuration : int { M1, M3, M6, Y1, Y2, Y4, INFINITY_ };

enum class SoundCard : int { Realtek2 };

enum class LANController : int { Gigabyte5 };

// Value names, one per value, in value order.
template <class E>
struct EnumNames;

// The array length is deduced from the arguments, so count follows the list by itself. The macro
// is undefined after its last use, so a new enumeration's list has to be added before that point.
#define CASEWORKS_ENUM_NAMES(E, ...)                                         \
    template <>                                                              \
    struct EnumNames<E> {                                                    \
        static constexpr std::string_view list[] = {__VA_ARGS__};            \
        static constexpr std::size_t count = sizeof(list) / sizeof(list[0]); \
    }

CASEWORKS_ENUM_NAMES(Rarity, "Ancient", "Normal", "Rare", "UnReal", "Exclusive", "Santa",
                     "Innovation", "Quantum");
CASEWORKS_ENUM_NAMES(MemoryUnit, "Kb", "Mb", "Gb", "Tb");
CASEWORKS_ENUM_NAMES(RAMType, "DDR2", "DDR3", "DDR4", "DDR2_3", "DDR3_4");
CASEWORKS_ENUM_NAMES(GMType, "GDDR2", "GDDR3", "GDDR4", "GDDR5", "GDDR5X", "GDDR6");
CASEWORKS_ENUM_NAMES(HWSourceType, "Created", "Bought", "GivenByTask");
CASEWORKS_ENUM_NAMES(Purpose, "Games", "Work", "Mining");
CASEWORKS_ENUM_NAMES(Socket, "LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA1156",
                     "LGA1356", "LGA1366", "LGA2011", "LGA2011_3", "LGA2066", "LGA3647", "AM1",
                     "AM2", "AM3", "AM3_PLUS", "AM4", "FM1", "FM2", "FM2_PLUS", "TR4");
CASEWORKS_ENUM_NAMES(IntegratedGPU, "none", "HD510", "HD530", "HD610", "HD630", "UHD610", "UHD630",
                     "R5", "R7", "RXVega");
CASEWORKS_ENUM_NAMES(FormFactor, "FF_1_8", "FF_2_5", "FF_3_5", "FF_M2", "FF_ATX", "FF_MICRO_ATX",
                     "FF_MINI_ATX", "FF_EATX", "FF_MINI_ITX");
CASEWORKS_ENUM_NAMES(MBPower, "MBP_20", "MBP_20_4", "MBP_24");
CASEWORKS_ENUM_NAMES(CPUPower, "CPUP_4", "CPUP_4_4", "CPUP_8", "CPUP_8_8");
CASEWORKS_ENUM_NAMES(Chipset, "AMD760G", "AMD770", "AMD880G", "AMD970", "AMDA68H", "AMDA70M",
                     "AMDA75", "AMDA78", "AMDA88", "AMDA88X", "AMDA320", "AMDB350", "AMDB450",
                     "AMDX370", "AMDX399", "AMDX470", "INTELB75", "INTELB150", "INTELB250",
                     "INTELB360", "INTELB365", "INTELC232", "INTELC236", "INTELC242", "INTELC422",
                     "INTELC621", "INTELG41", "INTELH61", "INTELH81", "INTELH110", "INTELH170",
                     "INTELH270", "INTELH310", "INTELH370", "INTELP55", "INTELQ270", "INTEL370",
                     "INTELX79", "INTELX99", "INTELX299", "INTELZ87", "INTELZ97", "INTELZ170",
                     "INTELZ270", "INTELZ370", "INTELZ390", "INTELC612", "QT");
CASEWORKS_ENUM_NAMES(VCPower, "None", "VC6", "VC8", "VC8_8");
CASEWORKS_ENUM_NAMES(CInterface, "PCI", "PCIEx1", "PCIEx2_2_0", "PCIEx2_3_0", "PCIEx2",
                     "PCIEx4_2_0", "PCIEx4_3_0", "PCIEx8_2_0", "PCIEx8_3_0", "PCIEx16_2_0",
                     "PCIEx16_3_0", "PCIEx16", "M2", "SATA", "MSATA");
CASEWORKS_ENUM_NAMES(SSDMemoryType, "TLC", "MLC", "SLC", "V_NAND");
CASEWORKS_ENUM_NAMES(CoolerType, "BoxCooler", "WaterCooler");
CASEWORKS_ENUM_NAMES(PCCaseColor, "Red", "Yellow", "Green", "Blue", "Cyan", "Purple", "Pink",
                     "Violet", "Gradient");
CASEWORKS_ENUM_NAMES(OSArchitecture, "X86", "X64");
// The last text has no underscore, so value 6 is written as "INFINITY", and EnumFromName finds it
// by that text and not by "INFINITY_".
CASEWORKS_ENUM_NAMES(LicenseDuration, "M1", "M3", "M6", "Y1", "Y2", "Y4", "INFINITY");
CASEWORKS_ENUM_NAMES(SoundCard, "Realtek2");
CASEWORKS_ENUM_NAMES(LANController, "Gigabyte5");

#undef CASEWORKS_ENUM_NAMES

// The last declared value of each enumeration, to check the name lists against.
static_assert(EnumNames<Rarity>::count == int(Rarity::Quantum) + 1);
// The checks compare lengths, not order: two names swapped inside a list still build, and both
// values would then show the other's text.
static_assert(EnumNames<MemoryUnit>::count == int(MemoryUnit::Tb) + 1);
static_assert(EnumNames<RAMType>::count == int(RAMType::DDR3_4) + 1);
static_assert(EnumNames<GMType>::count == int(GMType::GDDR6) + 1);
static_assert(EnumNames<HWSourceType>::count == int(HWSourceType::GivenByTask) + 1);
static_assert(EnumNames<Purpose>::count == int(Purpose::Mining) + 1);
// TR4 is pinned to 20 as well, so the list must hold 21 names. A socket inserted before TR4 stops
// the build even when its name was added too.
static_assert(EnumNames<Socket>::count == int(Socket::TR4) + 1 && int(Socket::TR4) == 20);
static_assert(EnumNames<IntegratedGPU>::count == int(IntegratedGPU::RXVega) + 1);
static_assert(EnumNames<FormFactor>::count == int(FormFactor::FF_MINI_ITX) + 1);
static_assert(EnumNames<MBPower>::count == int(MBPower::MBP_24) + 1);
static_assert(EnumNames<CPUPower>::count == int(CPUPower::CPUP_8_8) + 1);
// INTELZ390 is pinned to 45, which catches a value inserted before it. Values after QT need the
// first half of this check moved to the new last value.
static_assert(EnumNames<Chipset>::count == int(Chipset::QT) + 1 && int(Chipset::INTELZ390) == 45);
static_assert(EnumNames<VCPower>::count == int(VCPower::VC8_8) + 1);
static_assert(EnumNames<CInterface>::count == int(CInterface::MSATA) + 1 &&
              int(CInterface::PCIEx16) == 11);
static_assert(EnumNames<SSDMemoryType>::count == int(SSDMemoryType::V_NAND) + 1);
static_assert(EnumNames<CoolerType>::count == int(CoolerType::WaterCooler) + 1);
static_assert(EnumNames<PCCaseColor>::count == int(PCCaseColor::Gradient) + 1);
static_assert(EnumNames<OSArchitecture>::count == int(OSArchitecture::X64) + 1);
static_assert(EnumNames<LicenseDuration>::count == int(LicenseDuration::INFINITY_) + 1);
static_assert(EnumNames<SoundCard>::count == 1 && EnumNames<LANController>::count == 1);

// Satisfied by an enumeration with an EnumNames specialisation. The primary template is declared
// without a body, so another type is rejected at the call instead of failing inside the functions
// below.
template <class E>
concept NamedEnum = requires {
    EnumNames<E>::count;
};

// Whether `value` is one of the declared values (a damaged record may hold any number).
template <NamedEnum E>
constexpr bool IsDefined(E value) {
    // Valid numbers run from 0 to count - 1: for MemoryUnit, 3 passes while 4 and -1 fail.
    return static_cast<int>(value) >= 0 &&
           static_cast<std::size_t>(static_cast<int>(value)) < EnumNames<E>::count;
}

// The value's name as declared ("DDR3_4"); a number outside the enumeration gives its
// decimal text.
template <NamedEnum E>
std::string EnumName(E value) {
    // This test has to come before the list is indexed, since a number from a record may lie
    // outside it: MemoryUnit 7 gives "7".
    if (!IsDefined(value)) return std::to_string(static_cast<int>(value));
    return std::string(EnumNames<E>::list[static_cast<int>(value)]);
}

namespace detail {
// Changes the letters A to Z and nothing else, without regard to the locale: 'G' becomes 'g',
// while '_' and digits stay as they are.
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
constexpr bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
    // Unequal lengths are settled first, which keeps b[i] in range below and stops "DDR3" from
    // matching the start of "DDR3_4".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = ignoreCase ? AsciiLower(a[i]) : a[i];
        char y = ignoreCase ? AsciiLower(b[i]) : b[i];
        if (x != y) return false;
    }
    return true;
}
}  // namespace detail

// The value whose name equals `name` (ignoring ASCII case when asked); nothing otherwise.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name, bool ignoreCase = false) {
    // The position in the list is the value's number, so a match converts directly: "DDR3_4" is
    // found at index 4 of RAMType.
    for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
        if (detail::SameText(EnumNames<E>::list[i], name, ignoreCase))
            return static_cast<E>(static_cast<int>(i));
    // The decimal text EnumName gives for an undefined number is no declared name, so "7" is not
    // turned back into a value.
    return std::nullopt;
}

namespace detail {
template <class E, std::size_t... I>
rig::serial::EnumNameTable<E> SerialNameTable(std::index_sequence<I...>) {
    // The fold below runs from left to right and puts a comma before each name except the first,
    // so MemoryUnit yields "Kb,Mb,Gb,Tb".
    std::string names;
    ((names += (I ? "," : ""), names += EnumNames<E>::list[I]), ...);
    return rig::serial::EnumNameTable<E>({static_cast<E>(static_cast<int>(I))...}, names);
}
}  // namespace detail

// The same names for the serial library (dictionary keys, rig::serial::EnumNames).
template <NamedEnum E>
const rig::serial::EnumNameTable<E>& RigEnumNames(E) {
    // One table exists per enumeration, built on the first call and kept until the program ends,
    // so the returned reference stays valid. The unnamed parameter serves to select E; its value
    // is not used.
    static const rig::serial::EnumNameTable<E> table =
        detail::SerialNameTable<E>(std::make_index_sequence<EnumNames<E>::count>{});
    return table;
}

}  // namespace Caseworks::Data
