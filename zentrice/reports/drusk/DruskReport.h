// The DRUSK report: "DRUSK.sqlite" with the tables "DRUSK" (26 fixed
// columns and one per sample id that occurs) and "DRUSK Master" (one row).
//
// The report owns its data and computes it on export, before anything
// else: no row means no dialog, no file and a result of 0. A sample column
// is named from the report's name map, else "Sample %02X"; a mapped name
// that repeats a column already in the table (compared without case, as
// the database does) takes "Sample %02X" too, so the table can always be
// made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/drusk/DruskData.h"

class CDRUSKReport : public NReportObjects::IDruskReport {
public:
    CDRUSKReport(CMessageCollection& records, CMessageCollection& events, const CAnyChunk& period,
                 const CReportDisplayInfo& display);
    static std::unique_ptr<NReportObjects::IDruskReport> Make(const CZentrice& request, CMessageCollection& records,
                                                              CMessageCollection& events);

    void SetOptions(bool geoReference, const double& distanceMetres) override;
    // The number of "DRUSK" rows written, or 0.
    long ExportInAccessFormat(const std::string& path) override;

    std::string GetSampleColumnName(int sampleId) const;
    // The sample columns' names in id order, each unique in the table.
    std::vector<std::string> SampleColumnNames() const;
    const CDRUSKData& Data() const { return m_Data; }

private:
    CDRUSKData m_Data;
    const CReportDisplayInfo& m_Display;
};
