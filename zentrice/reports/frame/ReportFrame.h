// The frame every report class shares: a new report database made at a
// path, its tables created in a fixed order, filled, and closed.
//
// A report class keeps its rows (CTableRows, one per table) and a
// CReportFrame built from its layout: the default file name proposed when
// the request names no file, the tables with their columns in column order,
// and the order the tables are created in. The report's export decides when
// its rows are computed; the frame does the rest.
//
// Invariants:
// - An empty path (or the request's never-set path) asks the user through
//   the save dialog, proposing the default name; a cancelled dialog touches
//   no file. A report without a default name writes nothing for such a path
//   and logs why.
// - The file is made anew: one that exists is deleted unasked; one that
//   cannot be deleted throws CFileException carrying its path.
// - Every table exists in a written file, also one without rows.
// - Whatever throws after the file was opened closes the database and
//   removes the file before it passes on, so no half-written report stays,
//   whether its path came from the request or from the dialog.
// - A frame destroyed with its database open closes it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database/ReportDatabase.h"
#include "zentrice/reports/TableStruct.h"

namespace NReportFrame {

// File extension of report databases, and the save dialog's filter.
inline constexpr const char* kExtension = ".sqlite";
inline constexpr const char* kDialogFilter = "*.sqlite";
inline constexpr const char* kDialogTitle = "Save As";

struct SColumn {
    const char* name;
    short type;  // CField type code
    int size = 0;  // counts for text columns only
    int indexKind = CField::eNoIndex;
};

struct STable {
    const char* name;
    std::vector<SColumn> columns;
};

struct SLayout {
    // Proposed in the save dialog; null for a report that never asks.
    const char* defaultFileName;
    std::vector<STable> tables;  // in the report's table order
    // Table indexes in the order they are created; empty: table order.
    std::vector<std::size_t> creationOrder = {};
};

}  // namespace NReportFrame

// The rows of one table, owned; items added in column order.
class CTableRows {
public:
    CTableRows() = default;
    CTableRows(const CTableRows&) = delete;
    CTableRows& operator=(const CTableRows&) = delete;

    CTableEntry& Append();
    const std::vector<CTableEntry*>& Rows() const { return m_view; }
    std::size_t Size() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }
    const CTableEntry& At(std::size_t i) const { return *m_rows.at(i); }

private:
    std::vector<std::unique_ptr<CTableEntry>> m_rows;
    std::vector<CTableEntry*> m_view;
};

class CReportFrame {
public:
    explicit CReportFrame(const NReportFrame::SLayout& layout);
    virtual ~CReportFrame();
    CReportFrame(const CReportFrame&) = delete;
    CReportFrame& operator=(const CReportFrame&) = delete;

    // The path to write: the given one, or for an empty or never-set path
    // the one chosen in the save dialog (".sqlite" added when the name has
    // no extension). Nothing on cancel, or for a report without a dialog.
    std::optional<std::string> ChoosePath(const std::string& path) const;

    // Create, structure, `fill` (the report's data and populate steps),
    // close. Throws CFileException or CDaoException, with no file left
    // behind once it had been opened.
    void Write(const std::string& path, const std::function<void()>& fill);

    // Appends the rows to table `table` (in table order); no rows leave it
    // empty.
    void Populate(std::size_t table, const CTableRows& rows);

    const CTableStruct& Table(std::size_t table) const { return *m_tables.at(table); }
    bool IsOpen() const { return m_database.IsOpen(); }

protected:
    void CreateDatabase(const std::string& path);
    void CreateDatabaseStructure();
    void CloseDatabase();

private:
    const char* m_defaultFileName;
    std::vector<std::size_t> m_creationOrder;
    CDaoDatabase m_database;
    std::vector<std::unique_ptr<CTableStruct>> m_tables;
};
