// SMS through the modem threads, against the simulated modem: received SMS
// acknowledged, shown, logged and turned into records before they leave the
// modem's store; unknown senders; the shared outgoing queue drained by the
// idle modem; failed sends retried, then given up with an event; and the
// geofence warnings forwarded to the unit's phonebook.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/modem/GeofenceWarning.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/Set.h"
#include "shared/sets/SetCollection.h"
#include "shared/time/Clock.h"

#include <fstream>
#include <sstream>

namespace drevant_test {
namespace {

using drevant::CBaseGSMThread;
using drevant::CModemThread;
using drevant::COutgoingSms;
using drevant::COutgoingSmsQueue;
using drevant::test::Eventually;

// The sender's number, the unit id and the two encoded originators have to stay in step:
// SmsBackEnd maps kSmsUnitNumber to kSmsUnitId, and an SMS counts as the unit's own only if its
// originator decodes to that number.
constexpr const char* kSmsUnitId = "VAN1";
constexpr const char* kSmsUnitNumber = "12345";
// An originator is the digit count, the number type, then the digits with each pair swapped and an
// F filling an odd count: 05, 81, then 21 43 F5 reads back as 12345.
constexpr const char* kUnitOriginator = "05812143F5";     // 12345
constexpr const char* kStrangerOriginator = "05819999F9"; // 99999
constexpr const char* kWarnedNumber = "07700900111";
constexpr const char* kPlaceLabel = "Depot";
// Upper bound for polling, not a delay: Eventually is given it so that a slow machine still
// passes, while a condition that never comes true fails the test.
constexpr std::chrono::milliseconds kLimit{20000};

// The time stamp has its digit pairs swapped too: 60 60 51 21 00 00 00 reads as 06-06-15 12:00:00
// with no zone offset. The emergency test looks for exactly that time in the diagnostics.
std::string DeliverPdu(const char* originator, const std::string& text)
{
    return sms_test::Deliver(originator, "00", "60605121000000", sms_test::UserData7(text));
}

// Benefon texts with the position in the columns of their codes.
std::string EmergencyText()
{
    // The number beside each piece is its starting column, so a changed value must keep its width.
    // The time inside the text, 10:20:30, differs on purpose from the 12:00:00 of the PDU, which
    // lets a test tell which of the two was used.
    return sms_test::Layout(64, {{0, "!EGN"}, {10, "N51.30.12,3"}, {22, "W000.07.30,0"},
                                 {35, "15.06.2006 10:20:30"}, {57, "036"}, {61, "090"}});
}
std::string CircularAreaAlarmText()
{
    return sms_test::Layout(87, {{0, "!TRG"}, {11, "0"}, {20, "087"}, {31, "N51.30.00,0"}, {43, "W000.07.30,0"},
                                 {56, "15.06.2006 10:20:30"}, {76, "036"}, {84, "090"}});
}

// Returned as text, so callers compare it with std::to_string or "0". The search resumes one
// character after each hit, so overlapping occurrences count separately.
std::string Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return std::to_string(count);
}

// A file that cannot be opened yields an empty string instead of an error, so a transcript can be
// polled before it has been created.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TestDocument final : public IOrbelDoc {
public:
    // Hands out a pointer to the member itself. The recorder is built with this document, so the
    // document has to outlive it, which the order of the fixture's members ensures.
    CVehicleCollection* GetVehicleCollection() override { return &units; }
    CVehicleCollection units;
};

// A back end over real place, set and phonebook collections, knowing one
// unit by its number.
class SmsBackEnd final : public NullModemBackEnd {
public:
    // Switched by the geofence cases: with no user places, nothing is sent even for a unit that
    // has a last geofence.
    bool withPlaces = true;
    std::optional<std::string> address;  // the road and postcode a lookup gives

    CUserPlaceCollection places;
    CSetCollection phonebookSets;
    CMasterPhonebook phonebook;

