// One capped log file kept open between entries: what the application log
// writes through, and how it reads a log file back.
//
// The cap (at most 550 lines; an entry to a full file first drops its 50
// oldest) is kept without making a file per drop. Beside the log lies a
// "next file" (a temporary file of this process): made at the first drop,
// and after that the log the last drop replaced. The entry that finds the
// log full writes the lines the drop keeps and itself over the next file's
// start, cuts it to that length and exchanges the two files' names: the
// two files take turns. The kept lines are held in memory from when they
// were written (those the file held when it was opened are read from it
// once), and the write goes over blocks the file system has given already
// and pages still in memory, so that a drop costs a write of the kept
// lines, a cut and a rename, all on the thread that logs: waking a thread
// to do it costs that thread more than the work itself.
//
// Invariants:
// - A reader sees a whole log at any moment, and after a crash at any step:
//   the old file or the new one, each of whole lines. The log itself is
//   only ever appended to in whole lines, or replaced by a rename; the next
//   file is written only while it is not under the log's name. A reader
//   still reading a log that a drop replaced has until the next drop
//   before it is written over.
// - An entry is in the log when Add returns true: appended to it, or in the
//   next file that was renamed over it.
// - The next file is removed whenever the log is opened afresh or closed.
//   The process's end or a crash leaves it as a stale temporary file, which
//   the next process to use the log removes.
// - Everything runs on the thread that calls: files are made, written,
//   renamed and removed only there, so that a folder never changes under
//   someone who removes it after the last entry.
// - A log whose lines are not known to the byte (over the cap when opened,
//   changed under the log while it was read) or whose next file could not
//   be written is brought to the cap by one rewrite of the whole file.
// - What is held in memory is at most twice the log's own bytes (a full
//   log of the longest lines is about 620 KB).
// - Not thread-safe: the caller serialises Add and Forget.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // The steps of the entry that drops the oldest lines, in order: the
    // next file made or found, the kept lines and the entry written over
    // its start, the file cut to their length, the names exchanged.
    enum class SwapStep { NextFileReady, LinesWritten, Cut, Renamed };

    CLogFile();
    ~CLogFile();  // removes the next file
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Appends the entry (without its CR LF) to the log of that name; false
    // when the file cannot be opened or written.
    bool Add(const std::string& name, std::string_view entry);

    // The next entry opens and counts the file afresh, even under the same name.
    void Forget();

    // Called at each step of a swap, on the thread that takes it, so that a
    // test can end the process there as a crash would.
    void SetStepObserver(std::function<void(SwapStep)> observer);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
