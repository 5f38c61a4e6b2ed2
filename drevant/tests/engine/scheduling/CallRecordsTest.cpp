// Call requests, call notifications and the call history: their archive
// records byte for byte, older request schemas, priorities, synchronisation
// strings and history trimming with its update messages.
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "platform/archive/tests/ArchiveTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "comms/fleet/CallRota.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

using archive_test::Bytes;
using archive_test::Stored;

namespace {

// Checks the archive format of the call records by building the expected bytes by hand, comparing
// them with what the classes write and reading them back into objects. The small helpers append
// one group of fields to a Bytes and return it, so that calls chain in record order. SampleRequest
// and SampleRequestBytes describe the same request from both sides and have to change together.
// The other tests cover behaviour the records depend on: priority levels, synchronisation strings,
// ownership of the request on copying, and the limits and window messages of the history.
constexpr double kSafeDateInPastDays = 36161.0;  // 1999-01-01 00:00:00

// The status comes before the value. The default of 0 marks a valid date; a date that was never
// set needs COleDateTime::invalid passed in.
Bytes& DateTime(Bytes& bytes, double value, uint32_t status = 0)
{
    return bytes.U32(status).F64(value);
}

// The length is a single byte, so this suits short texts only: "Van 7" becomes 5 and five
// characters, but a text of 256 characters would get the length 0.
Bytes& String(Bytes& bytes, std::string_view text)
{
    return bytes.U8(static_cast<uint8_t>(text.size())).Text(text);
}

// A priority record: level, scheduled time, hash.
Bytes& Priority(Bytes& bytes, uint32_t level, double time, uint16_t hash)
{
    bytes.NewClass(1, "CCallPriority").U32(level);
    return DateTime(bytes, time).U16(hash);
}

CCallRequest SampleRequest()
{
    // The radius of 500 differs from the 250 expected after reading, so a geofence setting that
    // slipped into the record would show.
    CCallRequest request("Van 7", "07700900123", CVehicle::eFalcomStepp, 42, "AC1", CVehicle::eSecondary, true, true,
                         true, 500, nullptr, 30);
    // These two calls account for the start of the record: level 1, time 45000.5 and hash 3 in the
    // priority, then a try count of 1.
    request.UpdateTimeBasedPriority(COleDateTime(45000.5), 3);
    request.IncrementCompletedTriesCount();
    return request;
}

std::vector<uint8_t> SampleRequestBytes()
{
    Bytes bytes;
    bytes.NewClass(4, "CCallRequest");
    Priority(bytes, 1, 45000.5, 3).U8(1);
    String(bytes, "Van 7");
    String(bytes, "07700900123").U16(42).U16(30);
    // SampleRequest never sets this date, so the record carries the 1999 default.
    DateTime(bytes, kSafeDateInPastDays).U32(CVehicle::eFalcomStepp);
    // The base station mode is stored as its letter widened to 32 bits, 'S' for eSecondary. The 1
    // after it is the phonebook upload flag.
    String(bytes, "AC1").U32('S').U32(1);
    return bytes;
}

// The caller owns the result and should assert that it is not null before using it, since the
// pointer starts out empty.
template <class T>
std::unique_ptr<T> ReadBack(const std::vector<uint8_t>& bytes)
{
    CArchive ar(bytes);
    std::unique_ptr<T> object;
    ar >> object;
    return object;
}

TEST(CallRequestTest, ArchivesItsRecordByteForByteAndReadsItBack)
{
    const CCallRequest request = SampleRequest();
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&request); }), SampleRequestBytes());

    // Reading starts from the hand-built bytes, not from the writer's output, so a mistake shared
    // by writing and reading cannot cancel itself out.
    const auto read = ReadBack<CCallRequest>(SampleRequestBytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetResourceName(), "Van 7");
    EXPECT_EQ(read->GetDataPhoneNumber(), "07700900123");
    EXPECT_EQ(read->GetUnitId(), 42);
    EXPECT_EQ(read->GetLoggingInterval(), 30);
    EXPECT_EQ(read->GetCompletedTriesCount(), 1);
    EXPECT_EQ(read->GetKey().GetScheduleHash(), 3);
    EXPECT_EQ(read->GetAccessCode(), "AC1");
    EXPECT_EQ(read->GetMultipleBaseStationMode(), CVehicle::eSecondary);
    EXPECT_TRUE(read->IsEnabledPhonebookUpload());
    // Not stored: the port, the geofence settings.
    EXPECT_EQ(read->GetServicingComPort(), "None");
    EXPECT_FALSE(read->IsGeofenceUploadEnabled());
    EXPECT_EQ(read->GetAutoGeofenceRadius(), 250);
}