    std::string LookupVehicleFromDataNumber(const std::string& number) override
    {
        // Any number other than VAN1's gives an empty id, which is what turns an SMS into one from
        // an unknown vehicle.
        return number == kSmsUnitNumber ? kSmsUnitId : "";
    }
    bool HasUserPlaces() override { return withPlaces; }
    std::optional<drevant::GeofenceWarningPlace> GetGeofenceWarningPlace(const Cint64& id,
                                                                         const COleDateTime& utcNow) override
    {
        // Runs the engine's own lookup over the test's collection, so the weekday settings of the
        // place really decide whether a warning is due.
        return drevant::FindGeofenceWarningPlace(places, id, utcNow);
    }
    std::vector<std::string> GetGeofenceWarningNumbers(const Cint64& setId) override
    {
        // Also the engine's own lookup: it goes from the set to its phonebook entries, and the
        // entry without the geofence attribute has to drop out here.
        return drevant::FindGeofenceWarningNumbers(&phonebookSets, &phonebook, setId);
    }
    std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& position) override
    {
        // With no address set the lookup fails with null, which is how the "no place, no address"
        // case reaches the fixed fallback location.
        if (!address) return nullptr;
        auto postCode = std::make_unique<CPostCode>(CPostCode::Unknown(position.GetLatitude(), position.GetLongitude()));
        *address = postCode->GetAddressAndPostCode();
        return postCode;
    }
};

// Exposes the geofence forwarding of an idle thread that never runs.
class ForwardingThread final : public CBaseGSMThread {
public:
    using CBaseGSMThread::CBaseGSMThread;
    using CModemThread::SendGeofenceSMSMessages;
};

