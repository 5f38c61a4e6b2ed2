/*
 * Plans the pages from row counts alone, then reads the rows of one page when it is asked for. The
 * constructor fills m_plans, and Page turns a plan into titles, headers and cells. Both stop early
 * when the document is not sound.
 */
#include "lumvex/dialogs/reports/viewer/ReportPages.h"

#include <algorithm>

namespace lumvex::reports {

CReportPages::CReportPages(CReportDocument& document, int bodyLines) : m_document(document)
{
    if (!document.IsSound())
        return;
    const std::int64_t lines = std::max(bodyLines, kMinBodyLines);
    std::vector<SPageBlock> page;
    std::int64_t remaining = lines;
    const auto newPage = [&] {
        m_plans.push_back(std::move(page));
        page.clear();
        remaining = lines;
    };
    const auto& sections = document.Sections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::int64_t rows = sections[s].rowCount;
        std::int64_t row = 0;
        do {
            // A block needs two header lines and one more, so a smaller remainder goes unused.
            if (remaining < kMinBodyLines && !page.empty())
                newPage();
            // With 10 lines and 20 rows the pages take 8, 8 and 4 rows. An empty section gives a
            // count of 0 but is still charged one line.
            const std::int64_t count = std::min(remaining - kBlockHeaderLines, rows - row);
            page.push_back({s, row, count, row > 0});
            remaining -= kBlockHeaderLines + std::max<std::int64_t>(count, 1);
            row += count;
            if (row < rows)
                newPage();
        } while (row < rows);
    }
    if (!page.empty())
        m_plans.push_back(std::move(page));
}

SReportPage CReportPages::Page(std::size_t index)
{
    SReportPage page;
    page.number = index + 1;
    page.pageCount = m_plans.size();
    if (index >= m_plans.size() || !m_document.IsSound())
        return page;
    for (const SPageBlock& block : m_plans[index]) {
        const SReportSection& section = m_document.Sections()[block.section];
        std::vector<bool> numeric;
        // A looked-up column shows text even if its key is a number.
        for (const SColumnLayout& column : section.columns)
            numeric.push_back(column.lookup == nullptr && column.value != EValue::eText &&
                              column.value != EValue::eDate && column.value != EValue::eDay);
        SPageSection content{section.title, block.continued, section.headers, std::move(numeric),
                             m_document.Rows(block.section, block.firstRow, block.rowCount)};
        // Reading rows can itself uncover a fault, so sections already built are dropped too.
        if (!m_document.IsSound())
            return SReportPage{page.number, page.pageCount, {}};
        if (section.groupByFirst) {
            // A group's key shows on its first row and at the top of a page.
            std::string previous;
            // Starting afresh for each block repeats the key on a new page.
            for (std::size_t r = 0; r < content.rows.size(); ++r) {
                std::string& key = content.rows[r].cells.front();
                const std::string current = key;
                if (r > 0 && current == previous)
                    key.clear();
                previous = current;
            }
        }
        page.sections.push_back(std::move(content));
    }
    return page;
}

}  // namespace lumvex::reports
