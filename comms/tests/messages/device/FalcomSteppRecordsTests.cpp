// Records of Falcom STEPP units: the fix, pin and ignition records, and the
// alarm read from an SMS with the geofence warning it raises.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../TestSupport.h"
#include "../records/RecordTestSupport.h"
#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/TrackBoxRecords.h"
#include "comms/sms/SmsResponses.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "shared/nmea/NmeaSentence.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"

namespace {
namespace falcom_stepp_records_cases {

namespace {

class FalcomStepp : public ::testing::Test {
protected:
    // The log is set for each test because several of them read it back or cause lines in it.
    void SetUp() override { messages_test::UsePrivateLog(); }
};

std::vector<std::uint8_t> BytesOf(const CMessage& record)
{
    // This takes a copy, so a snapshot made before an operation stays unchanged for the comparison
    // after it.
    return {record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize()};
}

// Completes a sentence with its checksum, so the texts below can be edited without working it out
// by hand.
std::string Sentence(const std::string& body) { return CNmeaSentence::SetCheckSum(body.c_str()); }

// The position is in degrees and minutes, the speed is 22.4 knots, the course is 84.4 degrees and
// the date is 23 March 1994. That date is far from the SMS times, so it is plain which of them a
// record took.
const std::string kRmc = Sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
// Inputs and outputs are written in binary, here 5 and 2. Two analog values and the battery
// voltage follow.
const std::string kIop = Sentence("$GPIOP,00000101,00000010,1.5,2.25,12.5");

// Submitted 2006-06-15 12:00:00 UTC (SmsPduSupport).
const COleDateTime kSubmitted(2006, 6, 15, 12, 0, 0);

// Builds an alarm as if its text had come by SMS, received 30 seconds after submission unless told
// otherwise. The message object ends with this function, so the returned record must hold what it
// needs itself. A null unit means the sender is unknown.
CFalcomSteppAlarm Alarm(const std::string& text, const CVehicle* unit = nullptr,
                        const COleDateTime& received = COleDateTime(2006, 6, 15, 12, 0, 30))
{
    const CSmsDeliverPDU sms = sms_test::Received(text);
    return CFalcomSteppAlarm(&sms, received, unit);
}

// Puts the three lines of a full alarm together: the event, the position, the pins. Tests change
// only the first.
std::string AlarmText(const std::string& alarmLine) { return alarmLine + "\r\n" + kRmc + "\r\n" + kIop; }

class PlacesDoc : public IOrbelDoc {
public:
    // Hands out a pointer to the member below, so the document keeps ownership and must outlive
    // its use.
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CUserPlaceCollection places;
};

}  // namespace

// None of the four has a checksum word or a radix byte: the shared
// operations never touch their bytes, and each reports sequence 0, radix 0.
TEST_F(FalcomStepp, NoChecksumWordAndNoRadixByte)
{
    CFalcomSteppDownloadFix fix;
    CFalcomSteppDownloadIOPins pins;
    CFalcomSteppDownloadIgnition ignition(COleDateTime(2006, 6, 15, 10, 20, 30), 1);
    CFalcomSteppAlarm alarm;
    // High and low halves differ so that the 64-bit id read back at the end proves which half goes
    // where.
    alarm.GetRaw().placeIdLow = 0x12345678;
    alarm.GetRaw().placeIdHigh = 0x9ABCDEF0;
    for (CMessage* record : std::vector<CMessage*>{&fix, &pins, &ignition, &alarm}) {
        // The snapshot is taken before three calls that would change the tail of other records.
        // Here the bytes must come out equal.
        const std::vector<std::uint8_t> before = BytesOf(*record);
        record->UpdateCheckSum();
        record->CorruptCheckSum();
        record->SetSequencingRadix(eSeqNumberRadix2);
        EXPECT_EQ(BytesOf(*record), before) << record->GetThisMessageType();
        EXPECT_FALSE(record->HasCheckSumWord());
        EXPECT_EQ(record->GetSequenceNumber().Extract(), 0);
        EXPECT_EQ(record->GetSequenceNumber().GetRadix(), eSeqNumberRadix0);
    }
    EXPECT_EQ(ignition.GetTimeStamp(), COleDateTime(2006, 6, 15, 10, 20, 30));
    EXPECT_EQ(alarm.GetUserPlaceId(), Cint64(0x9ABCDEF0, 0x12345678));
}

TEST_F(FalcomStepp, EveryRecordReadsBackFromItsStoredForm)
{
    // The longitude comes before the latitude in this constructor, followed by speed in metres per
    // second, course and time.
    const CVehiclePos position(-1.5, 51.25, 10.0, 90, COleDateTime(2006, 6, 15, 10, 0, 0));
    const CFalcomSteppDownloadFix fix(position);
    const CFalcomSteppDownloadIOPins pins(position, COleDateTime(2006, 6, 15, 10, 5, 0), 1, 2, 3, 4, 5);
    const CFalcomSteppDownloadIgnition ignition(COleDateTime(2006, 6, 15, 10, 20, 30), 1);
    const CFalcomSteppAlarm alarm = Alarm(AlarmText("UNIT7 AUTO-GEO-ALARM"));
    // The sizes are fixed numbers because stored logs depend on them: a changed raw structure
    // shows up here first.
    const std::pair<const CMessage*, std::uint16_t> records[] = {
        {&fix, 22}, {&pins, 52}, {&ignition, 8}, {&alarm, 68}};
    for (const auto& [record, size] : records) {
        EXPECT_EQ(record->GetSize(), size);
        const std::vector<std::uint8_t> stored = record->GetStoredForm();
        // The reader takes the cursor as a variable and stops at the end pointer. It gets no hint
        // about the class, which must come from the stored bytes.
        const std::uint8_t* cursor = stored.data();
        const MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_NE(back, nullptr) << record->GetThisMessageType();
        EXPECT_EQ(back->GetThisMessageType(), record->GetThisMessageType());
        EXPECT_TRUE(back->IsIdenticalMessage(record));
        // Equal debug text shows that the fields are read back with the same meaning, not merely
        // the same bytes.
        EXPECT_EQ(back->FormatDebugData(), record->FormatDebugData());
    }
}

TEST_F(FalcomStepp, FixAndPinRecords)
{
    const CVehiclePos lastFix(-1.5, 51.25, 10.0, 90, COleDateTime(2006, 6, 15, 10, 0, 0));
    const CFalcomSteppDownloadFix fix(lastFix);
    EXPECT_NEAR(fix.GetLatitude(), 51.25, 1e-6);
    EXPECT_NEAR(fix.GetLongitude(), -1.5, 1e-6);
    EXPECT_NEAR(fix.GetSpeedMs(), 10.0, 0.01);
    // 90 degrees is 1.5708 radians, kept as 1570. That reads back as 89.95 degrees, and the whole
    // part is 89.
    EXPECT_EQ(fix.GetCourse(), 89);  // radians x 1000 truncate 90 degrees down
    EXPECT_EQ(fix.GetRawPDOP(), 0);
    EXPECT_EQ(fix.GetTimeStamp(), COleDateTime(2006, 6, 15, 10, 0, 0));
    // 10 metres per second is 36 km/h. Storing the longitude loses a tiny fraction, which six
    // decimals show as -1.499999; the checks on the numbers allow for it with a tolerance.
    EXPECT_EQ(fix.FormatDebugData(), "CFalcomSteppDownloadFix: " + records_test::DebugTime(2006, 6, 15, 10, 0, 0) +
                                         " Speed=036kph Course=089 Lat=51.250000 Long=-1.499999");

    // This record carries two times, its own and that of the last fix. Five minutes lie between
    // them here so that a mix-up would show.
    const CFalcomSteppDownloadIOPins pins(lastFix, COleDateTime(2006, 6, 15, 10, 5, 0), 0xA5, 0x0F, 1.5, 2.25,
                                          12.5);
    EXPECT_EQ(pins.GetTimeStamp(), COleDateTime(2006, 6, 15, 10, 5, 0));
    EXPECT_EQ(pins.GetTimeOfLastGPSFix(), COleDateTime(2006, 6, 15, 10, 0, 0));
    // The same fix time as above, counted in seconds since 1970 for 10:00 UTC.
    EXPECT_EQ(pins.GetTimeOfLastGPSFixSecsSince1970(), 1150365600u);
    EXPECT_NEAR(pins.GetLatitude(), 51.25, 1e-6);
    // Inputs and outputs print as hex. The battery comes before the analog values in the text,
    // although the constructor takes it last.
    EXPECT_EQ(pins.FormatDebugData(),
              "CFalcomSteppDownloadIOPins: " + records_test::DebugTime(2006, 6, 15, 10, 5, 0) +
                  " Speed=036kph Course=089 Lat=51.250000 Long=-1.499999 FixTime=" +
                  records_test::DebugTime(2006, 6, 15, 10, 0, 0) +
                  " DigIn=A5 DigOut=0F Battery=12.5 Analog1=1.5 Analog2=2.25");
}

TEST_F(FalcomStepp, IgnitionRecord)
{
    // Only the lowest bit of the state decides: 3 and 1 mean on, 2 and 0 mean off.
    const std::pair<std::uint8_t, bool> states[] = {{3, true}, {2, false}, {1, true}, {0, false}};
    for (const auto& [state, on] : states) {
        CFalcomSteppDownloadIgnition record(COleDateTime(2006, 6, 15, 10, 20, 30), state);
        EXPECT_EQ(record.IsIgnitionOn(), on) << int(state);
        EXPECT_EQ(record.IsIgnitionOff(), !on);
        EXPECT_EQ(record.FormatDebugData(), "CFalcomSteppDownloadIgnition: " +
                                                records_test::DebugTime(2006, 6, 15, 10, 20, 30) +
                                                (on ? " Ign=1" : " Ign=0"));
        // Until the log database sets them: no distance, maximum speed unknown.
        EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 0.0);
        EXPECT_DOUBLE_EQ(record.GetGPSMaxSpeedInKph(), -1.0);
    }
    CFalcomSteppDownloadIgnition record;
    // These records have no sequence numbers, so duplicates can't be told apart that way and are
    // to be ignored.
    EXPECT_TRUE(record.IgnoreDuplicateIgnitionMessages());
    EXPECT_FALSE(record.IsDistanceAvailiable());
    EXPECT_FALSE(record.HasSequenceNumbers());
    // As with the maximum speed, -1 stands for an unknown speed, so callers must not use it as a
    // measured one.
    EXPECT_DOUBLE_EQ(record.GetCalculatedAverageSpeedInKph(), -1.0);
    // Null is a normal answer for a record without a pad, and callers have to expect it.
    EXPECT_EQ(record.CreatePadMessage(), nullptr);
}

TEST_F(FalcomStepp, AlarmReadsTheSentencesOfItsText)
{
    const CFalcomSteppAlarm alarm = Alarm(AlarmText("UNIT7 AUTO-GEO-ALARM"));
    // 4807.038 means 48 degrees and 7.038 minutes: 7.038 / 60 = 0.1173.
    EXPECT_NEAR(alarm.GetLatitude(), 48.1173, 1e-6);
    EXPECT_NEAR(alarm.GetLongitude(), 11.516667, 1e-6);
    // The sentence gives knots. 22.4 x 1852 / 3600 is about 11.52 metres per second, which the
    // debug text shows as 041kph.
    EXPECT_NEAR(alarm.GetSpeedMs(), 22.4 * 1852.0 / 3600.0, 0.01);
    // 84 degrees is 1.46608 radians, kept as 1466. That reads back as 83.996, so the whole part is
    // 83.
    EXPECT_EQ(alarm.GetCourse(), 83);  // 84.4 truncated to 84, then stored in radians x 1000
    // The time is the one in the position sentence, not the submission or receipt of the SMS.
    EXPECT_EQ(alarm.GetTimeStamp(), COleDateTime(1994, 3, 23, 12, 35, 19));
    EXPECT_EQ(alarm.GetActiveInputs(), 0x05);
    EXPECT_EQ(alarm.GetActiveOutputs(), 0x02);
    EXPECT_DOUBLE_EQ(alarm.GetAnalogInput1(), 1.5);
    EXPECT_DOUBLE_EQ(alarm.GetAnalogInput2(), 2.25);
    EXPECT_DOUBLE_EQ(alarm.GetBatteryVoltage(), 12.5);
    EXPECT_EQ(alarm.GetEventType(), CFalcomSteppAlarm::eGeofenceAlarm);
    // An automatic alarm doesn't say which place it is about, so the id stays empty although the
    // type is set.
    EXPECT_EQ(alarm.GetUserPlaceId(), Cint64());
    EXPECT_EQ(alarm.FormatDebugData(), "CFalcomSteppAlarm: " + records_test::DebugTime(1994, 3, 23, 12, 35, 19) +
                                           " Speed=041kph Course=083 Lat=48.117300 Long=11.516667");

    // Broken lines are skipped; a later GPRMC overrides what it carries.
    const std::string later = Sentence("$GPRMC,010203,A,5100.000,S,00030.000,W,000.0,,010106,,");
    // Between the two position sentences stand a pin sentence without data and an empty line.
    // Neither may stop the reading, or the later sentence would be missed.
    const std::string text = "U AUTO-GEO-ALARM\r\n" + kRmc + "\r\n$GPIOP*00\r\n\r\n" + later;
    // The text has to fit into a single SMS of 160 characters, which is why the unit's name is
    // just "U".
    ASSERT_LE(text.size(), 160u);
    const CFalcomSteppAlarm mixed = Alarm(text);
    // South and west turn into negative numbers: 00030.000 W is 30 minutes, or -0.5 degrees.
    EXPECT_NEAR(mixed.GetLatitude(), -51.0, 1e-6);
    EXPECT_NEAR(mixed.GetLongitude(), -0.5, 1e-6);
    EXPECT_EQ(mixed.GetCourse(), 83);  // absent from the later sentence: kept
    EXPECT_EQ(mixed.GetTimeStamp(), COleDateTime(2006, 1, 1, 1, 2, 3));
}

TEST_F(FalcomStepp, AlarmLineNamesTheEventAndThePlace)
{
    CVehicle unit("VAN 7", "07700900123");
    CGeofenceCrossReference& geofences = unit.GetGeofenceCrossReference();
    // Enough places are added for the short number 7 to exist. The full id behind it is read back
    // below instead of being assumed.
    for (std::uint32_t i = 1; i <= 7; ++i) {
        geofences.AddFullGeofenceId(Cint64(0, 0x100 + i), unit.GetHighestGeofenceIdForThisType());
    }
    geofences.AddFullGeofenceId(Cint64(0, 0xAB), unit.GetHighestGeofenceIdForThisType());
    const Cint64 seventh = geofences.GetFullGeofenceId(7);
    ASSERT_NE(seventh, Cint64());
    // This unit has been given no geofences, so the same short number means nothing for it.
    const CVehicle stranger("VAN 8", "07700900124");

    struct Case {
        const char* line;
        const CVehicle* unit;
        CFalcomSteppAlarm::E_EventType type;
        Cint64 place;
    };
    // A short number has a meaning only within the sending unit's own list. With another unit, no
    // unit or the unlisted number 98 the alarm stays a geofence alarm but names no place. Without
    // a number there is no event. A full id needs exactly 16 hex digits in the brackets, so 15
    // give no event either, while extra blanks do no harm.
    const Case cases[] = {
        {"UNIT7 GEO-ALARM 7", &unit, CFalcomSteppAlarm::eGeofenceAlarm, seventh},
        {"UNIT7 GEO-ALARM 7", &stranger, CFalcomSteppAlarm::eGeofenceAlarm, Cint64()},
        {"UNIT7 GEO-ALARM 7", nullptr, CFalcomSteppAlarm::eGeofenceAlarm, Cint64()},
        {"UNIT7 GEO-ALARM 98", &unit, CFalcomSteppAlarm::eGeofenceAlarm, Cint64()},
        {"UNIT7 GEO-ALARM", &unit, CFalcomSteppAlarm::eNone, Cint64()},
        {"  UNIT7   AUTO-GEO-ALARM  ", &unit, CFalcomSteppAlarm::eGeofenceAlarm, Cint64()},
        {"UNIT7 <00000000000000AB>", &unit, CFalcomSteppAlarm::ePlaceAlarm, Cint64(0, 0xAB)},
        {"UNIT7 <0000000000000AB>", &unit, CFalcomSteppAlarm::eNone, Cint64()},
        {"UNIT7 SOS", &unit, CFalcomSteppAlarm::eNone, Cint64()},
        {"UNIT7", &unit, CFalcomSteppAlarm::eNone, Cint64()},
    };
    for (const Case& c : cases) {
        // Position and pins are complete in each case, so a missing event can only come from the
        // alarm line.
        const CFalcomSteppAlarm alarm = Alarm(AlarmText(c.line), c.unit);
        EXPECT_EQ(alarm.GetEventType(), c.type) << c.line;
        EXPECT_EQ(alarm.GetUserPlaceId(), c.place) << c.line;
    }
}

// A unit names a place by its full id only among the geofences it was
// given; any other id is logged and the alarm names no place.
TEST_F(FalcomStepp, AlarmTakesOnlyTheUnitsOwnPlaces)
{
    CVehicle unit("VAN 7", "07700900123");
    unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 0xAB), unit.GetHighestGeofenceIdForThisType());
    const char* foreign = "UNIT7 <00000000000000CD>";
    // The casts give both entries one type. A plain pointer next to nullptr would not form a list
    // to loop over.
    for (const CVehicle* sender : {static_cast<const CVehicle*>(&unit), static_cast<const CVehicle*>(nullptr)}) {
        const CFalcomSteppAlarm alarm = Alarm(AlarmText(foreign), sender);
        // The type still says place alarm when the id is refused, so code that reads the type must
        // check the id as well.
        EXPECT_EQ(alarm.GetEventType(), CFalcomSteppAlarm::ePlaceAlarm);
        EXPECT_EQ(alarm.GetUserPlaceId(), Cint64());
    }
    // One line per alarm is expected. The log file is shared by the whole test program, so the
    // count holds only while no other test logs this id.
    EXPECT_EQ(records_test::LogLinesContaining("place 00000000000000CD is not a geofence of unit VAN 7"), 1);
    EXPECT_EQ(records_test::LogLinesContaining("place 00000000000000CD is not a geofence of unit (none)"), 1);
}