// Fixture joining one or more simulated modems, the queues their threads share, and a recorder of
// what reaches the window and the event list. Tests script the simulator, start threads, then poll
// the recorder, the diagnostics or the queues, since everything happens on the modem threads.
class ModemSmsTest : public PortSimTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first and the log store before the recorder. The fleet is built
        // last, before any test starts a thread, so no thread sees it half filled.
        PortSimTest::SetUp();
        m_store.emplace();
        m_recorder.emplace(drevant::EngineSettings{}, &m_document);
        CModemThread::SetWaitScale(kWaitScale);
        BuildFleet();
    }
    void TearDown() override
    {
        // The threads go first because they hold plain pointers to the queues and the back end,
        // and talk to the simulators stopped below. The wait scale is static, so it is put back to
        // 1.0 or it would carry over into later tests.
        m_threads.clear();
        m_recorder.reset();
        for (auto& sim : m_otherSims) sim->Stop();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    // VAN1 (12345) last sent the place "Depot" as an "entered" geofence; its
    // phonebook set holds one entry taking geofence warnings and one not.
    void BuildFleet()
    {
        CUserPlace place;
        place.SetMapLabelText(kPlaceLabel);
        // Every weekday is enabled so that the result does not depend on the day of the position.
        // The forwarding test switches all seven off to make the place refuse.
        for (int day = 0; day < 7; ++day) place.SetGeofenceDoWeekday(day, true);
        m_backEnd.places.AddUserPlace(m_placeId, place);

        CPhonebookEntryAttributes warned, quiet;
        warned.SetSendGeofence(true);
        CSet set;
        set.SetSetId(m_setId);
        // The set holds what AddEntry returns, not the entries themselves, so both the set and the
        // phonebook are needed to arrive at a number.
        set.InsertItem(m_backEnd.phonebook.AddEntry("Boss", kWarnedNumber, "B", warned), false);
        set.InsertItem(m_backEnd.phonebook.AddEntry("Clerk", "07700900222", "C", quiet), false);
        m_backEnd.phonebookSets.AddSet(set);

        auto unit = std::make_unique<CVehicle>(kSmsUnitId, kSmsUnitNumber);
        unit->SetPhonebookSetId(m_setId, false);
        // The alarm SMS names no place of its own in these tests; the label "Depot" and the word
        // for "entered" in the forwarded warning come from this pair.
        unit->SetLastSentBenefonGeofence(m_placeId, CGeofenceEventType::eEntered);
        m_document.units.AddVehicle(unit);
    }

    // Starts a simulator (the fixture's own on COM7, further ones on COM8...)
    // and a GSM modem thread on it.
    CModemThread& StartModem(const std::string& script, bool makesCalls = true)
    {
        // Ports follow the number of live threads: none gives COM7, one gives COM8. After
        // m_threads.clear() the next call is back on COM7, which the retry test relies on to run
        // its cases one after the other.
        const int port = 7 + static_cast<int>(m_threads.size());
        if (m_threads.empty()) {
            Start(kLine + script);
        } else {
            unitsim::UnitSimOptions options;
            options.port = "COM" + std::to_string(port);
            options.transcript = m_dir / ("transcript-" + options.port + ".txt");
            // Each further simulator gets its own folder and transcript, so the commands of two
            // modems can be counted apart.
            const fs::path folder = m_dir / options.port;
            fs::create_directories(folder);
            m_otherSims.push_back(unitsim::StartUnitSim(folder, kLine + script, options));
            EXPECT_TRUE(m_otherSims.back() && m_otherSims.back()->Ready());
        }
        drevant::CBaseModemInfo info;
        info.port = port;
        info.makesOutgoingCalls = makesCalls;
        // The thread receives addresses of fixture members and owns none of them. Holding it by
        // unique_ptr keeps the returned reference valid when a second modem makes the vector grow;
        // only clearing m_threads ends it.
        m_threads.push_back(std::make_unique<CBaseGSMThread>(
            info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, &m_arbitrator, &m_outgoing},
            &m_backEnd, nullptr, true));
        // The thread does no work until it is resumed, so the object is complete and stored before
        // it touches its port.
        m_threads.back()->ResumeThread();
        return *m_threads.back();
    }
    std::string Transcript(int port = 7) const
    {
        return ReadFile(port == 7 ? m_dir / "transcript.txt" : m_dir / ("transcript-COM" + std::to_string(port) + ".txt"));
    }

    // The SMS the window was given to log in the SMS history, in order.
    std::vector<std::shared_ptr<const CSmsTextMessage>> LoggedSms()
    {
        // Holds received and sent SMS alike, because both are posted with kMsgLogSms. Tests tell
        // them apart by phone number or by knowing which kind they caused.
        std::vector<std::shared_ptr<const CSmsTextMessage>> logged;
        for (const auto& message : m_recorder->window.Messages())
            if (const auto* sms = platform::PayloadIn<drevant::kMsgLogSms>(message))
                logged.push_back(*sms);
        return logged;
    }
    std::vector<std::uint32_t> SmsWindowMessages()
    {
        // Keeps just the two SMS message ids, in posting order, so that other window traffic
        // cannot upset a count or an order check.
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id : m_recorder->window.Ids())
            if (id == drevant::kMsgLogSms || id == drevant::kMsgShowReceivedSms) ids.push_back(id);
        return ids;
    }
    std::vector<std::string> DiagnosedWith(const std::string& part)
    {
        // Returns the matching lines whole, so a caller can check how often a step happened as
        // well as what it said.
        std::vector<std::string> lines;
        for (const auto& [text, level] : Diagnostics())
            if (text.find(part) != std::string::npos) lines.push_back(text);
        return lines;
    }
    std::size_t Events(const std::string& what) const
    {
        std::size_t count = 0;
        for (const auto& seen : m_recorder->events.Events()) count += seen.what == what;
        return count;
    }

    // Members are destroyed in reverse order, so what others point to is declared earlier: the
    // document before the recorder, the queues and back end before the threads.
    std::optional<drevant::test::ScopedLogStore> m_store;
    TestDocument m_document;
    SmsBackEnd m_backEnd;
    std::optional<drevant::test::EngineServicesRecorder> m_recorder;
    const Cint64 m_placeId{0, 41};
    const Cint64 m_setId{0, 7};
    drevant::TPriorityQueue<CCallRequest> m_requests{drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications{300, 100};
    drevant::RealTimeQueue m_realTime{100, 10000};
    drevant::RealTimeQueue m_arbitrator{100, 100};
    // One queue for all modems of a test: whichever idle GSM modem takes an entry sends it.
    COutgoingSmsQueue m_outgoing;
    std::vector<std::unique_ptr<unitsim::UnitSimProcess>> m_otherSims;
    // Declared last and therefore destroyed first, while everything its threads point to still
    // exists.
    std::vector<std::unique_ptr<CModemThread>> m_threads;
};

