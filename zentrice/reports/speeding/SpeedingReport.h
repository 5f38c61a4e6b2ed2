// The speeding report: "Speeding.sqlite" with the tables "Events", "Units"
// and "Master", written from a finished CSpeedingData (owned by the run).
#pragma once

#include <memory>

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/speeding/SpeedingData.h"

class CSpeedingReport : public CRowsOnOpenReport {
public:
    explicit CSpeedingReport(const CSpeedingData& data);
    // The report of the data a CSpeedingData::Make gave.
    static std::unique_ptr<NReportObjects::IAccessReport> Make(NReportObjects::IEventListData& data);

protected:
    // The rows were computed by the run before the report was made.
    void CreateData() override {}
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    const CSpeedingData& m_Data;
};
