// The records that steer a data call: end of download, state counts and
// upload states, acknowledgements, end of call and update time stamps.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/CallControlRecords.h"

namespace {

// Checks the records that steer a data call by setting fields through the public setters, then
// comparing getters, debug text and, where the layout matters, single bytes. Several tests reuse
// one record across a table of setters, so they also show that each setter replaces the state left
// by the one before. Default-constructed records are checked too, since their template values
// decide what an unfilled record says.
class CallControlRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(CallControlRecords, EndDownloadKeepsItsRadix) {
    CGsmEndDownload end;
    // A fresh record holds 0xFFFF as its number, which prints as 65535 and counts as invalid.
    EXPECT_EQ(end.FormatDebugData(), "CGsmEndDownload:          65535");
    EXPECT_FALSE(end.GetSequenceNumber().IsValid());
    // The radix is set before the number because assigning a number does not bring its radix
    // along: 1234 given with radix 1 is read back with radix 3.
    end.SetSequencingRadix(eSeqNumberRadix3);
    end.SetSequenceNumber(CSeqNumber(1234, eSeqNumberRadix1));
    EXPECT_EQ(end.GetSequenceNumber(), CSeqNumber(1234, eSeqNumberRadix3));  // the record's radix stays
    EXPECT_EQ(end.GetMessagePointer()[9], 16);
    EXPECT_EQ(end.FormatDebugData(), "CGsmEndDownload:          01234");
}

TEST_F(CallControlRecords, StateCountsAndTheirNames) {
    CGsmStateCount count;
    EXPECT_EQ(count.FormatDebugData(), "CGsmStateCount:           State=TimePerFix, Count=1");
    // The order matters: the entries follow the state type values 1 to 4, which the loop below
    // counts up. Each setter writes the count and the state type together.
    const std::pair<void (CGsmStateCount::*)(std::uint16_t), const char*> setters[] = {
        {&CGsmStateCount::SetDriverPresetsCount, "UploadDriverPreset"},
        {&CGsmStateCount::SetUploadInCabMessagesCount, "UploadDriverMessage"},
        {&CGsmStateCount::SetUploadGeofencesCount, "UploadGeofence"},
        {&CGsmStateCount::SetUploadPhonebookCount, "UploadPhonebook"},
    };
    std::uint16_t type = 1;
    for (const auto& [set, name] : setters) {
        (count.*set)(7);
        EXPECT_EQ(count.GetStateCountStateType(), type++);
        EXPECT_EQ(count.GetStateCount(), 7);
        EXPECT_EQ(count.GetStateDescription(), name);
    }
    // Byte 4 holds the state type, still 4 from the last setter in the table.
    EXPECT_EQ(count.GetMessagePointer()[4], 4);
    // 5 is the first value past the named states.
    count.GetRaw().stateType = 5;
    EXPECT_EQ(count.GetStateDescription(), "Unknown");

    CGsmUploadIntegerState state;
    // Both variables start at values other than the expected ones, so the check fails if the call
    // leaves either unwritten.
    std::uint32_t high = 1;
    std::uint32_t low = 0;
    state.GetStateData(high, low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 10u);
    EXPECT_EQ(state.GetTimeDelay(), 0);
    EXPECT_EQ(state.FormatDebugData(), "CGsmUploadIntegerState:   State=TimePerFix, Delay=0, HiData=0, LoData=10");
    // The names belong to each record: state type 1 has a name in a state count but is unknown
    // here.
    state.GetRaw().stateType = 1;
    // The delay is signed, so a negative value must print as -5 and not as a large positive
    // number.
    state.GetRaw().delay = -5;
    EXPECT_EQ(state.FormatDebugData(), "CGsmUploadIntegerState:   State=Unknown, Delay=-5, HiData=0, LoData=10");

    EXPECT_EQ(CGsmUploadStatesComplete().FormatDebugData(), "CGsmUploadStatesComplete: No Info");
    EXPECT_EQ(CGsmDownloadAckRequest().FormatDebugData(), "CGsmDownloadAckRequest:   No Info");
}

TEST_F(CallControlRecords, AcknowledgementsCarryTheLastGoodNumber) {
    const CGsmUploadAck ack(CSeqNumber(1234, eSeqNumberRadix2));
    const std::uint8_t* a = ack.GetMessagePointer();
    // An upload acknowledgement carries its number in bytes 4 and 5 and leaves 6 and 7 at zero.
    // The end of call below does the reverse: its number is in bytes 6 and 7, and 4 and 5 hold
    // 0xFFFF.
    EXPECT_EQ(a[4] | (a[5] << 8), 1234);
    EXPECT_EQ(a[6] | (a[7] << 8), 0);
    // The record does not keep the radix, so a number given with radix 2 comes back with radix 0.
    EXPECT_EQ(ack.GetLastGood(), CSeqNumber(1234, eSeqNumberRadix0));
    EXPECT_EQ(ack.FormatDebugData(), "CGsmUploadAck:            LastGood=01234");
    // Without a number, the last good one reads as 0xFFFF.
    EXPECT_EQ(CGsmUploadAck().GetLastGood().Extract(), 0xFFFF);

    const CGsmEndComm end(CSeqNumber(1234, eSeqNumberRadix2));
    const std::uint8_t* e = end.GetMessagePointer();
    EXPECT_EQ(e[4] | (e[5] << 8), 0xFFFF);
    EXPECT_EQ(e[6] | (e[7] << 8), 1234);
    EXPECT_EQ(end.FormatDebugData(), "CGsmEndComm:              LastGood=01234");
    EXPECT_EQ(end.GetSequencingRadixByte(), CMessage::kNoRadixByte);
}

TEST_F(CallControlRecords, UpdateTimeStamps) {
    CGsmTimeStamp stamp;
    stamp.SetTimeStamp(2006, 3, 15, 13, 5, 9);
    const std::uint8_t* bytes = stamp.GetMessagePointer();
    // Bytes 12 to 18 are day, month, year with the low byte first, hour, minute and second. The
    // end pointer is one past the last byte, and 2006 is stored as 214 then 7.
    EXPECT_EQ(std::vector<int>(bytes + 12, bytes + 19), (std::vector<int>{15, 3, 2006 & 0xFF, 2006 >> 8, 13, 5, 9}));
    EXPECT_EQ(stamp.GetTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));

