// The time-zone engine: UTC and local time by the rules of each date's year.
//
// The framework's date-times convert between UTC and local time only by the
// offset in force today; the log database, reports and event history need the
// offset in force on the date shown. NQuirnTime reads the machine's zone once
// (SetTimeZone), keeps it as two yearly change rules (rule 0: daylight saving
// starts; rule 1: it ends), computes their change instants for whichever year
// a conversion needs, and converts between seconds since 1970-01-01 00:00 UTC
// and broken-down fields, in UTC or in local time.
//
// Invariants:
// - Until SetTimeZone succeeds the rules are empty: local time is UTC.
// - A zone without daylight saving has two identical rules, so the daylight
//   window is empty and its offset applies all year.
// - An instant is in daylight saving when it lies from rule 0's change up to
//   (not including) rule 1's change of its year; where daylight saving runs
//   across the new year (rule 0 later in the year than rule 1) it is in
//   daylight saving from rule 0's change to the year's end and from the
//   year's start up to rule 1's change.
// - Local fields read as daylight time from rule 0's time on the standard
//   clock up to rule 1's time on the daylight clock: so the hour the clock
//   shows twice and the hour it skips both read as daylight time.
// - The calendar is Gregorian and exact over the whole 32-bit second range.
// - One lock guards the rules and the cached year; UTC conversions take none.
#pragma once

#include "shared/time/ZoneDefinition.h"

#include <cstdint>

namespace NQuirnTime {

// One yearly change rule.
struct TIMEZONERULE {
    std::uint8_t kind = 1;     // ZoneChangeDate::Kind
    std::uint16_t day = 0;     // kinds 0, 1: day of the year; kind 2: weekday, 0 = Sunday
    std::uint16_t week = 0;    // kind 2: 1..5, 5 = the last in the month
    std::uint16_t month = 0;   // kind 2: 1..12
    std::int32_t time = 0;     // seconds after midnight on the clock in force before the change
    std::int32_t offset = 0;   // seconds added to UTC to give the clock in force before the change
    std::int64_t change = 0;   // computed: UTC seconds since 1970 of the change in the year computed
};

// Broken-down date and time.
struct TIMESTAMP {
    std::uint8_t day = 0;       // 1..31
    std::uint8_t month = 0;     // 1..12
    std::uint16_t year = 0;     // full year; on input below 1900 means years since 1900
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t weekday = 0;   // 0 = Sunday; output only
    std::uint16_t yearday = 0;  // 0-based day of the year; output only
};

// The result of ConvertFromBrokenDownTime for fields it refuses.
constexpr std::uint32_t kRefusedTime = 0xFFFFFFFF;

// Builds the rules from the machine's zone; 1 when built (also for a zone
// without daylight saving), 0 when the zone cannot be read (rules empty, so
// local time is UTC; the reason is logged).
int SetTimeZone();

// Builds the rules from a zone definition; returns 1.
int SetTimeZone(const ZoneDefinition& zone);

// Makes the rules' change instants valid for the year.
void ComputeTZRulesForYear(std::uint16_t year);

// Computes one rule's change instant in the year.
void ComputeTimeZoneChange(TIMEZONERULE* rule, std::uint16_t year);

// Breaks seconds since 1970 UTC into fields of UTC (local 0) or local time;
// returns out, or null when out is null or the local time is before 1970.
TIMESTAMP* ConvertToBrokenDownTime(TIMESTAMP* out, std::uint32_t seconds, int local);

// Seconds since 1970 UTC of UTC (local 0) or local fields; kRefusedTime for
// a month outside 1..12, a year before 1970, a day beyond the month, or a
// result outside the 32-bit range.
std::uint32_t ConvertFromBrokenDownTime(const TIMESTAMP* fields, int local);

}  // namespace NQuirnTime
