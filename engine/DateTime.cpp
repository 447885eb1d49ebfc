/*
 * Implements dates and time spans as 64-bit counts of 100-nanosecond ticks, with dates counted
 * from 0001-01-01. Calendar fields are not stored: they are worked out from the ticks through day
 * numbers relative to 1970, and zone offsets come from the C library. One tokenizer reads custom
 * formats for both printing and parsing, so both know the same specifiers. Constructors and
 * arithmetic throw when a value is out of range, zone conversions clamp to the supported range,
 * and the parse functions return false and leave the result untouched.
 */
#include "engine/DateTime.h"

#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Clock.h"

namespace rig {
namespace {

constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (the usual era-based algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so a leap day is the last day of its year and needs no special
    // case. January and February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, after which the calendar repeats. The -399 makes the division round
    // down for negative years, where plain division would round toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the day within the March-based year: March is month 0 and starts at day 0, April is
    // month 1 and starts at (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For 1970-01-01
    // itself: era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil; the two must keep the same March-based year and the same 719468
// shift.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe before dividing by 365; otherwise they would add up and push
    // late days of the era into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula. Day 306 gives (1530 + 2) / 153 = 10, which is January, and the
    // next line gives day 306 - 306 + 1 = 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous year, so the year goes back up by one
    // here.
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// The division drops the time of day. It rounds down only because the ticks of a DateTime are
// never negative.
Civil CivilOfTicks(int64_t ticks) {
    return CivilFromDays(ticks / kTicksPerDay - kDaysToUnixEpoch);
}

bool InRange(int64_t ticks) {
    return ticks >= 0 && ticks <= DateTime::MaxTicks;
}

// Used in the constructor's initializer list, so an out-of-range value throws before a DateTime
// exists.
int64_t CheckedTicks(int64_t ticks) {
    if (!InRange(ticks))
        throw std::out_of_range("DateTime: the value is outside 0001-01-01..9999-12-31");
    return ticks;
}

// DaysInMonth makes the day check depend on month and year, so 29 February passes only in leap
// years. Second 60 is refused, which leaves no room for leap seconds.
bool ValidParts(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

// Does no checking, so callers run ValidParts first: 30 February would otherwise silently become 1
// or 2 March.
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day) + kDaysToUnixEpoch;
    return days * kTicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond;
}

// Offset of the local zone at a UTC instant, in ticks; 0 when the zone cannot tell.
int64_t LocalOffsetAtUtc(int64_t utcTicks) {
    int64_t rel = utcTicks - DateTime::UnixEpochTicks;
    int64_t seconds = rel / TimeSpan::TicksPerSecond;
    // Division truncates toward zero, so times before 1970 need one second less. One tick before
    // the epoch gives rel / TicksPerSecond = 0 with a negative remainder, and the result has to be
    // -1.
    if (rel % TimeSpan::TicksPerSecond < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return static_cast<int64_t>(tm.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Offset of the local zone at a local wall-clock time. In a gap or an overlap of a zone
// change this picks one of the two offsets next to it.
int64_t LocalOffsetAtLocal(int64_t localTicks) {
    // The offset depends on the UTC instant, which is not known yet, so the local time is first
    // read as if it were UTC. The second lookup corrects that near a zone change. Say a zone goes
    // from +1 to +2 at 01:00 UTC: local 01:30 first finds +2, then looks at 23:30 UTC and finds
    // the right +1.
    const int64_t first = LocalOffsetAtUtc(localTicks);
    return LocalOffsetAtUtc(localTicks - first);
}

DateTime FromUtcTicksToLocal(int64_t utcTicks) {
    int64_t local = utcTicks + LocalOffsetAtUtc(utcTicks);
    // The offset can push a value near either end out of range, where the DateTime constructor
    // would throw. Clamping keeps the conversion from failing: the first instant in a zone of -5
    // hours stays 0001-01-01 00:00.
    if (local < 0) local = 0;
    if (local > DateTime::MaxTicks) local = DateTime::MaxTicks;
    return DateTime(local, DateTimeKind::Local);
}

// Pads with zeros but never cuts: width 1 prints 7 as "7" and 12 as "12", which is what a single M
// or d needs.
std::string Pad(int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width - static_cast<int>(digits.size())), '0');
    return digits;
}

std::string OffsetText(int64_t offsetTicks) {
    const char sign = offsetTicks < 0 ? '-' : '+';
    // The sign is handled apart because / and % on a negative value would give negative hours and
    // minutes. An offset of -210 minutes prints as "-03:30"; any odd seconds are dropped.
    const int64_t minutes =
        (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

int64_t Pow10(int n) {
    int64_t v = 1;
    while (n-- > 0) v *= 10;
    return v;
}

// One piece of a custom format.
enum class Field { Literal, Year, Month, Day, Hour, Minute, Second, Fraction, KindZone, Offset };

// Produced by Tokenize and read by both ToString and TryParseExact, so a new field needs handling
// in both.
struct Token {
    Field field = Field::Literal;
    int width = 0;        // digits: exactly this many; 1 means one or two when parsing
    bool trim = false;    // F: trailing zeros (and a bare '.' before them) left out
    std::string literal;  // Field::Literal
};

// These letters are refused instead of being taken as literal text, so a 12-hour format such as
// "hh:mm tt" fails with a reason and does not print its own letters.
bool IsUnsupportedSpecifier(char c) {
    return c == 'h' || c == 't' || c == 'g' || c == '%';
}

// Splits a custom format into tokens; nullopt with a reason for what it does not support.
std::optional<std::vector<Token>> Tokenize(std::string_view format, std::string& error) {
    std::vector<Token> tokens;
    auto literal = [&](char c) {
        // Neighbouring literal characters join into one token, whether plain, quoted or escaped. A
        // literal token is created together with its first character, so it is never empty;
        // TryParseExact relies on that when it calls literal.back().
        if (tokens.empty() || tokens.back().field != Field::Literal) tokens.push_back(Token{});
        tokens.back().literal += c;
    };
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            bool closed = false;
            while (j < format.size()) {
                // Inside quotes a backslash takes the next character as it is, which is how a
                // quoted text can contain its own quote mark.
                if (format[j] == '\\' && j + 1 < format.size()) {
                    literal(format[j + 1]);
                    j += 2;
                    continue;
                }
                if (format[j] == c) {
                    closed = true;
                    break;
                }
                literal(format[j]);
                ++j;
            }
            if (!closed) {
                error = "the format has an unterminated quoted text";
                return std::nullopt;
            }
            i = j + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= format.size()) {
                error = "the format ends with a lone backslash";
                return std::nullopt;
            }
            literal(format[i + 1]);
            i += 2;
            continue;
        }
        // A run of the same letter is one specifier, with its length as the width: "yyyy-MM" gives
        // Year of width 4, a literal "-" and Month of width 2.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        Token t;
        t.width = static_cast<int>(run);
        bool ok = true;
        switch (c) {
            case 'y':
                t.field = Field::Year;
                // Only the four-digit year is supported, so two-digit years need no rule for
                // choosing a century.
                ok = run == 4;
                break;
            case 'M':
                t.field = Field::Month;
                ok = run <= 2;
                break;
            case 'd':
                t.field = Field::Day;
                ok = run <= 2;
                break;
            case 'H':
                t.field = Field::Hour;
                ok = run <= 2;
                break;
            case 'm':
                t.field = Field::Minute;
                ok = run <= 2;
                break;
            case 's':
                t.field = Field::Second;
                ok = run <= 2;
                break;
            case 'f':
            case 'F':
                t.field = Field::Fraction;
                t.trim = c == 'F';
                // Seven digits is the full precision of a tick; more could not be stored.
                ok = run <= 7;
                break;
            case 'K':
                t.field = Field::KindZone;
                ok = run == 1;
                break;
            case 'z':
                t.field = Field::Offset;
                ok = run == 3;
                break;
            // Other characters, including '/' and ':', stand for themselves, so separators do not
            // vary with a locale.
            default:
                if (IsUnsupportedSpecifier(c)) {
                    ok = false;
                } else {
                    for (size_t k = 0; k < run; ++k) literal(c);
                    i += run;
                    // This continues the while loop, not the switch, so no specifier token is
                    // pushed for the run just added as literal text.
                    continue;
                }
        }
        if (!ok) {
            error = "the format specifier \"" + std::string(run, c) + "\" is not supported";
            return std::nullopt;
        }
        tokens.push_back(t);
        i += run;
    }
    return tokens;
}

// Reads exactly `count` digits (or, with flexible, one or two) at text[pos].
bool ReadDigits(std::string_view text, size_t& pos, int count, bool flexible, int64_t& value) {
    // With flexible set the read is greedy: "12" is taken as 12, while "5/" stops at the slash
    // with 5. On failure pos has already moved past the digits that were read.
    const int most = flexible ? 2 : count;
    const int least = flexible ? 1 : count;
    int n = 0;
    value = 0;
    while (n < most && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= least;
}

// "+hh:mm", "+hhmm" or "+hh" at text[pos], in ticks.
bool ReadOffset(std::string_view text, size_t& pos, int64_t& offset) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    const bool negative = text[pos] == '-';
    ++pos;
    int64_t hours = 0;
    int64_t minutes = 0;
    // Hours always need two digits, so "+5" is refused.
    if (!ReadDigits(text, pos, 2, false, hours)) return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        // A colon commits the text to having minutes: "+05:" fails, while "+05" alone is accepted
        // as whole hours.
        if (!ReadDigits(text, pos, 2, false, minutes)) return false;
    } else if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (!ReadDigits(text, pos, 2, false, minutes)) return false;
    }
    // The limit applies to the total, so +14:00 passes and +14:01 does not.
    if (hours > 14 || minutes > 59 || hours * 60 + minutes > 14 * 60) return false;
    // The sign covers hours and minutes together: "-03:30" is -210 minutes, not -3 hours plus 30
    // minutes. The offset is written only on success.
    offset = (hours * 60 + minutes) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
    return true;
}

