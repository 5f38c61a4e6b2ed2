/*
 * Keeps postcode addresses in a SQLite file: it reads them by sector or full postcode, and creates
 * the file from SQL text or a CSV. Reading goes through a read-only connection held between Open
 * and Close, with SelectRows running each query and handing rows to the caller's visitor. Creation
 * goes through BuildFile, which fills a temporary file in one transaction and renames it over the
 * target only when complete, so readers never find a half-built database under the final name.
 * PrepareDefault ties these together by checking an existing default file, moving a damaged one
 * aside and rebuilding from the shipped table.
 */
#include "shared/postcode/PostcodeAddressDatabase.h"

#include "platform/files/WholeFile.h"
#include "platform/paths/DataPaths.h"
#include "platform/paths/ShippedFiles.h"
#include "shared/log/Log.h"
#include "shared/places/UserDataFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseName = "AddressData\\PostcodeAddress.sqlite";
constexpr const char* kSampleName = "address/PostcodeAddress.sql";

// ?1 is the outward part and ?2 the first character of the inward part. For SW1A 1AA they are
// "SW1A" and "1", which matches every three-character back starting with 1, such as 1AA and 1AB.
constexpr const char* kSelectSector =
    "SELECT \"AddressID\", \"PostcodeBack\", \"Road\", \"Easting\", \"Northing\" FROM \"AddressTable\" "
    "WHERE \"PostcodeFront\" = ?1 AND length(\"PostcodeBack\") = 3 AND substr(\"PostcodeBack\", 1, 1) = ?2 "
    "ORDER BY rowid";

// These are inner joins, so an address whose DistrictID or CountyID is NULL or has no matching row
// is left out of the result.
constexpr const char* kSelectPostcode =
    "SELECT a.\"PostcodeBack\", a.\"Road\", a.\"Easting\", a.\"Northing\", d.\"District\", c.\"County\" "
    "FROM \"AddressTable\" AS a "
    "JOIN \"DistrictTable\" AS d ON d.\"DistrictID\" = a.\"DistrictID\" "
    "JOIN \"CountyTable\" AS c ON c.\"CountyID\" = a.\"CountyID\" "
    "WHERE a.\"PostcodeFront\" = ?1 AND a.\"PostcodeBack\" = ?2 ORDER BY a.rowid";

constexpr const char* kCreateTables =
    "CREATE TABLE \"AddressTable\" (\"AddressID\" INTEGER PRIMARY KEY, \"PostcodeFront\" TEXT NOT NULL, "
    "\"PostcodeBack\" TEXT NOT NULL, \"Road\" TEXT, \"Easting\" INTEGER, \"Northing\" INTEGER, "
    "\"DistrictID\" INTEGER, \"CountyID\" INTEGER);"
    "CREATE INDEX \"AddressTablePostcode\" ON \"AddressTable\" (\"PostcodeFront\", \"PostcodeBack\");"
    "CREATE TABLE \"DistrictTable\" (\"DistrictID\" INTEGER PRIMARY KEY, \"District\" TEXT);"
    "CREATE TABLE \"CountyTable\" (\"CountyID\" INTEGER PRIMARY KEY, \"County\" TEXT);";

// Parameters ?1 to ?8 follow the order of the CSV fields, which lets InsertCsvRow bind field i to
// parameter i + 1.
constexpr const char* kInsertAddress =
    "INSERT INTO \"AddressTable\" (\"AddressID\", \"PostcodeFront\", \"PostcodeBack\", \"Road\", \"Easting\", "
    "\"Northing\", \"DistrictID\", \"CountyID\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// What a database must answer to be of use: a quick check of its pages, then
// every table and column the lookups and the gazetteer read.
constexpr const char* kQuickCheck = "PRAGMA quick_check(1)";
// The lookups' own statements are reused here, so a change to either query changes the health
// check with it.
constexpr const char* kExpectedTables[] = {
    kSelectSector,
    kSelectPostcode,
    "SELECT \"DistrictID\", \"District\" FROM \"DistrictTable\"",
    "SELECT \"CountyID\", \"County\" FROM \"CountyTable\"",
};
constexpr const char* kPrepareCaller = "CPostcodeAddressDatabase::PrepareDefault()";

// The last two fields, DistrictID and CountyID, may be missing from a line; they are then stored
// as NULL.
constexpr size_t kMinCsvFields = 6;
constexpr size_t kMaxCsvFields = 8;

