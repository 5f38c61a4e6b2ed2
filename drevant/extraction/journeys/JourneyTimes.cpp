// The journey builder's second half: the shift day of every entry, its
// driving, standing and idling times and the totals over all entries.
// Runs once, at the end of the builder's constructor, in the order the
// constructor calls it; negative (missing) values never count in a total.
#include <algorithm>

#include "drevant/extraction/journeys/JEntryCreator.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"

using NJourneyTime::WholeSeconds;

namespace {

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

// Seconds into its day of a time (its time-of-day part only).
int SecondOfDay(const COleDateTime& time) { return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond(); }

// Splits the seconds back into a clock time: 30600 gives 30600 / 3600 = 8 hours, 510 % 60 = 30
// minutes and 0 seconds, so 08:30:00 on the given day.
COleDateTime AtTimeOfDay(const COleDateTime& day, int secondOfDay)
{
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), secondOfDay / 3600, secondOfDay / 60 % 60,
                        secondOfDay % 60);
}

bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

}  // namespace

// Gives every entry a shift window, which the standing times and shift totals read later, so it
// must run before them. The window is derived from the ignition-on time. An entry without one
// inherits the window and flag of the entry before it, which is why the three variables live
// outside the loop and the entries must be in order of time.
void CJEntryCreator::CalculateShiftStartDays()
{
    const bool active = m_shift.GetIsActive();
    const int startOfDay = active ? SecondOfDay(m_shift.GetStartShiftTimeOnly()) : 0;
    const int endOfDay = active ? SecondOfDay(m_shift.GetEndShiftTimeOnly()) : 0;
    const COleDateTime zero;
    COleDateTime start = zero;
    COleDateTime end = zero;
    // Applies to entries before the first ignition-on: without an active shift they count as
    // within, otherwise as outside.
    bool within = !active;
    for (auto& entry : m_journeys) {
        const COleDateTime& on = entry->GetIgnitionOnTime();
        if (IsValid(on)) {
            start = AtTimeOfDay(on, startOfDay);
            end = AtTimeOfDay(on, endOfDay);
            // The end falls on the next day. An ignition-on in the early hours belongs to the
            // shift begun the evening before, so both bounds move back a day. With a shift from
            // 22:00 to 06:00 and ignition-on at 02:00 on the 5th, the window first runs from the
            // 5th to the 6th and then becomes 22:00 on the 4th to 06:00 on the 5th.
            if (m_shift.GetGoesOverMidnight()) {
                end += COleDateTimeSpan(1, 0, 0, 0);
                const int t = SecondOfDay(on);
                if (t < startOfDay && t <= endOfDay) {
                    start -= COleDateTimeSpan(1, 0, 0, 0);
                    end -= COleDateTimeSpan(1, 0, 0, 0);
                }
            }
            if (!active) {
                within = true;
            } else {
                // Both ends of the shift are inclusive. Only the ignition-on time decides, so a
                // journey that starts in the shift and ends after it is within.
                within = start <= on && on <= end && !CClock::Is1stDateBefore2ndDate(start, m_analysisStart);
                // Clearing the window also affects the following entries without ignition-on,
                // which inherit the empty window. It also keeps the date of a rejected shift from
                // matching a real one in SubCalculateShiftInitialStandingTime.
                if (!within) {
                    start = zero;
                    end = zero;
                }
            }
        }
        entry->SetShiftWindow(start, end, within);
    }
}

// A missing end of the movement is replaced by the matching analysis bound: a start at 16:50
// without a stop, in an analysis ending at 17:00, gives ten minutes. The idling times subtract
// these spans, so this step comes first.
void CJEntryCreator::CalculateDrivingTimes()
{
    for (auto& entry : m_journeys) {
        const COleDateTime& start = entry->GetStartMovingTime();
        const COleDateTime& stop = entry->GetStopMovingTime();
        COleDateTimeSpan& driving = entry->DrivingTime();
        if (IsValid(start) && IsValid(stop)) {
            driving = stop - start;
        } else if (IsValid(start)) {
            driving = m_analysisEnd - start;
        } else if (IsValid(stop)) {
            driving = stop - m_analysisStart;
        } else {
            driving = COleDateTimeSpan();
        }
    }
}