TEST(CallRequestTest, OlderSchemasReadWithTheirDefaults)
{
    // Schema 2: logging interval inside a resolution edict, no access code,
    // mode or phonebook flag.
    Bytes schema2;
    schema2.NewClass(2, "CCallRequest");
    Priority(schema2, 2, kSafeDateInPastDays, 0).U8(0);
    String(schema2, "Old");
    String(schema2, "0123").U16(7).NewClass(1, "CResolutionEdict");
    // Serialize writes the fields without a class header, which is why NewClass is appended by
    // hand on the line before. The 15 in here is the logging interval expected back.
    const std::vector<uint8_t> edict = Stored([](CArchive& ar) { CResolutionEdict(COleDateTime(40000.0), 15).Serialize(ar); });
    schema2.Append(edict);
    // The record stops after the comms method. A reader that looked for the newer fields without
    // checking the schema would run past the end of the bytes.
    DateTime(schema2, 40001.0).U32(CVehicle::eBenefonPhone);

    const auto read = ReadBack<CCallRequest>(schema2);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLoggingInterval(), 15);
    EXPECT_EQ(read->GetDataCommsMethod(), CVehicle::eBenefonPhone);
    EXPECT_EQ(read->GetAccessCode(), "");
    EXPECT_EQ(read->GetMultipleBaseStationMode(), CVehicle::ePrimary);
    EXPECT_FALSE(read->IsEnabledPhonebookUpload());
    EXPECT_EQ(read->GetKey().GetLevel(), 2);

    // Schema 1 has no comms method either: it reads as 0.
    Bytes schema1;
    schema1.NewClass(1, "CCallRequest");
    Priority(schema1, 1, kSafeDateInPastDays, 0).U8(0);
    String(schema1, "Older");
    // The edict bytes from the schema 2 case fit here unchanged; only the comms method at the end
    // is missing.
    String(schema1, "0").U16(1).NewClass(1, "CResolutionEdict").Append(edict);
    DateTime(schema1, 40001.0);
    const auto older = ReadBack<CCallRequest>(schema1);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->GetDataCommsMethod(), CVehicle::eTrovexUnit);
}

TEST(CallRequestTest, MaximumPriorityOutranksEveryLevelWhileTheKeyStaysItsOwn)
{
    CCallRequest request("U");
    request.CallIsIncomingEmergency();
    CCallRequest other("V");
    other.CallIsIncomingEmergency();
    request.ApplyTemporaryMaximumPriority();
    // Both requests are at the incoming emergency level, so only the temporary maximum can make
    // one outrank the other.
    EXPECT_TRUE(other.GetPriority() < request.GetPriority());
    // GetPriority gives the raised priority while GetKey still gives the level underneath, which
    // is what GetPriority returns to once the maximum is relinquished.
    EXPECT_EQ(request.GetKey().GetLevel(), CCallPriority::eIncomingEmergency);
    request.RelinquishMaximumPriority();
    EXPECT_EQ(request.GetPriority().GetLevel(), CCallPriority::eIncomingEmergency);

    // A retry goes up one level even from the incoming emergency level.
    request.CallIsRetry();
    EXPECT_EQ(request.GetKey().GetLevel(), CCallPriority::eIncomingEmergency + 1);
    for (int i = 0; i < 256; ++i)
        request.IncrementCompletedTriesCount();
    EXPECT_EQ(request.GetCompletedTriesCount(), 0);  // an 8-bit count wraps
    // Brings the wrapped count from 0 to 1, so that the reset has a count to clear as well as a
    // raised level.
    request.IncrementCompletedTriesCount();
    request.ResetAttemptCountAndPriority();
    EXPECT_EQ(request.GetCompletedTriesCount(), 0);
    EXPECT_EQ(request.GetKey().GetLevel(), CCallPriority::eScheduled);
}

