// TrackBox log entries: the checks, every decoder, and the record made of a
// good entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../TestSupport.h"
#include "../records/RecordTestSupport.h"
#include "comms/messages/TrackBoxRecords.h"

namespace {
namespace track_box_records_cases {

namespace {

// Fixture for the TrackBox tests. SetUp runs before each test and switches logging to the private
// test log, so no test depends on another's log state. The tests start from the same good 32-byte
// entry: the decoders read it directly, the checks spoil one copy per case, and the record tests
// wrap it in a CTrackBoxDownloadMessage and look at what the record keeps.
class TrackBox : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// A good entry: 51°30.001' N, 0°07.500' W, 36 km/h, heading 300, event
// DigitalInput on pin 5 (high), fixed 2006-06-15 10:20:30, logged 10:20:45.
TRACKBOX_LOG_ENTRY GoodEntry()
{
    // Multi-byte values are low byte first: 0xF4, 0x01 is 500 and 0x2C, 0x01 is 44 + 256 = 300.
    // The top bit of a coordinate's fourth byte gives the hemisphere, set for north and clear for
    // west here. Years count from 2000. In the event byte 0x52 the low nibble is the type (2) and
    // the high nibble the pin (5).
    const std::uint8_t bytes[32] = {
        '!',  87,                   // marker, battery
        51,   30,   0x01, 0x80,     // latitude: 51° 30' 1/1000, north
        0,    7,    0xF4, 0x01,     // longitude: 0° 7' 500/1000, west
        10,   20,   30,   15, 6, 6,  // position time
        10,   20,   45,   15, 6, 6,  // GSM time
        36,   0,                    // speed km/h
        0x2C, 0x01,                 // direction 300
        0x52,                       // event type 2, pin 5
        0,    0,    0,              // unused
        0x01, '*'};                 // pin high, validity marker
    TRACKBOX_LOG_ENTRY entry;
    // The copy takes its length from the struct, so TRACKBOX_LOG_ENTRY must stay exactly 32 bytes,
    // without padding, for the byte list to line up with its fields.
    std::memcpy(&entry, bytes, sizeof entry);
    return entry;
}

}  // namespace

TEST_F(TrackBox, EntryDecoders)
{
    TRACKBOX_LOG_ENTRY entry = GoodEntry();
    EXPECT_NEAR(CTrackBoxLogEntry::GetLatitude(entry), 51.5 + 1 / 60000.0, 1e-12);
    EXPECT_NEAR(CTrackBoxLogEntry::GetLongitude(entry), -(7 / 60.0 + 500 / 60000.0), 1e-12);
    EXPECT_EQ(CTrackBoxLogEntry::GetDirection(entry), 300);
    // The entry stores whole km/h but the decoder returns metres per second: 36 / 3.6 = 10.
    EXPECT_DOUBLE_EQ(CTrackBoxLogEntry::GetSpeed(entry), 10.0);
    EXPECT_EQ(CTrackBoxLogEntry::GetPosTime(entry), COleDateTime(2006, 6, 15, 10, 20, 30));
    EXPECT_EQ(CTrackBoxLogEntry::GetGsmTime(entry), COleDateTime(2006, 6, 15, 10, 20, 45));
    EXPECT_EQ(CTrackBoxLogEntry::GetBatteryStatus(entry), 87u);
    EXPECT_EQ(CTrackBoxLogEntry::GetEventType(entry), eTrackBoxDigitalInput);
    EXPECT_EQ(CTrackBoxLogEntry::GetEventTypeString(entry), "DigitalInput");
    EXPECT_EQ(CTrackBoxLogEntry::GetPinNumber(entry), 5u);
    EXPECT_TRUE(CTrackBoxLogEntry::GetPinState(entry));

    // The minutes and thousandths use only their own bits.
    const std::uint8_t latitudes[][4] = {{51, 30, 0xE8, 0x83}, {51, 30, 0xE8, 0x03}, {51, 0xDE, 0xE8, 0xC3}};
    // All three rows hold 30 minutes and 0x3E8 = 1000 thousandths, so the size is 51 + 0.5 +
    // 0.016667 degrees. Row two has the top bit clear and turns negative (south). In row three
    // 0xDE keeps only its low six bits, 0x1E = 30, and the extra 0x40 in 0xC3 is ignored.
    const double expected[] = {51 + 30 / 60.0 + 1000 / 60000.0, -(51 + 30 / 60.0 + 1000 / 60000.0),
                               51 + 30 / 60.0 + 1000 / 60000.0};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(entry.latitude, latitudes[i], 4);
        EXPECT_NEAR(CTrackBoxLogEntry::GetLatitude(entry), expected[i], 1e-12) << i;
    }

