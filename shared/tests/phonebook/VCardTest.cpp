/*
 * Checks that a contact card is written as exact text lines and read back from looser input.
 * Writing turns the identifier, names, number and flags of a card into a fixed sequence of lines.
 * Reading takes lines from a shared CTextLines, skips to the next begin line, picks up the
 * properties it knows and reports whether the end line was reached. A property that is missing or
 * refused leaves the default in the card, so the tests compare against empty texts and default
 * flags.
 */
#include "shared/phonebook/VCard.h"

#include "shared/tests/places/UserDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using VCardTest = kovra_test::UserDataTest;

// Returns the card even when reading fails, so a test can look at what a cut-off card holds. Pass
// complete to learn whether the card was read to its end line.
CVCard ReadOne(const std::string& text, bool* complete = nullptr)
{
    CTextLines lines(text);
    CVCard card;
    const bool ok = card.ReadFromLines(lines);
    if (complete != nullptr) *complete = ok;
    return card;
}

TEST_F(VCardTest, WritesTheExactLines)
{
    CPhonebookEntryAttributes attributes;
    attributes.SetAttributes(true, false, false, true, false, false);
    std::string text;
    // The constructor takes the nick before the formatted name, but the text has FN before
    // NICKNAME. The sixth flag goes to an attribute line of its own.
    CVCard("000000000000001A", "Bob", "Smith", "+447700900123", attributes).WriteToText(text);
    EXPECT_EQ(text,
              "BEGIN:VCARD\r\n"
              "VERSION:2.1\r\n"
              "FN:Smith\r\n"
              "NICKNAME:Bob\r\n"
              "TEL;CELL:+447700900123\r\n"
              "UID:000000000000001A\r\n"
              "X-MIRAVEL-ATTRIBUTES;TROVEX:AllowVoice=True;Spot=False;Track=False;SOS=True;Geofence=False\r\n"
              "X-MIRAVEL-ATTRIBUTES;ORBEL:OrbelWarnings=False\r\n"
              "END:VCARD\r\n");
}

TEST_F(VCardTest, EmptyValuesAreWrittenEmptyAndLineBreaksAsBlanks)
{
    std::string text;
    CVCard("", "Bo\r\nb", "", "", CPhonebookEntryAttributes()).WriteToText(text);
    // The search text includes the line break on both sides, so it matches only a whole line with
    // nothing after the colon.
    EXPECT_NE(text.find("\r\nFN:\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nNICKNAME:Bo  b\r\n"), std::string::npos);
}

