// End to end: two modems on two simulators serve a small fleet through
// several scheduled rounds, with a dropped call, a garbled record, a busy
// line and a unit that never synchronises, while a unit's emergency SMS
// arrives and SMS queued for sending go out. The fleet also holds a Falcom
// STEPP logger, called on schedule like the GSM units, and a TrackBox unit
// that calls in on its own and sends its log file with sz. Afterwards every
// fix each unit logged is in its weekly files exactly once, the SMS's record
// once, every request the scheduler dispatched came back in exactly one
// notification, the TrackBox call ended in one too, and every queued SMS
// was sent once.
#include "comms/sms/SmsLogRecords.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "drevant/tests/engine/EndToEndFixture.h"
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <set>

namespace drevant::test {
namespace {

constexpr int kRounds = 3;
constexpr int kCallOk = 13;

struct UnitCase {
    const char* name;
    const char* script;  // the simulator's unit line after the number
    int fixes;           // held in the unit's log, all to be downloaded
    int lastCompletion;  // of the unit's last call
    bool outOfContact;   // tries exhausted in every round
};

const UnitCase kFleet[] = {
    {"clean", "session=12", 12, kCallOk, false},
    {"dropped call", "session=25 ack-every=10 drop-after=15", 25, kCallOk, false},
    {"garbled record", "session=20 ack-every=8 fault=bad-checksum@7", 20, kCallOk, false},
    {"busy line", "dial=busy", 0, 28, true},
    {"never synchronises", "session=5 sync=no", 0, 4, true},
};
constexpr int kGsmUnits = static_cast<int>(std::size(kFleet));

// The STEPP logger holds fixes an hour apart, the newest a minute before the
// call: a call in the next round finds only its newest fix new (the older
// ones were logged already), as its log is dated from each call.
constexpr int kSteppUnit = kGsmUnits;
constexpr int kSteppFixes = 6;
constexpr std::uint16_t kSteppFixClass = 1300;
// The TrackBox unit is on no schedule: it rings the call-back modem, which
// makes scheduled calls too, from early in the first round until answered,
// RING repeated every few seconds as a GSM modem does.
constexpr int kTrackBoxUnit = kGsmUnits + 1;
constexpr int kTrackBoxEntries = 40;
constexpr const char* kTrackBoxPort = "COM12";
constexpr int kTrackBoxRingAfterMs = 2000;
constexpr int kTrackBoxRingEveryMs = 3000;
constexpr int kUnitCount = kGsmUnits + 2;
constexpr int kSmsSender = 0;         // the clean unit also sends an emergency SMS
constexpr int kSmsStoreIndex = 5;
constexpr int kSmsArrivalMs = 1000;   // after the simulator started
constexpr int kOutgoingSms = 4;       // queued before the second round
constexpr const char* kSmsRecipient = "07700900111";

// Both simulators reach every scheduled unit.
std::string UnitLines()
{
    std::string script;
    for (int n = 0; n < kGsmUnits; ++n)
        script += "unit " + UnitNumber(n) + " seed=" + std::to_string(n + 1) + " " + kFleet[n].script + "\n";
    return script + "unit " + UnitNumber(kSteppUnit) + " device=stepp stepp-fixes=" + std::to_string(kSteppFixes) +
           " stepp-every=3600 stepp-age=60\n";
}

// The TrackBox unit ringing until answered, then sending `file`.
std::string TrackBoxLines(const std::string& file)
{
    const std::string number = UnitNumber(kTrackBoxUnit);
    return "ring " + number + " after=" + std::to_string(kTrackBoxRingAfterMs) +
           " every=" + std::to_string(kTrackBoxRingEveryMs) + "\nunit " + number + " device=trackbox trackbox-file=" + file +
           "\nexpect command ATA\n";
}

// A Benefon emergency alert from the unit's number, arriving in one modem's store.
std::string EmergencySmsLines(int unit)
{
    const std::string text = sms_test::Layout(64, {{0, "!EGN"}, {10, "N51.30.12,3"}, {22, "W000.07.30,0"},
                                                    {35, "15.06.2006 10:20:30"}, {57, "036"}, {61, "090"}});
    const std::string pdu = sms_test::Deliver(CSmsAddress(UnitNumber(unit)).GetEncoded(), "00", "60605121000000",
                                              sms_test::UserData7(text));
    const std::string index = std::to_string(kSmsStoreIndex);
    return "incoming " + std::to_string(kSmsArrivalMs) + " " + index + " " + pdu + "\nexpect deleted " + index + "\n";
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class GsmFleetEndToEndTest : public EndToEndTest {
protected:
    GsmFleetEndToEndTest()
        : EndToEndTest(kUnitCount, {{kSteppUnit, CVehicle::eFalcomStepp}, {kTrackBoxUnit, CVehicle::eTrackBox}})
    {
        resources.Find(UnitId(kTrackBoxUnit))->SetResourceLiveness(false, nullptr);
    }

    // Takes the calls' notifications until the unit's call has ended.
    bool AwaitCallOf(const std::string& unitId)
    {
        return Eventually(
            [&] {
                return CollectCalls() &&
                       std::any_of(calls.begin(), calls.end(), [&](const CallEnd& call) { return call.unitId == unitId; });
            },
            kCallsLimit);
    }
};

TEST_F(GsmFleetEndToEndTest, ScheduledRoundsLoseNoRecordAndNoRequest)
{
    if (!drevant_test::SzInstalled())
        GTEST_SKIP() << "sz (lrzsz) is not installed";
    std::string trackBoxLog;
    for (int i = 0; i < kTrackBoxEntries; ++i)
        trackBoxLog += drevant_test::TrackBoxEntry(i);
    const std::string trackBoxFile = Root() + "/trackbox.log";
    std::ofstream(trackBoxFile, std::ios::binary) << trackBoxLog;
    // The emergency channel and the low-priority call-back channel both
    // make outgoing calls too.
    ASSERT_TRUE(StartModems({
        {CBaseModemInfo("North", "07700800011", 11, 0, true, false, true), UnitLines() + EmergencySmsLines(kSmsSender)},
        {CBaseModemInfo("South", "07700800012", 12, 1, true, true, false), UnitLines() + TrackBoxLines(trackBoxFile)},
    }));
    for (int round = 0; round < kRounds; ++round) {
        if (round == 1)
            for (int i = 0; i < kOutgoingSms; ++i) {
                auto sms = std::make_unique<CSmsSubmitPDU>(kSmsRecipient, "Message " + std::to_string(i));
                ASSERT_TRUE(outgoingSms.SendSMS(sms));
            }
        ASSERT_TRUE(RunRound()) << "round " << round + 1 << " did not settle; in a call: " << UnitsInCall();
    }
    ASSERT_TRUE(AwaitCallOf(UnitId(kTrackBoxUnit)));
    // The received SMS and the queued ones are in the SMS history once each.
    ASSERT_TRUE(Eventually([&] { return outgoingSms.GetCount() == 0 && LoggedSms() >= kOutgoingSms + 1; },
                           kCallsLimit));
    for (int n : {kSmsSender, kSteppUnit, kTrackBoxUnit})
        ASSERT_TRUE(FlushArbitrated(UnitId(n)));
    EXPECT_EQ(StopModems(), 0);
    EXPECT_EQ(LoggedSms(), kOutgoingSms + 1u);
    // Each queued SMS and the emergency's acknowledgement went out once.
    EXPECT_EQ(Occurrences(Transcripts(), "AT+CMGS="), kOutgoingSms + 1u);
    const auto emergencies = WeeklyRecords(Root(), UnitId(kSmsSender));
    EXPECT_EQ(std::count_if(emergencies.begin(), emergencies.end(),
                            [](const StoredRecord& record) { return record.classId == CSmsBenefonEmergencyFix::kClassId; }),
              1);

    // Every request dispatched ended in exactly one notification, and is
    // back with its unit; the TrackBox unit's call in ended in one of its own.
    std::vector<std::string> dispatched = Dispatched();
    std::vector<std::string> notified;
    std::vector<CallEnd> trackBoxCalls;
    for (const CallEnd& call : calls)
        if (call.unitId == UnitId(kTrackBoxUnit))
            trackBoxCalls.push_back(call);
        else
            notified.push_back(call.unitId);
    std::sort(dispatched.begin(), dispatched.end());
    std::sort(notified.begin(), notified.end());
    EXPECT_EQ(notified, dispatched);
    EXPECT_EQ(requests.GetCount(), 0u);
    EXPECT_EQ(notifications.GetCount(), 0u);
    EXPECT_FALSE(AnyCallInProgress());
    ASSERT_EQ(trackBoxCalls.size(), 1u);
    EXPECT_EQ(trackBoxCalls[0].completion, kCallOk);
    EXPECT_EQ(trackBoxCalls[0].port, kTrackBoxPort);
    EXPECT_EQ(drevant_test::WeeklyClasses(Root(), UnitId(kTrackBoxUnit)),
              std::vector<std::uint16_t>(kTrackBoxEntries, drevant_test::kTrackBox));

    // The STEPP logger was called in every round: its fixes once each, and
    // in the later round only the one it logged since.
    EXPECT_EQ(std::count(dispatched.begin(), dispatched.end(), UnitId(kSteppUnit)), kRounds);
    EXPECT_EQ(drevant_test::WeeklyClasses(Root(), UnitId(kSteppUnit)),
              std::vector<std::uint16_t>(kSteppFixes + kRounds - 1, kSteppFixClass));
    for (const CallEnd& call : calls) {
        if (call.unitId == UnitId(kSteppUnit)) {
            EXPECT_EQ(call.completion, kCallOk);
        }
    }
    EXPECT_EQ(OutOfContactEvents(UnitId(kSteppUnit)), 0);

    // Both modems served calls.
    std::set<std::string> ports;
    for (const CallEnd& call : calls)
        ports.insert(call.port);
    EXPECT_EQ(ports, (std::set<std::string> {"COM11", "COM12"}));

    for (int n = 0; n < kGsmUnits; ++n) {
        const UnitCase& unit = kFleet[n];
        SCOPED_TRACE(unit.name);
        std::string problems;
        std::vector<std::uint16_t> expected(static_cast<std::size_t>(unit.fixes));
        std::iota(expected.begin(), expected.end(), std::uint16_t {0});
        EXPECT_EQ(WeeklyFixes(Root(), UnitId(n), &problems), expected);
        EXPECT_EQ(problems, "");

        const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                       [&](const CallEnd& call) { return call.unitId == UnitId(n); });
        ASSERT_NE(last, calls.rend());
        EXPECT_EQ(last->completion, unit.lastCompletion);
        EXPECT_EQ(OutOfContactEvents(UnitId(n)), unit.outOfContact ? kRounds : 0);
    }
}

}  // namespace
}  // namespace drevant::test
