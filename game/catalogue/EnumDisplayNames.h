/*
 * Maps hardware enumeration values to display text and back through compile-time tables, one
 * specialization of DisplayTable per enumeration. EnumToString scans the table for the value,
 * StringToEnum scans the same rows for the text, so one edit to a row changes both directions. The
 * enumeration type picks the table, which lets two enumerations share a text such as "8 pin".
 * Nothing needs setting up before a call, and there is no state that changes. An enumerator added
 * without a row still compiles and shows up as the fallback text.
 */
#pragma once
// EnumController: the texts the player reads for the values of the hardware
// enumerations (detail rows, filter choices, compatibility messages), and the
// way back from such a text to the value for the enumerations that filters use.
// The texts are fixed and never translated. A value without a row reads "Unknown enum".

#include <string>
#include <string_view>
#include <utility>

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

// One fixed table per enumeration: rows of (value, text), in table order.
// `reversible` marks the tables that StringToEnum reads.
template <class E>
struct DisplayTable;

// Holds for an enumeration whose specialization is visible at the point of use. The primary
// template is declared but not defined, so naming rows for any other type fails quietly and the
// concept is false. EnumToString then refuses the type at compile time, while StringToEnum still
// accepts it.
template <class E>
concept DisplayedEnum = requires {
    DisplayTable<E>::rows;
};

template <>
struct DisplayTable<Purpose> {
    // With false here StringToEnum never looks at the rows and returns value 0 even for "Games". A
    // filter on such an enumeration needs this flag set to true first.
    static constexpr bool reversible = false;
    static constexpr std::pair<Purpose, std::string_view> rows[] = {{Purpose::Games, "Games"}};
};

template <>
struct DisplayTable<Rarity> {
    static constexpr bool reversible = false;
    // Row order has no effect on the result as long as values and texts are unique, since both
    // lookups compare row by row.
    static constexpr std::pair<Rarity, std::string_view> rows[] = {
        {Rarity::Ancient, "Ancient"},     {Rarity::Normal, "Normal"},
        {Rarity::Rare, "Rare"},           {Rarity::UnReal, "UnReal"},
        {Rarity::Exclusive, "Exclusive"}, {Rarity::Quantum, "Quantum"}};
};

template <>
struct DisplayTable<Socket> {
    static constexpr bool reversible = true;
    // These texts differ from the enumerator names that Cooler::GetSupportedSockets joins:
    // LGA2011_3 reads "LGA 2011-3" and AM3_PLUS reads "AM3+". The processor's socket filter
    // converts these texts back, so a name such as "LGA1151", without the blank, finds no row.
    static constexpr std::pair<Socket, std::string_view> rows[] = {
        {Socket::LGA775, "LGA 775"},   {Socket::LGA1150, "LGA 1150"},
        {Socket::LGA1151, "LGA 1151"}, {Socket::LGA1151v2, "LGA 1151 v2"},
        {Socket::LGA1155, "LGA 1155"}, {Socket::LGA1156, "LGA 1156"},
        {Socket::LGA1356, "LGA 1356"}, {Socket::LGA1366, "LGA 1366"},
        {Socket::LGA2011, "LGA 2011"}, {Socket::LGA2011_3, "LGA 2011-3"},
        {Socket::LGA2066, "LGA 2066"}, {Socket::LGA3647, "LGA 3647"},
        {Socket::AM1, "AM1"},          {Socket::AM2, "AM2"},
        {Socket::AM3, "AM3"},          {Socket::AM3_PLUS, "AM3+"},
        {Socket::AM4, "AM4"},          {Socket::FM1, "FM1"},
        {Socket::FM2, "FM2"},          {Socket::FM2_PLUS, "FM2+"},
        {Socket::TR4, "TR4"}};
};

