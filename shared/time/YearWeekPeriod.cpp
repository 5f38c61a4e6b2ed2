/*
 * Turns date-times into weeks counted from 1 January and back again. The date constructor divides
 * the zero-based day of the year by seven, and GetStartOfPeriod and GetEndOfPeriod reverse that.
 * The before, after and inside tests and the hour index rest on those two bounds, with the end
 * excluded, so neighbouring periods meet without gap or overlap. The text forms carry the same
 * year and week numbers.
 */
#include "shared/time/YearWeekPeriod.h"

#include "shared/time/Clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kDaysInWeek = 7;

// "Yr-" year "-Wk-" week: the offsets and widths of the two numbers.
constexpr const char* kYearPrefix = "Yr-";
constexpr const char* kWeekPrefix = "-Wk-";
constexpr std::size_t kYearAt = 3;
constexpr std::size_t kYearDigits = 4;
// The 3 characters of the first prefix and 4 digits end at 7, and the 4 of the second prefix bring
// the week to 11.
constexpr std::size_t kWeekAt = 11;
constexpr std::size_t kWeekDigits = 2;

bool ReadDigits(const std::string& text, std::size_t at, std::size_t count, std::uint16_t& value)
{
    if (text.size() < at + count) {
        return false;
    }
    // The caller's value changes even when a later character fails, so it counts only on a true
    // return. Four digits reach 9999 at most, which fits 16 bits.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    return true;
}

COleDateTime FirstOfJanuary(int year)
{
    return COleDateTime(year, 1, 1, 0, 0, 0);
}

COleDateTime AddDays(const COleDateTime& dt, double days)
{
    return dt + COleDateTimeSpan(days);
}

}  // namespace

CYearWeekPeriod::CYearWeekPeriod(const COleDateTime& dt)
{
    if (dt.GetStatus() == COleDateTime::valid) {
        m_wYear = static_cast<std::uint16_t>(dt.GetYear());
        // Day 7 gives 6 / 7 = 0 and day 8 gives 1; days 365 and 366 both give 52.
        m_wWeek = static_cast<std::uint16_t>((dt.GetDayOfYear() - 1) / kDaysInWeek);
    }
}

CYearWeekPeriod::CYearWeekPeriod(const std::string& descriptor)
{
    // Reading into locals keeps the members at their invalid defaults when the year reads well but
    // the week does not.
    std::uint16_t year = 0;
    std::uint16_t week = 0;
    if (descriptor.compare(0, kYearAt, kYearPrefix) == 0
        && descriptor.compare(kYearAt + kYearDigits, kWeekAt - kYearAt - kYearDigits, kWeekPrefix) == 0
        && ReadDigits(descriptor, kYearAt, kYearDigits, year) && ReadDigits(descriptor, kWeekAt, kWeekDigits, week)) {
        m_wYear = year;
        m_wWeek = week;
    }
}

bool CYearWeekPeriod::operator<=(const CYearWeekPeriod& other) const
{
    return m_wYear < other.m_wYear || (m_wYear == other.m_wYear && m_wWeek <= other.m_wWeek);
}

std::string CYearWeekPeriod::GetFileDescriptor() const
{
    char text[32];
    std::snprintf(text, sizeof text, "Yr-%04hu-Wk-%02hu", m_wYear, m_wWeek);
    return text;
}

std::string CYearWeekPeriod::GetYearDirectory() const
{
    char text[32];
    std::snprintf(text, sizeof text, "Orbel Log %04hu\\", m_wYear);
    return text;
}

std::string CYearWeekPeriod::GetWeekDirectory() const
{
    return GetYearDirectory() + GetFileDescriptor() + "\\";
}

COleDateTime CYearWeekPeriod::GetStartOfPeriod() const
{
    return AddDays(FirstOfJanuary(m_wYear), kDaysInWeek * m_wWeek);
}

COleDateTime CYearWeekPeriod::GetEndOfPeriod() const
{
    // Seven more days from the start of week 52 would pass the year's end, so 1 January closes it.
    if (m_wWeek >= s_wMaxWeekNumber) {
        return FirstOfJanuary(m_wYear + 1);
    }
    return AddDays(FirstOfJanuary(m_wYear), kDaysInWeek * (m_wWeek + 1));
}

