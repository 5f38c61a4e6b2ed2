// The communications engine as the back end runs it: the four queues, the
// unit resources, the worker threads and the modem, base-unit and NMEA
// collections, built in one order at start-up and stopped in another at
// shut-down.
//
// Start-up installs the engine services (document, event manager,
// diagnostics over the relay, window = the relay, settings) before any
// thread starts, finishes what a crash left in the log holding area before
// the log threads start, then creates and resumes the real-time reaction,
// log arbitrator and call scheduler threads (the collections start their
// own). A part that cannot be created is reported (user services and log),
// left out, and start-up goes on.
//
// Shut-down deactivates the modems, asks the scheduler, the reaction thread
// and the arbitrator to end, shuts the base-unit and NMEA threads, then waits
// for the arbitrator, the reaction thread and the scheduler, each for a
// bounded time, with the wait box naming the thread awaited. While it waits
// it keeps the user-interface thread handling messages, so a worker sending
// to a window is answered and can end.
//
// Invariants:
// - Nothing a live thread uses is ever freed: a thread still running when
//   the engine is destroyed is logged by name and left allocated, with the
//   queues and services it may use; it never reaches std::terminate.
// - The services stay installed until the last engine thread has ended.
#pragma once

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/logging/RealTimeReaction.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/OutgoingSms.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/threads/PriorityQueue.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/units/BaseUnitCollections.h"
#include "platform/dispatch/Dispatcher.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogScheduleCollection;

namespace drevant {

// What start-up takes from the document, the event manager and the
// preferences (the modem collection's two flags are settings.useASCIIProtocol
// and settings.defaultToSpotLocationMode).
struct EngineStartUp {
    IOrbelDoc* document = nullptr;
    IEventManager* events = nullptr;
    IBaseUnitEvents* baseUnitEvents = nullptr;
    CLogScheduleCollection* schedules = nullptr;
    EngineSettings settings;
    IModemBackEnd* modemBackEnd = nullptr;  // the handler window's answers to the modem threads
    std::vector<unsigned> modemPorts = CModemCollection::MachinePorts();
    // The program's name: the caption of the message box reporting a part
    // left out, and the name the engine's texts give the user.
    std::string caption = "Kovra";
    // Called with each part's name just before that part is created; what it
    // throws is reported as that part's failure and the part is left out
    // (lets a caller, e.g. a test, make one part fail). Empty: nothing.
    std::function<void(const std::string& part)> beforeCreate;
};

// The bounded waits of shut-down; tests scale them down.
struct EngineWaits {
    std::chrono::milliseconds threadEnd {15000};
    std::chrono::milliseconds pumpStep {20};
};

class CEngine {
public:
    using RequestQueue = TPriorityQueue<CCallRequest>;
    using NotificationQueue = TSafeQueue<CCallNotification>;

    static constexpr std::uint32_t kRealTimeWaitMs = 1000;
    static constexpr std::uint32_t kRealTimeCapacity = 100;
    static constexpr std::uint32_t kCallRequestWaitMs = 300;
    static constexpr std::uint32_t kCallRequestCapacity = 100;
    static constexpr std::uint32_t kNotificationWaitMs = 1000;
    static constexpr std::uint32_t kNotificationCapacity = 100;
    static constexpr std::uint32_t kSchedulerPeriodMs = 60000;

    static constexpr const char* kShutDownTitle = "Shut Down Background Tasks";
    static constexpr const char* kShutDownReason = "Shutting down";
    static constexpr const char* kArbitratorName = "Log Arbitrator: ";
    static constexpr const char* kReactionName = "Real Time Reaction: ";
    static constexpr const char* kSchedulerName = "Scheduler: ";

    // `relay` is the engine's window; the call queues report to
    // `handlerWindow`; shut-down keeps `ui` handling messages while it waits
    // (null: nothing to keep answering). None is owned.
    CEngine(platform::IDispatcher& relay, platform::IDispatcher& handlerWindow, platform::IUserInterfaceThread* ui,
            EngineWaits waits = {});
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    void StartUp(const EngineStartUp& startUp);
    void ShutDown();

    // The threads that had not ended when shut-down stopped waiting.
    std::vector<std::string> AbandonedThreads() const { return m_abandoned; }

    RealTimeQueue* GetRealTimeQueue() const { return m_realTime.get(); }
    COutgoingSmsQueue* GetSmsQueue() const { return m_sms.get(); }
    RequestQueue* GetCallRequestQueue() const { return m_requests.get(); }
    NotificationQueue* GetCallNotificationQueue() const { return m_notifications.get(); }
    CResourceCollection* GetResourceCollection() const { return m_resourcesInUse; }
    CRTReactionThread* GetRTReactionThread() const { return m_reaction.get(); }
    CLogArbitratorThread* GetLogArbitratorThread() const { return m_arbitrator.get(); }
    CCallSchedulerThread* GetCallSchedulerThread() const { return m_scheduler.get(); }
    CModemCollection* GetModemCollection() const { return m_modems.get(); }
    CBaseUnitCollection* GetBaseUnitCollection() const { return m_baseUnits.get(); }
    CNMEACollection* GetNMEAUnitCollection() const { return m_nmeaUnits.get(); }
    const EngineServices& GetServices() const { return *m_services; }

private:
    // Runs one creation step; false (reported) when it threw.
    bool Create(const char* part, const std::function<void()>& step);
    // Resumes a created thread; reports and forgets it when it cannot start.
    template <class Thread>
    void Resume(const char* part, std::unique_ptr<Thread>& thread);
    void Report(const std::string& text);
    // Waits for the thread to end within the bound, handling the
    // user-interface thread's messages meanwhile; false at the bound.
    bool AwaitEnd(CUserThread& thread);
    void AwaitNamed(const char* name, CUserThread* thread);
    // Frees the thread if it ended, else logs it and leaves it allocated;
    // true when it was freed (or never existed).
    template <class Thread>
    bool FreeIfEnded(const char* name, std::unique_ptr<Thread>& thread);

    platform::IDispatcher& m_relay;
    platform::IDispatcher& m_handlerWindow;
    platform::IUserInterfaceThread* m_ui;
    EngineWaits m_waits;

    std::unique_ptr<WindowDiagnostics> m_diagnostics;
    std::unique_ptr<EngineServices> m_services;
    bool m_servicesInstalled = false;

    std::unique_ptr<RealTimeQueue> m_realTime;
    std::unique_ptr<COutgoingSmsQueue> m_sms;
    std::unique_ptr<RequestQueue> m_requests;
    std::unique_ptr<NotificationQueue> m_notifications;
    std::unique_ptr<CResourceCollection> m_resources;  // only when the document has none
    CResourceCollection* m_resourcesInUse = nullptr;   // the document's, or m_resources
    std::unique_ptr<CRTReactionThread> m_reaction;
    std::unique_ptr<CLogArbitratorThread> m_arbitrator;
    std::unique_ptr<CModemCollection> m_modems;
    std::unique_ptr<CCallSchedulerThread> m_scheduler;
    std::unique_ptr<CBaseUnitCollection> m_baseUnits;
    std::unique_ptr<CNMEACollection> m_nmeaUnits;
    std::vector<std::string> m_abandoned;
    std::string m_caption;
    std::function<void(const std::string&)> m_beforeCreate;
    bool m_started = false;
    bool m_shutDown = false;
};

}  // namespace drevant
