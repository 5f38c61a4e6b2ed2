// The report table writer on a real SQLite file: column mapping, text cut
// to its column, the 16-bit warning, index kinds, quoting, and failures
// that reach the caller with nothing half-written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "../logdb/LogDbTestSupport.h"
#include "shared/log/Log.h"
#include "zentrice/reports/TableStruct.h"

namespace {

// Gives each test its own temporary folder, log file and open database. Tests write through
// m_database, close it, and then read the file back with plain SQLite calls, so the checks do not
// depend on the writer's own reading code.
class TableWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLog::SetLogFileName((m_folder.Path() / "Application.log").string());
        m_path = (m_folder.Path() / "Report.sqlite").string();
        m_database.Create(m_path);
    }

    // One column of every row, as text, in insertion order.
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3* db = nullptr;
        // Read-only mode makes a missing file an error instead of creating an empty database.
        sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        // If the statement does not compile, it stays null, the step loop ends at once and the
        // caller gets no rows along with the failed expectation.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQL NULL becomes the word NULL, which keeps it apart from an empty string.
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
        }
        // The statement must be finalized first, since sqlite3_close refuses to close a connection
        // that still has one.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return values;
    }

    static std::list<std::string> LogLines()
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        return lines;
    }

    // Declared before the database so that it is destroyed after it.
    logdb_test::TempFolder m_folder;
    std::string m_path;
    CDaoDatabase m_database;
};

// The pointers are borrowed: the rows vector must outlive their use, and FillWithData may change
// the entries through them.
std::vector<CTableEntry*> Pointers(const std::vector<std::unique_ptr<CTableEntry>>& rows)
{
    std::vector<CTableEntry*> pointers;
    for (const auto& row : rows) {
        pointers.push_back(row.get());
    }
    return pointers;
}

TEST_F(TableWriterTest, EveryColumnKindIsStoredAsTheViewerReadsIt)
{
    CTableStruct table("Journeys");
    table.AddField("Id", CField::dbLong, 0, CField::ePrimaryKey);
    table.AddField("Ignition", CField::dbBoolean, 0, CField::eNoIndex);
    table.AddField("Distance", CField::dbDouble, 0, CField::eNoIndex);
    table.AddField("Started", CField::dbDate, 0, CField::eNoIndex);
    table.AddField("Rpm", CField::dbLong, 0, CField::eNoIndex);
    table.AddField("Unit", CField::dbText, 50, CField::eNoIndex);
    table.Create(m_database);

    // Items are matched to columns by position, so they are added in the order of the AddField
    // calls.
    CTableEntry row;
    row.AddItem(7);
    row.AddItem(true);
    row.AddItem(12.5);
    row.AddItem(COleDateTime(2005, 3, 1, 8, 30, 5));
    row.AddItem(static_cast<unsigned short>(65535));
    // Holds a quote and a statement that would drop the table if the text were pasted into the
    // SQL; it must come back unchanged as data.
    row.AddItem("x'); DROP TABLE \"Journeys\"; --");
    ASSERT_TRUE(table.FillWithData({&row}, m_database));
    m_database.Close();

    // Joining the columns with || gives NULL if any one of them is NULL, so a single comparison
    // also catches a missing value.
    EXPECT_EQ(Column("SELECT \"Ignition\" || '|' || \"Distance\" || '|' || \"Started\" || '|' || \"Rpm\" || '|' || "
                     "\"Unit\" FROM \"Journeys\""),
              std::vector<std::string>{"1|12.5|2005-03-01 08:30:05|65535|x'); DROP TABLE \"Journeys\"; --"});
    // Item 4 is Rpm, counting from 0. 65535 must not turn into -1 through a signed 16-bit step.
    EXPECT_EQ(row.GetLongItem(4), 65535);
    EXPECT_EQ(row.GetIntegerItem(4), row.GetLongItem(4));
    EXPECT_EQ(row.GetDateTimeItem(3), COleDateTime(2005, 3, 1, 8, 30, 5));
}

TEST_F(TableWriterTest, TextLongerThanItsColumnIsCutInTheRecordAndInTheRow)
{
    CTableStruct table("Names");
    table.AddField("Name", CField::dbText, 10, CField::eNoIndex);
    table.Create(m_database);
    std::vector<std::unique_ptr<CTableEntry>> rows;
    // Fifteen characters are cut to ten, exactly ten stay whole, and an empty text is stored as
    // empty, not as NULL.
    for (const char* text : {"ABCDEFGHIJKLMNO", "0123456789", ""}) {
        rows.push_back(std::make_unique<CTableEntry>());
        rows.back()->AddItem(text);
    }
    ASSERT_TRUE(table.FillWithData(Pointers(rows), m_database));
    m_database.Close();

    EXPECT_EQ(Column("SELECT \"Name\" FROM \"Names\""), (std::vector<std::string>{"ABCDEFGHIJ", "0123456789", ""}));
    // The fill shortens the caller's entry as well, so the record in memory matches the stored
    // row.
    EXPECT_EQ(rows[0]->GetStringItem(0), "ABCDEFGHIJ");
    EXPECT_EQ(rows[1]->GetStringItem(0), "0123456789");
}

