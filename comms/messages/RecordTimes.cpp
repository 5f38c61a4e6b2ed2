/*
 * Computes the hours between two time stamps and an average speed, answering -1 for an invalid
 * stamp or zero hours.
 */
#include "comms/messages/RecordTimes.h"

#include "shared/time/Clock.h"

namespace RecordTimes {

double HoursBetween(const COleDateTime& previous, const COleDateTime& now) {
    if (previous.GetStatus() != COleDateTime::valid || now.GetStatus() != COleDateTime::valid) {
        return kUnknownHours;
    }
    // A DATE counts days, hence the division.
    return (static_cast<DATE>(now) - static_cast<DATE>(previous)) / CClock::GetHourFraction();
}

double AverageSpeed(double distance, double hours) { return hours == 0.0 ? kNoSpeed : distance / hours; }

}  // namespace RecordTimes