const char* FieldName(Field f) {
    switch (f) {
        case Field::Year:
            return "year";
        case Field::Month:
            return "month";
        case Field::Day:
            return "day";
        case Field::Hour:
            return "hour";
        case Field::Minute:
            return "minute";
        case Field::Second:
            return "second";
        case Field::Fraction:
            return "fraction";
        case Field::KindZone:
        case Field::Offset:
            return "time zone";
        case Field::Literal:
            break;
    }
    return "text";
}

// Lets a caller store the reason and return false in one statement; a null error means that the
// caller does not want the reason.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

int64_t RoundedTicks(double value, int64_t scale) {
    // Rounds to the nearest tick with halves away from zero, so a fraction such as 0.1 seconds,
    // which a double holds inexactly, still gives exactly 1,000,000 ticks.
    const double ticks = std::round(value * static_cast<double>(scale));
    // The largest double below 2^63 is exactly representable; anything at or past it overflows.
    if (!std::isfinite(ticks) || ticks >= 9.2233720368547758e18 || ticks < -9.2233720368547758e18)
        throw std::out_of_range("TimeSpan: the value does not fit");
    // Reached only after the range check, because casting a double that does not fit is undefined.
    // The check is lopsided on purpose: -2^63 itself fits in int64_t, but 2^63 does not.
    return static_cast<int64_t>(ticks);
}

}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

