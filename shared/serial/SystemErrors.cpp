/*
 * Turns the errno of a failed call into a Windows code for callers to compare and, separately,
 * into a text for the user, and words the failures known only by such a code.
 */
#include "shared/serial/SystemErrors.h"

#include <cerrno>
#include <cstring>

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
    // Any errno missing from the table, ENOSPC for one, ends here as 31, so an unknown failure
    // can't be read as kSuccess.
    return kGenFailure;
}

std::string SystemErrorReason(int error)
{
    // On Linux EWOULDBLOCK equals EAGAIN, whose system text speaks only of a resource being
    // temporarily unavailable.
    if (error == EWOULDBLOCK) {
        return "The device is in use by another program";
    }
    // The text may lie in this local array, so it is copied into a string before the function
    // returns.
    char buffer[256] = {};
    // The GNU strerror_r gives its text, which may not be the buffer.
    std::string reason = ::strerror_r(error, buffer, sizeof buffer);
    if (error == EACCES || error == EPERM) {
        reason += ": your user may not open this device. Add the user to the group that owns it, on Debian "
                  "'dialout' (sudo adduser $USER dialout), then log out and in again";
    }
    return reason;
}

std::string ReasonOfCode(unsigned long code)
{
    switch (code) {
    case kWriteFault: return "The device took only part of the data";
    case kInvalidParameter: return "The device does not take this rate or framing";
    case kTimeout: return "The device took nothing before the deadline";
    // Codes without a sentence of their own still show their number: 31 gives "System error 31".
    default: return "System error " + std::to_string(code);
    }
}

// Takes the errno, not the mapped code: ENXIO and ENODEV share kFileNotFound with ENOENT, and EIO
// shares kGenFailure with every unlisted errno.
bool MeansDeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

}  // namespace serial_errors
