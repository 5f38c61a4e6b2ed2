/*
 * Runs one modem thread per COM port and keeps each port's settings. A port is off, starting
 * (m_starting), running (m_threads) or waiting for its device (m_awaitingDevice). ReserveForStart
 * claims a port under m_lock, then StartReserved does the slow start without that lock. Restarts
 * are requested through m_restarter, and a replaced thread stays in m_retired until a window
 * notification releases it. Methods holding m_lock call others that take it again, so it must be
 * recursive. Stored settings have their own m_settingsLock, which is taken after m_lock where both
 * are held.
 */
#include "drevant/engine/modem/ModemCollection.h"

#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/ports/SerialPort.h"
#include "drevant/engine/modem/SpecialModemThread.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"
#include "shared/serial/SerialPortDevice.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

namespace drevant {

// Shared by all collections and read when a thread is created, so a change does not reach threads
// that already run.
std::atomic<unsigned> CModemCollection::s_uiSpecialConditions {CModemCollection::kNormalDataCalls};

namespace {

void Warn(const std::string& text)
{
    platform::UserServices().MessageBox({}, text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

std::string ComName(unsigned port) { return "COM" + std::to_string(port); }

}  // namespace

std::vector<unsigned> CModemCollection::MachinePorts()
{
    std::vector<unsigned> ports;
    for (const int port : serial_ports::NamedPorts()) ports.push_back(static_cast<unsigned>(port));
    return ports;
}

std::unique_ptr<CModemThread> CModemCollection::CreateModemThread(const CBaseModemInfo& settings,
                                                                  const ModemThreadPeers& peers,
                                                                  bool binaryTransfer, unsigned specialMode)
{
    if (specialMode != kNormalDataCalls)
        return std::make_unique<CSpecialModemThread>(settings, peers.queues, peers.backEnd, peers.resources,
                                                     binaryTransfer, specialMode);
    return std::make_unique<CBaseGSMThread>(settings, peers.queues, peers.backEnd, peers.resources,
                                            binaryTransfer);
}

CModemCollection::CModemCollection(const ModemThreadPeers& peers, bool asciiTransfer, bool spotLocationMode,
                                   std::vector<unsigned> ports, ThreadFactory factory)
    : m_peers(peers), m_factory(std::move(factory)), m_bAsciiTransfer(asciiTransfer)
{
    for (unsigned port : ports) {
        // Rows count the ports that are kept: a list of 1, 0, 3 gives COM1 row 0 and COM3 row 1.
        if (port >= 1 && port <= static_cast<unsigned>(kHighestPort))
            m_ports.push_back(port);
        else
            CLog::AddToLog(CLog::Warning, "CModemCollection: COM%u cannot hold a modem and is left out", port);
    }
    if (spotLocationMode)
        ForceNewModemThreadsToSpotLocationMode();
    else
        ForceNewModemThreadsToNormalDataCallMode();
    CSerialPortDevice::ConnectPortOpenHandler(m_portSlot, CBaseSignal::s_byDefaultPriority);
}

CModemCollection::~CModemCollection()
{
    // Stopped first, so that no restart puts a new thread into the table while the modems are
    // being ended.
    m_restarter.Stop();
    DeactivateAllModems();
    // Threads the window did not deactivate end here: asked to end, each
    // finishes a call in progress first.
    std::lock_guard lock(m_lock);
    // All threads are asked to end before the first is destroyed, so they finish side by side
    // instead of one after the other.
    for (auto& thread : m_threads)
        if (thread) thread->TerminateThread();
    for (auto& thread : m_threads) thread.reset();
    m_retired.clear();
}

// ---------------------------------------------------------------------------
// Look-ups

int CModemCollection::PortNumberOf(const std::string& com)
{
    // Accepts "COM" followed by digits up to the end of the text: "COM12" gives 12, while "COM",
    // "COM5x" and "COM0" give -1. The look-ups below treat -1 as a port without a thread or row.
    if (com.size() <= 3 || com.compare(0, 3, "COM") != 0) return -1;
    int port = 0;
    const char* end = com.data() + com.size();
    const auto [last, error] = std::from_chars(com.data() + 3, end, port);
    if (error != std::errc() || last != end || port < 1 || port > kThreadSlots) return -1;
    return port;
}

// The lock ends with this call, but the pointer does not: callers in this class that use the
// thread hold m_lock themselves for as long as they do.
CModemThread* CModemCollection::ThreadOf(int port) const
{
    std::lock_guard lock(m_lock);
    return port >= 1 && port <= kThreadSlots ? m_threads[port - 1].get() : nullptr;
}

// Slots count from 0 and ports from 1, so COM1 is slot 0. The caller holds m_lock and passes a
// port in range; at() throws for others.
std::unique_ptr<CModemThread>& CModemCollection::SlotOf(int port) { return m_threads.at(port - 1); }

CModemThread* CModemCollection::GetModem(int port) const { return ThreadOf(port); }
CModemThread* CModemCollection::GetModem(const std::string& com) const { return ThreadOf(PortNumberOf(com)); }
std::uint64_t CModemCollection::GetModemThreadNumber(int port) const
{
    std::lock_guard lock(m_lock);
    if (const CModemThread* thread = ThreadOf(port)) return thread->GetThreadNumber();
    // A port that is starting or awaiting its device has no thread yet, but is told apart from one
    // that is off, which gives 0.
    return m_starting.count(port) != 0 || m_awaitingDevice.count(port) != 0 ? kThreadStarting : 0;
}

bool CModemCollection::IsModemActive(const std::string& com) const { return GetModem(com) != nullptr; }

bool CModemCollection::IsAwaitingDevice(int port) const
{
    std::lock_guard lock(m_lock);
    return m_awaitingDevice.count(port) != 0;
}

int CModemCollection::GetCommRowIndex(int port) const
{
    const auto found = std::find(m_ports.begin(), m_ports.end(), static_cast<unsigned>(port));
    return found == m_ports.end() || port < 1 ? -1 : static_cast<int>(found - m_ports.begin());
}

int CModemCollection::GetRowForComm(const std::string& com) const { return GetCommRowIndex(PortNumberOf(com)); }

std::string CModemCollection::GetCommForRow(int row) const
{
    // A row outside the list gives an empty name, which PortNumberOf turns into -1; GetModemInfo
    // therefore ends at NoSettings for such a row.
    return row >= 0 && row < static_cast<int>(m_ports.size()) ? ComName(m_ports[row]) : std::string();
}

CBaseModemInfo CModemCollection::GetModemInfo(int row) const
{
    std::lock_guard lock(m_lock);
    const CModemThread* thread = ThreadOf(PortNumberOf(GetCommForRow(row)));
    return thread ? thread->GetModemInfo() : CBaseModemInfo::NoSettings();
}

bool CModemCollection::GetStoredModemInfo(int port, CBaseModemInfo& settings) const
{
    // The result is copied out under the lock. On false the caller's settings are left untouched.
    std::lock_guard lock(m_settingsLock);
    for (const CBaseModemInfo& stored : m_settings) {
        if (stored.port == port) {
            settings = stored;
            return true;
        }
    }
    return false;
}

bool CModemCollection::GetActiveModems(std::vector<unsigned>& ports) const
{
    std::lock_guard lock(m_lock);
    ports.clear();
    // A port awaiting its device is active too: a saved document keeps it so.
    for (int index = 0; index < kThreadSlots; ++index)
        if (m_threads[index] || m_awaitingDevice.count(index + 1) != 0) ports.push_back(static_cast<unsigned>(index + 1));
    return !ports.empty();
}

int CModemCollection::AreAnyModemsActive() const
{
    // Counts running threads, without the ports awaiting a device that GetActiveModems includes.
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count_if(m_threads.begin(), m_threads.end(), [](const auto& thread) { return thread != nullptr; }));
}

int CModemCollection::AreAnyOutgoingModemsActive() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count_if(m_threads.begin(), m_threads.end(), [](const auto& thread) {
        return thread && thread->GetModemInfo().makesOutgoingCalls;
    }));
}