TEST(CallRequestTest, SynchronisationStrings)
{
    struct Case {
        CVehicle::E_MultipleBasestationMode mode;
        bool binary;
        std::string expected;
    };
    // Outside compatible mode the string is ten fill characters, the access code between two #,
    // the mode letter with the number, another # and one last fill character: XY9, ePrimary and
    // 1234 give #XY9#P1234#. The fill is ~ for binary and ! otherwise. Compatible mode leaves out
    // code and number and gives twenty fill characters.
    const Case cases[] = {
        {CVehicle::eCompatible, true, std::string(20, '~')},
        {CVehicle::eCompatible, false, std::string(20, '!')},
        {CVehicle::ePrimary, true, "~~~~~~~~~~#XY9#P1234#~"},
        {CVehicle::eSecondary, false, "!!!!!!!!!!#XY9#S1234#!"},
    };
    for (const auto& c : cases) {
        CCallRequest request("U", "1", CVehicle::eTrovexUnit, 1, "XY9", c.mode);
        EXPECT_EQ(request.GetSynchroString(c.binary, 1234), c.expected) << static_cast<char>(c.mode);
    }
    // An empty access code leaves its two # side by side, and a negative number keeps its sign.
    EXPECT_EQ(CCallRequest("U", "1", CVehicle::eTrovexUnit, 1, "", CVehicle::ePrimary).GetSynchroString(true, -5),
              "~~~~~~~~~~##P-5#~");
}

TEST(CallNotificationTest, ArchivesByteForByteWithAndWithoutRequest)
{
    CCallNotification notification(std::make_unique<CCallRequest>(SampleRequest()), "COM3");
    notification.SetConnectTime(COleDateTime(45000.25));
    notification.SetHangupTime(COleDateTime(45000.26));
    notification.SetLogStats(2, CSeqNumber(17, eSeqNumberRadix2), COleDateTime(45000.0), 40, true);
    notification.SetRemoteStoredMsgCount(50);
    notification.IncrementGoodMsgCount();
    notification.SetBaudRateString("9600");
    notification.SetCompletionState(NPhoneGlobals::eCallOk);
    EXPECT_EQ(notification.GetRequest()->GetCompletedTriesCount(), 2);  // the call counted as a try

    Bytes expected;
    expected.NewClass(1, "CCallNotification");
    // The expected request goes through the request's own writer, whose bytes the first test pins,
    // after the two changes the notification makes to it: one more try and the time of the last
    // good message.
    const std::vector<uint8_t> request = Stored([](CArchive& ar) {
        CCallRequest sample = SampleRequest();
        sample.IncrementCompletedTriesCount();
        // SetLogStats was given 45000.0 in UTC and the request keeps local time. Using the same
        // conversion here keeps the test independent of the machine's time zone.
        sample.SetLastGoodMessageLocalTime(CClock::ConvertSmartlyFromUTCToLocal(COleDateTime(45000.0)));
        ar.WriteObject(&sample);
    });
    expected.Append(request);
    DateTime(expected, 45000.25);
    // After the hang-up time come 2, 17 and 40 from SetLogStats, the remote count of 50 and the
    // single good message counted. The date and the flag given to SetLogStats have no place in
    // this part of the record.
    DateTime(expected, 45000.26).U32(2).U32(17).U32(40).U32(50).U32(1);
    String(expected, "COM3");
    String(expected, "9600").U32(NPhoneGlobals::eCallOk);
    const auto stored = Stored([&](CArchive& ar) { ar.WriteObject(&notification); });
    EXPECT_EQ(stored, expected.Get());

    const auto read = ReadBack<CCallNotification>(stored);
    ASSERT_TRUE(read && read->GetRequest());
    EXPECT_EQ(read->GetRequest()->GetResourceName(), "Van 7");
    EXPECT_EQ(read->GetLogFirstBadMessage(), 17);
    EXPECT_EQ(read->GetUsedCommPortString(), "COM3");
    EXPECT_EQ(read->GetCompletionState(), NPhoneGlobals::eCallOk);
    EXPECT_FALSE(read->GetAreMissingFixes());  // not stored

    CCallNotification empty(nullptr, "COM1");
    empty.SetCompletionState(NPhoneGlobals::eCallOk);  // no request: no try counted, no crash
    const auto emptyRead = ReadBack<CCallNotification>(Stored([&](CArchive& ar) { ar.WriteObject(&empty); }));
    ASSERT_TRUE(emptyRead);
    EXPECT_EQ(emptyRead->GetRequest(), nullptr);
    EXPECT_EQ(emptyRead->GetBaudRateString(), "Not Set");
}

TEST(CallNotificationTest, CopiesOwnTheirOwnRequest)
{
    CCallNotification original(std::make_unique<CCallRequest>("A"), "COM1");
    CCallNotification copy(original);
    // A notification owns its request, so a copy needs a new object with the same contents;
    // sharing the pointer would give one request two owners.
    ASSERT_NE(copy.GetRequest(), original.GetRequest());
    EXPECT_EQ(copy.GetRequest()->GetResourceName(), "A");
    CCallNotification target(std::make_unique<CCallRequest>("B"), "COM2");
    // Assignment has to replace the request the target already owned, B, as well as its port.
    target = original;
    EXPECT_EQ(target.GetRequest()->GetResourceName(), "A");
    EXPECT_EQ(target.GetUsedCommPortString(), "COM1");
}

