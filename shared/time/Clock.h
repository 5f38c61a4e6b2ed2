// The one clock of the system and the date-time helpers every part shares.
//
// Units in the field carry GPS time; the PC's clock may drift. The clock
// learns the difference between a unit's UTC time and the PC's UTC time when
// a unit reports its clock, and adds it to every "now" it hands out. It keeps
// a cached epoch date-time that the call scheduler refreshes, converts between
// UTC and local time either by today's offset or by the time-zone rules of
// each date's year, and converts date-times to and from second counts.
//
// Invariants:
// - The learned offset is whole seconds, below one hour either way, and lives
//   only in this process: the PC's own clock is never set.
// - Date-times: the integer part of the day count is the date, the fraction
//   the time of day. Times compare with a tolerance of 1.5e-6 days.
// - 1999-01-01 00:00 stands for a thing that never happened, 2100-01-01 00:00
//   for a time that never comes.
// - One lock guards the offset and the epoch time; the smart conversions take
//   only the time-zone engine's lock, never both.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

class CClock {
public:
    // ---- Constants ----
    static constexpr std::uint8_t GetHoursInWeek() { return 168; }
    static constexpr std::uint32_t GetSecondsInYear() { return 31536000; }
    static constexpr std::uint32_t GetSecondsInDay() { return 86400; }
    static constexpr std::uint16_t GetSecondsInHour() { return 3600; }
    static constexpr std::uint8_t GetSecondsInMinute() { return 60; }
    static constexpr double Get100MsFraction() { return 0.1 / 86400.0; }
    static constexpr double GetSecondFraction() { return 1.0 / 86400.0; }
    static constexpr double GetMinuteFraction() { return 1.0 / 1440.0; }
    static constexpr double GetHourFraction() { return 1.0 / 24.0; }
    static constexpr std::uint16_t GetSafeYearInFuture() { return 2100; }
    static constexpr std::uint16_t GetSafeYearInPast() { return 1999; }
    static constexpr double GetFloatingPointAllowance() { return 1.5e-6; }
    static COleDateTime GetSafeDateInFuture();  // 2100-01-01 00:00:00
    static COleDateTime GetSafeDateInPast();    // 1999-01-01 00:00:00
    static COleDateTime GetEndOfDayTime();      // 1999-01-01 23:59:59; callers use its time part

    // ---- Current time (compensated by the learned offset) ----
    static COleDateTime GetLocalDateTime();
    static COleDateTime GetLocalTime();
    static COleDateTime GetLocalDate();
    static COleDateTime GetUTCCurrentDateTime();
    static COleDateTime GetUTCCurrentTime();
    static COleDateTime GetUTCCurrentDate();
    // The compensated local time at the last SyncEpochDateTime; invalid before.
    static COleDateTime GetEpochDateTime();
    static COleDateTime GetEpochDate();
    static COleDateTime GetEpochTime();
    // The PC's own local time "HH:MM:SS.mmm" and UTC milliseconds since 1970
    // (not compensated).
    static std::string GetCurrentTimeStringWithMilliseconds();
    static std::int64_t GetUTCCurrentDateTimeInMilliseconds();

    // ---- Learning the offset ----
    // A unit's UTC clock: an offset under one hour is learned (replacing the
    // last), a larger one is refused with a warning.
    static void NotifyCurrentUTCDateTime(const COleDateTime& unitUTC);
    // Called by the call scheduler: reports, once per learned offset, an
    // offset beyond 20 seconds that the PC's clock would need; the offset
    // itself is kept.
    static void SyncPCWithUTCDateTime();
    static void SyncEpochDateTime();
    static void InitialiseTimezone();

    // Where the PC's clock is read (seconds since 1970 UTC); an empty
    // function restores the real clock. Forgets the learned offset, which
    // belonged to the former clock. Lets tests fix "now".
    static void SetPCTimeSource(std::function<std::time_t()> source);

    // ---- Zone information ----
    // Minutes to add to local time to get UTC, by the offset in force now.
    static long GetLocalToUTCMappingInMinutes();
    static long GetUTCToLocalMappingInMinutes();
    static std::string GetTimeZoneString(int local);
    static std::string GetShortTimeZoneString(int local);
    // The same names for the zone in force at a UTC time, so that data of
    // the other daylight-saving season is labelled as it was then; an
    // invalid or unconvertible time gives the names in force now.
    static std::string GetTimeZoneStringAt(int local, const COleDateTime& utc);
    static std::string GetShortTimeZoneStringAt(int local, const COleDateTime& utc);

