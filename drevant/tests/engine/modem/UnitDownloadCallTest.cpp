// Device downloads through whole calls: the modem thread dials a simulated
// Falcom STEPP logger or answers a simulated TrackBox unit that calls in and
// sends its log file with sz, and the unit's records must reach its weekly
// files exactly once, with a log arbitrator running beside the modem thread.
#include "comms/fleet/Vehicle.h"
#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "shared/time/Clock.h"

#include <fstream>

namespace drevant_test {
namespace {

using drevant::CModemThread;
using drevant::test::Eventually;

constexpr std::uint16_t kSteppFix = 1300;

struct Unit {
    const char* id;
    const char* number;
    CVehicle::E_DataCommsMethod method;
};
constexpr Unit kUnits[] = {
    {"STEPP1", "01234500001", CVehicle::eFalcomStepp},
    {"TBOX1", "01234500002", CVehicle::eTrackBox},
    {"TBOX2", "01234500003", CVehicle::eTrackBox},
};

// Compares the whole number exactly. The pointer returned leads into the static kUnits, so it
// stays valid for the whole run; an unknown number gives nullptr, which each caller must check.
const Unit* FindUnit(const std::string& number)
{
    for (const Unit& unit : kUnits)
        if (number == unit.number) return &unit;
    return nullptr;
}

// Dialled and incoming calls get their request from here, so both carry the same settings for a
// unit. The caller owns the result.
std::unique_ptr<CCallRequest> RequestFor(const Unit& unit)
{
    return std::make_unique<CCallRequest>(unit.id, unit.number, unit.method, 1, "", CVehicle::ePrimary, false, false,
                                          false, 250, nullptr, 30);
}

// A back end that knows the units above by their numbers and has no uploads.
class DeviceFleetBackEnd final : public NullModemBackEnd {
public:
    // A unit that calls in has no queued request to go with its notification, so one is made from
    // its number. An unknown number leaves the notification untouched.
    void BindIncomingCall(const std::string& number, CCallNotification& notification) override
    {
        if (const Unit* unit = FindUnit(number)) notification.SetRequest(RequestFor(*unit));
    }
    std::string LookupVehicleFromDataNumber(const std::string& number) override
    {
        const Unit* unit = FindUnit(number);
        return unit != nullptr ? unit->id : "";
    }
    // An unknown number gets 0, the same answer as the base class gives.
    std::uint32_t DataCommsMethodOfNumber(const std::string& number) override
    {
        const Unit* unit = FindUnit(number);
        return unit != nullptr ? static_cast<std::uint32_t>(unit->method) : 0u;
    }
};

// Runs a modem thread and a log arbitrator side by side. Both are given m_realTime, and the modem
// thread also gets the arbitrator's incoming queue, so the order of starting and stopping them
// matters.
class UnitDownloadCallTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_scoped.emplace(m_services);
        CModemThread::SetWaitScale(kWaitScale);
        for (const Unit& unit : kUnits) {
            CVehicle vehicle(unit.id, unit.number);
            vehicle.SetDataCommsMethod(unit.method);
            auto resource = std::make_unique<CResource>(vehicle);
            m_resources.AddResource(resource);
        }
        m_arbitrator = std::make_unique<drevant::CLogArbitratorThread>(&m_realTime);
        // If this fails, the test body is skipped but TearDown still runs, with no modem thread to
        // stop.
        ASSERT_TRUE(m_arbitrator->ResumeThread());
    }
    void TearDown() override
    {
        // The modem thread holds a pointer to the arbitrator's incoming queue, so it has to end
        // before the arbitrator is destroyed.
        StopThread();
        m_arbitrator.reset();
        m_scoped.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    // The ASSERT here leaves only this helper: the test goes on after a failed start, and the
    // failure shows up again at its next checks.
    void StartThread(const std::string& script)
    {
        Start(kLine + script);
        drevant::CBaseModemInfo info;
        info.port = 7;
        m_thread = std::make_unique<drevant::CBaseGSMThread>(
            info,
            drevant::ModemQueues {&m_requests, &m_notifications, &m_realTime, &m_arbitrator->GetIncomingMessageQueue()},
            &m_backEnd, &m_resources, true);
        m_thread->ResumeThread();
        ASSERT_TRUE(Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); },
                               std::chrono::milliseconds(20000)));
    }
    void StopThread()
    {
        // Tests stop the thread themselves before StopSim, and TearDown calls this again, so a
        // second call must do nothing.
        if (!m_thread) return;
        m_thread->TerminateThread();
        m_thread.reset();
    }
    std::unique_ptr<CCallNotification> Notification()
    {
        std::unique_ptr<CCallNotification> notification;
        // Each poll moves what it dequeued into the outer pointer, and the first non-null one ends
        // the wait. Eventually's result can be ignored because a time-out leaves the pointer null,
        // which the tests assert on.
        Eventually([&] { return (notification = m_notifications.DeQueue()) != nullptr; },
                   std::chrono::milliseconds(60000));
        return notification;
    }
    void Request(const Unit& unit)
    {
        // Queue takes a raw pointer. Without release() the temporary unique_ptr would delete the
        // request at the end of this statement, while it is still queued.
        CCallRequest* request = RequestFor(unit).release();
        ASSERT_TRUE(m_requests.Queue(request));
    }
    void SetNextLogEntryTime(const char* unitId, const COleDateTime& time)
    {
        // The unit must be one that SetUp added, as the result of Find is used unchecked.
        m_resources.Find(unitId)->SetNextLogEntryTime(time);
    }
    // The unit's weekly records once anything the arbitrator holds is written too.
    std::vector<std::uint16_t> Weekly(const char* unitId)
    {
        // A flush that times out is reported but does not stop the read, so a wrong record count
        // after it may only be a consequence.
        EXPECT_TRUE(m_arbitrator->FlushAllQueues(std::chrono::milliseconds(10000)));
        return WeeklyClasses(m_store->Root(), unitId);
    }
    // Empties the queue as it counts, so the next case in a loop starts again from zero.
    std::size_t TakeRealTime()
    {
        std::size_t count = 0;
        while (m_realTime.DeQueue() != nullptr) ++count;
        return count;
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    drevant::EngineServices m_services;
    std::optional<drevant::ScopedEngineServices> m_scoped;
    CResourceCollection m_resources;
    drevant::TPriorityQueue<CCallRequest> m_requests {drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications {300, 100};
    drevant::RealTimeQueue m_realTime {20, 10000};
    std::unique_ptr<drevant::CLogArbitratorThread> m_arbitrator;
    DeviceFleetBackEnd m_backEnd;
    // Declared last and so destroyed first, before the queues, resources and back end it was given
    // pointers to.
    std::unique_ptr<CModemThread> m_thread;
};

// ---- Falcom STEPP ----

TEST_F(UnitDownloadCallTest, SteppCallLogsTheWindowFromTheUnitsNextLogEntryTime)
{
    const Unit& unit = kUnits[0];
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    // Six fixes, 6 to 1 minutes old; the unit's log was read up to 3.5 minutes ago.
    SetNextLogEntryTime(unit.id, now - COleDateTimeSpan(0, 0, 3, 30));
    StartThread("unit " + std::string(unit.number) + " device=stepp stepp-live=2 stepp-fixes=6 stepp-age=60\n");
    Request(unit);
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 13);
    // The fixes are 6, 5, 4, 3, 2 and 1 minutes old and the window opens 3.5 minutes back, so only
    // those of 3, 2 and 1 minutes count.
    EXPECT_EQ(notification->GetReceivedGoodMsgCount(), 3);
    // The next download starts at the newest fix logged, a minute before the
    // call connected.
    const COleDateTime minuteAgo = CClock::GetUTCCurrentDateTime() - COleDateTimeSpan(0, 0, 1, 0);
    const COleDateTime next = notification->GetNextLogEntryTime();
    // The call connects after `now` was taken, so a fix one minute older than the connection
    // cannot lie before now - 60 s; the 61 s leave a second of slack. The upper bound is taken
    // after the call for the same reason.
    EXPECT_GE(next, now - COleDateTimeSpan(0, 0, 1, 1));
    EXPECT_LE(next, minuteAgo);
    // Each record once, though the windows were shown the two live fixes, the
    // first record and the newest one, and an arbitrator runs beside the call.
    EXPECT_EQ(Weekly(unit.id), std::vector<std::uint16_t>(3, kSteppFix));
    // Two live fixes, the first record and the newest make 4; the middle one of the three logged
    // fixes is not shown. Weekly has flushed the arbitrator by now, so nothing is still on its
    // way.
    EXPECT_EQ(TakeRealTime(), 4u);
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(UnitDownloadCallTest, SilentSteppLoggerEndsTheCallAfterTheSilenceLimit)
{
    struct Case {
        const char* name;
        const char* settings;
        int completion;
        // What this call adds to the weekly files, not their total.
        std::size_t logged;
    };
    const Case cases[] = {
        {"the log never starts", "stepp-live=3 stepp-start=no stepp-end=no", 5, 0},
        {"the log starts, then the unit falls silent", "stepp-fixes=3 stepp-end=no", 8, 3},
    };
    const Unit& unit = kUnits[0];
    // The log store is kept between the cases and both use the same unit, so its weekly files
    // grow: 0 after the first case, 0 + 3 after the second.
    std::size_t loggedSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, an hour back, so that the window does not depend on what the
        // call before it left behind.
        SetNextLogEntryTime(unit.id, CClock::GetUTCCurrentDateTime() - COleDateTimeSpan(0, 1, 0, 0));
        StartThread("unit " + std::string(unit.number) + " device=stepp " + c.settings + "\n");
        // Taken before the request is queued, so dialling counts too and only a lower bound can be
        // checked. That bound is a fixed 1000 ms, 20 s at a scale of 0.05, and has to follow if
        // kWaitScale is made smaller.
        const auto start = std::chrono::steady_clock::now();
        Request(unit);
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        // The 20 s limit, scaled as the modem thread's waits are.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
        loggedSoFar += c.logged;
        EXPECT_EQ(Weekly(unit.id).size(), loggedSoFar);
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

// ---- TrackBox ----

TEST_F(UnitDownloadCallTest, TrackBoxCallingInSendsItsFileWhichIsKeptAndLoggedOnce)
{
    if (!SzInstalled()) GTEST_SKIP() << "sz (lrzsz) is not installed";
    struct Case {
        const Unit& unit;
        int badEntry;  // -1: none
        int completion;
    };
    const Case cases[] = {
        {kUnits[1], -1, 13},
        {kUnits[2], 20, 14},  // an invalid entry: skipped, the call reports data loss
    };
    constexpr int kEntries = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.id);
        std::string data;
        // With badEntry -1 the comparison never holds, so all 60 entries are valid.
        for (int i = 0; i < kEntries; ++i) data += TrackBoxEntry(i, i == c.badEntry);
        const std::string source = (m_dir / (std::string(c.unit.id) + ".log")).string();
        // Binary mode keeps the bytes as they are, which the comparison with the kept file needs.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the simulator is told of it.
        std::ofstream(source, std::ios::binary) << data;

        // No request is queued in this test: the unit rings, and the thread has to answer with
        // ATA.
        StartThread("ring " + std::string(c.unit.number) + " after=3000 every=600\nunit " + c.unit.number +
                    " device=trackbox trackbox-file=" + source + "\nexpect command ATA\n");
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        // The request can only stem from the back end's BindIncomingCall, which found the unit by
        // its calling number.
        ASSERT_NE(notification->GetRequest(), nullptr);
        EXPECT_EQ(notification->GetRequest()->GetId(), c.unit.id);

        const fs::path kept = fs::path(NOrbelDatabase::GetHoldingAreaFilePath(c.unit.id)) / "TrackBoxLog.bin";
        // The kept file is the transfer byte for byte, so it still holds the invalid entry that
        // the weekly files leave out.
        EXPECT_EQ(drevant::test::ReadFileBytes(kept.string()), data);
        // 60 for the first unit, 60 - 1 = 59 for the second. Each case has its own unit, so the
        // weekly counts do not add up across cases.
        const std::size_t good = kEntries - (c.badEntry >= 0 ? 1 : 0);
        EXPECT_EQ(notification->GetReceivedGoodMsgCount(), static_cast<std::int32_t>(good));
        EXPECT_EQ(Weekly(c.unit.id), std::vector<std::uint16_t>(good, kTrackBox));
        EXPECT_EQ(TakeRealTime(), 3u);  // the first record, the 51st and the newest
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

}  // namespace
}  // namespace drevant_test
