// Little-endian 16-bit words inside raw records and frames, and the word sum
// every checksum of the message model is made of.
//
// Records are byte arrays that may start at any address, so words are put
// together byte by byte, never read through a cast pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RecordWords {

inline std::uint16_t Read(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline void Write(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// The sum, modulo 65536, of the first `words` words from p.
inline std::uint16_t Sum(const std::uint8_t* p, std::size_t words) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < words; ++i) {
        sum = static_cast<std::uint16_t>(sum + Read(p + 2 * i));
    }
    return sum;
}

}  // namespace RecordWords
