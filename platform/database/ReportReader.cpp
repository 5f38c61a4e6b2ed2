#include "platform/database/ReportReader.h"

#include "platform/text/Cp1252.h"

#include <sqlite3.h>

#include <limits>
#include <memory>

namespace {

// One statement that is finalised whatever happens.
struct SStatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, SStatementDeleter>;

// Row ids of a report's table run from 1 without gaps; a span wider than
// this is not a report writer's and is counted row by row.
constexpr std::uint64_t kMaxRowIdSpan = 10'000'000;

[[noreturn]] void Fail(sqlite3* db, const std::string& what)
{
    throw CDaoException(what + ": " + sqlite3_errmsg(db));
}

StatementPtr Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        Fail(db, "prepare");
    }
    return StatementPtr(statement);
}

void Bind(sqlite3* db, sqlite3_stmt* statement, int position, std::int64_t value)
{
    if (sqlite3_bind_int64(statement, position, value) != SQLITE_OK)
        Fail(db, "bind");
}

// Steps once; true while there is a row, throws on an error.
bool Step(sqlite3* db, sqlite3_stmt* statement)
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        Fail(db, "read");
    return false;
}

// Stored text in the model's Windows-1252: UTF-8 as written now, or the
// Windows-1252 bytes that report files written earlier hold (they are never
// well-formed UTF-8 once they hold a byte above 0x7F, but for rare runs
// that happen to be).
std::string ModelText(std::string stored)
{
    return platform::IsWellFormedUtf8(stored) ? platform::Utf8ToCp1252(stored) : stored;
}

SDaoValue ReadValue(sqlite3_stmt* statement, int column)
{
    SDaoValue value;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        value.type = SDaoValue::eInteger;
        value.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        value.type = SDaoValue::eReal;
        value.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        value.type = sqlite3_column_type(statement, column) == SQLITE_TEXT ? SDaoValue::eText : SDaoValue::eBlob;
        const void* bytes = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        if (bytes != nullptr && size > 0)
            value.text.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        if (value.type == SDaoValue::eText)
            value.text = ModelText(std::move(value.text));
        break;
    }
    default:
        break;
    }
    return value;
}

}  // namespace

CReportReader::~CReportReader() { Close(); }

void CReportReader::Open(const std::string& path)
{
    Close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string message = std::string("open ") + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        throw CDaoException(message);
    }
    m_db = db;
    try {
        // SQLite reads the header only when asked: this is where a file
        // that is not a database is found.
        StatementPtr statement = Prepare(m_db, "SELECT count(*) FROM sqlite_master");
        Step(m_db, statement.get());
    } catch (...) {
        Close();
        throw;
    }
}

void CReportReader::Close()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

sqlite3* CReportReader::Handle() const
{
    if (m_db == nullptr)
        throw CDaoException("database not open");
    return m_db;
}

bool CReportReader::HasTable(const std::string& table) const
{
    StatementPtr statement = Prepare(Handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (sqlite3_bind_text(statement.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(m_db, "bind");
    return Step(m_db, statement.get());
}

std::vector<std::string> CReportReader::Columns(const std::string& table) const
{
    std::vector<std::string> columns;
    StatementPtr statement = Prepare(Handle(), "SELECT name FROM pragma_table_info(?)");
    if (sqlite3_bind_text(statement.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(m_db, "bind");
    while (Step(m_db, statement.get()))
        columns.push_back(ReadValue(statement.get(), 0).text);
    return columns;
}

std::int64_t CReportReader::CountRows(const std::string& table) const
{
    StatementPtr statement = Prepare(Handle(), "SELECT count(*) FROM " + CDaoDatabase::QuoteName(table));
    return Step(m_db, statement.get()) ? sqlite3_column_int64(statement.get(), 0) : 0;
}

std::int64_t CReportReader::RowIdSpan(const std::string& table) const
{
    const std::string name = CDaoDatabase::QuoteName(table);
    // Each sub-query is a single min() or max() over the row id, which
    // SQLite answers from the ends of the table's tree.
    StatementPtr statement = Prepare(Handle(), "SELECT (SELECT min(rowid) FROM " + name + "), (SELECT max(rowid) FROM " +
                                                   name + ")");
    if (!Step(m_db, statement.get()) || sqlite3_column_type(statement.get(), 0) == SQLITE_NULL)
        return 0;
    const std::int64_t first = sqlite3_column_int64(statement.get(), 0);
    const std::int64_t last = sqlite3_column_int64(statement.get(), 1);
    const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) + 1;
    // Ids spread wider than any report's rows: count them instead.
    return last < first || span > kMaxRowIdSpan ? CountRows(table) : static_cast<std::int64_t>(span);
}

void CReportReader::ReadRows(const std::string& table, const std::vector<std::string>& columns,
                             std::int64_t afterRowId, std::int64_t skip, std::int64_t limit,
                             const RowVisitor& visitor) const
{
    std::string sql = "SELECT rowid";
    for (const std::string& column : columns)
        sql += ", " + CDaoDatabase::QuoteName(column);
    sql += " FROM " + CDaoDatabase::QuoteName(table) + " WHERE rowid > ? ORDER BY rowid LIMIT ? OFFSET ?";
    StatementPtr statement = Prepare(Handle(), sql);
    Bind(m_db, statement.get(), 1, afterRowId);
    Bind(m_db, statement.get(), 2, limit);
    Bind(m_db, statement.get(), 3, skip);
    std::vector<SDaoValue> values(columns.size());
    while (Step(m_db, statement.get())) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            values[i] = ReadValue(statement.get(), static_cast<int>(i) + 1);
        visitor(sqlite3_column_int64(statement.get(), 0), values);
    }
}
