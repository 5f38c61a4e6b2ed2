/*
 * Converts text one code point at a time, with a table for the bytes where Windows-1252 differs
 * from Latin-1. Going to UTF-8, each byte becomes a code point and is then encoded; coming back, a
 * sequence is decoded and its code point looked up in the same table, which makes the round trip
 * exact. The check for well-formed text uses the same decoder as the conversion, so both agree on
 * what a valid sequence is. UTF-16 input needs only its surrogates sorted out before the lookup.
 */
#include "platform/text/Cp1252.h"

#include <cstdint>

namespace platform {

namespace {

constexpr unsigned char kTableFirst = 0x80;
constexpr unsigned char kTableLast = 0x9F;

// The code points of bytes 0x80-0x9F; the undefined ones map to themselves.
constexpr char32_t kHighControls[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t ToCodePoint(unsigned char byte)
{
    return byte >= kTableFirst && byte <= kTableLast ? kHighControls[byte - kTableFirst] : byte;
}

// The Windows-1252 byte of a code point; -1 when there is none.
int ToByte(char32_t code)
{
    // The table is searched first, so the undefined bytes find their way back too: U+0081 is entry
    // 1 and gives 0x81, as U+20AC is entry 0 and gives 0x80.
    for (unsigned char byte = kTableFirst; byte <= kTableLast; ++byte) {
        if (kHighControls[byte - kTableFirst] == code) {
            return byte;
        }
    }
    // U+0080 to U+009F are left out here: a code such as U+0080 that the table lacks has no byte,
    // since 0x80 already means U+20AC.
    bool sameInBoth = code < kTableFirst || (code > kTableLast && code <= 0xFF);
    return sameInBoth ? static_cast<int>(code) : -1;
}

// Three bytes are enough: the codes come from ToCodePoint, whose largest is U+2122. U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

struct Decoded {
    char32_t code;      // valid only when ok
    std::size_t length; // bytes consumed: the sequence, or its longest well-formed start (at least 1)
    bool ok;
};

// Decodes one UTF-8 sequence at text[at], by the well-formed ranges of the
// Unicode standard (which exclude overlong forms and surrogates).
Decoded DecodeUtf8(const std::string& text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length;
    char32_t code;
    unsigned char low = 0x80;   // range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // The narrower second byte rules out what the lead alone can't: E0 below A0 and F0 below
        // 90 would be overlong, ED above 9F a surrogate, F4 above 8F past U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Stray continuation bytes, C0 and C1 (overlong only) and F5 upwards are consumed singly.
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        bool inRange = at + i < text.size() && byte(at + i) >= (i == 1 ? low : 0x80)
                       && byte(at + i) <= (i == 1 ? high : 0xBF);
        if (!inRange) {
            // The byte that broke the sequence is not consumed, as it may start the next one: E2
            // 82 41 gives length 2, then "A" is read normally.
            return {0, i, false};
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return {code, length, true};
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char byte : text) {
        AppendUtf8(out, ToCodePoint(byte));
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = DecodeUtf8(text, at);
        int byte = decoded.ok ? ToByte(decoded.code) : -1;
        // Tested against -1 and not 0, because U+0000 is a valid character with byte 0.
        out += byte >= 0 ? static_cast<char>(byte) : replacement;
        at += decoded.length;
    }
    return out;
}

bool IsWellFormedUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = DecodeUtf8(text, at);
        if (!decoded.ok) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

std::string Utf16ToCp1252(std::u16string_view text, char replacement)
{
    auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair is consumed whole and gives one replacement; a low unit followed by a high one is
        // two lone surrogates and gives two.
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            ++i;  // beyond U+FFFF: nothing in Windows-1252
            result += replacement;
            continue;
        }
        int byte = isHigh(text[i]) || isLow(text[i]) ? -1 : ToByte(text[i]);
        result += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return result;
}

}  // namespace platform
