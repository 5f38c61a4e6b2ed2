// The next file of a capped log (LogFile.h), the writer thread that keeps
// it up to date, and the file operations the log's drop uses.
//
// The log's thread says where the kept lines begin and how far the log has
// grown (Follow); the writer copies into the next file on its own thread,
// over the old lines of a replaced log; the drop takes the file over
// (Take) and hands back the log it replaced, now under the next file's
// name, as the next file to be (Keep): the two files take turns, so that
// no file is made or removed per drop.
//
// Invariants:
// - Every change of a folder (making or removing the next file) is made on
//   the log's thread, under its lock; the writer only writes into open
//   files and closes them.
// - Follow, Take, Keep and Drop wait for a copy in progress, so that the
//   writer's descriptors never change under it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace log_file {

inline constexpr mode_t kLogFileMode = 0644;

// Appends bytes [from, to) of source to text; false on a read error.
bool ReadRange(int source, off_t from, off_t to, std::string& text);

// Removes the file's name (when given) and closes it; both are cleared.
void CloseAndRemove(int& fd, std::string& path);

// Puts `next` under the log's name at once, the old log going under the
// next file's name (true) or away (false, where the file system cannot
// exchange two names); nullopt when neither worked.
std::optional<bool> PutInPlace(const std::string& next, const std::string& log);

// A fresh temporary file beside the log, open to read and append; -1 (and
// no path) on failure.
int CreateNextFile(const std::string& logName, std::string& path);

class NextFile {
public:
    NextFile() = default;
    ~NextFile();  // stops the writer and removes the next file
    NextFile(const NextFile&) = delete;
    NextFile& operator=(const NextFile&) = delete;

    // The next file is to hold the log's bytes from `from` on, read through
    // `source` (the log's own descriptor, lent until the next Take or Drop:
    // the log closes it only after those). Copies up to `end` on the
    // writer's thread. The file is made here when there is none.
    void Follow(const std::string& logName, int source, off_t from, off_t end);

    struct Taken {
        int fd = -1;
        std::string path;
        std::pair<dev_t, ino_t> identity;  // of the file
        off_t copiedTo = 0;  // the log's bytes before this are in it
        bool stale = false;  // it still holds an earlier log: to be emptied first
    };

    // The next file as far as it was copied, now the caller's; nullopt when
    // none follows the log or it could not be kept.
    std::optional<Taken> Take();

    // The file under `path` (the log a swap replaced) is the next file now.
    void Keep(int fd, std::string path, std::pair<dev_t, ino_t> identity);

    // A file to close on the writer's thread (a log a swap removed): freeing
    // a file's blocks costs more than a line.
    void Dispose(int fd);

    // Nothing follows the log any more and the next file is removed.
    void Drop();

private:
    void StartWriter();
    void CloseSource() { m_source = -1; }  // lent: the log closes it
    void DropLocked();
    bool HasWork() const;

    // The writer thread: closes what it was given, and copies whatever the
    // log has that the next file lacks (over a stale one's old lines).
    void Run();

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::thread m_writer;
    bool m_stop = false;
    bool m_busy = false;    // the writer works with the descriptors below
    bool m_failed = false;  // the next file could not be made or written
    bool m_stale = false;   // the next file holds an earlier log
    std::string m_logName;
    int m_source = -1;      // reads the log (lent by it)
    int m_fd = -1;          // the next file
    std::pair<dev_t, ino_t> m_identity;
    std::string m_path;
    off_t m_copiedTo = 0;   // the log's bytes before this are in the next file
    off_t m_wanted = 0;     // how far the log has grown
    std::vector<int> m_toClose;
};


}  // namespace log_file