    const std::string time = records_test::DebugTime(2006, 3, 15, 13, 5, 9);
    const std::pair<void (CGsmTimeStamp::*)(), const char*> kinds[] = {
        {&CGsmTimeStamp::SetToDriverPresetsTimeStamp, "DriverPresetsUpdateTime"},
        {&CGsmTimeStamp::SetToGeofencesTimeStamp, "GeofencesUpdateTime"},
        {&CGsmTimeStamp::SetToPhonebookTimeStamp, "PhonebookUpdateTime"},
    };
    for (const auto& [set, name] : kinds) {
        (stamp.*set)();
        // Changing the kind must leave the time alone, so the same time text is expected on each
        // pass.
        EXPECT_EQ(stamp.FormatDebugData(), "CGsmTimeStamp:            ----- " + time + " " + name);
    }
    // The phonebook setter ran last and replaced the geofences kind, so a stamp has one kind at a
    // time.
    EXPECT_TRUE(stamp.IsPhonebookUpdateTime());
    EXPECT_FALSE(stamp.IsGeofencesUpdateTime());

    // A fresh stamp is of no kind: the text names it "Unknown" and logs it.
    const CGsmTimeStamp fresh;
    EXPECT_FALSE(fresh.IsDriverPresetsUpdateTime());
    EXPECT_EQ(fresh.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    const char* logLine = "CGsmTimeStamp::FormatDebugData() Error getting TimeStamp type";
    // The log may already hold this line, so the test compares counts before and after instead of
    // expecting a fixed total.
    const int before = records_test::LogLinesContaining(logLine);
    // Only the start and end of the text are checked, which leaves the wording for an invalid time
    // open.
    EXPECT_EQ(fresh.FormatDebugData().substr(0, 32), "CGsmTimeStamp:            ----- ");
    EXPECT_TRUE(fresh.FormatDebugData().ends_with(" Unknown"));
    // Each of the two calls to FormatDebugData above logs the error once, hence 2. Another call
    // added between the counts would change this number.
    EXPECT_EQ(records_test::LogLinesContaining(logLine), before + 2);
}

}  // namespace
