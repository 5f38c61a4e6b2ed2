// The rows of the fleet (group) report: "Fleets/Vehicles", one row per
// fleet and unit below the report's fleet down to level 4, and "Fleets
// Metrics", one row of the whole fleet's totals.
//
// Invariants:
// - A column that does not apply to the row's kind holds -999: per-unit
//   columns in fleet rows, totals and averages in unit rows.
// - Times of a unit or fleet without activity are -1, and so are its four
//   percentages; "Suspicious Time Percent" is always -1.
// - Fuel figures are -1 when there is none, or when the fuel is 0 over
//   some distance; economy is -1 unless fuel and a distance give one.
// - Fleet averages of times, distance and fuel are per unit with
//   activity; the metrics' time averages are per selected unit.
#pragma once

#include <string>
#include <vector>

#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/accumulators/DailyFleetData.h"
#include "zentrice/reports/frame/ReportFrame.h"

struct SFleetEntry;

class CFleetData : public NReportObjects::IReportData {
public:
    enum ETable : std::size_t { eFleetsVehicles, eFleetsMetrics, eTableCount };

    CFleetData(const CDailyFleetData& fleetData, bool localTime, const CAnyChunk& shiftPeriod,
               const std::vector<std::string>& fleetDirectories, const std::vector<std::string>& fleetAliases,
               long distanceUnit, long fluidUnit, long economyUnit, long odometerUnit,
               const CReportCalculationInfo& calculation);

    // The rows of both tables; the number of "Fleets/Vehicles" rows.
    long CreateData() override;
    const CTableRows& Rows(std::size_t table) const { return m_Rows.at(table); }

    static NReportFrame::STable FleetsVehiclesTable();
    static NReportFrame::STable FleetsMetricsTable();

private:
    void AddEntryRow(const SFleetEntry& entry, int id);
    void AddMetricsRow();

    std::array<CTableRows, eTableCount> m_Rows;
    const CDailyFleetData& m_Fleet;
    bool m_boLocalTime;
    CChunk m_ShiftPeriod;
    std::vector<std::string> m_Directories;
    std::vector<std::string> m_Aliases;
    CReportCalculationInfo m_Calculation;
    long m_lDistanceUnit;
    long m_lFluidUnit;
    long m_lEconomyUnit;
    long m_lOdometerUnit;
};
