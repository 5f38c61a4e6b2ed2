// The time between two logged records and the average speed over it, for
// the records that carry the time of their predecessor (ignition, trailer
// tag).
//
// Either time being no date makes the hours unknown (-1), and the average
// speed then comes out negative; no time at all between the two gives -1
// rather than a division by zero.
#pragma once

#include "platform/datetime/COleDateTime.h"

namespace RecordTimes {

inline constexpr double kUnknownHours = -1.0;
inline constexpr double kNoSpeed = -1.0;

double HoursBetween(const COleDateTime& previous, const COleDateTime& now);
double AverageSpeed(double distance, double hours);

}  // namespace RecordTimes
