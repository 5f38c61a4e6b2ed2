/*
 * Describes the tables of the unit geofence report and lets the base class write the rows of a
 * CUnitGeofenceData. Nothing is computed here: the data must be complete before the export and
 * must outlive the report, which only refers to it.
 */
#include "zentrice/reports/unitgeofence/UnitGeofenceReport.h"

namespace {

using T = CUnitGeofenceData;

// Tables stand in ETable order, events 0, groups 1, metrics 2, and their columns in the order the
// data class adds its items. The closing list names the same tables by index in a different order,
// 1, 0, 2, so it has to be kept in step when a table is added or moved.
const NReportFrame::SLayout kLayout{
    "UnitGeofence.sqlite",
    {
        {"Events",
         {{"ID", CField::dbInteger},
          {"Event ID", CField::dbInteger},
          {"Event Type", CField::dbText, 255},
          {"Time Stamp", CField::dbDate},
          {"Start Address", CField::dbText, 255},
          {"Geofence Name", CField::dbText, 255},
          {"Geofence ID", CField::dbText, 255},
          {"Interval", CField::dbText, 255}}},
        {"Event Groups",
         {{"ID", CField::dbInteger},
          {"Geofence ID", CField::dbText, 255},
          {"Geofence Name", CField::dbText, 255},
          {"Entry Count", CField::dbInteger},
          {"Leave Count", CField::dbInteger},
          {"Benefon Count", CField::dbInteger}}},
        {"Event Metrics",
         {{"ID", CField::dbInteger},
          {"Vehicle ID", CField::dbText, 255},
          {"Analysis Start", CField::dbDate},
          {"Analysis End", CField::dbDate},
          {"Analysis Time Span", CField::dbLong},
          {"Shift Start Time", CField::dbDate},
          {"Shift End Time", CField::dbDate},
          {"Shift Included", CField::dbBoolean},
          {"Total Enter Events", CField::dbLong},
          {"Total Leave Events", CField::dbLong},
          {"Total Benefon Events", CField::dbLong},
          {"Time Zone", CField::dbText, 255},
          {"Local Time Used", CField::dbBoolean}}},
    },
    {T::eEventGroups, T::eEvents, T::eEventMetrics},
};

}  // namespace

CUnitGeofenceReport::CUnitGeofenceReport(const CUnitGeofenceData& data) : CRowsOnOpenReport(kLayout), m_Data(data) {}

std::unique_ptr<NReportObjects::IAccessReport> CUnitGeofenceReport::Make(NReportObjects::IReportData& data)
{
    // The reference cast throws std::bad_cast if the run passes data of another report.
    return std::make_unique<CUnitGeofenceReport>(dynamic_cast<const CUnitGeofenceData&>(data));
}
