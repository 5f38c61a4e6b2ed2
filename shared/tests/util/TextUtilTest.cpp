/*
 * Runs small tables of inputs through the splitting, filtering, tokenizing and hashing functions
 * and compares the results with the expected ones. The tests share no state, so a row can be added
 * or removed without touching the others. Output arguments hold a marker before the call: single
 * strings must lose it, because they are overwritten even by an empty result, while the array of
 * split pieces must keep it, because new pieces go behind the old ones.
 */
#include "shared/util/HashKey.h"
#include "shared/util/StringManipulator.h"
#include "shared/util/TokenArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(StringManipulatorTest, SplitOnDelimiter)
{
    struct Case {
        const char* text;
        const char* delimiters;
        CStringManipulator::E_IncludeMode mode;
        const char* left;
        const char* right;
        // Index of the matched character within delimiters, not its offset in text: "=" is number
        // 1 in ":=", although it stands at offset 3 of "key=value". Without a match it is -1.
        int result;
    };
    const auto drop = CStringManipulator::eDropDelimiter;
    const auto endsLeft = CStringManipulator::eDelimiterEndsLeft;
    const auto startsRight = CStringManipulator::eDelimiterStartsRight;
    // When nothing matches, be it for empty text or an empty delimiter set, left takes the whole
    // text and right becomes empty. The mode value 7 has no name here and splits like
    // eDelimiterStartsRight.
    const Case cases[] = {
        {"key=value", ":=", drop, "key", "value", 1},
        {"key=value", ":=", endsLeft, "key=", "value", 1},
        {"key=value", ":=", startsRight, "key", "=value", 1},
        {"a:b=c", ":=", drop, "a", "b=c", 0},  // the first delimiter in the text wins
        {"novalue", ":=", drop, "novalue", "", -1},
        {"=x", "=", drop, "", "x", 0},
        {"x=", "=", drop, "x", "", 0},
        {"", "=", drop, "", "", -1},
        {"a=b", "", drop, "a=b", "", -1},
        {"a=b", "=", static_cast<CStringManipulator::E_IncludeMode>(7), "a", "=b", 0},
    };
    for (const Case& c : cases) {
        std::string left = "old";
        std::string right = "old";
        EXPECT_EQ(CStringManipulator::SplitOnDelimiter(c.text, c.delimiters, left, right, c.mode), c.result)
            << c.text << " mode " << c.mode;
        EXPECT_EQ(left, c.left) << c.text << " mode " << c.mode;
        EXPECT_EQ(right, c.right) << c.text << " mode " << c.mode;
    }
}

TEST(StringManipulatorTest, SplitOnDelimiterIntoItsOwnInput)
{
    // rest is both the source and the right-hand output, so storing the remainder must not spoil
    // text that is still being read. This lets a caller peel off one piece after another with a
    // single variable.
    std::string rest = "one,two,three";
    std::string piece;
    CStringManipulator::SplitOnDelimiter(rest, ",", piece, rest, CStringManipulator::eDropDelimiter);
    EXPECT_EQ(piece, "one");
    EXPECT_EQ(rest, "two,three");
}

