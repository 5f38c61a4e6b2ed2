// Fuzz support: SQLite database files kept in memory under their own names.
//
// A target that writes a database for every input and hands its path to the
// code under test spends most of an input in the file system: SQLite locks
// the file (fcntl) and looks for a hot journal (stat) around every statement
// the reader runs, and the file is made and removed each time. With SQLite's
// "memdb" file system made the default, a database opened under a path
// beginning with "/" lives in memory and is shared by every connection of
// the process that opens the same path, so the writer and the code under
// test meet on it exactly as on a file, with no system call. The code under
// test runs unchanged (it may check that the path names a file: an empty
// file stays there for it).
//
// Invariants: MemoryDatabaseFilesByDefault runs after
// SqliteMemoryOffTheSanitizer and before SQLite is otherwise used (later
// calls do nothing). A memory database lives while a connection to it is
// open: CMemoryDatabaseFile holds one for the life of an input, and the
// next input starts from an empty database. Header only, like the rest of
// the fuzz support.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace platform::fuzz {

inline void MemoryDatabaseFilesByDefault()
{
    static const bool made = [] {
        sqlite3_vfs* memory = sqlite3_vfs_find("memdb");
        // Without it every database would be a file again: the target would
        // run, slowly, so it says so instead.
        if (memory == nullptr || sqlite3_vfs_register(memory, 1) != SQLITE_OK)
            std::abort();
        return true;
    }();
    (void)made;
}

// An open connection to the memory database `path`, so that it outlives
// the connections the input opens and closes; closing it frees the memory.
class CMemoryDatabaseFile {
public:
    explicit CMemoryDatabaseFile(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~CMemoryDatabaseFile() { sqlite3_close_v2(m_db); }
    CMemoryDatabaseFile(const CMemoryDatabaseFile&) = delete;
    CMemoryDatabaseFile& operator=(const CMemoryDatabaseFile&) = delete;

private:
    sqlite3* m_db = nullptr;
};

}  // namespace platform::fuzz