std::string ErrorText(sqlite3* db)
{
    // SQLite leaves the handle null only when it could not allocate it, and there is no connection
    // to ask for a message then.
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Owns one prepared statement.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { Finalize(); }
    // A connection closes only once its statements are finalized.
    void Finalize()
    {
        // Finalizing null does nothing, so an early call followed by the destructor is harmless.
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
};

// A new database in a temporary file beside the target; renamed into place
// by Commit, removed otherwise. Those of killed builds are swept by the next.
class BuildFile {
public:
    explicit BuildFile(const fs::path& target) : m_target(target), m_temporary(platform::TemporaryPathFor(target))
    {
    }
    ~BuildFile()
    {
        // The connection is closed before its file is removed. After a successful Commit the
        // temporary name no longer exists, and the removal finds nothing to do.
        Close();
        std::error_code ignored;
        fs::remove(m_temporary, ignored);
    }

    bool Open(std::string& error)
    {
        std::error_code ignored;
        // A failure here is not reported separately: without the folder the open below fails and
        // supplies the error.
        fs::create_directories(m_target.parent_path(), ignored);
        platform::RemoveStaleTemporaryFiles(m_target);  // builds of processes killed half-way
        // A leftover file under the same name would be opened as an existing database, and
        // creating its tables again would fail.
        fs::remove(m_temporary, ignored);
        if (sqlite3_open_v2(m_temporary.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            error = ErrorText(m_db);
            return false;
        }
        // Everything up to Commit runs in this one transaction, which spares a disk sync for each
        // inserted row. SQLite does not nest BEGIN, so SQL text passed to Exec must not start a
        // transaction of its own.
        return Exec("BEGIN", error);
    }

    bool Exec(const char* sql, std::string& error)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite allocates the message, so it is copied into `error` before being freed.
            error = message != nullptr ? message : ErrorText(m_db);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    bool Commit(std::string& error)
    {
        if (!Exec("COMMIT", error)) {
            return false;
        }
        // The file is closed before the rename so that no connection still has it open under its
        // old name. sqlite3_close_v2 puts off the real close while statements remain, so callers
        // finalize theirs before Commit. The rename replaces any existing target; if it fails, the
        // target is as it was and the destructor removes the build.
        Close();
        std::error_code code;
        fs::rename(m_temporary, m_target, code);
        if (code) {
            error = code.message();
            return false;
        }
        return true;
    }

    sqlite3* Db() const { return m_db; }

private:
    void Close()
    {
        if (m_db != nullptr) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }

    fs::path m_target;
    fs::path m_temporary;
    sqlite3* m_db = nullptr;
};

// Splits one CSV line; fields may be double-quoted with "" for a quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            quoted = false;
        } else {
            field += c;
        }
    }
    // The quote was never closed. Since lines arrive one at a time, this also refuses a quoted
    // field that contains a line break.
    if (inQuotes) {
        return false;
    }
    fields.push_back(field);
    return true;
}

