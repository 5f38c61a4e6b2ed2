// The two checks of the ZModem protocol, as byte-at-a-time table updates.
//
// CRC-16 is CRC-16/XMODEM: CCITT polynomial 0x1021, not reflected, started
// at 0. Run over a block followed by its two check bytes (high byte first)
// it gives 0.
// CRC-32 is the IEEE 802.3 CRC in its reflected form, started at 0xFFFFFFFF.
// Run over a block followed by its four check bytes (the complemented CRC,
// low byte first) it gives the residue 0xDEBB20E3.
// The tables are built at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace zmodem_crc {

inline constexpr std::uint32_t kCrc32Residue = 0xDEBB20E3u;

constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        std::uint16_t crc = static_cast<std::uint16_t>(n << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table[n] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t crc = n;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        table[n] = crc;
    }
    return table;
}

inline constexpr std::array<std::uint16_t, 256> s_wCRC16Table = MakeCrc16Table();
inline constexpr std::array<std::uint32_t, 256> s_dwCRC32Table = MakeCrc32Table();

constexpr std::uint16_t UpdateCRC16(std::uint8_t byte, std::uint16_t crc)
{
    return static_cast<std::uint16_t>(s_wCRC16Table[(crc >> 8) & 0xFF] ^ (crc << 8) ^ byte);
}

constexpr std::uint32_t UpdateCRC32(std::uint8_t byte, std::uint32_t crc)
{
    return s_dwCRC32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace zmodem_crc
