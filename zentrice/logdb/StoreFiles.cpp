/*
 * Wraps the file changes of the store so that a hook runs ahead of them, and reads byte ranges
 * back as records. A rename or removal is followed by a flush of the folder, whereas WriteAt() and
 * TruncateTo() flush nothing, so their callers must call SyncFile() once the changes belong
 * together. Failures come back as false, nullopt or an empty name, and callers have to check them.
 * RecordScanner works on bytes already in memory, usually those from ReadFrom() or ReadRange().
 */
#include "zentrice/logdb/StoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "platform/files/DamagedFile.h"
#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/places/UserDataFile.h"

namespace {

// Atomic, so the hook can be set on one thread while another is changing files.
std::atomic<NOrbelDatabase::FileChangeHook> s_hook{nullptr};
constexpr std::size_t kReadPiece = 1 << 20;

// A rename or removal changes the folder's entries, which may be lost in a crash until the folder
// itself is flushed. This is a best effort: a folder that cannot be opened is skipped and the
// caller is not told.
void SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The flush counts as a change of its own, so a successful rename or removal calls the
        // hook twice.
        logdb::BeforeFileChange();
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace NOrbelDatabase {

void SetFileChangeHook(FileChangeHook hook) { s_hook = hook; }

}  // namespace NOrbelDatabase

namespace logdb {

void BeforeFileChange() {
    // Loaded once, so the pointer tested is the one called even if the hook is replaced meanwhile.
    if (const NOrbelDatabase::FileChangeHook hook = s_hook.load()) {
        hook();
    }
}

bool WriteAt(platform::ExclusiveFile& file, std::uint64_t offset, std::string_view bytes) {
    BeforeFileChange();
    return file.Seek(static_cast<std::int64_t>(offset)).has_value() && file.Write(bytes);
}

bool TruncateTo(platform::ExclusiveFile& file, std::uint64_t length) {
    BeforeFileChange();
    return file.Truncate(length);
}

bool SyncFile(platform::ExclusiveFile& file) {
    BeforeFileChange();
    return file.Sync();
}

bool RenameFile(const std::string& from, const std::string& to) {
    BeforeFileChange();
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Rename %s to %s failed: %s", from.c_str(), to.c_str(),
                       error.message().c_str());
        return false;
    }
    SyncFolderOf(to);
    return true;
}

bool RemoveFile(const std::string& path) {
    // A missing file counts as removed, so a clean-up that was interrupted can simply be repeated.
    if (!FileExists(path)) {
        return true;
    }
    BeforeFileChange();
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Remove %s failed: %s", path.c_str(), error.message().c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    BeforeFileChange();
    if (!platform::WriteFileAtomically(path, bytes)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    // An error while asking gives false rather than an exception, so a path that cannot be
    // examined counts as missing.
    return !path.empty() && std::filesystem::exists(path, error);
}

std::optional<std::string> ReadRange(platform::ExclusiveFile& file, std::uint64_t from, std::uint64_t to) {
    const std::optional<std::uint64_t> size = file.Size();
    if (!size || !file.Seek(static_cast<std::int64_t>(from))) {
        return std::nullopt;
    }
    // Reading 4,000 to 5,000 of a file of 4,600 bytes gives 600 bytes. A start at or past the end
    // gives an empty string, which callers can tell from the nullopt of an error; that test also
    // keeps the subtraction below from wrapping.
    const std::uint64_t end = std::min(to, *size);
    std::string bytes;
    if (end <= from) {
        return bytes;
    }
    bytes.resize(static_cast<std::size_t>(end - from));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(kReadPiece, bytes.size() - done);
        const std::optional<std::size_t> got = file.Read(bytes.data() + done, piece);
        if (!got) {
            return std::nullopt;
        }
        // The file ended earlier than its size promised; what was read is returned, cut to its
        // real length.
        if (*got == 0) {
            break;
        }
        done += *got;
    }
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> ReadFrom(platform::ExclusiveFile& file, std::uint64_t from) {
    return ReadRange(file, from, UINT64_MAX);
}

std::string MoveFileAside(const std::string& path, const char* why) {
    BeforeFileChange();
    const std::string aside = platform::MoveDamagedFileAside(path).string();
    CLog::AddToLog(CLog::Error, "NOrbelDatabase %s: %s moved aside as %s", why, path.c_str(),
                   aside.empty() ? "(failed)" : aside.c_str());
    // Noted only when there is a new name to show.
    if (!aside.empty()) NoteFileSetAside(path, aside);
    return aside;
}

std::string CopyFileAside(const std::string& path, const char* why) {
    const std::string aside = platform::CopyDamagedFileAside(path).string();
    CLog::AddToLog(CLog::Error, "NOrbelDatabase %s: %s kept as %s", why, path.c_str(),
                   aside.empty() ? "(failed)" : aside.c_str());
    if (!aside.empty()) NoteFileSetAside(path, aside);
    return aside;
}

std::string StoredBytes(const CMessage& record) {
    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    return std::string(reinterpret_cast<const char*>(stored.data()), stored.size());
}

MessagePtr RecordScanner::Next(CMessagePlacement* placement) {
    if (m_position >= m_bytes.size()) {
        m_stop = Stop::End;
        return nullptr;
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    const std::uint8_t* cursor = begin + m_position;
    MessagePtr message = CMessage::CreateMessageFromBuffer(cursor, begin + m_bytes.size(), placement);
    // The position stays at the unreadable record, so Offset() names it and another call tries the
    // same bytes again.
    if (!message) {
        m_stop = Stop::Unreadable;
        return nullptr;
    }
    m_last = m_position;
    // The factory has moved the cursor past the record, so LastSize() includes the class id as
    // well as the record.
    m_position = static_cast<std::size_t>(cursor - begin);
    return message;
}

}  // namespace logdb
