/*
 * Pins down how DateTime and TimeSpan count ticks, format and parse text, and convert between
 * local time and UTC. Most tests walk a table of cases and compare raw tick counts, because
 * DateTime equality ignores the kind; where the kind matters it is checked separately. Tests whose
 * result depends on the local offset first create a ZoneScope with one of the POSIX zone strings,
 * so the expected text does not depend on the machine's own zone. The value 637505500291234567,
 * which is 2021-03-05 14:07:09.1234567, recurs because its seven fraction digits are all different
 * and show up any lost or shifted digit.
 */
#include "engine/DateTime.h"

#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/Clock.h"

namespace rig {
namespace {

// POSIX zone rules need no zone database: "CET-1CEST,..." is UTC+1 with summer time (+2)
// from the last Sunday of March 01:00 UTC to the last Sunday of October 01:00 UTC.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// POSIX offsets count hours west of Greenwich, so the minus sign here means ahead of UTC: local
// time is UTC+05:30, with no summer time.
constexpr const char* kIndia = "IST-5:30";
// Five hours behind UTC in winter and four in summer, which runs from the second Sunday of March
// to the first Sunday of November.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kUtc = "UTC0";

using rig::testing::ZoneScope;

// A tick is 100 ns, so seven fraction digits hold a value exactly. K writes Z for Utc, the offset
// for Local and nothing for Unspecified, which is how the kind survives in the text.
constexpr const char* kRoundTrip = "yyyy-MM-ddTHH:mm:ss.fffffffK";
// F drops trailing zeros, and the point before it goes too when no digit is left.
constexpr const char* kTrimmed = "yyyy-MM-ddTHH:mm:ss.FFFFFFFK";

TEST(DateTimeTest, TicksAndPartsOfKnownDates) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t extraTicks;
        int64_t ticks;
        DayOfWeek dow;
        int dayOfYear;
    };
    // The dates sit around leap-day rules. 1 March is day 61 in 1600, a leap year because 400
    // divides it, but day 60 in 2100, which is not one. For 0001-03-01 the count is 59 days of
    // 864,000,000,000 ticks, giving 50,976,000,000,000.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, 1},
        {1, 3, 1, 0, 0, 0, 0, 50976000000000, DayOfWeek::Thursday, 60},
        {1600, 3, 1, 0, 0, 0, 0, 504646848000000000, DayOfWeek::Wednesday, 61},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000, DayOfWeek::Thursday, 1},
        {2000, 1, 1, 0, 0, 0, 0, 630822816000000000, DayOfWeek::Saturday, 1},
        {2021, 3, 5, 14, 7, 9, 1234567, 637505500291234567, DayOfWeek::Friday, 64},
        {2024, 2, 29, 0, 0, 0, 0, 638447616000000000, DayOfWeek::Thursday, 60},
        {2100, 3, 1, 0, 0, 0, 0, 662431392000000000, DayOfWeek::Monday, 60},
        {9999, 12, 31, 23, 59, 59, 9999999, DateTime::MaxTicks, DayOfWeek::Friday, 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        // The parts given here stop at whole seconds, so the rest is added as ticks. In the last
        // row 9,999,999 extra ticks land exactly on MaxTicks, the largest value allowed.
        const DateTime built = DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).AddTicks(c.extraTicks);
        EXPECT_EQ(built.Ticks(), c.ticks);
        // The way back starts from the expected ticks and not from the built value, so a mistake
        // in building cannot hide one in splitting.
        const DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.mo);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(back.Hour(), c.h);
        EXPECT_EQ(back.Minute(), c.mi);
        EXPECT_EQ(back.Second(), c.s);
        EXPECT_EQ(back.DayOfWeek(), c.dow);
        EXPECT_EQ(back.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(back.Date().Ticks(), c.ticks - back.TimeOfDay().Ticks());
    }
}

