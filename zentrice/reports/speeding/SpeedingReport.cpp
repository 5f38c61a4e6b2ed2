/*
 * Declares the SQLite layout of the speeding report and binds the report to rows that already
 * exist. Nothing is computed here: the run fills a CSpeedingData first, and the report only hands
 * out its tables by index.
 */
#include "zentrice/reports/speeding/SpeedingReport.h"

namespace {

// Tables follow CSpeedingData::ETable, and columns follow the AddItem calls there, so a change on
// one side needs the same change on the other. "Unit Id Number" can be the primary key because
// units are numbered 1, 2, 3 as they are added. "M Vehicle ID" receives the report title, which
// Make takes from the subject name of the request.
const NReportFrame::SLayout kLayout{
    "Speeding.sqlite",
    {
        {"Events",
         {{"Record Number", CField::dbInteger},
          {"Unit Event Number", CField::dbInteger},
          {"Unit Id Number", CField::dbInteger},
          {"Record Type", CField::dbInteger},
          {"Start Time Stamp", CField::dbDate},
          {"Start Address", CField::dbText, 255},
          {"Start Postcode", CField::dbText, 255},
          {"End Time Stamp", CField::dbDate},
          {"End Address", CField::dbText, 255},
          {"End Postcode", CField::dbText, 255},
          {"Interval", CField::dbText, 255},
          {"Speed Maximum KPH", CField::dbDouble},
          {"Speed Maximum MPH", CField::dbDouble},
          {"Speed Maximum Knots", CField::dbDouble}}},
        {"Units",
         {{"Unit Record Number", CField::dbInteger},
          {"Unit Id Number", CField::dbInteger, 0, CField::ePrimaryKey},
          {"Unit Id", CField::dbText, 255},
          {"Unit Completed Speeding Events", CField::dbInteger},
          {"Unit Speeding Duration", CField::dbText, 255},
          {"Unit Speeding Limit KPH", CField::dbDouble},
          {"Unit Speeding Limit MPH", CField::dbDouble},
          {"Unit Speeding Limit Knots", CField::dbDouble},
          {"Unit Speed Maximum KPH", CField::dbDouble},
          {"Unit Speed Maximum MPH", CField::dbDouble},
          {"Unit Speed Maximum Knots", CField::dbDouble}}},
        {"Master",
         {{"M Record Number", CField::dbInteger},
          {"M Vehicle ID", CField::dbText, 255},
          {"M Number Of Units", CField::dbInteger},
          {"M Analysis Start", CField::dbDate},
          {"M Analysis End", CField::dbDate},
          {"M Analysis Time Span", CField::dbLong},
          {"M Shift Start Time", CField::dbDate},
          {"M Shift End Time", CField::dbDate},
          {"M Shift Included", CField::dbBoolean},
          {"M Total Speed Events", CField::dbLong},
          {"M Time Zone", CField::dbText, 255},
          {"M Local Time Used", CField::dbBoolean},
          {"M Distance Unit", CField::dbLong},
          {"M Speed Maximum KPH", CField::dbDouble},
          {"M Speed Maximum MPH", CField::dbDouble},
          {"M Speed Maximum Knots", CField::dbDouble}}},
    },
};

}  // namespace

// Keeps a reference, so the data must outlive the report and have its "Master" row before the rows
// are read.
CSpeedingReport::CSpeedingReport(const CSpeedingData& data) : CRowsOnOpenReport(kLayout), m_Data(data) {}

// The cast is to a reference, so data of another class throws std::bad_cast instead of giving an
// empty report.
std::unique_ptr<NReportObjects::IAccessReport> CSpeedingReport::Make(NReportObjects::IEventListData& data)
{
    return std::make_unique<CSpeedingReport>(dynamic_cast<const CSpeedingData&>(data));
}
