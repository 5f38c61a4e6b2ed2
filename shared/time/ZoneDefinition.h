// The machine's time-zone definition, read as one yearly rule.
//
// The machine describes its zone by a POSIX rule such as
// "GMT0BST,M3.5.0/1,M10.5.0": either in $TZ itself, or in the last line of a
// version 2+ TZif zone file ($TZ naming a zone, or /etc/localtime when $TZ is
// unset). This module finds that rule and turns it into the zone model the
// time-zone engine builds its change rules from: a standard bias, a daylight
// bias and the two yearly change dates.
//
// Invariants:
// - Biases follow the POSIX sign: UTC = local time + bias (seconds), so a zone
//   east of Greenwich has a negative bias.
// - A change date is a day of the year ("Jn": kind 0, 1..365 never counting
//   29 February; "n": kind 1, 0..365) or a weekday of a week of a month
//   ("Mm.w.d": kind 2, week 5 meaning the last), with a time of day in
//   seconds on the clock in force before the change; the time may be
//   negative or beyond 24 hours, as the extended rule form allows.
// - Text and files are untrusted: every field is range-checked, and anything
//   that does not fit the grammar is refused with the reason; nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NQuirnTime {

struct ZoneChangeDate {
    enum Kind : std::uint8_t { JulianNoLeapDay = 0, ZeroBasedDayOfYear = 1, WeekdayOfMonth = 2 };
    std::uint8_t kind = WeekdayOfMonth;
    std::uint16_t day = 0;      // kinds 0 and 1: the day; kind 2: weekday, 0 = Sunday
    std::uint16_t week = 0;     // kind 2: 1..5, 5 = the last one in the month
    std::uint16_t month = 0;    // kind 2: 1..12
    std::int32_t time = 0;      // seconds after midnight, before the change

    bool operator==(const ZoneChangeDate&) const = default;
};

struct ZoneDefinition {
    std::int32_t bias = 0;           // seconds; UTC = local standard time + bias
    std::int32_t daylightBias = 0;   // seconds added to bias while daylight saving is on
    bool hasDaylightSaving = false;
    ZoneChangeDate daylightDate;     // when daylight saving starts
    ZoneChangeDate standardDate;     // when standard time returns

    bool operator==(const ZoneDefinition&) const = default;
};

// A zone definition, or the reason there is none.
struct ZoneReading {
    std::optional<ZoneDefinition> zone;
    std::string problem;
};

// Parses a POSIX time-zone rule. A daylight name without change dates takes
// the C library's default (second Sunday of March to first Sunday of
// November, at 02:00), as the machine's own local time does.
ZoneReading ParsePosixZoneRule(std::string_view rule);

// The POSIX rule stored at the end of a version 2+ TZif file's bytes.
ZoneReading ReadZoneFile(std::string_view bytes);

// The zone of this process: $TZ as a zone file name (":" prefix, absolute
// path, or a name under $TZDIR or /usr/share/zoneinfo) or else as a POSIX
// rule; an empty $TZ is UTC; an unset $TZ is /etc/localtime.
ZoneReading ReadMachineZone();

}  // namespace NQuirnTime
