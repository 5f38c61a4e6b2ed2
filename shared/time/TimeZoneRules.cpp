/*
 * Turns a zone definition into two change rules and uses them to convert between UTC seconds and
 * calendar fields. SetTimeZone installs the rules; a local conversion then takes the lock, has the
 * change instants computed for its year, and picks one of the two offsets by comparing against
 * them. The instants are cached for one year at a time, so conversions that alternate between
 * years compute them again. Functions whose names end in Locked expect the caller to hold g_lock
 * already.
 */
#include "shared/time/TimeZoneRules.h"

#include "shared/log/Log.h"

#include <limits>
#include <mutex>

namespace NQuirnTime {

namespace {

constexpr std::int64_t kSecondsInMinute = 60;
constexpr std::int64_t kSecondsInHour = 3600;
constexpr std::int64_t kSecondsInDay = 86400;
constexpr std::int64_t kDaysInWeek = 7;
constexpr int kEpochYear = 1970;
constexpr int kEpochWeekday = 4;  // 1970-01-01 was a Thursday
constexpr int kTwoDigitYearBase = 1900;
constexpr std::uint16_t kNoYear = 65535;

constexpr std::uint16_t kDaysInMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
constexpr std::uint16_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
constexpr std::uint16_t kFirstDayAfterLeapDay = 60;  // J60 is 1 March even in a leap year

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to 1 January of the year (1970 or later).
std::int64_t DaysBeforeYear(int year)
{
    // Whole years of 365 days plus the leap days of the years before this one. For 1973 that is
    // 1095 + 1 - 0 + 0 = 1096, the 1 being 29 February 1972.
    return 365LL * (year - kEpochYear) + (year - 1969) / 4 - (year - 1901) / 100 + (year - 1601) / 400;
}

// The rules and the year their change instants were computed for.
struct ZoneRules {
    TIMEZONERULE rule[2];  // 0: daylight saving starts; 1: it ends
    // Fresh rules start with this marker, so the first conversion computes the change instants.
    std::uint16_t year = kNoYear;
};

std::mutex g_lock;
ZoneRules g_rules;

void ComputeForYearLocked(std::uint16_t year)
{
    if (g_rules.year == year) {
        return;
    }
    ComputeTimeZoneChange(&g_rules.rule[0], year);
    ComputeTimeZoneChange(&g_rules.rule[1], year);
    g_rules.year = year;
}

// Whether a point lies in the daylight window [start, end) of one year,
// where the window wraps round the new year when it starts after it ends.
bool InWindow(std::int64_t point, std::int64_t start, std::int64_t end)
{
    // Equal start and end give an empty window, which is how a zone without daylight saving stays
    // on one offset.
    return start <= end ? (start <= point && point < end) : (point >= start || point < end);
}

// The offset (seconds to add to UTC) in force at a UTC instant of the year.
std::int64_t OffsetAtUtcLocked(std::int64_t instant, std::uint16_t year)
{
    ComputeForYearLocked(year);
    const auto& [start, end] = g_rules.rule;
    // Each rule holds the offset in force before its change, so the daylight offset sits in the
    // end rule and the standard offset in the start rule.
    return InWindow(instant, start.change, end.change) ? end.offset : start.offset;
}

// The offset in force at local fields of the year, counted like UTC seconds.
std::int64_t OffsetAtLocalLocked(std::int64_t local, std::uint16_t year)
{
    ComputeForYearLocked(year);
    const auto& [start, end] = g_rules.rule;
    // Adding a rule's own offset turns its UTC change back into the clock reading before the
    // change. With offsets 3600 and 7200 and both changes at 01:00 UTC, the window runs from 02:00
    // local on the first day to 03:00 local on the last.
    return InWindow(local, start.change + start.offset, end.change + end.offset) ? end.offset : start.offset;
}

int YearOfDay(std::int64_t days)
{
    // Dividing by 366 can only guess too early, so the loop needs to step forward only. Day 365
    // guesses 1970 and steps once to 1971.
    int year = kEpochYear + static_cast<int>(days / 366);
    while (DaysBeforeYear(year + 1) <= days) {
        ++year;
    }
    return year;
}

}  // namespace

int SetTimeZone()
{
    const ZoneReading reading = ReadMachineZone();
    if (!reading.zone) {
        {
            // This scope releases the lock before logging. Resetting the rules keeps a formerly
            // set zone from staying in force after a failed read.
            std::lock_guard<std::mutex> guard(g_lock);
            g_rules = ZoneRules {};
        }
        CLog::AddToLog(CLog::Warning, "NQuirnTime::SetTimeZone() %s: local time is taken as UTC",
            reading.problem.c_str());
        return 0;
    }
    return SetTimeZone(*reading.zone);
}

int SetTimeZone(const ZoneDefinition& zone)
{
    ZoneRules rules;
    // The bias is what local time needs to reach UTC, hence the sign change: bias -3600 gives
    // offset 3600, and a daylight bias of -3600 on top gives 7200.
    const std::int32_t standardOffset = -zone.bias;
    rules.rule[0].offset = standardOffset;
    rules.rule[1].offset = standardOffset;
    if (zone.hasDaylightSaving) {
        // Each rule's time is read on the clock in force before its change.
        auto fill = [](TIMEZONERULE& rule, const ZoneChangeDate& date, std::int32_t offset) {
            rule.kind = date.kind;
            rule.day = date.day;
            rule.week = date.week;
            rule.month = date.month;
            rule.time = date.time;
            rule.offset = offset;
        };
        fill(rules.rule[0], zone.daylightDate, standardOffset);
        fill(rules.rule[1], zone.standardDate, -(zone.bias + zone.daylightBias));
    }
    std::lock_guard<std::mutex> guard(g_lock);
    // Replacing the whole structure also resets the cached year, so instants of the former zone
    // are not reused.
    g_rules = rules;
    return 1;
}

void ComputeTZRulesForYear(std::uint16_t year)
{
    std::lock_guard<std::mutex> guard(g_lock);
    ComputeForYearLocked(year);
}

void ComputeTimeZoneChange(TIMEZONERULE* rule, std::uint16_t year)
{
    if (rule == nullptr || year < kEpochYear) {
        return;
    }
    const bool leap = IsLeapYear(year);
    std::int64_t days = DaysBeforeYear(year);
    switch (rule->kind) {
    case ZoneChangeDate::JulianNoLeapDay:
        days += rule->day - 1;
        // This numbering leaves out 29 February, so days from 1 March on move by one in a leap
        // year: day 60 becomes 59 + 1 = 60 days after 1 January.
        if (leap && rule->day >= kFirstDayAfterLeapDay) {
            ++days;
        }
        break;
    case ZoneChangeDate::ZeroBasedDayOfYear:
        // Here 29 February is counted: day 59 is 29 February in a leap year and 1 March otherwise.
        days += rule->day;
        break;
    default: {
        const int month = rule->month >= 1 && rule->month <= 12 ? rule->month - 1 : 0;
        const std::int64_t firstOfMonth = days + kDaysBeforeMonth[leap][month];
        const std::int64_t firstWeekday = (firstOfMonth + kEpochWeekday) % kDaysInWeek;
        // Zero-based day of the month of the first matching weekday. For the last Sunday of March
        // 2024, the 1st is a Friday (5), so this gives 2, the 3rd; the loop then steps through 9,
        // 16 and 23 to 30, the 31st.
        std::int64_t day = (rule->day - firstWeekday + kDaysInWeek) % kDaysInWeek;
        // Each further week moves on while it stays in the month, so week 5
        // (or any beyond the last occurrence) is the last one.
        for (int w = 1; w < rule->week && day + kDaysInWeek < kDaysInMonth[leap][month]; ++w) {
            day += kDaysInWeek;
        }
        days = firstOfMonth + day;
        break;
    }
    }
    // The rule's time is a local reading, so the offset before the change is taken off: 02:00 at
    // offset 3600 is 01:00 UTC.
    rule->change = days * kSecondsInDay + rule->time - rule->offset;
}

TIMESTAMP* ConvertToBrokenDownTime(TIMESTAMP* out, std::uint32_t seconds, int local)
{
    if (out == nullptr) {
        return nullptr;
    }
    std::int64_t t = seconds;
    if (local != 0) {
        // The rules are chosen by the UTC year because the change instants are UTC, even if the
        // local date falls in the neighbouring year.
        const int utcYear = YearOfDay(t / kSecondsInDay);
        std::lock_guard<std::mutex> guard(g_lock);
        t += OffsetAtUtcLocked(t, static_cast<std::uint16_t>(utcYear));
    }
    // A negative offset can move the first hours of 1970 below zero; out is then left unwritten.
    if (t < 0) {
        return nullptr;
    }
    const std::int64_t days = t / kSecondsInDay;
    out->second = static_cast<std::uint8_t>(t % kSecondsInMinute);
    out->minute = static_cast<std::uint8_t>(t / kSecondsInMinute % 60);
    out->hour = static_cast<std::uint8_t>(t / kSecondsInHour % 24);
    out->weekday = static_cast<std::uint8_t>((days + kEpochWeekday) % kDaysInWeek);
    const int year = YearOfDay(days);
    const bool leap = IsLeapYear(year);
    int remaining = static_cast<int>(days - DaysBeforeYear(year));
    out->year = static_cast<std::uint16_t>(year);
    out->yearday = static_cast<std::uint16_t>(remaining);
    int month = 0;
    while (month < 11 && remaining >= kDaysInMonth[leap][month]) {
        remaining -= kDaysInMonth[leap][month];
        ++month;
    }
    out->month = static_cast<std::uint8_t>(month + 1);
    out->day = static_cast<std::uint8_t>(remaining + 1);
    return out;
}

std::uint32_t ConvertFromBrokenDownTime(const TIMESTAMP* fields, int local)
{
    if (fields == nullptr || fields->month < 1 || fields->month > 12) {
        return kRefusedTime;
    }
    const int year = fields->year < kTwoDigitYearBase ? fields->year + kTwoDigitYearBase : fields->year;
    if (year < kEpochYear || year > std::numeric_limits<std::uint16_t>::max()) {
        return kRefusedTime;
    }
    const bool leap = IsLeapYear(year);
    const int month = fields->month - 1;
    if (fields->day > kDaysInMonth[leap][month]) {
        return kRefusedTime;
    }
    const std::int64_t days = DaysBeforeYear(year) + kDaysBeforeMonth[leap][month] + fields->day - 1;
    std::int64_t t = ((days * 24 + fields->hour) * 60 + fields->minute) * kSecondsInMinute + fields->second;
    if (local != 0) {
        std::lock_guard<std::mutex> guard(g_lock);
        // The fields are counted as if they were UTC, and the offset in force at that local
        // reading is then removed.
        t -= OffsetAtLocalLocked(t, static_cast<std::uint16_t>(year));
    }
    // The top value is excluded because it is the refusal marker. Local 1970-01-01 00:30 at offset
    // 3600 gives -1800 and is refused too.
    if (t < 0 || t >= static_cast<std::int64_t>(kRefusedTime)) {
        return kRefusedTime;
    }
    return static_cast<std::uint32_t>(t);
}

}  // namespace NQuirnTime
