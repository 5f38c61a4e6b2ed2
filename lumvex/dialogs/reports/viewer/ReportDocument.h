// A finished report file as a document: its heading and its sections, read
// from the file on demand and checked before use.
//
// Opening resolves the kind's layout against the file: the file must be a
// database, every table and column the layout names must be there, and the
// heading row is read and checked. Section rows are read a window at a time
// (only what a page shows), so a first page costs the same whatever the
// report's size. Every value is checked against what its column holds
// (numbers, dates, text); a value that does not fit is not shown: the
// document records the fault and shows nothing more.
//
// Invariants:
// - The file is opened read-only and never changed.
// - Once Fault() is non-empty it stays so, and the document yields no rows.
// - Nothing here throws: every failure becomes the fault, naming the file.
#pragma once

#include "lumvex/dialogs/reports/viewer/ReportLayouts.h"
#include "platform/database/ReportReader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumvex::reports {

struct SHeadingField {
    std::string label;
    std::string value;
};

struct SReportRow {
    int indent = 0;
    std::vector<std::string> cells;
    // Per cell: the stored "YYYY-MM-DD HH:MM:SS" of a date that shows, so an
    // export can write it as a date; empty for every other cell.
    std::vector<std::string> dates;
};

// One section of the document as resolved against the file.
struct SReportSection {
    std::string title;
    std::string table;
    std::vector<std::string> headers;
    std::vector<SColumnLayout> columns;   // each with the one name the unit chose
    std::vector<std::string> readColumns;  // what is read: the columns, then the indent column
    bool groupByFirst = false;
    bool indented = false;
    // The rows the section holds, found without reading them: report
    // writers only ever add rows, so this is exact for their files; in a
    // file whose rows were deleted it is an upper bound, and the last
    // pages come out short.
    std::int64_t rowCount = 0;
};

class CReportDocument {
public:
    // Opens the kind's report file; never throws (see Fault()).
    CReportDocument(int type, const std::string& path);
    ~CReportDocument();
    CReportDocument(const CReportDocument&) = delete;
    CReportDocument& operator=(const CReportDocument&) = delete;

    const std::string& Path() const { return m_path; }
    // Empty while the document is sound; else what is wrong, naming the file
    // (when there is one).
    const std::string& Fault() const { return m_fault; }
    bool IsSound() const { return m_fault.empty(); }

    const std::vector<SHeadingField>& Heading() const { return m_heading; }
    const std::vector<SReportSection>& Sections() const { return m_sections; }

    // Up to `count` formatted rows of a section from row `first` on. Reading
    // on from where the last call ended is cheap; a jump costs a skip. A
    // value that does not fit its column sets the fault and ends the rows.
    std::vector<SReportRow> Rows(std::size_t section, std::int64_t first, std::int64_t count);

private:
    void Open(int type);
    void ResolveUnits(const std::map<std::string, SDaoValue>& metricsRow);
    void ReadHeading(const SReportLayout& layout);
    void ResolveSections(const SReportLayout& layout);
    void LoadLookup(const SLookup& lookup);
    SColumnLayout Chosen(const SColumnLayout& column) const;
    bool RequireColumns(const std::string& table, const std::vector<std::string>& columns);
    std::string Format(const SColumnLayout& column, const SDaoValue& value, const std::string& where);
    void SetFault(const std::string& what);

    std::string m_path;
    std::string m_fault;
    CReportReader m_reader;
    std::vector<SHeadingField> m_heading;
    std::vector<SReportSection> m_sections;
    std::map<EUnit, int> m_unitIndex;  // which of a column's three names each unit chose
    std::map<const SLookup*, std::map<std::string, std::string>> m_lookups;

    // Where the last Rows call ended, so that the next one reads on from there.
    struct SCursor {
        std::size_t section = 0;
        std::int64_t nextRow = -1;
        std::int64_t afterRowId = 0;
    } m_cursor;
};

// Turns a stored "YYYY-MM-DD HH:MM:SS" into the locale's date and time (or
// its date only); false when the text is not such a date. The zero day
// (1899-12-30 00:00:00) is "no value" and gives "".
bool FormatStoredDate(const std::string& stored, bool dayOnly, std::string& shown);

}  // namespace lumvex::reports
