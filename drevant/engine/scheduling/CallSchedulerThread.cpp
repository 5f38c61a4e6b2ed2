/*
 * Decides when units are called and what follows each call. On a timer tick the thread collects
 * the resources that are due, sorts and shuffles them, and moves their requests into the request
 * queue. When a wait runs out without a tick, it takes ended calls from the notification queue,
 * sets the next call time or a retry, and gives each request back to its resource. Incoming calls
 * borrow the same request through NotifyIncomingCall. A scheduling lock guards these moves, and
 * messages to windows wait until it is released.
 */
#include "drevant/engine/scheduling/CallSchedulerThread.h"

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/scheduling/CompletionActions.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "drevant/engine/threads/HybridSort.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <thread>
#include <utility>

namespace drevant {

// Each thread has its own generator, so drawing a number needs no lock. It starts from the default
// seed, so a thread's sequence is the same on every run.
std::minstd_rand& SchedulerRandom()
{
    thread_local std::minstd_rand generator;
    return generator;
}

// The comparison is reversed to put the greater priority first. RandomizeCallOrder relies on this
// order, since it looks for equal levels only among neighbours.
void SortByPriority(std::vector<DueResource>& due)
{
    SortHighestFirst(due.begin(), due.end(),
                     [](const DueResource& a, const DueResource& b) { return b.priority < a.priority; });
}

// Shuffles units only within a run of equal level, so a higher level still goes before a lower
// one. With levels 5, 5, 3 the first two may change places and the third stays last.
void RandomizeCallOrder(std::vector<DueResource>& due)
{
    std::size_t runStart = 0;
    while (runStart < due.size()) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < due.size() && CCallPriority::AreLevelsEqual(due[runStart].priority, due[runEnd].priority))
            ++runEnd;
        // A Fisher-Yates shuffle from the end of the run: each step picks one of the first k
        // entries and swaps it into place k - 1. A run of one entry skips the loop.
        for (std::size_t k = runEnd - runStart; k >= 2; --k) {
            const std::size_t j = SchedulerRandom()() % k;
            std::swap(due[runStart + k - 1], due[runStart + j]);
        }
        runStart = runEnd;
    }
}

// Holds the scheduling lock; what must reach windows or the event manager
// is collected and done after the lock is released.
class CCallSchedulerThread::Section {
public:
    explicit Section(std::mutex& lock) : m_lock(lock) {}
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
    // The lock must be held at this point, because unlocking a unique_lock that does not own its
    // mutex throws; an Unlock therefore needs its Relock before the section ends. The actions run
    // in the order they were added.
    ~Section()
    {
        m_lock.unlock();
        for (auto& action : m_afterwards)
            action();
    }

    // The action runs when the section ends, after locals declared later than the section are
    // gone, so it must capture values and not references to them.
    void Afterwards(std::function<void()> action) { m_afterwards.push_back(std::move(action)); }
    template <std::uint32_t Id>
    void Send(platform::PayloadOf<Id> payload)
    {
        Afterwards([payload = std::move(payload)] { SendWindowsMessage(platform::MakeMessage<Id>(payload)); });
    }
    // Lets other threads in while the section lives on; actions already collected keep waiting for
    // the destructor.
    void Unlock() { m_lock.unlock(); }
    void Relock() { m_lock.lock(); }

private:
    std::unique_lock<std::mutex> m_lock;
    std::vector<std::function<void()>> m_afterwards;
};

CCallSchedulerThread::CCallSchedulerThread(RequestQueue& requests, NotificationQueue& notifications,
                                           CResourceCollection& resources, CVehicleCollection* vehicles,
                                           CLogScheduleCollection* schedules, std::uint32_t timerPeriodMs)
    : m_timer(timerPeriodMs), m_resources(resources), m_vehicles(vehicles), m_schedules(schedules),
      m_requestQueue(requests), m_notificationQueue(notifications)
{
    // Restarts the sequence of the constructing thread only. A minstd_rand turns seed 0 into state
    // 1, the same start as the default seed.
    SchedulerRandom().seed(0);
    if (vehicles != nullptr)
        m_resources.AssignVehicleCollection(vehicles);
}

