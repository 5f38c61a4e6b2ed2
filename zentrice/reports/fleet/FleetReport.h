// The fleet (group) report written to a report database: "Fleets/Vehicles"
// and "Fleets Metrics" from a CFleetData whose rows are made. The report
// never asks for a path; the export gives 1 when the file was written.
#pragma once

#include "zentrice/reports/fleet/FleetData.h"

class CFleetReport : public NReportObjects::IAccessReport {
public:
    explicit CFleetReport(const CFleetData& data);

    long ExportInAccessFormat(const std::string& path) override;

private:
    const CFleetData& m_Data;
    CReportFrame m_Frame;
};
