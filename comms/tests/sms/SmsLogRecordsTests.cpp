// The unit log records made from received SMS: their layouts and checksum
// words, the record each response builds, the stored-record round trip, and
// the events of the emergency, tracking and snippet records.
#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/RecordWords.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsResponses.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "comms/tests/sms/SmsTestSupport.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace sms_log_records_cases {

using sms_test::BenefonText;
using sms_test::Received;

namespace {

// The tests keep three times apart: the fix at 10:20:30, the submission at 12:00:00 and the
// receipt at 12:30:00. A wrong choice among them therefore shows in the comparison.
const COleDateTime kNow(2006, 6, 15, 12, 30, 0);
const COleDateTime kFixTime(2006, 6, 15, 10, 20, 30);

class SmsLogRecords : public ::testing::Test {
protected:
    // Log output of the code under test is discarded, so a run leaves no log file behind.
    SmsLogRecords() { CLog::SetLogFileName("/dev/null"); }
    sms_test::FixedClock m_clock{kNow};
};

CVehiclePos SamplePosition()
{
    // The longitude comes before the latitude in this constructor.
    return CVehiclePos(-0.125, 51.5, 10.0, 90, kFixTime);
}

// The record read back through the stored-record factory from its stored form.
MessagePtr ReadBack(const CMessage& record)
{
    // The stored bytes stay in a local vector because the cursor and the end pointer both point
    // into it while the factory reads. The result may be null, which the callers check first.
    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    return CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
}

// A tracking response: the "!LOC" columns 4 further on, battery at 20.
std::string TrackingText(const std::string& code, char trigger)
{
    // Each pair is a column and the text placed there. The last one, "090" at column 84, ends
    // exactly at the width of 87. The coordinates are degrees, minutes and seconds: 51.30.00,0 is
    // 51.5, and W000.07.30,0 is 7.5 minutes west, or -0.125.
    return sms_test::Layout(87, {{0, code},
                                 {11, std::string(1, trigger)},
                                 {20, "087"},
                                 {31, "N51.30.00,0"},
                                 {43, "W000.07.30,0"},
                                 {56, "15.06.2006 10:20:30"},
                                 {76, "036"},
                                 {84, "090"}});
}

// A document with one unit and a user-place collection.
class Document : public IOrbelDoc {
public:
    // The collections are handed out as pointers to members, so the document has to outlive the
    // calls that use them.
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CVehicleCollection* GetVehicleCollection() override { return &units; }

    void AddPlace(const Cint64& id, long symbol, const std::string& name)
    {
        // A failed assertion in this helper returns from the helper only. The test itself goes on
        // and is marked as failed.
        CUserPlace place;
        place.SetSymbolId(symbol);
        place.SetMapLabelText(name);
        ASSERT_TRUE(places.AddUserPlace(id, place));
    }

    CUserPlaceCollection places;
    CVehicleCollection units;
};

// "<EVT" text with no sender: the snippets as given.
std::string SnippetText(const std::vector<std::string>& snippets)
{
    std::string text = "<EVT000_";
    for (const std::string& snippet : snippets) {
        // Snippets follow one another without a separator. The prefix takes 8 characters, a
        // geofence snippet 16 and a header-only one 12.
        text += snippet;
    }
    return text;
}

// Snippets at 2006-06-15 12:00:00 UTC.
const std::string kEnteredPlace1 = "010844914BC03401";  // geofence 1 entered
const std::string kLeftPlace2 = "010844914BC03502";     // geofence 2 left
const std::string kShortEventSnippet = "010644914BC0";  // header only: event id 0
// This snippet raises no event by itself, but it gives the record a position and the record's
// time. The event snippets above leave the record at its time of receipt.
const std::string kPositionSnippet = "001244914BC0055b8728fffcabca000a005a";

}  // namespace