// ---- received SMS ----

TEST_F(ModemSmsTest, EmergencyFromAKnownUnitIsAcknowledgedShownLoggedAndRecorded)
{
    const CBenefonEmergencyAckSMS ack(kSmsUnitNumber, kSmsUnitId);
    std::string ackPdu = ack.GetEncodedForModem();
    // Erases from the terminator to the end, because the simulator's "expect sent" line is given
    // the bare PDU. A PDU without the terminator would make erase throw and fail the test.
    ackPdu.erase(ackPdu.find('\x1A'));  // the modem's end of message
    StartModem("sms 3 0 " + DeliverPdu(kUnitOriginator, EmergencyText()) + "\nexpect deleted 3\n" +
               "expect sent " + ackPdu + "\n");
    // Showing and logging are the last steps for a received SMS, so once both messages are there
    // the acknowledgement and the record can be checked without further waiting.
    ASSERT_TRUE(Eventually([&] { return SmsWindowMessages().size() == 2; }, kLimit));

    // Steps in order: received, acknowledged, then shown and logged.
    const auto received = DiagnosedWith("ReceivedSMSMessage:  From: VAN1 (12345) '!EGN");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(received[0].find("sent at 15/06/2006 12:00:00 UTC"), std::string::npos) << received[0];
    const auto diagnostics = Diagnostics();
    // Gives the index of the first diagnostic line containing the text, or the number of lines if
    // there is none. It works on one copy of the list, so indexes from two calls can be compared.
    const auto at = [&](const std::string& part) {
        return std::find_if(diagnostics.begin(), diagnostics.end(),
                            [&](const auto& line) { return line.first.find(part) != std::string::npos; }) -
               diagnostics.begin();
    };
    EXPECT_LT(at("ReceivedSMSMessage:"), at("Send Text SMS to - VAN1 (12345)"));
    EXPECT_EQ(SmsWindowMessages(), (std::vector<std::uint32_t>{drevant::kMsgShowReceivedSms, drevant::kMsgLogSms}));
    const auto logged = LoggedSms();
    EXPECT_EQ(logged[0]->GetCallerId(), kSmsUnitId);
    EXPECT_EQ(logged[0]->GetSMSTypeDescription(), "Emergency Alert");

    // The record, for the unit, went to the log.
    auto record = m_arbitrator.DeQueue();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetOriginator(), kSmsUnitId);
    EXPECT_NE(dynamic_cast<const CSmsBenefonEmergencyFix*>(record->PeekMessage()), nullptr);
    // An empty queue gives null, so this proves that the SMS made exactly one record.
    EXPECT_EQ(m_arbitrator.DeQueue(), nullptr);
    // The acknowledgement is not an SMS of the history.
    EXPECT_EQ(logged.size(), 1u);
    // The thread is ended before the simulator, so that it does not lose its modem while still
    // working. StopSim's result then brings the script's "expect" lines into the test.
    m_threads.clear();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemSmsTest, UnknownSenderIsShownAndLoggedButMakesNoRecord)
{
    // Entry 2 is no SMS at all: dropped from the store after its line.
    StartModem("sms 1 0 " + DeliverPdu(kStrangerOriginator, sms_test::BenefonText("!LOC")) +
               "\nsms 2 0 0004FFFF\nexpect deleted 1\nexpect deleted 2\nexpect no-command AT+CMGS\n");
    // The line for entry 2 is awaited because it comes after entry 1 has been dealt with; by then
    // the stranger's SMS has been shown and logged.
    ASSERT_TRUE(Eventually([&] { return !DiagnosedWith("ReceivedSMSMessage: Unrecognized!").empty(); }, kLimit));
    // Two messages are one SMS shown and logged, so the unreadable entry added neither.
    EXPECT_EQ(SmsWindowMessages().size(), 2u);
    EXPECT_EQ(DiagnosedWith("From: <Unknown Vehicle> (99999) '!LOC").size(), 1u);
    EXPECT_EQ(LoggedSms()[0]->GetCallerId(), "");
    EXPECT_EQ(m_arbitrator.GetCount(), 0u);
    m_threads.clear();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemSmsTest, LandLineModemsServeNoSms)
{
    // The modem refuses the GSM bearer: a land-line modem.
    CModemThread& thread = StartModem("answer AT+CBST=7,0,1 ERROR\nsms 1 0 " +
                                      DeliverPdu(kUnitOriginator, EmergencyText()) +
                                      "\nexpect kept 1\nexpect no-command AT+CMGL=4\nexpect no-command AT+CMGS\n");
    // Queued before the thread reports itself idle, so it is waiting there from the first idle
    // moment on.
    auto sms = std::make_unique<CSmsSubmitPDU>(kWarnedNumber, "stays queued");
    ASSERT_TRUE(m_outgoing.SendSMS(sms));
    ASSERT_TRUE(Eventually([&] { return thread.IsModemWaitingForCallRequest(); }, kLimit));
    // A check that nothing happens needs time in which it could: an idle GSM modem would take the
    // SMS during this pause.
    Pause(500);
    EXPECT_EQ(thread.IsModemConnectedToLandLine(), 1);
    EXPECT_EQ(m_outgoing.GetCount(), 1u);
    m_threads.clear();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemSmsTest, SmsStaysInTheStoreUntilItsRecordIsQueued)
{
    // The log queue is full: the SMS is listed and its record waits; a stop
    // then leaves it in the store, neither shown nor logged.
    drevant::RealTimeQueue full{100, 1};
    // The queue takes one entry, so this blocker fills it and the SMS's record finds no room.
    // Nobody takes the blocker out, so the wait lasts until the thread is stopped.
    auto* blocker = new CTraceableMessage(nullptr, "other");
    ASSERT_NE(full.Queue(blocker), drevant::eQueueFull);
    drevant::CBaseModemInfo info;
    Start(std::string(kLine) + "sms 2 1 " + DeliverPdu(kUnitOriginator, sms_test::BenefonText("!LOC")) +
          "\nincoming 0 3 " + DeliverPdu(kStrangerOriginator, "later") + "\nexpect kept 2\nexpect kept 3\n");
    // The thread is built by hand because StartModem always passes m_arbitrator, and this test
    // needs the full queue in its place. That queue is a local, so the thread is destroyed before
    // it.
    info.port = 7;
    auto thread = std::make_unique<CBaseGSMThread>(
        info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, &full, &m_outgoing}, &m_backEnd,
        nullptr, true);
    thread->ResumeThread();
    ASSERT_TRUE(Eventually([&] { return !DiagnosedWith("ReceivedSMSMessage:  From: VAN1").empty(); }, kLimit));
    // Gives the thread time to show, log or delete the SMS by mistake before it is stopped.
    Pause(200);
    thread->TerminateThread();
    thread.reset();
    // Showing and logging wait for the record. If they came first, the SMS left in the store would
    // be shown and logged again by the next thread that reads it.
    EXPECT_TRUE(SmsWindowMessages().empty());
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemSmsTest, AnEmergencyLeftInTheStoreIsAcknowledgedOnce)
{
    // The first modem thread acknowledges the emergency, then stops while
    // the log queue is full; the next one on the port queues its record and
    // deletes it without acknowledging it again.
    drevant::RealTimeQueue full{100, 1};
    auto* blocker = new CTraceableMessage(nullptr, "other");
    ASSERT_NE(full.Queue(blocker), drevant::eQueueFull);
    Start(std::string(kLine) + "sms 2 1 " + DeliverPdu(kUnitOriginator, EmergencyText()) + "\nexpect deleted 2\n");
    drevant::CBaseModemInfo info;
    info.port = 7;
    // The two threads differ only in their log queue: the first is stuck behind the full one, the
    // second can finish. Both use COM7, so they must not exist together.
    const auto modem = [&](drevant::RealTimeQueue* log) {
        auto thread = std::make_unique<CBaseGSMThread>(
            info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, log, &m_outgoing}, &m_backEnd,
            nullptr, true);
        thread->ResumeThread();
        return thread;
    };
    const std::string ack = "Send Text SMS to - VAN1 (12345)";
    {
        // The block destroys the first thread, and so releases the port, before the second one
        // opens it.
        auto first = modem(&full);
        ASSERT_TRUE(Eventually([&] { return DiagnosedWith(ack).size() == 1; }, kLimit));
        first->TerminateThread();
    }
    EXPECT_TRUE(SmsWindowMessages().empty());
    {
        auto second = modem(&m_arbitrator);
        ASSERT_TRUE(Eventually([&] { return SmsWindowMessages().size() == 2; }, kLimit));
        second->TerminateThread();
    }
    // Two receptions but one acknowledgement: the second thread reads the same SMS afresh, so the
    // knowledge that it was acknowledged has to outlast the first thread object.
    EXPECT_EQ(DiagnosedWith("ReceivedSMSMessage:  From: VAN1 (12345) '!EGN").size(), 2u);
    EXPECT_EQ(DiagnosedWith(ack).size(), 1u);
    EXPECT_NE(m_arbitrator.DeQueue(), nullptr);
    EXPECT_EQ(StopSim(), 0);
}

