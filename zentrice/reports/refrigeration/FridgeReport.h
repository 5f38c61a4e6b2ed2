// The refrigeration report: "Refrigeration.sqlite" with the tables
// "Trailer Units", "Temperature" and "Master" (created and filled in that
// order), written from a finished CFridgeData owned by the run. The details
// and summary forms write the same tables; the display mode in "Master"
// tells them apart.
#pragma once

#include <memory>

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/refrigeration/FridgeData.h"

class CFridgeReport : public CRowsOnOpenReport {
public:
    enum E_FridgeReportType : int { eDetails = 0, eSummary = 1 };

    explicit CFridgeReport(const CFridgeData& data);
    static std::unique_ptr<NReportObjects::IAccessReport> Make(NReportObjects::IVehicleListData& data, int type);

protected:
    // The rows were computed by the run before the report was made.
    void CreateData() override {}
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    const CFridgeData& m_Data;
};