TEST_F(SmsLogRecords, LayoutsChecksumWordsAndStoredRoundTrip)
{
    const CVehiclePos position = SamplePosition();
    // The class id and the wire type are separate because wire types are shared: 700 and 705 both
    // use 300, while 900 and 901 both use 500. The wire type alone therefore cannot tell which
    // class to build when a record is read back.
    struct Case {
        MessagePtr record;
        std::uint16_t classId;
        std::uint16_t wireType;
        std::size_t size;
        std::size_t checksumAt;
    };
    Case cases[] = {
        {MakeMessage<CSmsBenefonFix>(position, 87), 700, 300, 42, 38},
        {MakeMessage<CSmsBenefonNoFix>(kNow, 87), 701, 301, 30, 26},
        {MakeMessage<CSmsBenefonEmergencyFix>(position, 87), 702, 302, 42, 38},
        {MakeMessage<CSmsBenefonStatusNoFix>(kNow, 87, "A", "B", "C"), 703, 304, 138, 134},
        {MakeMessage<CSmsBenefonStatusFix>(position, 87, "A", "B", "C"), 704, 305, 150, 146},
        {MakeMessage<CSmsBenefonTrackingFix>(position, 87, kNow, kNow, 6), 705, 300, 42, 38},
        {MakeMessage<CSmsUnclassifiedIncoming>(Received("hello").GetPDU()), 900, 500, 382, 378},
        {MakeMessage<CSmsSnippet>(Received(SnippetText({kPositionSnippet})).GetPDU(), nullptr), 901, 500, 393, 388},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.classId);
        ASSERT_NE(c.record, nullptr);
        CMessage& record = *c.record;
        const std::uint8_t* raw = record.GetMessagePointer();
        EXPECT_EQ(record.GetThisMessageType(), c.classId);
        EXPECT_EQ(record.GetSize(), c.size);
        EXPECT_EQ(RecordWords::Read(raw + 2), c.wireType);
        // The sum covers the 16-bit words in front of the checksum. With the checksum at byte 38
        // that is 19 words, and at byte 388 it is 194. A new field has to go before the checksum
        // and moves both the size and this offset.
        EXPECT_EQ(RecordWords::Sum(raw, c.checksumAt / 2), RecordWords::Read(raw + c.checksumAt));
        EXPECT_TRUE(record.VerifyCheckSum());
        EXPECT_EQ(record.GetSequenceNumber().Extract(), 0xFFFF);
        EXPECT_EQ(raw[c.size - 2], 0x0A);
        EXPECT_EQ(raw[c.size - 1], 0x0D);

        record.SetSequencingRadix(eSeqNumberRadix(1));
        // The copy comes from the stored bytes alone. Comparing the debug text as well as the
        // identity check also covers the values as the getters decode them.
        const MessagePtr back = ReadBack(record);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetThisMessageType(), c.classId);
        EXPECT_TRUE(back->IsIdenticalMessage(&record));
        EXPECT_EQ(back->GetTimeStamp(), record.GetTimeStamp());
        EXPECT_EQ(back->FormatDebugData(), record.FormatDebugData());
    }
    // The odd-sized record keeps the template's 0xFF behind its checksum.
    EXPECT_EQ(cases[7].record->GetMessagePointer()[390], 0xFF);
}

