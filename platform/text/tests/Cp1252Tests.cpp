#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

namespace {

using platform::Cp1252ToUtf8;
using platform::Utf8ToCp1252;

TEST(Cp1252Test, EveryByteRoundTrips)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    // Each byte is one character, so no two bytes share a code point.
    for (int byte = 0; byte < 256; ++byte) {
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one), '#'), one) << byte;
    }
}

TEST(Cp1252Test, TableEntries)
{
    struct Case {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},
        {0x80, "\u20AC"},         // euro sign
        {0x81, "\xC2\x81"},       // undefined: U+0081
        {0x8A, "\u0160"},
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x92, "\u2019"},
        {0x99, "\u2122"},
        {0x9D, "\xC2\x9D"},
        {0x9F, "\u0178"},
        {0xA3, "\u00A3"},
        {0xE9, "\u00E9"},
        {0xFF, "\u00FF"},
    };
    for (const Case& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << int(c.byte);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << int(c.byte);
    }
    EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1252Test, UnmappableAndIllFormedInputGivesOneReplacementEach)
{
    struct Case {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"\u65E5x", "?x"},                 // no Windows-1252 byte
        {"\xC2\x80", "?"},                 // U+0080 is not in the table (0x80 is the euro)
        {"\xF0\x9F\x9A\x9A!", "?!"},       // outside the basic plane
        {"\x80x", "?x"},                   // stray continuation byte
        {"\xE2\x82", "?"},                 // truncated euro sign
        {"\xE2\x82x", "?x"},
        {"\xC0\x80", "??"},                // overlong zero
        {"\xE0\x80\x80", "???"},           // overlong
        {"\xED\xA0\x80", "???"},           // surrogate
        {"\xF4\x90\x80\x80", "????"},      // past U+10FFFF
        {"\xF5\xFF\xFE", "???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
    }
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC \u65E5", '_'), "\x80 _");
}

}  // namespace