TEST_F(FalcomStepp, AlarmOfTwoLinesKeepsOnlyItsTimes)
{
    const COleDateTime received(2006, 6, 15, 12, 0, 30);
    // The pin sentence is missing. Two lines are not a full alarm, so not even the valid position
    // sentence is taken over.
    CFalcomSteppAlarm alarm = Alarm("UNIT7 GEO-ALARM 7\r\n" + kRmc, nullptr, received);
    const SFalcomSteppAlarmRaw& raw = alarm.GetRaw();
    EXPECT_EQ(raw.submitTime, CClock::ConvertCOleDateTime2DWORD(kSubmitted));
    EXPECT_EQ(raw.receivedTime, CClock::ConvertCOleDateTime2DWORD(received));
    SFalcomSteppAlarmRaw timesOnly;
    // The expected record is cleared completely before its two times are set, because the
    // comparison below covers all its bytes, including event type, position and place.
    std::memset(&timesOnly, 0, sizeof timesOnly);
    timesOnly.submitTime = raw.submitTime;
    timesOnly.receivedTime = raw.receivedTime;
    EXPECT_EQ(std::memcmp(&raw, &timesOnly, sizeof raw), 0);

    Cint64 place;
    CVehiclePos position;
    CGeofenceEventType::E_GeofenceType type = CGeofenceEventType::eInside;
    // Without a recognised event there is nothing to forward.
    EXPECT_FALSE(alarm.IsGeofenceSMSForwardingRequired(place, position, type));
    // A warning is raised all the same, so the alarm isn't lost: its type is unknown and its
    // position is 0, 0.
    const auto events = alarm.CreateOrbelEvents(nullptr, "VAN 7");
    ASSERT_EQ(events.size(), 1u);
    // The cast gives null if the event is of another class, so the check after it must come before
    // any use.
    const auto* warning = dynamic_cast<const COrbelGeofenceEvent*>(events[0].get());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetGeofenceType(), CGeofenceEventType::eUnknown);
    EXPECT_DOUBLE_EQ(warning->GetPositionAtEvent().GetLatitude(), 0.0);
    EXPECT_DOUBLE_EQ(warning->GetPositionAtEvent().GetLongitude(), 0.0);
}