TEST_F(SmsLogRecords, ResponsesBuildTheirRecords)
{
    std::string status = BenefonText("!STA");
    // Padding or cutting to 87 characters makes the status part start at column 87 whatever the
    // length of the base text. Underscores separate the code, the message and the data in it.
    status.resize(87, '_');
    status += "ABC_Low fuel_12345";
    std::string statusNoFix = BenefonText("!STA", "-");
    statusNoFix.resize(87, '_');
    statusNoFix += "ABC_Low fuel_12345";
    struct Case {
        std::string text;
        std::uint16_t classId;  // 0: no record
        bool positioned;
    };
    // An emergency text without a fix becomes the plain no-fix record 701, not an emergency
    // record. A status text without a fix keeps its own kind, 703. The "!NMR" text does produce a
    // response, but that response yields no record.
    const Case cases[] = {
        {BenefonText("!LOC"), 700, true},
        {BenefonText("!LOC", "-"), 701, false},
        {BenefonText("!POS"), 700, true},
        {TrackingText("!TRC", '1'), 700, true},
        {BenefonText("!EMG"), 702, true},
        {BenefonText("!EMG", "-"), 701, false},
        {status, 704, true},
        {statusNoFix, 703, false},
        {"!NMR 1 2 3", 0, false},
        {"<EVT000_" + kPositionSnippet, 901, true},
        {"any other text", 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto response = Received(c.text).CreateResponseSMS(true);
        ASSERT_NE(response, nullptr);
        const MessagePtr record = response->CreateOrbelMessageWrapper(nullptr);
        if (c.classId == 0) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetThisMessageType(), c.classId);
        // The cast tells records with a position from those without, and it is checked in both
        // directions: a record without a fix must not pass as a CGPSFix.
        const auto* fix = dynamic_cast<const CGPSFix*>(record.get());
        if (c.positioned) {
            ASSERT_NE(fix, nullptr);
            EXPECT_NEAR(fix->GetLatitude(), 51.5, 0.01);  // 51.5 or 51.503417
            EXPECT_NEAR(fix->GetLongitude(), -0.125, 1e-6);
            EXPECT_NEAR(fix->GetCourse(), 90, 1);  // 1.570 rad is 89.95 degrees
        } else {
            EXPECT_EQ(fix, nullptr);
            EXPECT_EQ(record->GetTimeStamp(), kNow);  // logged now
        }
    }

    const auto loc = Received(BenefonText("!LOC")).CreateResponseSMS(false);
    const MessagePtr record = loc->CreateOrbelMessageWrapper(nullptr);
    // A cast to a reference throws when the type is wrong, which fails the test without a null
    // check. The reference points into the object owned by record, so record has to stay alive.
    const auto& fix = dynamic_cast<const CSmsBenefonFix&>(*record);
    EXPECT_EQ(fix.GetBatteryStatus(), 87);
    // A positioned record carries the time of its fix, 10:20:30, and not the 12:30:00 at which it
    // was received.
    EXPECT_EQ(fix.GetTimeStamp(), kFixTime);
    EXPECT_NEAR(fix.GetSpeedMs(), 10.0, 0.01);

    const auto sta = Received(status).CreateResponseSMS(false);
    const MessagePtr statusRecord = sta->CreateOrbelMessageWrapper(nullptr);
    const auto& report = dynamic_cast<const CSmsBenefonStatusFix&>(*statusRecord);
    // The three parts come from "ABC_Low fuel_12345": the underscores are removed, and the space
    // inside the message stays. The message text below joins the parts again with spaces.
    EXPECT_EQ(report.GetStatusCode(), "ABC");
    EXPECT_EQ(report.GetStatusMessage(), "Low fuel");
    EXPECT_EQ(report.GetData(), "12345");
    EXPECT_EQ(report.GetMessageText(), "Benefon-Status: ABC Low fuel 12345");
}

TEST_F(SmsLogRecords, CircularAreaTriggerIsLoggedAsGeofenceAlarm)
{
    struct Case {
        char trigger;
        std::uint16_t classId;
    };
    // Only the trigger '0' turns a "!TRG" text into the tracking record 705. The other triggers
    // tried here give the ordinary fix 700, so they raise no geofence alarm through that class.
    for (const Case c : {Case{'0', 705}, Case{'1', 700}, Case{'9', 700}}) {
        const auto response = Received(TrackingText("!TRG", c.trigger)).CreateResponseSMS(false);
        const MessagePtr record = response->CreateOrbelMessageWrapper(nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetThisMessageType(), c.classId) << c.trigger;
    }
    // The response is a temporary that is gone after this statement, so the record has to hold
    // everything the checks below read.
    const MessagePtr record = Received(TrackingText("!TRG", '0')).CreateResponseSMS(false)->CreateOrbelMessageWrapper(nullptr);
    const auto& tracking = dynamic_cast<const CSmsBenefonTrackingFix&>(*record);
    EXPECT_EQ(tracking.GetTrackingType(), 6);
    EXPECT_EQ(tracking.GetBatteryStatus(), 87);
    // The submission time comes from the message and the receipt time from the fixed clock, half
    // an hour later. The record keeps both.
    EXPECT_EQ(tracking.GetSubmitTimeStamp(), COleDateTime(2006, 6, 15, 12, 0, 0));
    EXPECT_EQ(tracking.GetReceivedTimeStamp(), kNow);
}

