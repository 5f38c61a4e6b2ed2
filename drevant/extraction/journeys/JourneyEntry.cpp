/*
 * Holds the figures of one journey in the units and time zone of the report. The constructor
 * converts the raw values once, and the getters then return them without further conversion.
 * Places can be replaced later, and the builder's time steps write the shift window and the spans
 * through setters and references. WholeSeconds is the common way from a span to the seconds used
 * in totals and export.
 */
#include "drevant/extraction/journeys/JourneyEntry.h"

#include <cmath>

#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"

namespace NJourneyTime {

// The added amount is a tiny fraction of a second, so it only lifts floating-point noise:
// 59.999996 seconds become 60, but 59.6 become 59. Truncation goes towards zero, so -0.7 gives 0.
std::int32_t WholeSeconds(const COleDateTimeSpan& span)
{
    constexpr double kHalfSecondInDays = 0.000005787037;
    if (span.GetStatus() != COleDateTimeSpan::valid) {
        return -1;
    }
    return static_cast<std::int32_t>(std::trunc(static_cast<double>(span) * 86400.0 + kHalfSecondInDays));
}

}  // namespace NJourneyTime

namespace {

// An invalid time is handed back untouched, so a missing event stays missing and is never put
// through the time zone conversion.
COleDateTime ReportTime(const COleDateTime& utc, bool localTime)
{
    return utc.GetStatus() == COleDateTime::valid ? CClock::ConvertUTCTime(utc, localTime) : utc;
}

}  // namespace

// Most parameters are doubles, so swapped arguments still compile; keep to the declared order. The
// addresses take latitude before longitude, the reverse of the parameters. The MapX distance and
// both fuel volumes are stored without conversion.
CJourneyEntry::CJourneyEntry(const COleDateTime& ignitionOn, const COleDateTime& ignitionOff,
                             const COleDateTime& startMoving, const COleDateTime& stopMoving, double startLongitude,
                             double startLatitude, double endLongitude, double endLatitude, double accumulatedFixKm,
                             double baseCalculatedKm, double mapXDistance, double ignitionKm, double remoteCalculatedKm,
                             double drivingHours, double maxFixKph, double maxIgnitionKph, double averageKph,
                             double ignitionFuelLitres, double totalFuelLitres, double litresPer100Km, bool metric,
                             bool localTime)
    : m_ignitionOn(ReportTime(ignitionOn, localTime)),
      m_startMoving(ReportTime(startMoving, localTime)),
      m_stopMoving(ReportTime(stopMoving, localTime)),
      m_ignitionOff(ReportTime(ignitionOff, localTime)),
      m_startLongitude(startLongitude),
      m_startLatitude(startLatitude),
      m_startAddress(startLatitude, startLongitude),
      m_endLongitude(endLongitude),
      m_endLatitude(endLatitude),
      m_endAddress(endLatitude, endLongitude),
      m_drivingHours(drivingHours),
      m_averageSpeed(NOrbelMetrics::ConvertMetricDistance(averageKph, metric)),
      m_maxFixSpeed(NOrbelMetrics::ConvertMetricDistance(maxFixKph, metric)),
      m_maxIgnitionSpeed(NOrbelMetrics::ConvertMetricDistance(maxIgnitionKph, metric)),
      m_accumulatedDistance(NOrbelMetrics::ConvertMetricDistance(accumulatedFixKm, metric)),
      m_baseCalculatedDistance(NOrbelMetrics::ConvertMetricDistance(baseCalculatedKm, metric)),
      m_mapXDistance(mapXDistance),
      m_ignitionDistance(NOrbelMetrics::ConvertMetricDistance(ignitionKm, metric)),
      m_remoteCalculatedDistance(NOrbelMetrics::ConvertMetricDistance(remoteCalculatedKm, metric)),
      m_ignitionFuel(ignitionFuelLitres),
      m_totalFuel(totalFuelLitres),
      m_averageFuelConsumption(NOrbelMetrics::ConvertMetricFuelConsumption(litresPer100Km, metric)),
      m_metric(metric),
      m_localTime(localTime)
{
}

void CJourneyEntry::GetStartLocationInfo(double& longitude, double& latitude, CPostCode& address) const
{
    longitude = m_startLongitude;
    latitude = m_startLatitude;
    address = m_startAddress;
}

// Stores the address as given and does not derive it from the coordinates as the constructor does,
// so the caller must pass an address that belongs to the place.
void CJourneyEntry::SetStartLocationInfo(const double& longitude, const double& latitude, const CPostCode& address)
{
    m_startLongitude = longitude;
    m_startLatitude = latitude;
    m_startAddress = address;
}

void CJourneyEntry::GetStopLocationInfo(double& longitude, double& latitude, CPostCode& address) const
{
    longitude = m_endLongitude;
    latitude = m_endLatitude;
    address = m_endAddress;
}

void CJourneyEntry::SetStopLocationInfo(const double& longitude, const double& latitude, const CPostCode& address)
{
    m_endLongitude = longitude;
    m_endLatitude = latitude;
    m_endAddress = address;
}

// Bounds are inclusive. The missing marker 999.0 fails the test, and so does NaN, since its
// comparisons are false. The point 0, 0 passes.
bool CJourneyEntry::IsPlaceValid(double longitude, double latitude)
{
    return longitude >= -180.0 && longitude <= 180.0 && latitude >= -90.0 && latitude <= 90.0;
}

// One of the two events is enough, as a journey may hold only the switching on or only the
// switching off.
bool CJourneyEntry::ContainsIgnitionInfo() const
{
    return m_ignitionOn.GetStatus() == COleDateTime::valid || m_ignitionOff.GetStatus() == COleDateTime::valid;
}

// Zero litres counts as information; a field is absent here only when it is exactly -1.0.
bool CJourneyEntry::ContainsFuelConsumptionInfo() const
{
    return m_ignitionFuel != -1.0 || m_totalFuel != -1.0 || m_averageFuelConsumption != -1.0;
}

void CJourneyEntry::SetShiftWindow(const COleDateTime& start, const COleDateTime& end, bool within)
{
    m_shiftStart = start;
    m_shiftEnd = end;
    m_withinShift = within;
}
