/*
 * Describes the database file of the real-time events report and connects it to the data that
 * fills it. The constant layout names the tables and their typed columns, and the constructor
 * hands it to the base class while building the data object from the same request.
 */
#include "zentrice/reports/realtimeevents/RealTimeEventsReport.h"

namespace {

using R = CRealTimeEventsReport;

// Tables stand in the order of CRealTimeEventsData::ETable, and columns in the order the data
// class adds its items. Rows carry no column names, so a column moved here must be moved there as
// well.
const NReportFrame::SLayout kLayout{
    "Real Time Events.sqlite",
    {
        {R::s_strTableEvents,
         {{R::s_strEID, CField::dbInteger},
          {R::s_strEEventID, CField::dbInteger},
          {R::s_strEStart, CField::dbDate},
          {R::s_strEStartAddress, CField::dbText, 255}}},
        {R::s_strTableEventGroups,
         {{R::s_strEGID, CField::dbInteger},
          {R::s_strEGEventID, CField::dbInteger},
          {R::s_strEGSumDuration, CField::dbLong},
          {R::s_strEGSumNumber, CField::dbLong},
          {R::s_strEGSumSuspicious, CField::dbLong}}},
        {R::s_strTableEventMetrics,
         {{R::s_strEMID, CField::dbInteger},
          {R::s_strEMVehicleID, CField::dbText, 255},
          {R::s_strEMAnalysisStart, CField::dbDate},
          {R::s_strEMAnalysisEnd, CField::dbDate},
          {R::s_strEMAnalysisTimeSpan, CField::dbLong},
          {R::s_strEMShiftStartTime, CField::dbDate},
          {R::s_strEMShiftEndTime, CField::dbDate},
          {R::s_strEMShiftIncluded, CField::dbBoolean},
          {R::s_strEMTotalDuration, CField::dbLong},
          {R::s_strEMTotalNumber, CField::dbLong},
          {R::s_strEMTotalSuspicious, CField::dbLong},
          {R::s_strEMTimeZone, CField::dbText, 255},
          {R::s_strEMLocalTimeUsed, CField::dbBoolean}}},
    },
    // "Event Groups" is created before "Events".
    {CRealTimeEventsData::eEventGroups, CRealTimeEventsData::eEvents, CRealTimeEventsData::eEventMetrics},
};

}  // namespace

// The data object keeps the addresses of messages and shift, so both must live until the rows have
// been created.
CRealTimeEventsReport::CRealTimeEventsReport(CMessageCollection& messages, bool localTime, const CChunk& period,
                                             const CShift& shift)
    : CRowsOnOpenReport(kLayout), m_Data(&messages, localTime, period, &shift)
{
}