TEST_F(SmsLogRecords, StatusTextsAreCutToTheirFieldsAndSerialNamesTheirKind)
{
    // Each text is longer than its field: 5 characters for 3, 25 for 20 and 70 for 61. The excess
    // is dropped without an error, and the neighbouring fields stay intact.
    const CSmsBenefonStatusNoFix record(kNow, 55, "ABCDE", std::string(25, 'm'), std::string(70, 'd'));
    EXPECT_EQ(record.GetStatusCode(), "ABC");
    EXPECT_EQ(record.GetStatusMessage(), std::string(20, 'm'));
    EXPECT_EQ(record.GetData(), std::string(61, 'd'));
    // The serial is the time as yymmddhhmmss, here 060615123000, followed by four digits for the
    // kind of record. This kind ends in 0008 and the unclassified one in 0004. The time can be
    // read back out of it, as checked below.
    EXPECT_EQ(record.GetSerial(), "0606151230000008");
    EXPECT_TRUE(record.IsIncomingBenefonStatus());
    EXPECT_EQ(record.GetSerialTimeStamp(), kNow);
    EXPECT_EQ(record.GetBatteryStatus(), 55);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(record.GetMessageText().rfind("Benefon-Status: (No Position) ABC mmmm", 0), 0u);
    const std::uint8_t* raw = record.GetMessagePointer();
    EXPECT_EQ(std::vector<std::uint8_t>(raw + 24, raw + 28), (std::vector<std::uint8_t>{1, 1, 0, 1}));
}

TEST_F(SmsLogRecords, PduTextIsBoundedByItsField)
{
    // 360 characters fill the PDU field completely, which is the largest text it accepts.
    const std::string full(360, 'A');
    const CSmsSnippet snippet(full, nullptr);
    EXPECT_EQ(snippet.GetPDUString(), full);  // no terminator, read within the field
    EXPECT_TRUE(snippet.VerifyCheckSum());
    const MessagePtr back = ReadBack(snippet);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<const CSmsSnippet&>(*back).GetPDUString(), full);

    // A PDU that is too long is refused as a whole, unlike the status texts, which are cut. At 361
    // characters it is one over the limit, and the getter returns the placeholder text.
    for (const std::string& refused : {std::string(361, 'A'), std::string(400, '0')}) {
        EXPECT_EQ(CSmsSnippet(refused, nullptr).GetPDUString(), "No SMS Text defined");
        EXPECT_EQ(CSmsUnclassifiedIncoming(refused).GetPDUString(), "No SMS Text defined");
    }
    EXPECT_EQ(CSmsUnclassifiedIncoming(full).GetPDUString(), full);
    // Decoding never fails outwards in these two cases: an empty field and a text that is no PDU
    // both show as an empty message.
    EXPECT_EQ(CSmsUnclassifiedIncoming("").GetDecodedSMSText(), "");
    EXPECT_EQ(CSmsUnclassifiedIncoming("zz").GetDecodedSMSText(), "");  // not a PDU
}

TEST_F(SmsLogRecords, UnclassifiedRecordShowsTheDecodedText)
{
    // The record is given the encoded PDU, not the text. The text in the checks below is decoded
    // from it.
    const CSmsUnclassifiedIncoming record(Received("Call the office").GetPDU());
    EXPECT_EQ(record.GetTimeStamp(), kNow);
    EXPECT_EQ(record.GetMessageText(), "Call the office");
    EXPECT_EQ(record.GetSerial(), "0606151230000004");
    EXPECT_TRUE(record.IsIncomingUnclassifiedBenefon());
    EXPECT_EQ(record.GetDisplayIcon(), 6);
    EXPECT_FALSE(record.AddToTextLog("VAN7"));
    EXPECT_NE(record.FormatDebugData().find("'Call the office'"), std::string::npos);
    // A copy decodes for itself.
    const MessagePtr copy = record.Clone();
    EXPECT_EQ(dynamic_cast<const CSmsUnclassifiedIncoming&>(*copy).GetMessageText(), "Call the office");
}

