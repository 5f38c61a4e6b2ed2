/*
 * Exercises the driver text records: canned messages sent by a unit, free text sent to it, and
 * outgoing unclassified SMS. Each test builds a record, checks the fields derived from its
 * arguments, and in most cases sends it through its stored form and back. Serials begin with the
 * date and time as yymmddhhmmss, so tests that create or correct one fix the clock first. Text
 * longer than its field is cut, and the tests show where the full text is still kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/tests/sms/SmsTestSupport.h"

namespace {

class DriverMessageRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }

    // Loads the message from its own stored bytes and checks that storing it again gives the same
    // bytes. EXPECT is used because ASSERT can't be used in a function that returns a value, hence
    // the separate null check.
    static MessagePtr StoredRoundTrip(const CMessage& message) {
        const std::vector<std::uint8_t> stored = message.GetStoredForm();
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        EXPECT_NE(back, nullptr);
        if (back) {
            EXPECT_EQ(back->GetStoredForm(), stored);
        }
        return back;
    }
};

CGsmDownloadCannedMessage Canned(const std::string& serial, std::uint8_t lookupCode = 5) {
    return CGsmDownloadCannedMessage(serial, lookupCode, "Arrived at site", COleDateTime(2006, 3, 15, 13, 5, 9),
                                     true, true);
}

TEST_F(DriverMessageRecords, CannedMessageFields) {
    const CGsmDownloadCannedMessage canned = Canned("0603151305090123");
    EXPECT_EQ(canned.GetSerial(), "0603151305090123");
    EXPECT_EQ(canned.GetTruncatedText(), "Arrived");
    EXPECT_EQ(canned.GetLookupCode(), 5);
    EXPECT_TRUE(canned.IsSolicited());
    EXPECT_TRUE(canned.DeliveredBySMS());
    EXPECT_EQ(canned.GetTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
    EXPECT_EQ(canned.FormatDebugData(),
              "CGsmDownloadCannedMessage: ---- 15/03/2006 13:05:09 0603151305090123 'Arrived'");
    EXPECT_EQ(canned.GetDisplayIcon(), 1);  // type 3: unsolicited
    // Only the last digit of the serial differs from the case above, while the flags passed in are
    // the same, so the icon follows that digit.
    EXPECT_EQ(Canned("0603151305090122").GetDisplayIcon(), 2);

    MessagePtr back = StoredRoundTrip(canned);
    auto& pad = dynamic_cast<CGsmCoreMessage&>(*back);
    EXPECT_EQ(back->GetStoredForm().size() + pad.CreatePadMessage()->GetStoredForm().size(), 258u);

    // A unit's record whose fields are full to the brim is read within them.
    CGsmDownloadCannedMessage full;
    // Filled without a terminating zero, so the getters have to stop at the field width, 16 for
    // the serial and 8 for the text.
    std::memset(full.GetRaw().serial, '7', sizeof full.GetRaw().serial);
    std::memset(full.GetRaw().text, 'x', sizeof full.GetRaw().text);
    EXPECT_EQ(full.GetSerial(), std::string(16, '7'));
    EXPECT_EQ(full.GetTruncatedText(), std::string(8, 'x'));
}

TEST_F(DriverMessageRecords, CannedMessageYearCorrectionOnArrival) {
    // Year 01 is replaced on arrival. A serial of 31 December that arrives on 2 January 2007 gets
    // the year before, 06, while on 1 February it gets the current year, 07. Year 05 is left alone
    // even though it isn't the current year.
    const struct {
        const char* serial;
        COleDateTime now;
        bool corrected;
        const char* expected;
    } cases[] = {
        {"0112311305090123", COleDateTime(2007, 1, 2, 8, 0, 0), true, "0612311305090123"},
        {"0103151305090123", COleDateTime(2007, 3, 16, 8, 0, 0), true, "0703151305090123"},
        {"0112311305090123", COleDateTime(2007, 2, 1, 8, 0, 0), true, "0712311305090123"},
        {"0503151305090123", COleDateTime(2007, 1, 2, 8, 0, 0), false, "0503151305090123"},
    };
    for (const auto& c : cases) {
        // The clock must be fixed before the check runs, because the corrected year is taken from
        // the current date.
        sms_test::FixedClock clock(c.now);
        CGsmDownloadCannedMessage canned = Canned(c.serial);
        EXPECT_EQ(canned.CheckAndCorrectMessageDataWhenArriving(), c.corrected) << c.serial;
        EXPECT_EQ(canned.GetSerial(), c.expected);
    }
}

TEST_F(DriverMessageRecords, CannedMessageTextIsThePresetOfItsLookupCode) {
    // Without a main window, the unit's own words.
    EXPECT_EQ(Canned("0603151305090123").GetMessageText(), "Arrived");

    CDriverPresetCollection document;
    // Fills slots 0 to 30 of the collection that the window will hand out.
    for (int slot = 0; slot < 31; ++slot) {  // slot 31 left without a text
        CDriverPresetMessage preset(slot);
        preset.SetPresetText("Preset " + std::to_string(slot));
        document.Replace(preset);
    }
    sms_test::PresetWindow window(document);
    for (std::uint8_t code : {0, 5, 30}) {
        EXPECT_EQ(Canned("0603151305090123", code).GetMessageText(), "Preset " + std::to_string(code));
    }
    // A preset the office has no text for, or no such preset: what the unit sent.
    EXPECT_EQ(Canned("0603151305090123", 31).GetMessageText(), "Arrived");
    EXPECT_EQ(Canned("0603151305090123", 32).GetMessageText(), "Arrived");
    // Codes 0, 5, 30, 31 and 32 each asked the window once, so even a code without a preset is
    // looked up before the unit's own words are used.
    EXPECT_EQ(window.Requests(), 5);
}

TEST_F(DriverMessageRecords, FreeTextUpload) {
    sms_test::FixedClock clock(COleDateTime(2006, 3, 15, 13, 5, 9));
    const std::string longText(120, 'q');
    // Each number sets one bit of the mask. 33 wraps round to bit 1, so the result is 1 + 8 + 2 =
    // 0x0B.
    const CGsmUploadInCabFreeText urgent(longText, true, std::vector<unsigned>{0, 3, 33}, true, 42);
    // After the time come the sequence number in three digits, 042, and a final 0.
    EXPECT_EQ(urgent.GetSerial(), "0603151305090420");
    EXPECT_EQ(urgent.GetSerialTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
    EXPECT_EQ(urgent.GetText(), longText.substr(0, 110));
    EXPECT_EQ(urgent.GetResponseMask(), 0x0000000Bu);
    EXPECT_TRUE(urgent.IsResponseUrgent());
    EXPECT_TRUE(urgent.DeliveredBySMS());
    EXPECT_EQ(urgent.GetPartNumber(), 1);
    EXPECT_EQ(urgent.GetTotalParts(), 1);
    EXPECT_TRUE(urgent.IsOutgoingResponseRequired());
    // The text starts at byte 32, and a zero must follow its 110 characters even when the text was
    // cut to fit.
    EXPECT_EQ(urgent.GetMessagePointer()[32 + 110], 0);

    CGsmUploadInCabFreeText relaxed("Call the office", false, std::uint32_t{0x5}, false, 7);
    EXPECT_FALSE(relaxed.IsResponseUrgent());
    EXPECT_FALSE(relaxed.DeliveredBySMS());
    // Changes the record's own time only; the serial in the text below still shows 13:05:09.
    relaxed.SetTimeStamp(2006, 3, 15, 13, 6, 0);
    EXPECT_EQ(relaxed.FormatDebugData(),
              "CGsmUploadInCabFreeText:  15/03/2006 13:06:00 0603151305090070 'Call the office' dwResponseMask=0005");
    StoredRoundTrip(relaxed);
}

TEST_F(DriverMessageRecords, OutgoingUnclassifiedSmsKeepsItsTextAndSerialWhenCopied) {
    sms_test::FixedClock clock(COleDateTime(2006, 3, 15, 13, 5, 9));
    // Longer than the 160 characters the record can hold. GetText gives the cut text, while the
    // debug text shows all 200, so the object keeps the whole text beside the record.
    const std::string text(200, 'w');
    const CSmsUnclassifiedOutgoing sent(text);
    EXPECT_EQ(sent.GetSerial(), "0603151305090077");
    EXPECT_EQ(sent.GetText(), text.substr(0, 160));
    EXPECT_TRUE(sent.IsResponseUrgent());
    EXPECT_TRUE(sent.IsOutgoingUnclassified());
    EXPECT_TRUE(sent.AddToTextLog("VAN 1"));
    // No time stamp was set on the record itself, so the debug text reports a bad one although the
    // serial holds a valid time.
    const std::string debug = "CGsmUploadInCabFreeText:  Bad TimeStamp: 0/0/0 0:0:0 (DD/MM/YYYY HH:MM:SS) "
                              "0603151305090077 '" + text + "' dwResponseMask=0000";
    EXPECT_EQ(sent.FormatDebugData(), debug);

    MessagePtr clone = sent.Clone();
    const auto& copy = dynamic_cast<const CSmsUnclassifiedOutgoing&>(*clone);
    EXPECT_EQ(copy.GetSerialTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
    // A clone made from the raw record alone would lose the last 40 characters and fail here.
    EXPECT_EQ(copy.FormatDebugData(), debug);

    // Read back from a log: the record's own serial and text stand in.
    MessagePtr back = StoredRoundTrip(sent);
    const auto& logged = dynamic_cast<const CSmsUnclassifiedOutgoing&>(*back);
    EXPECT_EQ(logged.GetSerialTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
    // The stored bytes hold just the 160 characters, so the closing quote now comes right after
    // them.
    EXPECT_NE(logged.FormatDebugData().find("'" + text.substr(0, 160) + "'"), std::string::npos);
}

}  // namespace