// ---- outgoing SMS ----

TEST_F(ModemSmsTest, OutgoingQueueIsDrainedByTheIdleModem)
{
    // COM7 takes a call to a unit that never answers; COM8 makes no calls
    // and so stays idle to send every SMS.
    CModemThread& calling = StartModem("unit 07700900999 dial=silent\n");
    CModemThread& idle = StartModem("", false);
    // Both modems have to be idle before the call is requested, or the wait below could take a
    // modem still initialising for one that is dialling.
    ASSERT_TRUE(Eventually([&] { return calling.IsModemWaitingForCallRequest() && idle.IsModemWaitingForCallRequest(); },
                           kLimit));
    auto* request = new CCallRequest("OTHER", "07700900999", CVehicle::eNoDataComms, 7);
    ASSERT_TRUE(m_requests.Queue(request));
    // The SMS are queued only once COM7 is busy with the call. Earlier, it might have taken one
    // itself and spoilt the count of zero.
    ASSERT_TRUE(Eventually([&] { return !calling.IsModemWaitingForCallRequest(); }, kLimit));

    constexpr int kCount = 5;
    for (int i = 0; i < kCount; ++i) {
        auto sms = std::make_unique<CSmsSubmitPDU>(kWarnedNumber, "message " + std::to_string(i));
        ASSERT_TRUE(m_outgoing.SendSMS(sms));
    }
    ASSERT_TRUE(Eventually([&] { return LoggedSms().size() == kCount; }, kLimit));
    EXPECT_EQ(m_outgoing.GetCount(), 0u);
    // Leaves time for a repeated send to show up before the commands are counted.
    Pause(300);
    EXPECT_EQ(Count(Transcript(8), "AT+CMGS="), std::to_string(kCount));
    EXPECT_EQ(Count(Transcript(7), "AT+CMGS="), "0");
    EXPECT_EQ(LoggedSms().size(), static_cast<std::size_t>(kCount));
}

