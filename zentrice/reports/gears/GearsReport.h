// The gears report of one unit: "Gears.sqlite" with the tables "Gears",
// "Gear Groups" and "Gear Metrics" (rows: CGearData).
#pragma once

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/gears/GearData.h"

class CChunk;

class CGearsReport : public CRowsOnOpenReport {
public:
    CGearsReport(CMessageCollection& messages, bool localTime, const CChunk& period, const CShift& shift);

protected:
    void CreateData() override { m_Data.CreateData(); }
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    CGearData m_Data;
};