bool ParseInteger(const std::string& text, long long& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so it is zeroed first. The
    // test on *end then refuses trailing text: "12a" stops at the a and fails, as does "12 ".
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

// Binds one CSV line to the insert statement and runs it.
bool InsertCsvRow(sqlite3* db, sqlite3_stmt* insert, const std::vector<std::string>& fields, std::string& error)
{
    // Zero-based positions of AddressID, Easting, Northing, DistrictID and CountyID; the other
    // three fields are bound as text.
    static constexpr size_t kIntegerFields[] = {0, 4, 5, 6, 7};
    sqlite3_reset(insert);
    // Resetting a statement keeps its old bindings. Without this, a six-field line after an
    // eight-field one would inherit the previous line's district and county.
    sqlite3_clear_bindings(insert);
    for (size_t i = 0; i < fields.size(); ++i) {
        bool integer = false;
        for (size_t index : kIntegerFields) {
            integer = integer || index == i;
        }
        const int column = static_cast<int>(i) + 1;
        if (integer) {
            long long value = 0;
            // An empty number is refused too, so a line may leave out the last two fields but not
            // leave them blank: a sixth field followed by a bare comma makes an empty seventh and
            // fails.
            if (!ParseInteger(fields[i], value)) {
                error = "not a whole number: " + fields[i];
                return false;
            }
            sqlite3_bind_int64(insert, column, value);
        } else {
            sqlite3_bind_text(insert, column, fields[i].c_str(), static_cast<int>(fields[i].size()), SQLITE_TRANSIENT);
        }
    }
    if (sqlite3_step(insert) != SQLITE_DONE) {
        error = ErrorText(db);
        return false;
    }
    return true;
}

// Only Damaged makes PrepareDefault replace the file; Unreadable leaves it in place, because a
// busy or inaccessible database may be in good order.
enum class Health { Sound, Damaged, Unreadable };

// Damage is what the file itself says: bad pages, not a database, or a
// table or column missing. Anything else (no access, busy) is no proof.
bool IsDamage(int result)
{
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

// SQLite may open a file without reading it, so a file that is no database often shows itself only
// at the page check. `why` is filled whenever the answer is not Sound.
Health CheckHealth(const fs::path& file, std::string& why)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Health health = Health::Sound;
    if (opened != SQLITE_OK) {
        why = ErrorText(db);
        health = IsDamage(opened) ? Health::Damaged : Health::Unreadable;
    } else {
        Statement check;
        int result = sqlite3_prepare_v2(db, kQuickCheck, -1, &check.stmt, nullptr);
        if (result == SQLITE_OK) {
            result = sqlite3_step(check.stmt);
        }
        // A working quick_check returns at least one row: the text "ok", or a description of the
        // first problem found.
        if (result != SQLITE_ROW) {
            why = ErrorText(db);
            health = IsDamage(result) ? Health::Damaged : Health::Unreadable;
        } else if (const unsigned char* text = sqlite3_column_text(check.stmt, 0);
                   text == nullptr || std::string(reinterpret_cast<const char*>(text)) != "ok") {
            why = text != nullptr ? reinterpret_cast<const char*>(text) : "no answer to the page check";
            health = Health::Damaged;
        }
        // The result text belongs to the statement, so it has been copied into `why` by now.
        check.Finalize();
        for (const char* query : kExpectedTables) {
            Statement expected;
            if (health != Health::Sound) {
                break;
            }
            // Preparing is enough: SQLite looks the tables up in the schema while compiling, and a
            // missing one fails here without any row being read.
            result = sqlite3_prepare_v2(db, query, -1, &expected.stmt, nullptr);
            if (result != SQLITE_OK) {
                why = ErrorText(db);
                health = IsDamage(result) ? Health::Damaged : Health::Unreadable;
            }
        }
    }
    // Also needed after a failed open, which usually still yields a handle. By this point the
    // statements are finalized; sqlite3_close would refuse to close otherwise.
    sqlite3_close(db);
    return health;
}

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    // The pointer is valid only until the next step or finalize, so the text is copied. NULL
    // becomes an empty string, and the caller cannot tell the two apart.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Runs a query of the open database with its text parameters bound in
// order (never spliced into the SQL) and hands each row to `row`; false with
// the error text when the query cannot run to its end.
bool SelectRows(sqlite3* db, const char* query, std::initializer_list<std::string> parameters,
                const std::function<void(sqlite3_stmt*)>& row, std::string& error)
{
    if (db == nullptr) {
        error = "database not open";
        return false;
    }
    Statement select;
    if (sqlite3_prepare_v2(db, query, -1, &select.stmt, nullptr) != SQLITE_OK) {
        error = ErrorText(db);
        return false;
    }
    int index = 0;
    for (const std::string& parameter : parameters) {
        // SQLite numbers parameters from 1, hence the increment before use.
        sqlite3_bind_text(select.stmt, ++index, parameter.c_str(), static_cast<int>(parameter.size()),
                          SQLITE_TRANSIENT);
    }
    for (;;) {
        const int step = sqlite3_step(select.stmt);
        if (step == SQLITE_DONE) {
            return true;
        }
        // Rows seen before the failure have already been handed out, so a caller must treat what
        // it collected as incomplete when this returns false.
        if (step != SQLITE_ROW) {
            error = ErrorText(db);
            return false;
        }
        row(select.stmt);
    }
}

}  // namespace

CPostcodeAddressDatabase::~CPostcodeAddressDatabase()
{
    Close();
}

bool CPostcodeAddressDatabase::Open(const fs::path& file, std::string& error)
{
    // Any earlier connection is dropped first, so a failed Open leaves the object closed and later
    // reads answer "database not open".
    Close();
    std::error_code code;
    if (!fs::is_regular_file(file, code)) {
        error = "no database file " + file.string();
        return false;
    }
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that holds the error text, so the message is read
        // before Close releases it.
        error = ErrorText(m_db);
        Close();
        return false;
    }
    return true;
}

