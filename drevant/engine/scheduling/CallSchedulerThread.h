// Decides which units are called and when. Once a period (a minute) a pass
// takes the call requests of the due resources, orders them by call
// priority (equal levels shuffled), and queues them for the modem threads;
// between ticks it takes the notifications of ended calls, acts on how each
// call ended (CompletionActions.h) and gives the request back to its
// resource. It also serves the user interface: calling units now, binding
// an incoming call to its unit's request, following unit and schedule edits.
//
// Invariants:
// - A unit's request is always in exactly one place: its resource, the
//   request queue, a modem thread or a notification. The scheduling lock
//   serialises every move between resources and the queue; a request the
//   full queue refuses goes back to its resource (logged) and is offered
//   again at the next pass.
// - A pass takes at most kMaxDueResources requests; the others stay due and
//   wait for the next pass.
// - Nothing is sent to a window or handed to the event manager while the
//   scheduling lock is held: messages (0x81B2, 0x81B3, 0x8111) are
//   collected with copies of what they show and sent once it is released.
// - Binding an incoming call waits a bounded time for a request that is
//   out in another call; on time-out the call goes on unbound (completion
//   18, "Call Back Originator Not Recognised").
// - The shuffle of equal levels draws from a generator of the calling
//   thread; the constructor seeds the building thread's with 0.
#pragma once

#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/threads/PriorityQueue.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/threads/SchedulerTimer.h"
#include "drevant/engine/threads/UserThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class CLogSchedule;
class CLogScheduleCollection;
class CVehicle;
class CVehicleCollection;

namespace drevant {


// The generator behind the shuffle, one per thread.
std::minstd_rand& SchedulerRandom();

// One due resource and its request's priority at the time of the pass.
struct DueResource {
    CResourceCollection::ResourcePtr resource;
    CCallPriority priority;
};

// Orders highest priority first: the quicksort path for more than ten
// entries, always followed by the insertion pass.
void SortByPriority(std::vector<DueResource>& due);
// Shuffles each run of equal levels with the calling thread's generator.
void RandomizeCallOrder(std::vector<DueResource>& due);

class CCallSchedulerThread : public CUserThread {
public:
    using RequestQueue = TPriorityQueue<CCallRequest>;
    using NotificationQueue = TSafeQueue<CCallNotification>;

    static constexpr std::size_t kMaxDueResources = 1000;
    static constexpr std::chrono::milliseconds kTickWait {5000};
    static constexpr std::chrono::milliseconds kDefaultIncomingBindTimeout {30000};
    static constexpr std::chrono::milliseconds kIncomingBindTurn {10};
    static constexpr std::chrono::milliseconds kShutDownWait {10000};
    // "Call Back Originator Not Recognised"
    static constexpr int kUnboundIncomingCompletion = 18;
    static constexpr int kNextLogEntryMinimumYear = 2000;

    enum class EIncomingBinding { NoSuchUnit, Bound, TimedOut };

    CCallSchedulerThread(RequestQueue& requests, NotificationQueue& notifications, CResourceCollection& resources,
                         CVehicleCollection* vehicles, CLogScheduleCollection* schedules, std::uint32_t timerPeriodMs);
    ~CCallSchedulerThread() override;

    void InitialiseScheduler(CVehicleCollection* vehicles, CLogScheduleCollection* schedules);
    void StartScheduling();
    void StopScheduling();
    bool IsSchedulingActive();
    // Asks the thread to end and waits for it; false when it did not end in time.
    bool ShutDownThread();

    // One scheduling pass.
    void ScheduleCallRequests();
    // Takes every notification waiting in the queue and processes it.
    void ProcessQueuedNotifications();
    void ProcessCallNotification(std::unique_ptr<CCallNotification> notification);

    // Calls the listed units now; the identifier of a unit whose call is in
    // progress is emptied in the list.
    void ScheduleListOfCallRequestsNow(std::vector<std::string>& unitIds, const COleDateTime& urgentTime,
                                       const COleDateTime& scheduleTime);
    EIncomingBinding NotifyIncomingCall(const std::string& callerNumber, CCallNotification& notification);
    void SetIncomingBindTimeout(std::chrono::milliseconds timeout) { m_incomingBindTimeout = timeout; }

    void SetResourceLiveness(const std::string& unitId, bool live);
    void NotifyVehicleCollectionChanged(CVehicleCollection* vehicles);
    CResourceCollection::EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& vehicle);
    void NotifyScheduleChanged(const std::string& scheduleName);

    long CentreMapOnResource(const std::string& unitId, long mode);
    long SelectResourceInMap(const std::string& unitId);
    long ProvideMapWithTrackStyle(const std::string& unitId);
    int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const;
    bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId);
    bool NotifyNewInCabMsgIsUnread(const std::string& unitId);
    bool HideUnitOnMap(const std::string& unitId);
    void DebugDumpPendingMessages() {}

protected:
    void Go() override;

private:
    // The scheduling lock with the work to do once it is released.
    class Section;

    std::unique_ptr<CLogSchedule> ScheduleOf(const CResource& resource) const;
    void DispatchCallRequests(std::vector<DueResource>& due, bool immediate, Section& section);
    void ApplyCompletion(CResource& resource, CCallRequest& request, const CCallNotification& notification,
                         const CLogSchedule& schedule, Section& section);
    void RetryOrExhaust(CResource& resource, CCallRequest& request, const CLogSchedule& schedule, bool atOnce,
                        Section& section);
    void TriesExhausted(CResource& resource, CCallRequest& request, const CLogSchedule& schedule, Section& section);
    // Takes the unit's request from its resource or out of the queue.
    std::unique_ptr<CCallRequest> TakeRequestOfUnit(const std::string& unitId);

    CSchedulerTimer<CSchedulerTimerForCallScheduler> m_timer;
    CResourceCollection& m_resources;
    std::atomic<CVehicleCollection*> m_vehicles;
    std::atomic<CLogScheduleCollection*> m_schedules;
    RequestQueue& m_requestQueue;
    NotificationQueue& m_notificationQueue;
    std::mutex m_startLock;
    std::mutex m_schedulingLock;
    std::chrono::milliseconds m_incomingBindTimeout = kDefaultIncomingBindTimeout;
};

}  // namespace drevant