// The role is given as a pointer to a settings member. Slots are searched in port order, so the
// lowest port with the role wins.
CModemThread* CModemCollection::FirstWithRole(bool CBaseModemInfo::*role) const
{
    std::lock_guard lock(m_lock);
    for (const auto& thread : m_threads)
        if (thread && thread->GetModemInfo().*role) return thread.get();
    return nullptr;
}

CModemThread* CModemCollection::GetEmergencyModem() const { return FirstWithRole(&CBaseModemInfo::emergencyCallBack); }
CModemThread* CModemCollection::GetLowPriorityCallBackModem() const
{
    return FirstWithRole(&CBaseModemInfo::lowPriorityCallBack);
}

void CModemCollection::InformModemsAboutCallBackChannels()
{
    std::lock_guard lock(m_lock);
    const CModemThread* emergency = GetEmergencyModem();
    const CModemThread* lowPriority = GetLowPriorityCallBackModem();
    // Without a holder the number is empty, and passing that on withdraws a number the threads
    // were given earlier.
    const std::string emergencyNumber = emergency ? emergency->GetModemInfo().ownNumber : std::string();
    const std::string lowPriorityNumber = lowPriority ? lowPriority->GetModemInfo().ownNumber : std::string();
    for (auto& thread : m_threads) {
        if (!thread) continue;
        thread->SetEmergencyCallBackNumber(emergencyNumber);
        thread->SetLowPriorityCallBackNumber(lowPriorityNumber);
    }
}

