// The next file of a capped log (LogFile.h): the file that a drop writes
// the log's kept lines and its entry into before it takes the log's name.
//
// It is a temporary file beside the log, made at the first drop and after
// that the log the last drop replaced: the two files take turns, so that no
// file is made or removed per drop, and a drop writes over blocks the file
// system has already given and pages already in memory.
//
// Invariants:
// - It is written only while it is not under the log's name, and only
//   from its start, whole, then cut to that length: once under the log's
//   name it holds exactly what was written.
// - Everything here runs on the thread that logs: there is no thread of
//   its own to wait for or to wake.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace log_file {

inline constexpr mode_t kLogFileMode = 0644;

// Appends bytes [from, to) of source to text; false on a read error.
bool ReadRange(int source, off_t from, off_t to, std::string& text);

class NextFile {
public:
    NextFile() = default;
    ~NextFile() { Remove(); }
    NextFile(const NextFile&) = delete;
    NextFile& operator=(const NextFile&) = delete;

    // A next file beside the log of that name, made when there is none
    // (or the one there is belongs to another log); false when none can be made.
    bool Ready(const std::string& logName);

    // Its bytes from the start replaced by `text`, as far as text goes.
    bool WriteOver(std::string_view text);

    // Cut to the length last written (what it held beyond is dropped) and
    // set to append, as a log is written.
    bool Cut();

    // Takes the place of the log open as `logFd` under the log's name.
    // Returns the descriptor now under that name, or -1, with nothing
    // changed, when no rename worked. The replaced log is the next file
    // from now on, or closed where the file system cannot exchange names.
    int TakePlaceOf(int logFd);

    // The next file is removed (the log is closed or named afresh).
    void Remove();

private:
    std::string m_logName;
    std::string m_path;
    int m_fd = -1;
    off_t m_written = 0;  // by the last WriteOver
};

}  // namespace log_file
