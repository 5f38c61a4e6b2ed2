/*
 * Switches off SQLite's heap counting; any result but SQLITE_OK means refusal.
 */
#include "platform/database/SqliteSettings.h"

#include <sqlite3.h>

namespace platform {

bool TurnOffSqliteMemoryStatistics()
{
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

}  // namespace platform
