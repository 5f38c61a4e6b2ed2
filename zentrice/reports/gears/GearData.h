// The rows of the gears report: how one vehicle used its gearbox, from the
// CAN gear-usage records of its unit.
//
// Each record carries up to three gear entries (gear code, time spent,
// engagements, over-rev incidents) and the vehicle's bottom and top gear
// codes. Gear codes: 125 neutral, 126 forward gear 1 up to 141 forward gear
// 16, below 125 reverse gears.
//
// - "Gears": one row per entry a record counts, IDs running from 0 over the
//   whole table; an entry position past the third gives -1 for every value.
// - "Gear Groups": one row per forward gear from Fwd 01 up to the largest
//   top gear any record reported (Fwd 16 when none did), raised to cover
//   every forward gear that has entries, never past Fwd 16. Every forward
//   entry is summed into its gear's group; neutral and reverse entries are
//   listed but summed nowhere.
// - "Gear Metrics": one summary row when there are groups: the period and
//   shift as shown to the user, the totals, and the lowest bottom gear and
//   highest top gear the records reported (126 and 141 when none did).
//
// Time stamps of "Gears" stay in UTC; only the metrics row follows the
// local-time flag.
#pragma once

#include <array>
#include <cstddef>

#include "shared/time/Chunk.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CMessageCollection;
class CShift;

class CGearData {
public:
    enum ETable : std::size_t { eGears, eGearGroups, eGearMetrics, eTableCount };

    static constexpr int kDefaultLowestGear = 126;   // Fwd 01
    static constexpr int kDefaultHighestGear = 141;  // Fwd 16

    CGearData(CMessageCollection* messages, bool localTime, const CAnyChunk& period, const CShift* shift);
    virtual ~CGearData() = default;

    void CreateData();
    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }
    int GetLowestGear() const { return m_nLowestGear; }
    int GetHighestGear() const { return m_nHighestGear; }

private:
    void CreateGears();
    void CreateGearGroups();
    void CreateGearMetrics();

    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection* m_pMessages;
    int m_nMessageCount;
    bool m_boLocalTime;
    const CShift* m_pShift;
    CChunk m_AnalysisPeriod;
    int m_nLowestGear = kDefaultLowestGear;
    int m_nHighestGear = kDefaultHighestGear;
    int m_nLastGroupGear = kDefaultHighestGear;  // gear code of the last group
};