    // ---- Conversions ----
    // By today's offset, whatever the date.
    static COleDateTime ConvertFromUTCToLocal(const COleDateTime& dt);
    static COleDateTime ConvertFromLocalToUTC(const COleDateTime& dt);
    // By the rules of the date's year; years outside 1970-2105 and time
    // parts are returned unchanged.
    static COleDateTime ConvertSmartlyFromUTCToLocal(const COleDateTime& dt);
    static COleDateTime ConvertSmartlyFromLocalToUTC(const COleDateTime& dt);
    static COleDateTime ConvertUTCTime(const COleDateTime& dt, bool toLocal);
    // The UTC time `later` as a clock reads it that keeps the local offset
    // in force at `earlier`: `later` moved by the change of offset between
    // the two. A period of local days, its end read on its start's clock,
    // spans whole days even when a day of it has 23 or 25 hours.
    static COleDateTime OnClockOf(const COleDateTime& earlier, const COleDateTime& later);
    // The local date of the UTC moment on a clock that keeps the offset in
    // force at `reference`: the date of a shift day whose times of day were
    // set on that clock (the period's start), so that after a clock change
    // in the period each day still shows its own date.
    static COleDateTime LocalDateOnClockOf(const COleDateTime& reference, const COleDateTime& utc);
    // Seconds since 1970 UTC; 0 for an invalid date-time or one outside 1970-2105.
    static std::uint32_t ConvertCOleDateTime2DWORD(const COleDateTime& dt);
    // The UTC date-time of seconds since 1970.
    static COleDateTime ConvertDWORD2COleDateTime(const std::uint32_t& seconds);
    // Seconds since 2000-01-01 00:00 of the date-time's own fields.
    static std::uint32_t GenerateTimeStampId(const COleDateTime& dt);

    // ---- Date helpers ----
    static COleDateTime GetTimeOnly(const COleDateTime& dt);
    static COleDateTime GetDateOnly(const COleDateTime& dt);
    static void InitializeDateTime(COleDateTime& dt);
    static void InvalidateDateTime(COleDateTime& dt);
    static COleDateTime GetNextMidnight(const COleDateTime& dt);
    static COleDateTime GetMidnight(const COleDateTime& dt);
    static bool IsMidnight(const COleDateTime& dt);
    static COleDateTime AddOneDayToDateTime(const COleDateTime& dt);
    static COleDateTime SubtractOneDayFromDateTime(const COleDateTime& dt);
    static COleDateTime AddDaysToDateTime(const COleDateTime& dt, std::uint32_t days);
    static void SetTimeToEndOfDay(COleDateTime& dt);
    static std::uint16_t GetMinuteOfDay(const COleDateTime& dt);
    static std::uint32_t GetSecondsInTimePart(const COleDateTime& dt);
    static COleDateTime MakeTimePartFromSeconds(int seconds);
    static COleDateTime CombineDateAndTime(COleDateTime date, COleDateTime time);
    static COleDateTime Equalize(const COleDateTime& dt);
    static bool AreTimesSameToOneSecond(const COleDateTime& a, const COleDateTime& b);
    static bool Is1stTimeBefore2ndTime(const COleDateTime& a, const COleDateTime& b);
    static bool Is1stTimeAfter2ndTime(const COleDateTime& a, const COleDateTime& b);
    static bool Is1stDateBefore2ndDate(const COleDateTime& a, const COleDateTime& b);
    static bool Is1stDateAfter2ndDate(const COleDateTime& a, const COleDateTime& b);
    static double GetTimeDifference(const COleDateTime& a, const COleDateTime& b);
    // b - a in whole seconds, truncated toward zero.
    static long GetDifferenceInSeconds(const COleDateTime& a, const COleDateTime& b);

private:
    CClock() = default;
    virtual ~CClock() = default;

    static COleDateTime GetCompensatedPCDateTime();
    static COleDateTime GetCompensatedUTCDateTime();

    static constexpr double s_dblSystemClockTolerance = 20 / 86400.0;  // 20 seconds
    static constexpr double s_dblSystemClockToleranceUpperBoundary = 3600 / 86400.0;  // 1 hour
    static constexpr std::uint32_t s_dwDayOfJan1st2000 = 36526;

    static std::mutex s_CS;
    static double s_dblUTCDifference;  // days: unit UTC minus PC UTC
    static COleDateTime s_EpochDateTime;
    static std::atomic<bool> s_boIsInitialisedTimezone;
};
