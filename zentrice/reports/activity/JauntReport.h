// The vehicle activity report of one unit written to a report database, in
// one of five forms: journeys (0), standings (1), idlings (2), jaunts (3),
// performance (4). Rows: CJauntData.
//
// Every form writes "Diagnostic PTO", "Chunks", "Master" and "Master PTO
// Info"; the first four forms add their own table ("Journeys",
// "Standings", "Idlings", "Jaunts"). The rows are computed before the file
// is touched; the report never asks for a path.
//
// Invariants:
// - The export gives the number of rows of the form's own table ("Chunks"
//   for the performance form), -1 when no form was set (no step runs, the
//   common tables are written empty), and 0 when no file was written.
// - The report keeps its own copies of the totals, settings and shift; the
//   trip and the power take-off list must outlive it.
#pragma once

#include <memory>

#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/activity/JauntData.h"

class CJauntReport : public NReportObjects::IJauntReport {
public:
    enum E_JauntReportType : int { eJourneys = 0, eStandings = 1, eIdlings = 2, eJaunts = 3, ePerformance = 4, eNone = 5 };

    CJauntReport(const CTripChunk& trip, const CCuteChunk& powerTakeOff, const CCommonVehicleData& totals,
                 bool localTime, const CAnyChunk& analysisPeriod, const CShiftInfo& shift,
                 const CReportDisplayInfo& display, long distanceUnit, long fluidUnit, long economyUnit,
                 long odometerUnit, int minutesToDetectStop, int secondsBetweenFixes,
                 const CReportCalculationInfo& calculation);

    void SetReportType(int type) override { m_Type = type; }
    void SetMinimumShowTime(long seconds) override { m_lMinimumShowTime = seconds; }
    long ExportInAccessFormat(const std::string& path) override;

    // Runs the steps of the form; the count the export gives.
    long CreateData();
    const CJauntData& Data() const { return m_Data; }

private:
    int m_Type = eNone;
    long m_lMinimumShowTime = 0;
    CCommonVehicleData m_Totals;
    CShiftInfo m_Shift;
    CReportDisplayInfo m_Display;
    CReportCalculationInfo m_Calculation;
    CJauntData m_Data;
};
