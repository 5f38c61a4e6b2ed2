/*
 * Builds report databases for tests, either from a text dump or from made-up rows, and gives a
 * test its own data folders. A dump is read line by line: table and column lines collect a
 * definition, the first row line turns it into a table with a prepared insert, and ParseRow splits
 * a row into typed values that are bound by position. CTemporaryRoot points two environment
 * variables at a new folder and puts them back in its destructor, so code that depends on them
 * must run while the object lives.
 */
#include "ReportFixture.h"

#include "platform/database/ReportDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <optional>
#include <variant>

namespace report_viewer_test {

namespace {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// Reads the values of a "row" line: texts quoted (quotes doubled), NULL,
// integers and reals bare, separated by commas.
std::optional<std::vector<Value>> ParseRow(const std::string& text)
{
    std::vector<Value> values;
    std::size_t i = 0;
    // Each pass reads one field and steps over its comma. For `0,126` i goes from 0 to 2 to 6, and
    // 6 is past the size of 5, which ends the loop.
    while (i <= text.size()) {
        if (i < text.size() && text[i] == '"') {
            std::string value;
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    // Of two quotes in a row one is kept and reading goes on, so `"a""b"` gives
                    // a"b. A single quote ends the text, and i moves on to where a comma or the
                    // end is due.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        value += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            values.emplace_back(value);
        } else {
            const std::size_t end = std::min(text.find(',', i), text.size());
            // A point, an exponent or the n of nan and inf marks a real: `2.0` becomes a double,
            // `2` a 64-bit integer. Text that does not start as a number makes stod or stoll throw
            // instead of returning nullopt.
            const std::string bare = text.substr(i, end - i);
            if (bare == "NULL")
                values.emplace_back(std::monostate{});
            else if (bare.find_first_of(".eEn") != std::string::npos)
                values.emplace_back(std::stod(bare));
            else
                values.emplace_back(static_cast<std::int64_t>(std::stoll(bare)));
            i = end;
        }
        // Only a comma or the end may follow a field; `"a"b` is refused here.
        if (i < text.size() && text[i] != ',')
            return std::nullopt;
        ++i;
    }
    return values;
}

// Takes what stands between the first two quotes at or after `from`: `table "Gears"` gives Gears.
std::string QuotedName(const std::string& line, std::size_t from)
{
    const std::size_t open = line.find('"', from);
    const std::size_t close = line.find('"', open + 1);
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

std::string ZentriceGolden(const std::string& name)
{
    return std::string(KOVRA_SOURCE_ROOT) + "/zentrice/tests/data/golden/" + name;
}

std::string DrevantGolden(const std::string& name)
{
    return std::string(KOVRA_SOURCE_ROOT) + "/drevant/tests/data/golden/" + name;
}

// ASSERT_TRUE leaves only this function, so a caller runs on after a failure unless it checks for
// one. Lines that start with none of the three known words are skipped.
void WriteReportFromDump(const std::string& dumpPath, const std::string& path)
{
    std::ifstream dump(dumpPath, std::ios::binary);
    ASSERT_TRUE(dump) << dumpPath;
    CDaoDatabase database;
    database.Create(path);
    database.BeginTransaction();
    std::string table;
    std::vector<std::string> columns;  // "name" TYPE
    // Null as long as the current table has not been created; createTable relies on this.
    std::unique_ptr<CDaoDatabase::CStatement> insert;
    // Waits until all columns of a table are known, then creates it once. Further calls for the
    // same table return at the check on `insert`, so each row line can call it.
    const auto createTable = [&] {
        if (table.empty() || insert)
            return;
        std::string sql = "CREATE TABLE " + CDaoDatabase::QuoteName(table) + " (";
        std::string marks;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            sql += (c ? ", " : "") + columns[c];
            marks += c ? ", ?" : "?";
        }
        database.Execute(sql + ")");
        insert = database.Prepare("INSERT INTO " + CDaoDatabase::QuoteName(table) + " VALUES (" + marks + ")");
    };
    std::string line;
    while (std::getline(dump, line)) {
        if (line.rfind("table ", 0) == 0) {
            // A previous table without rows has not been created yet, and its name and columns are
            // about to be overwritten.
            createTable();
            table = QuotedName(line, 0);
            columns.clear();
            insert.reset();
        } else if (line.rfind("column ", 0) == 0) {
            const std::string name = QuotedName(line, 0);
            // Skips the closing quote and the space after it. In `column "Gear Name" TEXT` that
            // quote is at 17, so the type starts at 19; with no later space, substr runs to the
            // end of the line.
            const std::size_t typeStart = line.find('"', line.find('"') + 1) + 2;
            const std::string type = line.substr(typeStart, line.find(' ', typeStart) - typeStart);
            columns.push_back(CDaoDatabase::QuoteName(name) + " " + type);
        } else if (line.rfind("row ", 0) == 0) {
            createTable();
            const auto values = ParseRow(line.substr(4));
            // The parse result is tested first, so a refused row is never dereferenced. The count
            // must match because the insert has one mark per column.
            ASSERT_TRUE(values && values->size() == columns.size()) << dumpPath << ": " << line;
            for (std::size_t c = 0; c < values->size(); ++c) {
                const int position = static_cast<int>(c) + 1;
                // Picks the bind call by the type ParseRow chose. Every column is bound for every
                // row, so no value of the row before can remain.
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::monostate>)
                            insert->BindNull(position);
                        else if constexpr (std::is_same_v<T, std::int64_t>)
                            insert->BindInteger(position, v);
                        else if constexpr (std::is_same_v<T, double>)
                            insert->BindDouble(position, v);
                        else
                            insert->BindText(position, v);
                    },
                    (*values)[c]);
            }
            insert->Execute();
        }
    }
    // No table line follows the last table, so if it has no rows it is created here.
    createTable();
    insert.reset();
    database.CommitTransaction();
}

