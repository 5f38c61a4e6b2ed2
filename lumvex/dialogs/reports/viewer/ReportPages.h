// Splits a report document into pages and builds a page's content.
//
// Every page repeats the report's heading (drawn by whoever shows the page);
// its body holds blocks of section rows. A block costs two lines (the
// section's title and its column headers) plus its rows, or plus one line
// for a section without rows. Planning uses only the sections' row counts,
// so it reads no rows; a page's rows are read when the page is built.
//
// Invariants: the pages cover every row of every section once, in order; a
// page holds at least one block; a body never has fewer than kMinBodyLines.
#pragma once

#include "lumvex/dialogs/reports/viewer/ReportDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumvex::reports {

struct SPageBlock {
    std::size_t section = 0;
    std::int64_t firstRow = 0;
    std::int64_t rowCount = 0;
    bool continued = false;  // the section began on an earlier page
};

struct SPageSection {
    std::string title;
    bool continued = false;
    std::vector<std::string> headers;
    std::vector<bool> numeric;  // per column: a number, shown flush right
    std::vector<SReportRow> rows;
};

struct SReportPage {
    std::size_t number = 0;  // from 1
    std::size_t pageCount = 0;
    std::vector<SPageSection> sections;
};

class CReportPages {
public:
    static constexpr int kMinBodyLines = 3;
    static constexpr int kBlockHeaderLines = 2;

    CReportPages(CReportDocument& document, int bodyLines);

    // No pages when the document is not sound.
    std::size_t Count() const { return m_plans.size(); }
    const std::vector<SPageBlock>& Plan(std::size_t index) const { return m_plans.at(index); }

    // The page's content (index from 0); an empty page once the document
    // has found a fault.
    SReportPage Page(std::size_t index);

private:
    CReportDocument& m_document;
    std::vector<std::vector<SPageBlock>> m_plans;
};

}  // namespace lumvex::reports
