// A report whose rows are computed once its file is open: the gears, rev
// bands and real-time events reports of one unit.
//
// Its export asks for a path when none is given (nothing happens on
// cancel, result 0), then creates the file, creates the tables, computes
// the rows, fills each table in table order and closes the file: result 1.
// Errors pass on as CFileException or CDaoException, with no file left.
#pragma once

#include <cstddef>
#include <string>

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CRowsOnOpenReport : public NReportObjects::IAccessReport {
public:
    long ExportInAccessFormat(const std::string& path) override;

protected:
    explicit CRowsOnOpenReport(const NReportFrame::SLayout& layout);

    virtual void CreateData() = 0;
    // The computed rows of a table, by its place in the table order.
    virtual const CTableRows& Rows(std::size_t table) const = 0;

private:
    CReportFrame m_frame;
    std::size_t m_tableCount;
};
