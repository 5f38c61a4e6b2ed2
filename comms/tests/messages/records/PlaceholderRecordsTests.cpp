// The records that stand in for data that could not be taken as it came,
// and the frame factory's replacement of records with impossible dates.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/PlaceholderRecords.h"
#include "comms/messages/CallControlRecords.h"

namespace {

using records_test::DebugTime;

class PlaceholderRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// Once the library is loaded, a core record dated 1996 or earlier, or with
// fields that make no date, arrives as the placeholder with the record's
// sequence number and radix; the frame itself is not bad.
TEST_F(PlaceholderRecords, ImpossibleDatesArriveAsThePlaceholder) {
    const char* logLine = "CMsgDiscriminator::CreateNewGsmMsgFromBuffer() Invalid time stamp";
    struct Case {
        int year, month, day, hour, minute, second;
        // True where the fields form a real date that is merely too early, so the placeholder can
        // still give it back; false for month 13, 30 February and hour 24, where there is no date
        // to compare.
        bool keepsFields;
    };
    const Case cases[] = {{1996, 12, 31, 23, 59, 59, true}, {1970, 1, 1, 0, 0, 0, true}, {2006, 13, 1, 0, 0, 0, false},
                          {2006, 2, 30, 0, 0, 0, false},    {2006, 3, 15, 24, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour);
        CGsmDownloadFix fix;
        // Set field by field so that impossible values reach the record; a COleDateTime built from
        // them would already be invalid.
        fix.SetTimeStamp(c.year, c.month, c.day, c.hour, c.minute, c.second);
        fix.SetSequenceNumber(CSeqNumber(4321, eSeqNumberRadix0));
        // The log is set up once per test, not per case, so lines of earlier cases may still be
        // there and the check below counts the increase.
        const int before = records_test::LogLinesContaining(logLine);
        // Starts true so that the factory has to clear it.
        bool bad = true;
        MessagePtr made = records_test::ThroughFrameFactory(fix, bad);
        ASSERT_TRUE(made);
        EXPECT_FALSE(bad);
        EXPECT_EQ(records_test::LogLinesContaining(logLine), before + 1);
        // Points into the message that made owns, so it must not be used after made is gone.
        auto* placeholder = dynamic_cast<CGsmInvalidDateTime*>(made.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->GetSequenceNumber(), CSeqNumber(4321, eSeqNumberRadix0));
        // The ordinary time stamp reads as invalid; the date that came with the record is reached
        // through GetBadTimeStamp instead.
        EXPECT_EQ(placeholder->GetTimeStamp().GetStatus(), COleDateTime::invalid);
        EXPECT_FALSE(placeholder->ValidateTimeStamp());
        if (c.keepsFields) {
            EXPECT_EQ(placeholder->GetBadTimeStamp(),
                      COleDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
            EXPECT_EQ(placeholder->FormatDebugData(), "CGsmInvalidDateTime:      04321 " +
                                                          DebugTime(c.year, c.month, c.day, c.hour, c.minute,
                                                                    c.second) +
                                                          " Rx=1704");
        }
    }

    // A record that is not logged (here an update time stamp) keeps
    // whatever date it carries.
    CGsmTimeStamp stamp;
    // 1990 falls before the limit for core records, so type 800 coming back shows that the
    // replacement did not apply.
    stamp.SetTimeStamp(1990, 1, 1, 0, 0, 0);
    bool bad = true;
    MessagePtr made = records_test::ThroughFrameFactory(stamp, bad);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetThisMessageType(), 800);
}

// The constructor takes a 1996 date as it stands, with no frame factory involved. The pad is a
// class of its own, 471, and takes over the placeholder's radix.
TEST_F(PlaceholderRecords, PlaceholderBuiltFromANumberAndATime) {
    const CGsmInvalidDateTime placeholder(CSeqNumber(77, eSeqNumberRadix2), COleDateTime(1996, 6, 1, 12, 0, 0));
    EXPECT_EQ(placeholder.GetSequencingRadix(), eSeqNumberRadix2);
    EXPECT_EQ(placeholder.GetMessagePointer()[19], 15);
    // The Rx value follows the radix: 2000 for radix 2 here, 1704 for radix 0 in the test above.
    EXPECT_EQ(placeholder.FormatDebugData(),
              "CGsmInvalidDateTime:      00077 " + DebugTime(1996, 6, 1, 12, 0, 0) + " Rx=2000");
    MessagePtr pad = placeholder.CreatePadMessage();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->GetThisMessageType(), 471);
    EXPECT_EQ(pad->GetSequencingRadix(), eSeqNumberRadix2);
}

