/*
 * Builds the engine's parts so that each comes after the ones it is given pointers or references
 * to, and later takes them down. The parts live in smart pointers, and a null one records that the
 * part was left out: Create leaves it null when construction throws, Resume resets it when a
 * thread will not start, and later steps test it before going on. StartUp and ShutDown each act
 * once. The destructor calls ShutDown itself, then frees the parts except those a running thread
 * may still use.
 */
#include "drevant/facade/Engine.h"

#include "drevant/engine/logging/ActiveLogFile.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace drevant {

CEngine::CEngine(platform::IDispatcher& relay, platform::IDispatcher& handlerWindow,
                 platform::IUserInterfaceThread* ui, EngineWaits waits)
    : m_relay(relay), m_handlerWindow(handlerWindow), m_ui(ui), m_waits(waits)
{
}

void CEngine::Report(const std::string& text)
{
    // The text goes through "%s" because it can hold an exception's message, where a percent sign
    // must not be read as a format directive.
    CLog::AddToLog(CLog::Error, "%s", text.c_str());
    platform::UserServices().MessageBox(m_caption, text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// The hook runs inside the try block, so what it throws counts as the part's own failure. StartUp
// ignores the result and goes by the part's pointer, which is assigned only after its constructor
// has succeeded.
bool CEngine::Create(const char* part, const std::function<void()>& step)
{
    try {
        if (m_beforeCreate) {
            m_beforeCreate(part);
        }
        step();
        return true;
    } catch (const std::exception& error) {
        Report(std::string("The ") + part + " could not be created and is left out: " + error.what());
    } catch (...) {
        Report(std::string("The ") + part + " could not be created and is left out.");
    }
    return false;
}

template <class Thread>
void CEngine::Resume(const char* part, std::unique_ptr<Thread>& thread)
{
    // A thread whose creation failed is null here and was already reported. Resetting one that
    // cannot start makes both failures look the same to the later steps.
    if (thread && !thread->ResumeThread()) {
        Report(std::string("The ") + part + " could not be started and is left out.");
        thread.reset();
    }
}

void CEngine::StartUp(const EngineStartUp& startUp)
{
    if (m_started) {
        return;
    }
    m_started = true;
    // The caption and the hook must be set before the first Create, which calls the hook and may
    // reach Report.
    m_caption = startUp.caption;
    m_beforeCreate = startUp.beforeCreate;
    CVehicleCollection* vehicles = startUp.document != nullptr ? startUp.document->GetVehicleCollection() : nullptr;

    Create("real-time queue", [&] { m_realTime = std::make_unique<RealTimeQueue>(kRealTimeWaitMs, kRealTimeCapacity); });
    Create("SMS queue", [&] { m_sms = std::make_unique<COutgoingSmsQueue>(); });
    Create("call request queue", [&] {
        m_requests = std::make_unique<RequestQueue>(descending, kCallRequestWaitMs, kCallRequestCapacity);
        m_requests->ReportState(RequestQueueReports(&m_handlerWindow));
    });
    Create("call notification queue", [&] {
        m_notifications = std::make_unique<NotificationQueue>(kNotificationWaitMs, kNotificationCapacity);
        m_notifications->ReportState(NotificationQueueReports(&m_handlerWindow));
    });
    // The document's resources when it has them (it reads them from its
    // file); else a collection of the engine's own.
    m_resourcesInUse = startUp.document != nullptr ? startUp.document->GetResourceCollection() : nullptr;
    // This also covers a document that returns no collection. If the engine's own cannot be
    // created either, m_resourcesInUse stays null and the scheduler is skipped below.
    if (m_resourcesInUse == nullptr) {
        Create("resource collection", [&] { m_resources = std::make_unique<CResourceCollection>(); });
        m_resourcesInUse = m_resources.get();
    }

    // The services keep a raw pointer to the diagnostics, so the two are built in this order and,
    // in the destructor, kept or freed together.
    m_diagnostics = std::make_unique<WindowDiagnostics>(&m_relay);
    m_services = std::make_unique<EngineServices>(
        EngineServices {startUp.document, startUp.events, m_diagnostics.get(), &m_relay, startUp.settings,
                        startUp.caption});
    InstallEngineServices(m_services.get());
    m_servicesInstalled = true;

    Create("log holding area recovery", [] { RecoverAllHoldingAreas(); });

    // Both log threads are constructed on the real-time queue, so without it neither is attempted.
    if (m_realTime) {
        Create("real-time reaction thread", [&] { m_reaction = std::make_unique<CRTReactionThread>(m_realTime.get()); });
        Resume("real-time reaction thread", m_reaction);
        Create("log arbitrator thread", [&] { m_arbitrator = std::make_unique<CLogArbitratorThread>(m_realTime.get()); });
        Resume("log arbitrator thread", m_arbitrator);
    }
    // Taken after Resume, which may have reset the arbitrator; null then means that there is no
    // queue for unit messages.
    CArbitratorQueue* arbitrated = m_arbitrator ? &m_arbitrator->GetIncomingMessageQueue() : nullptr;

    Create("modem collection", [&] {
        ModemThreadPeers peers;
        // Each of these pointers is null when its part was left out; the modem collection is
        // attempted all the same.
        peers.queues = {m_requests.get(), m_notifications.get(), m_realTime.get(), arbitrated, m_sms.get()};
        peers.backEnd = startUp.modemBackEnd;
        peers.resources = m_resourcesInUse;
        m_modems = std::make_unique<CModemCollection>(peers, startUp.settings.useASCIIProtocol,
                                                      startUp.settings.defaultToSpotLocationMode, startUp.modemPorts);
    });
    // The scheduler takes these three by reference, so each must exist before it is dereferenced.
    // The vehicles go in as a pointer, null without a document.
    if (m_requests && m_notifications && m_resourcesInUse) {
        Create("call scheduler thread", [&] {
            m_scheduler = std::make_unique<CCallSchedulerThread>(*m_requests, *m_notifications, *m_resourcesInUse, vehicles,
                                                                 startUp.schedules, kSchedulerPeriodMs);
        });
        Resume("call scheduler thread", m_scheduler);
    }
    if (arbitrated != nullptr) {
        Create("base unit collection", [&] {
            m_baseUnits = std::make_unique<CBaseUnitCollection>(vehicles, *arbitrated, startUp.baseUnitEvents);
        });
        Create("NMEA unit collection", [&] {
            m_nmeaUnits = std::make_unique<CNMEACollection>(vehicles, *arbitrated, startUp.baseUnitEvents);
        });
    }
}

// On the user-interface thread the wait is cut into slices of at most pumpStep, with pending
// messages handled between them; on another thread, or without m_ui, it is one wait for all the
// time left. With 20 ms slices and 7 ms left, the slice is 7 ms. Once the deadline has passed, the
// remainder is raised to 0, so the thread is still checked once before giving up.
bool CEngine::AwaitEnd(CUserThread& thread)
{
    const auto deadline = std::chrono::steady_clock::now() + m_waits.threadEnd;
    const bool keepAnswering = m_ui != nullptr && m_ui->IsCurrentThread();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        const auto step = keepAnswering ? std::min(m_waits.pumpStep, left) : left;
        if (thread.WaitForThreadToEnd(std::max(step, std::chrono::milliseconds(0))) == kWaitObject0) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (keepAnswering) {
            m_ui->ProcessPending();
        }
    }
}

void CEngine::AwaitNamed(const char* name, CUserThread* thread)
{
    platform::UserServices().SetWaitObject(name);
    if (thread != nullptr && !AwaitEnd(*thread)) {
        std::string named(name);
        // The name must contain a ':', or resize would be asked for npos characters and throw.
        // "Log Arbitrator: " becomes "Log Arbitrator".
        named.resize(named.find(':'));
        m_abandoned.push_back(named);
        CLog::AddToLog(CLog::Warning, "Shut down: the %s thread did not end in time and is no longer waited for",
                       named.c_str());
    }
}

void CEngine::ShutDown()
{
    if (!m_started || m_shutDown) {
        return;
    }
    // Set before the work begins, so that the destructor's own call does not stop everything a
    // second time.
    m_shutDown = true;
    if (m_modems) {
        m_modems->DeactivateAllModems();
    }
    // All three are asked to end before any is waited for, so they can wind down side by side. The
    // casts give the braced list the single element type it needs.
    for (CUserThread* thread : {static_cast<CUserThread*>(m_scheduler.get()),
                                static_cast<CUserThread*>(m_reaction.get()),
                                static_cast<CUserThread*>(m_arbitrator.get())}) {
        if (thread != nullptr) {
            thread->TerminateThread();
        }
    }
    if (m_baseUnits) {
        m_baseUnits->ShutDownAll();
    }
    if (m_nmeaUnits) {
        m_nmeaUnits->ShutDownAll();
    }
    platform::IUserServices& ui = platform::UserServices();
    ui.OpenWaitBox(kShutDownTitle, kShutDownReason);
    // Each call starts a fresh deadline, so with the default of 15000 ms three stuck threads hold
    // shut-down for about 45 seconds.
    AwaitNamed(kArbitratorName, m_arbitrator.get());
    AwaitNamed(kReactionName, m_reaction.get());
    AwaitNamed(kSchedulerName, m_scheduler.get());
    ui.CloseWaitBox();
}

template <class Thread>
bool CEngine::FreeIfEnded(const char* name, std::unique_ptr<Thread>& thread)
{
    if (!thread) {
        return true;
    }
    // A zero wait only asks whether the thread has ended; the waiting itself was done in ShutDown.
    if (thread->WaitForThreadToEnd(std::chrono::milliseconds(0)) == kWaitObject0) {
        thread.reset();
        return true;
    }
    CLog::AddToLog(CLog::Warning, "At exit the %s thread is still running; it and what it uses are left allocated",
                   name);
    static_cast<void>(thread.release());  // never freed: the thread may still use it
    return false;
}

CEngine::~CEngine()
{
    ShutDown();
    // The collections' threads were stopped and waited for by ShutDownAll
    // and the modem collection waits for its own; they go first, before the
    // queues and the arbitrator they feed.
    m_modems.reset();
    m_baseUnits.reset();
    m_nmeaUnits.reset();
    const bool schedulerFreed = FreeIfEnded("Scheduler", m_scheduler);
    const bool arbitratorFreed = FreeIfEnded("Log Arbitrator", m_arbitrator);
    const bool reactionFreed = FreeIfEnded("Real Time Reaction", m_reaction);
    // The scheduler holds references to these three, so their fate follows its own. m_resources is
    // null when the document's collection is in use, and both reset and release accept that.
    if (schedulerFreed) {
        m_requests.reset();
        m_notifications.reset();
        m_resources.reset();
    } else {
        static_cast<void>(m_requests.release());
        static_cast<void>(m_notifications.release());
        static_cast<void>(m_resources.release());
    }
    // The reaction thread and the arbitrator share this queue, so one of them still running is
    // enough to keep it.
    if (arbitratorFreed && reactionFreed) {
        m_realTime.reset();
    } else {
        static_cast<void>(m_realTime.release());
    }
    m_sms.reset();
    if (schedulerFreed && arbitratorFreed && reactionFreed) {
        // The installed pointer must be withdrawn before m_services is destroyed with the other
        // members, or it would dangle. The flag keeps an engine that never started from clearing
        // services it did not install.
        if (m_servicesInstalled) {
            InstallEngineServices(nullptr);
        }
    } else {
        // Still read by the threads left running.
        static_cast<void>(m_services.release());
        static_cast<void>(m_diagnostics.release());
    }
}

}  // namespace drevant
