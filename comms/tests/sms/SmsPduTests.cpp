// The PDU codec: SUBMIT encoding and the modem command, DELIVER decoding of
// every field, the unusable PDUs, and the saved form of both.
#include "comms/sms/SmsTextMessage.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <string>

using sms_test::Deliver;
using sms_test::UserData7;

TEST(SmsSubmit, EncodesTheSubmitAndTheModemCommand)
{
    // In the first expected text, 00 means no service centre, 11 is the first octet, 00 the
    // reference, 05 81 2143F5 the address, then 00 protocol, 00 scheme, A8 validity, 05 characters
    // and "hello" packed.
    CSmsSubmitPDU sms("12345", "hello");
    EXPECT_EQ(sms.GetEncoded(), "00110005812143F50000A805E8329BFD06");
    // The command counts octets without the leading service-centre octet: 34 hex digits are 17
    // octets, less one gives 16.
    EXPECT_EQ(sms.GetATCommandToTerminal(), "AT+CMGS=16");
    // 0x1A (Ctrl+Z) tells the modem that the PDU is complete; it is not part of the PDU, so the
    // length above leaves it out.
    EXPECT_EQ(sms.GetEncodedForModem(), sms.GetEncoded() + "\x1A");

    // The cache follows the destination and the text.
    sms.SetOriginatorAddress("+3584012");
    EXPECT_EQ(sms.GetEncoded(), "0011000791534810F20000A805E8329BFD06");
    sms.SetUserData(std::string("hi"));
    // The seven digits take four octets and the two characters, 14 bits, take two, so the PDU is
    // 15 octets, less one for the service centre. With "hello" still cached the result would be
    // 17.
    EXPECT_EQ(sms.GetPDULength(), 14);
    EXPECT_EQ(sms.GetDecodedAsText(), "hi");
}

TEST(SmsSubmit, AddressesAndTheirFiller)
{
    struct Case {
        const char* number;
        const char* encoded;
    };
    // Digits go in pairs with the two swapped, so 12345 becomes 21 43 F5. The first octet counts
    // digits without the filler; the second is 91 for a number sent with its +, else 81.
    // +447700900123 is sent as the 11 digits 07700900123 and so gets 81.
    const Case cases[] = {
        {"12345", "05812143F5"},          // odd: trailing F
        {"123456", "0681214365"},         // even: none
        {"+358401234567", "0C91534810325476"},
        {"+447700900123", "0B817007900021F3"},  // +44 becomes a national 0
        {"01 23-45", "0681103254"},       // blanks and signs dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSmsAddress(c.number).GetEncoded(), c.encoded) << c.number;
    }
    // Two characters or fewer change nothing.
    CSmsSubmitPDU sms("12345", "x");
    sms.SetOriginatorAddress("12");
    EXPECT_EQ(sms.GetDestinationAddress(), "12345");
}

TEST(SmsSubmit, SevenBitPackingAndItsLimits)
{
    struct Case {
        std::string text;
        std::size_t octets;
    };
    // A character takes 7 bits, so 8 of them need 7 octets and 160 need 140. The 161st is cut off,
    // which is why the last two sizes agree.
    const Case cases[] = {
        {"", 0}, {"abcdefgh", 7}, {std::string(160, 'x'), 140}, {std::string(161, 'x'), 140},
    };
    for (const Case& c : cases) {
        const CSmsUserData7Bit data(c.text);
        const std::string encoded = data.GetEncoded();
        // The 2 is the length octet in front of the data, written like the rest as two hex digits.
        EXPECT_EQ(encoded.size(), 2 + 2 * c.octets) << c.text.size();
        EXPECT_EQ(data.GetLength(), std::min<int>(160, static_cast<int>(c.text.size())));
    }
    const BYTE bytes[150] = {1, 2, 3};
    // At one octet per byte the same 140 octets hold 140 bytes, so ten of the 150 are dropped.
    EXPECT_EQ(CSmsUserData8Bit(bytes, 150).GetLength(), 140);
}

TEST(SmsSubmit, EightBitDataUsesSchemeF4)
{
    // The leading zero byte shows that the data runs for the given length and does not end at a
    // zero. The length octet, 03, counts bytes here.
    const BYTE data[] = {0x00, 0xFF, 0x41};
    const CSmsSubmitPDU sms("12345", data, 3, CSmsSubmitPDU::e8BitData);
    EXPECT_EQ(sms.GetEncoded(), "00110005812143F500F4A80300FF41");
}

TEST(SmsDeliver, AlphabetCharactersSurviveARoundTrip)
{
    const std::string text = std::string("@$_\xA3 plain ~{}") + "\x7F";
    // The user data comes from our own encoder, so the test shows that encoder and decoder agree,
    // not that the octets are right. The address declares 0B, 11 digits, so the F is filler and is
    // dropped.
    const CSmsDeliverPDU sms(Deliver("0B915348103254F6", "00", "60605121000000", UserData7(text)), COleDateTime());
    ASSERT_TRUE(sms.CanBeUsedSafely());
    EXPECT_EQ(sms.GetDecodedAsText(), text);
    EXPECT_EQ(sms.GetOriginatorAddress(), "+35840123456");
    EXPECT_FALSE(sms.IsUserDataBinary());
}