// The foreign type number is stored beside the record's own number and time, and setting it leaves
// the time alone. The pad is class 472, not the 471 of the invalid-date placeholder.
TEST_F(PlaceholderRecords, UnknownRecordKeepsItsTime) {
    CGsmDownloadUnknown unknown(CSeqNumber(5, eSeqNumberRadix1), COleDateTime(2006, 3, 15, 13, 5, 9));
    unknown.SetUnknownMessageType(33);
    EXPECT_EQ(unknown.GetUnknownMessageType(), 33);
    EXPECT_EQ(unknown.GetTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
    EXPECT_EQ(unknown.FormatDebugData(), "CGsmDownloadUnknown:      00005 " + DebugTime(2006, 3, 15, 13, 5, 9));
    MessagePtr pad = unknown.CreatePadMessage();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->GetThisMessageType(), 472);
    EXPECT_EQ(pad->GetSequencingRadix(), eSeqNumberRadix1);

    // Built from a time alone, the record reads back 0xFFFF as its sequence number.
    const CGsmDownloadUnknown timeOnly(COleDateTime(2006, 3, 15, 0, 0, 0));
    EXPECT_EQ(timeOnly.GetSequenceNumber().Extract(), 0xFFFF);
    EXPECT_EQ(timeOnly.GetTimeStamp(), COleDateTime(2006, 3, 15, 0, 0, 0));
}

// Reasons 0 to 2 have texts of their own; the higher ones tried, 3 and 7, share one text, so a
// number without a meaning still prints.
TEST_F(PlaceholderRecords, NotPermittedReasons) {
    const std::pair<std::uint16_t, const char*> reasons[] = {
        {0, "Unknown"}, {1, "Secondary Base"}, {2, "Damaged Data"}, {3, "Invalid reason from remote"},
        {7, "Invalid reason from remote"}};
    CGsmDownloadNotPermitted refused;
    for (const auto& [reason, text] : reasons) {
        refused.GetRaw().reason = reason;
        EXPECT_EQ(refused.GetReasonString(), text);
    }
    // The loop leaves reason 7 behind, so the field is set again for the debug text.
    refused.GetRaw().reason = 2;
    refused.GetRaw().originalType = 33;
    refused.SetSequenceNumber(CSeqNumber(12, eSeqNumberRadix0));
    refused.SetTimeStamp(COleDateTime(2006, 3, 15, 13, 5, 9));
    EXPECT_EQ(refused.FormatDebugData(), "CGsmDownloadNotPermitted: 00012 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                                             " Rx=1704 Reason: Damaged Data Original MsgType: 33");
}

TEST_F(PlaceholderRecords, BadRecordFillsASlotAndIsNeverDated) {
    CGsmDownloadBad bad;
    const std::uint8_t* bytes = bad.GetMessagePointer();
    ASSERT_EQ(bad.GetSize(), 256);
    // Bytes 8 to 251 are the body; the last four of the 256 belong to the framing and stay outside
    // the check.
    for (int i = 8; i < 252; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // The stored form is two bytes longer than the record: 256 + 2 = 258.
    EXPECT_EQ(bad.GetStoredForm().size(), 258u);
    EXPECT_EQ(bad.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    // The radix is set alone and then again as part of the number. Both are 2, so the comparison
    // below covers number and radix together.
    bad.SetSequencingRadix(eSeqNumberRadix2);
    bad.SetSequenceNumber(CSeqNumber(9, eSeqNumberRadix2));
    EXPECT_EQ(bad.GetSequenceNumber(), CSeqNumber(9, eSeqNumberRadix2));
    EXPECT_EQ(bad.FormatDebugData(), "CGsmDownloadBad:          00009 2000");
}

}  // namespace