// Both cases use up exactly kMaxSmsSendAttempts. With "send-failures 2" two attempts fail and the
// next succeeds, so the table holds only while that constant is 3; changing it means changing the
// script.
TEST_F(ModemSmsTest, FailedSendsAreRetriedThenGivenUpWithAnEvent)
{
    struct Case {
        const char* name;
        const char* script;
        std::size_t logged;
        std::size_t failureEvents;
    };
    const Case cases[] = {
        {"third attempt succeeds", "send-failures 2\n", 1, 0},
        {"every attempt fails", "send-error +CMS ERROR: 500\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartModem(c.script);
        auto sms = std::make_unique<CSmsSubmitPDU>(kWarnedNumber, "retry me");
        ASSERT_TRUE(m_outgoing.SendSMS(sms));
        // Three conditions, because none is enough alone: the queue may be empty while an attempt
        // is under way, and the last send command appears in the transcript before its outcome is
        // known. The log entry or the event marks the real end.
        ASSERT_TRUE(Eventually(
            [&] {
                return Count(Transcript(), "AT+CMGS=") == std::to_string(CModemThread::kMaxSmsSendAttempts) &&
                       m_outgoing.GetCount() == 0 && LoggedSms().size() + Events("SmsSendFailed") > 0;
            },
            kLimit));
        Pause(300);  // no further attempt follows
        EXPECT_EQ(Count(Transcript(), "AT+CMGS="), std::to_string(CModemThread::kMaxSmsSendAttempts));
        EXPECT_EQ(LoggedSms().size(), c.logged);
        EXPECT_EQ(Events("SmsSendFailed"), c.failureEvents);
        m_threads.clear();
        EXPECT_EQ(StopSim(), 0);
        // A new recorder drops the messages and events of this case, so the next one counts from
        // zero. The thread using the old one has already been destroyed.
        m_recorder.emplace(drevant::EngineSettings{}, &m_document);
    }
}

// ---- geofence warnings ----

TEST_F(ModemSmsTest, GeofenceAlarmFromAUnitIsForwardedAndSentByTheIdleModem)
{
    // "!TRG" with the circular-area trigger: a geofence alarm at the place
    // last sent to the unit.
    StartModem("sms 1 0 " + DeliverPdu(kUnitOriginator, CircularAreaAlarmText()) +
               "\nexpect deleted 1\n");
    // The received alarm is logged as well, so a plain count would not do; the warning is
    // recognised by the number it goes to.
    ASSERT_TRUE(Eventually(
        [&] {
            for (const auto& sms : LoggedSms())
                if (sms->GetPhoneNumber() == kWarnedNumber) return true;
            return false;
        },
        kLimit));
    std::shared_ptr<const CSmsTextMessage> warning;
    for (const auto& sms : LoggedSms())
        if (sms->GetPhoneNumber() == kWarnedNumber) warning = sms;
    const std::string text = warning->GetDecodedAsText();
    // The position is the record's (kept to a fraction of a second, so the
    // seconds are not compared here).
    const std::string expected =
        "\nWarning\nVAN1 " + CGeofenceEventType::GetDescription(CGeofenceEventType::eEntered) + " Geofence:\nDepot\n(N51.";
    // The first line of the text is a date and time, so the comparison starts at the first line
    // break and covers only the length of the expected part.
    EXPECT_EQ(text.substr(text.find('\n'), expected.size()), expected);
    // The warning goes to the phonebook entry, yet is filed under the unit that caused it.
    EXPECT_EQ(warning->GetCallerId(), kSmsUnitId);
    m_threads.clear();
    EXPECT_EQ(StopSim(), 0);
}

// One row is one way of finding the location text: the place's label, else the looked-up address,
// else a fixed text. A place that wants no SMS, or a back end without places, stops the warning
// instead of falling through to the address.
struct ForwardCase {
    const char* name;
    bool withPlaces;
    bool placeAllowsNow;
    bool lastGeofence;                 // the unit has a geofence last sent
    std::optional<std::string> address;
    std::string location;              // expected; empty: nothing queued
};

TEST_F(ModemSmsTest, GeofenceWarningLocationAndWhenNothingIsSent)
{
    // Built from the same coordinates as the position below. Mind the order: CPostCode::Unknown
    // takes latitude first, CVehiclePos longitude first.
    const std::string lookedUp = CPostCode::Unknown(51.5, -0.125).GetAddressAndPostCode();
    const ForwardCase cases[] = {
        {"the place's label", true, true, true, std::nullopt, kPlaceLabel},
        {"place not requiring an SMS now", true, false, true, std::nullopt, ""},
        {"no user places", false, true, true, std::nullopt, ""},
        {"no place: the address", true, true, false, lookedUp, lookedUp},
        {"no place, no address", true, true, false, std::nullopt, drevant::kNoAddressLocation},
    };
    drevant::CBaseModemInfo info;
    // Never resumed, so the forwarding runs on the test's own thread and its result can be read
    // from the queue straight after the call, without polling.
    ForwardingThread thread(info, drevant::ModemQueues{nullptr, nullptr, &m_realTime, nullptr, &m_outgoing},
                            &m_backEnd, nullptr, true);
    const CVehiclePos position(-0.125, 51.5, 0.0, 0, COleDateTime(2007, 3, 5, 9, 4, 0));
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_backEnd.withPlaces = c.withPlaces;
        m_backEnd.address = c.address;
        CUserPlace* place = m_backEnd.places.GetUserPlace(m_placeId);
        ASSERT_NE(place, nullptr);
        for (int day = 0; day < 7; ++day) place->SetGeofenceDoWeekday(day, c.placeAllowsNow);
        // A new unit for each case, so no last geofence carries over from the one before.
        CVehicle unit(kSmsUnitId, kSmsUnitNumber);
        unit.SetPhonebookSetId(m_setId, false);
        // The event type is set to "left" even without a place id. The expected text then still
        // says "unknown", which shows that the stored type counts only together with a place.
        unit.SetLastSentBenefonGeofence(c.lastGeofence ? m_placeId : Cint64(), CGeofenceEventType::eLeft);

        thread.SendGeofenceSMSMessages(Cint64(), unit, position, CGeofenceEventType::eUnknown);
        auto queued = m_outgoing.DeQueue();
        // Taking the entry out above also leaves the queue empty for the next case.
        if (c.location.empty()) {
            EXPECT_EQ(queued, nullptr);
            continue;
        }
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(m_outgoing.DeQueue(), nullptr);  // only the entry taking warnings
        EXPECT_EQ(queued->Sms().GetPhoneNumber(), kWarnedNumber);
        const std::string text = queued->Sms().GetDecodedAsText();
        const auto description = CGeofenceEventType::GetDescription(c.lastGeofence ? CGeofenceEventType::eLeft
                                                                                    : CGeofenceEventType::eUnknown);
        // Latitude 51.5 is 51 degrees 30 minutes; longitude -0.125 is 0.125 x 60 = 7.5 minutes
        // west, written W000.07.30,0.
        EXPECT_EQ(text.substr(text.find('\n')),
                  "\nWarning\nVAN1 " + description + " Geofence:\n" + c.location + "\n(N51.30.00,0_W000.07.30,0)");
    }
}