CCallSchedulerThread::~CCallSchedulerThread()
{
    // The thread is ended and joined before the timer stops and the members go, because Go still
    // waits on the timer's tick event and uses the queues.
    TerminateThread();
    Join();
    m_timer.StopTimer();
}

void CCallSchedulerThread::InitialiseScheduler(CVehicleCollection* vehicles, CLogScheduleCollection* schedules)
{
    // Ticks are halted while the two collections are exchanged, then started again. Either pointer
    // may be null; ScheduleOf then finds no schedule.
    StopScheduling();
    m_vehicles = vehicles;
    m_schedules = schedules;
    StartScheduling();
}

void CCallSchedulerThread::StartScheduling()
{
    // Makes the test and the start one step, so two callers cannot both find the timer stopped and
    // start it twice.
    std::lock_guard lock(m_startLock);
    if (!m_timer.GetRunningEvent().IsSet())
        m_timer.StartTimer();
}

void CCallSchedulerThread::StopScheduling()
{
    m_timer.StopTimer();
}

bool CCallSchedulerThread::IsSchedulingActive()
{
    return m_timer.GetRunningEvent().IsSet();
}

// False means the thread was still running when the wait ran out.
bool CCallSchedulerThread::ShutDownThread()
{
    TerminateThread();
    return WaitForThreadToEnd(kShutDownWait) == kWaitObject0;
}

void CCallSchedulerThread::Go()
{
    CClock::SyncEpochDateTime();
    while (!IsTerminating()) {
        platform::Event* events[] = {&m_timer.GetTickEvent(), &StopEvent()};
        // The result is 0 for a tick, 1 for the stop event and empty when the wait ran out. The
        // stop event matches neither branch below, so the loop condition ends the thread.
        const auto which = platform::WaitForAny(events, kTickWait);
        // Refreshed after the wait, so the pass judges what is due by the present time and not by
        // the time before the wait.
        CClock::SyncEpochDateTime();
        if (which == std::optional<std::size_t>(0)) {
            ScheduleCallRequests();
            CClock::SyncPCWithUTCDateTime();
        } else if (!which) {
            // Ended calls are handled only here, so the wait has to run out between ticks for the
            // notification queue to be emptied.
            ProcessQueuedNotifications();
        }
    }
}

// Returns a schedule the caller owns, or null when either collection is absent.
std::unique_ptr<CLogSchedule> CCallSchedulerThread::ScheduleOf(const CResource& resource) const
{
    // The members are read once into locals, so the null test and the use see the same pointers
    // even if InitialiseScheduler changes them in between.
    CVehicleCollection* vehicles = m_vehicles;
    CLogScheduleCollection* schedules = m_schedules;
    if (vehicles == nullptr || schedules == nullptr)
        return nullptr;
    return resource.GetLogSchedule(*vehicles, *schedules);
}

// ---- passes ----

void CCallSchedulerThread::ScheduleCallRequests()
{
    Section section(m_schedulingLock);
    // One time serves the whole pass, so units scheduled together carry the same schedule time.
    const COleDateTime epoch = CClock::GetEpochDateTime();
    std::vector<DueResource> due;
    for (auto& resource : m_resources.GetResources()) {
        if (due.size() == kMaxDueResources)
            break;  // the rest stay due and wait for the next pass
        if (!resource->IsCallRequiredNow())
            continue;
        // Set before the priority is read, so the value used for sorting is taken after the
        // change. A resource that gives no priority is left out of this pass.
        resource->SetScheduleTime(epoch);
        if (auto priority = resource->GetPriority())
            due.push_back({std::move(resource), *priority});
    }
    DispatchCallRequests(due, false, section);
}

