// Reading a report database back: the read-only side of the report files.
//
// A report file may come from elsewhere, be old or damaged, so a reader
// opens it read-only, never changes it, and answers what is there (tables,
// columns, row counts) before anyone reads values. Values come back typed as
// SQLite stored them; the caller decides what it accepts.
//
// Invariants:
// - The file is opened read-only; nothing here writes to it.
// - Every SQLite failure (no file, not a database, missing table or column)
//   is thrown as CDaoException with SQLite's message.
// - Table and column names are always quoted; values (row ids, limits) are
//   always bound, never spliced into SQL.
// - Text comes back as the model holds it, Windows-1252: converted from the
//   UTF-8 that report files hold, or taken as it is from files written with
//   Windows-1252 bytes (text that is not well-formed UTF-8).
#pragma once

#include "platform/database/ReportDatabase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDaoValue {
    enum EType { eNull, eInteger, eReal, eText, eBlob };
    EType type = eNull;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;  // text and blob bytes
};

class CReportReader {
public:
    CReportReader() = default;
    ~CReportReader();
    CReportReader(const CReportReader&) = delete;
    CReportReader& operator=(const CReportReader&) = delete;

    // Opens the file read-only and checks that it is a database; throws
    // when the file is missing or is not one.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    bool HasTable(const std::string& table) const;
    // The table's columns in their declared order; empty for no such table.
    std::vector<std::string> Columns(const std::string& table) const;
    std::int64_t CountRows(const std::string& table) const;
    // How many rows the table holds at most, found from its first and last
    // row ids without reading the rows between: exact for a table whose
    // rows were only ever added, an upper bound once rows were deleted.
    std::int64_t RowIdSpan(const std::string& table) const;

    // The named columns of up to `limit` rows in the order they were
    // written (row id), beginning with the row after `afterRowId` and
    // skipping `skip` rows from there. The visitor gets each row's id and
    // its values, one per column asked for.
    using RowVisitor = std::function<void(std::int64_t rowId, const std::vector<SDaoValue>& values)>;
    void ReadRows(const std::string& table, const std::vector<std::string>& columns, std::int64_t afterRowId,
                  std::int64_t skip, std::int64_t limit, const RowVisitor& visitor) const;

private:
    sqlite3* Handle() const;

    sqlite3* m_db = nullptr;
};
