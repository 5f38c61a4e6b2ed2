// Positioned records turned into the download-fix layout, the real-time fix
// taken from any of them, and the follow-up real-time fix.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comms/fleet/UnitEvents.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/FollowUpRealTimeFix.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/RadioMessages.h"
#include "comms/messages/RecordWords.h"
#include "comms/messages/SpeedingRecord.h"
#include "comms/messages/TDMAPositionReport.h"
#include "comms/messages/TemperatureRecords.h"
#include "comms/messages/TrackBoxRecords.h"
#include "comms/tests/messages/TestSupport.h"
#include "shared/time/Clock.h"

namespace {
namespace fix_conversions_cases {

namespace {

// Fixture for the fix conversion tests, giving each a private log. The helpers build one record
// per source class, all with the same position and time, so a single expected byte image serves
// them all. Fields that differ between sources, or that must not come across, get values of their
// own, so a wrong copy shows up in the byte comparisons.
class FixConversions : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

using Bytes = std::vector<std::uint8_t>;

// Copies the raw bytes so that records of different classes can be compared as vectors. The caller
// must pass a size that lies within the object.
Bytes BytesOf(const void* raw, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(raw);
    return {p, p + size};
}

const COleDateTime kTime(2006, 6, 15, 10, 20, 30);
constexpr std::int32_t kLatitude = 89884456;  // 51.5 N
constexpr std::int32_t kLongitude = -218166;  // 0.125 W
constexpr std::uint16_t kSpeed = 2778;
constexpr std::uint16_t kCourse = 1570;

// A template because it needs only the four raw setters, not a common base class. It leaves time,
// distance and checksum alone, so call it before UpdateCheckSum.
template <class T>
void SetPosition(T& record)
{
    record.SetRawLatitude(kLatitude);
    record.SetRawLongitude(kLongitude);
    record.SetRawSpeed(kSpeed);
    record.SetRawCourse(kCourse);
}

// The download-fix bytes every conversion gives for the sample position:
// "$$", 411, then the fields the caller names.
Bytes ExpectedFix(std::uint16_t distance, std::uint16_t sequence, std::uint8_t shortDistance,
                  std::uint16_t checksum, std::uint8_t radixByte)
{
    SGsmFixRaw raw;
    // Zeroing first makes every field not set below an expected zero, so the comparison also fails
    // if a conversion leaks a dilution or another source value into the result.
    std::memset(&raw, 0, sizeof raw);
    raw.head.sync[0] = raw.head.sync[1] = '$';
    raw.head.wireType = 411;
    raw.distance = distance;
    raw.sequence = sequence;
    raw.latitude = kLatitude;
    raw.longitude = kLongitude;
    raw.speed = kSpeed;
    raw.course = kCourse;
    FixRecordFields::FromDateTime(raw.time, kTime);
    raw.shortDistance = shortDistance;
    raw.tail.checksum = checksum;
    raw.tail.lineFeed = 0x0A;
    raw.tail.radix = radixByte;
    return BytesOf(&raw, sizeof raw);
}

// The extra byte 0x77 is expected to arrive as the download fix's short distance, while the signal
// quality must not come across. The checksum is updated last because it covers the fields set
// before it and the conversion copies the word as it stands.
CGsmDownloadQuickFix QuickFix()
{
    CGsmDownloadQuickFix quick(CSeqNumber(1234, eSeqNumberRadix2), kTime);
    SetPosition(quick);
    quick.GetRaw().distance = 161;
    quick.GetRaw().extra = 0x77;
    quick.SetSignalQuality(21, 3);
    quick.UpdateCheckSum();
    return quick;
}

// Writes the raw fields directly instead of going through SetPosition. The class has an event
// count but nothing that feeds the short distance, so that byte is expected to be 0 after
// conversion.
CGsmDownloadRTEvents RTEvents()
{
    CGsmDownloadRTEvents events(CSeqNumber(1234, eSeqNumberRadix2), kTime);
    events.GetRaw().latitude = kLatitude;
    events.GetRaw().longitude = kLongitude;
    events.GetRaw().speed = kSpeed;
    events.GetRaw().course = kCourse;
    events.GetRaw().distance = 161;
    events.GetRaw().eventCount = 1;
    events.UpdateCheckSum();
    return events;
}

// The dilution, the distance 99 and the event speed are there to be left behind: the converted fix
// must show distance 0, no dilution, and the ordinary speed rather than 3125.
CGsmDownloadSpeeding Speeding()
{
    CGsmDownloadSpeeding speeding(CSeqNumber(1234, eSeqNumberRadix2), kTime);
    SetPosition(speeding);
    speeding.GetRaw().pdop = 150;
    speeding.GetRaw().distance = 99;
    speeding.GetRaw().eventSpeed = 3125;
    speeding.UpdateCheckSum();
    return speeding;
}

// Works on its own copy and returns it. Distance and time are set as well as position, but no
// sequence number or checksum, which is why the expected fixes for these classes have 0 in both.
template <class T>
T DeviceRecord(T record)
{
    SetPosition(record);
    record.SetRawDistance(161);
    record.SetTimeStamp(kTime);
    return record;
}

TRACKBOX_LOG_ENTRY AnyEntry()
{
    TRACKBOX_LOG_ENTRY entry;
    // This is no valid entry, since its header is not '!' and its month would be 90. The record
    // can be built from it all the same, and DeviceRecord then sets position, distance and time,
    // so a conversion that read the entry bytes instead of the record fields would give visibly
    // different output.
    std::memset(&entry, 0x5A, sizeof entry);
    return entry;
}

}  // namespace

TEST_F(FixConversions, EachSourceGivesTheDownloadFixBytes)
{
    const CGsmDownloadQuickFix quick = QuickFix();
    const CGsmDownloadRTEvents events = RTEvents();
    const CGsmDownloadSpeeding speeding = Speeding();
    const CTrackBoxDownloadMessage trackBox = DeviceRecord(CTrackBoxDownloadMessage(AnyEntry()));
    const CFalcomSteppDownloadFix steppFix = DeviceRecord(CFalcomSteppDownloadFix());
    const CFalcomSteppDownloadIOPins steppPins = DeviceRecord(CFalcomSteppDownloadIOPins());
    // The radix is stored in its byte with an offset added, so the expected byte has to be built
    // the same way.
    const std::uint8_t radix2 = 2 + CMessage::kRadixByteOffset;

    struct Case {
        const char* source;
        // Each converter casts the base reference down without a check, so a row must pair its
        // function with a record of exactly that class; a mismatch would be undefined behaviour.
        void (*convert)(SGsmFixRaw&, const CMessage&);
        // Only a reference is held, so the records above must be named locals that outlive the
        // table.
        const CMessage& record;
        Bytes expected;
    };
    // The first three sources hand over their sequence number, radix byte and checksum word; the
    // checksum is copied, not worked out again for the new layout. The device records have none of
    // these and give 0, 0 and the radix byte 0x0D, but their distance of 161 does come across.
    const Case cases[] = {
        {"quick fix",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopyQuickFixToDownloadFix(static_cast<const CGsmDownloadQuickFix&>(s), t);
         },
         quick, ExpectedFix(161, 1234, 0x77, quick.GetRaw().tail.checksum, radix2)},
        {"real-time events",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopyRTEventToDownloadFix(static_cast<const CGsmDownloadRTEvents&>(s), t);
         },
         events, ExpectedFix(161, 1234, 0, events.GetRaw().tail.checksum, radix2)},
        {"speeding",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopySpeedingToDownloadFix(static_cast<const CGsmDownloadSpeeding&>(s), t);
         },
         speeding, ExpectedFix(0, 1234, 0, speeding.GetRaw().tail.checksum, radix2)},
        {"TrackBox",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopyTrackBoxDownloadMessageToDownloadFix(
                 static_cast<const CTrackBoxDownloadMessage&>(s), t);
         },
         trackBox, ExpectedFix(161, 0, 0, 0, 0x0D)},
        {"STEPP fix",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopyFalcomSteppDownloadFixToDownloadFix(static_cast<const CFalcomSteppDownloadFix&>(s),
                                                                      t);
         },
         steppFix, ExpectedFix(161, 0, 0, 0, 0x0D)},
        {"STEPP pins",
         [](SGsmFixRaw& t, const CMessage& s) {
             CGsmDownloadFix::CopyFalcomSteppDownloadIOPinsToDownloadFix(
                 static_cast<const CFalcomSteppDownloadIOPins&>(s), t);
         },
         steppPins, ExpectedFix(161, 0, 0, 0, 0x0D)},
    };
    for (const Case& c : cases) {
        SGsmFixRaw target;
        std::memset(&target, 0xEE, sizeof target);  // nothing of it survives
        c.convert(target, c.record);
        EXPECT_EQ(BytesOf(&target, sizeof target), c.expected) << c.source;
    }

    // Read as a download fix: the quick fix's own values, no dilutions, no depth.
    CGsmDownloadFix fix;
    // Converts straight into the raw bytes of a real CGsmDownloadFix, so the accessors confirm
    // that each field landed where that class reads it. The signal quality is 0 below although the
    // source was given 21 and 3.
    CGsmDownloadFix::CopyQuickFixToDownloadFix(quick, fix.GetRaw());
    EXPECT_EQ(fix.GetSequenceNumber().Extract(), 1234);
    EXPECT_EQ(fix.GetSequencingRadix(), eSeqNumberRadix2);
    EXPECT_EQ(fix.GetTimeStamp(), kTime);
    EXPECT_DOUBLE_EQ(fix.GetLatitude(), quick.GetLatitude());
    EXPECT_DOUBLE_EQ(fix.GetPDOP(), 0.0);
    EXPECT_DOUBLE_EQ(fix.GetHDOP(), 0.0);
    EXPECT_EQ(fix.GetDepthInMillimetres(), 0u);
    EXPECT_EQ(fix.GetSignalQuality(), 0);
}

