/*
 * Assembles frames byte by byte from a serial port and hands complete ones to the message factory.
 * The three frame readers share a pattern: find two sync bytes under the caller's first timeout,
 * collect into a fixed buffer under a shorter rule for later bytes, then check the end before
 * building a record. The binary and radio readers learn the frame size from the type word, while
 * the line reader runs to the line feed and decodes afterwards. WaitForSync is separate and counts
 * marks instead of storing a frame. Bytes pushed back into the port let the next call start on a
 * frame boundary.
 */
#include "drevant/engine/ports/FrameReaders.h"

#include "comms/messages/GsmMessage.h"
#include "comms/messages/MsgDiscriminator.h"
#include "drevant/engine/Diagnostics.h"
#include "shared/log/Log.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace drevant {

namespace {

constexpr BYTE kGsmSync = '$';
constexpr BYTE kLineFeed = 0x0A;
constexpr BYTE kCarriageReturn = 0x0D;
constexpr BYTE kRadioSync = 0x55;
constexpr std::size_t kHeadSize = 4;  // two sync bytes and the type word

constexpr BYTE kSyncGood = '!';
constexpr BYTE kSyncFail = '-';
constexpr int kSyncGoodNeeded = 6;
constexpr int kSyncFailsBeforeReason = 3;
constexpr int kSyncFailsWithReason = 5;
constexpr int kSyncLevel = 4;
constexpr int kFailureLevel = 0;
constexpr const char* kSyncLabel = " WaitSynchro:         ";

// Clears the caller's optional out flags on entry and sets them on demand.
class OutFlag {
public:
    explicit OutFlag(bool* flag) : m_flag(flag)
    {
        if (m_flag != nullptr) *m_flag = false;
    }
    void Set()
    {
        if (m_flag != nullptr) *m_flag = true;
    }

private:
    bool* m_flag;
};

void SyncDiagnostic(const ISerialPort& port, const std::string& text, int level = kSyncLevel)
{
    DebugDumpToDiagnostics(port.GetPortName() + kSyncLabel + text, level);
}

// The decimal number of the leading digits of the reason characters.
int ReasonNumber(const std::array<char, 2>& reason)
{
    // Stops at the first character that is not a digit: '4','2' gives 42, '3','x' gives 3, and
    // 'x','3' gives 0, which SyncRejectionType maps to eSyncRejectedOther.
    int number = 0;
    for (const char c : reason) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string ReadReasonText(ISerialPort& port, DWORD nextTimeoutMs)
{
    std::string text;
    BYTE byte = 0;
    // A timeout simply ends the text, so a partial reason is still returned; the carriage return
    // is kept as its last character.
    while (text.size() < CFrameReaders::kMaxReasonText && port.ReadAByte(byte, nextTimeoutMs)) {
        text.push_back(static_cast<char>(byte));
        if (byte == kCarriageReturn) break;
    }
    return text;
}

// After "LF CR $ $": the end of one frame and the start of the next.
bool EndsWithFrameBoundary(const BYTE* frame, std::size_t length)
{
    // The minimum of eight bytes is the four-byte head plus LF CR $ $, so bytes of the head cannot
    // be taken for part of the boundary.
    return length >= 2 * kHeadSize && frame[length - 4] == kLineFeed && frame[length - 3] == kCarriageReturn &&
           frame[length - 2] == kGsmSync && frame[length - 1] == kGsmSync;
}

void PushBackFrameStart(ISerialPort& port)
{
    port.UnreadAByte(kGsmSync);
    port.UnreadAByte(kGsmSync);
}

// Reads and drops bytes up to the next "$$", which is pushed back; false
// when the line fell silent first.
bool ResynchroniseOnFrameStart(ISerialPort& port)
{
    // Starting from zero means that both sync bytes must be read here; a '$' already stored in the
    // discarded frame does not count.
    BYTE previous = 0;
    BYTE byte = 0;
    while (port.ReadAByte(byte, CFrameReaders::kGsmNextByteMs)) {
        if (previous == kGsmSync && byte == kGsmSync) {
            PushBackFrameStart(port);
            return true;
        }
        previous = byte;
    }
    return false;
}

}  // namespace

E_SyncResult SyncRejectionType(int reason)
{
    switch (reason) {
    case 1: return eSyncRejectedTooManyBases;
    case 2: return eSyncRejectedAccessCode;
    case 3: return eSyncRejectedNoPrimary;
    case 4: return eSyncRejectedBaseStationId;
    case 5: return eSyncRejectedAccessMode;
    case 6: return eSyncRejectedAccessFormat;
    default: return eSyncRejectedOther;
    }
}

// Good marks are counted in total, not in a row: "!!x!!!!" completes on its seventh byte. Three
// fail marks switch to rejection, and the next characters that are not marks become the reason.
// For "---02", '0' goes to index 0 and '2' to index 1, fails reaches 5, and number 2 gives
// eSyncRejectedAccessCode.
E_SyncResult CFrameReaders::WaitForSync(ISerialPort& port, DWORD firstTimeoutMs, DWORD nextTimeoutMs)
{
    int good = 0;
    int fails = 0;  // fail marks and reason characters
    bool rejecting = false;
    std::array<char, 2> reason{};
    bool anyByte = false;
    BYTE byte = 0;
    for (;;) {
        // The first timeout covers only the wait for the first byte, whatever that byte is.
        if (!port.ReadAByte(byte, anyByte ? nextTimeoutMs : firstTimeoutMs)) {
            SyncDiagnostic(port, "Timed Out on byte read", kFailureLevel);
            return eSyncNotReceived;
        }
        anyByte = true;
        const char* label;
        if (byte == kSyncGood) {
            ++good;
            label = "(good)";
        } else if (byte == kSyncFail) {
            ++fails;
            label = "(fail)";
        } else if (!rejecting) {
            label = "(bad)";
        } else {
            reason[fails == kSyncFailsBeforeReason ? 0 : 1] = static_cast<char>(byte);
            ++fails;
            label = "(reason)";
        }
        SyncDiagnostic(port, std::string(1, static_cast<char>(byte)) + " " + label);

        if (good >= kSyncGoodNeeded) {
            SyncDiagnostic(port, "Completed OK");
            return eSyncCompleted;
        }
        // Set after the byte has been classified, so the third fail mark is not itself stored as a
        // reason character.
        if (fails == kSyncFailsBeforeReason) rejecting = true;
        if (fails == kSyncFailsWithReason) {
            const int number = ReasonNumber(reason);
            char code[32];
            std::snprintf(code, sizeof code, "TrovexRejection Code=%02d", number);
            SyncDiagnostic(port, code);
            SyncDiagnostic(port, "TrovexRejection Reason=" + ReadReasonText(port, nextTimeoutMs));
            return SyncRejectionType(number);
        }
    }
}

MessagePtr CFrameReaders::ReadBinaryGsmFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut, bool* corrupt)
{
    OutFlag timedOutFlag(timedOut);
    OutFlag corruptFlag(corrupt);
    std::array<BYTE, kFrameBufferSize> frame{};
    std::size_t length = 0;
    std::size_t size = 0;  // of a known type; 0 while unknown
    bool sawSync = false;
    BYTE byte = 0;
    for (;;) {
        if (!port.ReadAByte(byte, sawSync ? kGsmNextByteMs : firstTimeoutMs)) {
            timedOutFlag.Set();
            return nullptr;
        }
        // The two sync bytes must be adjacent. In "$x$$" the 'x' resets length, so the frame
        // starts at the second '$'; sawSync stays set, and the wait per byte remains
        // kGsmNextByteMs.
        if (length < 2) {
            if (byte != kGsmSync) {
                corruptFlag.Set();  // a stray byte before the frame
                length = 0;
                continue;
            }
            sawSync = true;
        }
        frame[length++] = byte;
        if (length == kHeadSize) {
            std::uint16_t type = 0;
            size = CMsgDiscriminator::GetGsmMsgSizeFromBuffer(frame.data(), length, type);
            // A size that leaves nothing after the head, or exceeds the buffer, is handled as an
            // unknown type. This also keeps the known-type path within the buffer.
            if (size <= kHeadSize || size > frame.size()) size = 0;
        }
        if (length < kHeadSize) continue;

        if (size != 0) {
            // For a size of 20, byte 19 must be a line feed and byte 20 a carriage return. On a
            // mismatch the bytes already read are gone, and the next call continues with what
            // follows.
            if (length == size - 1 && byte != kLineFeed) return nullptr;
            if (length == size) {
                if (byte != kCarriageReturn) return nullptr;
                bool bad = false;
                MessagePtr message = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), size, bad);
                if (bad) corruptFlag.Set();
                return message;
            }
            continue;
        }

        // Unknown type: skip to the start of the next frame.
        if (EndsWithFrameBoundary(frame.data(), length)) {
            PushBackFrameStart(port);
            // The last two bytes belong to the next frame, so they are left out of the checksum.
            if (!CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), length - 2)) corruptFlag.Set();
            return nullptr;
        }
        // Tested after each stored byte, so the loop never writes past the end of the buffer.
        if (length == frame.size()) {
            // The type word is stored low byte first, so its bytes are printed in reverse: 0x12
            // then 0x34 shows as 0x3412.
            CLog::AddToLog(CLog::Warning, "%s: a frame of unknown type 0x%02X%02X is longer than %zu bytes; discarded",
                           port.GetPortName().c_str(), frame[3], frame[2], frame.size());
            corruptFlag.Set();
            // Both flags end up set when the line falls silent before another "$$" arrives.
            if (!ResynchroniseOnFrameStart(port)) timedOutFlag.Set();
            return nullptr;
        }
    }
}

