// The position report file: the tables "Positions", "Units" and "Master"
// written from the rows of a finished CPositionData.
//
// An empty path writes nothing and asks nothing: the result is -1 and the
// file system is left alone. Otherwise the file is made anew (result 1).
// "Unit Index" of "Units" is its primary key. Each table is filled in one
// transaction, so a report of many rows costs one commit per table.
#pragma once

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"
#include "zentrice/reports/position/PositionData.h"

class CPositionReport : public NReportObjects::IAccessReport {
public:
    static constexpr long kNoPath = -1;

    explicit CPositionReport(const CPositionData& data);

    long ExportInAccessFormat(const std::string& path) override;

private:
    const CPositionData& m_Data;
    CReportFrame m_Frame;
};