    struct Event {
        std::uint8_t byte;
        E_TRACKBOX_EVENT_TYPE type;
        const char* text;
        unsigned pin;
    };
    // Types 0 to 3 have names; codes such as 7 and 15 must fall back to Unknown rather than be
    // cast to an enum value. The pin is decoded whatever the type: 0x4F is unknown but still gives
    // pin 4.
    const Event events[] = {{0x00, eTrackBoxLogInterval, "LogInterval", 0},
                            {0x11, eTrackBoxDigitalOutput, "DigitalOutput", 1},
                            {0x52, eTrackBoxDigitalInput, "DigitalInput", 5},
                            {0xF3, eTrackBoxAnalogInput, "AnalogInput", 15},
                            {0x07, eTrackBoxEventUnknown, "Unknown", 0},
                            {0x4F, eTrackBoxEventUnknown, "Unknown", 4}};
    for (const Event& e : events) {
        entry.eventAndPin = e.byte;
        EXPECT_EQ(CTrackBoxLogEntry::GetEventType(entry), e.type) << int(e.byte);
        EXPECT_EQ(CTrackBoxLogEntry::GetEventTypeString(entry), e.text);
        EXPECT_EQ(CTrackBoxLogEntry::GetPinNumber(entry), e.pin);
    }
    entry.direction[0] = 0xFF;
    entry.direction[1] = 0xFF;  // only bit 0 of the high byte counts
    // 255 + 256 = 511, so the decoder masks to nine bits but does not limit the result to a
    // compass range.
    EXPECT_EQ(CTrackBoxLogEntry::GetDirection(entry), 511);
    entry.pinState = 0xFE;
    // Only bit 0 carries the pin level; 0xFE has every other bit set and still reads as low.
    EXPECT_FALSE(CTrackBoxLogEntry::GetPinState(entry));
}

TEST_F(TrackBox, FirstFailingCheckGivesTheReason)
{
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, so each row can carry its
        // own way of damaging the entry.
        void (*spoil)(TRACKBOX_LOG_ENTRY&);
        const char* reason;
    };
    // Two rows break several things at once to pin down the order: a bad header is reported before
    // a bad validity marker, and a bad validity marker before bad times. Keep that order in the
    // checker, because only the first reason is returned. The time rows show that the calendar is
    // checked as well as the ranges.
    const Case cases[] = {
        {"good", [](TRACKBOX_LOG_ENTRY&) {}, nullptr},
        {"header", [](TRACKBOX_LOG_ENTRY& e) { e.header = '$'; e.validity = 0; }, "Invalid header marker byte"},
        {"validity before times",
         [](TRACKBOX_LOG_ENTRY& e) {
             e.validity = '#';
             e.positionTime.month = 13;
             e.gsmTime.day = 0;
         },
         "Invalid log entry validity marker byte"},
        {"30 February", [](TRACKBOX_LOG_ENTRY& e) { e.positionTime.day = 30, e.positionTime.month = 2; },
         "Invalid position time stamp"},
        {"25 o'clock", [](TRACKBOX_LOG_ENTRY& e) { e.gsmTime.hour = 25; }, "Invalid gsm time stamp"},
        {"second 60", [](TRACKBOX_LOG_ENTRY& e) { e.gsmTime.second = 60; }, "Invalid gsm time stamp"},
    };
    for (const Case& c : cases) {
        TRACKBOX_LOG_ENTRY entry = GoodEntry();
        c.spoil(entry);
        // The preset text shows that a good entry leaves the caller's reason string alone instead
        // of clearing it.
        std::string reason = "untouched";
        EXPECT_EQ(CTrackBoxLogEntry::IsInvalid(entry, reason), c.reason != nullptr) << c.what;
        EXPECT_EQ(reason, c.reason != nullptr ? c.reason : "untouched") << c.what;
    }
}