void CPostcodeAddressDatabase::Close()
{
    if (m_db != nullptr) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool CPostcodeAddressDatabase::ReadSector(const std::string& outwardCode, char sectorCharacter,
                                          const std::function<void(const AddressRow&)>& visit, std::string& error)
{
    return SelectRows(m_db, kSelectSector, {outwardCode, std::string(1, sectorCharacter)},
                      [&visit](sqlite3_stmt* select) {
                          AddressRow row;
                          row.addressId = sqlite3_column_int64(select, 0);
                          row.postcodeBack = ColumnText(select, 1);
                          row.road = ColumnText(select, 2);
                          // A NULL easting or northing reads as 0 here, whereas ReadPostcode gives
                          // -1 for it.
                          row.easting = sqlite3_column_int64(select, 3);
                          row.northing = sqlite3_column_int64(select, 4);
                          visit(row);
                      },
                      error);
}

bool CPostcodeAddressDatabase::ReadPostcode(const std::string& front, const std::string& back,
                                            const std::function<void(const PostcodeRow&)>& visit,
                                            std::string& error)
{
    return SelectRows(m_db, kSelectPostcode, {front, back},
                      [&visit](sqlite3_stmt* select) {
                          const auto number = [select](int column) {
                              return sqlite3_column_type(select, column) == SQLITE_NULL
                                         ? -1LL
                                         : sqlite3_column_int64(select, column);
                          };
                          PostcodeRow row;
                          row.postcodeBack = ColumnText(select, 0);
                          row.road = ColumnText(select, 1);
                          row.easting = number(2);
                          row.northing = number(3);
                          row.district = ColumnText(select, 4);
                          row.county = ColumnText(select, 5);
                          visit(row);
                      },
                      error);
}

bool CPostcodeAddressDatabase::BuildFromSqlIfMissing(const fs::path& file, const fs::path& sqlText,
                                                     std::string& error)
{
    std::error_code code;
    // An existing file is taken as it is, with no look at its contents; PrepareDefault does the
    // health check beforehand.
    if (fs::exists(file, code)) {
        return true;
    }
    const std::optional<std::string> sql = platform::ReadWholeFile(sqlText);
    if (!sql) {
        error = "cannot read " + sqlText.string();
        return false;
    }
    BuildFile build(file);
    return build.Open(error) && build.Exec(sql->c_str(), error) && build.Commit(error);
}

bool CPostcodeAddressDatabase::ImportCsv(const fs::path& file, const fs::path& csv, std::string& error)
{
    std::ifstream in(csv, std::ios::binary);
    if (!in) {
        error = "cannot read " + csv.string();
        return false;
    }
    // Declared before the insert statement, so on an early return the statement is finalized first
    // and the connection can really close before the temporary file is removed.
    BuildFile build(file);
    if (!build.Open(error) || !build.Exec(kCreateTables, error)) {
        return false;
    }
    Statement insert;
    if (sqlite3_prepare_v2(build.Db(), kInsertAddress, -1, &insert.stmt, nullptr) != SQLITE_OK) {
        error = ErrorText(build.Db());
        return false;
    }
    std::string line;
    std::vector<std::string> fields;
    for (long lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // The file is read in binary mode, so CRLF line ends leave a carriage return that would
        // otherwise stick to the last field and spoil its number.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The first line is taken as the header and skipped whatever it holds. Blank lines are
        // skipped but still counted, so the number in an error matches the file.
        if (lineNumber == 1 || line.empty()) {
            continue;
        }
        std::string lineError;
        if (!SplitCsvLine(line, fields) || fields.size() < kMinCsvFields || fields.size() > kMaxCsvFields) {
            lineError = "wrong number of fields";
        } else {
            // The return value is not used: a non-empty lineError is what marks failure, so
            // InsertCsvRow must set a text whenever it fails. One bad line abandons the whole
            // import and leaves the target alone.
            InsertCsvRow(build.Db(), insert.stmt, fields, lineError);
        }
        if (!lineError.empty()) {
            error = csv.string() + " line " + std::to_string(lineNumber) + ": " + lineError;
            return false;
        }
    }
    // Must come before Commit, whose close would otherwise be deferred past the rename.
    insert.Finalize();
    return build.Commit(error);
}

fs::path CPostcodeAddressDatabase::DefaultPath()
{
    return platform::DataPath(kDatabaseName);
}

fs::path CPostcodeAddressDatabase::SampleTablePath()
{
    return platform::ShippedFile(kSampleName);
}

fs::path CPostcodeAddressDatabase::PrepareDefault(std::string& error)
{
    const fs::path file = DefaultPath();
    std::error_code code;
    // With no default location the result is an empty path and `error` stays untouched, unlike the
    // other empty results below, which set it.
    if (file.empty()) {
        return file;
    }
    if (fs::exists(file, code)) {
        std::string why;
        if (CheckHealth(file, why) != Health::Damaged) {
            return file;  // sound, or not readable now: lookups report what goes wrong
        }
        CLog::AddToLog(CLog::Error, "%s %s is damaged (%s), rebuilding it from the shipped table", kPrepareCaller,
                       file.string().c_str(), why.c_str());
        // Without a successful move the damaged file would still be there, and
        // BuildFromSqlIfMissing would accept it as already built.
        if (MoveDamagedFileAside(file, kPrepareCaller).empty()) {
            error = "damaged database " + file.string() + " could not be moved aside";
            return {};
        }
    }
    const fs::path sample = SampleTablePath();
    if (sample.empty()) {
        error = "no sample address table found";
        return {};
    }
    return BuildFromSqlIfMissing(file, sample, error) ? file : fs::path();
}
