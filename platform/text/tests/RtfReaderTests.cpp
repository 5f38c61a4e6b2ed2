// The rich-text reader: each control word's effect on a run, paragraphs and
// alignment, and what it makes of damaged input.
#include "platform/text/RtfReader.h"

#include <gtest/gtest.h>

using platform::ReadRtf;
using platform::RtfAlignment;
using platform::RtfColour;
using platform::RtfRun;

namespace {

// The outer \rtf1 group is left open, so each test body appended to this string is read inside it.
// Font numbers 0, 2 and 5 have gaps, so \f2 must be matched by its number: it names Impact, the
// second entry. Colours are counted from 0, which makes \cf1 red and \cf3 blue.
constexpr std::string_view kTables =
    R"({\rtf1{\fonttbl{\f0\fswiss MS Sans Serif;}{\f2\fswiss\fprq2 Impact;}{\f5\froman Times New Roman;}})"
    R"({\colortbl\red0\green0\blue0;\red255\green0\blue0;\red128\green128\blue0;\red0\green0\blue255;})";

// Gives a default run when the reader made no text. Its empty text differs from every expected
// run, so the case fails in the comparison instead of indexing an empty vector.
RtfRun FirstRun(std::string_view body)
{
    const auto doc = ReadRtf(std::string(kTables) + std::string(body));
    if (doc.paragraphs.empty() || doc.paragraphs[0].runs.empty()) return {};
    return doc.paragraphs[0].runs[0];
}

// The braces fill RtfRun in the order its fields are declared, so a reordering there must be
// repeated here. Swapping bold and italic would still compile.
RtfRun Styled(std::string text, std::string font, int halfPoints, RtfColour colour, bool bold, bool italic)
{
    return RtfRun {std::move(text), std::move(font), halfPoints, colour, bold, italic};
}

TEST(RtfReader, EachControlWordShapesTheRun)
{
    const RtfColour black {}, red {255, 0, 0}, blue {0, 0, 255};
    // Each body is read after kTables, so font 0 and colour 0 are the starting style. The expected
    // "\xe9" "A" is split in two because a hex escape would otherwise take the A as a further
    // digit.
    struct Case {
        const char* body;
        RtfRun expected;
    } cases[] = {
        {"x", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {R"(\f2 x)", Styled("x", "Impact", 24, black, false, false)},
        {R"(\f9 x)", Styled("x", "", 24, black, false, false)},  // not in the table
        {R"(\fs40 x)", Styled("x", "MS Sans Serif", 40, black, false, false)},
        {R"(\cf1 x)", Styled("x", "MS Sans Serif", 24, red, false, false)},
        {R"(\cf3 x)", Styled("x", "MS Sans Serif", 24, blue, false, false)},
        {R"(\cf77 x)", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {R"(\b x)", Styled("x", "MS Sans Serif", 24, black, true, false)},
        {R"(\b\b0 x)", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {R"(\i x)", Styled("x", "MS Sans Serif", 24, black, false, true)},
        {R"(\f5\fs60\cf1\b\i\plain x)", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {R"(\'e9\'41)", Styled("\xe9" "A", "MS Sans Serif", 24, black, false, false)},
        {R"(\\\{\})", Styled("\\{}", "MS Sans Serif", 24, black, false, false)},
        {R"(\deflang2057\unknownword-12 x)", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {R"({\*\generator skipped;}x)", Styled("x", "MS Sans Serif", 24, black, false, false)},
        {"{\\b inner}", Styled("inner", "MS Sans Serif", 24, black, true, false)},
        {"a\r\nb", Styled("ab", "MS Sans Serif", 24, black, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(FirstRun(c.body), c.expected);
    }
}

TEST(RtfReader, ParagraphsAlignmentAndGroupScope)
{
    // The first \par ends the centred heading, the second ends "bold" and "plain" as two runs, and
    // \pard\par gives an empty paragraph. The space after the last \par only ends the control
    // word, so the text is "tail" without a leading space, closed by the end of input.
    const auto doc = ReadRtf(std::string(kTables) + R"(\pard\qc\cf1 Head:\par{\b bold}plain\par\pard\par tail)");
    // Asserted, not just expected, because the lines below index up to paragraphs[3].
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.paragraphs[0].alignment, RtfAlignment::Centre);
    EXPECT_EQ(doc.paragraphs[0].Text(), "Head:");
    ASSERT_EQ(doc.paragraphs[1].runs.size(), 2u);
    EXPECT_TRUE(doc.paragraphs[1].runs[0].bold);
    EXPECT_FALSE(doc.paragraphs[1].runs[1].bold);  // the group's bold ended with it
    EXPECT_EQ(doc.paragraphs[2].runs.size(), 0u);  // an empty line stays
    EXPECT_EQ(doc.paragraphs[3].alignment, RtfAlignment::Left);
    EXPECT_EQ(doc.Text(), "Head:\nboldplain\n\ntail\n");
}

TEST(RtfReader, DamagedInputStillGivesText)
{
    // A lone backslash gives no paragraph at all, hence the empty text without '\n'. The thousand
    // braces go far past kRtfMaxDepth, yet closing them must still balance so that "after" is
    // read. The zero byte needs an explicit length, or the literal would end at it.
    struct Case {
        std::string rtf;
        std::string text;
    } cases[] = {
        {R"({\rtf1 no closing brace)", "no closing brace\n"},
        {"}}}{x}}}", "x\n"},
        {R"(\'4)", "\x04\n"},
        {R"(\'zz)", "zz\n"},
        {"\\", ""},
        {R"(\fs-5 a\fs99999999999999999 b\cf-3 c)", "abc\n"},
        {std::string(1000, '{') + "deep" + std::string(1000, '}') + "after", "deepafter\n"},
        {std::string("a\0b", 3), std::string("a\0b\n", 4)},
    };
    // Cut to 40 characters so that the thousand-brace case does not flood the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 40));
        EXPECT_EQ(ReadRtf(c.rtf).Text(), c.text);
    }
    // The size is clamped from below: -5 becomes 1 half point.
    EXPECT_EQ(ReadRtf(R"(\fs-5 a)").paragraphs[0].runs[0].halfPoints, 1);
}

}  // namespace