// The parts need not be normalised: 90 minutes count as an hour and a half, and negative parts
// subtract from the others.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
             seconds * TicksPerSecond + milliseconds * TicksPerMillisecond) {}

// The From functions accept fractions, so FromDays(0.5) is twelve hours. They throw
// std::out_of_range for NaN, infinity and values too large for the tick count.
TimeSpan TimeSpan::FromDays(double value) {
    return TimeSpan(RoundedTicks(value, TicksPerDay));
}
TimeSpan TimeSpan::FromHours(double value) {
    return TimeSpan(RoundedTicks(value, TicksPerHour));
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return TimeSpan(RoundedTicks(value, TicksPerMinute));
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return TimeSpan(RoundedTicks(value, TicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return TimeSpan(RoundedTicks(value, TicksPerMillisecond));
}

// Days appear only when there are any, and the fraction only when it is not zero, then with all
// seven digits. A span of -90061.5 seconds prints as "-1.01:01:01.5000000".
std::string TimeSpan::ToString() const {
    // Work on the magnitude as unsigned so the most negative span has one too.
    const bool negative = ticks_ < 0;
    const uint64_t mag =
        negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    const uint64_t days = mag / TicksPerDay;
    // Taking the days out first keeps the hours below 24; minutes and seconds are then reduced
    // with % 60.
    const uint64_t rest = mag % TicksPerDay;
    std::string out = negative ? "-" : "";
    if (days > 0) out += std::to_string(days) + ".";
    out += Pad(static_cast<int64_t>(rest / TicksPerHour), 2) + ":" +
           Pad(static_cast<int64_t>(rest / TicksPerMinute % 60), 2) + ":" +
           Pad(static_cast<int64_t>(rest / TicksPerSecond % 60), 2);
    if (const uint64_t fraction = rest % TicksPerSecond; fraction != 0)
        out += fmt::format(".{:07}", fraction);
    return out;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(CheckedTicks(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // Checked before TicksOf, which would carry an invalid part over into a neighbouring date.
    if (!ValidParts(year, month, day, hour, minute, second) || millisecond < 0 || millisecond > 999)
        throw std::out_of_range("DateTime: a date or time part is out of range");
    ticks_ = TicksOf(year, month, day, hour, minute, second) +
             millisecond * TimeSpan::TicksPerMillisecond;
}

// Reads the time through Clock, so a clock set by a test governs this and Now() as well.
DateTime DateTime::UtcNow() {
    using TickDuration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // floor rounds toward the past on both sides of 1970, where duration_cast would round earlier
    // times up toward the epoch.
    const auto since = std::chrono::floor<TickDuration>(Clock::Now().time_since_epoch());
    return DateTime(UnixEpochTicks + since.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return FromUtcTicksToLocal(UtcNow().ticks_);
}

// Changes only the label; the ticks stay the same. To convert the time as well, use ToLocalTime or
// ToUniversalTime.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) {
    value.kind_ = kind;
    return value;
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// An invalid month gives 0 days, so no day can be valid in it and the table is never read out of
// bounds.
int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Year, Month and Day each redo the whole calendar computation; code that needs several of them
// can call CivilOfTicks once, as ToString does.
int DateTime::Year() const {
    return CivilOfTicks(ticks_).year;
}
int DateTime::Month() const {
    return CivilOfTicks(ticks_).month;
}
int DateTime::Day() const {
    return CivilOfTicks(ticks_).day;
}

// Relies on the enum counting Sunday as 0 and Monday as 1: day 0 gives 1, and day 6 gives 7 % 7 =
// 0.
rig::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<rig::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const Civil c = CivilOfTicks(ticks_);
    // The + 1 makes 1 January day 1, so 31 December is 365 or 366.
    return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) +
           1;
}

DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_);
}

// The kind is kept and no zone rule is applied, so adding a day to a local time keeps its
// wall-clock time even across a zone change. A negative span moves back.
DateTime DateTime::Add(TimeSpan span) const {
    int64_t sum = 0;
    // The addition itself is checked because a very large span could overflow int64_t, which is
    // undefined, before InRange saw the sum.
    if (__builtin_add_overflow(ticks_, span.Ticks(), &sum) || !InRange(sum))
        throw std::out_of_range("DateTime: the result is outside 0001-01-01..9999-12-31");
    return DateTime(sum, kind_);
}

DateTime DateTime::ToLocalTime() const {
    // An Unspecified time is treated as UTC here but as local in ToUniversalTime, so each
    // conversion shifts it by the zone's offset.
    if (kind_ == DateTimeKind::Local) return *this;
    return FromUtcTicksToLocal(ticks_);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Within a gap or overlap of a zone change the local time is ambiguous, and LocalOffsetAtLocal
    // decides which offset is used.
    int64_t utc = ticks_ - LocalOffsetAtLocal(ticks_);
    if (utc < 0) utc = 0;
    if (utc > MaxTicks) utc = MaxTicks;
    return DateTime(utc, DateTimeKind::Utc);
}

TimeSpan DateTime::LocalOffset() const {
    return TimeSpan(kind_ == DateTimeKind::Utc ? LocalOffsetAtUtc(ticks_)
                                               : LocalOffsetAtLocal(ticks_));
}

std::string DateTime::ToString() const {
    return ToString("MM/dd/yyyy HH:mm:ss");
}

std::string DateTime::ToString(std::string_view format) const {
    std::string error;
    auto tokens = Tokenize(format, error);
    // A bad format throws here, while TryParseExact reports the same problem by returning false.
    if (!tokens)
        throw std::invalid_argument("DateTime format \"" + std::string(format) + "\": " + error);
    const Civil c = CivilOfTicks(ticks_);
    std::string out;
    for (const Token& t : *tokens) {
        switch (t.field) {
            case Field::Literal:
                out += t.literal;
                break;
            case Field::Year:
                out += Pad(c.year, 4);
                break;
            case Field::Month:
                out += Pad(c.month, t.width);
                break;
            case Field::Day:
                out += Pad(c.day, t.width);
                break;
            case Field::Hour:
                out += Pad(Hour(), t.width);
                break;
            case Field::Minute:
                out += Pad(Minute(), t.width);
                break;
            case Field::Second:
                out += Pad(Second(), t.width);
                break;
            case Field::Fraction: {
                // Cuts the fraction without rounding, so the seconds never have to carry. At 0.05
                // seconds, 500,000 ticks with width 3 give 500000 / 10^4 = 50, and Pad restores
                // the leading zero: "050".
                std::string digits =
                    Pad(ticks_ % TimeSpan::TicksPerSecond / Pow10(7 - t.width), t.width);
                if (t.trim) {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // With no digits left, the dot before them goes too, so "ss.FFF" prints a
                    // whole second as "05" and not "05.".
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case Field::KindZone:
                // An Unspecified time prints nothing for K, and TryParseExact reads a missing zone
                // back as Unspecified.
                if (kind_ == DateTimeKind::Utc)
                    out += "Z";
                else if (kind_ == DateTimeKind::Local)
                    out += OffsetText(LocalOffset().Ticks());
                break;
            case Field::Offset:
                out += OffsetText(LocalOffset().Ticks());
                break;
        }
    }
    return out;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                             std::string* error) {
    std::string reason;
    auto tokens = Tokenize(format, reason);
    if (!tokens)
        return Fail(error, "unsupported format \"" + std::string(format) + "\": " + reason);

    // Fields that the format does not name keep these defaults, so parsing "HH:mm" alone gives a
    // time on 0001-01-01. The order must match Field from Year to Second, because a field's enum
    // value minus one is its index.
    int64_t parts[6] = {1, 1, 1, 0, 0, 0};  // year, month, day, hour, minute, second
    // One entry for each Field other than Literal; a new field needs a larger array.
    bool seen[9] = {};
    int64_t fraction = 0;
    std::optional<int64_t> offset;
    bool utc = false;
    size_t pos = 0;
    const std::string quoted = fmt::format("\"{}\"", text);

    for (size_t k = 0; k < tokens->size(); ++k) {
        const Token& t = (*tokens)[k];
        if (t.field == Field::Literal) {
            // A '.' before F digits is absent when the fraction is zero.
            const bool nextTrims = k + 1 < tokens->size() && (*tokens)[k + 1].trim;
            if (nextTrims && t.literal.back() == '.') {
                const std::string_view head =
                    std::string_view(t.literal).substr(0, t.literal.size() - 1);
                // Skips the dot only when the text lacks it. With "ss.FFF" the text "05" passes:
                // the literal is dropped and the fraction then reads no digits. If a dot is there,
                // the normal literal match below consumes it.
                if (text.substr(pos, head.size()) == head &&
                    (pos + head.size() >= text.size() || text[pos + head.size()] != '.')) {
                    pos += head.size();
                    continue;
                }
            }
            // substr throws when pos is past the end, but pos only moves over characters that were
            // matched, so it is at most text.size().
            if (text.substr(pos, t.literal.size()) != t.literal)
                return Fail(error, quoted + " does not match \"" + std::string(format) +
                                       "\" at position " + std::to_string(pos));
            pos += t.literal.size();
            continue;
        }
        // Both zone specifiers share one slot: a text carries one zone.
        const int slot = t.field == Field::Offset ? static_cast<int>(Field::KindZone) - 1
                                                  : static_cast<int>(t.field) - 1;
        // A repeated field is refused because a second value would silently replace the first.
        if (seen[slot])
            return Fail(error,
                        std::string("the format names the ") + FieldName(t.field) + " twice");
        seen[slot] = true;
        int64_t value = 0;
        switch (t.field) {
            case Field::Year:
            case Field::Month:
            case Field::Day:
            case Field::Hour:
            case Field::Minute:
            case Field::Second:
                // A width of 1 accepts one or two digits; wider fields need exactly that many, so
                // "MM" does not match "7".
                if (!ReadDigits(text, pos, t.width, t.width == 1, value))
                    return Fail(error, quoted + " has no " + FieldName(t.field) + " at position " +
                                           std::to_string(pos));
                parts[slot] = value;
                break;
            case Field::Fraction: {
                int digits = 0;
                while (digits < t.width && pos < text.size() && text[pos] >= '0' &&
                       text[pos] <= '9') {
                    value = value * 10 + (text[pos] - '0');
                    ++pos;
                    ++digits;
                }
                // f needs all its digits, while F accepts fewer, even none, to match what ToString
                // leaves out.
                if (digits < t.width && !t.trim)
                    return Fail(error, quoted + " has no " + std::to_string(t.width) +
                                           "-digit fraction at position " +
                                           std::to_string(pos - digits));
                // Scales the digits to ticks by their count: "25" gives 25 * 10^5 = 2,500,000
                // ticks, a quarter of a second. No digits at all give 0.
                fraction = value * Pow10(7 - digits);
                break;
            }
            case Field::KindZone:
                // The zone is optional for K: with neither 'Z' nor a sign, nothing is consumed and
                // the result becomes Unspecified.
                if (pos < text.size() && text[pos] == 'Z') {
                    utc = true;
                    ++pos;
                } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
                    int64_t o = 0;
                    if (!ReadOffset(text, pos, o))
                        return Fail(error, quoted + " has a bad time-zone offset");
                    offset = o;
                }
                break;
            case Field::Offset: {
                int64_t o = 0;
                // Unlike K, this specifier requires a numeric offset, so 'Z' is not accepted.
                if (!ReadOffset(text, pos, o))
                    return Fail(error, quoted + " has no time-zone offset at position " +
                                           std::to_string(pos));
                offset = o;
                break;
            }
            case Field::Literal:
                break;
        }
    }
    // The whole text must be used up. This also lets TryParse try its forms in turn without a
    // short form matching the start of a longer text.
    if (pos != text.size())
        return Fail(error, quoted + " has unexpected text after position " + std::to_string(pos));
    // The digits were only read so far; values such as month 13 or 30 February are caught here,
    // before TicksOf would carry them over.
    if (!ValidParts(static_cast<int>(parts[0]), static_cast<int>(parts[1]),
                    static_cast<int>(parts[2]), static_cast<int>(parts[3]),
                    static_cast<int>(parts[4]), static_cast<int>(parts[5])))
        return Fail(error, quoted + " is not a valid date and time");

    const int64_t ticks = TicksOf(static_cast<int>(parts[0]), static_cast<int>(parts[1]),
                                  static_cast<int>(parts[2]), static_cast<int>(parts[3]),
                                  static_cast<int>(parts[4]), static_cast<int>(parts[5])) +
                          fraction;
    if (utc) {
        result = DateTime(ticks, DateTimeKind::Utc);
    } else if (offset) {
        // The offset is how far local time is ahead of UTC, so it is subtracted: 12:00+02:00 is
        // 10:00 UTC. The result is then given in this machine's zone, and the offset from the text
        // is not kept.
        const int64_t utcTicks = ticks - *offset;
        // FromUtcTicksToLocal clamps instead of failing, so an instant outside the range has to be
        // refused first or it could come back as another date.
        if (!InRange(utcTicks)) return Fail(error, quoted + " lies outside the supported dates");
        result = FromUtcTicksToLocal(utcTicks);
    } else {
        result = DateTime(ticks, DateTimeKind::Unspecified);
    }
    return true;
}

bool DateTime::TryParse(std::string_view text, DateTime& result, std::string* error) {
    // Built once, on the first call. The K in the ISO forms accepts 'Z', an offset or no zone, so
    // these forms can yield any of the three kinds.
    static const std::vector<std::string> kForms = [] {
        std::vector<std::string> forms = {"MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy",
                                          "yyyy-MM-ddTHH:mm:ssK"};
        // A run of f matches only its exact number of digits, hence one form for each length from
        // 1 to 7. A text with eight fraction digits matches none of them.
        for (int n = 1; n <= 7; ++n)
            forms.push_back(fmt::format("yyyy-MM-ddTHH:mm:ss.{}K", std::string(n, 'f')));
        return forms;
    }();
    // The reasons of the single forms are dropped, since none of them says which form the text was
    // meant to follow; the caller gets one general message.
    for (const std::string& form : kForms)
        if (TryParseExact(text, form, result)) return true;
    return Fail(error, fmt::format("\"{}\" is not a date and time", text));
}

}  // namespace rig