MessagePtr CFrameReaders::ReadLineGsmFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut, bool* corrupt)
{
    OutFlag timedOutFlag(timedOut);
    OutFlag corruptFlag(corrupt);
    bool anyByte = false;
    // Used for every read below, so that the switch from the first to the later timeout and the
    // timed-out flag are handled in one place.
    auto read = [&](BYTE& byte) {
        const bool ok = port.ReadAByte(byte, anyByte ? kGsmNextByteMs : firstTimeoutMs);
        anyByte = true;
        if (!ok) timedOutFlag.Set();
        return ok;
    };

    BYTE byte = 0;
    int syncBytes = 0;
    while (syncBytes < 2) {
        if (!read(byte)) return nullptr;
        syncBytes = byte == kGsmSync ? syncBytes + 1 : 0;
    }

    std::array<BYTE, kFrameBufferSize> line{};
    std::size_t length = 0;
    // The search consumed the sync bytes, but the decoder is given the whole line, so they are put
    // back at its start.
    line[length++] = kGsmSync;
    line[length++] = kGsmSync;
    do {
        if (length == line.size()) return nullptr;  // no line feed within the buffer
        if (!read(byte)) return nullptr;
        line[length++] = byte;
    } while (byte != kLineFeed);
    if (!read(byte)) return nullptr;
    // A line feed in the last place of the buffer leaves no room for the carriage return, so such
    // a line gives no record.
    if (byte != kCarriageReturn || length == line.size()) return nullptr;
    line[length++] = byte;

    const std::vector<std::uint8_t> frame = CGSMMessage::DecodeMessageFromCommInput(line.data(), length);
    if (frame.empty()) return nullptr;
    bool bad = false;
    MessagePtr message = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    if (bad) corruptFlag.Set();
    return message;
}

