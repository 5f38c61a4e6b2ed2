/*
 * Reads a written SQLite report back, either as structures or as a text dump, and compares that
 * dump with a golden file. Both readers open the file, list its tables, fill in the columns with
 * ReadColumns and then walk the rows through ForEachRow. The structures hold every value as bare
 * text, while the dump quotes texts to set them apart from numbers and NULL. A file that cannot be
 * opened or a statement that cannot be prepared throws; a lookup of a missing table or column
 * records a test failure and returns something empty. Each read uses its own connection, closed on
 * return.
 */
#include "ReportDump.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace report_test {

namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Doubles embedded quotes, so a"b becomes "a""b". That is also SQL's form for identifiers, so the
// same function serves the statements and the dump.
std::string Quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

Statement Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // Nothing to free here: SQLite leaves the statement null when preparing fails.
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
    return Statement(statement, &sqlite3_finalize);
}

// Copies the text at once, because SQLite's pointer is good only until the next step or finalize.
// A NULL value and the text NULL look the same here; DumpValue tells them apart by type.
std::string Text(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
}

// A value as the dump shows it: texts quoted, numbers and NULL bare.
std::string DumpValue(sqlite3_stmt* statement, int column)
{
    // Ask for the type before reading the text: the read may convert the value, after which the
    // type is no longer reliable.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_TEXT:
        return Quoted(Text(statement, column));
    default:
        return Text(statement, column);
    }
}

// Needs table.name set. Takes the columns first, then marks those that belong to an index.
void ReadColumns(sqlite3* db, SReportTable& table)
{
    Statement info = Prepare(db, "PRAGMA table_info(" + Quoted(table.name) + ")");
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        // Fields 1, 2 and 5 of table_info are the name, the declared type and the position in the
        // primary key, 0 for a column outside it.
        table.columns.push_back({Text(info.get(), 1), Text(info.get(), 2), sqlite3_column_int(info.get(), 5) != 0});
    }
    Statement indexes = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?");
    sqlite3_bind_text(indexes.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        Statement columns = Prepare(db, "PRAGMA index_info(" + Quoted(Text(indexes.get(), 0)) + ")");
        while (sqlite3_step(columns.get()) == SQLITE_ROW) {
            for (SReportColumn& column : table.columns) {
                // Keeps a mark set by an earlier index. An index over several columns marks each
                // of them.
                column.indexed = column.indexed || column.name == Text(columns.get(), 2);
            }
        }
    }
}

// Calls `row` with the statement positioned on each row of the table.
template <class F>
void ForEachRow(sqlite3* db, const std::string& table, F&& row)
{
    // Without an order SQLite promises none, and golden files need a stable one. In a table with
    // an INTEGER PRIMARY KEY the rowid is that key.
    Statement select = Prepare(db, "SELECT * FROM " + Quoted(table) + " ORDER BY rowid");
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        row(select.get(), sqlite3_column_count(select.get()));
    }
}

Database Open(const std::string& path)
{
    sqlite3* raw = nullptr;
    // Read-only also means that a missing file is an error and is not created empty.
    const int result = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, since a failed open usually still hands back a handle
    // that must be closed.
    Database db(raw, &sqlite3_close);
    if (result != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path);
    }
    return db;
}

std::vector<std::string> TablesInCreationOrder(sqlite3* db)
{
    std::vector<std::string> names;
    Statement tables = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        names.push_back(Text(tables.get(), 0));
    }
    return names;
}

}  // namespace

std::vector<std::string> SReportTable::Column(const std::string& column) const
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].name == column) {
            std::vector<std::string> values;
            for (const auto& row : rows) {
                values.push_back(row.at(c));
            }
            return values;
        }
    }
    ADD_FAILURE() << "table " << name << " has no column " << column;
    // The failure above does not stop the test, so the caller carries on with an empty column.
    return {};
}

