// One capped log file kept open between entries: what the application log
// writes through, and how it reads a log file back.
//
// The cap (at most 550 lines; an entry to a full file first drops its 50
// oldest) is kept without rewriting the file on the thread that logs. A
// "next file" beside the log (a temporary file of this process) holds the
// lines the next drop keeps, the log's from its 51st on: a writer thread of
// the log's own copies them into it once the log holds 500 lines (at once
// after each drop, which leaves 501). The entry that finds the log
// full copies the lines written since (at most 50), appends itself there
// and exchanges the two files' names: a short copy, an append and a
// rename, where the whole file used to be read and written again. The
// replaced log, now under the next file's name, is emptied by the writer
// and becomes the next file: the two files take turns.
//
// Invariants:
// - A reader sees a whole log at any moment, and after a crash at any step:
//   the old file or the new one, each of whole lines. The log itself is
//   only ever appended to in whole lines, or replaced by a rename.
// - An entry is in the log when Add returns true: appended to it, or in the
//   next file that was renamed over it.
// - The next file holds nothing but a copy of the log's own bytes from its
//   51st line on, in order, or a replaced log about to be emptied; it is
//   removed whenever the log is opened afresh. The process's end or a crash
//   leaves it as a stale temporary file, which the next process to use the
//   log removes.
// - Files are made, renamed and removed only on the thread that logs; the
//   writer only writes into open files and closes them, so that a folder
//   never changes under someone who removes it after the last entry.
// - A log whose lines are not known to the byte (over the cap when opened,
//   changed under the log while it was read) or whose next file could not
//   be kept is brought to the cap by one rewrite on the logging thread.
// - Not thread-safe by itself: the caller serialises Add and Forget; the
//   writer thread shares only the next file's state, under a lock of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The log as read: its lines without their CR LF, oldest first, empty lines
// skipped (another program may have written them; they end nothing).
struct CLogContent {
    std::vector<std::string> lines;
    // Where each line begins in the file; empty when the file held more
    // than was read.
    std::vector<off_t> starts;
    bool beyondTheCap = false;  // the file held more than was read
    bool endsInLineFeed = true;
    off_t bytes = 0;            // of the file, as read
};

// The file's lines, at most the tail that a full log of the longest lines
// takes; nullopt when it cannot be read.
std::optional<CLogContent> ReadLogFile(const std::string& name);

class CLogFile {
public:
    static constexpr std::size_t kMaxLines = 550;
    static constexpr std::size_t kDroppedWhenFull = 50;
    // The longest line the log writes (date, time, level, a user name of
    // 80 characters, a message of 1,023, four tabs, CR LF).
    static constexpr std::size_t kMaxLineBytes = 8 + 5 + 5 + 80 + 1023 + 4 + 2;

    // The steps of the entry that drops the oldest lines, in order.
    enum class SwapStep { NextFileTaken, RemainderCopied, EntryAppended, Renamed };

    CLogFile();
    ~CLogFile();  // stops the writer thread and removes the next file
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Appends the entry (without its CR LF) to the log of that name; false
    // when the file cannot be opened or written.
    bool Add(const std::string& name, const std::string& entry);

    // The next entry opens and counts the file afresh, even under the same name.
    void Forget();

    // Called at each step of a swap, on the thread that takes it, so that a
    // test can end the process there as a crash would.
    void SetStepObserver(std::function<void(SwapStep)> observer);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