// Works in two ways. Without ignition data, standing is the time between movements. With it,
// standing runs from an ignition-off to the next ignition-on and is credited to the entry that
// switched off. The shift parts need the windows from CalculateShiftStartDays.
void CJEntryCreator::CalculateStandingTimes()
{
    if (m_journeys.empty()) {
        return;
    }
    if (!m_ignitionData) {
        // Standing between movements, and from and to the analysis bounds.
        for (std::size_t i = 0; i < m_journeys.size(); ++i) {
            CJourneyEntry& entry = *m_journeys[i];
            COleDateTimeSpan standing;
            // A single entry is both first and last and gets both ends: an analysis from 08:00 to
            // 18:00 with one movement from 09:00 to 17:00 gives 1 + 1 = 2 hours.
            if (i == 0 && IsValid(entry.GetStartMovingTime())) {
                standing += entry.GetStartMovingTime() - m_analysisStart;
            }
            if (i + 1 == m_journeys.size() && IsValid(entry.GetStopMovingTime())) {
                standing += m_analysisEnd - entry.GetStopMovingTime();
            }
            if (i + 1 < m_journeys.size()) {
                standing += m_journeys[i + 1]->GetStartMovingTime() - entry.GetStopMovingTime();
            }
            entry.StandingTime() = standing;
        }
        return;
    }

    CJourneyEntry& first = *m_journeys.front();
    // The flagged entry stands for the time before the first real journey, so its standing lasts
    // from the analysis start to the second entry's ignition-on. The second entry then plays the
    // part of the first journey for the shift.
    if (first.IsJourneyInitialStandingTime() && m_journeys.size() > 1) {
        CJourneyEntry& second = *m_journeys[1];
        if (IsValid(second.GetIgnitionOnTime())) {
            first.StandingTime() = second.GetIgnitionOnTime() - m_analysisStart;
        }
        SubCalculateShiftInitialStandingTime(nullptr, second);
    } else {
        SubCalculateShiftInitialStandingTime(nullptr, first);
    }

    std::size_t i = 0;
    while (i < m_journeys.size()) {
        CJourneyEntry& entry = *m_journeys[i];
        if (!IsValid(entry.GetIgnitionOffTime())) {
            ++i;
            continue;
        }
        // Skips entries without an ignition-on. If entry 2 switches off, entry 3 has no
        // ignition-on and entry 4 has one, the whole gap up to entry 4 goes to entry 2 and entry 3
        // gets none.
        std::size_t n = i + 1;
        while (n < m_journeys.size() && !IsValid(m_journeys[n]->GetIgnitionOnTime())) {
            ++n;
        }
        const COleDateTime& off = entry.GetIgnitionOffTime();
        // Shift standing never goes negative: an ignition-off after its
        // shift end (always so without a shift, whose window ends at 00:00)
        // stands no time in the shift.
        const auto notNegative = [](const COleDateTimeSpan& span) {
            return WholeSeconds(span) < 0 ? COleDateTimeSpan() : span;
        };
        // The ignition is not switched on again, so standing lasts to the analysis end, and the
        // part in the shift to the shift end. No later gap can follow, hence the break.
        if (n == m_journeys.size()) {
            entry.StandingTime() += m_analysisEnd - off;
            if (entry.GetIsWithinShift()) {
                entry.ShiftStandingTime() = notNegative(entry.GetShiftEnd() - off);
            }
            break;
        }
        CJourneyEntry& next = *m_journeys[n];
        const COleDateTimeSpan gap = next.GetIgnitionOnTime() - off;
        // Adds and does not assign, because the first entry may already hold the standing time set
        // before the loop.
        entry.StandingTime() += gap;
        if (entry.GetIsWithinShift()) {
            const COleDateTimeSpan toShiftEnd = entry.GetShiftEnd() - off;
            // Takes the shorter of the gap and the time left in the shift. With ignition-off at
            // 16:30, shift end at 17:00 and the next ignition-on at 07:00, the gap is 14.5 hours
            // but only 30 minutes count for the shift.
            entry.ShiftStandingTime() = notNegative(WholeSeconds(gap) < WholeSeconds(toShiftEnd) ? gap : toShiftEnd);
        }
        SubCalculateShiftInitialStandingTime(&entry, next);
        // Continues at the entry that ended the gap; n is greater than i, so the loop moves
        // forward.
        i = n;
    }
}

