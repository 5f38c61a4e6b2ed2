// The rows of the vehicle activity report of one unit, in its five forms
// (journeys, standings, idlings, jaunts, performance), from the unit's
// crunched trip and its activity totals over the period.
//
// The trip's sub-chunks are the top level: journeys (holding idling,
// moving and unaccounted engine-on pieces; an idling piece may hold power
// take-off pieces), standings, suspicious and missing-data chunks. Each
// step fills one table; the report runs the steps of its form:
//
//   journeys     chunk rows, journey rows, master row
//   standings    chunk rows, standing rows, master row
//   idlings      chunk rows, diagnostic PTO rows, master PTO info row,
//                idling rows, master row
//   jaunts       chunk rows, jaunt rows, master row
//   performance  chunk rows, master row
//
// Invariants:
// - The chunk rows step numbers the trip's sub-chunks 1, 2, 3 by position
//   and writes the numbers back into the caller's chunks (a journey's
//   pieces take its number); every later step shows those numbers.
// - Only the chunk rows and diagnostic PTO rows list chunks outside the
//   shift; the form tables list flagged chunks only, each at least the
//   minimum show time long.
// - References given to the constructor must outlive the object.
#pragma once

#include <array>
#include <cstddef>

#include "shared/time/Chunk.h"
#include "zentrice/reports/accumulators/CommonVehicleData.h"
#include "zentrice/reports/activity/ChunkRows.h"

class CAnyOrbelChunk;
class CCuteChunk;
class CJourneyChunk;
class CReportCalculationInfo;
class CReportDisplayInfo;
class CTripChunk;
class IShiftInfo;

class CJauntData {
public:
    enum ETable : std::size_t {
        eChunks,
        eDiagnosticPto,
        eStandings,
        eJaunts,
        eIdlings,
        eJourneys,
        eMaster,
        eMasterPtoInfo,
        eTableCount
    };

    CJauntData(const CTripChunk& trip, const CCuteChunk& powerTakeOff, const CCommonVehicleData& totals,
               bool localTime, const CAnyChunk& analysisPeriod, IShiftInfo& shift,
               const CReportDisplayInfo& display, long distanceUnit, long fluidUnit, long economyUnit,
               long odometerUnit, int minutesToDetectStop, int secondsBetweenFixes,
               const CReportCalculationInfo& calculation);
    CJauntData(const CJauntData&) = delete;
    CJauntData& operator=(const CJauntData&) = delete;

    void SetMinimumShowTime(long seconds) { m_lMinimumShowTime = seconds; }

    void CreateChunkRows();
    void CreateDiagnosticPtoRows();
    void CreateIdlingRows();
    void CreateMasterPtoInfoRow();
    void CreateStandingRows();
    void CreateJourneyRows();
    void CreateJauntRows();
    void CreateMasterRow();

    // Rows added by the step last run; -1 before any.
    int GetRowCount() const { return m_Writer.GetRowCount(); }
    const CTableRows& Rows(ETable table) const { return m_Rows.at(table); }

private:
    COleDateTime ShiftDayOf(const CAnyChunk& chunk) const;
    void AddRow(const CAnyOrbelChunk& chunk, const COleDateTime& shiftDay, ETable table);
    void AddIdlingPieces(const CJourneyChunk& journey, const COleDateTime& shiftDay);
    void AddClosingStanding(const CAnyOrbelChunk& journey, const COleDateTime& shiftDay);
    void AddMasterTimes(CTableEntry& row) const;
    void AddMasterTripFigures(CTableEntry& row) const;
    void AddMasterStatistics(CTableEntry& row) const;
    void AddMasterSettings(CTableEntry& row) const;
    void AddMasterPlaces(CTableEntry& row) const;
    void AddMasterUtcPeriod(CTableEntry& row) const;

    std::array<CTableRows, eTableCount> m_Rows;
    const CTripChunk& m_Trip;
    const CCuteChunk& m_PowerTakeOff;
    const CCommonVehicleData& m_Totals;
    bool m_boLocalTime;
    CChunk m_AnalysisPeriod;
    IShiftInfo& m_Shift;
    const CReportDisplayInfo& m_Display;
    const CReportCalculationInfo& m_Calculation;
    long m_lMinimumShowTime = 0;
    long m_lDistanceUnit;
    long m_lFluidUnit;
    long m_lEconomyUnit;
    long m_lOdometerUnit;
    int m_nMinutesToDetectStop;
    int m_nSecondsBetweenFixes;
    NActivity::CChunkRowWriter m_Writer;
};
