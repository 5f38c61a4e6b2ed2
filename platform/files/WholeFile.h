// Reading and replacing a whole file at once.
//
// WriteFileAtomically is how the system replaces a small file it must never
// lose (settings, indexes): the new content goes to a temporary file in the
// same folder, is flushed to the disk and renamed over the old name, and the
// folder is flushed so the rename itself survives a power cut.
//
// Invariants:
// - A reader sees either the old file or the complete new one, never a mix.
// - A replaced file keeps its permissions; a new one gets 0666 less the umask.
//   A caller that gives a mode (a file holding secrets) gets exactly that
//   mode, also on a replaced file, from the moment the new content exists.
// - On any failure before the rename the old file is untouched, no temporary
//   file is left and the result is false. True means the new content is on
//   the disk. (Only when flushing the folder fails after the rename is the
//   result false with the new content already in place.)
// - A process killed during a save leaves its temporary file behind. The
//   temporary names carry the writer's pid, and the first read or write of a
//   file in a process removes the temporaries of that file whose writer no
//   longer runs; those of running processes are never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How far a replacement is flushed before the call returns: to the disk,
// file and folder (the rule), or not at all, for a file whose loss in a
// power cut costs nothing that matters and which is replaced so often that
// the flushes would cost far more than the writes (the application log). A
// reader still sees the old or the new file whole either way. Without the
// flush, a file that exists is replaced by swapping the two names: renaming
// over a file makes some file systems (ext4) write the new file's data out
// first, which holds the caller for as long as the disk is busy.
enum class Flush { ToDisk, None };

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt, Flush flush = Flush::ToDisk);

// The outcome of a write with, when it failed, the step and the system's
// reason in words a user can act on ("it cannot be written: No space left
// on device").
struct FileWrite {
    bool written = false;
    std::string reason;
    int error = 0;  // errno of the step that failed
    explicit operator bool() const { return written; }
    // The disk, or the user's quota on it, has no room left.
    bool OutOfSpace() const;
};
// WriteFileAtomically, saying why it failed.
FileWrite ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::optional<std::filesystem::perms> mode = std::nullopt,
                                Flush flush = Flush::ToDisk);

// Why no file can be made in `folder` (the system's reason, as
// ReplaceFileAtomically words it); nullopt when one can. Tried by making
// and removing an empty temporary file, so it answers for this user and
// this mount as they are now (read-only mounts included); a full disk still
// takes an empty file, so a folder is not refused for a disk that fills.
std::optional<std::string> WhyFolderIsNotWritable(const std::filesystem::path& folder);
// Whether a file can be written in `folder` now, and if not why: a block is
// written to a temporary file, flushed and removed, so a disk with no room
// left is found too (FileWrite::OutOfSpace).
FileWrite TryWritingIn(const std::filesystem::path& folder);

// More than any file the program reads whole: a path that yields more (a
// file grown without end, a sparse file of gigabytes) is refused, not read.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t {1} << 30;

// The outcome of a whole-file read; when it failed, the reason in words a
// user can act on: the system's ("Permission denied"), what the path is
// instead of a file ("it is a named pipe (FIFO), not a file", "it is a
// link to /dev/zero, which is a character device, not a file"), or that it
// holds more than the limit.
struct WholeFileRead {
    bool read = false;
    std::string reason;
    int error = 0;  // errno of the failure; EINVAL not a regular file, EFBIG over the limit
    explicit operator bool() const { return read; }
};

// The whole content of a regular file, at most maxBytes, into `into`
// (emptied on failure). Only regular files are read: the path is opened
// without blocking and asked what it is before anything is read, so a
// named pipe or a device never holds the caller.
WholeFileRead ReadRegularFile(const std::filesystem::path& path, std::string& into,
                              std::size_t maxBytes = kMaxWholeFileBytes);
WholeFileRead ReadRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& into,
                              std::size_t maxBytes = kMaxWholeFileBytes);

// The whole content of a regular file; nullopt (errno set) when it is
// missing, unreadable, not a regular file or larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = kMaxWholeFileBytes);

// The last maxBytes bytes of a file (all of it when shorter), so that a file
// grown far too large is read with bounded memory; nullopt when it is
// missing, not a regular file or unreadable.
struct FileTail {
    std::string bytes;
    bool wholeFile = true;  // false: the file holds more before bytes
};
std::optional<FileTail> ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes);

// A fresh name beside `path` for a temporary file of this process, in the
// form RemoveStaleTemporaryFiles knows, for writers that build a file by
// other means and rename it into place.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Removes the temporary files a save of `path` left in processes that no
// longer run; returns how many. The reads and writes above call it on their
// first use of a path.
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& path);

}  // namespace platform
