#include "shared/serial/SystemErrors.h"

#include <cerrno>

namespace serial_errors {

unsigned long SystemErrorFromErrno(int error)
{
    static constexpr struct {
        int error;
        unsigned long code;
    } kTable[] = {
        {0, kSuccess},
        {ENOENT, kFileNotFound},
        {ENOTDIR, kFileNotFound},
        {ENXIO, kFileNotFound},
        {ENODEV, kFileNotFound},
        {EMFILE, kTooManyOpenFiles},
        {ENFILE, kTooManyOpenFiles},
        {EACCES, kAccessDenied},
        {EPERM, kAccessDenied},
        {EBUSY, kAccessDenied},
        {EWOULDBLOCK, kAccessDenied},   // an exclusive lock held elsewhere: in use
        {EBADF, kInvalidHandle},
        {ENOMEM, kNotEnoughMemory},
        {EIO, kGenFailure},
        {ENOTTY, kNotSupported},
        {ENOSYS, kNotSupported},
        {EOPNOTSUPP, kNotSupported},
        {EINVAL, kInvalidParameter},
        {EINTR, kOperationAborted},
        {ECANCELED, kOperationAborted},
        {ETIMEDOUT, kTimeout},
    };
    for (const auto& entry : kTable) {
        if (entry.error == error) {
            return entry.code;
        }
    }
    return kGenFailure;
}

}  // namespace serial_errors