// Finds how long the unit stood in the shift before its first journey there. The time since shift
// start is limited by the gap since the previous ignition-off: with shift start at 08:00 and
// ignition-on at 08:20, a previous ignition-off at 08:05 gives 15 minutes, and one on the day
// before gives 20.
void CJEntryCreator::SubCalculateShiftInitialStandingTime(const CJourneyEntry* previous, CJourneyEntry& current) const
{
    if (!IsValid(current.GetIgnitionOnTime()) || !current.GetIsWithinShift()) {
        return;
    }
    // Compares the dates of the shift starts, not of the journeys, so journeys at 23:00 and 02:00
    // of one overnight shift belong together.
    if (previous != nullptr && SameDate(previous->GetShiftStart(), current.GetShiftStart())) {
        return;  // not the first journey of its shift day
    }
    const COleDateTimeSpan sinceShift = current.GetIgnitionOnTime() - current.GetShiftStart();
    if (previous == nullptr) {
        current.ShiftInitialStandingTime() = sinceShift;
        return;
    }
    const COleDateTimeSpan gap = current.GetIgnitionOnTime() - previous->GetIgnitionOffTime();
    current.ShiftInitialStandingTime() = WholeSeconds(sinceShift) <= WholeSeconds(gap) ? sinceShift : gap;
}

// Both positions are inclusive, and a last position past the end is tolerated. Invalid spans are
// left out so that they cannot spoil the sum.
COleDateTimeSpan CJEntryCreator::GetDrivingTimeFromPos(std::size_t first, std::size_t last) const
{
    COleDateTimeSpan sum;
    for (std::size_t i = first; i <= last && i < m_journeys.size(); ++i) {
        const COleDateTimeSpan& driving = m_journeys[i]->DrivingTime();
        if (driving.GetStatus() == COleDateTimeSpan::valid) {
            sum += driving;
        }
    }
    return sum;
}

// Idling is the time with ignition on less the driving in it, so the driving times must be ready.
// One ignition period may cover several entries: on at 08:00 in entry 0, off at 09:00 in entry 2
// and 45 minutes of driving in entries 0 to 2 leave 15 minutes, credited to entry 2.
void CJEntryCreator::CalculateIdlingTimes()
{
    if (!m_ignitionData) {
        for (auto& entry : m_journeys) {
            // Marks idling as unknown and not as zero; it then reads as -1 seconds and stays out
            // of the totals.
            entry->IdlingTime().SetStatus(COleDateTimeSpan::invalid);
        }
        return;
    }
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t position = 0;
    while (position < m_journeys.size()) {
        std::size_t on = kNone;
        std::size_t off = kNone;
        for (std::size_t k = position; k < m_journeys.size(); ++k) {
            // A later ignition-on replaces an earlier one, so the period starts at the last one
            // found up to the ignition-off.
            if (IsValid(m_journeys[k]->GetIgnitionOnTime())) {
                on = k;
            }
            if (IsValid(m_journeys[k]->GetIgnitionOffTime())) {
                off = k;
                break;
            }
        }
        if (on != kNone && off != kNone) {
            m_journeys[off]->IdlingTime() = (m_journeys[off]->GetIgnitionOffTime() -
                                             m_journeys[on]->GetIgnitionOnTime()) -
                                            GetDrivingTimeFromPos(on, off);
        } else if (on != kNone) {
            // The ignition is still on at the end, so the period runs to the analysis end and is
            // credited to the entry that switched on.
            m_journeys[on]->IdlingTime() = (m_analysisEnd - m_journeys[on]->GetIgnitionOnTime()) -
                                           GetDrivingTimeFromPos(on, m_journeys.size() - 1);
        } else if (off != kNone) {
            m_journeys[off]->IdlingTime() =
                (m_journeys[off]->GetIgnitionOffTime() - m_analysisStart) - GetDrivingTimeFromPos(0, off);
        }
        // Must stop here: kNone is the largest size_t, so off + 1 would wrap to 0 and the loop
        // would start again without end.
        if (off == kNone) {
            break;
        }
        position = off + 1;
    }
}

// Starting from 0.0 keeps negative missing markers from winning, so a report without any speeds
// yields 0 and not a missing value.
void CJEntryCreator::CalculateMaximumSpeeds(double& maxFix, double& maxIgnition, double& shiftMaxIgnition) const
{
    maxFix = 0.0;
    maxIgnition = 0.0;
    shiftMaxIgnition = 0.0;
    for (const auto& entry : m_journeys) {
        maxFix = std::max(maxFix, entry->GetMaximumInstantaneousSpeed());
        maxIgnition = std::max(maxIgnition, entry->GetMaxIgnitionSpeed());
        if (entry->GetIsWithinShift()) {
            shiftMaxIgnition = std::max(shiftMaxIgnition, entry->GetMaxIgnitionSpeed());
        }
    }
}

