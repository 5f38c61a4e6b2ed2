/*
 * Makes one attempt to lock a file without waiting and holds the lock through the open descriptor
 * until destruction. O_CLOEXEC keeps programs started from this one from inheriting that
 * descriptor and prolonging the lock.
 */
#include "kovra/app/SingleInstanceGuard.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kovra {

std::filesystem::path CSingleInstanceGuard::LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    std::error_code error;
    auto temporary = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temporary;
}

CSingleInstanceGuard::CSingleInstanceGuard(const std::filesystem::path& lockFile)
{
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        return;
    }
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // Only EWOULDBLOCK means another holder; after other flock errors m_first stays true and the
    // destructor closes the descriptor.
    if (result != 0 && errno == EWOULDBLOCK) {
        m_first = false;
        ::close(m_fd);
        m_fd = -1;
    }
}

CSingleInstanceGuard::~CSingleInstanceGuard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace kovra
