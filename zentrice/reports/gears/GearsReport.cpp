/*
 * Ties the gear rows to their file layout and hands the layout to the base class, which runs the
 * export.
 */
#include "zentrice/reports/gears/GearsReport.h"

namespace {

using NReportFrame::SColumn;

// The tables stand in the order of CGearData::ETable and the columns in the order of the AddItem
// calls that fill them. The export matches tables by index, so moving a table or column here means
// moving it in CGearData too.
const NReportFrame::SLayout kLayout{
    "Gears.sqlite",
    {
        {"Gears",
         {{"ID", CField::dbInteger},
          {"Gear ID", CField::dbInteger},
          {"Time Stamp", CField::dbDate},
          {"Duration", CField::dbLong},
          {"Number Engagements", CField::dbLong},
          {"Number REV Incidents", CField::dbLong}}},
        {"Gear Groups",
         {{"ID", CField::dbInteger},
          {"Gear ID", CField::dbInteger},
          {"Gear Name", CField::dbText, 255},
          {"Sum Duration", CField::dbLong},
          {"Sum Engagements", CField::dbLong},
          {"Sum REV Incidents", CField::dbLong}}},
        {"Gear Metrics",
         {{"ID", CField::dbInteger},
          {"Vehicle ID", CField::dbText, 255},
          {"Analysis Start", CField::dbDate},
          {"Analysis End", CField::dbDate},
          {"Analysis Time Span", CField::dbLong},
          {"Shift Start Time", CField::dbDate},
          {"Shift End Time", CField::dbDate},
          {"Shift Included", CField::dbBoolean},
          {"Time Zone", CField::dbText, 255},
          {"Local Time Used", CField::dbBoolean},
          {"Total Duration", CField::dbLong},
          {"Total Engagements", CField::dbLong},
          {"Total REV Incidents", CField::dbLong},
          {"Lowest Gear", CField::dbInteger},
          {"Highest Gear", CField::dbInteger}}},
    },
};

}  // namespace

// The data object keeps the addresses of messages and shift, so both must live until the export
// has run, because the rows are computed only then.
CGearsReport::CGearsReport(CMessageCollection& messages, bool localTime, const CChunk& period, const CShift& shift)
    : CRowsOnOpenReport(kLayout), m_Data(&messages, localTime, period, &shift)
{
}
