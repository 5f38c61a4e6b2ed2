// The unit geofence report: "UnitGeofence.sqlite" with the tables "Events",
// "Event Groups" and "Event Metrics", written from a CUnitGeofenceData the
// run filled before making the report (the run owns the data).
#pragma once

#include <memory>

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/unitgeofence/UnitGeofenceData.h"

class CUnitGeofenceReport : public CRowsOnOpenReport {
public:
    explicit CUnitGeofenceReport(const CUnitGeofenceData& data);
    static std::unique_ptr<NReportObjects::IAccessReport> Make(NReportObjects::IReportData& data);

protected:
    void CreateData() override {}
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    const CUnitGeofenceData& m_Data;
};