// ---------------------------------------------------------------------------
// Activation

CBaseModemInfo CModemCollection::StoredOrNewSettings(int port, int row) const
{
    CBaseModemInfo settings;
    if (!GetStoredModemInfo(port, settings))
        settings = CBaseModemInfo(CBaseModemInfo::kNoIdentifier, {}, port, row, true, false, false);
    return settings;
}

void CModemCollection::AssignRoles(CBaseModemInfo& settings) const
{
    // Modems still starting count as holders too, or two ports started together could both take
    // the same role. The port's own entry is left out. The caller holds m_lock, since m_starting
    // is read here.
    const auto starting = [&](bool CBaseModemInfo::*role) {
        return std::any_of(m_starting.begin(), m_starting.end(),
                           [&](const auto& entry) { return entry.first != settings.port && entry.second.*role; });
    };
    if (settings.emergencyCallBack && (GetEmergencyModem() || starting(&CBaseModemInfo::emergencyCallBack)))
        settings.emergencyCallBack = false;
    if (settings.lowPriorityCallBack &&
        (GetLowPriorityCallBackModem() || starting(&CBaseModemInfo::lowPriorityCallBack)))
        settings.lowPriorityCallBack = false;
    // A modem that gave up its last role still gets work. If COM3 holds the emergency role and
    // COM5 has no other role, COM5 loses it and makes outgoing calls.
    if (!settings.HasAnyRole()) settings.makesOutgoingCalls = true;
}

bool CModemCollection::ActivateModem(const std::string& com, CBaseModemInfo settings)
{
    if (!ReserveForStart(PortNumberOf(com), settings)) return false;
    return StartReserved(settings, false);
}

// Claims the port for one start: while its entry is in m_starting, a second start of the port is
// refused. After true the caller must go on to StartReserved or erase the entry itself, or the
// port would count as starting for good.
bool CModemCollection::ReserveForStart(int port, CBaseModemInfo& settings)
{
    std::lock_guard lock(m_lock);
    const int row = GetCommRowIndex(port);
    if (row < 0 || ThreadOf(port) || m_starting.count(port) != 0) return false;
    // Blank settings ask for the stored ones; callers pass a default CBaseModemInfo for that.
    if (!settings.IsInitialised()) settings = StoredOrNewSettings(port, row);
    settings.port = port;
    settings.row = row;
    settings.active = true;
    AssignRoles(settings);
    m_starting[port] = settings;
    return true;
}

