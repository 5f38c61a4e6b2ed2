// The program's SQLite settings: memory statistics turned off before SQLite
// starts keep no count of its heap; asked once SQLite runs, the setting is
// refused and SQLite goes on as it was.
#include "platform/database/SqliteSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The heap SQLite counts across a statement that holds a large value.
sqlite3_int64 CountedAcrossALargeValue()
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT randomblob(1000000)", -1, &statement, nullptr), SQLITE_OK);
    const sqlite3_int64 before = sqlite3_memory_used();
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const sqlite3_int64 counted = sqlite3_memory_used() - before;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return counted;
}

TEST(SqliteSettingsTest, MemoryStatisticsAreOffWhenTurnedOffBeforeSQLiteStarts)
{
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_TRUE(platform::TurnOffSqliteMemoryStatistics());
    EXPECT_EQ(CountedAcrossALargeValue(), 0);
    EXPECT_FALSE(platform::TurnOffSqliteMemoryStatistics());  // SQLite runs now
    EXPECT_EQ(CountedAcrossALargeValue(), 0);

    // SQLite's own default again, which counts.
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1), SQLITE_OK);
    EXPECT_GE(CountedAcrossALargeValue(), 1000000);
}

}  // namespace
