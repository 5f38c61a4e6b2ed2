/*
 * Creates a table from a column list and fills it through one prepared INSERT, with a wrapper that
 * makes the database file around it. The constructor builds the CREATE TABLE and the INSERT from
 * the same list in the same order, and Insert relies on that order when it binds values by
 * position. The fill callback of WriteReportFile runs between the begin and the commit, so the
 * tables and rows it makes are kept or lost together.
 */
#include "drevant/extraction/common/ReportTableWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "comms/messages/OrbelGlobals.h"

namespace NExtractionDb {

namespace {

constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";

// Dates share TEXT with texts because SBinder binds them as formatted strings. A type code outside
// the enum gives an empty string, which leaves the column declared without a type.
const char* SqlType(EColumnType type)
{
    switch (type) {
    case eBoolean:
    case eInteger:
    case eLong:
        return "INTEGER";
    case eDouble:
        return "REAL";
    case eDate:
    case eText:
        return "TEXT";
    }
    return "";
}

// Visitor for one value of a row. The overload is chosen by what the variant holds, not by the
// column's type; the column only supplies the size limit for texts.
struct SBinder {
    CDaoDatabase::CStatement& insert;
    int position;
    const SColumn& column;

    void operator()(std::monostate) const { insert.BindNull(position); }
    void operator()(std::int64_t value) const { insert.BindInteger(position, value); }
    void operator()(double value) const { insert.BindDouble(position, value); }
    void operator()(const std::string& text) const
    {
        // A size of 0 means no limit. With size 5, "ABCDEFG" is bound as "ABCDE"; the size counts
        // bytes of the string.
        const bool tooLong = column.size > 0 && text.size() > static_cast<std::size_t>(column.size);
        insert.BindText(position, tooLong ? text.substr(0, static_cast<std::size_t>(column.size)) : text);
    }
    void operator()(const COleDateTime& date) const
    {
        const std::string text = COleDateTime(date.m_dt).Format(kDateFormat);
        if (text.empty()) {
            insert.BindNull(position);
        } else {
            insert.BindText(position, text);
        }
    }
};

}  // namespace

CReportTableWriter::CReportTableWriter(CDaoDatabase& database, std::string table, std::vector<SColumn> columns)
    : m_table(std::move(table)), m_columns(std::move(columns))
{
    std::string definition;
    std::string names;
    std::string places;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const std::string quoted = CDaoDatabase::QuoteName(m_columns[i].name);
        definition += (i > 0 ? ", " : "") + quoted + " " + SqlType(m_columns[i].type);
        names += (i > 0 ? ", " : "") + quoted;
        places += i > 0 ? ", ?" : "?";
    }
    database.Execute("CREATE TABLE " + CDaoDatabase::QuoteName(m_table) + " (" + definition + ")");
    // The table has to exist by now, since SQLite checks a statement against the schema when it is
    // prepared.
    m_insert = database.Prepare("INSERT INTO " + CDaoDatabase::QuoteName(m_table) + " (" + names + ") VALUES (" +
                                places + ")");
}

void CReportTableWriter::Insert(const std::vector<Value>& row)
{
    if (row.size() != m_columns.size()) {
        throw CDaoException("table " + m_table + ": a row of " + std::to_string(row.size()) + " values for " +
                            std::to_string(m_columns.size()) + " columns");
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        // SQLite counts parameters from 1, so the value at index 0 goes to position 1.
        std::visit(SBinder{*m_insert, static_cast<int>(i) + 1, m_columns[i]}, row[i]);
    }
    m_insert->Execute();
}

void WriteReportFile(const std::string& path, const std::function<void(CDaoDatabase&)>& fill)
{
    if (!NOrbelGlobals::EnsureFileDeleted(path)) {
        throw CFileException(path, std::strerror(errno));
    }
    CDaoDatabase database;
    try {
        database.Create(path);
        database.BeginTransaction();
        fill(database);
        database.CommitTransaction();
        database.Close();
    } catch (...) {
        // Closed before the removal because Windows does not normally delete a file that is still
        // open. The error_code overload keeps a failed removal from throwing in place of the
        // original exception.
        database.Close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

}  // namespace NExtractionDb