// Called without m_lock, because creating a thread and waiting for its start takes time. Each way
// out takes the port off m_starting. A missing device counts as success: the port then waits for
// it and true is returned.
bool CModemCollection::StartReserved(const CBaseModemInfo& settings, bool quiet)
{
    if (!serial_ports::DeviceExists(settings.port)) {
        AwaitDevice(settings);
        return true;
    }
    std::unique_ptr<CModemThread> thread =
        m_factory ? m_factory(settings, m_peers, !m_bAsciiTransfer, s_uiSpecialConditions.load()) : nullptr;
    // The tests run in order: a thread that could not be created or resumed is not waited for.
    const bool started = thread && thread->ResumeThread() && thread->WaitForThreadToStart() == kWaitObject0;
    {
        std::lock_guard lock(m_lock);
        m_starting.erase(settings.port);
        if (started) {
            SlotOf(settings.port) = std::move(thread);
            m_awaitingDevice.erase(settings.port);
            // A thread that ended before it was in the table (its port
            // refused, or its device gone at once) told the window while
            // the port still counted as starting, which the window sets
            // aside: it is told again now that the port is its.
            CModemThread* newcomer = ThreadOf(settings.port);
            if (newcomer->WaitForThreadToEnd(std::chrono::milliseconds(0)) == kWaitObject0)
                PostWindowsMessage(CModemThread::StateMessage(settings.row, newcomer->GetStateNumber(),
                                                              newcomer->GetStateContext()));
        }
    }
    if (!started) {
        // The failed thread is gone before the failure is reported, since the message box there
        // waits for the user.
        if (thread) thread->TerminateThread();
        thread.reset();
        ReportStartFailure(settings, quiet);
        return false;
    }
    // Told after the newcomer is in the table, so it learns the call-back numbers as well, and the
    // others learn of a role it brings.
    InformModemsAboutCallBackChannels();
    return true;
}

bool CModemCollection::ActivateModem(int row) { return ActivateModem(GetCommForRow(row), CBaseModemInfo()); }

void CModemCollection::ReportStartFailure(const CBaseModemInfo& settings, bool quiet)
{
    // The port stays inactive; its settings are kept for the user to try
    // again.
    CBaseModemInfo inactive = settings;
    inactive.active = false;
    PreservePortProperties(inactive);
    CLog::AddToLog(CLog::Warning, "%s", kStartupErrorLog);
    // Quiet leaves out the message box only; the log line and the event are still made.
    if (!quiet)
        platform::UserServices().MessageBox(kStartupErrorCaption, kStartupErrorText, platform::MessageIcon::Error,
                                            platform::MessageButtons::Ok);
    if (IEventManager* events = Services().events)
        events->NotifyBaseModemNotResponding(settings.GetComName(), COleDateTime::GetCurrentTime());
}

void CModemCollection::AwaitDevice(const CBaseModemInfo& settings)
{
    const int port = settings.port;
    bool first = false;
    {
        std::lock_guard lock(m_lock);
        m_starting.erase(port);
        // False when the port was waiting already, as when the user activates it again; the log
        // line is then not repeated.
        first = m_awaitingDevice.insert(port).second;
    }
    // The user's own settings stay as stored (the roles a start would have
    // given up to other modems are not lost); only "to be active" is set.
    CBaseModemInfo kept;
    if (!GetStoredModemInfo(port, kept)) kept = settings;
    kept.row = settings.row;
    kept.active = true;
    PreservePortProperties(kept);
    if (first)
        CLog::AddToLog(CLog::Info, "CModemCollection: the device of %s (%s) is not there; its modem starts when it is back",
                       settings.GetComName().c_str(), serial_ports::DevicePath(port).c_str());
    PostWindowsMessage(CModemThread::StateMessage(settings.row, CModemThread::kDeviceAbsent, {}));
    m_restarter.Watch();
}

// Starts the modems whose devices have come back. Returns true while some port still waits, so the
// caller knows whether to look again.
bool CModemCollection::CheckAwaitedDevices()
{
    std::set<int> awaited;
    {
        std::lock_guard lock(m_lock);
        // Works on a copy because StartReserved runs without the lock and itself changes the set.
        awaited = m_awaitingDevice;
    }
    for (const int port : awaited) {
        if (m_restarter.IsStopping()) break;
        if (!serial_ports::DeviceExists(port)) continue;
        CBaseModemInfo settings;
        {
            std::lock_guard lock(m_lock);
            // Taken off meanwhile, or started by other means.
            if (m_awaitingDevice.count(port) == 0 || !ReserveForStart(port, settings)) continue;
            // Under the same lock as the reservation, so the port goes from waiting to starting
            // with no moment in between at which it looks off.
            m_awaitingDevice.erase(port);
        }
        CLog::AddToLog(CLog::Info, "CModemCollection: the device of %s is back; its modem starts",
                       settings.GetComName().c_str());
        StartReserved(settings, false);
    }
    std::lock_guard lock(m_lock);
    return !m_awaitingDevice.empty();
}

