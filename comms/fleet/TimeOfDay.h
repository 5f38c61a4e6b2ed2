// Times of day as whole seconds after midnight, the unit in which the call
// schedules and rotas compare and step their times, and the date-time
// values the schedules start from.
//
// A schedule keeps its times as date-times whose date part is zero; turning
// them into seconds once keeps comparisons and steps free of the rounding
// drift that adding day fractions would pile up.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <cmath>

namespace NTimeOfDay {

inline constexpr int kSecondsInDay = 86400;
inline constexpr int kSecondsInMinute = 60;

// The time-of-day part of a date-time, rounded to the second (0..86399).
inline int SecondsOf(const COleDateTime& time)
{
    const double fraction = time.m_dt - std::trunc(time.m_dt);
    const long seconds = std::lround(std::fabs(fraction) * kSecondsInDay);
    return static_cast<int>(seconds % kSecondsInDay);
}

// A valid date-time with date part zero at that second of the day.
inline COleDateTime FromSeconds(int seconds)
{
    return COleDateTime(static_cast<double>(seconds) / kSecondsInDay);
}

// The time-of-day part of a date-time (date part zero), keeping its status.
inline COleDateTime TimeOnly(const COleDateTime& time)
{
    COleDateTime result(time.m_dt - std::trunc(time.m_dt));
    result.SetStatus(time.GetStatus());
    return result;
}

// A date-time of zero with the given status (null: never set; invalid: no
// such time).
inline COleDateTime WithStatus(COleDateTime::DateTimeStatus status)
{
    COleDateTime time;
    time.SetStatus(status);
    return time;
}

}  // namespace NTimeOfDay