TEST_F(FixConversions, RealTimeFixFromEachSourceClass)
{
    // Sequence numbers 77 and 78 differ from each other and from the 1234 of the other samples, so
    // a value taken from the wrong record is noticed. The dilution set here matters for the
    // byte-for-byte check at the end of the test.
    CGsmDownloadFix download(CSeqNumber(77, eSeqNumberRadix1), kTime);
    SetPosition(download);
    download.GetRaw().pdop = 150;
    download.UpdateCheckSum();
    CGsmRealTimeFix realTime(CSeqNumber(78, eSeqNumberRadix1), kTime);
    SetPosition(realTime);

    struct Case {
        const char* source;
        const CMessage& record;
        std::uint16_t sequence;
        eSeqNumberRadix radix;
    };
    const CGsmDownloadQuickFix quick = QuickFix();
    const CGsmDownloadRTEvents events = RTEvents();
    const CGsmDownloadSpeeding speeding = Speeding();
    const CTrackBoxDownloadMessage trackBox = DeviceRecord(CTrackBoxDownloadMessage(AnyEntry()));
    const CFalcomSteppDownloadFix steppFix = DeviceRecord(CFalcomSteppDownloadFix());
    const CFalcomSteppDownloadIOPins steppPins = DeviceRecord(CFalcomSteppDownloadIOPins());
    const Case cases[] = {
        {"real-time events", events, 1234, eSeqNumberRadix2},
        {"quick fix", quick, 1234, eSeqNumberRadix2},
        {"speeding", speeding, 1234, eSeqNumberRadix2},
        {"download fix", download, 77, eSeqNumberRadix1},
        {"real-time fix", realTime, 78, eSeqNumberRadix1},
        {"TrackBox", trackBox, 0, eSeqNumberRadix0},
        {"STEPP fix", steppFix, 0, eSeqNumberRadix0},
        {"STEPP pins", steppPins, 0, eSeqNumberRadix0},
    };
    for (const Case& c : cases) {
        // The target starts with a different sequence, radix and date, so any field the assignment
        // fails to replace keeps a value that no row expects.
        CGsmRealTimeFix fix(CSeqNumber(5, eSeqNumberRadix3), COleDateTime(2001, 1, 1, 0, 0, 0));
        // The source is known here only as a CMessage, so the assignment has to find its real
        // class at run time.
        fix = c.record;
        EXPECT_EQ(fix.GetWireType(), 11) << c.source;
        EXPECT_EQ(fix.GetSequenceNumber().Extract(), c.sequence) << c.source;
        EXPECT_EQ(fix.GetSequencingRadix(), c.radix) << c.source;
        EXPECT_EQ(fix.GetTimeStamp(), kTime) << c.source;
        EXPECT_EQ(fix.GetRawLatitude(), kLatitude) << c.source;
        EXPECT_EQ(fix.GetRawCourse(), kCourse) << c.source;
    }
    // Download and real-time fixes come over byte for byte, but for the type word.
    CGsmRealTimeFix copy;
    copy = download;
    Bytes expected = BytesOf(download.GetMessagePointer(), 48);
    // The type word follows the two sync bytes, at offset 2, and changes from 411 to 11.
    // Everything else must match, the checksum word included, so the assignment does not recompute
    // it.
    RecordWords::Write(expected.data() + 2, 11);
    EXPECT_EQ(BytesOf(copy.GetMessagePointer(), 48), expected);
}

