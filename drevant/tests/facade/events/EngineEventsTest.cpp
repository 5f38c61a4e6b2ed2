// The engine's event interfaces over the event manager, as the facade
// installs them: what the engine's threads report reaches the event history
// through the keeper, with no window, and the two warnings the engine adds
// (a log file moved aside, an SMS given up) each leave one event.
#include "drevant/facade/events/EngineEvents.h"

#include "drevant/engine/logging/ActiveLogFile.h"
#include "drevant/engine/logging/ModemLogThread.h"
#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/modem/OutgoingSms.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "drevant/tests/facade/events/EventTestSupport.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/TDMAPositionReport.h"
#include "comms/sms/BenefonOrders.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <fstream>

namespace drevant::test {
namespace {

namespace fs = std::filesystem;
namespace db = NOrbelDatabase;

// The history's only event, as a free-text warning (null when it is not).
const COrbelFreeTextWarningEvent* OnlyWarning(KeptHistory& kept)
{
    // Events are posted, so the history is counted only after the flush has let them arrive. No
    // event, several events or one of another class all give null. The pointer leads into the
    // history of `kept` and must not be used after `kept` is gone.
    kept.Flush();
    return kept.history.GetCount() == 1 ? dynamic_cast<const COrbelFreeTextWarningEvent*>(kept.history.GetEvent(0))
                                        : nullptr;
}

TEST(EngineEventsInstalled, TheFacadeInstallsTheEventManagerUnlessGivenAnother)
{
    ScopedLogStore store;
    platform::RecordingUserServices userServices;
    // Installed by address, so it has to be taken out again before this local object ends. The
    // inner block destroys the facade first, while the services are still in place.
    platform::SetUserServices(&userServices);
    {
        TestDrevant facade;
        EngineStartUp engine;
        engine.modemPorts = {};
        facade.StartUp(nullptr, nullptr, nullptr, engine);
        // The start-up was given no other event interface, so the facade's own is expected. The
        // check stands between StartUp and ShutDown because that is when the services are
        // installed.
        EXPECT_EQ(Services().events, &events::EngineEvents());
        facade.ShutDown();
    }
    platform::SetUserServices(nullptr);
}

TEST(EngineEventsTest, TheLogThreadsMovingADamagedFileAsideLeaveOneWarning)
{
    constexpr const char* kUnit = "VAN7";
    ScopedLogStore store;
    EngineServices services;
    services.events = &events::EngineEvents();
    ScopedEngineServices install(services);
    KeptHistory kept;

    const LogFileNames names = MakeLogFileNames(kUnit, false);
    // An ofstream does not create folders, so the unit's holding folder must exist before the
    // damaged file is written into it.
    fs::create_directories(db::GetHoldingAreaFilePath(kUnit));
    std::ofstream(names.dormant, std::ios::binary) << std::string(9000, 'x');  // no map can be read
    MessageQueue source {20, 100};
    RealTimeQueue realTime {20, 100};
    // Declared after the queues, the services and the history it works with, so it is destroyed
    // before them.
    CModemLogThread thread(&source, &realTime, 400);
    ASSERT_TRUE(thread.ResumeThread());
    ASSERT_EQ(thread.WaitForThreadToStart(), kWaitObject0);
    thread.StartLogging(kUnit, false);
    std::vector<MessagePtr> download;
    download.push_back(Header(1, At(4, 9)));
    download.push_back(Fix(2, At(4, 9, 1)));
    download.push_back(EndOfDownload(2));
    for (MessagePtr& record : download) {
        // release() gives up ownership, and the queue holds the message from then on. A full queue
        // would leave the download without its end, hence the ASSERT.
        CMessage* raw = record.release();
        ASSERT_NE(source.Queue(raw), eQueueFull);
    }
    // By the time this returns, the thread has dealt with the damaged file and raised its warning.
    // OnlyWarning then flushes the posted event into the history.
    thread.WaitForLoggingToStop();

    const COrbelFreeTextWarningEvent* warning = OnlyWarning(kept);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetCategoryDescription(), "Warning");
    EXPECT_TRUE(warning->ShouldMoreInfoBeInitiallyDisplayed());
    const std::string text = warning->GetMoreInfoText();
    EXPECT_NE(text.find(kUnit), std::string::npos) << text;
    EXPECT_NE(text.find("log database"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(names.dormant));
    // The new file name is not predicted. The folder is searched instead, and the warning must
    // quote the full path of something that is there now; the old name cannot match, as it was
    // just found gone.
    bool namesWhereItWent = false;
    for (const auto& entry : fs::directory_iterator(db::GetHoldingAreaFilePath(kUnit)))
        namesWhereItWent |= text.find(entry.path().string()) != std::string::npos;
    EXPECT_TRUE(namesWhereItWent) << text;
}

// A GSM modem thread on the simulator, with the event manager installed.
class SmsGivenUpTest : public drevant_test::PortSimTest {
protected:
    void TearDown() override
    {
        // The thread must end before the base class takes down the simulator it talks to. The wait
        // scale is static and would otherwise carry over into later tests.
        m_thread.reset();
        CModemThread::SetWaitScale(1.0);
        PortSimTest::TearDown();
    }