template <>
struct DisplayTable<CInterface> {
    static constexpr bool reversible = false;
    // PCIEx2 and PCIEx16 have rows without a revision beside the ones with 2.0 and 3.0, so each is
    // a value of its own and not a group that covers the others.
    static constexpr std::pair<CInterface, std::string_view> rows[] = {
        {CInterface::PCI, "PCI"},
        {CInterface::PCIEx1, "PCIe x1"},
        {CInterface::PCIEx2_2_0, "PCIe x2 2.0"},
        {CInterface::PCIEx2_3_0, "PCIe x2 3.0"},
        {CInterface::PCIEx2, "PCIe x2"},
        {CInterface::PCIEx4_2_0, "PCIe x4 2.0"},
        {CInterface::PCIEx4_3_0, "PCIe x4 3.0"},
        {CInterface::PCIEx8_2_0, "PCIe x8 2.0"},
        {CInterface::PCIEx8_3_0, "PCIe x8 3.0"},
        {CInterface::PCIEx16_2_0, "PCIe x16 2.0"},
        {CInterface::PCIEx16_3_0, "PCIe x16 3.0"},
        {CInterface::PCIEx16, "PCIe x16"},
        {CInterface::M2, "M.2"},
        {CInterface::SATA, "SATA"},
        {CInterface::MSATA, "MSATA"}};
};

template <>
struct DisplayTable<IntegratedGPU> {
    static constexpr bool reversible = true;
    // A processor without integrated graphics has a row too, so its details read "None" and the
    // iGPU filter can ask for exactly that. The filter compares the full text, so a respelled row
    // must be respelled wherever filter values are kept.
    static constexpr std::pair<IntegratedGPU, std::string_view> rows[] = {
        {IntegratedGPU::none, "None"},
        {IntegratedGPU::HD510, "Intol HD Graphics 510"},
        {IntegratedGPU::HD530, "Intol HD Graphics 530"},
        {IntegratedGPU::HD610, "Intol HD Graphics 610"},
        {IntegratedGPU::HD630, "Intol HD Graphics 630"},
        {IntegratedGPU::UHD610, "Intol UHD Graphics 610"},
        {IntegratedGPU::UHD630, "Intol UHD Graphics 630"},
        {IntegratedGPU::R5, "RMD Radeon R5"},
        {IntegratedGPU::R7, "RMD Radeon R7"},
        {IntegratedGPU::RXVega, "RMD Radeon RX Vega"}};
};

template <>
struct DisplayTable<GMType> {
    static constexpr bool reversible = false;
    static constexpr std::pair<GMType, std::string_view> rows[] = {
        {GMType::GDDR2, "GDDR2"}, {GMType::GDDR3, "GDDR3"},   {GMType::GDDR4, "GDDR4"},
        {GMType::GDDR5, "GDDR5"}, {GMType::GDDR5X, "GDDR5X"}, {GMType::GDDR6, "GDDR6"}};
};

template <>
struct DisplayTable<SSDMemoryType> {
    static constexpr bool reversible = false;
    // V_NAND shows why the text is stored and not built from the name: it reads "3D V-NAND".
    static constexpr std::pair<SSDMemoryType, std::string_view> rows[] = {
        {SSDMemoryType::TLC, "TLC"},
        {SSDMemoryType::MLC, "MLC"},
        {SSDMemoryType::SLC, "SLC"},
        {SSDMemoryType::V_NAND, "3D V-NAND"}};
};

// The drive sizes read as an inch sign (a straight double quote) and the size.
template <>
struct DisplayTable<FormFactor> {
    static constexpr bool reversible = true;
    // The quote is part of the text that must match: FF_2_5 is found by the four characters "2.5
    // with the leading quote, and not by 2.5 alone.
    static constexpr std::pair<FormFactor, std::string_view> rows[] = {
        {FormFactor::FF_1_8, "\"1.8"},         {FormFactor::FF_2_5, "\"2.5"},
        {FormFactor::FF_3_5, "\"3.5"},         {FormFactor::FF_M2, "M.2"},
        {FormFactor::FF_ATX, "ATX"},           {FormFactor::FF_MICRO_ATX, "MICRO ATX"},
        {FormFactor::FF_MINI_ATX, "MINI ATX"}, {FormFactor::FF_EATX, "E-ATX"},
        {FormFactor::FF_MINI_ITX, "MINI ITX"}};
};

