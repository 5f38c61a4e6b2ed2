// A week of the weekly unit log files: a year and a week counted in whole
// 7-day steps from 1 January.
//
// The log database keeps one file per unit and week, in one folder per year,
// and indexes each weekly file by the hour of the week. This class names such
// a week, gives its start and (exclusive) end, its folder and file-name
// parts, the hour index of a date-time inside it, and the weeks that cover a
// span of time.
//
// Invariants:
// - Week n (0..52) starts on 1 January + 7 n days at 00:00. Week 52 is the
//   rest of the year: 31 December, or 30 and 31 December in a leap year; it
//   ends on 1 January of the next year. So a year has 53 periods.
// - Periods are taken on whatever calendar the date-times given are in; no
//   time zone is applied here.
// - A default period has year 0 and week 65535 (invalid).
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <list>
#include <string>

class CYearWeekPeriod {
public:
    static constexpr std::uint16_t s_wMinWeekNumber = 0;
    static constexpr std::uint16_t s_wMaxWeekNumber = 52;
    static constexpr std::uint16_t s_wInvalidYear = 0;
    static constexpr std::uint16_t s_wInvalidWeek = 65535;

    CYearWeekPeriod() = default;
    CYearWeekPeriod(std::uint16_t year, std::uint16_t week) : m_wYear(year), m_wWeek(week) {}
    // The week holding the date-time; invalid for an invalid date-time.
    explicit CYearWeekPeriod(const COleDateTime& dt);
    // From a file descriptor "Yr-2006-Wk-07" (anything may follow); invalid
    // when the text does not begin so.
    explicit CYearWeekPeriod(const std::string& descriptor);

    std::uint16_t GetYear() const { return m_wYear; }
    std::uint16_t GetWeek() const { return m_wWeek; }

    bool operator==(const CYearWeekPeriod& other) const = default;
    bool operator<=(const CYearWeekPeriod& other) const;

    // "Yr-2006-Wk-07"
    std::string GetFileDescriptor() const;
    // "Orbel Log 2006\" (one trailing backslash)
    std::string GetYearDirectory() const;
    // "Orbel Log 2006\Yr-2006-Wk-07\"
    std::string GetWeekDirectory() const;

    COleDateTime GetStartOfPeriod() const;
    COleDateTime GetEndOfPeriod() const;  // exclusive
    CYearWeekPeriod GetNextPeriod() const;
    CYearWeekPeriod GetPreviousPeriod() const;

    int IsDateTimeBeforePeriod(const COleDateTime& dt) const;
    int IsDateTimeAfterPeriod(const COleDateTime& dt) const;
    int IsDateTimeInPeriod(const COleDateTime& dt) const;

    // Whole hours from the start to the date-time, or -1 outside the period.
    long GetHourIndex(const COleDateTime& dt) const;
    // The hour index of the date-time's midnight, or -1 outside the period.
    long GetStartDayIndex(const COleDateTime& dt) const;
    // The exclusive end of the hour with that index.
    COleDateTime GetEndDateTimeOfHourIndex(long index) const;
    static long GetInvalidHourIndex() { return -1; }

    // The periods from that of first up to that of last, in order; the period
    // of first always, even when last is earlier.
    static void GetInclusivePeriodsList(const COleDateTime& first, const COleDateTime& last,
        std::list<CYearWeekPeriod>& periods);

private:
    std::uint16_t m_wYear = s_wInvalidYear;
    std::uint16_t m_wWeek = s_wInvalidWeek;
};