CYearWeekPeriod CYearWeekPeriod::GetNextPeriod() const
{
    if (m_wWeek >= s_wMaxWeekNumber) {
        return CYearWeekPeriod(static_cast<std::uint16_t>(m_wYear + 1), s_wMinWeekNumber);
    }
    return CYearWeekPeriod(m_wYear, static_cast<std::uint16_t>(m_wWeek + 1));
}

CYearWeekPeriod CYearWeekPeriod::GetPreviousPeriod() const
{
    // Week 0 of 2007 steps back to week 52 of 2006.
    if (m_wWeek <= s_wMinWeekNumber) {
        return CYearWeekPeriod(static_cast<std::uint16_t>(m_wYear - 1), s_wMaxWeekNumber);
    }
    return CYearWeekPeriod(m_wYear, static_cast<std::uint16_t>(m_wWeek - 1));
}

int CYearWeekPeriod::IsDateTimeBeforePeriod(const COleDateTime& dt) const
{
    return dt < GetStartOfPeriod();
}

int CYearWeekPeriod::IsDateTimeAfterPeriod(const COleDateTime& dt) const
{
    return dt >= GetEndOfPeriod();
}

int CYearWeekPeriod::IsDateTimeInPeriod(const COleDateTime& dt) const
{
    return !IsDateTimeBeforePeriod(dt) && !IsDateTimeAfterPeriod(dt);
}

long CYearWeekPeriod::GetHourIndex(const COleDateTime& dt) const
{
    // A damaged value (not valid, or not a number) compares as neither
    // before nor after the period: refuse it before converting.
    if (dt.GetStatus() != COleDateTime::valid || !std::isfinite(dt.m_dt) || !IsDateTimeInPeriod(dt)) {
        return GetInvalidHourIndex();
    }
    // The allowance keeps a date-time exactly on an hour from falling into
    // the hour before through the rounding of its day fraction.
    const COleDateTime start = GetStartOfPeriod();
    const double days = (dt - start).m_span;
    if (!std::isfinite(days)) {
        return GetInvalidHourIndex();
    }
    // The period test above rules out negative spans, so the cast rounds down: 2 January 05:30 is
    // 29.5 hours in and gives 29.
    const long hour = static_cast<long>((days + CClock::GetFloatingPointAllowance()) / CClock::GetHourFraction());
    // Within the allowance before the end the date-time is still in the
    // period, so it stays in the period's last hour.
    const long hoursInPeriod = std::lround((GetEndOfPeriod() - start).m_span / CClock::GetHourFraction());
    // A full week holds 168 hours, so its highest index is 167; week 52 ends at 23, or 47 in a
    // leap year.
    return std::min(hour, hoursInPeriod - 1);
}

long CYearWeekPeriod::GetStartDayIndex(const COleDateTime& dt) const
{
    if (!IsDateTimeInPeriod(dt)) {
        return GetInvalidHourIndex();
    }
    // Periods start at midnight, so the midnight of a date-time inside is inside too: 3 January
    // 15:00 gives 48.
    return GetHourIndex(CClock::GetDateOnly(dt));
}

COleDateTime CYearWeekPeriod::GetEndDateTimeOfHourIndex(long index) const
{
    // An hour ends where the next begins, hence the added one: index 0 gives 01:00 on the first
    // day.
    return AddDays(GetStartOfPeriod(), (index + 1) * CClock::GetHourFraction());
}

void CYearWeekPeriod::GetInclusivePeriodsList(const COleDateTime& first, const COleDateTime& last,
    std::list<CYearWeekPeriod>& periods)
{
    periods.clear();
    const CYearWeekPeriod firstPeriod(first);
    const CYearWeekPeriod lastPeriod(last);
    periods.push_back(firstPeriod);
    if (firstPeriod.GetYear() == s_wInvalidYear) {
        return;  // no span to walk from an invalid date-time
    }
    // An invalid last has year 0, below any valid year, so the loop ends before adding anything.
    for (auto period = firstPeriod.GetNextPeriod(); period <= lastPeriod; period = period.GetNextPeriod()) {
        periods.push_back(period);
    }
}