// Moves the request of each listed resource into the request queue, highest level first. The
// caller holds the scheduling lock through the section passed in. With immediate set, requests
// keep the time-based part of their priority.
void CCallSchedulerThread::DispatchCallRequests(std::vector<DueResource>& due, bool immediate, Section& section)
{
    SortByPriority(due);
    RandomizeCallOrder(due);
    const COleDateTime epoch = CClock::GetEpochDateTime();
    std::uint16_t position = 0;
    for (auto& entry : due) {
        // Null when the resource does not hold its request at the moment; such a unit is skipped
        // and uses up no position.
        std::unique_ptr<CCallRequest> request = entry.resource->ExtractTransitCallRequestObject();
        if (!request)
            continue;
        // The shuffled place is written into the request's priority: the first three requests get
        // the shared time with counters 0, 1 and 2.
        if (!immediate)
            request->UpdateTimeBasedPriority(epoch, position);
        ++position;
        // Copied before queueing, because once the request is in the queue a modem thread may take
        // it and change or delete it.
        auto shown = std::make_shared<const CCallRequest>(*request);
        CCallRequest* queued = request.release();
        // True means the queue now owns the request. On false it is still ours, and the pointer is
        // wrapped again below so that it is not lost.
        if (m_requestQueue.Queue(queued)) {
            section.Send<platform::WM_APP_CALL_REQUEST_DISPATCHED>(shown);
            continue;
        }
        // Refused (the queue is full): back to the resource, offered at the next pass.
        std::unique_ptr<CCallRequest> refused(queued);
        // Taken while the request is still at hand, since the next call may empty the pointer.
        const std::string id = refused->GetResourceName();
        entry.resource->ReplaceTransitCallRequestObject(refused);
        section.Afterwards([id] {
            CLog::AddToLog(CLog::Warning, "Call request queue full: unit %s is offered again at the next pass",
                           id.c_str());
        });
    }
}

// Calls the listed units without waiting for their schedule. The list is also the answer: an id is
// emptied when its unit is already in a call, while an unknown id stays as it was. Given A, B and
// X, with B in a call and X unknown, the caller gets back A, an empty string and X.
void CCallSchedulerThread::ScheduleListOfCallRequestsNow(std::vector<std::string>& unitIds, const COleDateTime& urgentTime,
                                                         const COleDateTime& scheduleTime)
{
    Section section(m_schedulingLock);
    CVehicleCollection* vehicles = m_vehicles;
    std::vector<DueResource> due;
    for (auto& unitId : unitIds) {
        auto resource = m_resources.Find(unitId);
        if (!resource)
            continue;
        if (!resource->IsUrgentCallRequired(urgentTime)) {
            unitId.clear();  // a call is in progress
            continue;
        }
        const std::string scheduleName = vehicles ? vehicles->GetScheduleForVehicle(unitId) : std::string();
        // A unit without a schedule is still called; it only keeps its earlier schedule time, and
        // a diagnostic line is written.
        if (scheduleName.empty()) {
            const std::string text =
                "CCallSchedulerThread::ScheduleListOfCallRequestsNow() Empty schedule name for unit=" + unitId;
            section.Afterwards([text] { DebugDumpToDiagnostics(text, eDiagRecordsSent); });
        } else {
            resource->SetScheduleTime(scheduleTime);
        }
        if (auto priority = resource->GetPriority())
            due.push_back({std::move(resource), *priority});
    }
    DispatchCallRequests(due, true, section);
}

// ---- ended calls ----

void CCallSchedulerThread::ProcessQueuedNotifications()
{
    // The scheduling lock is taken and released for each notification, so messages go out after
    // each one and another thread can get the lock in between.
    while (auto notification = m_notificationQueue.DeQueue())
        ProcessCallNotification(std::move(notification));
}

