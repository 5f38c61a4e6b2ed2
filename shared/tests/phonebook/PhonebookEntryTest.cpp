/*
 * Pins the text rules of a phonebook entry under a fixed clock. The static checks only judge a
 * candidate text, so a caller who needs a valid entry must run them before storing. The
 * constructor cuts texts that are too long while a setter keeps them whole, and both turn line
 * breaks into blanks.
 */
#include "shared/phonebook/PhonebookEntry.h"

#include "shared/tests/places/UserDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using PhonebookEntryTest = kovra_test::UserDataTest;

// The three checks are independent: a number can fail one and pass the others, so each has its own
// expected result.
struct NumberCase {
    const char* number;
    bool validChars;
    bool lengthOk;
    bool syntaxOk;
};

TEST_F(PhonebookEntryTest, NumberChecks)
{
    // The length check counts typed characters, blanks included, so 21 typed fail although 20
    // remain after normalising. Two are too few, three are enough. A plus passes the syntax check
    // only in front, where a blank may still precede it.
    const NumberCase cases[] = {
        {" +44 7700 900123", true, true, true},  // 16 typed, 13 normalised
        {"+44+7700", true, true, false},
        {"44+7700", true, true, false},
        {"12", true, false, true},
        {"123", true, true, true},
        {"1234567890 1234567890", true, false, true},  // 21 typed, 20 normalised
        {"0044-7700", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CPhonebookEntry::CheckValidCharsOK(c.number), c.validChars);
        EXPECT_EQ(CPhonebookEntry::CheckNumberLengthOK(c.number), c.lengthOk);
        EXPECT_EQ(CPhonebookEntry::CheckSyntaxOK(c.number), c.syntaxOk);
    }
    EXPECT_EQ(CPhonebookEntry::Normalize(" +44 7700 900123"), "+447700900123");
}

TEST_F(PhonebookEntryTest, NickAndNameLengths)
{
    EXPECT_FALSE(CPhonebookEntry::CheckNickLengthOK(""));
    EXPECT_TRUE(CPhonebookEntry::CheckNickLengthOK(std::string(16, 'n')));
    EXPECT_FALSE(CPhonebookEntry::CheckNickLengthOK(std::string(17, 'n')));
    EXPECT_TRUE(CPhonebookEntry::CheckLastNameLengthOK(""));
    EXPECT_TRUE(CPhonebookEntry::CheckLastNameLengthOK(std::string(255, 'l')));
    EXPECT_FALSE(CPhonebookEntry::CheckLastNameLengthOK(std::string(256, 'l')));
}

TEST_F(PhonebookEntryTest, ConstructorCutsTextsSettersKeepThem)
{
    const std::string nick17 = "ABCDEFGHIJKLMNOPQ";
    // 26 is 1A in hexadecimal, padded to 16 digits in the identifier text.
    CPhonebookEntry entry(Cint64(0, 26), nick17, std::string(25, '1'), std::string(300, 'L'));
    EXPECT_EQ(entry.GetNick(), nick17.substr(0, 16));
    EXPECT_EQ(entry.GetVoiceNumber().size(), 20u);
    EXPECT_EQ(entry.GetLastName().size(), 255u);
    EXPECT_EQ(entry.GetPhonebookEntryId(), "000000000000001A");
    EXPECT_EQ(entry.GetCompanyId(), "n/a");
    EXPECT_FALSE(entry.IsFlagged());
    EXPECT_EQ(entry.GetCreationTime(), COleDateTime(2006, 7, 1, 12, 0, 0));
    EXPECT_EQ(entry.GetDeletionTime(), COleDateTime(1970, 1, 1, 0, 0, 0));

    entry.SetNick(nick17);
    EXPECT_EQ(entry.GetNick(), nick17);
    entry.SetPhonebookEntryId("");
    EXPECT_EQ(entry.GetPhonebookEntryId(), "000000000000001A");
    EXPECT_EQ(entry.SetFlag(3), 0u);
    EXPECT_TRUE(entry.IsFlagged());
}

TEST_F(PhonebookEntryTest, UploadBytes)
{
    // Empty texts cost 3 bytes. Bob adds 3, which leaves 7 for the 13 characters of the number:
    // two to a byte, rounded up.
    EXPECT_EQ(CPhonebookEntry::GetNumUploadBytes("Bob", "+447700900123"), 13);
    EXPECT_EQ(CPhonebookEntry(Cint64(), "Bob", "+447700900123", "").GetNumUploadBytes(), 13);
    EXPECT_EQ(CPhonebookEntry::GetNumUploadBytes("", ""), 3);
}

TEST_F(PhonebookEntryTest, LineBreaksAreStoredAsBlanks)
{
    // Carriage return and line feed are replaced one by one, so the pair becomes two blanks and
    // the text keeps its length.
    CPhonebookEntry entry(Cint64(0, 1), "Bo\nb", "1\r\n23", "Smith\r");
    EXPECT_EQ(entry.GetNick(), "Bo b");
    EXPECT_EQ(entry.GetVoiceNumber(), "1  23");
    EXPECT_EQ(entry.GetLastName(), "Smith ");
    entry.SetLastName("Line1\nLine2");
    EXPECT_EQ(entry.GetLastName(), "Line1 Line2");
}

TEST_F(PhonebookEntryTest, AttributesDefaultAndOrder)
{
    CPhonebookEntryAttributes attributes;
    bool v, sp, tr, sos, geo, warn;
    attributes.GetAttributes(v, sp, tr, sos, geo, warn);
    EXPECT_TRUE(v);
    EXPECT_FALSE(sp || tr || sos || geo || warn);

    // The compiler cannot notice swapped arguments among six bools, so only the fourth is set
    // here.
    attributes.SetAttributes(false, false, false, true, false, false);  // SOS before geofence
    EXPECT_TRUE(attributes.GetSendSOS());
    EXPECT_FALSE(attributes.GetSendGeofence());
}

}  // namespace
