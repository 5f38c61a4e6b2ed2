// Plain values: numbers, strings, date-times, counts, text lines, and what
// reading does when the bytes run out or say absurd things.
#include "platform/archive/tests/ArchiveTestSupport.h"

#include <string>

using archive_test::Bytes;
using archive_test::CauseOfReading;
using archive_test::OffsetOfFailure;
using archive_test::Stored;

namespace {

// A mismatch in width or byte order would make stored files unreadable, so this test pins the
// exact bytes first and only then the round trip.
TEST(ArchiveValues, NumbersAreLittleEndianAtTheirWidthAndBoolIsADword)
{
    const auto bytes = Stored([](CArchive& ar) {
        ar << uint8_t{0x12} << int8_t{-2} << 'A' << uint16_t{0x1234} << int16_t{-2} << uint32_t{0x12345678}
           << int32_t{-2} << uint64_t{0x0102030405060708} << int64_t{-2} << 1.5f << 2.5 << true << false;
    });
    // A 64-bit value is spelled here as two DWORDs, low half first: 0x0102030405060708 becomes
    // 0x05060708, then 0x01020304. The double 2.5 has the bits 0x4004000000000000, hence the zero
    // DWORD before 0x40040000. The value -2 is FE, then FF up to its width.
    const std::vector<uint8_t> expected = Bytes()
        .U8(0x12).U8(0xFE).U8('A')
        .U8(0x34).U8(0x12).U8(0xFE).U8(0xFF)
        .U32(0x12345678).U32(0xFFFFFFFE)
        .U32(0x05060708).U32(0x01020304).U32(0xFFFFFFFE).U32(0xFFFFFFFF)
        .U32(0x3FC00000).U32(0).U32(0x40040000)
        .U32(1).U32(0);
    EXPECT_EQ(bytes, expected);

    CArchive ar(bytes);
    uint8_t u8; int8_t i8; char c; uint16_t u16; int16_t i16; uint32_t u32; int32_t i32;
    uint64_t u64; int64_t i64; float f; double d; bool yes; bool no;
    // The bytes carry no type tags, so the reads must name the same types in the same order as the
    // writes; one wrong width would shift every value after it.
    ar >> u8 >> i8 >> c >> u16 >> i16 >> u32 >> i32 >> u64 >> i64 >> f >> d >> yes >> no;
    EXPECT_EQ(u8, 0x12); EXPECT_EQ(i8, -2); EXPECT_EQ(c, 'A');
    EXPECT_EQ(u16, 0x1234); EXPECT_EQ(i16, -2); EXPECT_EQ(u32, 0x12345678u); EXPECT_EQ(i32, -2);
    EXPECT_EQ(u64, 0x0102030405060708u); EXPECT_EQ(i64, -2); EXPECT_EQ(f, 1.5f); EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(yes); EXPECT_FALSE(no);
}

TEST(ArchiveValues, AnyNonZeroBoolDwordReadsTrue)
{
    // Storing writes 1 for true, so a 2 catches a reader that compares with 1 instead of testing
    // for non-zero.
    CArchive ar(Bytes().U32(2));
    bool value = false;
    ar >> value;
    EXPECT_TRUE(value);
}

TEST(ArchiveValues, StringLengthPrefixAtEachBoundary)
{
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // One byte holds lengths up to 254, and 0xFF announces a WORD. The WORD form stops at 65533,
    // because 0xFFFE in that place marks a UTF-16 string; from 65534 on, a WORD of 0xFFFF
    // announces a DWORD. So 70000, which is 0x11170, ends in 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A cycling alphabet shows bytes that were moved or repeated, which a run of one letter
        // would hide.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const auto bytes = Stored([&](CArchive& ar) { ar << text; });
        // This has to be an ASSERT: the iterator arithmetic below would run past the end if fewer
        // bytes than the prefix came back.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);
        EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(c.prefix.size()), bytes.end()), text);

        CArchive ar(bytes);
        // The old content proves that reading replaces the string instead of appending, and that
        // length 0 empties it.
        std::string read = "old";
        ar >> read;
        EXPECT_EQ(read, text);
    }
}

TEST(ArchiveValues, StringsKeepEveryByteValue)
{
    std::string text;
    // The run starts with a zero byte, so the text survives only if its length comes from the
    // prefix and not from a terminator.
    for (int i = 0; i < 256; ++i)
        text += static_cast<char>(i);
    CArchive ar(Stored([&](CArchive& out) { out << text; }));
    std::string read;
    ar >> read;
    EXPECT_EQ(read, text);
}

