/*
 * Compares doubles within a tolerance, parses short hexadecimal and two-digit decimal texts, and
 * writes integers as bit text into per-thread buffers.
 */
#include "comms/messages/GeneralConversions.h"

#include <cmath>

namespace NGeneralConversions {

namespace {

constexpr std::size_t kMaxHexDigits = 8;

// Writes `bits` bits of value, most significant first, a blank between
// groups of 8.
void WriteBits(char* out, std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        *out++ = (value >> i) & 1u ? '1' : '0';
        if (i != 0 && i % 8 == 0) {
            *out++ = ' ';
        }
    }
    *out = '\0';
}

}  // namespace

// The comparison is strict, so a tolerance of 0 makes even identical values unequal.
bool IsQuasiEqual(const double& a, const double& b, const double& tolerance) { return std::fabs(a - b) < tolerance; }

int HexStringToInt(const std::string& text) {
    // Eight digits are exactly 32 bits, so the sum below cannot overflow.
    if (text.size() > kMaxHexDigits) {
        return 0;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // "1F" gives 1 * 16 + 15 = 31, and "FFFFFFFF" comes out as -1. A result of 0 may also mean
    // empty or refused text.
    return static_cast<int>(value);
}

int TwoDigitsToInt(const char* digits) { return (digits[0] - '0') * 10 + (digits[1] - '0'); }

const char* ByteToBitText(const std::uint8_t* value) {
    thread_local char text[8 + 1];
    WriteBits(text, *value, 8);
    return text;
}

const char* WordToBitText(const std::uint16_t* value) {
    // 16 bits, one blank and the terminating zero.
    thread_local char text[16 + 1 + 1];
    WriteBits(text, *value, 16);
    return text;
}

const char* DWordToBitText(const std::uint32_t* value) {
    thread_local char text[32 + 3 + 1];
    WriteBits(text, *value, 32);
    return text;
}

}  // namespace NGeneralConversions
