// Test helpers: what a ZModem sender puts on the line (headers and data
// subpackets), a scripted owner that feeds such a script to the receiver and
// records what it does, and a reader of the hex headers the receiver sends.
#pragma once

#include "shared/zmodem/ZModem.h"
#include "shared/zmodem/ZModemCrc.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zmodem_test {

using Bytes = std::vector<std::uint8_t>;

enum Type : int {
    ZRQINIT = 0, ZRINIT = 1, ZSINIT = 2, ZACK = 3, ZFILE = 4, ZSKIP = 5, ZNAK = 6, ZABORT = 7,
    ZFIN = 8, ZRPOS = 9, ZDATA = 10, ZEOF = 11, ZFERR = 12, ZCRC = 13, ZCOMPL = 15, ZCAN = 16,
    ZFREECNT = 17, ZCOMMAND = 18,
};
enum End : char { ZCRCE = 'h', ZCRCG = 'i', ZCRCQ = 'j', ZCRCW = 'k' };
constexpr std::uint8_t kZDle = 0x18;

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::uint32_t Flags(std::uint8_t zf0, std::uint8_t zf1 = 0, std::uint8_t zf2 = 0)
{
    return static_cast<std::uint32_t>(zf0) << 24 | static_cast<std::uint32_t>(zf1) << 16 |
           static_cast<std::uint32_t>(zf2) << 8;
}

inline Bytes HeaderBytes(int type, std::uint32_t value)
{
    return {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

inline void PutEscaped(Bytes& out, std::uint8_t byte)
{
    switch (byte) {
    case kZDle: case 0x10: case 0x11: case 0x13: case 0x90: case 0x91: case 0x93: case 0x98:
        out.push_back(kZDle);
        out.push_back(byte ^ 0x40);
        break;
    default:
        out.push_back(byte);
    }
}

inline std::uint16_t Crc16(const Bytes& bytes)
{
    std::uint16_t crc = 0;
    for (auto b : bytes) crc = zmodem_crc::UpdateCRC16(b, crc);
    crc = zmodem_crc::UpdateCRC16(0, zmodem_crc::UpdateCRC16(0, crc));
    return crc;
}

inline std::uint32_t Crc32(const Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (auto b : bytes) crc = zmodem_crc::UpdateCRC32(b, crc);
    return ~crc;
}

inline Bytes HexHeader(int type, std::uint32_t value, bool upperCase = false)
{
    Bytes body = HeaderBytes(type, value);
    const std::uint16_t crc = Crc16(body);
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    body.push_back(static_cast<std::uint8_t>(crc));
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    Bytes out = {'*', '*', kZDle, 'B'};
    for (auto b : body) {
        out.push_back(static_cast<std::uint8_t>(digits[b >> 4]));
        out.push_back(static_cast<std::uint8_t>(digits[b & 15]));
    }
    Append(out, {'\r', 0x8A, 0x11});
    return out;
}

// The escaped check bytes of covered: CRC-32 low byte first, or CRC-16
// high byte first.
inline void PutCheck(Bytes& out, const Bytes& covered, bool crc32)
{
    if (crc32) {
        const std::uint32_t crc = Crc32(covered);
        for (int i = 0; i < 4; ++i) PutEscaped(out, static_cast<std::uint8_t>(crc >> (8 * i)));
    } else {
        const std::uint16_t crc = Crc16(covered);
        PutEscaped(out, static_cast<std::uint8_t>(crc >> 8));
        PutEscaped(out, static_cast<std::uint8_t>(crc));
    }
}

inline Bytes BinaryHeader(int type, std::uint32_t value, bool crc32)
{
    const Bytes body = HeaderBytes(type, value);
    Bytes out = {'*', kZDle, static_cast<std::uint8_t>(crc32 ? 'C' : 'A')};
    for (auto b : body) PutEscaped(out, b);
    PutCheck(out, body, crc32);
    return out;
}

inline Bytes Subpacket(const Bytes& data, End end, bool crc32)
{
    Bytes out;
    for (auto b : data) PutEscaped(out, b);
    out.push_back(kZDle);
    out.push_back(static_cast<std::uint8_t>(end));
    Bytes covered = data;
    covered.push_back(static_cast<std::uint8_t>(end));
    PutCheck(out, covered, crc32);
    return out;
}

// The ZFILE offer: header and the subpacket "name NUL information".
inline Bytes FileOffer(const std::string& name, const std::string& information, std::uint32_t flags = 0)
{
    Bytes out = BinaryHeader(ZFILE, flags, false);
    Bytes info = Text(name);
    info.push_back(0);
    Append(info, Text(information));
    info.push_back(0);
    Append(out, Subpacket(info, ZCRCW, false));
    return out;
}

// A header the receiver sent: its type and its four bytes as a number.
struct SentHeader {
    int type;
    std::uint32_t value;
    bool operator==(const SentHeader&) const = default;
};

inline std::vector<SentHeader> SentHeaders(const Bytes& out)
{
    std::vector<SentHeader> headers;
    auto hex = [](std::uint8_t c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i + 4 + 14 <= out.size(); ++i) {
        if (out[i] != '*' || out[i + 1] != '*' || out[i + 2] != kZDle || out[i + 3] != 'B') continue;
        std::uint8_t b[5];
        for (int k = 0; k < 5; ++k) b[k] = static_cast<std::uint8_t>(hex(out[i + 4 + 2 * k]) * 16 + hex(out[i + 5 + 2 * k]));
        headers.push_back({b[0], static_cast<std::uint32_t>(b[1] | b[2] << 8 | b[3] << 16 | b[4] << 24)});
        i += 17;
    }
    return headers;
}

// An owner that reads a prepared script (a time-out once it is used up) and
// records the files, the data and everything sent.
class ScriptedReceiver : public CZModem {
public:
    explicit ScriptedReceiver(E_ZMODEM_FLAGS flags = ZMODEM_FLAGS_NONE) : CZModem(flags)
    {
        SetAttentionPause(std::chrono::milliseconds(0));
    }

    void Feed(const Bytes& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }

    std::deque<std::uint8_t> input;
    Bytes sent;
    std::vector<std::string> created;
    std::vector<std::string> files;   // data of each file, at its close
    std::string data;
    int closes = 0;
    int breaks = 0;
    int purges = 0;
    bool createResult = true;
    bool closeResult = true;

    using CZModem::GetFileLength;
    using CZModem::GetFileMode;
    using CZModem::GetModificationTime;

protected:
    bool ZCreateFile(const char* name, bool, bool) override
    {
        created.emplace_back(name);
        data.clear();
        return createResult;
    }
    bool ZCloseFile(unsigned long, int) override
    {
        ++closes;
        files.push_back(data);
        return closeResult;
    }
    bool ZSendBreak() override { ++breaks; return true; }
    bool ZWriteFile(const BYTE* bytes, unsigned long length) override
    {
        data.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    bool ZSendBytes(const BYTE* bytes, unsigned long length) override
    {
        sent.insert(sent.end(), bytes, bytes + length);
        return true;
    }
    bool ZReadByte(BYTE& out, unsigned long) override
    {
        if (input.empty()) return false;
        out = input.front();
        input.pop_front();
        return true;
    }
    // The script is what the sender sends after each answer: nothing of it
    // is stale, so a purge is only counted.
    bool ZPurgeInput() override { ++purges; return true; }
};

}  // namespace zmodem_test