TEST(ArchiveValues, Utf16StringsReadAsWindows1252)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    // After the marker, 0xFF and the WORD 0xFFFE, comes a second length in the same byte, WORD or
    // DWORD steps. It counts 16-bit units, not characters: the three units D83D DE00 DC00 give two
    // question marks, one for the pair and one for the lone half. U+20AC maps to 0x80 and U+00E9
    // to 0xE9, while U+03A9 has no place in the code page and becomes a question mark. The last
    // two cases show that a length of 1 is accepted in a wider form than it needs.
    const Case cases[] = {
        {"short, with euro sign and a letter outside the code page",
         Bytes().U8(0xFF).U16(0xFFFE).U8(4).U16('A').U16(0x20AC).U16(0x00E9).U16(0x03A9), "A\x80\xE9?"},
        {"a surrogate pair and a lone surrogate",
         Bytes().U8(0xFF).U16(0xFFFE).U8(3).U16(0xD83D).U16(0xDE00).U16(0xDC00), "??"},
        {"empty", Bytes().U8(0xFF).U16(0xFFFE).U8(0), ""},
        {"WORD length", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(1).U16('z'), "z"},
        {"DWORD length", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(1).U16('z'), "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive ar(c.bytes);
        std::string read;
        ar >> read;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(ArchiveValues, DateTimeIsStatusThenDays)
{
    COleDateTime when;
    // Day 36526 is 1 January 2000, and the half is noon. A fraction that a double holds exactly
    // allows the plain equality checks below.
    when.m_dt = 36526.5;
    when.m_status = COleDateTime::valid;
    COleDateTime nothing;
    nothing.m_dt = 0;
    nothing.m_status = COleDateTime::null;
    COleDateTimeSpan span;
    span.m_span = -1.25;
    span.m_status = COleDateTimeSpan::invalid;

    const auto bytes = Stored([&](CArchive& ar) { ar << when << nothing << span; });
    // Each value takes twelve bytes, a DWORD status and a double. The statuses fix the stored
    // numbers: valid is 0, invalid 1 and null 2.
    const std::vector<uint8_t> expected = Bytes().U32(0).F64(36526.5).U32(2).F64(0).U32(1).F64(-1.25);
    EXPECT_EQ(bytes, expected);

    CArchive ar(bytes);
    COleDateTime readWhen, readNothing;
    COleDateTimeSpan readSpan;
    ar >> readWhen >> readNothing >> readSpan;
    EXPECT_EQ(readWhen.m_dt, 36526.5);
    EXPECT_EQ(readWhen.m_status, COleDateTime::valid);
    EXPECT_EQ(readNothing.m_status, COleDateTime::null);
    EXPECT_EQ(readSpan.m_span, -1.25);
    EXPECT_EQ(readSpan.m_status, COleDateTimeSpan::invalid);
}

TEST(ArchiveValues, UnknownDateTimeStatusReadsAsInvalid)
{
    // Neither status is one of 0, 1 and 2. 0xFFFFFFFF would be -1 as a signed number, so a check
    // for values above 2 alone could let it through. The value after an unknown status is still
    // read, which keeps the span that follows in step.
    CArchive ar(Bytes().U32(7).F64(1.0).U32(0xFFFFFFFF).F64(2.0));
    COleDateTime when;
    COleDateTimeSpan span;
    ar >> when >> span;
    EXPECT_EQ(when.m_status, COleDateTime::invalid);
    EXPECT_EQ(when.m_dt, 1.0);
    EXPECT_EQ(span.m_status, COleDateTimeSpan::invalid);
}

TEST(ArchiveValues, CountsSwitchToDwordAtFFFF)
{
    struct Case {
        uint32_t count;
        std::vector<uint8_t> bytes;
    };
    // 0xFFFF is the escape to the DWORD form, so the WORD form ends at 0xFFFE and a count of
    // exactly 0xFFFF already takes six bytes.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        // A count is followed by at least one byte for each element.
        CArchive ar(Bytes().Append(c.bytes).Append(std::vector<uint8_t>(c.count)));
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

TEST(ArchiveValues, ShortOrAbsurdDataIsEndOfFile)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(CArchive&)> read;
    };
    // Lengths and counts must be held against the bytes that remain before they are used. The
    // giga-unit case also guards the arithmetic: 0xFFFFFFFF units are 0x1FFFFFFFE bytes, which
    // wraps to 0xFFFFFFFE in 32 bits. In the count case, four bytes are left for 0xFFFFFFFF
    // elements.
    const Case cases[] = {
        {"empty archive, byte", {}, [](CArchive& ar) { uint8_t v; ar >> v; }},
        {"WORD from one byte", {1}, [](CArchive& ar) { uint16_t v; ar >> v; }},
        {"double from seven bytes", std::vector<uint8_t>(7), [](CArchive& ar) { double v; ar >> v; }},
        {"bool from three bytes", std::vector<uint8_t>(3), [](CArchive& ar) { bool v; ar >> v; }},
        {"date-time without its value", Bytes().U32(0).U32(0), [](CArchive& ar) { COleDateTime v; ar >> v; }},
        {"string shorter than its length", Bytes().U8(5).Text("abc"), [](CArchive& ar) { std::string v; ar >> v; }},
        {"string length escape cut short", Bytes().U8(0xFF).U8(1), [](CArchive& ar) { std::string v; ar >> v; }},
        {"string of four gigabytes", Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0).Text("abc"),
         [](CArchive& ar) { std::string v; ar >> v; }},
        {"UTF-16 string of four giga-units", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF),
         [](CArchive& ar) { std::string v; ar >> v; }},
        {"UTF-16 string with an odd byte", Bytes().U8(0xFF).U16(0xFFFE).U8(1).U8('a'),
         [](CArchive& ar) { std::string v; ar >> v; }},
        {"count larger than the rest", Bytes().U16(0xFFFF).U32(0xFFFFFFFF).U32(0), [](CArchive& ar) { ar.ReadCount(); }},
        {"raw read past the end", {1, 2, 3}, [](CArchive& ar) { uint8_t v[4]; ar.Read(v, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOfReading(c.bytes, c.read), CArchiveException::endOfFile);
    }
}

TEST(ArchiveValues, AValueThatRunsPastTheEndIsPlacedWhereItStarts)
{
    // A DWORD first, so that the value that fails starts at byte 4, and its
    // length prefix or first part reads before it fails.
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CArchive&)> read;
    };
    // In the first case the prefix takes bytes 4 to 6 and the text starts at 7, yet the failure
    // must be reported at 4. The date-time likewise reads its status at 4 and fails in the value
    // at 8.
    const Case cases[] = {
        {"string with a WORD length", Bytes().U32(0).U8(0xFF).U16(300).Text("abc"),
         [](CArchive& ar) { std::string v; ar >> v; }},
        {"UTF-16 string", Bytes().U32(0).U8(0xFF).U16(0xFFFE).U8(4).U8('a'), [](CArchive& ar) { std::string v; ar >> v; }},
        {"DWORD count", Bytes().U32(0).U16(0xFFFF).U32(9), [](CArchive& ar) { ar.ReadCount(); }},
        {"date-time", Bytes().U32(0).U32(0).U32(0), [](CArchive& ar) { COleDateTime v; ar >> v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OffsetOfFailure(c.bytes, [&](CArchive& ar) {
                      uint32_t first = 0;
                      ar >> first;
                      c.read(ar);
                  }),
                  4u);
    }
}

