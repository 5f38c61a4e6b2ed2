// The logged call-back and trailer-tag records, and the SOS event that an
// emergency call-back (logged, or the init of an incoming call) raises.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/messages/CallBackRecords.h"
#include "comms/messages/SessionRecords.h"
#include "shared/time/Clock.h"

namespace {

using records_test::DebugTime;

// Checks the call-back and trailer-tag records: which call purposes raise an SOS event and with
// what times, how the packed tag word is split, and how average speed follows from distance and
// the previous record's time. The clock is fixed before each test and released afterwards, because
// an event's received time is taken from it and is compared exactly. Templated helpers run the
// same emergency checks on both call-back record types.
class CallBackRecords : public ::testing::Test {
protected:
    void SetUp() override {
        messages_test::UsePrivateLog();
        // "Now" is 2006-03-15 12:00:00 UTC.
        CClock::SetPCTimeSource([] { return std::time_t{1142424000}; });
    }
    void TearDown() override { CClock::SetPCTimeSource(nullptr); }
};

// Events of a record with each purpose, raised at `utc`.
template <class Record>
std::vector<std::unique_ptr<COrbelEvent>> EventsOf(std::uint16_t purpose, const COleDateTime& utc) {
    Record record;
    record.SetRawCallPurpose(purpose);
    record.SetTimeStamp(utc);
    return record.CreateOrbelEvents(nullptr, "VAN 7");
}

// Only purpose 0xFFFF may raise an event, and exactly one. The event's received time is the
// current time, unless the record is stamped later than our clock; then the raised time is used,
// so that receipt never comes before the event. With the clock at 12:00, a record from 09:30 is
// received at 12:00, and one from 14:00 at 14:00.
template <class Record>
void ExpectOneSOSEventOnlyForAnEmergency() {
    const COleDateTime now = CClock::GetLocalDateTime();
    struct Case {
        COleDateTime raisedUtc;
        bool raisedIsReceived;  // stamped later than our clock
    };
    const Case cases[] = {{COleDateTime(2006, 3, 15, 9, 30, 0), false}, {COleDateTime(2006, 3, 15, 14, 0, 0), true}};
    for (const Case& c : cases) {
        const auto events = EventsOf<Record>(0xFFFF, c.raisedUtc);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to the next
        // record type.
        ASSERT_EQ(events.size(), 1u);
        // The events come back as base pointers; the cast proves that the object really is an SOS
        // event before its data is read.
        const auto* sos = dynamic_cast<const COrbelSOSEvent*>(events[0].get());
        ASSERT_NE(sos, nullptr);
        const COleDateTime raisedLocal = CClock::ConvertSmartlyFromUTCToLocal(c.raisedUtc);
        const COrbelEventData expected("VAN 7", c.raisedUtc, raisedLocal, c.raisedIsReceived ? raisedLocal : now);
        EXPECT_TRUE(sos->GetEventData() == expected);
    }
    for (std::uint16_t purpose : {0x1111, 0x2222, 0x0000}) {
        EXPECT_TRUE((EventsOf<Record>(purpose, COleDateTime(2006, 3, 15, 9, 30, 0)).empty())) << purpose;
    }
}

TEST_F(CallBackRecords, EmergencyCallBacksRaiseOneSOSEvent) {
    ExpectOneSOSEventOnlyForAnEmergency<CGsmDownloadCallBack>();
    ExpectOneSOSEventOnlyForAnEmergency<CGsmCallBackInit>();
}

TEST_F(CallBackRecords, CallBackFieldsAndText) {
    CGsmDownloadCallBack callBack(CSeqNumber(321, eSeqNumberRadix2), COleDateTime(2006, 3, 15, 13, 5, 9));
    EXPECT_EQ(callBack.GetSequencingRadix(), eSeqNumberRadix2);
    SGsmDownloadCallBackRaw& raw = callBack.GetRaw();
    raw.unitId = 9;
    raw.driverId = 1001;
    raw.trailerId = 2002;
    callBack.SetRawCallPurpose(0x1111);
    EXPECT_EQ(callBack.GetCallPurposeString(), "Incoming Call");
    const std::string time = DebugTime(2006, 3, 15, 13, 5, 9);
    // The reason appears twice, first as its name and then as the raw purpose in decimal: 0x1111
    // is 4369.
    EXPECT_EQ(callBack.FormatDebugData(), "CGsmDownloadCallBack:     00321 " + time +
                                              " UnitId=9 Reason=Incoming Call Reason=4369 DriverId=1001 "
                                              "TrailerId=2002 Time=" + time + " Rx=2000");
    callBack.SetRawCallPurpose(0x2222);
    EXPECT_EQ(callBack.GetCallPurposeString(), "Invalid Call Purpose");
    // Even a purpose with no valid name leaves the follow-up fix expected.
    EXPECT_TRUE(callBack.IsFollowUpFixExpected());
}

TEST_F(CallBackRecords, TrailerTagIdBatteryAndRegistration) {
    struct Case {
        std::uint32_t word;
        int id;
        bool battery;
    };
    // The top bit of the word is the battery flag and the low 24 bits are the id; bits 24 to 30
    // are ignored, so 0x7F000001 is id 1 with the battery not OK. An id of all zeros or all ones
    // means no tag and reads as -1, whatever the battery bit says.
    const Case cases[] = {{0x80123456, 0x123456, true}, {0x00FFFFFF, -1, false}, {0xFF000000, -1, true},
                          {0x7F000001, 1, false}};
    CGsmDownloadTrailerTag tag;
    EXPECT_EQ(tag.GetTrailerTagId(), -1);  // the template: no tag
    for (const Case& c : cases) {
        tag.GetRaw().tagWord = c.word;
        EXPECT_EQ(tag.GetTrailerTagId(), c.id) << std::hex << c.word;
        EXPECT_EQ(tag.IsTagTxBatteryOk(), c.battery) << std::hex << c.word;
    }
    std::memcpy(tag.GetRaw().cabRegistration, "AB12CDEFGHIJKL", 14);  // fills the field, no terminator
    // With all 14 characters used there is no terminator to find, so the getter has to stop at the
    // end of the field.
    EXPECT_EQ(tag.GetCabRegistration(), "AB12CDEFGHIJKL");

    // The raw codes do not match the numbers in the type names: 0 is type 2, 1 is type 0 and 2 is
    // type 1. Anything above 2 is unknown.
    const std::pair<std::uint8_t, CGsmDownloadTrailerTag::E_TypeOfTagInfo> infos[] = {
        {0, CGsmDownloadTrailerTag::eTagInfoType2}, {1, CGsmDownloadTrailerTag::eTagInfoType0},
        {2, CGsmDownloadTrailerTag::eTagInfoType1}, {3, CGsmDownloadTrailerTag::eTagInfoUnknown},
        {255, CGsmDownloadTrailerTag::eTagInfoUnknown}};
    for (const auto& [raw, type] : infos) {
        tag.GetRaw().tagInfo = raw;
        EXPECT_EQ(tag.GetTypeOfTagInfo(), type) << int(raw);
    }
}

TEST_F(CallBackRecords, TrailerTagAverageSpeed) {
    CGsmDownloadTrailerTag tag;
    tag.SetTimeStamp(COleDateTime(2006, 3, 15, 13, 0, 0));
    // Distance is counted in units of 100 metres.
    tag.GetRaw().distance = 1000;  // 100 km
    EXPECT_FLOAT_EQ(tag.GetDistanceInKm(), 100.0f);

    // The previous time unknown (all zero): -1 hours, a negative speed.
    EXPECT_FLOAT_EQ(tag.GetHoursSinceLastTrailerTagMsg(), -1.0f);
    EXPECT_LT(tag.GetAverageSpeedInKph(), 0.0f);

    FixRecordFields::FromDateTime(tag.GetRaw().previous, COleDateTime(2006, 3, 15, 11, 0, 0));
    // From 11:00 to 13:00 is 2 hours, and 100 km over 2 hours is 50 kph. The tolerance allows for
    // rounding in the date arithmetic.
    EXPECT_NEAR(tag.GetHoursSinceLastTrailerTagMsg(), 2.0f, 1e-4);
    EXPECT_NEAR(tag.GetAverageSpeedInKph(), 50.0f, 1e-3);

    // No time between the two records: -1, not a division by zero.
    FixRecordFields::FromDateTime(tag.GetRaw().previous, COleDateTime(2006, 3, 15, 13, 0, 0));
    EXPECT_FLOAT_EQ(tag.GetAverageSpeedInKph(), -1.0f);

    tag.SetSequenceNumber(CSeqNumber(7, eSeqNumberRadix0));
    tag.GetRaw().tagWord = 0x80123456;
    std::strcpy(tag.GetRaw().cabRegistration, "AB12CDE");
    // The previous time must be moved back to 11:00, since the step above left no interval and the
    // text would show a speed of -1.
    FixRecordFields::FromDateTime(tag.GetRaw().previous, COleDateTime(2006, 3, 15, 11, 0, 0));
    // The tag id is printed in hex without the battery bit, which has its own field: 0x80123456
    // gives TagId=123456 and Batt=1.
    EXPECT_EQ(tag.FormatDebugData(), "CGsmDownloadTrailerTag:   00007 " + DebugTime(2006, 3, 15, 13, 0, 0) +
                                         " TagId=123456 CabReg=AB12CDE Batt=1 km=100.000000 kph=50.000000 PrevTime=" +
                                         DebugTime(2006, 3, 15, 11, 0, 0) + " Rx=1704");
}

}  // namespace
