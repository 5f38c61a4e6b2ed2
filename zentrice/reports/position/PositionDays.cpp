/*
 * Lists the user's dates between two bounds, working on whole days once both times are converted
 * and cut to their date.
 */
#include "zentrice/reports/position/PositionDays.h"

#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"

namespace NPositionDays {

std::vector<COleDateTime> DaysBetween(const SBound& first, const SBound& last, const CReportDisplayInfo& display)
{
    std::vector<COleDateTime> days;
    const auto none = [](const COleDateTime& t) { return t.m_dt == 0.0 || t.GetStatus() != COleDateTime::valid; };
    if (none(first.time) || none(last.time)) {
        return days;
    }
    COleDateTime from = CClock::GetDateOnly(display.ConvertForUser(first.time));
    COleDateTime to = CClock::GetDateOnly(display.ConvertForUser(last.time));
    // Excluding both ends of 3 to 6 March leaves the 4th and 5th. With both ends excluded on one
    // day, from passes to and the list stays empty.
    if (!first.dayIncluded) {
        from = CClock::AddOneDayToDateTime(from);
    }
    if (!last.dayIncluded) {
        to = CClock::SubtractOneDayFromDateTime(to);
    }
    for (COleDateTime day = from; day.m_dt <= to.m_dt; day = CClock::AddOneDayToDateTime(day)) {
        days.push_back(day);
    }
    return days;
}

}  // namespace NPositionDays
