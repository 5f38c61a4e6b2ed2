// The speeding record: event speed in every unit and as text, event types,
// the position mixin at the record's own offsets, and its debug text.
#include <gtest/gtest.h>

#include <cstring>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordWords.h"
#include "comms/messages/SpeedingRecord.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"

namespace {
namespace speeding_record_cases {

namespace {

// Each test first calls UsePrivateLog, so no test relies on what an earlier one logged.
class SpeedingRecord : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// Stores a 32-bit value as two 16-bit words, low word first, so p needs four writable bytes.
// 89884456 becomes 34600 at p and 1371 at p + 2, since 1371 * 65536 + 34600 gives the value back.
void PutDword(std::uint8_t* p, std::uint32_t value)
{
    RecordWords::Write(p, static_cast<std::uint16_t>(value));
    RecordWords::Write(p + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

TEST_F(SpeedingRecord, EventSpeedInEveryUnit)
{
    struct Case {
        std::uint16_t raw;  // m/s x 100
        double ms;
        double kph;
        int rounded;
        const char* text;
    };
    // The raw value is divided by 100 and then multiplied by 3.6: 206 gives 2.06 m/s and 7.416
    // km/h. The text is padded with zeros to three digits, but a larger speed keeps its fourth
    // digit, as 1080 shows.
    const Case cases[] = {
        {0, 0.0, 0.0, 0, "000kph"},
        {206, 2.06, 7.416, 7, "007kph"},        // 7.4 km/h
        {3125, 31.25, 112.5, 113, "113kph"},    // 112.5 km/h rounds up
        {30000, 300.0, 1080.0, 1080, "1080kph"},
    };
    CGsmDownloadSpeeding record;
    for (const Case& c : cases) {
        record.GetRaw().eventSpeed = c.raw;
        EXPECT_DOUBLE_EQ(record.GetSpeedingEventMs(), c.ms) << c.raw;
        // The factor 3.6 has no exact binary form, so this one comparison allows a tiny tolerance.
        EXPECT_NEAR(record.GetSpeedingEventKph(), c.kph, 1e-9);
        // The expected mph and knots come from the shared conversion functions, so these two lines
        // check that the record agrees with them, not the factors themselves.
        EXPECT_DOUBLE_EQ(record.GetSpeedingEventMph(), NOrbelMetrics::MetresPerSecondToMph(c.ms));
        EXPECT_DOUBLE_EQ(record.GetSpeedingEventKnots(), NOrbelMetrics::MetresPerSecondToKnots(c.ms));
        EXPECT_EQ(record.GetSpeedingEventKphRounded(), c.rounded);
        EXPECT_EQ(record.GetSpeedingEventKphString(true), c.text);
        // Passing false leaves the unit off. The expected text is the same string without its last
        // three characters, so "113kph" becomes "113".
        EXPECT_EQ(record.GetSpeedingEventKphString(false), std::string(c.text, std::strlen(c.text) - 3));
    }
    // Only 1 and 2 have names of their own. The values on either side of them, 0 and 3, both read
    // as "Error".
    const std::pair<std::uint8_t, const char*> types[] = {{1, "Start"}, {2, "End"}, {3, "Error"}, {0, "Error"}};
    for (const auto& [type, text] : types) {
        record.GetRaw().eventType = type;
        EXPECT_EQ(record.GetSpeedingEventTypeString(), text) << int(type);
    }
}

TEST_F(SpeedingRecord, PositionAtTheRecordsOwnOffsets)
{
    CGsmDownloadSpeeding record;
    // This pointer reaches the record's live bytes: values written here by offset must come back
    // through the getters, and the setters used later must show up in the same bytes.
    std::uint8_t* bytes = record.GetMessagePointer();
    PutDword(bytes + 8, 89884456);
    // The negative longitude is stored as its two's complement bit pattern, and the getter has to
    // bring the sign back.
    PutDword(bytes + 12, static_cast<std::uint32_t>(-218166));
    RecordWords::Write(bytes + 16, 150);
    RecordWords::Write(bytes + 18, 90);
    RecordWords::Write(bytes + 20, 2778);
    RecordWords::Write(bytes + 22, 1570);
    PutDword(bytes + 24, 1150365600);  // 2006-06-15 10:00:00 UTC
    bytes[35] = 161;
    EXPECT_EQ(record.GetRawLatitude(), 89884456);
    EXPECT_EQ(record.GetRawLongitude(), -218166);
    EXPECT_EQ(record.GetRawPDOP(), 150);
    EXPECT_EQ(record.GetRawHDOP(), 90);
    EXPECT_EQ(record.GetRawSpeed(), 2778);
    EXPECT_EQ(record.GetRawCourse(), 1570);
    EXPECT_EQ(record.GetRawDistance(), 161);
    EXPECT_EQ(record.GetTimeOfLastGPSFixSecsSince1970(), 1150365600u);
    // The stored fix time is in UTC while the getter answers in local time. The expected value
    // goes through the same conversion, so the test holds in any time zone.
    EXPECT_EQ(record.GetTimeOfLastGPSFix(),
              CClock::ConvertSmartlyFromUTCToLocal(COleDateTime(2006, 6, 15, 10, 0, 0)));

    // The record's own time stamp is separate from the GPS fix time and is stored in parts: the
    // day at byte 28, the year as a word at 30 and the second at 34.
    record.SetFixTimeStamp(COleDateTime(2006, 6, 15, 10, 0, 7));
    EXPECT_EQ(record.GetTimeStamp(), COleDateTime(2006, 6, 15, 10, 0, 7));
    EXPECT_EQ(bytes[28], 15);
    EXPECT_EQ(RecordWords::Read(bytes + 30), 2006);
    EXPECT_EQ(bytes[34], 7);

    // A copied fix keeps its distance as far as one byte holds it.
    CGsmDownloadSpeeding copy;
    copy.InitialiseFix(record);
    EXPECT_EQ(copy.GetRawLatitude(), 89884456);
    EXPECT_EQ(copy.GetRawHDOP(), 90);
    EXPECT_EQ(copy.GetRawDistance(), 161);
    // The distance has one byte, so 300 is held at the limit of 255. Plain truncation would have
    // left 44.
    copy.SetRawDistance(300);
    EXPECT_EQ(copy.GetRawDistance(), 0xFF);
}

TEST_F(SpeedingRecord, FrameDebugTextAndPad)
{
    CGsmDownloadSpeeding record(CSeqNumber(1234, eSeqNumberRadix2), COleDateTime(2006, 6, 15, 10, 0, 7));
    record.SetLatitude(51.5);
    record.SetLongitude(-0.125);
    // 27.78 m/s is 100.008 km/h, which the debug text below shows as 100kph.
    record.SetSpeedFromMs(27.78);
    record.SetCourse(180);
    record.GetRaw().eventSpeed = 3125;
    record.GetRaw().eventType = 1;
    record.GetRaw().fixTime = 1150365600;
    // The record's wire type, 422, is not the message type that the object rebuilt from the frame
    // reports, 426. The two numbers must be kept apart.
    EXPECT_EQ(record.GetWireType(), 422);
    EXPECT_EQ(record.GetSequenceNumber().Extract(), 1234);

    bool bad = false;
    const MessagePtr framed = records_test::ThroughFrameFactory(record, bad);
    // The assertion ends the test here on a null result, before the pointer is used below.
    ASSERT_NE(framed, nullptr);
    EXPECT_FALSE(bad);
    EXPECT_EQ(framed->GetThisMessageType(), 426);

    const std::string fixTime = NOrbelGlobals::FormatDebugDateTime(
        CClock::ConvertSmartlyFromUTCToLocal(COleDateTime(2006, 6, 15, 10, 0, 0)));
    // The sequence number is padded to five digits, and the raw event speed of 3125 appears
    // rounded as 113kph. The fix time is in local time, like the getter's answer.
    EXPECT_EQ(record.FormatDebugData(),
              "CGsmDownloadSpeeding:     01234 " + records_test::DebugTime(2006, 6, 15, 10, 0, 7) +
                  " Speed=100kph Course=" + record.GetCourseString(true) +
                  " Lat=51.500000 Long=-0.125000 EventType=Start EventSpeed=113kph FixTime=" + fixTime + " Rx=" +
                  CSeqNumber::FormatRadixForDebugOutput(eSeqNumberRadix2));

    // The pad has a message type of its own but must keep the record's sequencing radix.
    const MessagePtr pad = record.CreatePadMessage();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetThisMessageType(), 476);
    EXPECT_EQ(pad->GetSequencingRadix(), eSeqNumberRadix2);
}

}  // namespace speeding_record_cases
}  // namespace