TEST_F(TableWriterTest, A16BitColumnLogsValuesItCannotHoldAndStillWritesThem)
{
    CTableStruct table("Counts");
    table.AddField("Small", CField::dbInteger, 0, CField::eNoIndex);
    table.Create(m_database);
    std::vector<std::unique_ptr<CTableEntry>> rows;
    // 40000 lies outside -32768 to 32767, while the other two values are the exact limits and must
    // pass without a message.
    for (int value : {40000, -32768, 32767}) {
        rows.push_back(std::make_unique<CTableEntry>());
        rows.back()->AddItem(value);
    }
    // Counted after the table is created, so only lines logged by the fill make the difference.
    const std::size_t before = LogLines().size();
    ASSERT_TRUE(table.FillWithData(Pointers(rows), m_database));
    m_database.Close();

    const std::list<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("CTableStruct::FillWithData() Field=Small not big enough for 40000"), std::string::npos);
    EXPECT_NE(lines.back().find("ERROR"), std::string::npos);
    EXPECT_EQ(Column("SELECT \"Small\" FROM \"Counts\""), (std::vector<std::string>{"40000", "-32768", "32767"}));
}

TEST_F(TableWriterTest, NoRowsGivesFalseAndTouchesNoDatabase)
{
    CTableStruct table("Empty");
    table.AddField("A", CField::dbLong, 0, CField::eNoIndex);
    // Never opened: an empty fill must return false here rather than throw.
    CDaoDatabase closed;
    EXPECT_FALSE(table.FillWithData({}, closed));
}

TEST_F(TableWriterTest, IndexKindsGiveAPrimaryKeyARequiredIndexOrNone)
{
    CTableStruct first("First");
    first.AddField("Key", CField::dbText, 16, CField::ePrimaryKey);
    first.AddField("Group", CField::dbText, 8, CField::eRequiredIndex);
    first.AddField("Free", CField::dbLong, 0, CField::eNoIndex);
    first.Create(m_database);
    CTableStruct second("Second");  // a like-named indexed column in another table
    second.AddField("Group", CField::dbText, 8, CField::eRequiredIndex);
    second.Create(m_database);
    m_database.Close();

    EXPECT_EQ(Column("SELECT name || ':' || pk || ':' || \"notnull\" FROM pragma_table_info('First')"),
              (std::vector<std::string>{"Key:1:1", "Group:0:1", "Free:0:0"}));
    // Origin c marks an index made by CREATE INDEX and pk the one SQLite adds for the primary key;
    // the required index allows duplicates.
    EXPECT_EQ(Column("SELECT origin || ':' || \"unique\" FROM pragma_index_list('First') ORDER BY origin"),
              (std::vector<std::string>{"c:0", "pk:1"}));
    // SQLite's automatic indexes have no sql text and are filtered out. Index names are shared
    // across the whole database, so the table name in front keeps the two Group indexes from
    // clashing.
    EXPECT_EQ(Column("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
              (std::vector<std::string>{"First.Group", "Second.Group"}));
}

TEST_F(TableWriterTest, DatabaseErrorsReachTheCallerWithNoRowOfTheFillWritten)
{
    CTableStruct table("Keys");
    table.AddField("Key", CField::dbLong, 0, CField::ePrimaryKey);
    table.Create(m_database);
    EXPECT_THROW(table.Create(m_database), CDaoException);  // the table exists

    std::vector<std::unique_ptr<CTableEntry>> rows;
    // The third key repeats the first, so the fill fails after two good rows, which must not
    // remain.
    for (int key : {1, 2, 1}) {
        rows.push_back(std::make_unique<CTableEntry>());
        rows.back()->AddItem(key);
    }
    EXPECT_THROW(table.FillWithData(Pointers(rows), m_database), CDaoException);

    rows.push_back(std::make_unique<CTableEntry>());  // a row without values
    // Removes the repeated key, leaving 1, 2 and the row without values, so the second failure
    // comes from the empty row.
    rows.erase(rows.begin() + 2);
    EXPECT_THROW(table.FillWithData(Pointers(rows), m_database), CDaoException);
    m_database.Close();
    // Neither failed fill may leave a row behind, not even the valid keys 1 and 2.
    EXPECT_TRUE(Column("SELECT \"Key\" FROM \"Keys\"").empty());

    CDaoDatabase closed;
    EXPECT_THROW(table.Create(closed), CDaoException);
}

}  // namespace