TEST_F(FixConversions, RealTimeFixIgnoresOtherClasses)
{
    const CGsmDownloadNoFix noFix(CSeqNumber(9, eSeqNumberRadix1), kTime);
    const CGsmDownloadIgnition ignition;
    const CFalcomSteppDownloadIgnition steppIgnition(kTime, 1);
    const CFalcomSteppAlarm alarm;
    const CGsmDownloadTemperature temperature;
    const messages_test::CTenByteRecord other;
    // Radio fixes and TDMA reports carry a position but are no source of
    // real-time fixes.
    const CRadioBaseFix radioBase;
    const CRadioRemoteFix radioRemote;
    const CTDMAPositionReportOutputNMsg tdma;
    // The list mixes records without a usable position with ones that have a position but are not
    // accepted. Adding a class to the accepted sources means moving it from here to the table in
    // the previous test.
    for (const CMessage* source : std::vector<const CMessage*>{&noFix, &ignition, &steppIgnition, &alarm, &temperature,
                                                               &other, &radioBase, &radioRemote, &tdma}) {
        CGsmRealTimeFix fix(CSeqNumber(5, eSeqNumberRadix3), COleDateTime(2001, 1, 1, 0, 0, 0));
        // Gives the target a real position, so that an assignment which cleared the fix before
        // rejecting the source would change the bytes and fail.
        SetPosition(fix);
        const Bytes before = BytesOf(fix.GetMessagePointer(), 48);
        // Rejection is reported in two ways: the named method returns false, while the assignment
        // operator has no result to check and must simply leave all 48 bytes as they were.
        EXPECT_FALSE(fix.AssignFromPositionedRecord(*source)) << source->GetThisMessageType();
        fix = *source;
        EXPECT_EQ(BytesOf(fix.GetMessagePointer(), 48), before) << source->GetThisMessageType();
    }
}