namespace {

// Adds a value that is not missing (0 or more).
void AddPresent(double& total, double value)
{
    if (value >= 0) {
        total += value;
    }
}

void AddPresent(std::int32_t& total, std::int32_t value)
{
    if (value >= 0) {
        total += value;
    }
}

}  // namespace

// Resets the sums before adding, so a repeated call does not count twice. If every value of a kind
// is missing, its total is 0.
void CJEntryCreator::CalculateAllDistanceTotals()
{
    m_totalAccumulated = m_totalBaseCalculated = m_totalMapX = m_totalIgnition = m_totalRemoteCalculated = 0.0;
    m_shiftIgnitionDistance = 0.0;
    for (const auto& entry : m_journeys) {
        AddPresent(m_totalAccumulated, entry->GetAccumulatedDistance());
        AddPresent(m_totalBaseCalculated, entry->GetBaseCalculatedDistance());
        AddPresent(m_totalMapX, entry->GetMapXDistance());
        AddPresent(m_totalIgnition, entry->GetIgnitionDistance());
        AddPresent(m_totalRemoteCalculated, entry->GetRemoteCalculatedDistance());
        if (entry->GetIsWithinShift()) {
            AddPresent(m_shiftIgnitionDistance, entry->GetIgnitionDistance());
        }
    }
}

void CJEntryCreator::CalculateAllFuelTotals(const double& totalIgnitionDistance, const double& shiftIgnitionDistance)
{
    // Without fuel data all five figures stay at -1.0, the marker for a missing value.
    m_averageIgnitionFuel = m_totalFuel = m_averageFuelConsumption = m_shiftFuel = m_shiftAverageFuelConsumption =
        -1.0;
    if (!m_fuelData) {
        return;
    }
    m_totalFuel = 0.0;
    m_shiftFuel = 0.0;
    double ignitionFuelSum = 0.0;
    int ignitionFuelCount = 0;
    for (const auto& entry : m_journeys) {
        AddPresent(m_totalFuel, entry->GetTotalFuel());
        if (entry->GetIsWithinShift()) {
            AddPresent(m_shiftFuel, entry->GetTotalFuel());
        }
        // Only entries with a value enter the average: 2.0, -1.0 and 4.0 litres give 6.0 / 2 =
        // 3.0.
        if (entry->GetIgnitionFuel() >= 0) {
            ignitionFuelSum += entry->GetIgnitionFuel();
            ++ignitionFuelCount;
        }
    }
    m_averageIgnitionFuel = ignitionFuelCount > 0 ? ignitionFuelSum / ignitionFuelCount : 0.0;
    // The distances are in the report's unit: that unit per imperial gallon.
    m_averageFuelConsumption =
        m_totalFuel > 0 ? totalIgnitionDistance / NOrbelMetrics::ConvertMetricFuelVolume(m_totalFuel, false) : -1.0;
    // The test avoids a division by zero and marks the figure as missing when no fuel was used.
    // For instance, 45.4609 litres are 10 imperial gallons, so 300 miles give 30.
    m_shiftAverageFuelConsumption =
        m_shiftFuel > 0 ? shiftIgnitionDistance / NOrbelMetrics::ConvertMetricFuelVolume(m_shiftFuel, false) : -1.0;
}

// Runs after the driving, standing and idling steps, whose spans it sums as whole seconds, each
// truncated before adding.
void CJEntryCreator::CalculateTotalDrivingStandingIdlingTimes()
{
    m_totalDriving = m_totalStanding = m_totalIdling = 0;
    m_shiftDriving = m_shiftStanding = m_shiftIdling = 0;
    for (const auto& entry : m_journeys) {
        AddPresent(m_totalDriving, entry->GetDrivingTimeSeconds());
        AddPresent(m_totalStanding, entry->GetStandingTimeSeconds());
        AddPresent(m_totalIdling, entry->GetIdlingTimeSeconds());
        // Driving and idling of an entry within the shift count in full, even past the shift end,
        // whereas standing was already cut to the shift. Shift standing joins two parts: 20
        // minutes before the first journey and 30 after the last make 50.
        if (entry->GetIsWithinShift()) {
            if (entry->GetShiftStandingTimeSeconds() > 0) {
                m_shiftStanding += entry->GetShiftStandingTimeSeconds();
            }
            if (entry->GetShiftInitialStandingTimeSeconds() > 0) {
                m_shiftStanding += entry->GetShiftInitialStandingTimeSeconds();
            }
            AddPresent(m_shiftDriving, entry->GetDrivingTimeSeconds());
            AddPresent(m_shiftIdling, entry->GetIdlingTimeSeconds());
        }
    }
}