// Asks for a restart only if the thread now at the port has lost its device, so a late notice
// about a thread already replaced does nothing more than release the retired ones.
void CModemCollection::NotifyDeviceGone(const std::string& com)
{
    {
        std::lock_guard lock(m_lock);
        for (RetiredThread& retired : m_retired) retired.released = true;
        const CModemThread* thread = GetModem(com);
        if (!thread || !thread->HasLostDevice()) return;
    }
    m_restarter.Request(com);
}

CBaseModemInfo CModemCollection::GetPortSettings(int port) const
{
    std::lock_guard lock(m_lock);
    CBaseModemInfo settings = StoredOrNewSettings(port, GetCommRowIndex(port));
    settings.port = port;
    settings.row = GetCommRowIndex(port);
    return settings;
}

void CModemCollection::StorePortSettings(const CBaseModemInfo& settings)
{
    CBaseModemInfo kept = settings;
    CBaseModemInfo stored;
    // The active flag comes from what is stored, not from the caller: editing settings cannot turn
    // a port on or off. With nothing stored it is false.
    kept.active = GetStoredModemInfo(settings.port, stored) && stored.active;
    PreservePortProperties(kept);
}

bool CModemCollection::DeactivateModem(int row) { return DeactivateModem(GetCommForRow(row)); }

// True means a thread was there and has ended. A port that was just waiting for its device gives
// false, although it is off afterwards.
bool CModemCollection::DeactivateModem(const std::string& com)
{
    // Held through the wait below. Messages handled meanwhile on this same thread may call in
    // again, which the recursive lock allows.
    std::lock_guard lock(m_lock);
    const int port = PortNumberOf(com);
    bool ended = false;
    if (m_awaitingDevice.erase(port) != 0) {
        // Nothing runs there: the wait ends, and the port is off.
        CBaseModemInfo settings;
        if (GetStoredModemInfo(port, settings)) {
            settings.active = false;
            PreservePortProperties(settings);
        }
    }
    if (CModemThread* thread = ThreadOf(port)) {
        CBaseModemInfo settings = thread->GetModemInfo();
        settings.active = false;
        thread->SetModemInfo(settings);
        // Stored as inactive before the wait, so the choice is kept even if the thread does not
        // end in time.
        PreservePortProperties(settings);
        thread->TerminateThreadNow();
        ended = WaitForThreadToEnd(port, thread);
        if (ended) {
            SlotOf(port).reset();
        } else {
            // Left in the table, still asked to end: a later deactivation
            // waits for it again.
            Warn(kShutdownFaultText);
        }
    }
    // Runs in each case, so the remaining modems drop the number of a call-back modem that has
    // just gone.
    InformModemsAboutCallBackChannels();
    return ended;
}

bool CModemCollection::WaitForThreadToEnd(int port, CModemThread* thread)
{
    // Waits in short steps and handles window messages between them, so the window goes on working
    // for the whole wait of kEndWaitSteps times kEndWaitStepMs.
    for (int step = 0; step < kEndWaitSteps; ++step) {
        if (thread->WaitForThreadToEnd(std::chrono::milliseconds(kEndWaitStepMs)) == kWaitObject0) return true;
        // After pumping, the thread may have been destroyed, so the pointer is compared before it
        // is used again.
        NOrbelGlobals::PeekAndPump();
        // A deactivation run while the messages were pumped took it already.
        if (ThreadOf(port) != thread) return true;
    }
    return false;
}