TEST_F(VCardTest, ReadsCardsInAnyOrderCaseAndPadding)
{
    bool complete = false;
    // Property names match in any case and with blanks around them, and a bare line feed ends a
    // line too. The blank inside the number must survive. Track is not mentioned, so it keeps its
    // default of false.
    const CVCard card = ReadOne("junk before\r\n"
                                "BEGIN:VCARD\r\n"
                                "  x-miravel-attributes;trovex :AllowVoice=False;Spot=True;SOS=True\n"
                                " uid :0000000000000042\r\n"
                                "tel;cell:01234 567890\r\n"
                                "NickName:Ann\r\n"
                                "fn:Jones\r\n"
                                "X-MIRAVEL-ATTRIBUTES;ORBEL:OrbelWarnings=True\r\n"
                                "X-OTHER:ignored\r\n"
                                "END:VCARD\r\n",
                                &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(card.GetUID(), "0000000000000042");
    EXPECT_EQ(card.GetNickName(), "Ann");
    EXPECT_EQ(card.GetFormattedName(), "Jones");
    EXPECT_EQ(card.GetVoiceNumber(), "01234 567890");
    const CPhonebookEntryAttributes a = card.GetAttributes();
    EXPECT_FALSE(a.GetAllowVoice());
    EXPECT_TRUE(a.GetAllowSpot());
    EXPECT_TRUE(a.GetSendSOS());
    EXPECT_FALSE(a.GetAllowTrack());
    EXPECT_TRUE(a.GetOrbelWarnings());
}

// One property line and what the card holds after reading it alone; an empty text means the line
// set nothing there.
struct ValueCase {
    const char* line;
    const char* nick;
    const char* name;
    const char* number;
};

TEST_F(VCardTest, PropertyValues)
{
    const ValueCase cases[] = {
        {"FN:Smith: Jr", "", "Smith: Jr", ""},         // a colon in a value stays
        {"TEL;CELL:home;0123", "", "", "0123"},         // only after the last ; or :
        {"TEL;CELL:0123;", "", "", ""},                 // nothing after it: refused
        {"NICKNAME:", "", "", ""},                      // empty: refused
        {"NICKNAME", "", "", ""},                       // no colon: refused
        {"NICKNAME::x", ":x", "", ""},                  // one leading colon dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const CVCard card = ReadOne(std::string("BEGIN:VCARD\r\n") + c.line + "\r\nEND:VCARD\r\n");
        EXPECT_EQ(card.GetNickName(), c.nick);
        EXPECT_EQ(card.GetFormattedName(), c.name);
        EXPECT_EQ(card.GetVoiceNumber(), c.number);
    }
}

// The flags are in the order of the attribute setters, so a row can be read against SetAttributes.
struct FlagCase {
    const char* value;
    bool voice, spot, track, sos, geofence, warnings;
};

TEST_F(VCardTest, AttributeFlags)
{
    // A repeated Spot ends on its last value, False, while a repeated OrbelWarnings stays True
    // from the first. A flag that a line leaves out keeps its default, as AllowVoice does in the
    // Track row. The empty value puts a blank line inside the card, which is skipped.
    const FlagCase cases[] = {
        {"", true, false, false, false, false, false},  // no attribute lines: defaults
        {"X-MIRAVEL-ATTRIBUTES;TROVEX:AllowVoice=true", true, false, false, false, false, false},
        {"X-MIRAVEL-ATTRIBUTES;TROVEX:AllowVoice=False;Spot=True;Spot=False", false, false, false,
         false, false, false},
        {"X-MIRAVEL-ATTRIBUTES;TROVEX:Track=True;Geofence=True", true, false, true, false, true,
         false},
        {"X-MIRAVEL-ATTRIBUTES;ORBEL:OrbelWarnings=True;OrbelWarnings=False", true, false, false,
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const CPhonebookEntryAttributes a =
            ReadOne(std::string("BEGIN:VCARD\r\n") + c.value + "\r\nEND:VCARD\r\n").GetAttributes();
        EXPECT_EQ(a.GetAllowVoice(), c.voice);
        EXPECT_EQ(a.GetAllowSpot(), c.spot);
        EXPECT_EQ(a.GetAllowTrack(), c.track);
        EXPECT_EQ(a.GetSendSOS(), c.sos);
        EXPECT_EQ(a.GetSendGeofence(), c.geofence);
        EXPECT_EQ(a.GetOrbelWarnings(), c.warnings);
    }
}

TEST_F(VCardTest, AttributeLinesOfAnEmptyCard)
{
    // Default flags, but no value text until a card is built or read.
    EXPECT_EQ(CVCFTrovexAttributes().GetTextLine(), "X-MIRAVEL-ATTRIBUTES;TROVEX:");
    EXPECT_EQ(CVCFOrbelAttributes().GetTextLine(), "X-MIRAVEL-ATTRIBUTES;ORBEL:");
    EXPECT_TRUE(CVCFTrovexAttributes().GetAllowVoice());
    // Passing flags to the constructor builds the value text at once, with each flag written out,
    // False ones included.
    EXPECT_EQ(CVCFTrovexAttributes(false, true, false, true, false).GetTextLine(),
              "X-MIRAVEL-ATTRIBUTES;TROVEX:AllowVoice=False;Spot=True;Track=False;SOS=True;Geofence=False");
    EXPECT_EQ(CVCFOrbelAttributes(true).GetTextLine(), "X-MIRAVEL-ATTRIBUTES;ORBEL:OrbelWarnings=True");
}

TEST_F(VCardTest, CardBoundaries)
{
    // Starts as true so that the first expectation proves the reader reported a failure.
    bool complete = true;
    ReadOne("BEGIN:VCARD \r\nNICKNAME:x\r\nEND:VCARD\r\n", &complete);
    EXPECT_FALSE(complete);  // a begin line with a trailing blank starts nothing

    // Without an end line the read fails, yet the nick already read stays in the card. Callers
    // must go by the result, not by filled fields.
    const CVCard partial = ReadOne("BEGIN:VCARD\r\nNICKNAME:cut\r\n", &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(partial.GetNickName(), "cut");

    // The three reads share one position in the text: each goes on after the end line of the card
    // before. The text between the cards is skipped, and the last end line counts without a line
    // break. The third read finds no begin line and fails.
    CTextLines lines("BEGIN:VCARD\r\nNICKNAME:a\r\nEND:VCARD\r\nbetween\r\nBEGIN:VCARD\r\n"
                     "NICKNAME:b\r\nEND:VCARD");
    CVCard first, second, third;
    EXPECT_TRUE(first.ReadFromLines(lines));
    EXPECT_TRUE(second.ReadFromLines(lines));
    EXPECT_FALSE(third.ReadFromLines(lines));
    EXPECT_EQ(first.GetNickName(), "a");
    EXPECT_EQ(second.GetNickName(), "b");
}

}  // namespace
