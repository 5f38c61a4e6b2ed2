// The readers that turn the bytes of a serial line into unit records, and
// the synchronisation handshake at the start of a data call. Each works on
// any ISerialPort, one byte at a time, and keeps no state between calls
// (bytes pushed back into the port are the only carry-over).
//
// Every reader is a small state machine over untrusted bytes; what it does
// with bad input:
// - Binary GSM frames ("$$", type word, fields, checksum, LF, CR):
//   stray bytes before "$$" set the corrupt flag and are skipped; a known
//   type is bounded by its class's size and a wrong tail gives no record
//   (flags clear); a bad checksum gives no record with the corrupt flag; an
//   unknown type is skipped up to the next "$$" (pushed back for the next
//   call), with the corrupt flag when its checksum fails; an unknown-type
//   frame that outgrows the frame buffer is discarded with the corrupt flag
//   and the line is resynchronised on the next "$$".
// - Line-form GSM frames ("$$", hexadecimal, LF, CR): bytes before "$$" are
//   skipped; a line that outgrows the frame buffer, a missing CR or a
//   non-hexadecimal character gives no record; a frame the factory refuses
//   (unknown type, short, bad checksum) gives no record with the corrupt
//   flag.
// - Radio base-unit frames (sync word 0x5555, type word, fixed size by
//   type): bytes other than the sync bytes are skipped (the first of each
//   run is logged); an unknown type or a bad checksum gives no record.
// A read that times out sets the timed-out flag and gives no record.
#pragma once

#include "comms/messages/Message.h"
#include "drevant/engine/ports/SerialPort.h"

#include <cstddef>

namespace drevant {

// Results of the synchronisation handshake (call-completion types).
enum E_SyncResult : int {
    eSyncNotReceived = 4,
    eSyncRejectedOther = 34,           // too many bases (and any unknown reason)
    eSyncRejectedTooManyBases = 35,    // reason 1
    eSyncRejectedAccessCode = 36,      // reason 2
    eSyncRejectedNoPrimary = 37,       // reason 3
    eSyncRejectedBaseStationId = 38,   // reason 4
    eSyncRejectedAccessMode = 39,      // reason 5
    eSyncRejectedAccessFormat = 40,    // reason 6
    eSyncCompleted = 41,
};

// The rejection type of a unit's two-digit reason number.
E_SyncResult SyncRejectionType(int reason);

class CFrameReaders {
public:
    static constexpr std::size_t kFrameBufferSize = 1000;
    static constexpr DWORD kGsmNextByteMs = 5000;
    static constexpr DWORD kRadioNextByteMs = 100;
    // The longest rejection reason text read (up to its carriage return).
    static constexpr std::size_t kMaxReasonText = 256;

    // Reads the unit's answer to the office's synchronisation string.
    static E_SyncResult WaitForSync(ISerialPort& port, DWORD firstTimeoutMs, DWORD nextTimeoutMs);

    static MessagePtr ReadBinaryGsmFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut, bool* corrupt);
    static MessagePtr ReadLineGsmFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut, bool* corrupt);
    static MessagePtr ReadRadioFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut);
};

}  // namespace drevant