void CCallSchedulerThread::ProcessCallNotification(std::unique_ptr<CCallNotification> notification)
{
    if (!notification)
        return;
    Section section(m_schedulingLock);
    // The notification still owns the request here; the plain pointer stays usable until
    // ReleaseRequest further down.
    CCallRequest* request = notification->GetRequest();
    auto resource = request && request->IsInitialised() ? m_resources.Find(request->GetResourceName()) : nullptr;
    if (!resource) {
        if (request && request->IsInitialised()) {
            const std::string id = request->GetResourceName();
            section.Afterwards([id] {
                CLog::AddToLog(CLog::Warning, "Call ended for unit %s, which has no resource any more", id.c_str());
            });
        }
        return;  // the notification and its request are deleted
    }
    resource->SetSentConfigurationChanges(notification->GetSentConfigurationChanges());
    const COleDateTime& nextLogEntry = notification->GetNextLogEntryTime();
    // The time starts out invalid in a new notification, so a call that set none leaves the
    // resource's value alone. The year must be greater than the minimum, not equal to it, and is
    // looked at only once the time is known to be valid.
    if (nextLogEntry.GetStatus() == COleDateTime::valid && nextLogEntry.GetYear() > kNextLogEntryMinimumYear)
        resource->SetNextLogEntryTime(nextLogEntry);
    const std::unique_ptr<CLogSchedule> schedule = ScheduleOf(*resource);
    // Without a schedule there is no rule for retries, so tries and priority are reset and the
    // next call time is left alone.
    if (schedule)
        ApplyCompletion(*resource, *request, *notification, *schedule, section);
    else
        request->ResetAttemptCountAndPriority();
    // The view is taken after the completion was applied, so it includes the new next call time;
    // it is sent once the lock is released.
    section.Send<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(resource->GetScheduleView(schedule.get()));
    // The request goes back last, after its tries and priority are settled, because from then on
    // the resource can offer it for another call.
    std::unique_ptr<CCallRequest> back = notification->ReleaseRequest();
    if (!resource->ReplaceTransitCallRequestObject(back)) {
        // The resource adopted new settings meanwhile: its own request stands.
        const std::string id = resource->GetId();
        section.Afterwards([id] {
            CLog::AddToLog(CLog::Info, "Unit %s already holds a newer call request; the returned one is dropped",
                           id.c_str());
        });
    }
}

// Turns the way the call ended into a change of the request and of the next call time. Reporting a
// modem leaves both alone, so the failure does not count as the unit's success or use up its retry
// round. The last two cases need nothing from the scheduler here.
void CCallSchedulerThread::ApplyCompletion(CResource& resource, CCallRequest& request,
                                           const CCallNotification& notification, const CLogSchedule& schedule,
                                           Section& section)
{
    switch (ActionForCompletion(notification.GetCompletionState(), Services().settings.callBackBaseFollowupCall)) {
    case ECompletionAction::eRetryAfterWait:
        RetryOrExhaust(resource, request, schedule, false, section);
        break;
    case ECompletionAction::eRetryAtOnce:
        RetryOrExhaust(resource, request, schedule, true, section);
        break;
    case ECompletionAction::eDone:
        request.ResetAttemptCountAndPriority();
        resource.ResetNextCallTime(&schedule);
        break;
    case ECompletionAction::eReportModem: {
        // Copied because the action runs after this function has returned.
        const std::string port = notification.GetUsedCommPortString();
        section.Afterwards([port] {
            SendWindowsMessage(platform::MakeMessage<platform::WM_APP_MODEM_NOT_RESPONDING>(port));
        });
        break;
    }
    case ECompletionAction::eNone:
    case ECompletionAction::eFollowUpSpot:
        break;
    }
}

// The try count already includes the call that just ended, as SetCompletionState raised it: after
// a second call the schedule is asked about 2.
void CCallSchedulerThread::RetryOrExhaust(CResource& resource, CCallRequest& request, const CLogSchedule& schedule,
                                          bool atOnce, Section& section)
{
    std::uint32_t waitMinutes = 0;
    // A unit that is not live is never asked about a retry and goes straight to TriesExhausted.
    // ShouldIRecall also fills in the wait.
    if (resource.IsResourceLive() && schedule.ShouldIRecall(request.GetCompletedTriesCount(), waitMinutes)) {
        // An immediate retry ignores the wait and keeps its priority. Otherwise, with a wait of 5
        // minutes, the request is marked as a retry and the next call is set 5 minutes ahead.
        if (atOnce) {
            resource.SetNextCallTimeForRetry(0);
        } else {
            request.CallIsRetry();
            resource.SetNextCallTimeForRetry(waitMinutes);
        }
        return;
    }
    TriesExhausted(resource, request, schedule, section);
}

void CCallSchedulerThread::TriesExhausted(CResource& resource, CCallRequest& request, const CLogSchedule& schedule,
                                          Section& section)
{
    // The unit returns to its normal schedule with a fresh count, so it is called again later and
    // not given up.
    request.ResetAttemptCountAndPriority();
    resource.ResetNextCallTime(&schedule);
    // Units that are not live get the reset above but raise no out-of-contact event.
    if (!resource.IsResourceLive())
        return;
    const std::string id = resource.GetId();
    // Read now, so the event bears the time the tries ran out and not the time the action runs.
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    section.Afterwards([id, now] {
        if (IEventManager* events = Services().events)
            events->NotifyVehicleOutOfContact(id, now, Services().settings.alertVehicleOutOfContact);
    });
}