template <>
struct DisplayTable<MBPower> {
    static constexpr bool reversible = false;
    // Here the plus sign stands between blanks, as in CPUPower but unlike VCPower.
    static constexpr std::pair<MBPower, std::string_view> rows[] = {
        {MBPower::MBP_20, "20 pin"},
        {MBPower::MBP_20_4, "20 + 4 pin"},
        {MBPower::MBP_24, "24 pin"}};
};

template <>
struct DisplayTable<VCPower> {
    static constexpr bool reversible = true;
    // No blanks around the plus sign: "8+8 pin" gives VC8_8, while "8 + 8 pin", the spelling in
    // CPUPower, matches no row here.
    static constexpr std::pair<VCPower, std::string_view> rows[] = {{VCPower::None, "None"},
                                                                    {VCPower::VC6, "6 pin"},
                                                                    {VCPower::VC8, "8 pin"},
                                                                    {VCPower::VC8_8, "8+8 pin"}};
};

template <>
struct DisplayTable<CPUPower> {
    static constexpr bool reversible = false;
    static constexpr std::pair<CPUPower, std::string_view> rows[] = {
        {CPUPower::CPUP_4, "4 pin"},
        {CPUPower::CPUP_4_4, "4 + 4 pin"},
        {CPUPower::CPUP_8, "8 pin"},
        {CPUPower::CPUP_8_8, "8 + 8 pin"}};
};

template <>
struct DisplayTable<CoolerType> {
    static constexpr bool reversible = true;
    // Cooler's type filter converts these texts back; the comparison minds case, so "water cooler"
    // does not match.
    static constexpr std::pair<CoolerType, std::string_view> rows[] = {
        {CoolerType::BoxCooler, "Box Cooler"}, {CoolerType::WaterCooler, "Water Cooler"}};
};

template <>
struct DisplayTable<SoundCard> {
    static constexpr bool reversible = false;
    static constexpr std::pair<SoundCard, std::string_view> rows[] = {
        {SoundCard::Realtek2, "Realtek 2"}};
};

template <>
struct DisplayTable<LANController> {
    static constexpr bool reversible = false;
    static constexpr std::pair<LANController, std::string_view> rows[] = {
        {LANController::Gigabyte5, "Gigabyte 5"}};
};

template <>
struct DisplayTable<OSArchitecture> {
    static constexpr bool reversible = false;
    static constexpr std::pair<OSArchitecture, std::string_view> rows[] = {
        {OSArchitecture::X86, "x86"}, {OSArchitecture::X64, "x64"}};
};

template <>
struct DisplayTable<LicenseDuration> {
    static constexpr bool reversible = false;
    // The trailing underscore keeps the enumerator clear of the INFINITY macro of the C math
    // header; the displayed text has none.
    static constexpr std::pair<LicenseDuration, std::string_view> rows[] = {
        {LicenseDuration::M1, "1 MONTH"},        {LicenseDuration::M3, "3 MONTHS"},
        {LicenseDuration::M6, "6 MONTHS"},       {LicenseDuration::Y1, "1 YEAR"},
        {LicenseDuration::Y2, "2 YEARS"},        {LicenseDuration::Y4, "4 YEARS"},
        {LicenseDuration::INFINITY_, "INFINITY"}};
};

