/*
 * Builds a SQLite database of event names from SQL text and reads its rows into a collection. A
 * build can run ahead on another thread; its future waits in g_started, keyed by database path,
 * until the next call for that path takes it out and waits for it. Both routes end in BuildNow,
 * which fills a temporary file and renames it only once the SQL has run without error. Read opens
 * a connection of its own and builds nothing, so the database has to be in place before it is
 * called.
 */
#include "drevant/facade/document/EventNames.h"

#include "platform/files/WholeFile.h"
#include "platform/paths/ShippedFiles.h"
#include "shared/log/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace drevant {

namespace {

constexpr const char* kSelectNames = "SELECT \"Event ID\", \"Name\" FROM \"Names Of Events\"";
constexpr const char* kCaller = "CEventNamesDatabase";

// Owns one connection.
class Connection {
public:
    Connection(const fs::path& file, int flags)
    {
        // SQLite usually hands back a handle even when opening fails, which is what makes the
        // error text readable here and why the destructor closes it in that case too. The handle
        // is null only when memory ran out.
        if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            m_error = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Ok() const { return m_error.empty(); }
    sqlite3* Db() const { return m_db; }
    const std::string& Error() const { return m_error; }
    void Fail() { m_error = sqlite3_errmsg(m_db); }

private:
    sqlite3* m_db = nullptr;
    std::string m_error;
};

void LogFailure(const fs::path& file, const std::string& what, const std::string& error)
{
    CLog::AddToLog(CLog::Error, "%s %s: %s failed: %s", kCaller, file.string().c_str(), what.c_str(), error.c_str());
}

// The builds started ahead, by database, until a BuildIfMissing of the same
// database has waited for them.
std::mutex g_startedLock;
std::map<fs::path, std::shared_future<bool>> g_started;

// Removes the entry as it returns it, so one caller gets each started build; an invalid future
// means none was recorded. The lock covers the map only and is released before the caller waits.
std::shared_future<bool> TakeStartedBuild(const fs::path& database)
{
    std::lock_guard lock(g_startedLock);
    const auto found = g_started.find(database);
    if (found == g_started.end()) return {};
    std::shared_future<bool> build = found->second;
    g_started.erase(found);
    return build;
}

bool BuildNow(const fs::path& database, const fs::path& sql);

}  // namespace

void CEventNamesDatabase::StartBuildingIfMissing(const fs::path& database, const fs::path& sql)
{
    // One build of a file at a time: an earlier one still under way is
    // waited for first.
    if (const std::shared_future<bool> earlier = TakeStartedBuild(database); earlier.valid()) earlier.wait();
    std::error_code code;
    if (fs::exists(database, code)) return;  // every start but the first: nothing to build
    std::shared_future<bool> build;
    try {
        // The paths are captured by value because the thread outlives this call and its reference
        // parameters.
        build = std::async(std::launch::async, [database, sql] { return BuildNow(database, sql); }).share();
    } catch (const std::system_error&) {
        // No thread could be started, so the build runs here and no future is recorded; a later
        // BuildIfMissing then checks the file itself.
        BuildNow(database, sql);
        return;
    }
    std::lock_guard lock(g_startedLock);
    g_started[database] = std::move(build);
}

fs::path CEventNamesDatabase::ShippedSqlPath()
{
    return platform::ShippedFile(kShippedSql);
}

bool CEventNamesDatabase::BuildIfMissing(const fs::path& database, const fs::path& sql)
{
    // A started build's result is final for this call: if it failed, false is returned without a
    // second try. Its entry is gone by then, so the next call runs BuildNow afresh.
    if (const std::shared_future<bool> started = TakeStartedBuild(database); started.valid()) return started.get();
    return BuildNow(database, sql);
}

namespace {

bool BuildNow(const fs::path& database, const fs::path& sql)
{
    std::error_code code;
    if (fs::exists(database, code)) return true;
    const std::optional<std::string> text = sql.empty() ? std::nullopt : platform::ReadWholeFile(sql);
    if (!text) {
        LogFailure(database, "building", "the shipped SQL text " + sql.string() + " cannot be read");
        return false;
    }
    fs::create_directories(database.parent_path(), code);
    // For process 4711 the name ends in ".building-4711", which keeps two processes from filling
    // the same file. It lies beside the database so that the rename stays within one file system.
    const fs::path building = database.string() + ".building-" + std::to_string(::getpid());
    // A leftover under the same process number would otherwise be opened as it is, and the SQL
    // would run on top of its tables.
    fs::remove(building, code);
    bool built = false;
    {
        // The inner block ends the connection before the rename, so SQLite has closed the file by
        // the time it gets its final name.
        Connection connection(building, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        char* message = nullptr;
        if (!connection.Ok()) {
            LogFailure(database, "creating", connection.Error());
        } else if (sqlite3_exec(connection.Db(), text->c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            LogFailure(database, "building", message != nullptr ? message : "unknown error");
        } else {
            built = true;
        }
        sqlite3_free(message);
    }
    if (built) {
        fs::rename(building, database, code);
        if (code) {
            LogFailure(database, "renaming", code.message());
            built = false;
        }
    }
    if (!built) fs::remove(building, code);
    return built;
}

}  // namespace

bool CEventNamesDatabase::Read(const fs::path& database, CRealTimeEventCollection& names)
{
    // Without the create flag a missing file is an error here, not a new empty database.
    Connection connection(database, SQLITE_OPEN_READONLY);
    if (!connection.Ok()) {
        LogFailure(database, "opening", connection.Error());
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.Db(), kSelectNames, -1, &statement, nullptr) != SQLITE_OK) {
        LogFailure(database, "reading", sqlite3_errmsg(connection.Db()));
        return false;
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto id = static_cast<std::int32_t>(sqlite3_column_int64(statement, 0));
        // SQLite returns null for a NULL name, which is added as an empty string. The pointer
        // holds only until the next step.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        names.AddEvent(id, text != nullptr ? text : "");
    }
    const bool complete = result == SQLITE_DONE;
    if (!complete) LogFailure(database, "reading", sqlite3_errmsg(connection.Db()));
    // The statement has to go before the connection's destructor runs, since sqlite3_close refuses
    // to close while one is open.
    sqlite3_finalize(statement);
    return complete;
}

}  // namespace drevant
