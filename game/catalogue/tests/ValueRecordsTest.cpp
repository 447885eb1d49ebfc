// Value records: memory sizes and their texts, RAM kind compatibility, timings, the
// detail row list, shop offers and the locale-free number texts.

#include <gtest/gtest.h>

#include "game/catalogue/CPU.h"
#include "game/catalogue/CPUCache.h"
#include "game/catalogue/HWDetailRows.h"
#include "game/catalogue/HWProduct.h"
#include "game/catalogue/MemorySize.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/SupportedGMType.h"
#include "game/catalogue/SupportedRAMType.h"
#include "game/catalogue/Timings.h"
#include "game/catalogue/tests/Printers.h"

namespace Caseworks::Data {
namespace {

using U = MemoryUnit;

// Equality goes by amount, not by unit: 2048 MB and 2 GB are both 2097152 KB, while 1 GB (1048576
// KB) beats 1000 MB (1024000 KB). All four operators are checked for every row, so none can drift
// from the others.
TEST(MemorySizeTest, ComparisonsAreInKilobytes) {
    struct Case {
        MemorySize a, b;
        bool equal, greater, less;
    } cases[] = {
        {{2048, U::Mb}, {2, U::Gb}, true, false, false},
        {{1, U::Gb}, {1000, U::Mb}, false, true, false},
        {{1, U::Tb}, {1024, U::Gb}, true, false, false},
        {{0.5f, U::Gb}, {512, U::Mb}, true, false, false},
        {{1023, U::Kb}, {1, U::Mb}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " vs " + c.b.ToString());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a < c.b, c.less);
    }
}

// The chosen unit must give a value strictly above 1. 1536 GB becomes 1.5 TB, but 1 GB would read
// exactly 1 and so drops to 1024 MB. 1 KB has no smaller unit to fall to and stays, and zero ends
// in KB.
TEST(MemorySizeTest, OptimalUnitIsTheLargestAboveOne) {
    struct Case {
        MemorySize in;
        MemorySize out;
    } cases[] = {
        {{1024, U::Gb}, {1024, U::Gb}},  // exactly 1 TB is not above 1
        {{1536, U::Gb}, {1.5f, U::Tb}}, {{1, U::Gb}, {1024, U::Mb}}, {{2048, U::Kb}, {2, U::Mb}},
        {{1, U::Kb}, {1, U::Kb}},       {{0, U::Gb}, {0, U::Kb}},
    };
    for (const auto& c : cases) {
        MemorySize got = c.in.ConvertToOptimalUnit();
        SCOPED_TRACE(c.in.ToString());
        // The unit is compared on its own because the == of MemorySize would also accept the same
        // amount in another unit.
        EXPECT_EQ(got.unit, c.out.unit);
        EXPECT_FLOAT_EQ(got.size, c.out.size);
    }
}

// The sum follows the same strict rule: 512 MB + 512 MB is exactly 1 GB, so it stays 1024 MB,
// while 1 GB + 1 GB reads 2 GB.
TEST(MemorySizeTest, SumComesInTheOptimalUnit) {
    MemorySize mb = MemorySize(512, U::Mb) + MemorySize(512, U::Mb);
    EXPECT_EQ(mb.unit, U::Mb);
    EXPECT_FLOAT_EQ(mb.size, 1024);
    MemorySize gb = MemorySize(1, U::Gb) + MemorySize(1, U::Gb);
    EXPECT_EQ(gb.unit, U::Gb);
    EXPECT_FLOAT_EQ(gb.size, 2);
}

// Each step between units is a factor of 1024, so 3 GB is 3145728 KB and 512 MB, two steps up, is
// 1/2048 TB.
TEST(MemorySizeTest, ConversionsAndUnknownUnit) {
    EXPECT_FLOAT_EQ(MemorySize(2, U::Tb).ToGb().size, 2048);
    EXPECT_FLOAT_EQ(MemorySize(3, U::Gb).ToKb().size, 3 * 1024 * 1024);
    EXPECT_FLOAT_EQ(MemorySize(512, U::Mb).ToTb().size, 1.0f / 2048);
    // Converting to the unit already held must change neither unit nor size.
    MemorySize kb(7, U::Kb);
    EXPECT_EQ(kb.ToKb().unit, U::Kb);
    EXPECT_FLOAT_EQ(kb.ToKb().size, 7);
    // A damaged record with a unit outside the enumeration holds nothing.
    EXPECT_FLOAT_EQ(MemorySize(5, static_cast<MemoryUnit>(9)).ToKb().size, 0);
}

TEST(MemorySizeTest, TextAndParseAgree) {
    struct Case {
        MemorySize size;
        const char* text;
    } cases[] = {
        {{16, U::Gb}, "16GB"},     {{512, U::Mb}, "512MB"},  {{0.5f, U::Gb}, "0.5GB"},
        {{1024, U::Kb}, "1024KB"}, {{1.5f, U::Tb}, "1.5TB"}, {{0.25f, U::Mb}, "0.25MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.size.ToString(), c.text);
        auto parsed = MemorySize::Parse(c.text);
        // ASSERT ends the test on a failed parse, since the lines below dereference the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->unit, c.size.unit) << c.text;
        EXPECT_FLOAT_EQ(parsed->size, c.size.size) << c.text;
    }
}

// Letter case in the unit doesn't matter, but the number must be followed at once by a full
// two-letter unit and nothing more.
TEST(MemorySizeTest, ParseReadsUnitsInAnyCaseAndRejectsOtherTexts) {
    struct Good {
        const char* text;
        float size;
        MemoryUnit unit;
    } good[] = {{"512mb", 512, U::Mb},
                {"16GB", 16, U::Gb},
                {"3kb", 3, U::Kb},
                {"2Tb", 2, U::Tb},
                {"1gB", 1, U::Gb}};
    for (const auto& g : good) {
        auto parsed = MemorySize::Parse(g.text);
        ASSERT_TRUE(parsed) << g.text;
        EXPECT_FLOAT_EQ(parsed->size, g.size) << g.text;
        EXPECT_EQ(parsed->unit, g.unit) << g.text;
    }
    // Among the refused texts are a missing number or unit, a space or comma, an exponent, a
    // trailing letter and numbers that aren't finite.
    for (const char* bad : {"", "GB", "16", "16 GB", "16G", "1,5GB", "abcGB", "16XB", "1e3GB",
                            "16GBs", "inf GB", "nanGB"})
        EXPECT_FALSE(MemorySize::Parse(bad)) << bad;
}

// Very large and very small sizes must be written out in plain digits, because Parse refuses
// exponents such as "1e3GB" and a saved text could not be read back.
TEST(MemorySizeTest, TextNeverWritesAnExponentAndParseReadsItBack) {
    const MemorySize sizes[] = {{100000, U::Mb},       {1e9f, U::Kb},  {0.001f, U::Gb},
                                {123456789.0f, U::Tb}, {3e-8f, U::Mb}, {0, U::Kb}};
    for (const MemorySize& size : sizes) {
        const std::string text = size.ToString();
        EXPECT_EQ(text.find_first_of("eE+"), std::string::npos) << text;
        auto parsed = MemorySize::Parse(text);
        ASSERT_TRUE(parsed) << text;
        // Exact equality is meant here, not EXPECT_FLOAT_EQ: the text has to carry enough digits
        // to restore the very same float.
        EXPECT_EQ(parsed->size, size.size) << text;
        EXPECT_EQ(parsed->unit, size.unit) << text;
    }
    EXPECT_EQ(MemorySize(100000, U::Mb).ToString(), "100000MB");
    // A damaged record with an unknown unit holds nothing, and says so.
    EXPECT_EQ(MemorySize(16, static_cast<MemoryUnit>(7)).ToString(), "0KB");
    // A sign is refused even before zero, and a bare number without a unit is no size.
    for (const char* bad : {"-16GB", "-0GB", "+16GB", "16", "7"})
        EXPECT_FALSE(MemorySize::Parse(bad)) << bad;
}

// A combined kind matches either of its halves, so DDR2_3 fits DDR2 and DDR3, and the order of the
// operands makes no difference.
TEST(SupportedRAMTypeTest, CompatibilityIsSymmetricAndExact) {
    using R = RAMType;
    const R all[] = {R::DDR2, R::DDR3, R::DDR4, R::DDR2_3, R::DDR3_4};
    auto expected = [](R a, R b) {
        // Tries the pair both ways round, so each cross match is listed once.
        auto is = [&](R x, R y) { return (a == x && b == y) || (a == y && b == x); };
        return a == b || is(R::DDR2, R::DDR2_3) || is(R::DDR3, R::DDR2_3) ||
               is(R::DDR3, R::DDR3_4) || is(R::DDR4, R::DDR3_4);
    };
    // Counting the matches also guards the expected rule: a pair lost from both it and the
    // operator would still agree cell by cell.
    int compatiblePairs = 0;
    for (R a : all)
        for (R b : all) {
            SupportedRAMType x(a), y(b);
            EXPECT_EQ(x == y, expected(a, b)) << EnumName(a) << " " << EnumName(b);
            EXPECT_EQ(x != y, !expected(a, b));
            compatiblePairs += (x == y);
        }
    // 5 equal pairs plus 4 unordered cross pairs, both ways.
    EXPECT_EQ(compatiblePairs, 5 + 2 * 4);
    // Sharing DDR3 isn't enough for two combined kinds. Both equal plain DDR3 but not each other,
    // so this == isn't transitive and must not be used to group or deduplicate kinds.
    EXPECT_FALSE(SupportedRAMType(R::DDR2_3) == SupportedRAMType(R::DDR3_4));
    EXPECT_EQ(SupportedRAMType(R::DDR3_4).ToString(), "DDR3_4");
}

// A fourth timing of 0 is left out of the text, and the cache text shows only the last of its
// three sizes.
TEST(ValueRecordsTest, SmallRecordTexts) {
    EXPECT_EQ(Timings(16, 18, 18, 0).ToString(), "16-18-18");
    EXPECT_EQ(Timings(15, 15, 15, 36).ToString(), "15-15-15-36");
    EXPECT_EQ(CPUCache(64, 256, 8192).ToString(), "8192KB");
    EXPECT_EQ(SupportedGMType::GDDR5.ToString(), "GDDR5");
    EXPECT_TRUE(SupportedGMType(GMType::GDDR3) == SupportedGMType::GDDR3);
    EXPECT_TRUE(SupportedGMType(GMType::GDDR5X) != SupportedGMType::GDDR5);
}

// Only the first of the three K rows keeps its label. Empty values and those of spaces alone turn
// into "No", while " x " keeps its outer spaces.
TEST(HWSpecificationsListTest, RepeatedLabelsAndBlankValues) {
    HWSpecificationsList list;
    list.Add("K", "first");
    list.Add("K", "second");
    list.Add("K", "third");
    list.Add("L", "   ");
    list.Add("M", "");
    list.Add("N", " x ");
    std::vector<HWSpecification> expected = {{"K", "first"}, {"", "second"}, {"", "third"},
                                             {"L", "No"},    {"M", "No"},    {"N", " x "}};
    EXPECT_EQ(list.GetSpecificationsList(), expected);
}

// The fraction goes before the 3% discount: 199.99 becomes 199, then 193.03, where discounting
// first would give about 193.99. Dropping it moves towards zero, so -5.5 becomes -5, not -6, and
// 0.99 becomes 0.
TEST(HWProductTest, PriceDropsTheFractionThenTakesTheDiscount) {
    struct Case {
        float given, price;
    } cases[] = {{199.99f, 199 * 0.97f}, {100, 97}, {0.99f, 0}, {-5.5f, -5 * 0.97f}};
    auto part = std::make_shared<CPU>();
    for (const auto& c : cases) {
        HWProduct<CPU> offer(c.given, part);
        EXPECT_FLOAT_EQ(offer.price, c.price) << c.given;
        EXPECT_EQ(offer.hardWare, part);
    }
    // A literal result pins the discount without repeating the table's own formula.
    EXPECT_NEAR(HWProduct<CPU>(199.99f, part).price, 193.03f, 1e-4);
}

// Halves round away from zero: 8.125 is exact in binary and gives 8.13, where rounding to even
// would give 8.12. A carry may add a digit (9.996 to 10.00), and a negative value that rounds to
// zero loses its sign.
TEST(NumberFormatTest, GeneralAndFixedTexts) {
    struct Case {
        float value;
        int decimals;
        const char* fixed;
        const char* general;
    } cases[] = {
        {8.5f, 2, "8.50", "8.5"},     {8.125f, 2, "8.13", "8.125"},   {3.5f, 0, "4", "3.5"},
        {3.4f, 0, "3", "3.4"},        {-3.5f, 0, "-4", "-3.5"},       {9.996f, 2, "10.00", "9.996"},
        {0.004f, 2, "0.00", "0.004"}, {-0.004f, 2, "0.00", "-0.004"}, {1024, 2, "1024.00", "1024"},
        {1.35f, 1, "1.4", "1.35"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.fixed) << c.general;
        EXPECT_EQ(FormatGeneral(c.value), c.general);
    }
}

// The whole text must be the number, so "95W" and "9 5" fail despite their leading digits. One
// leading sign is allowed, and a value too large for an int is refused.
TEST(NumberFormatTest, ParsesWholeNumbersAndDecimalsStrictly) {
    EXPECT_EQ(ParseInt("95"), 95);
    EXPECT_EQ(ParseInt("-3"), -3);
    EXPECT_EQ(ParseInt("+7"), 7);
    for (const char* bad : {"", "+", "+-3", "9 5", "95W", "1.5", "99999999999"})
        EXPECT_FALSE(ParseInt(bad)) << bad;
    EXPECT_FLOAT_EQ(*ParseFloat("0.5"), 0.5f);
    for (const char* bad : {"", "0,5", "1e3", "inf", "nan", "1e99", " 1"})
        EXPECT_FALSE(ParseFloat(bad)) << bad;
}

}  // namespace
}  // namespace Caseworks::Data