std::vector<std::string> SReportFile::TableNames() const
{
    std::vector<std::string> names;
    for (const SReportTable& table : tables) {
        names.push_back(table.name);
    }
    return names;
}

// The reference points into this object, so keep the SReportFile alive while using it.
const SReportTable& SReportFile::Table(const std::string& name) const
{
    for (const SReportTable& table : tables) {
        if (table.name == name) {
            return table;
        }
    }
    ADD_FAILURE() << "no table " << name;
    // Static, so that the returned reference outlives the call.
    static const SReportTable kNone;
    return kNone;
}

SReportFile ReadReportFile(const std::string& path)
{
    Database db = Open(path);
    SReportFile file;
    for (const std::string& name : TablesInCreationOrder(db.get())) {
        SReportTable table{name, {}, {}};
        ReadColumns(db.get(), table);
        ForEachRow(db.get(), name, [&](sqlite3_stmt* row, int count) {
            std::vector<std::string> values;
            for (int c = 0; c < count; ++c) {
                values.push_back(Text(row, c));
            }
            table.rows.push_back(std::move(values));
        });
        file.tables.push_back(std::move(table));
    }
    return file;
}

std::string DumpReportFile(const std::string& path)
{
    Database db = Open(path);
    std::ostringstream out;
    for (const std::string& name : TablesInCreationOrder(db.get())) {
        SReportTable table{name, {}, {}};
        ReadColumns(db.get(), table);
        out << "table " << Quoted(name) << '\n';
        for (const SReportColumn& column : table.columns) {
            out << "column " << Quoted(column.name) << ' ' << column.type << (column.primaryKey ? " KEY" : "")
                << (column.indexed ? " INDEXED" : "") << '\n';
        }
        ForEachRow(db.get(), name, [&](sqlite3_stmt* row, int count) {
            out << "row ";
            for (int c = 0; c < count; ++c) {
                out << (c > 0 ? "," : "") << DumpValue(row, c);
            }
            out << '\n';
        });
    }
    return out.str();
}

std::string CompareWithGolden(const std::string& reportPath, const std::string& goldenName,
                              const std::vector<SDumpSubstitution>& substitutions)
{
    const std::string golden = std::filesystem::path(goldenName).is_absolute()
                                   ? goldenName
                                   : std::string(KOVRA_GOLDEN_DATA) + "/" + goldenName;
    std::string dump = DumpReportFile(reportPath);
    for (const SDumpSubstitution& substitution : substitutions) {
        // Searching with the quotes on keeps a varying text Noon from matching inside "Noon
        // report".
        const std::string varying = Quoted(substitution.varying);
        const std::string shown = Quoted(substitution.shown);
        // Goes on behind the inserted text; searching from the same place would never end when
        // both texts are equal.
        for (std::size_t at = dump.find(varying); at != std::string::npos; at = dump.find(varying, at + shown.size())) {
            dump.replace(at, varying.size(), shown);
        }
    }
    // Being set is enough, whatever the value. The substitutions are already made, so the new
    // golden file holds the fixed texts.
    if (std::getenv("KOVRA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << dump;
        return {};
    }
    std::ifstream in(golden, std::ios::binary);
    if (!in) {
        return "no golden file " + golden;
    }
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream want(expected.str());
    std::istringstream got(dump);
    std::string a;
    std::string b;
    for (int line = 1;; ++line) {
        // Both sides are read on every turn to keep them in step. If only one has ended, the
        // message shows <end> for it. A missing line break at the very end makes no difference.
        const bool moreWanted = static_cast<bool>(std::getline(want, a));
        const bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWanted && !moreGot) {
            return {};
        }
        if (!moreWanted || !moreGot || a != b) {
            return goldenName + " line " + std::to_string(line) + ":\n  golden: " + (moreWanted ? a : "<end>") +
                   "\n  report: " + (moreGot ? b : "<end>");
        }
    }
}

}  // namespace report_test
