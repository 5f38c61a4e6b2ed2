// The one table of report makers. To add a report kind, write its maker
// function here and name it in its entry of kMakers.
#include "zentrice/reports/factory/ReportMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/activity/ActivityMakers.h"
#include "zentrice/reports/areageofence/AreaGeofenceReport.h"
#include "zentrice/reports/driver/DriverMakers.h"
#include "zentrice/reports/drusk/DruskReport.h"
#include "zentrice/reports/gears/GearsReport.h"
#include "zentrice/reports/performance/PerformanceReport.h"
#include "zentrice/reports/position/PositionMakers.h"
#include "zentrice/reports/realtimeevents/RealTimeEventsReport.h"
#include "zentrice/reports/refrigeration/FridgeReport.h"
#include "zentrice/reports/revbands/RevBandsReport.h"
#include "zentrice/reports/speeding/SpeedingReport.h"
#include "zentrice/reports/trailertags/TagInfo.h"
#include "zentrice/reports/trailertags/TagReport.h"
#include "zentrice/reports/unitgeofence/UnitGeofenceReport.h"

namespace NReportMakers {

namespace {

// The one-unit reports whose constructor takes the collection, the
// request's local-time flag and analysis period, and the shift.
template <class Report>
std::unique_ptr<IAccessReport> UnitReport(const CZentrice& request, CMessageCollection& messages, const CShift& shift)
{
    // The result converts to the interface pointer on return, so Report must derive publicly from
    // IAccessReport. Each instantiation then has exactly the TUnitReportMaker signature that the
    // table entries ask for.
    return std::make_unique<Report>(messages, request.IsUsedLocalTime(), request.GetAnalysisPeriod(), shift);
}

// Stands apart from UnitReport because this constructor takes four unit settings after the shift.
// They are read from the request here, so the signature stays that of the other one-unit makers.
std::unique_ptr<IAccessReport> PerformanceReport(const CZentrice& request, CMessageCollection& messages,
                                                 const CShift& shift)
{
    return std::make_unique<CPerformanceReport>(messages, request.IsUsedLocalTime(), request.GetAnalysisPeriod(),
                                                shift, request.GetDistanceUnits(), request.GetFluidUnits(),
                                                request.GetEconomyUnits(), request.GetOdometerUnits());
}

const SReportMakers kMakers{
    .realTimeEventsReport = &UnitReport<CRealTimeEventsReport>,
    .revBandsReport = &UnitReport<CRevBandsReport>,
    .gearsReport = &UnitReport<CGearsReport>,
    .performanceReport = &PerformanceReport,
    .unitGeofenceData = &CUnitGeofenceData::Make,
    .unitGeofenceReport = &CUnitGeofenceReport::Make,
    .druskReport = &CDRUSKReport::Make,
    .dailyVehicleData = &NActivityMakers::DailyVehicleData,
    .jauntReport = &NActivityMakers::JauntReport,
    .dailyFleetData = &NActivityMakers::DailyFleetData,
    .fleetData = &NActivityMakers::FleetData,
    .fleetReport = &NActivityMakers::FleetReport,
    .areaGeofenceData = &CAreaGeofenceData::Make,
    .areaGeofenceEventMetrics = &CAreaGeofenceData::MakeEventMetrics,
    .areaGeofenceReport = &CAreaGeofenceReport::Make,
    .speedingData = &CSpeedingData::Make,
    .speedingReport = &CSpeedingReport::Make,
    .positionData = &NPositionMakers::PositionData,
    .positionReport = &NPositionMakers::PositionReport,
    .fridgeData = &CFridgeData::Make,
    .fridgeReport = &CFridgeReport::Make,
    .tagInfo = &CTagInfo::Make,
    .tagData = &CTagData::Make,
    .tagReport = &CTagReport::Make,
    .driverData = &NDriverMakers::DriverData,
    .driverReport = &NDriverMakers::DriverReport,
};

}  // namespace

// Hands out the one constant table by reference; it has static storage, so callers may use the
// reference at length and cannot change an entry through it.
const SReportMakers& Makers() { return kMakers; }

}  // namespace NReportMakers