void ExecuteOn(const std::string& path, const std::string& sql)
{
    CDaoDatabase database;
    database.Open(path);
    database.Execute(sql);
}

void WritePositionReport(const std::string& path, std::int64_t rows)
{
    CDaoDatabase database;
    database.Create(path);
    database.BeginTransaction();
    database.Execute(
        "CREATE TABLE \"Master\" (\"M Company\" TEXT, \"M Number of Units\" INTEGER, \"M Report Title\" TEXT, "
        "\"M Distance Unit\" INTEGER, \"M Analysis Start\" TEXT, \"M Analysis End\" TEXT, "
        "\"M Total Accumulated Distance Km\" REAL, \"M Total Accumulated Distance Imp Miles\" REAL, "
        "\"M Total Accumulated Distance Nau Miles\" REAL)");
    database.Execute(
        "INSERT INTO \"Master\" VALUES ('Demo Haulage', 1, 'All units', 52, '2006-03-25 00:00:00', "
        "'2006-03-26 00:00:00', 1.5, 0.93, 0.81)");
    database.Execute(
        "CREATE TABLE \"Units\" (\"Unit Index\" INTEGER, \"Unit Id\" TEXT, \"First Fix Timestamp\" TEXT, "
        "\"Last Fix Timestamp\" TEXT, \"Accumulated Distance Km\" REAL, \"Accumulated Distance Imp Miles\" REAL, "
        "\"Accumulated Distance Nau Miles\" REAL, \"Num Fixes\" INTEGER)");
    database.Execute(
        "INSERT INTO \"Units\" VALUES (1, 'TRUCK01', '2006-03-25 00:00:00', '2006-03-26 00:00:00', 1.5, 0.93, "
        "0.81, " + std::to_string(rows) + ")");
    database.Execute(
        "CREATE TABLE \"Positions\" (\"Unit Index\" INTEGER, \"Fix Timestamp\" TEXT, \"Address\" TEXT, "
        "\"Postcode\" TEXT, \"Fix Speed Kph\" INTEGER, \"Fix Speed Mph\" INTEGER, \"Fix Speed Knots\" INTEGER, "
        "\"Distance From Previous Gps (Km)\" REAL, \"Distance From Previous Gps (Imp Miles)\" REAL, "
        "\"Distance From Previous Gps (Nau Miles)\" REAL)");
    auto insert = database.Prepare("INSERT INTO \"Positions\" VALUES (1, ?, ?, 'AB1 2CD', ?, ?, ?, 0.5, 0.31, 0.27)");
    for (std::int64_t r = 0; r < rows; ++r) {
        char stamp[32];
        // One fix per second on one date; after 86400 rows the times start again from midnight.
        std::snprintf(stamp, sizeof stamp, "2006-03-25 %02d:%02d:%02d", static_cast<int>(r / 3600 % 24),
                      static_cast<int>(r / 60 % 60), static_cast<int>(r % 60));
        insert->BindText(1, stamp);
        insert->BindText(2, "Street " + std::to_string(r + 1));
        // The three speeds run in cycles of 40, 25 and 22 rows, so they are not conversions of
        // each other. Row 3661 gets 71, 42 and 36.
        insert->BindInteger(3, 50 + r % 40);
        insert->BindInteger(4, 31 + r % 25);
        insert->BindInteger(5, 27 + r % 22);
        insert->Execute();
    }
    database.CommitTransaction();
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    // pclose runs on every return, but not for a null pipe. Its exit status is dropped, so a
    // failed command shows only in its output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    std::size_t read;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        output.append(buffer.data(), read);
    return output;
}

}  // namespace report_viewer_test

namespace report_viewer_test {

namespace {

// The result tells an unset variable from an empty one, which Restore needs. The text is copied
// because a later setenv may invalidate the pointer from getenv.
bool Remember(const char* name, std::string& value)
{
    const char* old = std::getenv(name);
    value = old != nullptr ? old : "";
    return old != nullptr;
}

void Restore(const char* name, bool had, const std::string& value)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

CTemporaryRoot::CTemporaryRoot()
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/report_viewer_XXXXXX";
    m_path = mkdtemp(pattern);
    // Both old values must be read before the setenv calls below replace them.
    m_hadHome = Remember("KOVRA_HOME", m_oldHome);
    m_hadConfig = Remember("KOVRA_CONFIG_DIR", m_oldConfig);
    setenv("KOVRA_HOME", (m_path / "home").c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (m_path / "config").c_str(), 1);
    std::filesystem::create_directories(m_path / "home" / "Crystal Reports");
}

// The variables belong to the whole process, so nested objects must end in reverse order to bring
// back the first values.
CTemporaryRoot::~CTemporaryRoot()
{
    Restore("KOVRA_HOME", m_hadHome, m_oldHome);
    Restore("KOVRA_CONFIG_DIR", m_hadConfig, m_oldConfig);
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace report_viewer_test