TEST(DateTimeTest, OutOfRangePartsAndResultsThrow) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
    };
    // Each row breaks a single part and keeps the others valid, so a throw can only come from that
    // part. 1900 is refused a 29 February because a century year is a leap year only when 400
    // divides it; 2000 below is the accepted counterpart.
    const Case bad[] = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2021, 0, 1, 0, 0, 0, 0},
        {2021, 13, 1, 0, 0, 0, 0}, {2021, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
        {2021, 4, 31, 0, 0, 0, 0}, {2021, 1, 0, 0, 0, 0, 0},  {2021, 1, 1, 24, 0, 0, 0},
        {2021, 1, 1, 0, 60, 0, 0}, {2021, 1, 1, 0, 0, 60, 0}, {2021, 1, 1, 0, 0, 0, 1000},
    };
    for (const Case& c : bad) {
        // Packs the date into one readable number, such as 20210229 for 29 February 2021.
        SCOPED_TRACE(c.y * 10000 + c.mo * 100 + c.d);
        EXPECT_THROW(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), std::out_of_range);
    }
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue().AddTicks(-1), std::out_of_range);
    // The plain sum would not fit in an int64_t, so the range has to be checked without relying on
    // a wrapped result.
    EXPECT_THROW(DateTime(2021, 1, 1).Add(TimeSpan(INT64_MAX)), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    // The product is far outside int64_t, where converting a double is undefined behaviour, so the
    // check has to come before the conversion.
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::out_of_range);
}

