#include "platform/archive/ArchiveFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTemporaryNameAttempts = 100;

ArchiveFileResult FileError(const std::string& what, const std::filesystem::path& path, int error)
{
    return {ArchiveFileResult::Status::fileError, CArchiveException::none,
            what + " " + path.string() + ": " + std::strerror(error)};
}

// Runs the caller's function, turning what it throws into a result.
ArchiveFileResult RunGuarded(const std::function<void(CArchive&)>& function, CArchive& archive)
{
    try {
        function(archive);
    } catch (const CArchiveException& e) {
        return {ArchiveFileResult::Status::archiveError, e.GetCause(), e.what()};
    } catch (const std::exception& e) {
        return {ArchiveFileResult::Status::otherError, CArchiveException::none, e.what()};
    }
    return {};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Closes now and reports whether the close succeeded (errno on failure).
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// Creates a new file beside path that no one else uses.
int CreateTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = path;
        temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A replaced file keeps its permissions; a new one gets the usual 0666 less
// the umask from open.
void KeepPermissions(const std::filesystem::path& path, int fd)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        ::fchmod(fd, info.st_mode & 07777);
}

// Makes the rename itself durable; the file is complete either way.
void SyncFolder(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

ArchiveFileResult WriteReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path temporary;
    FileDescriptor file(CreateTemporaryBeside(path, temporary));
    if (file.Get() < 0)
        return FileError("Error creating a temporary file for", path, errno);
    KeepPermissions(path, file.Get());

    if (!WriteAll(file.Get(), bytes.data(), bytes.size()) || ::fsync(file.Get()) != 0 || !file.Close()) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FileError("Error writing", temporary, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FileError("Error replacing", path, error);
    }
    SyncFolder(path);
    return {};
}

}  // namespace

ArchiveFileResult SaveArchiveToFile(const std::filesystem::path& path,
                                    const std::function<void(CArchive&)>& write)
{
    CArchive archive;
    if (ArchiveFileResult result = RunGuarded(write, archive); !result)
        return result;
    return WriteReplacing(path, archive.GetBytes());
}

ArchiveFileResult LoadArchiveFromFile(const std::filesystem::path& path,
                                      const std::function<void(CArchive&)>& read)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return FileError("Error opening", path, errno);
    std::vector<uint8_t> bytes;
    if (!ReadAll(file.Get(), bytes))
        return FileError("Error reading", path, errno);
    file.Close();

    CArchive archive(std::move(bytes));
    return RunGuarded(read, archive);
}

}  // namespace platform
