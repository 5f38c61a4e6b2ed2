/*
 * Converts frames between their binary form and the hexadecimal line form. Encode and Decode are
 * inverses for a well-formed frame: sync and terminator bytes pass through unchanged and only the
 * bytes between them change form. Both answer unusable input with an empty vector, and Decode also
 * logs the reason. Neither computes or compares the checksum, nor tests the values of the sync
 * bytes.
 */
#include "comms/messages/GsmLine.h"

#include "comms/messages/MessageClassTable.h"
#include "shared/log/Log.h"

namespace GsmLine {

namespace {

constexpr std::size_t kSyncSize = 2;
constexpr std::size_t kTerminatorSize = 2;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;

char HexDigit(unsigned nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); }

// The value of an upper-case hexadecimal character, -1 for any other.
int HexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::vector<std::uint8_t> Encode(const std::uint8_t* record, std::size_t size) {
    // The minimum of 4 also keeps the unsigned subtractions below from wrapping.
    if (record == nullptr || size < kSyncSize + kTerminatorSize) {
        return {};
    }
    std::vector<std::uint8_t> line;
    // Each middle byte takes two characters and the four outer bytes one each, so 48 bytes give 92
    // characters.
    line.reserve(2 * size - kSyncSize - kTerminatorSize);
    line.push_back(record[0]);
    line.push_back(record[1]);
    for (std::size_t i = kSyncSize; i < size - kTerminatorSize; ++i) {
        line.push_back(static_cast<std::uint8_t>(HexDigit(record[i] >> 4)));
        line.push_back(static_cast<std::uint8_t>(HexDigit(record[i] & 0x0F)));
    }
    line.push_back(record[size - 2]);
    line.push_back(record[size - 1]);
    return line;
}

std::vector<std::uint8_t> Decode(const std::uint8_t* line, std::size_t length) {
    // 1. The line must hold sync and terminator and fit the longest line.
    if (line == nullptr || length < kSyncSize + kTerminatorSize) {
        CLog::AddToLog(CLog::Warning, "GsmLine::Decode() Line too short, length=%zu", length);
        return {};
    }
    if (length > MessageClassTable::kLongestGsmLine) {
        CLog::AddToLog(CLog::Warning, "GsmLine::Decode() Line too long, length=%zu", length);
        return {};
    }
    // 2. The terminator: the first 0x0A 0x0D word at an even offset from 2.
    std::size_t terminator = kSyncSize;
    // Stepping by two keeps the search aligned with the hexadecimal pairs, so a terminator at an
    // odd offset is not found. It also makes the distance from the sync bytes even, which lets the
    // pair loop read line[i + 1] without running past the terminator.
    while (terminator + 1 < length && !(line[terminator] == kLineFeed && line[terminator + 1] == kCarriageReturn)) {
        terminator += 2;
    }
    if (terminator + 1 >= length) {
        CLog::AddToLog(CLog::Warning, "GsmLine::Decode() No terminator, length=%zu", length);
        return {};
    }
    const std::size_t hexLength = terminator - kSyncSize;
    // A line of 308 characters ending in its terminator has 304 hexadecimal ones, giving 2 + 152 +
    // 2 = 156 bytes, exactly the longest frame.
    const std::size_t frameLength = kSyncSize + hexLength / 2 + kTerminatorSize;
    if (frameLength > MessageClassTable::kLongestGsmFrame) {
        CLog::AddToLog(CLog::Warning, "GsmLine::Decode() Line too long for a frame, frame length=%zu", frameLength);
        return {};
    }
    // 3. Sync bytes as they are, 4. hexadecimal pairs, 5. the terminator.
    std::vector<std::uint8_t> frame;
    frame.reserve(frameLength);
    frame.push_back(line[0]);
    frame.push_back(line[1]);
    for (std::size_t i = kSyncSize; i < terminator; i += 2) {
        const int high = HexValue(line[i]);
        const int low = HexValue(line[i + 1]);
        // One bad character discards the whole frame, including the bytes already decoded.
        if (high < 0 || low < 0) {
            CLog::AddToLog(CLog::Warning, "GsmLine::Decode() Bad hexadecimal character at offset %zu", i);
            return {};
        }
        // "A5" gives 10 * 16 + 5 = 165.
        frame.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    frame.push_back(line[terminator]);
    frame.push_back(line[terminator + 1]);
    return frame;
}

}  // namespace GsmLine
