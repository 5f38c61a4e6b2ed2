// The rows of the position report: for every selected unit, the GPS fixes
// it logged inside the analysis period and the daily shift, with address
// and postcode, distances and speeds between consecutive kept positions,
// the distance from home, and a marker row for every day without a fix;
// one summary row per unit and one master row.
//
// Units are fed one after the other (AddVehicleData), then CreateData adds
// the master row. Per unit:
// - A fix is a candidate when the shift says its time lies in the daily
//   shift window and the analysis period (start inclusive, end exclusive)
//   contains the shift day it gives.
// - An address is looked up (through CZentrice's address callback) only
//   when a candidate's position differs from the previous candidate's;
//   otherwise the previous texts are used again. Empty texts become "--".
//   Each such lookup is counted; the two lookups of the unit's summary
//   (start and end positions) are not.
// - Runs of equal places within one shift day are folded by the reduction
//   method (PositionFolding.h); the kept candidates give the fix rows.
// - Day rows (record type 1, position 9999.9999) mark the user's days
//   without a kept fix (PositionDays.h).
//
// Record numbers of "Positions" and of "Units" run on across units.
// Unknown values are -1 (-1.0 for distances and the m/s speed), "-" for
// texts and -999.0 for positions. A move to or from a position that is not
// a valid location gives -1.0 distances, bearing -1 and speeds -1, and such
// a position has no distance from home; the master's earliest first fix
// ignores units without fixes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "shared/geo/Location.h"
#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"
#include "zentrice/reports/position/PositionFolding.h"

class CMessageCollection;

class CPositionData : public NReportObjects::IVehicleListData {
public:
    enum ETable : std::size_t { ePositions, eUnits, eMaster, eTableCount };
    enum ERecordType : int { eFixRecord = 0, eDayRecord = 1 };

    CPositionData(const std::string& title, const CChunk& analysisPeriod, const CShiftInfo& shift,
                  const CLocation& home, const CReportDisplayInfo& display,
                  const CReportCalculationInfo& calculation);

    // Adds the unit's rows; the number of its fix rows.
    int AddVehicleData(const CMessageCollection& messages);
    void AddVehicleData(CMessageCollection& messages, CMessageCollection*, int) override { AddVehicleData(messages); }
    // Adds the master row; 1.
    long CreateData() override;

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    // What one unit's fix rows gather for its summary row.
    struct SUnitTrack {
        int fixRows = 0;
        CLocation previousKept;  // unknown until a fix moves
        COleDateTime previousKeptTime;
        double accumulatedKm = 0.0;
        double highestSpeedMs = 0.0;
        CLocation start;
        CLocation end;
        COleDateTime firstFixTime;
        COleDateTime lastFixTime;
    };

    std::vector<SPositionCandidate> CollectCandidates(const CMessageCollection& messages, int& lookups);
    void AddFixRow(const SPositionCandidate& candidate, SUnitTrack& track);
    void AddDayRows(const COleDateTime& first, bool firstIncluded, const COleDateTime& last, bool lastIncluded);
    void AddUnitRow(const std::string& unitId, const SUnitTrack& track, int candidates, int lookups);
    void AddToTotals(const SUnitTrack& track, int candidates, int lookups);

    std::array<CTableRows, eTableCount> m_rows;
    CShiftInfo m_Shift;
    const CReportDisplayInfo& m_Display;
    CChunk m_AnalysisPeriod;
    const CReportCalculationInfo& m_Calculation;
    CLocation m_Home;
    std::string m_strTitle;

    int m_nUnitsAdded = 0;
    int m_nTotalFixRows = 0;
    int m_nTotalCandidates = 0;
    int m_nTotalLookups = 0;
    double m_dblHighestSpeedMs = 0.0;
    double m_dblTotalKm = 0.0;
    COleDateTime m_FirstFixTime;  // the zero date until a unit with fixes sets it
    COleDateTime m_LastFixTime;
    int m_nPositionRecord = 0;
    int m_nUnitRecord = 0;
};
