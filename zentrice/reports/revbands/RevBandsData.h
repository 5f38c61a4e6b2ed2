// The rows of the rev-bands report: the time one vehicle's engine spent in
// each band of engine speed, from the CAN rev-band records of its unit.
//
// A record holds up to five bands, each named by its lower engine speed as
// an RPM identifier (RPM / 100) with the seconds spent in it.
//
// - "RevBands": one row per band a record counts, IDs running from 0 over
//   the whole table; a band position past the fifth gives -1.
// - "RevBand Groups": one row per RPM identifier in ascending order, with
//   the summed seconds and the number of rows. A group reaches up to the
//   next group's lower RPM: its name reads "1200 - 1799", the first "up to
//   - ..." when it starts at 0, the last "... - and above"; MaxRPM is the
//   next group's lower RPM, 9999 for the last.
// - "RevBand Metrics": one summary row when there are groups.
//
// Time stamps of "RevBands" stay in UTC; only the metrics row follows the
// local-time flag.
#pragma once

#include <array>
#include <cstddef>

#include "shared/time/Chunk.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CMessageCollection;
class CShift;

class CRevBandsData {
public:
    enum ETable : std::size_t { eRevBands, eRevBandGroups, eRevBandMetrics, eTableCount };

    static constexpr int kRpmPerId = 100;
    static constexpr int kTopMaxRpm = 9999;

    CRevBandsData(CMessageCollection* messages, bool localTime, const CAnyChunk& period, const CShift* shift);
    virtual ~CRevBandsData() = default;

    void CreateData();
    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    void CreateRevBands();
    void CreateRevBandGroups();
    void CreateRevBandMetrics();

    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection* m_pMessages;
    int m_nMessageCount;
    bool m_boLocalTime;
    CChunk m_AnalysisPeriod;
    const CShift* m_pShift;
};