TEST(SmsDeliver, ServiceCentreTimeZonesGiveUtc)
{
    struct Case {
        const char* stamp;
        COleDateTime utc;
    };
    // Each pair is swapped: year, month, day, hour, minute, second, then the zone in quarter
    // hours, with the minus sign in the 8 bit of the zone's second digit. So 40 is +4 quarters, 01
    // is +10, and 0A is -20, which turns 07:00 into 12:00. The last case crosses midnight into the
    // day before.
    const Case cases[] = {
        {"60605121000000", COleDateTime(2006, 6, 15, 12, 0, 0)},
        {"60605131000040", COleDateTime(2006, 6, 15, 12, 0, 0)},  // +1 h
        {"6060517000000A", COleDateTime(2006, 6, 15, 12, 0, 0)},  // -5 h
        {"60605110030501", COleDateTime(2006, 6, 14, 23, 0, 50)},  // +2 h 30
    };
    for (const Case& c : cases) {
        const CSmsDeliverPDU sms(Deliver("0581214365", "00", c.stamp, UserData7("x")), COleDateTime());
        ASSERT_TRUE(sms.CanBeUsedSafely()) << c.stamp;
        EXPECT_EQ(sms.GetSubmitTimeStamp(), c.utc) << c.stamp;
    }
}

TEST(SmsDeliver, CodingSchemes)
{
    struct Case {
        const char* scheme;
        std::string userData;
        bool usable;
        bool binary;
    };
    // The last two schemes carry the same well-formed user data as the first, so only the scheme
    // can make them unusable. They still report binary data, so that flag alone does not mean the
    // data can be used. F7 shows that a length of zero is accepted.
    const Case cases[] = {
        {"00", UserData7("ok"), true, false},  {"F2", UserData7("ok"), true, false},
        {"F5", "0201FF", true, true},           {"F7", "00", true, true},
        {"08", UserData7("ok"), false, true},   {"F8", UserData7("ok"), false, true},
    };
    for (const Case& c : cases) {
        const CSmsDeliverPDU sms(Deliver("0581214365", c.scheme, "60605121000000", c.userData), COleDateTime());
        EXPECT_EQ(sms.CanBeUsedSafely(), c.usable) << c.scheme;
        EXPECT_EQ(sms.IsUserDataBinary(), c.binary) << c.scheme;
    }
}

TEST(SmsDeliver, AddressesAsReceived)
{
    // The two addresses count differently: 07 is the octets behind it, type octet included, while
    // 0B is the digits of the originator.
    const std::string pdu = "07919471060040F3" + std::string("04") + "0B915348103254F6" + "00" + "00" +
                            "60605121000000" + UserData7("hi");
    const CSmsDeliverPDU sms(pdu, COleDateTime(2006, 6, 15, 12, 0, 5));
    ASSERT_TRUE(sms.CanBeUsedSafely());
    EXPECT_EQ(sms.GetServiceCentreNumber(), "+99" + std::string("9471060040F3"));
    EXPECT_EQ(sms.GetOriginatorAddress(), "+35840123456");
    EXPECT_EQ(sms.GetPDU(), pdu);
    EXPECT_EQ(sms.GetTransactionLocalTimeStamp(), COleDateTime(2006, 6, 15, 12, 0, 5));
}

TEST(SmsDeliver, MalformedPdusAreUnusable)
{
    // This PDU is accepted at the end of the test, so each case made from it fails by its own
    // damage.
    const std::string good = Deliver("0581214365", "00", "60605121000000", UserData7("hello"));
    // The fields before the time stamp take 18 digits, so the cut at 20 leaves one octet of the
    // stamp. 161 septets need 141 octets, or 282 digits: both over-long cases carry all the data
    // they declare and must fail on the limit, not as cut short.
    const std::string cases[] = {
        "",
        "00",
        good.substr(0, good.size() - 2),             // user data cut short
        good.substr(0, 20),                          // inside the time stamp
        good + "00",                                 // more behind the user data
        "0004058121G365000060605121000000" + UserData7("x"),  // not hexadecimal
        Deliver("0581214365", "00", "60605121000000", "A1" + std::string(282, '0')),  // 161 septets
        Deliver("0581214365", "F4", "60605121000000", "8D" + std::string(282, '0')),  // 141 octets
        "FF" + good,                                  // centre address longer than the text
    };
    for (const std::string& pdu : cases) {
        const CSmsDeliverPDU sms(pdu, COleDateTime());
        EXPECT_FALSE(sms.CanBeUsedSafely()) << pdu;
        // The text of an unusable PDU can still be asked for, and must stay within 160 characters
        // whatever length the PDU declared.
        EXPECT_LE(sms.GetDecodedAsText().size(), 160u);
    }
    // Blanks and a line end behind the PDU are not part of it.
    EXPECT_TRUE(CSmsDeliverPDU(good + "\r\n", COleDateTime()).CanBeUsedSafely());
}

