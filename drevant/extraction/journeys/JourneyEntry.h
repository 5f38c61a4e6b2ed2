// One journey of a unit (or the standing period before its first journey):
// its four event times, its places with their addresses, distances, speeds,
// fuel and the standing, idling and driving times around it.
//
// Invariants:
// - A negative double (-1.0, or -2.0 in the initial standing entry) is a
//   missing value; a coordinate of 999.0 is a missing place; an invalid
//   time or span is missing too.
// - Times are held in the report's time (local or UTC); distances and
//   speeds in the report's unit (km or miles), fuel always in litres.
// - Fields are set by the constructor and by the journey builder's later
//   steps only.
#pragma once

#include <cstdint>

#include "platform/datetime/COleDateTime.h"
#include "shared/address/PostCode.h"

namespace NJourneyTime {
// Whole seconds of a span as the journey figures take them (half a second's
// worth of days added to the seconds, then truncated); -1 when invalid.
std::int32_t WholeSeconds(const COleDateTimeSpan& span);
}  // namespace NJourneyTime

class CJourneyEntry {
public:
    static constexpr double s_dblMissingCoordinate = 999.0;

    CJourneyEntry() = default;
    // Times in UTC (converted to local time when `localTime`); distances and
    // speeds in km and km/h (converted to miles when not `metric`).
    CJourneyEntry(const COleDateTime& ignitionOn, const COleDateTime& ignitionOff, const COleDateTime& startMoving,
                  const COleDateTime& stopMoving, double startLongitude, double startLatitude, double endLongitude,
                  double endLatitude, double accumulatedFixKm, double baseCalculatedKm, double mapXDistance,
                  double ignitionKm, double remoteCalculatedKm, double drivingHours, double maxFixKph,
                  double maxIgnitionKph, double averageKph, double ignitionFuelLitres, double totalFuelLitres,
                  double litresPer100Km, bool metric, bool localTime);

    const COleDateTime& GetIgnitionOnTime() const { return m_ignitionOn; }
    const COleDateTime& GetStartMovingTime() const { return m_startMoving; }
    const COleDateTime& GetStopMovingTime() const { return m_stopMoving; }
    const COleDateTime& GetIgnitionOffTime() const { return m_ignitionOff; }
    const COleDateTime& GetShiftStart() const { return m_shiftStart; }
    const COleDateTime& GetShiftEnd() const { return m_shiftEnd; }

    double GetAverageSpeed() const { return m_averageSpeed; }
    double GetMaximumInstantaneousSpeed() const { return m_maxFixSpeed; }
    double GetMaxIgnitionSpeed() const { return m_maxIgnitionSpeed; }
    double GetAccumulatedDistance() const { return m_accumulatedDistance; }
    double GetBaseCalculatedDistance() const { return m_baseCalculatedDistance; }
    double GetMapXDistance() const { return m_mapXDistance; }
    double GetIgnitionDistance() const { return m_ignitionDistance; }
    double GetRemoteCalculatedDistance() const { return m_remoteCalculatedDistance; }
    double GetIgnitionFuel() const { return m_ignitionFuel; }
    double GetTotalFuel() const { return m_totalFuel; }
    double GetAverageFuelConsumption() const { return m_averageFuelConsumption; }
    double GetDrivingHours() const { return m_drivingHours; }
    bool IsMetric() const { return m_metric; }
    bool IsLocalTimeZone() const { return m_localTime; }
    bool GetIsWithinShift() const { return m_withinShift; }

    std::int32_t GetStandingTimeSeconds() const { return NJourneyTime::WholeSeconds(m_standing); }
    std::int32_t GetShiftStandingTimeSeconds() const { return NJourneyTime::WholeSeconds(m_shiftStanding); }
    std::int32_t GetShiftInitialStandingTimeSeconds() const
    {
        return NJourneyTime::WholeSeconds(m_shiftInitialStanding);
    }
    std::int32_t GetIdlingTimeSeconds() const { return NJourneyTime::WholeSeconds(m_idling); }
    std::int32_t GetDrivingTimeSeconds() const { return NJourneyTime::WholeSeconds(m_driving); }

    void GetStartLocationInfo(double& longitude, double& latitude, CPostCode& address) const;
    void SetStartLocationInfo(const double& longitude, const double& latitude, const CPostCode& address);
    void GetStopLocationInfo(double& longitude, double& latitude, CPostCode& address) const;
    void SetStopLocationInfo(const double& longitude, const double& latitude, const CPostCode& address);
    const CPostCode& GetStartAddress() const { return m_startAddress; }
    const CPostCode& GetEndAddress() const { return m_endAddress; }
    double GetStartLongitude() const { return m_startLongitude; }
    double GetStartLatitude() const { return m_startLatitude; }
    double GetEndLongitude() const { return m_endLongitude; }
    double GetEndLatitude() const { return m_endLatitude; }

    bool IsStartLocationValid() const { return IsPlaceValid(m_startLongitude, m_startLatitude); }
    bool IsStopLocationValid() const { return IsPlaceValid(m_endLongitude, m_endLatitude); }
    static bool IsPlaceValid(double longitude, double latitude);

    bool ContainsIgnitionInfo() const;
    bool ContainsFuelConsumptionInfo() const;

    void SetJourneyAsInitialStandingTime() { m_initialStanding = true; }
    bool IsJourneyInitialStandingTime() const { return m_initialStanding; }

    // Written by the journey builder's time steps.
    void SetShiftWindow(const COleDateTime& start, const COleDateTime& end, bool within);
    COleDateTimeSpan& StandingTime() { return m_standing; }
    COleDateTimeSpan& IdlingTime() { return m_idling; }
    COleDateTimeSpan& DrivingTime() { return m_driving; }
    COleDateTimeSpan& ShiftStandingTime() { return m_shiftStanding; }
    COleDateTimeSpan& ShiftInitialStandingTime() { return m_shiftInitialStanding; }
    const COleDateTimeSpan& DrivingTime() const { return m_driving; }

private:
    COleDateTime m_ignitionOn;
    COleDateTime m_startMoving;
    COleDateTime m_stopMoving;
    COleDateTime m_ignitionOff;
    COleDateTime m_shiftStart;
    COleDateTime m_shiftEnd;
    double m_startLongitude = 0.0;
    double m_startLatitude = 0.0;
    CPostCode m_startAddress;
    double m_endLongitude = 0.0;
    double m_endLatitude = 0.0;
    CPostCode m_endAddress;
    COleDateTimeSpan m_standing;
    COleDateTimeSpan m_idling;
    COleDateTimeSpan m_driving;
    COleDateTimeSpan m_shiftStanding;
    COleDateTimeSpan m_shiftInitialStanding;
    bool m_initialStanding = false;
    double m_drivingHours = 0.0;
    double m_averageSpeed = 0.0;
    double m_maxFixSpeed = 0.0;
    double m_maxIgnitionSpeed = 0.0;
    double m_accumulatedDistance = 0.0;
    double m_baseCalculatedDistance = 0.0;
    double m_mapXDistance = 0.0;
    double m_ignitionDistance = 0.0;
    double m_remoteCalculatedDistance = 0.0;
    double m_ignitionFuel = 0.0;
    double m_totalFuel = 0.0;
    double m_averageFuelConsumption = 0.0;
    bool m_metric = false;
    bool m_localTime = false;
    bool m_withinShift = false;
};