    ScopedLogStore m_store;
    // The event interface is the one service pointer filled in here; the others are null.
    EngineServices m_services {nullptr, &events::EngineEvents(), nullptr, nullptr, {}, {}};
    ScopedEngineServices m_install {m_services};
    drevant_test::NullModemBackEnd m_backEnd;
    TPriorityQueue<CCallRequest> m_requests {descending, 300, 100};
    TSafeQueue<CCallNotification> m_notifications {300, 100};
    RealTimeQueue m_realTime {100, 1000};
    RealTimeQueue m_arbitrator {100, 100};
    COutgoingSmsQueue m_outgoing;
    // Last of the members, because the thread is given pointers to the queues and the back end
    // above it.
    std::unique_ptr<CBaseGSMThread> m_thread;
};

TEST_F(SmsGivenUpTest, AnSmsEveryAttemptFailedForLeavesOneWarning)
{
    // Local to the test, so it is gone by the time TearDown runs. That is why the thread is reset
    // in the body, while there is still a history for its events.
    KeptHistory kept;
    // Set before the thread is made. At 0.05 a wait of ten seconds takes half a second, which
    // brings the repeated attempts within the time allowed below.
    CModemThread::SetWaitScale(0.05);
    // The scripted error answers the sends, so the attempts fail until the thread gives the
    // message up.
    Start("pace off\nescape-guard 10\nsend-error +CMS ERROR: 500\n");
    CBaseModemInfo info;
    info.port = 7;
    m_thread = std::make_unique<CBaseGSMThread>(
        info, ModemQueues {&m_requests, &m_notifications, &m_realTime, &m_arbitrator, &m_outgoing}, &m_backEnd, nullptr,
        true);
    m_thread->ResumeThread();
    std::unique_ptr<CSmsSubmitPDU> sms = std::make_unique<CBenefonParameterSMS>("07700900111", "VAN1", "?CFG 1");
    ASSERT_TRUE(m_outgoing.SendSMS(sms));
    // This stops waiting at the first event and so cannot rule out a second. The history is
    // counted again once the thread has gone.
    ASSERT_TRUE(Eventually([&] { return kept.Descriptions().size() == 1; }, std::chrono::milliseconds(20000)));
    m_thread.reset();  // no further attempt can follow
    const COrbelFreeTextWarningEvent* warning = OnlyWarning(kept);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetMoreInfoText(),
              events::COrbelEngineEvents::SmsSendFailedText("07700900111", "VAN1", "?CFG 1"));
    // A message that was given up must also leave the queue, or it would be tried again.
    EXPECT_EQ(m_outgoing.GetCount(), 0u);
}

TEST(EngineEventsTest, BaseUnitsRaiseTheirLogOnLogOffAndEmergencyEvents)
{
    ScopedLogStore store;
    KeptHistory kept;
    // Called through the engine's interface, the way the engine's own threads reach the event
    // manager.
    IBaseUnitEvents& units = events::EngineEvents();
    // Local time is set one hour ahead of UTC, so event data with the two swapped would not
    // compare equal below.
    const COleDateTime local = kEventUtc + COleDateTimeSpan(0, 1, 0, 0);
    CTDMAPositionReportOutputNMsg report;
    // This record is not a position report. Its SOS must still be raised, only without a valid
    // fix.
    MessagePtr noFix = MessageRegistry::Create(600, nullptr);
    units.NotifyLogOnBaseUnit(kEventUtc, "COM3", "B1");
    units.NotifyVehicleInSOS("R12", kEventUtc, local, report);
    units.NotifyVehicleInSOS("R13", kEventUtc, local, *noFix);
    units.NotifyLogOffBaseUnit(kEventUtc, "COM3", "B1");
    EXPECT_EQ(kept.Descriptions(), (std::vector<std::string> {"Base Unit Logged On", "SOS", "SOS", "Base Unit Logged Off"}));
    // Index 1 is the SOS of R12, since the log-on took index 0; R13 follows at index 2.
    const COrbelEvent& sos = *kept.history.GetEvent(1);
    EXPECT_EQ(sos.GetEventData(), COrbelEventData("R12", kEventUtc, local));
    EXPECT_TRUE(dynamic_cast<const COrbelEventFix&>(sos).IsFixValid());
    EXPECT_FALSE(dynamic_cast<const COrbelEventFix&>(*kept.history.GetEvent(2)).IsFixValid());
    EXPECT_EQ(kept.history.GetEvent(0)->GetMoreInfoText(), "COM3, B1");
}

}  // namespace
}  // namespace drevant::test
