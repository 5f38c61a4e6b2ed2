// The driver report file: "Driver.sqlite" with the tables "Diagnostics",
// "Units", "Drivers", "DriverDetails" and "Master", written from the rows of
// a finished CDriverData. The details and the summary form write the same
// tables; the data's "M Show Details" tells them apart.
//
// An empty path asks for one through the save dialog (nothing written on
// cancel, result 0); otherwise the file is made anew and the result is 1.
// "Unit Index" of "Units" and "Driver Index" of "Drivers" are primary keys.
#pragma once

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/driver/DriverData.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CDriverReport : public NReportObjects::IAccessReport {
public:
    enum E_DriverReportType { eDetails = 0, eSummary = 1 };

    explicit CDriverReport(const CDriverData& data);

    long ExportInAccessFormat(const std::string& path) override;

private:
    const CDriverData& m_Data;
    CReportFrame m_Frame;
};