MessagePtr CFrameReaders::ReadRadioFrame(ISerialPort& port, DWORD firstTimeoutMs, bool* timedOut)
{
    OutFlag timedOutFlag(timedOut);
    std::array<BYTE, kFrameBufferSize> frame{};
    std::size_t length = 0;
    std::size_t size = 0;
    bool inFrame = false;  // a sync byte was accepted: later bytes come quickly
    bool badSyncLogged = false;
    BYTE byte = 0;
    for (;;) {
        if (!port.ReadAByte(byte, inFrame ? kRadioNextByteMs : firstTimeoutMs)) {
            timedOutFlag.Set();
            return nullptr;
        }
        if (length < 2) {
            if (byte != kRadioSync) {
                if (!badSyncLogged) CLog::AddToLog(CLog::Warning, "Bad Sync byte: %d", byte);
                // Stays set until the call returns, so a long stretch of noise logs one warning
                // per call at most.
                badSyncLogged = true;
                length = 0;
                // Back to the caller's first timeout: after a stray byte the reader is again
                // waiting for a frame to begin, not for the rest of one.
                inFrame = false;
                continue;
            }
            inFrame = true;
        }
        frame[length++] = byte;
        if (length == kHeadSize) {
            size = CMsgDiscriminator::GetRadioMsgSizeFromBuffer(frame.data(), length);
            // Without a usable size the end of the frame cannot be found, so reading stops at
            // once; the remaining bytes are left for the next call to skip.
            if (size <= kHeadSize || size > frame.size()) return nullptr;
        }
        if (length >= kHeadSize && length == size) {
            return CMsgDiscriminator::CreateNewRadioMsgFromBuffer(frame.data(), size);
        }
    }
}

}  // namespace drevant
