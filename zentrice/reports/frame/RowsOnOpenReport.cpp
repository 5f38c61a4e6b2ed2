/*
 * Delays all row computation until the chosen file is being written: the callback given to the
 * frame calls the subclass's CreateData once, then fills each table from Rows.
 */
#include "zentrice/reports/frame/RowsOnOpenReport.h"

CRowsOnOpenReport::CRowsOnOpenReport(const NReportFrame::SLayout& layout)
    : m_frame(layout), m_tableCount(layout.tables.size())
{
}

long CRowsOnOpenReport::ExportInAccessFormat(const std::string& path)
{
    const std::optional<std::string> chosen = m_frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    m_frame.Write(*chosen, [this] {
        CreateData();
        for (std::size_t table = 0; table < m_tableCount; ++table) {
            m_frame.Populate(table, Rows(table));
        }
    });
    return 1;
}
