// Writing the report databases that the extraction reports make without the
// report framework's table classes: a new SQLite file at a path, tables
// created from a list of columns, rows inserted with bound values.
//
// Invariants:
// - Names are always quoted and values always bound, never spliced in.
// - A text longer than its column is cut to the column's size, as the
//   original databases did; a date is stored as "YYYY-MM-DD HH:MM:SS".
// - WriteReportFile makes the file anew (an existing one is deleted first)
//   and writes everything in one transaction; whatever fails after the file
//   was created removes it before the error passes on, so no half-written
//   report is left to be opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/database/ReportDatabase.h"
#include "platform/datetime/COleDateTime.h"

namespace NExtractionDb {

// Column kinds, with the type codes the report viewer knows them by.
enum EColumnType : short {
    eBoolean = 1,
    eInteger = 3,
    eLong = 4,
    eDouble = 7,
    eDate = 8,
    eText = 10,
};

struct SColumn {
    std::string name;
    EColumnType type;
    int size = 0;  // texts only
};

// One value of a row; std::monostate is NULL.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, COleDateTime>;

inline constexpr const char* kExtension = ".sqlite";
inline constexpr const char* kDialogFilter = "*.sqlite";
inline constexpr const char* kDialogTitle = "Save As";

class CReportTableWriter {
public:
    // Creates the table in the database.
    CReportTableWriter(CDaoDatabase& database, std::string table, std::vector<SColumn> columns);

    // One value per column, in column order; throws CDaoException otherwise.
    void Insert(const std::vector<Value>& row);

private:
    std::string m_table;
    std::vector<SColumn> m_columns;
    std::unique_ptr<CDaoDatabase::CStatement> m_insert;
};

// Deletes any file at the path (throws CFileException when it cannot),
// creates the database, runs `fill` inside one transaction and closes it.
void WriteReportFile(const std::string& path, const std::function<void(CDaoDatabase&)>& fill);

}  // namespace NExtractionDb
