// The rev-bands report of one unit: "RevBands.sqlite" with the tables
// "RevBands", "RevBand Groups" and "RevBand Metrics" (rows: CRevBandsData).
#pragma once

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/revbands/RevBandsData.h"

class CChunk;

class CRevBandsReport : public CRowsOnOpenReport {
public:
    CRevBandsReport(CMessageCollection& messages, bool localTime, const CChunk& period, const CShift& shift);

protected:
    void CreateData() override { m_Data.CreateData(); }
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    CRevBandsData m_Data;
};