TEST_F(FalcomStepp, AlarmRaisesOneGeofenceWarning)
{
    CVehicle unit("VAN 7", "07700900123");
    // The id has to be known twice: to the unit, or the alarm drops it, and to the document, which
    // supplies the name.
    unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 0xAB), unit.GetHighestGeofenceIdForThisType());
    PlacesDoc doc;
    CUserPlace depot;
    depot.SetItemId(Cint64(0, 0xAB));
    depot.SetMapLabelText("Depot");
    ASSERT_TRUE(doc.places.AddUserPlace(Cint64(0, 0xAB), depot));

    struct Case {
        const char* line;
        IOrbelDoc* doc;
        COleDateTime received;
        CGeofenceEventType::E_GeofenceType type;
        std::string area;
        COleDateTime expectedReceived;
    };
    const COleDateTime later(2006, 6, 15, 12, 0, 30);
    const COleDateTime earlier(2006, 6, 15, 11, 59, 0);  // the unit's clock runs ahead
    // A place alarm counts as entering and an automatic one as leaving. Without a document the
    // name can't be found and reads "Unknown". In the last row receipt lies a minute before
    // submission, so the submission time is used for both.
    const Case cases[] = {
        {"UNIT7 <00000000000000AB>", &doc, later, CGeofenceEventType::eEntered, "Depot", later},
        {"UNIT7 <00000000000000AB>", nullptr, later, CGeofenceEventType::eEntered, "Unknown", later},
        {"UNIT7 AUTO-GEO-ALARM", &doc, earlier, CGeofenceEventType::eLeft, "", kSubmitted},
    };
    for (const Case& c : cases) {
        const CFalcomSteppAlarm alarm = Alarm(AlarmText(c.line), &unit, c.received);
        Cint64 place;
        CVehiclePos position;
        // The start value differs from both expected results, so the type must have been set by
        // the call.
        CGeofenceEventType::E_GeofenceType type = CGeofenceEventType::eUnknown;
        ASSERT_TRUE(alarm.IsGeofenceSMSForwardingRequired(place, position, type)) << c.line;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(place, alarm.GetUserPlaceId());
        EXPECT_NEAR(position.GetLatitude(), 48.1173, 1e-6);

        const auto events = alarm.CreateOrbelEvents(c.doc, "VAN 7");
        ASSERT_EQ(events.size(), 1u) << c.line;
        const auto* warning = dynamic_cast<const COrbelGeofenceEvent*>(events[0].get());
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->GetGeofenceType(), c.type);
        // The event's own number stays unknown even when the place was found. The place shows only
        // in the text.
        EXPECT_EQ(warning->GetGeofenceId(), COrbelGeofenceEvent::s_lUnknownGeofenceID);
        EXPECT_EQ(warning->GetSource(), "VAN 7");
        EXPECT_TRUE(warning->ShouldMoreInfoBeInitiallyDisplayed());
        // An empty area in the table means the alarm named no place, and the text then says
        // "Unknown" too.
        EXPECT_NE(warning->GetMoreInfoText().find(c.area.empty() ? "Unknown" : c.area), std::string::npos);
        // The event is dated by the submission of the SMS, not by the 1994 date in its position
        // sentence. SMS times are in UTC and are converted to local time for the event.
        EXPECT_EQ(warning->GetEventRaisedTimestamp(), CClock::ConvertSmartlyFromUTCToLocal(kSubmitted));
        EXPECT_EQ(warning->GetEventReceivedTimestamp(), CClock::ConvertSmartlyFromUTCToLocal(c.expectedReceived));
        EXPECT_NEAR(warning->GetPositionAtEvent().GetLongitude(), 11.516667, 1e-6);
    }
}

// The SMS family hands the alarm text over: the response builds the record.
TEST_F(FalcomStepp, AlarmSmsBuildsTheAlarmRecord)
{
    CVehicle unit("VAN 7", "07700900123");
    unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 0xAB), unit.GetHighestGeofenceIdForThisType());
    const CSmsDeliverPDU sms = sms_test::Received(AlarmText("UNIT7 <00000000000000AB>"));
    // The response is made from the text alone. The unit comes in at the next step, where the
    // place id is checked against its geofences.
    const std::unique_ptr<CRemoteResponseSMS> response = sms.CreateResponseSMS(true);
    ASSERT_NE(response, nullptr);
    const MessagePtr record = response->CreateOrbelMessageWrapper(&unit);
    // This pointer only looks at the record, which the smart pointer above still owns.
    const auto* alarm = dynamic_cast<const CFalcomSteppAlarm*>(record.get());
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetThisMessageType(), 1303);
    EXPECT_EQ(alarm->GetUserPlaceId(), Cint64(0, 0xAB));
    // The input bits come from the third line, so the whole text reached the record and not just
    // the alarm line.
    EXPECT_EQ(alarm->GetActiveInputs(), 0x05);
}

}  // namespace falcom_stepp_records_cases
}  // namespace
