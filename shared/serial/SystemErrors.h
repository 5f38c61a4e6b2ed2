// The system error codes the serial device reports and returns.
//
// Callers of the serial device see Windows system error codes (0 for
// success): they log them, compare them with the codes named here, and the
// stored reports carry them. The device runs on Linux, so every failing
// call's errno is mapped onto those codes in one table
// (SystemErrorFromErrno); an errno the table does not know becomes
// ERROR_GEN_FAILURE.
//
// The codes are for comparing, not for telling: what the user reads is the
// system's own reason for the errno (SystemErrorReason), with what to do
// where the user can mend it (a device the user may not open), or the
// reason of a failure the device found itself (ReasonOfCode).
#pragma once

#include <string>

namespace serial_errors {

inline constexpr unsigned long kSuccess = 0;
inline constexpr unsigned long kFileNotFound = 2;          // ERROR_FILE_NOT_FOUND
inline constexpr unsigned long kTooManyOpenFiles = 4;      // ERROR_TOO_MANY_OPEN_FILES
inline constexpr unsigned long kAccessDenied = 5;          // ERROR_ACCESS_DENIED (also: port in use)
inline constexpr unsigned long kInvalidHandle = 6;         // ERROR_INVALID_HANDLE
inline constexpr unsigned long kNotEnoughMemory = 8;       // ERROR_NOT_ENOUGH_MEMORY
inline constexpr unsigned long kBadUnit = 20;              // ERROR_BAD_UNIT: no such port number
inline constexpr unsigned long kWriteFault = 29;           // ERROR_WRITE_FAULT: short write
inline constexpr unsigned long kGenFailure = 31;           // ERROR_GEN_FAILURE: device not functioning
inline constexpr unsigned long kNotSupported = 50;         // ERROR_NOT_SUPPORTED
inline constexpr unsigned long kInvalidParameter = 87;     // ERROR_INVALID_PARAMETER
inline constexpr unsigned long kBusy = 170;                // ERROR_BUSY: the port is busy with the caller
inline constexpr unsigned long kOperationAborted = 995;    // ERROR_OPERATION_ABORTED
inline constexpr unsigned long kTimeout = 1460;            // ERROR_TIMEOUT

unsigned long SystemErrorFromErrno(int error);

// The system's text for the errno; for a refused permission it adds how to
// get it, and for a device held by another program's lock it says so.
std::string SystemErrorReason(int error);
// The reason of a failure without an errno (a short write, a rate the
// device cannot take, a write deadline passed), by its code.
std::string ReasonOfCode(unsigned long code);
// Whether the errno means the device itself is gone (unplugged, hung up):
// every later operation on the open port fails alike.
bool MeansDeviceGone(int error);

}  // namespace serial_errors
