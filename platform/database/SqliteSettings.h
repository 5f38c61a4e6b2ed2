// Process-wide SQLite settings made once, before the program's first use of
// SQLite on any thread.
//
// SQLite keeps statistics of its heap use by default, and takes one global
// mutex around every allocation to keep them: two threads building databases
// at the same time then wait on each other at every malloc. Nothing in the
// program reads those statistics (sqlite3_memory_used, sqlite3_status) or
// sets a heap limit, which are what need them, so they are turned off.
//
// Invariant: called while no other thread uses SQLite. Once SQLite has been
// initialised the call is refused by SQLite and changes nothing, which is
// harmless: the statistics then stay on.
#pragma once

namespace platform {

// True when SQLite took the setting (false after SQLite was initialised).
bool TurnOffSqliteMemoryStatistics();

}  // namespace platform
