// The performance report of one unit: "Performance Data.sqlite" with the
// tables "Performance Messages" and "Performance Metrics" (rows:
// CPerformanceData).
//
// Its rows are computed first: without a journey statistics record the
// export gives 0 at once, asks nothing and touches no file. Otherwise it
// asks for a path when none is given (0 on cancel), writes the file and
// gives the number of message rows.
#pragma once

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"
#include "zentrice/reports/performance/PerformanceData.h"

class CChunk;

class CPerformanceReport : public NReportObjects::IAccessReport {
public:
    CPerformanceReport(CMessageCollection& messages, bool localTime, const CChunk& period, const CShift& shift,
                       long distanceUnits, long fluidUnits, long economyUnits, long odometerUnits);

    long ExportInAccessFormat(const std::string& path) override;

private:
    CPerformanceData m_Data;
    CReportFrame m_Frame;
};
