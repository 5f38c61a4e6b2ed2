/*
 * Fixes the SQLite file's name, tables and columns and joins them to the finished geofence rows.
 * The constructor passes the layout to the base class and keeps a reference to the data; Rows()
 * then returns the data's own table for an index, so no rows are built or copied here.
 */
#include "zentrice/reports/areageofence/AreaGeofenceReport.h"

namespace {

// The table order must match CAreaGeofenceData::ETable, because Rows() takes a bare index: 0 is
// "Events", 1 is "Event Groups" and 2 is "Event Metrics".
const NReportFrame::SLayout kLayout{
    "AreaGeofence.sqlite",
    {
        {"Events",
         {{"ID", CField::dbLong},
          {"Event ID", CField::dbLong},
          {"Event Type", CField::dbText, 255},
          {"Time Stamp", CField::dbDate},
          {"Unit Id", CField::dbText, 255}}},
        {"Event Groups",
         {{"ID", CField::dbLong},
          {"Unit ID", CField::dbText, 25},
          {"Entry Count", CField::dbLong},
          {"Leave Count", CField::dbLong},
          {"Benefon Count", CField::dbLong}}},
        {"Event Metrics",
         {{"ID", CField::dbLong},
          {"Geofence Map Name", CField::dbText, 100},
          {"Geofence Report Name", CField::dbText, 255},
          {"Analysis Start", CField::dbDate},
          {"Analysis End", CField::dbDate},
          {"Analysis Time Span", CField::dbLong},
          {"Shift Start Time", CField::dbDate},
          {"Shift End Time", CField::dbDate},
          {"Shift Included", CField::dbBoolean},
          {"Calculation Method", CField::dbLong},
          {"Total Enter Events", CField::dbLong},
          {"Total Leave Events", CField::dbLong},
          {"Total Benefon Events", CField::dbLong},
          {"Total Geofence Events", CField::dbLong},
          {"Total Units With Geofence Events", CField::dbLong},
          {"Time Zone", CField::dbText, 255},
          {"Local Time Used", CField::dbBoolean},
          {"First Timestamp", CField::dbDate},
          {"Last Timestamp", CField::dbDate}}},
    },
};

}  // namespace

CAreaGeofenceReport::CAreaGeofenceReport(const CAreaGeofenceData& data) : CRowsOnOpenReport(kLayout), m_Data(data) {}

std::unique_ptr<NReportObjects::IAccessReport> CAreaGeofenceReport::Make(NReportObjects::IEventListData& data)
{
    // The reference cast throws std::bad_cast for any other kind of event list data. The report
    // holds only a reference, so the data must outlive it.
    return std::make_unique<CAreaGeofenceReport>(dynamic_cast<const CAreaGeofenceData&>(data));
}
