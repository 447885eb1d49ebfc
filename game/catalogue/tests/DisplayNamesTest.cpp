// Display texts of the hardware enumerations and the way back from a text to a value.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/catalogue/EnumDisplayNames.h"

namespace Caseworks::Data {
namespace {

// Every value of E, by number.
template <class E, class F>
void ForEachValue(F&& f) {
    // Relies on the enumerators being numbered from 0 to count - 1 without gaps; a value outside
    // that run would not be visited.
    for (size_t i = 0; i < EnumNames<E>::count; ++i) f(static_cast<E>(static_cast<int>(i)));
}

// Every value has its own text (unless listed as without a row), and the reversible
// tables read each text back to its value.
template <class E>
void CheckTable(std::set<int> withoutRow = {}) {
    std::set<std::string> texts;
    ForEachValue<E>([&](E value) {
        std::string text = EnumController::EnumToString(value);
        SCOPED_TRACE(EnumName(value));
        // A listed value must really lack a text, so giving it a row later fails here until it is
        // taken off the list. The return leaves the lambda for this value, and the loop goes on.
        if (withoutRow.count(static_cast<int>(value))) {
            EXPECT_EQ(text, "Unknown enum");
            return;
        }
        EXPECT_NE(text, "Unknown enum");
        EXPECT_TRUE(texts.insert(text).second) << "repeated text " << text;
        // Tables not marked reversible are skipped, because StringToEnum does not read them and
        // would return the first value.
        if constexpr (DisplayTable<E>::reversible) {
            EXPECT_EQ(EnumController::StringToEnum<E>(text), value);
        }
    });
    // Numbers outside the enumeration, as a damaged record may hold.
    EXPECT_EQ(EnumController::EnumToString(static_cast<E>(-1)), "Unknown enum");
    // count is one past the last value, so together with -1 this tests both edges of the range.
    EXPECT_EQ(EnumController::EnumToString(static_cast<E>(EnumNames<E>::count)), "Unknown enum");
}

TEST(EnumDisplayNamesTest, EveryValueHasATextThatReadsBack) {
    CheckTable<Purpose>({int(Purpose::Work), int(Purpose::Mining)});
    CheckTable<Rarity>({int(Rarity::Santa), int(Rarity::Innovation)});
    CheckTable<Socket>();
    CheckTable<CInterface>();
    CheckTable<IntegratedGPU>();
    CheckTable<GMType>();
    CheckTable<SSDMemoryType>();
    CheckTable<FormFactor>();
    CheckTable<MBPower>();
    CheckTable<VCPower>();
    CheckTable<CPUPower>();
    CheckTable<CoolerType>();
    CheckTable<SoundCard>();
    CheckTable<LANController>();
    CheckTable<OSArchitecture>();
    CheckTable<LicenseDuration>();
    CheckTable<Chipset>();
}

TEST(EnumDisplayNamesTest, ChipsetTextsFollowTheMakerRule) {
    ForEachValue<Chipset>([](Chipset value) {
        std::string name = EnumName(value), expected;
        // rfind with position 0 matches at the very start, so this is a prefix test. AMDX370
        // becomes "AMD " plus "X370"; a name with neither prefix is expected unchanged.
        if (name.rfind("AMD", 0) == 0)
            expected = "AMD " + name.substr(3);
        else if (name.rfind("INTEL", 0) == 0)
            expected = "INTEL " + name.substr(5);
        else
            expected = name;
        EXPECT_EQ(EnumController::EnumToString(value), expected);
    });
    // Written out literally, so the check does not rest on the rule computed above alone.
    EXPECT_EQ(EnumController::EnumToString(Chipset::AMDX370), "AMD X370");
    EXPECT_EQ(EnumController::StringToEnum<Chipset>("AMD X370"), Chipset::AMDX370);
}

TEST(EnumDisplayNamesTest, SelectedTexts) {
    EXPECT_EQ(EnumController::EnumToString(VCPower::None), "None");
    EXPECT_EQ(EnumController::EnumToString(IntegratedGPU::none), "None");
    EXPECT_EQ(EnumController::EnumToString(VCPower::VC8_8), "8+8 pin");
    EXPECT_EQ(EnumController::EnumToString(CPUPower::CPUP_8_8), "8 + 8 pin");
    EXPECT_EQ(EnumController::EnumToString(FormFactor::FF_3_5), "\"3.5");
    EXPECT_EQ(EnumController::EnumToString(SSDMemoryType::V_NAND), "3D V-NAND");
    EXPECT_EQ(EnumController::EnumToString(LicenseDuration::INFINITY_), "INFINITY");
    EXPECT_EQ(EnumController::EnumToString(Socket::LGA2011_3), "LGA 2011-3");
    EXPECT_EQ(EnumController::EnumToString(Rarity::Santa), "Unknown enum");
}

// A failed lookup cannot be told from a real match on the first value, so callers get LGA775 for
// an empty text as well as for nonsense. Matching is case-sensitive: "lga 1151 v2" finds nothing.
TEST(EnumDisplayNamesTest, UnmatchedTextsAndTablelessTypesGiveTheFirstValue) {
    struct Case {
        const char* text;
        Socket expected;
    } sockets[] = {{"LGA 1151 v2", Socket::LGA1151v2},
                   {"lga 1151 v2", Socket::LGA775},
                   {"Unknown enum", Socket::LGA775},
                   {"", Socket::LGA775},
                   {"AM3+", Socket::AM3_PLUS}};
    for (const auto& c : sockets)
        EXPECT_EQ(EnumController::StringToEnum<Socket>(c.text), c.expected) << c.text;
    EXPECT_EQ(EnumController::StringToEnum<FormFactor>("\"3.5"), FormFactor::FF_3_5);
    EXPECT_EQ(EnumController::StringToEnum<FormFactor>("M.2"), FormFactor::FF_M2);
    // Tables StringToEnum does not read, and types without a table.
    EXPECT_EQ(EnumController::StringToEnum<CPUPower>("4 + 4 pin"), CPUPower::CPUP_4);
    EXPECT_EQ(EnumController::StringToEnum<LicenseDuration>("1 YEAR"), LicenseDuration::M1);
    // RAMType gives its first value, DDR2, even for a text that is one of its names; EnumFromName
    // is the call that reads those names.
    EXPECT_EQ(EnumController::StringToEnum<RAMType>("DDR4"), RAMType::DDR2);
}

TEST(EnumNamesTest, NamesReadBackAndOutOfRangeShowsTheNumber) {
    // The argument serves just to carry the enumeration type into the generic lambda; its value is
    // not used.
    auto check = [](auto tag) {
        using E = decltype(tag);
        ForEachValue<E>([](E value) {
            std::string name = EnumName(value);
            EXPECT_EQ(EnumFromName<E>(name), value) << name;
        });
    };
    check(Rarity{});
    check(MemoryUnit{});
    check(RAMType{});
    check(GMType{});
    check(Socket{});
    check(Chipset{});
    check(CInterface{});
    check(LicenseDuration{});
    // The flag makes the search ignore case. Without it the lower-case name finds nothing, and an
    // unknown name gives an empty result in either mode instead of falling back to the first
    // value.
    EXPECT_EQ(EnumFromName<RAMType>("ddr3_4", true), RAMType::DDR3_4);
    EXPECT_FALSE(EnumFromName<RAMType>("ddr3_4"));
    EXPECT_FALSE(EnumFromName<RAMType>("DDR5", true));
    EXPECT_EQ(EnumName(static_cast<Socket>(42)), "42");
    // The enumerator ends in an underscore because INFINITY is a macro of the C math header; the
    // name leaves the underscore out.
    EXPECT_EQ(EnumName(LicenseDuration::INFINITY_), "INFINITY");
}

}  // namespace
}  // namespace Caseworks::Data