TEST_F(SmsLogRecords, EmergencyFixRaisesOneSosEvent)
{
    const CSmsBenefonEmergencyFix record(SamplePosition(), 87);
    // No document is passed, so the alarm has to be raised from the record and the unit's name
    // alone.
    const auto events = record.CreateOrbelEvents(nullptr, "VAN7");
    ASSERT_EQ(events.size(), 1u);
    const auto* sos = dynamic_cast<const COrbelSOSEvent*>(events[0].get());
    ASSERT_NE(sos, nullptr);
    EXPECT_EQ(sos->GetEventData().GetSource(), "VAN7");
    // The fix time is in UTC and the event in local time. Using the same conversion on the
    // expected side keeps the test independent of the machine's time zone.
    EXPECT_EQ(sos->GetEventData().GetEventRaisedLocal(), CClock::ConvertSmartlyFromUTCToLocal(kFixTime));
    EXPECT_NEAR(sos->GetPositionAtEvent().GetLatitude(), 51.5, 1e-6);
    EXPECT_FALSE(record.IsFollowUpFixExpected());
}

TEST_F(SmsLogRecords, TrackingFixNamesTheGeofenceLastSentToTheUnit)
{
    Document doc;
    doc.AddPlace(Cint64(0, 5), 105, "Depot");
    auto unit = std::make_unique<CVehicle>("VAN7", "07700900123");
    // The id has to be the one the place was added under, as it is the only link from the unit to
    // the name "Depot".
    unit->SetLastSentBenefonGeofence(Cint64(0, 5), 2);
    ASSERT_TRUE(doc.units.AddVehicle(unit));

    // Received before it was submitted: taken as received when submitted.
    const COleDateTime submitted(2006, 6, 15, 12, 0, 0);
    // The receipt at 11:00 lies an hour before the submission at 12:00. The last check on this
    // event shows that the earlier time is not passed on.
    const CSmsBenefonTrackingFix record(SamplePosition(), 87, submitted, COleDateTime(2006, 6, 15, 11, 0, 0), 6);
    const auto events = record.CreateOrbelEvents(&doc, "VAN7");
    ASSERT_EQ(events.size(), 1u);
    const auto& event = dynamic_cast<const COrbelGeofenceEvent&>(*events[0]);
    // The geofence type is not held in the record. It comes from what the unit has stored, which
    // is why the same record without a document gives eUnknown further down.
    EXPECT_EQ(event.GetGeofenceType(), CGeofenceEventType::eOutside);
    // The id stays unknown even though the place is found. Code that needs the place has to use
    // the text, not this id.
    EXPECT_EQ(event.GetGeofenceId(), COrbelGeofenceEvent::s_lUnknownGeofenceID);
    EXPECT_NE(event.GetMoreInfoText().find("Depot"), std::string::npos);
    EXPECT_TRUE(event.ShouldMoreInfoBeInitiallyDisplayed());
    EXPECT_EQ(event.GetEventData().GetEventReceivedLocal(), event.GetEventData().GetEventRaisedLocal());

    // Without a document there is no unit to ask, yet the alarm is still raised, with an unknown
    // type and place.
    const auto alone = record.CreateOrbelEvents(nullptr, "VAN7");
    ASSERT_EQ(alone.size(), 1u);
    const auto& unknown = dynamic_cast<const COrbelGeofenceEvent&>(*alone[0]);
    EXPECT_EQ(unknown.GetGeofenceType(), CGeofenceEventType::eUnknown);
    EXPECT_NE(unknown.GetMoreInfoText().find("Unknown"), std::string::npos);

    struct Case {
        std::uint8_t type;
        bool forwarded;
    };
    // The values 6 and 7 lie on either side of the limit, and 255 is the largest value the type
    // can hold. The forwarding check and the type check have to agree for each of them.
    for (const Case c : {Case{0, true}, Case{6, true}, Case{7, false}, Case{255, false}}) {
        const CSmsBenefonTrackingFix tracking(SamplePosition(), 87, submitted, submitted, c.type);
        Cint64 place(1, 1);
        CVehiclePos where;
        CGeofenceEventType::E_GeofenceType type = CGeofenceEventType::eCrossed;
        EXPECT_EQ(tracking.IsGeofenceSMSForwardingRequired(place, where, type), c.forwarded) << int(c.type);
        EXPECT_EQ(tracking.IsGeofenceTrackingType(), c.forwarded);
    }
    // An ordinary fix has the same query but declines it, so callers can ask it without knowing
    // the kind of fix.
    const CSmsBenefonFix plain(SamplePosition(), 87);
    Cint64 place;
    CVehiclePos where;
    CGeofenceEventType::E_GeofenceType type{};
    EXPECT_FALSE(plain.IsGeofenceSMSForwardingRequired(place, where, type));
}