TEST(StringManipulatorTest, SplitToArrayOnDelimiter)
{
    struct Case {
        const char* text;
        // A delimiter at the very end adds no empty last piece, so "a,b," gives two. An empty
        // piece in the middle is kept, and empty text still gives one empty piece.
        Strings pieces;
    };
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,b;c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
    };
    for (const Case& c : cases) {
        Strings pieces{"kept"};
        // The return value counts only the new pieces: "a,b;c" returns 3 while the array then
        // holds 4.
        EXPECT_EQ(CStringManipulator::SplitToArrayOnDelimiter(c.text, ",;", pieces),
                  static_cast<int>(c.pieces.size()))
            << c.text;
        Strings expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

TEST(StringManipulatorTest, ValidCharacters)
{
    struct Case {
        const char* text;
        // Offset of the first character outside the valid set, or -1 if there is none: 2 for
        // "01x2y", where x and y make invalidCount 2.
        int firstInvalid;
        int invalidCount;
        const char* kept;
        const char* dropped;
    };
    const char* const kDigits = "0123456789";
    const Case cases[] = {
        {"", -1, 0, "", ""},
        {"0123", -1, 0, "0123", ""},
        {"01x2y", 2, 2, "012", "xy"},
        {"+44 7700", 0, 2, "447700", "+ "},
        {"12\xE9", 2, 1, "12", "\xE9"},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a count of 0 must really have been written.
        int count = -1;
        EXPECT_EQ(CStringManipulator::CheckValidCharacters(c.text, kDigits, count), c.firstInvalid) << c.text;
        EXPECT_EQ(count, c.invalidCount) << c.text;
        std::string kept = "old";
        std::string dropped = "old";
        // Sorts the characters into two strings, each in text order, and returns the same offset
        // as CheckValidCharacters.
        EXPECT_EQ(CStringManipulator::StripOnValid(c.text, kDigits, kept, dropped), c.firstInvalid) << c.text;
        EXPECT_EQ(kept, c.kept) << c.text;
        EXPECT_EQ(dropped, c.dropped) << c.text;
    }
}

TEST(TokenArrayTest, Tokenizes)
{
    struct Case {
        const char* text;
        const char* delimiters;
        int mode;
        Strings tokens;
    };
    // Empty text gives no token even with eKeepEmpty. Inside quotes a backslash is removed only
    // before a quote or another backslash, so \d keeps its own. With eTrim a token of blanks
    // counts as empty and is dropped unless eKeepEmpty is set too.
    const Case cases[] = {
        {"a,,b", ",", 0, {"a", "b"}},
        {"a,,b", ",", CTokenArray::eKeepEmpty, {"a", "", "b"}},
        {"a,", ",", CTokenArray::eKeepEmpty, {"a", ""}},
        {"a,", ",", 0, {"a"}},
        {",a", ",", CTokenArray::eKeepEmpty, {"", "a"}},
        {"", ",", CTokenArray::eKeepEmpty, {}},
        {"one \"two three\" four", " ", 17, {"one", "two three", "four"}},
        {"one \"two three\" four", " ", 19, {"one", "\"two three\"", "four"}},
        {"one \"two three\" four", " ", 0, {"one", "\"two", "three\"", "four"}},
        {"\"a\\\"b\\\\c\\d\"", ",", CTokenArray::eQuoted, {"a\"b\\c\\d"}},
        {"\"a\\\"b\"", ",", CTokenArray::eQuoted | CTokenArray::eKeepEscapes, {"a\\\"b"}},
        {"a\\\"b", ",", CTokenArray::eQuoted, {"a\\b"}},  // no escapes outside quotes
        {" x , y ", ",", CTokenArray::eTrim, {"x", "y"}},
        {" x ,  ", ",", CTokenArray::eTrim, {"x"}},
        {" x ,  ", ",", CTokenArray::eTrim | CTokenArray::eKeepEmpty, {"x", ""}},
        {"\"unterminated,quote", ",", CTokenArray::eQuoted, {"unterminated,quote"}},
        {"a;b c", "; ", 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        CTokenArray tokens(c.text, c.delimiters, c.mode);
        EXPECT_EQ(static_cast<const Strings&>(tokens), c.tokens) << c.text << " mode " << c.mode;
        // The object already holds these tokens, so the unchanged count shows that a second run
        // does not add to the first.
        EXPECT_EQ(tokens.TokenizeString(c.text, c.delimiters, c.mode), static_cast<int>(c.tokens.size()));
    }
}

TEST(TokenArrayTest, NullTextEmptiesTheArray)
{
    CTokenArray tokens("a,b", ",", 0);
    EXPECT_EQ(tokens.TokenizeString(nullptr, ",", CTokenArray::eKeepEmpty), 0);
    EXPECT_TRUE(tokens.empty());
}

TEST(HashKeyTest, MultipliesBy33AddingSignedBytes)
{
    struct Case {
        std::string key;
        std::uint32_t hash;
    };
    // Each step multiplies by 33 and adds the next byte as a signed value: "AB" gives 65 * 33 + 66
    // = 2211. Byte 0xE9 must count as -23, not 233, even where plain char is unsigned.
    const Case cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 65 * 33 + 66},
        {"\xE9", 0xFFFFFFE9},                          // -23
        {"A\xFF", static_cast<std::uint32_t>(65 * 33 - 1)},
        {"abcdefghij", 0x81E25C97},  // wraps in 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashKey(c.key), c.hash) << c.key;
    }
}

}  // namespace
