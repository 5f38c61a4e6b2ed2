// Fuzz target: a report file of any shape through the viewer's engine.
//
// The input builds a SQLite report file: tables and columns named from the
// kind's own layout (so that inputs reach past the first check) or from raw
// bytes, and rows of values of any type (null, integer, real, text, blob).
// The engine then opens it as that kind and builds every page. Whatever the
// file holds, the engine must give pages or a fault, never crash or hang.
// The file is a database in memory under a file's name (the engine opens
// it by that name, as it opens a file), written in one transaction with no
// journal, SQLite's memory is kept off the sanitizer's allocator, and an
// input holds few rows, so that making the file costs little beside
// reading it and neither costs a system call: a row more adds
// pages to fill, not a path to reach (a few rows already span many pages
// at the smallest page length).
//
// Input: kind byte, body-lines byte, then operations, each a byte:
//   0 table named from the layout, 1 table with a raw name, 2 column named
//   from the layout, 3 column with a raw name, 4 a row of values.
#include "lumvex/dialogs/reports/viewer/ReportKinds.h"
#include "lumvex/dialogs/reports/viewer/ReportPages.h"
#include "platform/database/ReportDatabase.h"
#include "platform/fuzz/ScratchFolder.h"
#include "platform/fuzz/SqliteMemory.h"
#include "platform/fuzz/SqliteMemoryFiles.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lumvex::reports;

constexpr std::size_t kMaxTables = 8;
constexpr std::size_t kMaxColumns = 24;
constexpr std::size_t kMaxRows = 24;
constexpr std::size_t kMaxPages = 40;

class CInput {
public:
    CInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Bytes(std::size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), count);
        m_at += count;
        return text;
    }
    std::uint64_t Word()
    {
        std::uint64_t value = 0;
        const std::string bytes = Bytes(sizeof value);
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

struct STable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<std::pair<int, std::string>>> rows;  // value type, bytes
};

// Every table and column name the kind's layout reads.
void LayoutNames(int kind, std::vector<std::string>& tables, std::vector<std::string>& columns)
{
    const SReportLayout* layout = ReportLayout(kind);
    if (layout == nullptr)
        return;
    const auto addColumn = [&](const SColumnLayout& column) {
        for (const char* name : column.columns)
            if (name != nullptr)
                columns.push_back(name);
        if (column.lookup != nullptr) {
            tables.push_back(column.lookup->table);
            columns.push_back(column.lookup->key);
            columns.push_back(column.lookup->value);
        }
    };
    tables.push_back(layout->metricsTable);
    for (const SColumnLayout& field : layout->heading)
        addColumn(field);
    for (const EUnit unit : {EUnit::eDistance, EUnit::eFluid, EUnit::eTemperature})
        columns.push_back(UnitCodeColumn(unit));
    for (const SSectionLayout& section : layout->sections) {
        tables.push_back(section.table);
        for (const SColumnLayout& column : section.columns)
            addColumn(column);
        if (section.indentColumn != nullptr)
            columns.push_back(section.indentColumn);
    }
}

std::string Pick(const std::vector<std::string>& names, std::uint8_t choice)
{
    return names.empty() ? std::string("t") : names[choice % names.size()];
}

void WriteFile(const std::string& path, const std::vector<STable>& tables)
{
    CDaoDatabase database;
    database.Create(path);
    database.Execute("PRAGMA journal_mode = OFF");
    database.Execute("PRAGMA synchronous = OFF");
    database.Execute("BEGIN");
    for (const STable& table : tables) {
        if (table.columns.empty())
            continue;
        try {
            std::string create = "CREATE TABLE " + CDaoDatabase::QuoteName(table.name) + " (";
            std::string marks;
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                create += (c ? ", " : "") + CDaoDatabase::QuoteName(table.columns[c]);
                marks += c ? ", ?" : "?";
            }
            database.Execute(create + ")");
            auto insert = database.Prepare("INSERT INTO " + CDaoDatabase::QuoteName(table.name) + " VALUES (" + marks + ")");
            for (const auto& row : table.rows) {
                for (std::size_t c = 0; c < table.columns.size(); ++c) {
                    const int position = static_cast<int>(c) + 1;
                    const auto& [type, bytes] = c < row.size() ? row[c] : std::pair<int, std::string>{0, {}};
                    std::uint64_t word = 0;
                    std::memcpy(&word, bytes.data(), std::min(bytes.size(), sizeof word));
                    double real = 0;
                    std::memcpy(&real, &word, sizeof real);
                    switch (type) {
                    case 1: insert->BindInteger(position, static_cast<std::int64_t>(word)); break;
                    case 2: insert->BindDouble(position, real); break;
                    case 3:
                    case 4: insert->BindText(position, bytes); break;  // blobs are bound as text bytes too
                    default: insert->BindNull(position); break;
                    }
                }
                insert->Execute();
            }
        } catch (const CDaoException&) {
            // A name the input repeats: the file keeps what was written.
        }
    }
    database.Execute("COMMIT");
}

// The report file's name: an empty file there for the engine's check that
// the report file exists; its database lives in memory under that name.
const std::string& ReportFileName()
{
    static const std::string name = [] {
        const std::filesystem::path path = platform::fuzz::EmptyScratchFolder() / "report.sqlite";
        std::ofstream(path).flush();
        return path.string();
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::fuzz::SqliteMemoryOffTheSanitizer();
    platform::fuzz::MemoryDatabaseFilesByDefault();
    CInput input(data, size);
    const int kind = input.Byte() % (kReportTypeCount + 1);
    const int bodyLines = input.Byte() % 64;
    std::vector<std::string> tableNames, columnNames;
    LayoutNames(kind, tableNames, columnNames);

    std::vector<STable> tables;
    while (!input.Empty()) {
        const std::uint8_t op = input.Byte() % 5;
        if (op <= 1 && tables.size() < kMaxTables) {
            tables.push_back({op == 0 ? Pick(tableNames, input.Byte()) : input.Bytes(input.Byte() % 16), {}, {}});
        } else if (op <= 3 && !tables.empty() && tables.back().columns.size() < kMaxColumns) {
            tables.back().columns.push_back(op == 2 ? Pick(columnNames, input.Byte()) : input.Bytes(input.Byte() % 16));
        } else if (op == 4 && !tables.empty() && tables.back().rows.size() < kMaxRows) {
            std::vector<std::pair<int, std::string>> row;
            for (std::size_t c = 0; c < tables.back().columns.size(); ++c) {
                const int type = input.Byte() % 5;
                row.emplace_back(type, type >= 3 ? input.Bytes(input.Byte() % 24) : input.Bytes(8));
            }
            tables.back().rows.push_back(std::move(row));
        }
    }

    const std::string& pattern = ReportFileName();
    const platform::fuzz::CMemoryDatabaseFile file(pattern);
    try {
        WriteFile(pattern, tables);
    } catch (const CDaoException&) {
    }
    {
        CReportDocument document(kind, pattern);
        CReportPages pages(document, bodyLines);
        for (std::size_t p = 0; p < pages.Count() && p < kMaxPages; ++p)
            pages.Page(p);
        for (std::size_t p = pages.Count(); p > 0 && pages.Count() - p < 3; --p)
            pages.Page(p - 1);
    }
    return 0;
}