TEST_F(SmsLogRecords, SnippetRecordReturnsEveryEvent)
{
    Document doc;
    doc.AddPlace(Cint64(0, 77), 300, "North gate");
    doc.AddPlace(Cint64(0, 78), 2, "Yard");  // found by the unit's short id
    CVehicle unit("VAN7", "07700900123");
    // The returned 1 is the short id under which the unit knows place 77, and the first snippet
    // refers to it. The place's own symbol id is 300, so its name can be reached only through this
    // cross reference.
    ASSERT_EQ(unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 77), 240), 1);

    // Two geofence events and ten header-only event snippets: twelve
    // events, more than the old fixed array held.
    std::vector<std::string> snippets = {kEnteredPlace1, kLeftPlace2};
    snippets.insert(snippets.end(), 10, kShortEventSnippet);
    const std::string text = SnippetText(snippets);
    // The text fills one message exactly: 8 for the prefix, 2 times 16 and 10 times 12 make 160.
    // One more snippet of either kind would not fit.
    ASSERT_LE(text.size(), 160u);
    const CSmsSnippet record(Received(text).GetPDU(), &unit);
    EXPECT_EQ(record.GetTimeStamp(), kNow);  // no position snippet: the time of receipt
    // The place names are looked up in the document at this point, while the cross reference comes
    // from the unit given to the constructor.
    const auto events = record.CreateOrbelEvents(&doc, "VAN7");
    ASSERT_EQ(events.size(), 12u);
    const auto& entered = dynamic_cast<const COrbelGeofenceEvent&>(*events[0]);
    EXPECT_EQ(entered.GetGeofenceType(), CGeofenceEventType::eEntered);
    EXPECT_EQ(entered.GetGeofenceId(), 1);
    EXPECT_NE(entered.GetMoreInfoText().find("North gate"), std::string::npos);
    const auto& left = dynamic_cast<const COrbelGeofenceEvent&>(*events[1]);
    EXPECT_EQ(left.GetGeofenceType(), CGeofenceEventType::eLeft);
    EXPECT_EQ(left.GetGeofenceId(), 2);
    EXPECT_NE(left.GetMoreInfoText().find("Yard"), std::string::npos);
    // The first two events are the geofence ones. The ten header-only snippets still produce an
    // event each, but none of them may be taken for a geofence event.
    for (std::size_t i = 2; i < events.size(); ++i) {
        EXPECT_EQ(dynamic_cast<const COrbelGeofenceEvent*>(events[i].get()), nullptr) << i;
    }

    // A copy carries the unit's geofences; a record read back has none.
    const MessagePtr copy = record.Clone();
    // The name "North gate" in the copy's first event shows that the cross reference was copied
    // too, since the document alone does not link short id 1 to place 77.
    const auto copied = dynamic_cast<const CSmsSnippet&>(*copy).CreateOrbelEvents(&doc, "VAN7");
    ASSERT_EQ(copied.size(), 12u);
    EXPECT_NE(copied[0]->GetMoreInfoText().find("North gate"), std::string::npos);

    // A snippet text with only a position is logged without any event, even though the unit and
    // the document are both there.
    const CSmsSnippet quiet(Received("<EVT000_" + kPositionSnippet).GetPDU(), &unit);
    EXPECT_TRUE(quiet.CreateOrbelEvents(&doc, "VAN7").empty());
    EXPECT_EQ(quiet.GetTimeStamp(), COleDateTime(2006, 6, 15, 12, 0, 0));  // the position's time
}

}  // namespace sms_log_records_cases
}  // namespace
