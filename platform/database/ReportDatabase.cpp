/*
 * Wraps a SQLite connection and its prepared statements, turning error codes into exceptions. A
 * database must be opened first; Prepare then hands out a statement whose values are bound and
 * which Execute runs, as often as needed. The transaction methods send plain SQL through Execute
 * and keep a flag beside it, which Close and RollbackTransaction rely on. A BEGIN passed to
 * Execute directly does not set that flag.
 */
#include "platform/database/ReportDatabase.h"

#include "platform/text/Cp1252.h"

#include <sqlite3.h>

namespace {

std::string Describe(sqlite3* db, const char* what)
{
    return std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "database not open");
}

}  // namespace

CDaoDatabase::CStatement::CStatement(sqlite3* db, const std::string& sql) : m_db(db)
{
    // If this throws, the destructor does not run, but nothing leaks: SQLite leaves the statement
    // null when preparing fails.
    Check(sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr),
          "prepare");
}

CDaoDatabase::CStatement::~CStatement() { sqlite3_finalize(m_statement); }

void CDaoDatabase::CStatement::Check(int result, const char* what)
{
    // A step reports success as ROW or DONE rather than OK, so all three pass.
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        throw CDaoException(Describe(m_db, what));
    }
}

void CDaoDatabase::CStatement::BindNull(int position) { Check(sqlite3_bind_null(m_statement, position), "bind"); }

void CDaoDatabase::CStatement::BindInteger(int position, std::int64_t value)
{
    Check(sqlite3_bind_int64(m_statement, position, value), "bind");
}

void CDaoDatabase::CStatement::BindDouble(int position, double value)
{
    Check(sqlite3_bind_double(m_statement, position, value), "bind");
}

void CDaoDatabase::CStatement::BindText(int position, const std::string& value)
{
    const std::string text = platform::Cp1252ToUtf8(value);
    // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the converted text
    // dies when this method returns.
    Check(sqlite3_bind_text(m_statement, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
          "bind");
}

void CDaoDatabase::CStatement::Execute()
{
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW) {
        result = sqlite3_step(m_statement);
    }
    // Reset and clear come before the check, so a failed run also leaves the statement ready for
    // new bindings.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    Check(result, "execute");
}

CDaoDatabase::~CDaoDatabase() { Close(); }

void CDaoDatabase::OpenWithFlags(const std::string& path, int flags)
{
    Close();
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is copied first,
        // because closing the handle frees it.
        const std::string message = Describe(db, ("open " + path).c_str());
        sqlite3_close(db);
        throw CDaoException(message);
    }
    m_db = db;
}

void CDaoDatabase::Create(const std::string& path)
{
    OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void CDaoDatabase::Open(const std::string& path) { OpenWithFlags(path, SQLITE_OPEN_READWRITE); }

void CDaoDatabase::Close()
{
    if (m_db == nullptr) {
        return;
    }
    if (m_inTransaction) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
    }
    // With statements still alive, close_v2 puts off the real close until the last one is
    // finalized, so a CStatement may outlive this call.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

sqlite3* CDaoDatabase::Handle() const
{
    if (m_db == nullptr) {
        throw CDaoException("database not open");
    }
    return m_db;
}

void CDaoDatabase::Execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string("execute: ") + (error != nullptr ? error : "unknown error");
        sqlite3_free(error);
        throw CDaoException(message);
    }
}

std::unique_ptr<CDaoDatabase::CStatement> CDaoDatabase::Prepare(const std::string& sql)
{
    return std::make_unique<CStatement>(Handle(), sql);
}

void CDaoDatabase::BeginTransaction()
{
    Execute("BEGIN");
    m_inTransaction = true;
}

void CDaoDatabase::CommitTransaction()
{
    Execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failure the flag stays set, so a rollback is
    // still possible.
    m_inTransaction = false;
}

void CDaoDatabase::RollbackTransaction()
{
    if (m_inTransaction) {
        // Cleared first, so a ROLLBACK that throws is not tried again by Close.
        m_inTransaction = false;
        Execute("ROLLBACK");
    }
}

std::string CDaoDatabase::QuoteName(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        // Doubling keeps an embedded quote from ending the name: a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}
