// The file operations of the log database, in one place.
//
// Every change the log database makes to a file (a write, a truncation, a
// flush to the disk, a rename, a removal) goes through these functions, so
// that the order of changes that keeps the store whole after a crash can be
// read here and in the callers, and so that one hook sees each change before
// it happens (a crash test stops the process there).
//
// The record scanner walks the stored records of a byte range read from a
// file: it gives each record with its file offset and says whether the range
// ended cleanly or at a record it could not read (unknown class id, short
// record).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "comms/messages/Message.h"
#include "platform/files/ExclusiveFile.h"

namespace NOrbelDatabase {

// Called before every change to a file of the store; null for none.
using FileChangeHook = void (*)();
void SetFileChangeHook(FileChangeHook hook);

}  // namespace NOrbelDatabase

namespace logdb {

void BeforeFileChange();

bool WriteAt(platform::ExclusiveFile& file, std::uint64_t offset, std::string_view bytes);
bool TruncateTo(platform::ExclusiveFile& file, std::uint64_t length);
bool SyncFile(platform::ExclusiveFile& file);
// Renames and flushes the folder; false (logged) on failure.
bool RenameFile(const std::string& from, const std::string& to);
// Removes a file when it exists and flushes the folder; false when it
// exists and cannot be removed.
bool RemoveFile(const std::string& path);
// Replaces a small file whole: a reader sees the old or the new content.
bool ReplaceFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

// The bytes from `from` to the end of the file; nullopt on a read error.
std::optional<std::string> ReadFrom(platform::ExclusiveFile& file, std::uint64_t from);
// The bytes of [from, to) (to the end when the file is shorter).
std::optional<std::string> ReadRange(platform::ExclusiveFile& file, std::uint64_t from, std::uint64_t to);

// A damaged file is kept: moved aside, or copied aside when the store still
// works from it. Both log an error, note the file for the user's start-up
// list of files set aside, and give the new name (empty on failure).
std::string MoveFileAside(const std::string& path, const char* why);
std::string CopyFileAside(const std::string& path, const char* why);

// The stored form of a record (class id, then the record) as bytes.
std::string StoredBytes(const CMessage& record);

// Walks the stored records of `bytes`, which start at file offset `base`.
class RecordScanner {
public:
    enum class Stop { None, End, Unreadable };

    RecordScanner(std::string_view bytes, std::uint64_t base) : m_bytes(bytes), m_base(base) {}

    // The next record (in `placement` when given), or null at the end of the
    // bytes or at a record that cannot be read (see GetStop).
    MessagePtr Next(CMessagePlacement* placement = nullptr);
    // The file offset of the next record to read (of the unreadable one
    // after a stop there).
    std::uint64_t Offset() const { return m_base + m_position; }
    // The file offset of the record Next gave last.
    std::uint64_t LastOffset() const { return m_base + m_last; }
    std::size_t LastSize() const { return m_position - m_last; }
    Stop GetStop() const { return m_stop; }

private:
    std::string_view m_bytes;
    std::uint64_t m_base;
    std::size_t m_position = 0;
    std::size_t m_last = 0;
    Stop m_stop = Stop::None;
};

}  // namespace logdb