TEST(OutgoingSmsQueue, FullQueueHandsTheSmsBackAndEntriesKeepTheirFailures)
{
    // The second number is the capacity: one SMS fills the queue and the next is refused.
    COutgoingSmsQueue queue(10, 1);
    auto first = std::make_unique<CSmsSubmitPDU>(kWarnedNumber, "first");
    auto second = std::make_unique<CSmsSubmitPDU>(kWarnedNumber, "second");
    ASSERT_TRUE(queue.SendSMS(first));
    // SendSMS takes the pointer by reference and empties it only on success. After a refusal the
    // caller still owns the SMS, unchanged, and can try again.
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(queue.SendSMS(second));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDecodedAsText(), "second");

    auto entry = queue.DeQueue();
    ASSERT_NE(entry, nullptr);
    entry->CountFailedAttempt();
    // Taking the entry out freed the only place, so it fits again. Requeue takes the entry itself
    // rather than a new SMS, which is how its failure count survives; a lost count would let
    // retries go on without end.
    ASSERT_TRUE(queue.Requeue(entry));
    const auto copies = queue.LinearizeHeap();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetFailedAttempts(), 1);
    EXPECT_EQ(copies[0]->Sms().GetDecodedAsText(), "first");
}

TEST(GeofenceWarningText, DayFirstDateWithTwoDigitYear)
{
    // The position carries no time of its own here, so the date in the text must come from the
    // first argument.
    const CVehiclePos position(-0.125, 51.5, 0.0, 0, COleDateTime());
    // Day and month are written without a leading zero, 5/3/07, while the hour keeps its own,
    // 09:04.
    EXPECT_EQ(drevant::FormatGeofenceWarningText(COleDateTime(2007, 3, 5, 9, 4, 0), "VAN1", "Entered", "Depot",
                                                 position),
              "5/3/07 09:04\nWarning\nVAN1 Entered Geofence:\nDepot\n(N51.30.00,0_W000.07.30,0)");
    // With two-digit day and month the first line is 8 + 1 + 5 characters plus the line break,
    // which makes the 15 compared.
    EXPECT_EQ(drevant::FormatGeofenceWarningText(COleDateTime(2024, 12, 25, 23, 59, 0), "V", "Left", "At location:",
                                                 position)
                  .substr(0, 15),
              "25/12/24 23:59\n");
}

}  // namespace
}  // namespace drevant_test