TEST_F(TrackBox, RecordFromAnEntry)
{
    const CTrackBoxDownloadMessage record(GoodEntry());
    EXPECT_EQ(record.GetThisMessageType(), 1200);
    EXPECT_EQ(record.GetSize(), 54);
    // The record is a 22-byte front part followed by the 32-byte entry, 54 in all. The entry must
    // be held unchanged inside the message bytes, not just decoded from them.
    EXPECT_EQ(std::memcmp(&record.GetLogEntry(), record.GetMessagePointer() + 22, 32), 0);
    // The record is stamped with the GSM time, when the entry was logged; the time of the fix is
    // kept apart and read through GetPosTime.
    EXPECT_EQ(record.GetTimeStamp(), COleDateTime(2006, 6, 15, 10, 20, 45));
    EXPECT_EQ(record.GetPosTime(), COleDateTime(2006, 6, 15, 10, 20, 30));
    // The tolerance is wider than for the entry decoders because the record keeps its position as
    // a scaled integer, about 5.7e-7 degrees per step.
    EXPECT_NEAR(record.GetLatitude(), 51.5 + 1 / 60000.0, 1e-6);
    EXPECT_NEAR(record.GetLongitude(), -(7 / 60.0 + 500 / 60000.0), 1e-6);
    EXPECT_NEAR(record.GetSpeedMs(), 10.0, 0.005);
    EXPECT_EQ(record.GetRawDistance(), 0);
    EXPECT_EQ(record.GetRawPDOP(), 0);
    EXPECT_EQ(record.GetBatteryStatus(), 87u);
    EXPECT_EQ(record.GetEventType(), eTrackBoxDigitalInput);
    // An entry brings no sequence number, so the record reports 0 with radix 0.
    EXPECT_EQ(record.GetSequenceNumber().Extract(), 0);
    EXPECT_EQ(record.GetSequenceNumber().GetRadix(), eSeqNumberRadix0);
    EXPECT_EQ(record.GetRaw().fix.reserved, 0);
    // The whole text is compared, including its roundings: direction 300 appears as 299, and
    // latitude 51.5000167 as 51.500016, not 51.500017. Speed is padded to three digits.
    EXPECT_EQ(record.FormatDebugData(),
              "CTrackBoxDownloadMessage: " + records_test::DebugTime(2006, 6, 15, 10, 20, 45) +
                  " LastFix=" + records_test::DebugTime(2006, 6, 15, 10, 20, 30) +
                  " Speed=036kph Course=299 Lat=51.500016 Long=-0.125000 Battery=87% DigitalInput Pin 5:Hi");

    TRACKBOX_LOG_ENTRY interval = GoodEntry();
    // 0x50 is type 0 with 5 left in the pin nibble, so the text must drop the pin because of the
    // type, not because the number is zero.
    interval.eventAndPin = 0x50;  // no pin for a log-interval entry
    EXPECT_NE(CTrackBoxDownloadMessage(interval).FormatDebugData().find("Battery=87% LogInterval"),
              std::string::npos);
    EXPECT_EQ(CTrackBoxDownloadMessage(interval).FormatDebugData().find("Pin"), std::string::npos);

    const CTrackBoxDownloadMessage blank;
    // Even a default record carries both entry markers, at the entry's first byte (22) and its
    // last (22 + 31 = 53).
    EXPECT_EQ(blank.GetMessagePointer()[22], '!');
    EXPECT_EQ(blank.GetMessagePointer()[53], '*');
}

// Every TrackBox record counts as an ignition-off record whose journey
// values the log database fills in later.
TEST_F(TrackBox, RecordIsAnIgnitionOffRecord)
{
    CTrackBoxDownloadMessage record(GoodEntry());
    EXPECT_TRUE(record.IsIgnitionMessage());
    EXPECT_TRUE(record.IsIgnitionOff());
    EXPECT_FALSE(record.IsIgnitionOn());
    EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 0.0);
    // Maximum speed starts at -1, meaning not known, while distance starts at 0, so only
    // GetDistanceInKm needs IsDistanceAvailiable to tell a missing value from a real zero.
    EXPECT_DOUBLE_EQ(record.GetGPSMaxSpeedInKph(), -1.0);
    EXPECT_TRUE(record.IgnoreDuplicateIgnitionMessages());
    EXPECT_FALSE(record.IsDistanceAvailiable());
    EXPECT_DOUBLE_EQ(record.GetCalculatedAverageSpeedInKph(), -1.0);
    EXPECT_EQ(record.GetEngineTime(), -1);
    EXPECT_EQ(record.CreatePadMessage(), nullptr);
    record.SetDistance(12.5);
    record.SetGPSMaxSpeedInKph(88.0);
    EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 12.5);
    EXPECT_DOUBLE_EQ(record.GetGPSMaxSpeedInKph(), 88.0);
}

// The radix byte and checksum rule never reach the entry's markers; the
// checksum word lands on the entry's unused bytes only.
TEST_F(TrackBox, RecordOperationsKeepTheEntry)
{
    CTrackBoxDownloadMessage record(GoodEntry());
    // The entry fills the record right up to its end, so a radix byte written in the last position
    // would destroy the '*' marker at byte 53. Setting a radix must therefore leave the entry
    // alone.
    record.SetSequencingRadix(eSeqNumberRadix3);
    record.UpdateCheckSum();
    EXPECT_TRUE(record.VerifyCheckSum());
    TRACKBOX_LOG_ENTRY expected = GoodEntry();
    // Byte 50 of the record is byte 28 of the entry, and unused[] starts at byte 27, so the
    // checksum word covers unused[1] and unused[2]. Copying it into the expected entry makes the
    // comparison demand that the other 30 bytes are untouched.
    std::memcpy(&expected.unused[1], record.GetMessagePointer() + 50, 2);
    EXPECT_EQ(std::memcmp(&record.GetLogEntry(), &expected, sizeof expected), 0);

    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    const MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    // The cast proves that the reader picked the TrackBox class from the stored bytes; the
    // assertion also stops the test before a null pointer is used below.
    ASSERT_NE(dynamic_cast<CTrackBoxDownloadMessage*>(back.get()), nullptr);
    EXPECT_TRUE(back->IsIdenticalMessage(&record));
}

}  // namespace track_box_records_cases
}  // namespace
