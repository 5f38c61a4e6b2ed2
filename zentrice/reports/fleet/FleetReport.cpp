/*
 * Exports the rows of a CFleetData that it only refers to and that must outlive it; the layout
 * lists its tables in ETable order, so one index serves both Rows and Populate.
 */
#include "zentrice/reports/fleet/FleetReport.h"

namespace {

NReportFrame::SLayout Layout()
{
    return {nullptr, {CFleetData::FleetsVehiclesTable(), CFleetData::FleetsMetricsTable()}};
}

}  // namespace

CFleetReport::CFleetReport(const CFleetData& data) : m_Data(data), m_Frame(Layout()) {}

long CFleetReport::ExportInAccessFormat(const std::string& path)
{
    const std::optional<std::string> chosen = m_Frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    m_Frame.Write(*chosen, [this] {
        for (std::size_t table = 0; table < CFleetData::eTableCount; ++table) {
            m_Frame.Populate(table, m_Data.Rows(table));
        }
    });
    return 1;
}