class CallHistoryTest : public ::testing::Test {
protected:
    // Declared before the history, so the recorded services exist before it is built and are still
    // there when it is destroyed.
    drevant::test::EngineServicesRecorder services;
    CCallHistory history;

    // Reading the ids does not clear the record: counts cover the whole test so far, not just the
    // time since the last look.
    std::vector<std::uint32_t> Updates() { return services.window.Ids(); }
    void TearDown() override { services.window.Messages(); }
};

TEST_F(CallHistoryTest, LoggingBeyondTheLimitDropsTheOldest)
{
    // LogCallRequest returns true when an old entry had to go. U0 to U999 just fill the default
    // limit of 1000, so each returns false; the next one pushes out U0.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(history.LogCallRequest(CCallRequest("U" + std::to_string(i))));
    EXPECT_TRUE(history.LogCallRequest(CCallRequest("last")));
    const auto log = history.GetRequestLog();
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front()->GetResourceName(), "U1");
    EXPECT_EQ(log.back()->GetResourceName(), "last");
    EXPECT_TRUE(Updates().empty());  // logging itself tells nobody
}

TEST_F(CallHistoryTest, LoweringALimitTrimsAndSendsTheUpdateWithTheLog)
{
    for (int i = 0; i < 25; ++i)
        history.LogCallNotification(CCallNotification(std::make_unique<CCallRequest>("N" + std::to_string(i)), "COM1"));
    // Zero and negative limits are ignored, so the default of 1000 still stands after both calls.
    history.SetMaxNotificationLogSize(0);
    history.SetMaxNotificationLogSize(-3);
    EXPECT_EQ(history.GetMaxNotificationLogSize(), 1000);
    // N0 to N24 are logged, so a limit of 10 drops the first 15 and leaves N15 at the front.
    history.SetMaxNotificationLogSize(10);
    const auto log = history.GetNotificationLog();
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log.front()->GetRequest()->GetResourceName(), "N15");

    const auto messages = services.window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto* sent = platform::PayloadIn<platform::WM_APP_NOTIFICATION_LOG_UPDATED>(messages[0]);
    ASSERT_NE(sent, nullptr);
    // The payload is the log as it stands after trimming, not the 25 entries from before.
    EXPECT_EQ(sent->size(), 10u);

    history.SetMaxRequestLogSize(5);  // nothing dropped: no message
    EXPECT_EQ(Updates().size(), 1u);
}

TEST_F(CallHistoryTest, ArchivesBothLogsAndReadsThemBackUntrimmedTellingTheWindowsOnceTakenIn)
{
    history.LogCallRequest(SampleRequest());
    history.LogCallNotification(CCallNotification(nullptr, "COM9"));
    Bytes expected;
    // Each log is a 32-bit count followed by that many objects, requests first.
    expected.U32(1).Append(SampleRequestBytes()).U32(1);
    expected.NewClass(1, "CCallNotification").U16(0);  // null request
    // The connect and hang-up times were never set, so both are stored as 0 with the invalid
    // status.
    DateTime(expected, 0, COleDateTime::invalid);
    DateTime(expected, 0, COleDateTime::invalid).U32(0).U32(0).U32(0).U32(0).U32(0);
    String(expected, "COM9");
    // SetCompletionState was not called for this notification, so the 12 is the state it starts
    // with.
    String(expected, "Not Set").U32(12);
    const auto stored = Stored([&](CArchive& ar) { history.Serialize(ar); });
    EXPECT_EQ(stored, expected.Get());

    CCallHistory read;
    read.SetMaxRequestLogSize(1);
    // Reading must leave only the stored request in the log; this earlier entry may not survive
    // next to it.
    read.LogCallRequest(CCallRequest("dropped on read"));
    CArchive ar(stored);
    read.Serialize(ar);
    ASSERT_EQ(read.GetRequestLog().size(), 1u);
    EXPECT_EQ(read.GetRequestLog()[0]->GetResourceName(), "Van 7");
    EXPECT_EQ(read.GetNotificationLog()[0]->GetUsedCommPortString(), "COM9");
    EXPECT_TRUE(Updates().empty());  // reading tells nobody: it may run on any thread
    read.InitialiseUI();
    EXPECT_EQ(Updates(), (std::vector<std::uint32_t> {platform::WM_APP_REQUEST_LOG_UPDATED,
                                                      platform::WM_APP_NOTIFICATION_LOG_UPDATED}));
}

}  // namespace
