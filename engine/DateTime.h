#pragma once
// Calendar dates and times of day as the game stores and shows them.
//
// A DateTime is a count of ticks (100-nanosecond intervals) since 0001-01-01 00:00 in the
// proleptic Gregorian calendar, plus a kind: Local (the device's zone), Utc or Unspecified.
// "Now" is read through rig::Clock, so tests move it with a ManualClock; the local zone is
// the process's zone (TZ).
//
// Text forms use one fixed (invariant) culture:
//   ToString()            "MM/dd/yyyy HH:mm:ss", the default text of a date;
//   ToString(format)      a custom format built from
//                           yyyy  four-digit year        MM/M  month      dd/d  day
//                           HH/H  hour 00-23             mm/m  minute     ss/s  second
//                           f..fffffff  the first 1-7 digits of the fraction (truncated)
//                           F..FFFFFFF  the same without trailing zeros; with none left, a
//                                 '.' just before goes too ("ss.FFFFFFF" of 5 s is "05")
//                           K     zone of the kind: "Z" (Utc), "+hh:mm" (Local), "" (Unspecified)
//                           zzz   the local zone's offset "+hh:mm"
//                           'text' or "text" quoted literals, \c an escaped character;
//                         every other character stands for itself. Specifier letters not listed
//                         (h, t, g, yy, ddd...) are rejected with std::invalid_argument.
//   TryParseExact         reads exactly one format (same specifiers; M/d/H/m/s accept one or two
//                         digits, F up to its width, the others exactly their width). "Z" gives a
//                         Utc value; an offset gives the Local value of that instant; no zone gives
//                         Unspecified. Date parts the format lacks are 0001-01-01, time parts
//                         00:00:00.
//   TryParse              the default text (with or without its time) and the ISO 8601 form
//                         "yyyy-MM-ddTHH:mm:ss[.f to .fffffff][Z|+hh:mm]".
// The stored round-trip form is "yyyy-MM-ddTHH:mm:ss.fffffffK"; "yyyy-MM-ddTHH:mm:ss.FFFFFFFK" is
// the same without the zero digits, the form of dates inside JSON documents.
// Parse errors come back as false with a reason; nothing is thrown. Building a DateTime from
// out-of-range parts or moving it past year 9999 throws std::out_of_range (a caller's bug).
//
// fmt formats a DateTime with the custom format as its spec: fmt::format("{0:dd/MM/yyyy}", d).

#include <fmt/format.h>

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rig {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A signed length of time in ticks.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    explicit constexpr TimeSpan(int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // From a count in the unit, rounded to the nearest tick; std::out_of_range when it does
    // not fit (or is not a number).
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }

    constexpr int64_t Ticks() const { return ticks_; }
    // Components, each with the sign of the span.
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
    // The whole span in the unit.
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }
    // "[-][d.]hh:mm:ss[.fffffff]": days only when there are any, the fraction only when
    // it is not zero.
    std::string ToString() const;

    TimeSpan operator-() const { return TimeSpan(-ticks_); }
    TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    // Ticks of 1970-01-01 00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // 0001-01-01 00:00, Unspecified.
    constexpr DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    // The clock's time in the local zone (Local) and in UTC (Utc).
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    static bool IsLeapYear(int year);
    // 0 for a month outside 1-12.
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const {
        return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000);
    }
    rig::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    // The same day at 00:00, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const { return Add(TimeSpan(ticks)); }
    DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
    DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
    DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
    DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
    DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }

    // The same instant in the local zone; an Unspecified value is taken as UTC.
    DateTime ToLocalTime() const;
    // The same instant in UTC; an Unspecified value is taken as local time.
    DateTime ToUniversalTime() const;
    // The local zone's offset from UTC at this value (Utc: at that instant; Local and
    // Unspecified: at that wall-clock time).
    TimeSpan LocalOffset() const;

    std::string ToString() const;
    // See the top of this file; std::invalid_argument for an unsupported format.
    std::string ToString(std::string_view format) const;

    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                              std::string* error = nullptr);
    static bool TryParse(std::string_view text, DateTime& result, std::string* error = nullptr);

    // Differences and comparisons use the ticks only, whatever the kinds.
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
    DateTime& operator-=(TimeSpan span) { return *this = Add(-span); }
    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace rig

template <>
struct fmt::formatter<rig::DateTime> {
    std::string_view spec;

    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        auto end = ctx.end();
        while (it != end && *it != '}') ++it;
        spec = std::string_view(ctx.begin(), static_cast<size_t>(it - ctx.begin()));
        return it;
    }

    template <class FormatContext>
    auto format(const rig::DateTime& value, FormatContext& ctx) const {
        std::string text;
        try {
            text = spec.empty() ? value.ToString() : value.ToString(spec);
        } catch (const std::invalid_argument& e) {
            throw fmt::format_error(e.what());
        }
        return fmt::format_to(ctx.out(), "{}", text);
    }
};