void CModemCollection::DeactivateAllModems()
{
    {
        std::lock_guard lock(m_lock);
        for (auto& thread : m_threads)
            if (thread) thread->PreventAnyFurtherActivity();
    }
    // Sent after m_lock is released: the window answers by deactivating modems, which needs that
    // lock, possibly on another thread.
    SendWindowsMessage(platform::MakeMessage<kMsgModemsDeactivated>());
}

void CModemCollection::DeactivateAndResurrectAllModems()
{
    std::vector<unsigned> ports;
    // Listed before anything is ended. Ports awaiting a device are in the list too, so they go
    // back to waiting if it is still missing.
    GetActiveModems(ports);
    DeactivateAllModems();
    // The window deactivates what it shows; without a window (or with one
    // that missed a port) the collection finishes the job itself.
    for (unsigned port : ports)
        if (ThreadOf(static_cast<int>(port))) DeactivateModem(ComName(port));
    SetActiveModems(ports);
}

void CModemCollection::SetActiveModems(const std::vector<unsigned>& ports)
{
    // Blank settings make each port start with its stored ones.
    for (unsigned port : ports) ActivateModem(ComName(port), CBaseModemInfo());
}

// ---------------------------------------------------------------------------
// Settings and problems

bool CModemCollection::CheckForGoodProperties(const CModemThread* thread, const CBaseModemInfo& settings) const
{
    // Conflicts are gathered under the lock and shown after it, so m_lock is not held while the
    // user reads the boxes. Only running modems are compared, and the thread being edited is left
    // out.
    std::vector<const char*> conflicts;
    {
        std::lock_guard lock(m_lock);
        for (const auto& other : m_threads) {
            if (!other || other.get() == thread) continue;
            const CBaseModemInfo theirs = other->GetModemInfo();
            if (settings.emergencyCallBack && theirs.emergencyCallBack) conflicts.push_back(kEmergencyConflictText);
            if (settings.lowPriorityCallBack && theirs.lowPriorityCallBack)
                conflicts.push_back(kLowPriorityConflictText);
            if (settings.identifier == theirs.identifier) conflicts.push_back(kIdentifierConflictText);
            if (!settings.ownNumber.empty() && settings.ownNumber == theirs.ownNumber)
                conflicts.push_back(kNumberConflictText);
        }
    }
    for (const char* text : conflicts) Warn(text);
    return conflicts.empty();
}

void CModemCollection::NotifyModemProblem(const std::string& com, bool raiseEvent)
{
    {
        std::lock_guard lock(m_lock);
        // The window is between two of its messages: it holds no thread it
        // looked up before, so the retired ones may go.
        for (RetiredThread& retired : m_retired) retired.released = true;
        const CModemThread* thread = GetModem(com);
        // A modem that is busy, or no longer there, is left alone: neither the event nor the
        // restart follows.
        if (!thread || !thread->IsModemWaitingForCallRequest()) return;
    }
    if (raiseEvent)
        if (IEventManager* events = Services().events)
            events->NotifyBaseModemNotResponding(com, COleDateTime::GetCurrentTime());
    m_restarter.Request(com);
}

void CModemCollection::RestartModem(const std::string& com)
{
    // Threads retired by earlier restarts end here, off the window's thread.
    {
        // The threads are destroyed at the end of this small block, after TakeReleasedThreads has
        // let go of m_lock, so a slow end does not hold up other users of the table.
        const auto released = TakeReleasedThreads();
    }
    const int port = PortNumberOf(com);
    CBaseModemInfo successor;
    std::unique_ptr<CModemThread> old;
    {
        std::lock_guard lock(m_lock);
        // Takes the old thread out and reserves the port for its successor in one step under the
        // lock, so no other start can slip in between. Null means that the modem was busy, missing
        // or already starting, and nothing was changed.
        old = TakeIdleThread(port, successor);
    }
    if (!old) return;
    // The old thread has left the table, so the other modems stop giving out its call-back number
    // while it ends.
    InformModemsAboutCallBackChannels();
    const auto endWait = std::chrono::milliseconds(static_cast<long long>(kEndWaitStepMs) * kEndWaitSteps);
    const bool ended = old->WaitForThreadToEnd(endWait) == kWaitObject0;
    // Retired, not destroyed, because the window may still hold a pointer it got from GetModem.
    Retire(std::move(old));
    if (!ended || m_restarter.IsStopping()) {
        // Still holding its port (or the program closing): no successor.
        {
            std::lock_guard lock(m_lock);
            // Gives back the reservation made by TakeIdleThread, so the port can be started again
            // later.
            m_starting.erase(port);
        }
        if (!ended && !m_restarter.IsStopping()) Warn(kShutdownFaultText);
        ReportRestartFailed(port);
        return;
    }
    // A device that is still missing is no failure here: StartReserved parks the port and returns
    // true.
    if (!StartReserved(successor, m_restarter.IsStopping())) ReportRestartFailed(port);
}

