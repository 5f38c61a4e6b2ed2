// The area geofence report: "AreaGeofence.sqlite" with the tables "Events",
// "Event Groups" and "Event Metrics", written from a finished
// CAreaGeofenceData (owned by the run).
#pragma once

#include <memory>

#include "zentrice/reports/areageofence/AreaGeofenceData.h"
#include "zentrice/reports/frame/RowsOnOpenReport.h"

class CAreaGeofenceReport : public CRowsOnOpenReport {
public:
    explicit CAreaGeofenceReport(const CAreaGeofenceData& data);
    static std::unique_ptr<NReportObjects::IAccessReport> Make(NReportObjects::IEventListData& data);

protected:
    void CreateData() override {}
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    const CAreaGeofenceData& m_Data;
};