TEST(ArchiveValues, AFailedReadConsumesNothing)
{
    CArchive ar(std::vector<uint8_t>{1, 2, 3});
    uint32_t tooBig = 0;
    // Four bytes are asked of three, so the read throws. The position must stay at 0: the WORD
    // below is then made of the bytes 1 and 2, giving 0x0201.
    EXPECT_THROW(ar >> tooBig, CArchiveException);
    uint16_t fits = 0;
    ar >> fits;
    EXPECT_EQ(fits, 0x0201);
}

TEST(ArchiveValues, TextLinesEndInCrLfOrLf)
{
    // An archive made without bytes is a storing one; handing it bytes makes it a loading one.
    CArchive out;
    out.WriteString("one\r\n");
    // WriteString adds no line ending of its own, so this call supplies a blank line, a line ended
    // by LF alone and a last line with no ending.
    out.WriteString("\r\ntwo\nthree");
    EXPECT_EQ(std::string(out.GetBytes().begin(), out.GetBytes().end()), "one\r\n\r\ntwo\nthree");

    CArchive ar(out.GetBytes());
    std::vector<std::string> lines;
    std::string line;
    // The loop ends on the return value, not on an empty line: the blank line comes back as an
    // empty string with true, and so does the unterminated "three" with its text.
    while (ar.ReadString(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "three"}));
}

TEST(ArchiveValues, WrongDirectionIsRefused)
{
    CArchive storing;
    uint8_t value = 0;
    try {
        storing >> value;
        // FAIL records the failure and returns from the test, so the catch below sees only what
        // the read itself threw.
        FAIL() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::writeOnly);
    }
    // The input is empty, so the cause also shows that a write to a loading archive is reported as
    // a wrong direction and not as the end of the data.
    EXPECT_EQ(CauseOfReading({}, [](CArchive& ar) { ar << uint8_t{1}; }), CArchiveException::readOnly);
    EXPECT_EQ(CauseOfReading({}, [](CArchive& ar) { ar.WriteObject(nullptr); }), CArchiveException::readOnly);
}

}  // namespace