void CModemCollection::ReportRestartFailed(int port) const
{
    // While the port was restarting, the window set aside what the old
    // thread said of its end; this says it for the port.
    PostWindowsMessage(CModemThread::StateMessage(GetCommRowIndex(port), CModemThread::kShutDownBySelf, {}));
}

// The caller holds m_lock. A thread may be taken when it waits for a call request or has lost its
// device; a call in progress is not cut off.
std::unique_ptr<CModemThread> CModemCollection::TakeIdleThread(int port, CBaseModemInfo& successor)
{
    CModemThread* thread = ThreadOf(port);
    if (!thread || (!thread->IsModemWaitingForCallRequest() && !thread->HasLostDevice()) ||
        m_starting.count(port) != 0)
        return nullptr;
    CBaseModemInfo settings = thread->GetModemInfo();
    settings.active = false;
    thread->SetModemInfo(settings);
    // Must come before ReserveForStart, which is given blank settings and so reads the stored ones
    // for the successor.
    PreservePortProperties(settings);
    thread->TerminateThread();
    // The slot is emptied before the reservation: ReserveForStart refuses a port that has a
    // thread, and AssignRoles would see the old thread as holder and take its roles from the
    // successor.
    std::unique_ptr<CModemThread> old = std::move(SlotOf(port));
    successor = CBaseModemInfo();
    ReserveForStart(port, successor);
    return old;
}

void CModemCollection::Retire(std::unique_ptr<CModemThread> thread)
{
    std::lock_guard lock(m_lock);
    // Starts unreleased; the next NotifyModemProblem or NotifyDeviceGone marks it as released.
    m_retired.push_back({std::move(thread), false});
}

// Hands the threads to the caller instead of ending them here, so that their destructors run
// without m_lock.
std::vector<std::unique_ptr<CModemThread>> CModemCollection::TakeReleasedThreads()
{
    std::vector<std::unique_ptr<CModemThread>> released;
    std::lock_guard lock(m_lock);
    for (RetiredThread& retired : m_retired)
        if (retired.released) released.push_back(std::move(retired.thread));
    // Moving a thread out left its entry null, which is how the entries to drop are found.
    std::erase_if(m_retired, [](const RetiredThread& retired) { return !retired.thread; });
    return released;
}

void CModemCollection::SetTransferModeToASCII(bool ascii)
{
    // exchange returns the old mode, so setting the same mode again restarts nothing. A real
    // change needs new threads, because the mode is given to a thread when it is created.
    if (m_bAsciiTransfer.exchange(ascii) == ascii) return;
    DeactivateAndResurrectAllModems();
}

std::string CModemCollection::GetTransferType() const
{
    std::string type = m_bAsciiTransfer ? "ASCII" : "Binary";
    // Normal data calls give the bare name; a special mode adds its number, in the form "ASCII:
    // 7".
    if (const unsigned special = s_uiSpecialConditions.load(); special != kNormalDataCalls)
        type += ": " + std::to_string(special);
    return type;
}

void CModemCollection::SetLogMessageCacheSize(short records)
{
    std::lock_guard lock(m_lock);
    for (auto& thread : m_threads)
        if (thread) thread->SetLoggingMessageCacheSize(records);
}

void CModemCollection::PreservePortProperties(const CBaseModemInfo& settings)
{
    std::lock_guard lock(m_settingsLock);
    // Keeps at most one entry per port: a known port is overwritten and a new one is added at the
    // end.
    const auto same = std::find_if(m_settings.begin(), m_settings.end(),
                                   [&](const CBaseModemInfo& stored) { return stored.port == settings.port; });
    if (same != m_settings.end()) {
        // Whether the port is open is the port's state, not the settings'.
        const bool inUse = same->inUse;
        *same = settings;
        same->inUse = inUse;
    } else
        m_settings.push_back(settings);
}

