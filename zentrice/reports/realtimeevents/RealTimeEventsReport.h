// The real-time events report of one unit: "Real Time Events.sqlite" with
// the tables "Events", "Event Groups" and "Event Metrics" (rows:
// CRealTimeEventsData). "Event Groups" is created first; all three tables
// exist in every written file.
#pragma once

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/realtimeevents/RealTimeEventsData.h"

class CChunk;

// Joins the layout handled by the base class with the rows held in m_Data; the two overrides below
// do nothing but forward to it.
class CRealTimeEventsReport : public CRowsOnOpenReport {
public:
    // Table and column names are part of the written file, so changing one changes what readers of
    // the database must ask for.
    static constexpr const char* s_strTableEvents = "Events";
    static constexpr const char* s_strTableEventGroups = "Event Groups";
    static constexpr const char* s_strTableEventMetrics = "Event Metrics";

    // The constants of each table are listed in its column order. Names such as "ID" repeat
    // between tables, and each table still has its own constant.
    static constexpr const char* s_strEID = "ID";
    static constexpr const char* s_strEEventID = "Event ID";
    static constexpr const char* s_strEStart = "Time Stamp";
    static constexpr const char* s_strEStartAddress = "Start Address";

    static constexpr const char* s_strEGID = "ID";
    static constexpr const char* s_strEGEventID = "Event ID";
    static constexpr const char* s_strEGSumDuration = "Sum Duration";
    static constexpr const char* s_strEGSumNumber = "Sum Number";
    static constexpr const char* s_strEGSumSuspicious = "Sum Suspicious";

    static constexpr const char* s_strEMID = "ID";
    static constexpr const char* s_strEMVehicleID = "Vehicle ID";
    static constexpr const char* s_strEMAnalysisStart = "Analysis Start";
    static constexpr const char* s_strEMAnalysisEnd = "Analysis End";
    static constexpr const char* s_strEMAnalysisTimeSpan = "Analysis Time Span";
    static constexpr const char* s_strEMShiftStartTime = "Shift Start Time";
    static constexpr const char* s_strEMShiftEndTime = "Shift End Time";
    static constexpr const char* s_strEMShiftIncluded = "Shift Included";
    static constexpr const char* s_strEMTotalDuration = "Total Duration";
    static constexpr const char* s_strEMTotalNumber = "Total Number";
    static constexpr const char* s_strEMTotalSuspicious = "Total Suspicious";
    static constexpr const char* s_strEMTimeZone = "Time Zone";
    static constexpr const char* s_strEMLocalTimeUsed = "Local Time Used";

    CRealTimeEventsReport(CMessageCollection& messages, bool localTime, const CChunk& period, const CShift& shift);

protected:
    // The result of the data class, whether any event was listed, is dropped here; an empty period
    // is therefore not reported as a failure by this call.
    void CreateData() override { m_Data.CreateData(); }
    // The table number is an ETable value; the lookup behind it is bounds-checked and throws
    // std::out_of_range for any other number.
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    // Owned by value, so the references returned by Rows() last as long as the report.
    CRealTimeEventsData m_Data;
};
