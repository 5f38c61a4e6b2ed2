// The application log: one small text file that every thread appends to.
//
// Each entry is one line of five tab-separated fields: local date "%d-%m-%y",
// local time "%H:%M", level ("INFO", "ERROR", "WARN", "???"), the process's
// user name and the message (at most 1,023 characters; its trailing white
// space removed, then cut before its first line feed). Lines end in CR LF.
//
// Invariants:
// - The file never holds more than 550 lines: adding to a file of 550 lines
//   first drops its 50 oldest. The drop writes the lines it keeps and the
//   entry over the file the last drop replaced and exchanges the two
//   files' names, so that it costs a write of the kept lines and a rename
//   rather than a rewrite of the log (LogFile.h). A file far over the
//   cap (written by an older program) is brought back in one rewrite to its
//   newest 500 lines and the entry; only its tail, as much as 550 of the
//   longest lines take, is ever read, so memory and time stay bounded
//   whatever the file's size.
// - A reader, and a crash at any moment, finds the old file or the new one
//   whole; an entry for which AddToLog returned true is in the file.
// - Empty lines (another program's) are skipped when reading; they end
//   nothing and count for nothing.
// - Every call holds one process-wide lock, so entries of concurrent threads
//   neither interleave nor get lost in a drop.
// - The file stays open; each entry is one append written through at once.
//   Once it was moved, removed, replaced or resized by another program (its
//   identity or size under the name changed) it is opened and read afresh,
//   looked at every kIdentityCheckInterval rather than per entry (entries of
//   that moment still go to the file as it was) and before every drop.
//   Naming the log, even by the same name (SetLogFileName), opens and
//   counts it afresh.
// - No failure escapes: a file that cannot be opened gives false.
// - A log named "/dev/null" keeps nothing and touches no file (fuzz targets).
#pragma once

#include "platform/archive/Object.h"

#include <cstddef>
#include <list>
#include <string>

// All members are static; the class is an object only so that it can be
// created by its run-time class name.
class CLog : public CObject {
    DECLARE_SERIAL(CLog)

public:
    CLog() = default;
    ~CLog() override = default;

    enum Level : int { Info = 0, Error = 1, Warning = 2 };

    static constexpr std::size_t s_nMaxLines = 550;
    static constexpr std::size_t s_nLinesDroppedWhenFull = 50;
    static constexpr std::size_t s_nMaxMessage = 1023;

    // Formats printf-style and appends one entry; false when the file cannot
    // be opened.
    static bool AddToLog(int level, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    static void SetLogFileName(std::string name);
    static std::string GetLogFileName();

    // Appends every line of the file, oldest first, to lines (not emptied
    // first); false when the file cannot be opened. Of a file far over the
    // cap only the lines of its tail are given.
    static bool ReadFromLog(std::list<std::string>& lines);

private:
    static std::string s_strLogFileName;
};