void CModemCollection::PreserveAllPortProperties()
{
    // PreservePortProperties takes m_settingsLock inside this lock. Keep that order: taking m_lock
    // while holding m_settingsLock could deadlock with this method.
    std::lock_guard lock(m_lock);
    for (const auto& thread : m_threads)
        if (thread) PreservePortProperties(thread->GetModemInfo());
}

std::vector<CBaseModemInfo> CModemCollection::StoredSettings() const
{
    std::lock_guard lock(m_settingsLock);
    return m_settings;
}

bool CModemCollection::OnPortOpenedOrClosed(const int port, const bool opened)
{
    CBaseModemInfo changed;
    {
        std::lock_guard lock(m_settingsLock);
        const auto stored = std::find_if(m_settings.begin(), m_settings.end(),
                                         [&](const CBaseModemInfo& settings) { return settings.port == port; });
        if (stored == m_settings.end()) return false;
        stored->inUse = opened;
        // Copied because the entry may move or go once the lock is released; the message below is
        // sent without the lock, so its receiver can read the settings.
        changed = *stored;
    }
    SendWindowsMessage(platform::MakeMessage<kMsgModemPortInUse>(changed));
    return false;  // other listeners hear of it too
}

// ---------------------------------------------------------------------------
// The document

void CModemCollection::PersistModems(CArchive& ar, CModemCollection* collection)
{
    // The block is a count followed by that many settings objects. Without a collection a count of
    // 0 is written, so the block can still be read back.
    if (ar.IsStoring()) {
        std::vector<CBaseModemInfo> settings;
        if (collection) {
            // Running threads hold the current settings, so these are copied into the store before
            // it is written.
            collection->PreserveAllPortProperties();
            settings = collection->StoredSettings();
        }
        ar << static_cast<std::uint32_t>(settings.size());
        for (const CBaseModemInfo& stored : settings) ar.WriteObject(&stored);
        return;
    }
    // Read even when there is no collection to take it, so that the archive stands at the data
    // after the block.
    std::vector<std::unique_ptr<CBaseModemInfo>> read = ReadModemBlock(ar);
    if (collection) collection->LoadSettings(std::move(read));
}

std::vector<std::unique_ptr<CBaseModemInfo>> CModemCollection::ReadModemBlock(CArchive& ar)
{
    std::uint32_t count = 0;
    ar >> count;
    std::vector<std::unique_ptr<CBaseModemInfo>> read;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::unique_ptr<CBaseModemInfo> settings;
        ar >> settings;
        // Null objects are kept here to match the count; LoadSettings skips them.
        read.push_back(std::move(settings));
    }
    return read;
}

void CModemCollection::LoadSettings(std::vector<std::unique_ptr<CBaseModemInfo>> read)
{
    {
        std::lock_guard lock(m_settingsLock);
        // Cleared in a block of its own, since the calls below take m_settingsLock themselves and
        // ActivateModem takes m_lock before it.
        m_settings.clear();
    }
    for (const auto& settings : read) {
        if (!settings) continue;
        const int row = GetCommRowIndex(settings->port);
        if (row < 0) {
            CLog::AddToLog(CLog::Info, "CModemCollection: settings of %s dropped: this machine has no name for that port",
                           settings->GetComName().c_str());
            continue;
        }
        // The saved row belongs to the port list at the time of saving; with other ports present
        // now, the same port may have another row.
        settings->row = row;
        // The saved flag says nothing of the port now; OnPortOpenedOrClosed sets it when the port
        // is really opened.
        settings->inUse = false;
        PreservePortProperties(*settings);
        // Stored first, then started, so the settings are kept even if the start fails or the
        // device is missing. A port that already runs a modem is refused by ReserveForStart and
        // keeps its thread.
        if (settings->active) ActivateModem(settings->GetComName(), *settings);
    }
}

}  // namespace drevant
