// The rows of the performance report: one vehicle's journey statistics
// records over a period, and one summary row.
//
// - "Performance Messages": one row per journey statistics record in
//   collection order (clutch, cruise control, power take-off, service and
//   exhaust brake engagements and durations, harsh braking, gear
//   engagements, coasting), UTC time stamps.
// - "Performance Metrics": made only when there are message rows: the
//   fourteen counters summed, the period and shift as shown to the user,
//   and the odometer readings of the first and last ignition record of the
//   collection. One ignition record gives only its own side (start for an
//   ignition on, finish for an off); without one every reading is -1 and
//   both ignition times are invalid. Ignition times stay in UTC.
#pragma once

#include <array>
#include <cstddef>

#include "shared/time/Chunk.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CDownloadIgnition;
class CMessageCollection;
class CShift;

class CPerformanceData {
public:
    enum ETable : std::size_t { ePerformanceMessages, ePerformanceMetrics, eTableCount };
    static constexpr int kCounters = 14;

    CPerformanceData(CMessageCollection* messages, bool localTime, const CAnyChunk& period, const CShift* shift,
                     long distanceUnits, long fluidUnits, long economyUnits, long odometerUnits);
    virtual ~CPerformanceData() = default;

    // The number of message rows.
    int CreateData();
    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    void CreateMessageRows();
    void CreateMetricsRow();
    void AddOdometerReadings(CTableEntry& row) const;

    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection* m_pMessages;
    int m_nMessageCount;
    int m_nRows = 0;
    long m_lDistanceUnits;
    long m_lFluidUnits;
    long m_lEconomyUnits;
    long m_lOdometerUnits;
    bool m_boLocalTime;
    const CShift* m_pShift;
    CChunk m_AnalysisPeriod;
    CDownloadIgnition* m_pFirstIgnition = nullptr;
    CDownloadIgnition* m_pLastIgnition = nullptr;
};
