#include "platform/files/DamagedFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char* kDamagedSuffix = ".damaged-";
constexpr int kMaxSameSecond = 100;

std::string LocalTimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

constexpr std::size_t kCopyChunk = 1 << 20;

// Copies [from, to) of `in` to the same offsets of `out`.
bool CopyRange(int in, int out, off_t from, off_t to, std::vector<char>& buffer)
{
    while (from < to) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(in, buffer.data(), want, from);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (::lseek(out, from, SEEK_SET) != from || !WriteAll(out, {buffer.data(), static_cast<std::size_t>(got)}))
            return false;
        from += got;
    }
    return true;
}

// Copies the regular file `in` to the new file `out` with its holes: only
// the ranges that hold data are read and written, so a sparse file of
// gigabytes costs its data, not its length.
bool CopyKeepingHoles(int in, int out)
{
    const off_t size = ::lseek(in, 0, SEEK_END);
    if (size < 0 || ::ftruncate(out, size) != 0) return false;
    std::vector<char> buffer(kCopyChunk);
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // only a hole to the end
            data = at;                  // no hole support: copy it all
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) hole = size;
        if (!CopyRange(in, out, data, hole, buffer)) return false;
        at = hole;
    }
    return ::fsync(out) == 0;
}

// The first damaged name of `path` not taken; empty when every one is.
std::filesystem::path FreeDamagedName(const std::filesystem::path& path, const std::string& stamp)
{
    const std::string stem = path.string() + kDamagedSuffix + (stamp.empty() ? LocalTimeStamp() : stamp);
    std::filesystem::path aside = stem;
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        if (n > kMaxSameSecond) {
            return {};
        }
        aside = stem + "-" + std::to_string(n);
    }
    return aside;
}

}  // namespace

std::filesystem::path CopyDamagedFileAside(const std::filesystem::path& path, const std::string& stamp)
{
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return {};
    const std::filesystem::path copy = TemporaryPathFor(path);
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool copied = out >= 0 && CopyKeepingHoles(in, out);
    if (out >= 0) copied = ::close(out) == 0 && copied;
    ::close(in);
    const std::filesystem::path aside = copied ? FreeDamagedName(path, stamp) : std::filesystem::path();
    if (aside.empty() || ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
        ::unlink(copy.c_str());
        return {};
    }
    return aside;
}

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const std::string& stamp)
{
    const std::filesystem::path aside = FreeDamagedName(path, stamp);
    if (aside.empty()) return {};
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    return error ? std::filesystem::path() : aside;
}

}  // namespace platform
