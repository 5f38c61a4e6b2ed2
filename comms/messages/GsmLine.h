// The line form of a GSM frame, used by modems in line mode.
//
// A frame of n bytes becomes 2n - 4 characters: the two sync bytes as they
// are, every byte from offset 2 up to the last two as two upper-case
// hexadecimal characters (high nibble first), then the last two bytes
// (0x0A 0x0D) as they are.
//
// The decoder is a small state machine over an untrusted line:
//   length check -> find terminator -> copy sync -> hex pairs -> terminator.
// It refuses (empty result, one log line) a line shorter than 4 bytes or
// longer than the longest line (308), a line with no 0x0A 0x0D word at an
// even offset from 2, a hexadecimal part that would not fit the longest
// frame (156 bytes), and any character other than '0'-'9' and 'A'-'F' in the
// hexadecimal part (lower case included). Bytes after the terminator are
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GsmLine {

std::vector<std::uint8_t> Encode(const std::uint8_t* record, std::size_t size);
std::vector<std::uint8_t> Decode(const std::uint8_t* line, std::size_t length);

}  // namespace GsmLine
