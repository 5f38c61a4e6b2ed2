// The report database: one SQLite file that a report writes its tables into.
//
// Reports were written as Access databases; here they are SQLite files with
// the same table and column names. This layer is the only place that speaks
// to SQLite for them: it creates the file, runs schema statements, prepares
// statements whose values are always bound (never spliced into SQL), and
// groups writes into transactions.
//
// Invariants:
// - Every SQLite failure is thrown as CDaoException with SQLite's message;
//   nothing here fails silently.
// - Names are always quoted with QuoteName, so a table or column name can
//   hold any character without changing what a statement does.
// - A transaction left open when the database closes is rolled back.
// - Text is stored as UTF-8, as SQLite's TEXT holds it for every other
//   reader; the model's Windows-1252 text is converted when it is bound.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class CDaoException : public std::runtime_error {
public:
    explicit CDaoException(const std::string& what) : std::runtime_error(what) {}
};

// A file that had to be replaced or removed could not be: carries the file's
// path beside the error text.
class CFileException : public std::runtime_error {
public:
    CFileException(const std::string& fileName, const std::string& error)
        : std::runtime_error(error), m_strFileName(fileName) {}
    const std::string& GetFileName() const { return m_strFileName; }

private:
    std::string m_strFileName;
};

class CDaoDatabase {
public:
    // One prepared statement; values are bound by 1-based position.
    class CStatement {
    public:
        CStatement(sqlite3* db, const std::string& sql);
        ~CStatement();
        CStatement(const CStatement&) = delete;
        CStatement& operator=(const CStatement&) = delete;

        void BindNull(int position);
        void BindInteger(int position, std::int64_t value);
        void BindDouble(int position, double value);
        // Windows-1252 text, stored as UTF-8.
        void BindText(int position, const std::string& value);
        // Runs the statement to its end, then makes it ready to run again
        // with new bindings.
        void Execute();

    private:
        void Check(int result, const char* what);

        sqlite3* m_db;
        sqlite3_stmt* m_statement = nullptr;
    };

    CDaoDatabase() = default;
    ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Creates (or opens) the file for writing; throws when it cannot.
    void Create(const std::string& path);
    // Opens an existing file; throws when it cannot.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs statements that take no values (schema, transactions).
    void Execute(const std::string& sql);
    // Throws when the database is not open or the SQL does not compile.
    std::unique_ptr<CStatement> Prepare(const std::string& sql);

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool IsInTransaction() const { return m_inTransaction; }

    // "name" with every embedded quote doubled.
    static std::string QuoteName(const std::string& name);

private:
    void OpenWithFlags(const std::string& path, int flags);
    sqlite3* Handle() const;

    sqlite3* m_db = nullptr;
    bool m_inTransaction = false;
};
