/*
 * Declares the SQLite layout of the rev-bands report and hands the unit's messages, period and
 * shift to the row computation that the report owns.
 */
#include "zentrice/reports/revbands/RevBandsReport.h"

namespace {

// Tables stand in the order of CRevBandsData::ETable and columns in the order of the AddItem
// calls. In "RevBand Metrics" the period, shift and zone helpers have to fill the eight columns
// between "Vehicle ID" and "Total Duration".
const NReportFrame::SLayout kLayout{
    "RevBands.sqlite",
    {
        {"RevBands",
         {{"ID", CField::dbInteger},
          {"RevBand ID", CField::dbInteger},
          {"Time Stamp", CField::dbDate},
          {"Duration", CField::dbLong}}},
        {"RevBand Groups",
         {{"ID", CField::dbInteger},
          {"RevBand ID", CField::dbInteger},
          {"RevBand Name", CField::dbText, 255},
          {"MinRPM", CField::dbInteger},
          {"MaxRPM", CField::dbInteger},
          {"Sum Duration", CField::dbLong},
          {"Sum RevBand Counts", CField::dbLong}}},
        {"RevBand Metrics",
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
          {"Total RevBand Counts", CField::dbLong}}},
    },
};

}  // namespace

// Only addresses of the messages and the shift are passed on, so both must live until CreateData
// has run.
CRevBandsReport::CRevBandsReport(CMessageCollection& messages, bool localTime, const CChunk& period,
                                 const CShift& shift)
    : CRowsOnOpenReport(kLayout), m_Data(&messages, localTime, period, &shift)
{
}