TEST(DateTimeTest, FormatsCustomPatterns) {
    ZoneScope zone(kIndia);
    const int64_t t = 637505500291234567;  // 2021-03-05 14:07:09.1234567
    struct Case {
        int64_t ticks;
        DateTimeKind kind;
        const char* format;
        const char* expected;
    };
    // Shifting t chooses the fraction under test. t - 234567 leaves 1000000, which F trims to .1,
    // and t - 1234567 leaves none. In "ss FFF|ss.FF" the point vanishes with its empty fraction
    // but the space stays, giving "09 |09". Quoted or backslashed letters are copied as text, and
    // zzz on an Unspecified value uses the local offset.
    const Case cases[] = {
        {t, DateTimeKind::Utc, "dd/MM/yyyy HH:mm:ss:ffff", "05/03/2021 14:07:09:1234"},
        {t, DateTimeKind::Utc, kRoundTrip, "2021-03-05T14:07:09.1234567Z"},
        {t, DateTimeKind::Local, kRoundTrip, "2021-03-05T14:07:09.1234567+05:30"},
        {t, DateTimeKind::Unspecified, kRoundTrip, "2021-03-05T14:07:09.1234567"},
        {t, DateTimeKind::Utc, "yyyy-MM-dd-HH-mm-ss", "2021-03-05-14-07-09"},
        {t, DateTimeKind::Utc, "f|ff|fff|fffff|ffffff", "1|12|123|12345|123456"},
        {t + 8765432, DateTimeKind::Utc, "ss.fffffff",
         "09.9999999"},  // truncated, never rounded up
        {t, DateTimeKind::Utc, "M/d H:m:s", "3/5 14:7:9"},
        {t, DateTimeKind::Unspecified, "zzz", "+05:30"},
        {t, DateTimeKind::Utc, "'yyyy' \"MM\" \\d T", "yyyy MM d T"},
        {0, DateTimeKind::Unspecified, "yyyy-MM-dd HH:mm:ss.fffffff",
         "0001-01-01 00:00:00.0000000"},
        {DateTime::MaxTicks, DateTimeKind::Utc, kRoundTrip, "9999-12-31T23:59:59.9999999Z"},
        {t, DateTimeKind::Utc, kTrimmed, "2021-03-05T14:07:09.1234567Z"},
        {t - 234567, DateTimeKind::Utc, kTrimmed, "2021-03-05T14:07:09.1Z"},
        {t - 1234567, DateTimeKind::Unspecified, kTrimmed, "2021-03-05T14:07:09"},
        {t - 1234567, DateTimeKind::Utc, "ss FFF|ss.FF", "09 |09"},
        {t + 765433, DateTimeKind::Utc, "FFFFFFF", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(DateTime(c.ticks, c.kind).ToString(c.format), c.expected);
    }
    // The default text has neither fraction nor offset, even for a Local value, so it cannot carry
    // ticks or kind through a round trip.
    EXPECT_EQ(DateTime(t, DateTimeKind::Local).ToString(), "03/05/2021 14:07:09");
}

TEST(DateTimeTest, UnsupportedFormatsAreRejected) {
    const DateTime d(2021, 3, 5);
    // Covers two-digit years, 12-hour and AM/PM forms, day and month names, more than seven
    // fraction digits, a lone z, a doubled K, an unclosed quote and a trailing backslash.
    for (const char* format : {"yy", "hh:mm", "HH tt", "ddd", "MMM", "fffffffff", "KK", "z",
                               "'open", "ends\\", "%d", "FFFFFFFF"}) {
        SCOPED_TRACE(format);
        // The same bad pattern throws when formatting but comes back as false with a message when
        // parsing, so callers of TryParseExact need no handler for it.
        EXPECT_THROW(d.ToString(format), std::invalid_argument);
        DateTime out;
        std::string error;
        EXPECT_FALSE(DateTime::TryParseExact("2021", format, out, &error));
        EXPECT_NE(error.find("format"), std::string::npos) << error;
    }
}

TEST(DateTimeTest, ParsesExactFormats) {
    ZoneScope zone(kIndia);
    // The +05:30 offset in ticks: 5 * 36,000,000,000 + 30 * 600,000,000 = 198,000,000,000.
    const int64_t halfPastFive = 5 * TimeSpan::TicksPerHour + 30 * TimeSpan::TicksPerMinute;
    struct Case {
        const char* text;
        const char* format;
        int64_t ticks;
        DateTimeKind kind;
    };
    // Parts the format leaves out default to the start of the period, so "2021 at 05" becomes 1
    // January 2021 05:00. The -0100 row shows both shifts: 14:07:09 at one hour behind UTC is
    // 15:07:09 UTC, and 20:37:09 in the +05:30 zone.
    const Case cases[] = {
        {"2024-03-05-17-08-09", "yyyy-MM-dd-HH-mm-ss", DateTime(2024, 3, 5, 17, 8, 9).Ticks(),
         DateTimeKind::Unspecified},
        {"2021-03-05T14:07:09.1234567Z", kRoundTrip, 637505500291234567, DateTimeKind::Utc},
        {"2021-03-05T14:07:09.1234567", kRoundTrip, 637505500291234567, DateTimeKind::Unspecified},
        // An offset is the instant it names, read back as local time (+05:30 here).
        {"2021-03-05T14:07:09.1234567+05:30", kRoundTrip, 637505500291234567, DateTimeKind::Local},
        {"2021-03-05T14:07:09.1234567+00:00", kRoundTrip, 637505500291234567 + halfPastFive,
         DateTimeKind::Local},
        {"2021-03-05T14:07:09.1234567-0100", kRoundTrip,
         637505500291234567 + halfPastFive + TimeSpan::TicksPerHour, DateTimeKind::Local},
        {"05/03/2021 14:07:09:1234", "dd/MM/yyyy HH:mm:ss:ffff", 637505500291234000,
         DateTimeKind::Unspecified},
        {"3/5/2021 4:7:9", "M/d/yyyy H:m:s", DateTime(2021, 3, 5, 4, 7, 9).Ticks(),
         DateTimeKind::Unspecified},
        {"2021 at 05", "yyyy' at 'HH", DateTime(2021, 1, 1, 5, 0, 0).Ticks(),
         DateTimeKind::Unspecified},
        {"2024-02-29", "yyyy-MM-dd", DateTime(2024, 2, 29).Ticks(), DateTimeKind::Unspecified},
        {"2021-03-05T14:07:09Z", kTrimmed, DateTime(2021, 3, 5, 14, 7, 9).Ticks(),
         DateTimeKind::Utc},
        {"2021-03-05T14:07:09.5", kTrimmed, DateTime(2021, 3, 5, 14, 7, 9, 500).Ticks(),
         DateTimeKind::Unspecified},
        {"2021-03-05T14:07:09.1234567Z", kTrimmed, 637505500291234567, DateTimeKind::Utc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out;
        std::string error;
        ASSERT_TRUE(DateTime::TryParseExact(c.text, c.format, out, &error)) << error;
        EXPECT_EQ(out.Ticks(), c.ticks);
        EXPECT_EQ(out.Kind(), c.kind);
    }
}

TEST(DateTimeTest, ParseErrorsAreReportedNotThrown) {
    struct Case {
        const char* text;
        const char* format;
        const char* reasonPart;
    };
    // Two-letter fields demand two digits and yyyy demands four, so "2024-3-05" fails at the month
    // and "24-03-05" at the year. Spaces are not skipped at either end. The 0001-01-01 00:00+01:00
    // row reads well as text, but its instant lies an hour before the smallest DateTime. With
    // seven F letters an eighth digit is left over and reported as unexpected text.
    const Case cases[] = {
        {"", "yyyy-MM-dd-HH-mm-ss", "no year"},
        {"2024-03-05-17-08", "yyyy-MM-dd-HH-mm-ss", "does not match"},
        {"2024-03-05-17-08-09 ", "yyyy-MM-dd-HH-mm-ss", "unexpected text"},
        {" 2024-03-05-17-08-09", "yyyy-MM-dd-HH-mm-ss", "no year"},
        {"2024-3-05-17-08-09", "yyyy-MM-dd-HH-mm-ss", "no month"},
        {"24-03-05-17-08-09", "yyyy-MM-dd-HH-mm-ss", "no year"},
        {"2023-02-29-00-00-00", "yyyy-MM-dd-HH-mm-ss", "not a valid date"},
        {"2024-13-01-00-00-00", "yyyy-MM-dd-HH-mm-ss", "not a valid date"},
        {"2024-03-05-24-00-00", "yyyy-MM-dd-HH-mm-ss", "not a valid date"},
        {"2024-03-05-17-08-60", "yyyy-MM-dd-HH-mm-ss", "not a valid date"},
        {"2024/03/05", "yyyy-MM-dd", "does not match"},
        {"2021-03-05T14:07:09.123Z", kRoundTrip, "fraction"},
        {"2021-03-05T14:07:09.1234567+15:00", kRoundTrip, "offset"},
        {"2021-03-05T14:07:09.1234567+05:", kRoundTrip, "offset"},
        {"2021-03-05T14:07:09.1234567X", kRoundTrip, "unexpected text"},
        {"0001-01-01 00:00+01:00", "yyyy-MM-dd HH:mmzzz", "outside"},
        {"2021 2022", "yyyy yyyy", "twice"},
        {"not a date", kRoundTrip, "no year"},
        {"2021-03-05T14:07:09.12345678Z", kTrimmed, "unexpected text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognisable starting value, so that a failed parse writing into the result would be
        // noticed.
        DateTime out(123, DateTimeKind::Utc);
        std::string error;
        EXPECT_FALSE(DateTime::TryParseExact(c.text, c.format, out, &error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
        EXPECT_EQ(out.Ticks(), 123) << "a failed parse leaves the result alone";
    }
}

TEST(DateTimeTest, RoundTripFormKeepsTicksAndKindAcrossZones) {
    // Near the range ends the values are Utc, whose text ends in Z and needs no shift, so no zone
    // can push them outside the range. The Local values go out with the offset of the current zone
    // and must come back through UTC unchanged.
    const DateTime values[] = {
        DateTime(637505500291234567, DateTimeKind::Utc),
        DateTime(637505500291234567, DateTimeKind::Unspecified),
        DateTime(637505500291234567, DateTimeKind::Local),
        DateTime(2021, 7, 1, 12, 0, 0, 0, DateTimeKind::Local),  // summer time in both zones
        DateTime(1, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc),
        DateTime(DateTime::MaxTicks, DateTimeKind::Utc),
    };
    for (const char* tz : {kUtc, kBerlin, kNewYork, kIndia}) {
        // Has to be in place before both formatting and parsing, since a Local value takes its
        // offset from the zone in force at each step.
        ZoneScope zone(tz);
        for (const char* format : {kRoundTrip, kTrimmed}) {
            for (const DateTime& v : values) {
                const std::string text = v.ToString(format);
                SCOPED_TRACE(std::string(tz) + " " + text);
                DateTime back;
                ASSERT_TRUE(DateTime::TryParseExact(text, format, back));
                EXPECT_EQ(back.Ticks(), v.Ticks());
                EXPECT_EQ(back.Kind(), v.Kind());
                // Equal ticks and kind should also give identical text, which catches an offset
                // that changes between the two passes.
                EXPECT_EQ(back.ToString(format), text);
            }
        }
    }
}

TEST(DateTimeTest, ConvertsBetweenLocalAndUtcAroundSummerTime) {
    ZoneScope zone(kBerlin);
    struct Case {
        DateTime utc;
        DateTime local;
    };
    // On 28 March the clocks jump from 02:00 to 03:00, so 00:30 UTC is 01:30 local but 01:30 UTC
    // is 03:30. On 31 October local 02:30 happens twice, at 00:30 and 01:30 UTC; the table expects
    // the way back to pick the later one, which is standard time.
    const Case cases[] = {
        {DateTime(2021, 1, 15, 12, 0, 0), DateTime(2021, 1, 15, 13, 0, 0)},
        {DateTime(2021, 3, 28, 0, 30, 0), DateTime(2021, 3, 28, 1, 30, 0)},
        {DateTime(2021, 3, 28, 1, 30, 0), DateTime(2021, 3, 28, 3, 30, 0)},
        {DateTime(2021, 7, 1, 22, 30, 0), DateTime(2021, 7, 2, 0, 30, 0)},
        {DateTime(2021, 10, 31, 1, 30, 0), DateTime(2021, 10, 31, 2, 30, 0)},
        {DateTime(2021, 12, 31, 23, 0, 0), DateTime(2022, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc.ToString(kRoundTrip));
        // The table holds Unspecified values, so the kind is set here to test the tagged path; the
        // last two checks of the loop use the untagged values.
        const DateTime utc = DateTime::SpecifyKind(c.utc, DateTimeKind::Utc);
        const DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        EXPECT_EQ(local.Ticks(), c.local.Ticks());
        const DateTime again = local.ToUniversalTime();
        EXPECT_EQ(again.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(again.Ticks(), utc.Ticks());
        // An Unspecified value is UTC to ToLocalTime and local to ToUniversalTime.
        EXPECT_EQ(c.utc.ToLocalTime().Ticks(), c.local.Ticks());
        EXPECT_EQ(c.local.ToUniversalTime().Ticks(), c.utc.Ticks());
    }
    // The offset follows the date being formatted, not today's: summer time in July, standard time
    // in January.
    EXPECT_EQ(DateTime(2021, 7, 1, 0, 0, 0, 0, DateTimeKind::Local).ToString("zzz"), "+02:00");
    EXPECT_EQ(DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Local).ToString("K"), "+01:00");
}

TEST(DateTimeTest, NowReadsTheInjectedClock) {
    ZoneScope zone(kNewYork);
    // 2021-03-05 14:07:09.1234567 UTC.
    const auto at = WallTime{std::chrono::seconds{1614953229}} + std::chrono::microseconds{123456} +
                    std::chrono::nanoseconds{700};
    // The injected time adds 123,456 microseconds and 700 nanoseconds, which is 1,234,567 ticks,
    // so a clock read that stopped at microseconds would lose the last digit.
    Clock::Set(std::make_shared<ManualClock>(at));
    const DateTime utc = DateTime::UtcNow();
    const DateTime local = DateTime::Now();
    // Taken out right after the two reads, so the fixed time does not carry over into tests that
    // run later in the same process.
    Clock::Set(nullptr);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks(), 637505500291234567);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToString(kRoundTrip), "2021-03-05T09:07:09.1234567-05:00");
    // Subtraction works on raw ticks and ignores kinds, so two readings of the same instant differ
    // by the zone offset.
    EXPECT_EQ((utc - local).TotalHours(), 5.0);
}

TEST(DateTimeTest, ArithmeticWithSpans) {
    // One hour before 29 February in a leap year, so small steps cross the leap day. Adding 1.5
    // days is 36 hours and ends on 1 March at 11:00.
    const DateTime start(2024, 2, 28, 23, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(start.AddHours(2), DateTime(2024, 2, 29, 1, 0, 0));
    EXPECT_EQ(start.AddHours(2).Kind(), DateTimeKind::Local);
    EXPECT_EQ(start.AddDays(1.5), DateTime(2024, 3, 1, 11, 0, 0));
    EXPECT_EQ(start.AddSeconds(-0.25), DateTime(2024, 2, 28, 22, 59, 59, 750));
    // One millisecond is 10,000 ticks, so 0.00005 ms is half a tick and is expected to round up to
    // a whole one.
    EXPECT_EQ(start.AddMilliseconds(0.00005).Ticks(), start.Ticks() + 1);  // rounds to a tick
    EXPECT_EQ(start + TimeSpan(1, 0, 0) - TimeSpan(0, 30, 0), DateTime(2024, 2, 28, 23, 30, 0));
    // The zero date plus one day of milliseconds is 2 January of year 1.
    EXPECT_EQ(DateTime().AddMilliseconds(86'400'000.0), DateTime(1, 1, 2));
    EXPECT_LT(DateTime(2021, 1, 1), DateTime(2021, 1, 2));
    EXPECT_EQ(DateTime::SpecifyKind(start, DateTimeKind::Utc), start);  // kinds do not compare

    // The difference is one each of day, hour, minute and second plus 250 ms. The part accessors
    // return those pieces, while the Total ones express the whole span: 86,400 + 3,600 + 60 + 1.25
    // = 90,061.25 seconds.
    const TimeSpan span = DateTime(2021, 3, 6, 15, 8, 10, 250) - DateTime(2021, 3, 5, 14, 7, 9);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 1);
    EXPECT_EQ(span.Seconds(), 1);
    EXPECT_EQ(span.Milliseconds(), 250);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 90'061'250.0);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 90'061.25);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 90'061.25 / 86'400.0);
    // Each part of a negative span carries the sign, and Duration drops it.
    EXPECT_EQ((-span).Hours(), -1);
    EXPECT_EQ((-span).Duration(), span);
}

TEST(DateTimeTest, SpanText) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Days appear only when there are any, and the fraction is either absent or seven digits.
    // INT64_MIN has no positive counterpart in int64_t, so its text cannot be made by simply
    // negating the ticks.
    const Case cases[] = {
        {TimeSpan(), "00:00:00"},
        {TimeSpan(0, 1, 2, 3, 0), "01:02:03"},
        {TimeSpan(3, 4, 5, 6, 0), "3.04:05:06"},
        {TimeSpan::FromSeconds(1.5), "00:00:01.5000000"},
        {TimeSpan(1), "00:00:00.0000001"},
        {-TimeSpan(1, 0, 0, 1, 0), "-1.00:00:01"},
        {TimeSpan(INT64_MIN), "-10675199.02:48:05.4775808"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.span.ToString(), c.text);
}

TEST(DateTimeTest, ParsesTheDefaultTextAndIsoForms) {
    ZoneScope zone(kUtc);
    struct Case {
        const char* text;
        int64_t ticks;
        DateTimeKind kind;
    };
    const Case cases[] = {
        {"03/05/2021 14:07:09", DateTime(2021, 3, 5, 14, 7, 9).Ticks(), DateTimeKind::Unspecified},
        {"03/05/2021", DateTime(2021, 3, 5).Ticks(), DateTimeKind::Unspecified},
        {"2021-03-05T14:07:09", DateTime(2021, 3, 5, 14, 7, 9).Ticks(), DateTimeKind::Unspecified},
        {"2021-03-05T14:07:09.5Z", DateTime(2021, 3, 5, 14, 7, 9, 500).Ticks(), DateTimeKind::Utc},
        {"2021-03-05T14:07:09.1234567+01:00", 637505500291234567 - TimeSpan::TicksPerHour,
         DateTimeKind::Local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out;
        ASSERT_TRUE(DateTime::TryParse(c.text, out));
        EXPECT_EQ(out.Ticks(), c.ticks);
        EXPECT_EQ(out.Kind(), c.kind);
    }
    // Zero milliseconds matter here because the default text drops the fraction. The parsed value
    // comes back Unspecified and still equals the Local one, since kinds are not compared.
    const DateTime local(2021, 3, 5, 14, 7, 9, 0, DateTimeKind::Local);
    DateTime back;
    ASSERT_TRUE(DateTime::TryParse(local.ToString(), back));
    EXPECT_EQ(back, local);
    std::string error;
    EXPECT_FALSE(DateTime::TryParse("yesterday", back, &error));
    EXPECT_NE(error.find("yesterday"), std::string::npos);
}

TEST(DateTimeTest, FormatsThroughFmt) {
    const DateTime at(637505500291234567, DateTimeKind::Utc);
    // The pattern after the first colon runs up to the closing brace, so it may contain colons of
    // its own.
    EXPECT_EQ(fmt::format("[{0:dd/MM/yyyy HH:mm:ss:ffff}] [{1}]: {2}\n\n", at, "Warning", "x"),
              "[05/03/2021 14:07:09:1234] [Warning]: x\n\n");
    EXPECT_EQ(fmt::format("{}", at), "03/05/2021 14:07:09");
    // fmt::runtime keeps the bad pattern out of fmt's compile-time check, so that the failure
    // happens while the test runs. It surfaces as fmt's own exception type and not the
    // std::invalid_argument of ToString.
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:hh}"), at), fmt::format_error);
}

}  // namespace
}  // namespace rig