// The maker word of the value name ("AMD" or "INTEL"), a blank and the rest of the
// name; AMDX370 reads "AMD X370" by the same rule as its neighbours.
template <>
struct DisplayTable<Chipset> {
    static constexpr bool reversible = true;
    // QT has no maker word, so it reads as its plain name. Filter values need the blank: "AMD
    // B450" is found, "AMDB450" is not.
    static constexpr std::pair<Chipset, std::string_view> rows[] = {
        {Chipset::AMD760G, "AMD 760G"},     {Chipset::AMD770, "AMD 770"},
        {Chipset::AMD880G, "AMD 880G"},     {Chipset::AMD970, "AMD 970"},
        {Chipset::AMDA68H, "AMD A68H"},     {Chipset::AMDA70M, "AMD A70M"},
        {Chipset::AMDA75, "AMD A75"},       {Chipset::AMDA78, "AMD A78"},
        {Chipset::AMDA88, "AMD A88"},       {Chipset::AMDA88X, "AMD A88X"},
        {Chipset::AMDA320, "AMD A320"},     {Chipset::AMDB350, "AMD B350"},
        {Chipset::AMDB450, "AMD B450"},     {Chipset::AMDX370, "AMD X370"},
        {Chipset::AMDX399, "AMD X399"},     {Chipset::AMDX470, "AMD X470"},
        {Chipset::INTELB75, "INTEL B75"},   {Chipset::INTELB150, "INTEL B150"},
        {Chipset::INTELB250, "INTEL B250"}, {Chipset::INTELB360, "INTEL B360"},
        {Chipset::INTELB365, "INTEL B365"}, {Chipset::INTELC232, "INTEL C232"},
        {Chipset::INTELC236, "INTEL C236"}, {Chipset::INTELC242, "INTEL C242"},
        {Chipset::INTELC422, "INTEL C422"}, {Chipset::INTELC621, "INTEL C621"},
        {Chipset::INTELG41, "INTEL G41"},   {Chipset::INTELH61, "INTEL H61"},
        {Chipset::INTELH81, "INTEL H81"},   {Chipset::INTELH110, "INTEL H110"},
        {Chipset::INTELH170, "INTEL H170"}, {Chipset::INTELH270, "INTEL H270"},
        {Chipset::INTELH310, "INTEL H310"}, {Chipset::INTELH370, "INTEL H370"},
        {Chipset::INTELP55, "INTEL P55"},   {Chipset::INTELQ270, "INTEL Q270"},
        {Chipset::INTEL370, "INTEL 370"},   {Chipset::INTELX79, "INTEL X79"},
        {Chipset::INTELX99, "INTEL X99"},   {Chipset::INTELX299, "INTEL X299"},
        {Chipset::INTELZ87, "INTEL Z87"},   {Chipset::INTELZ97, "INTEL Z97"},
        {Chipset::INTELZ170, "INTEL Z170"}, {Chipset::INTELZ270, "INTEL Z270"},
        {Chipset::INTELZ370, "INTEL Z370"}, {Chipset::INTELZ390, "INTEL Z390"},
        {Chipset::INTELC612, "INTEL C612"}, {Chipset::QT, "QT"}};
};

class EnumController {
public:
    // This is no table row, so converting it back does not recover the value that produced it.
    static constexpr std::string_view UnknownEnum = "Unknown enum";

    // The text of the value, or "Unknown enum" when its table has no row for it.
    template <DisplayedEnum E>
    static std::string EnumToString(E value) {
        // The first row with the value wins, so a second row for the same value would never be
        // shown.
        for (const auto& row : DisplayTable<E>::rows)
            if (row.first == value) return std::string(row.second);
        return std::string(UnknownEnum);
    }

    // The value whose text equals `text` exactly, for the tables of FormFactor, Socket,
    // Chipset, IntegratedGPU, VCPower and CoolerType; value 0 for any other text or type.
    template <class E>
    static E StringToEnum(std::string_view text) {
        // The two tests are nested and not joined with &&, because a joined condition would still
        // name reversible for a type without a table, and that does not compile.
        if constexpr (DisplayedEnum<E>) {
            if constexpr (DisplayTable<E>::reversible) {
                // "LGA 1151" returns Socket::LGA1151 from its row; there is no trimming and no
                // partial match.
                for (const auto& row : DisplayTable<E>::rows)
                    if (row.second == text) return row.first;
            }
        }
        // Value 0 stands both for a failed lookup and for an enumerator that equals 0, so a caller
        // cannot tell them apart from the result.
        return static_cast<E>(0);
    }
};

}  // namespace Caseworks::Data
