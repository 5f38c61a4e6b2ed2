/*
 * Checks how real-time event ids are classified and how a record carrying up to six of them is
 * read. A table drives the static lookups, taking ids from the ends and the gaps of the ranges.
 * The record tests start from SampleRecord, whose count can disagree with the ids stored, and
 * follow the data through counting, debug text, the fix part and the stored form.
 */
#include <gtest/gtest.h>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/PadRecords.h"
#include "shared/time/Clock.h"

namespace {

using Record = CGsmDownloadRTEvents;

TEST(RealTimeEventIds, EveryRangeGivesItsCategoryPartnerIndexAndText)
{
    struct Case {
        int id;
        // Category 1 starts a pair and 2 ends it, 0 is a single event, 3 and 4 are entering and
        // leaving a geofence, and -1 is unknown. The partner is the other id of a pair, -2 for
        // single events and -1 where there is none.
        int category, partner, index;
        const char* text;
    };
    // In a pair the even id starts and the odd one ends, and both share an index. For 0x3003 the
    // partner is 0x3002 and the index is 9 + 3 / 2 = 10. Ids such as 0x1007 lie in a single-event
    // range without being a known event: they keep category 0 but have index -1.
    const Case cases[] = {
        {0, 1, 1, 0, "'PTO-Eng'"},
        {13, 2, 12, 6, "'OverspeedEnd'"},
        {17, 2, 16, 8, "'LeftShallowWater'"},
        {18, -1, -1, -1, "'Unknown-Event'(12)"},
        {0x3000, 1, 0x3001, 9, "'GpIn1Active'"},
        {0x3003, 2, 0x3002, 10, "'GpIn2Inactive'"},
        {0x300F, 2, 0x300E, 16, "'GpIn8Inactive'"},
        {0x3010, -1, -1, -1, "'Unknown-Event'(3010)"},
        {0x3200, 1, 0x3201, 17, "Fridge On"},
        {0x3205, 2, 0x3204, 19, "Defrost Off"},
        {0x3206, 1, 0x3207, 20, "'Temperature Input No4Active'"},
        {0x3209, 2, 0x3208, 21, "'Temperature Input No5Inactive'"},
        {0x320F, 2, 0x320E, 24, "'Temperature Input No8Inactive'"},
        {4096, 0, -2, 0, "'OilPressAlarm'"},
        {4352, 0, -2, 7, "'Exc Period 4 1/2h'"},
        {8194, 0, -2, 14, "'SMSOverflow'"},
        {8446, 0, -2, 19, "'ModemResetNoResponse'"},
        {0x1007, 0, -2, -1, "'Unknown-Event'(1007)"},
        {0x20FD, 0, -2, -1, "'Unknown-Event'(20FD)"},
        {0x20FF, -1, -1, -1, "'Unknown-Event'(20FF)"},
        {0x3100, 0, -2, 20, "'GpIn1Alarm'"},
        {0x3105, 0, -2, 25, "'GpIn6Alarm'"},
        {0x3107, 0, -2, 27, "'GpIn8Alarm'"},
        {0x3108, -1, -1, -1, "'Unknown-Event'(3108)"},
        {0x3400, 3, -1, -1, "'GeofenceEnter-Id=0'"},
        {0x3412, 3, -1, -1, "'GeofenceEnter-Id=18'"},
        {0x34EF, 3, -1, -1, "'GeofenceEnter-Id=239'"},
        {0x34F0, -1, -1, -1, "'Unknown-Event'(34F0)"},
        {0x35EF, 4, -1, -1, "'GeofenceLeave-Id=239'"},
        {0xFFFF, -1, -1, -1, "'Unknown-Event'(FFFF)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Record::GetEventCategoryByEventId(c.id), c.category) << c.id;
        EXPECT_EQ(Record::GetAssociatedEvent(c.id), c.partner) << c.id;
        EXPECT_EQ(Record::GetCategoryArrayIndex(c.id), c.index) << c.id;
        EXPECT_EQ(Record::GetEventDescription(c.id), c.text) << c.id;
        const bool geofence = c.category == 3 || c.category == 4;
        EXPECT_EQ(Record::IsGeofenceEvent(c.id), geofence) << c.id;
        // The low byte of the id is the geofence: 0x3412 gives 0x12, which is 18.
        EXPECT_EQ(Record::GetGeofenceIDbyEventID(c.id), geofence ? (c.id & 0xFF) : -1) << c.id;
    }
    // The single events use indexes 0 to 27, which makes 28. The pairs use 0 to 24, and counting
    // both ids of each of the 25 pairs gives 50.
    EXPECT_EQ(Record::GetNumberOfSingleEventTypes(), 28);
    EXPECT_EQ(Record::GetNumberOfPairedEventTypes(), 50);
    EXPECT_EQ(Record::GetNumberOfGeofenceEventIDs(), 239);
}

// The count is given apart from the ids so that a test can make the two disagree. Pass at most six
// ids, because each is stored in the next slot of the record's fixed array.
Record SampleRecord(std::uint8_t count, std::initializer_list<std::uint16_t> ids)
{
    Record record;
    SGsmRTEventsRaw& raw = record.GetRaw();
    raw.sequence = 42;
    record.SetTimeStamp(2006, 3, 15, 13, 5, 9);
    record.SetLatitude(51.5);
    record.SetLongitude(-0.25);
    raw.speed = 1000;  // 10 m/s
    // Taken as thousandths of a radian, 1571 is 90.01 degrees, which the debug text shows as 090.
    // The speed of 10 m/s shows as 036kph.
    raw.course = 1571;  // about 90 degrees
    raw.eventCount = count;
    int n = 0;
    for (std::uint16_t id : ids) {
        raw.eventIds[n++] = id;
    }
    return record;
}

TEST(RealTimeEventsRecord, DebugTextIsExact)
{
    // Three ids are stored but the count is 2, so the last one must not appear in the text.
    const Record record = SampleRecord(2, {8194, 0x3412, 8194});
    EXPECT_EQ(record.FormatDebugData(), "CGsmDownloadRTEvents:     00042 15/03/2006 13:05:09 EventCount=2 "
                                        "EventList='SMSOverflow''GeofenceEnter-Id=18' Speed=036kph Course=090 "
                                        "Lat=51.500000 Long=-0.250000");
}

// The count byte comes from the unit; the record holds six ids.
TEST(RealTimeEventsRecord, WalksStopAtTheEventCountAndAtSix)
{
    const Record two = SampleRecord(2, {8194, 8194, 8194});
    EXPECT_EQ(two.GetNumSpecificFixedSingleEvent(Record::eSMSOverflow), 2);

    // GetEventCount gives the byte as received, but loops over the events must stop at six, or
    // they would read past the array.
    const Record many = SampleRecord(255, {8194, 8194, 8194, 8194, 8194, 8194});
    EXPECT_EQ(many.GetEventCount(), 255);
    EXPECT_EQ(many.GetNumSpecificFixedSingleEvent(Record::eSMSOverflow), 6);
    const std::string debug = many.FormatDebugData();
    std::size_t listed = 0;
    // Each search starts one character after the last hit, so every listed event is counted once.
    for (std::size_t at = debug.find("'SMSOverflow'"); at != std::string::npos;
         at = debug.find("'SMSOverflow'", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 6u);
}

TEST(RealTimeEventsRecord, IndexedEventsAndTheirKinds)
{
    // One id of each kind: a general purpose input, a temperature input, a single event and an
    // unknown one. Indexes outside 0 to 5 give -1 or false.
    const Record record = SampleRecord(4, {0x3003, 0x3209, 8194, 0xFFFF});
    EXPECT_EQ(record.GetIndexedEvent(0), 0x3003);
    EXPECT_EQ(record.GetIndexedEvent(6), -1);
    EXPECT_EQ(record.GetIndexedEvent(-1), -1);
    EXPECT_EQ(record.GetEventCategoryByIndex(0), 2);
    EXPECT_EQ(record.GetEventCategoryByIndex(3), -1);  // 0xFFFF
    EXPECT_EQ(record.GetEventCategoryByIndex(6), -1);
    EXPECT_TRUE(record.GetIsGeneralPurposePairedEvent(0));
    EXPECT_FALSE(record.GetIsGeneralPurposePairedEvent(1));
    EXPECT_TRUE(record.GetIsTemperatureEvent(1));
    EXPECT_FALSE(record.GetIsTemperatureEvent(6));
}

TEST(RealTimeEventsRecord, FixPartAndStoredForm)
{
    Record record = SampleRecord(1, {8193});
    // Course and speed come only through InitialiseFix, which also fills the
    // distance word.
    record.SetRawSpeed(5);
    EXPECT_EQ(record.GetRawSpeed(), 1000);
    CGsmDownloadFix fix;
    fix.SetLatitude(10.0);
    fix.SetRawSpeed(777);
    fix.SetRawCourse(888);
    fix.GetRaw().distance = 321;
    record.InitialiseFix(fix);
    EXPECT_NEAR(record.GetLatitude(), 10.0, 1e-6);
    EXPECT_EQ(record.GetRawSpeed(), 777);
    EXPECT_EQ(record.GetRawCourse(), 888);
    EXPECT_EQ(record.GetRaw().distance, 321);
    // The distance is copied into the raw word, yet the getter still answers 0 for this record.
    EXPECT_EQ(record.GetRawDistance(), 0);

    record.GetRaw().fixTime = CClock::ConvertCOleDateTime2DWORD(COleDateTime(2006, 3, 15, 13, 5, 0));
    EXPECT_EQ(record.GetFixTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 0));

    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    MessagePtr loaded = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetThisMessageType(), 400);
    // Equal debug texts compare the time, events, speed, course and position in one step after the
    // trip through the stored bytes.
    EXPECT_EQ(loaded->FormatDebugData(), record.FormatDebugData());
    MessagePtr pad = record.CreatePadMessage();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->GetThisMessageType(), 466);
}

}  // namespace