TEST_F(FixConversions, FollowUpFixRaisesOnePositionUpdate)
{
    CGsmFollowUpRealTimeFix fix(CSeqNumber(12, eSeqNumberRadix1), kTime);
    // Assigning from a TrackBox record, itself of type 1200, replaces the fix data but not the
    // identity: the message type stays 420 and the wire type 11.
    fix = DeviceRecord(CTrackBoxDownloadMessage(AnyEntry()));
    EXPECT_EQ(fix.GetThisMessageType(), 420);
    EXPECT_EQ(fix.GetWireType(), 11);
    EXPECT_FALSE(fix.IsFollowUpFixExpected());

    // The first argument may be null for this class; the event takes its source name from the
    // second.
    const auto events = fix.CreateOrbelEvents(nullptr, "VAN 7");
    ASSERT_EQ(events.size(), 1u);
    const auto* update = dynamic_cast<const COrbelPositionUpdateEvent*>(events[0].get());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetSource(), "VAN 7");
    // Fix times are UTC but events carry local time, so the expected value goes through the same
    // conversion.
    const COleDateTime raisedLocal = CClock::ConvertSmartlyFromUTCToLocal(kTime);
    EXPECT_EQ(update->GetEventRaisedTimestamp(), raisedLocal);
    // The sample fix dates from 2006, so the received time may be any later moment; it must only
    // not come before the raised time.
    EXPECT_GE(update->GetEventReceivedTimestamp(), raisedLocal);
    EXPECT_NEAR(update->GetPositionAtEvent().GetLatitude(), fix.GetLatitude(), 1e-9);

    // A fix stamped in the future (the unit's clock ahead) is received when raised.
    CGsmFollowUpRealTimeFix ahead(CSeqNumber(1, eSeqNumberRadix1), CClock::AddOneDayToDateTime(CClock::GetUTCCurrentDateTime()));
    const auto aheadEvents = ahead.CreateOrbelEvents(nullptr, "VAN 7");
    ASSERT_EQ(aheadEvents.size(), 1u);
    EXPECT_EQ(aheadEvents[0]->GetEventReceivedTimestamp(), aheadEvents[0]->GetEventRaisedTimestamp());
}

// Copies stay follow-up fixes; the stored form reads back as a plain
// real-time fix, the one class the factories know for 420.
TEST_F(FixConversions, FollowUpFixCopiesAndStoredForm)
{
    const CGsmFollowUpRealTimeFix fix(CSeqNumber(12, eSeqNumberRadix1), kTime);
    // Both ways of copying must give the derived class; returning a plain real-time fix would lose
    // the ability to create events. Only Clone is also required to match the contents.
    for (const MessagePtr& copy : {fix.Clone(), fix.CreateSimilar()}) {
        ASSERT_NE(dynamic_cast<const CGsmFollowUpRealTimeFix*>(copy.get()), nullptr);
        EXPECT_EQ(copy->GetThisMessageType(), 420);
    }
    EXPECT_TRUE(fix.Clone()->IsIdenticalMessage(&fix));

    const Bytes stored = fix.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    const MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<const CGsmRealTimeFix*>(back.get()), nullptr);
    // The stored bytes hold nothing that marks the fix as a follow-up, so the object read back
    // cannot raise events, even though its contents compare as identical.
    EXPECT_EQ(dynamic_cast<const IOrbelEventable*>(back.get()), nullptr);
    EXPECT_TRUE(back->IsIdenticalMessage(&fix));
}

}  // namespace fix_conversions_cases
}  // namespace