// ---- incoming calls ----

std::unique_ptr<CCallRequest> CCallSchedulerThread::TakeRequestOfUnit(const std::string& unitId)
{
    // Looks in the resource first and then in the queue, where a request waits for a modem. The
    // scheduling lock must be held, or a request being returned could slip past between the two
    // looks. Null means that neither place holds it.
    if (auto resource = m_resources.Find(unitId))
        if (auto request = resource->ExtractTransitCallRequestObject())
            return request;
    // The search key is a temporary request that carries only the unit id.
    return m_requestQueue.RemoveQueuedItem(CCallRequest(unitId));
}

// Binds an incoming call to the unit's own request, so that the call ends through
// ProcessCallNotification like an outgoing one. The unit is found by the caller's number; an
// unknown number or a unit without a resource returns at once and leaves the notification
// unchanged.
CCallSchedulerThread::EIncomingBinding CCallSchedulerThread::NotifyIncomingCall(const std::string& callerNumber,
                                                                                CCallNotification& notification)
{
    CVehicleCollection* vehicles = m_vehicles;
    const std::string unitId = vehicles ? vehicles->GetVehicleIdWithPhoneNumber(callerNumber) : std::string();
    if (unitId.empty() || !m_resources.Find(unitId))
        return EIncomingBinding::NoSuchUnit;
    // A steady clock is used so that corrections of the system time neither shorten nor stretch
    // the wait. Time spent waiting for the lock below counts too.
    const auto deadline = std::chrono::steady_clock::now() + m_incomingBindTimeout;
    Section section(m_schedulingLock);
    std::unique_ptr<CCallRequest> request;
    // The request is looked for before the deadline is tested, so one that is at hand is bound
    // even with a timeout of zero.
    while (!(request = TakeRequestOfUnit(unitId))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            section.Afterwards([unitId] {
                CLog::AddToLog(CLog::Warning, "Incoming call from unit %s not bound: its call request did not come back",
                               unitId.c_str());
            });
            // Replaces the initial state, so the ended call shows that it was never bound to a
            // request.
            notification.SetCompletionState(
                static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(kUnboundIncomingCompletion));
            return EIncomingBinding::TimedOut;
        }
        // The request is out in another call: let its notification come back.
        section.Unlock();
        platform::UserServices().PumpMessages();
        std::this_thread::sleep_for(kIncomingBindTurn);
        section.Relock();
    }
    request->SetServicingComPort(notification.GetUsedCommPortString());
    request->UpdateTimeBasedPriority(CClock::GetEpochDateTime(), 0);
    // From here the notification owns the request, and ProcessCallNotification hands it back to
    // the resource when the call has ended.
    notification.SetRequest(std::move(request));
    return EIncomingBinding::Bound;
}

// ---- units, schedules, map ----

void CCallSchedulerThread::SetResourceLiveness(const std::string& unitId, bool live)
{
    auto resource = m_resources.Find(unitId);
    if (!resource)
        return;
    // May be null, and is passed on as null, when the unit has no schedule to be found.
    const std::unique_ptr<CLogSchedule> schedule = ScheduleOf(*resource);
    resource->SetResourceLiveness(live, schedule.get());
}

void CCallSchedulerThread::NotifyVehicleCollectionChanged(CVehicleCollection* vehicles)
{
    // The resources are brought up to date before windows are told, so a window that reacts finds
    // the new state.
    m_resources.NotifyVehicleCollectionChanged(vehicles);
    SendWindowsMessage(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>());
}

