// The trailer tag report: "Trailer.sqlite" with the tables "Trailer Tags",
// "Attachments" and "Master", written from a finished CTagData (owned by
// the run). Its export answers the number of "Trailer Tags" rows, so a
// report in which no tag was seen counts as not written.
#pragma once

#include <memory>

#include "zentrice/reports/frame/RowsOnOpenReport.h"
#include "zentrice/reports/trailertags/TagData.h"

class CTagReport : public CRowsOnOpenReport {
public:
    explicit CTagReport(const CTagData& data);
    static std::unique_ptr<NReportObjects::IAccessReport> Make(NReportObjects::IReportData& data);

    // The number of "Trailer Tags" rows once written, 0 on cancel.
    long ExportInAccessFormat(const std::string& path) override;

protected:
    // The rows were computed by the run before the report was made.
    void CreateData() override {}
    const CTableRows& Rows(std::size_t table) const override { return m_Data.Rows(table); }

private:
    const CTagData& m_Data;
};