TEST(SmsSaved, ReceivedSmsKeepsItsFieldsButIsNotUsable)
{
    // Zone 4A is -24 quarter hours, so the stamp of 13:00 is 19:00 UTC.
    CSmsDeliverPDU sms(Deliver("0B915348103254F6", "F5", "6060513100004A", "0301FF41"), COleDateTime(2006, 6, 15, 0, 0, 0));
    sms.SetCallerId("Van 7");
    CArchive out;
    CPersistentStore outStore(out);
    ASSERT_EQ(sms.Save(outStore), CPersistent::eSuccess);

    CArchive in(out.GetBytes());
    CPersistentStore inStore(in);
    CPersistent::eError error = CPersistent::eNotLoaded;
    auto loaded = CPersistent::Load(inStore, &error);
    auto* back = dynamic_cast<CSmsDeliverPDU*>(loaded.get());
    ASSERT_NE(back, nullptr) << error;
    // The decoded fields come back but not the PDU text, so code that needs the PDU must use it
    // before the SMS is saved.
    EXPECT_FALSE(back->CanBeUsedSafely());
    EXPECT_EQ(back->GetPDU(), "");
    EXPECT_EQ(back->GetCallerId(), "Van 7");
    EXPECT_EQ(back->GetOriginatorAddress(), "+35840123456");
    EXPECT_EQ(back->GetSubmitTimeStamp(), sms.GetSubmitTimeStamp());
    EXPECT_TRUE(back->IsUserDataBinary());
    // The call passes no length, so the array has to match the three octets of user data.
    BYTE data[3] = {};
    back->GetDecodedBuffer(data);
    EXPECT_EQ(data[1], 0xFF);
    EXPECT_EQ(back->GetTransactionLocalTimeStamp(), COleDateTime(2006, 6, 15, 0, 0, 0));
}

TEST(SmsSaved, SubmitRebuildsItsPduAndDamagedRecordsFail)
{
    CSmsSubmitPDU sms("12345", "hello");
    sms.ApplyTemporaryMaximumPriority();
    // The raised level lasts only until it is given up; both calls come before Save, so the SMS is
    // saved at its scheduled level.
    EXPECT_EQ(sms.GetKey().GetLevel(), CCallPriority::eMaximum);
    sms.RelinquishMaximumPriority();
    EXPECT_EQ(sms.GetKey().GetLevel(), CCallPriority::eScheduled);

    CArchive out;
    CPersistentStore outStore(out);
    ASSERT_EQ(sms.Save(outStore), CPersistent::eSuccess);
    const std::vector<std::uint8_t> bytes = out.GetBytes();

    CArchive in(bytes);
    CPersistentStore inStore(in);
    auto loaded = CPersistent::Load(inStore, nullptr);
    auto* back = dynamic_cast<CSmsSubmitPDU*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetEncoded(), "00110005812143F50000A805E8329BFD06");
    EXPECT_EQ(back->GetCallerId(), "<unknown>");

    // Cut short, or a user-data length beyond 160.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    CArchive cutIn(cut);
    CPersistentStore cutStore(cutIn);
    EXPECT_EQ(CPersistent::Load(cutStore, nullptr), nullptr);
    // Starts again from the whole record, which loaded above, so only the changed byte can make
    // this one fail.
    std::vector<std::uint8_t> longText = bytes;
    // Counted back from the end: four bytes behind the text, five for "hello", then the length
    // byte.
    longText[longText.size() - 4 - 5 - 1] = 161;
    CArchive longIn(longText);
    CPersistentStore longStore(longIn);
    EXPECT_EQ(CPersistent::Load(longStore, nullptr), nullptr);
}

TEST(SmsTextHelpers, ColumnsAndSmallConversions)
{
    EXPECT_EQ(CSmsTextMessage::ExtractString("abcdef", 2, 3), "cde");
    // A count past the end is clipped, and a start exactly at the end gives an empty text.
    EXPECT_EQ(CSmsTextMessage::ExtractString("abcdef", 4, 9), "ef");
    EXPECT_EQ(CSmsTextMessage::ExtractString("abc", 3, 1), "");
    EXPECT_EQ(CSmsTextMessage::ExtractDataField("ab_cd_", 3, '_'), "cd");
    // The field ends at the separator or, without one, at the end of the text.
    EXPECT_EQ(CSmsTextMessage::ExtractDataField("ab_cd", 3, '_'), "cd");
    EXPECT_EQ(CSmsTextMessage::ExtractDataField("ab", 2, '_'), "");
    EXPECT_EQ(CSmsTextMessage::Swap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(CSmsTextMessage::Swap16(0x1122), 0x2211);
    EXPECT_EQ(CSmsTextMessage::AsciiByteToHex('a', 'F'), 0xAF);
    // A character that is no hex digit gives 0, the same as '0', so callers cannot tell bad input
    // by the result.
    EXPECT_EQ(CSmsTextMessage::AsciiNybbleToHex('x'), 0);
    const CSmsSubmitPDU sms;
    EXPECT_EQ(sms.GetId(), "<unknown>");  // an unset time formats empty
}