CResourceCollection::EditOutcome CCallSchedulerThread::NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& vehicle)
{
    CVehicleCollection* vehicles = m_vehicles;
    if (!vehicle)
        return CResourceCollection::EditOutcome::UnknownUnit;
    const std::string unitId = vehicle->GetUniqueId();
    // A copy of the unit as stored before the edit; without it there would be nothing to compare
    // the new settings with.
    std::unique_ptr<CVehicle> stored = vehicles ? vehicles->GetVehicleCopyWithId(unitId) : nullptr;
    if (!stored) {
        DebugDumpToDiagnostics(
            "CCallSchedulerThread::NotifySingleVehicleUpdated() Error getting CVEhicle for " + unitId,
            eDiagRecordsSent);
        return CResourceCollection::EditOutcome::UnknownUnit;
    }
    // Compared and copied before the update, which receives the vehicle by reference to its owning
    // pointer and may leave it empty.
    const bool scheduleChanged = stored->GetLogScheduleName() != vehicle->GetLogScheduleName();
    const std::string newSchedule = vehicle->GetLogScheduleName();
    const auto outcome = m_resources.NotifySingleVehicleUpdate(vehicle);
    // The next call time is worked out again only when the edit went through and names another
    // schedule; other edits keep the call already planned.
    if (outcome != CResourceCollection::EditOutcome::Done || !scheduleChanged)
        return outcome;
    auto resource = m_resources.Find(unitId);
    CLogScheduleCollection* schedules = m_schedules;
    const std::unique_ptr<CLogSchedule> schedule = schedules ? schedules->GetScheduleCopy(newSchedule) : nullptr;
    if (resource) {
        resource->ResetNextCallTime(schedule.get());
        SendWindowsMessage(
            platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(resource->GetScheduleView(schedule.get())));
    }
    return outcome;
}

void CCallSchedulerThread::NotifyScheduleChanged(const std::string& scheduleName)
{
    CLogScheduleCollection* schedules = m_schedules;
    const std::unique_ptr<CLogSchedule> schedule = schedules ? schedules->GetScheduleCopy(scheduleName) : nullptr;
    // A name that is no longer in the collection is treated as a deleted schedule, and so is the
    // case without any collection.
    if (schedule)
        m_resources.NotifyScheduleChanged(*schedule);
    else
        m_resources.NotifyScheduleDeleted(scheduleName);
}

// Gives -1 when no resource has this id, otherwise the resource's own answer; the two map calls
// below follow the same rule.
long CCallSchedulerThread::CentreMapOnResource(const std::string& unitId, long mode)
{
    auto resource = m_resources.Find(unitId);
    return resource ? resource->CentreMapOnResource(mode) : -1;
}

long CCallSchedulerThread::SelectResourceInMap(const std::string& unitId)
{
    auto resource = m_resources.Find(unitId);
    return resource ? resource->SelectResourceInMap() : -1;
}

long CCallSchedulerThread::ProvideMapWithTrackStyle(const std::string& unitId)
{
    auto resource = m_resources.Find(unitId);
    return resource ? resource->ProvideMapWithTrackStyle() : -1;
}

// An unknown unit gives -1, which keeps it apart from a unit with no unread messages.
int CCallSchedulerThread::GetVehicleUnreadInCabMsgCount(const std::string& unitId) const
{
    auto resource = m_resources.Find(unitId);
    return resource ? resource->GetUnreadInCabMsgCount() : -1;
}

// The result tells whether the unit exists, not whether its unread count changed.
bool CCallSchedulerThread::NotifyOneInCabMsgHasBeenRead(const std::string& unitId)
{
    auto resource = m_resources.Find(unitId);
    if (resource)
        resource->NotifyOneInCabMsgHasBeenRead();
    return resource != nullptr;
}

bool CCallSchedulerThread::NotifyNewInCabMsgIsUnread(const std::string& unitId)
{
    auto resource = m_resources.Find(unitId);
    if (resource)
        resource->NotifyNewInCabMsgIsUnread();
    return resource != nullptr;
}

bool CCallSchedulerThread::HideUnitOnMap(const std::string& unitId)
{
    CVehicleCollection* vehicles = m_vehicles;
    const CVehicle* unit = vehicles ? vehicles->GetVehicleWithId(unitId) : nullptr;
    auto resource = m_resources.Find(unitId);
    // Both the vehicle and its resource are needed; if one is missing, the hidden flag stays as it
    // was.
    if (unit == nullptr || !resource)
        return false;
    // Switches the flag over, so a second call for the same unit undoes the first. The new state
    // is stored before the map is updated.
    resource->SetHideUnitOnMap(!resource->IsUnitHiddenOnMap());
    resource->HideUnitOnMap(*unit);
    return true;
}

}  // namespace drevant
