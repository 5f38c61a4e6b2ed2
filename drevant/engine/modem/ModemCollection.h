// Every modem thread of the back end: one thread per active COM port of the
// machine, with the settings of every modem ever configured (one per port),
// the call-back roles, the switch between binary and ASCII transfer, the
// restart of a modem after a problem and the settings' place in the
// document.
//
// Invariants:
// - A port has at most one thread and at most one stored settings object;
//   only ports of the machine's port table (1 to 254) can have either.
// - At most one running thread has the emergency role and at most one the
//   low-priority call-back role; every running thread has at least one
//   role. Every thread knows the telephone numbers of those two channels.
// - A thread that does not start never ends the program: the user is told,
//   an event is raised, and the port stays inactive.
// - The port table holds every port the machine has a name for, whether its
//   device is there or not: the settings of a port are the user's and are
//   kept while its device is away.
// - A port that is to be active while its device is away (absent at start,
//   unplugged while running) awaits its device: it has no thread, so no
//   call is made on it, and its settings stay active. The restarter's
//   thread looks for the device every kDeviceCheckInterval and starts the
//   port's modem when the device is back; taking the port off ends the
//   wait.
//
// A modem that reset after an error is restarted by the restarter's thread
// (the window that hears of it only hands it over): the old thread is taken
// out of the table, waited for and kept aside (retired) until the window has
// let go of it, then a new one starts. A port whose thread is starting is
// reserved: nobody else starts one there meanwhile.
//
// Locks: the collection lock (re-entrant) guards the thread table, the
// reservations and the retired threads; it is held by deactivation and the
// look-ups, and briefly by activation, never while a thread starts; the
// modem threads never take it (they reach the collection only through the
// window). The settings
// lock guards the stored settings only and is never held while calling out,
// so the port-opened signal, which arrives on any thread, cannot wait for a
// deactivation that waits for that thread.
#pragma once

#include "drevant/engine/modem/ModemRestarter.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/engine/modem/ModemThread.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/signals/SigSlot.h"

#include <array>
#include <atomic>
#include <chrono>
#include <set>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CArchive;

namespace drevant {

// What every modem thread is given besides its settings.
struct ModemThreadPeers {
    ModemQueues queues;
    IModemBackEnd* backEnd = nullptr;
    CResourceCollection* resources = nullptr;
};

// Window messages of the collection.
enum EModemCollectionMessage : std::uint32_t {
    kMsgModemsDeactivated = platform::WM_APP_ALL_MODEMS_DEACTIVATED,  // both parameters 0
    kMsgModemPortInUse = platform::WM_APP_MODEM_SETTINGS_CHANGED,     // payload: the port's stored settings
};

class CModemCollection {
public:
    using ThreadFactory = std::function<std::unique_ptr<CModemThread>(
        const CBaseModemInfo& settings, const ModemThreadPeers& peers, bool binaryTransfer, unsigned specialMode)>;

    static constexpr unsigned kNormalDataCalls = 0;
    static constexpr unsigned kSpotLocationMode = 4;
    static constexpr int kThreadSlots = 256;
    static constexpr int kHighestPort = CBaseModemInfo::kNone - 1;
    static constexpr DWORD kEndWaitStepMs = 50;
    static constexpr int kEndWaitSteps = 4800;  // 240 s
    static constexpr std::chrono::seconds kDeviceCheckInterval {2};

    static constexpr const char* kStartupErrorLog =
        "CModemCollection::ActivateModem() Modem Startup Error - Thread not started";
    static constexpr const char* kStartupErrorText = "Modem Startup Error - Thread not started";
    static constexpr const char* kStartupErrorCaption = "Thread Error";
    static constexpr const char* kShutdownFaultText =
        "Fault, shutting down modem. Please report to Technical Support";
    static constexpr const char* kEmergencyConflictText =
        "One modem is already set up to accept emergency incoming calls.\nOnly one emergency channel is permitted.";
    static constexpr const char* kLowPriorityConflictText =
        "One modem is already set up to accept low priority incoming calls.\nOnly one low priority channel is "
        "permitted.";
    static constexpr const char* kIdentifierConflictText = "Port identifier is not unique.";
    static constexpr const char* kNumberConflictText = "Modem Phone Number is in use on another modem.";

    // The special mode of threads created from now on: 0 normal data calls,
    // 1 to 7 the special modem modes.
    static std::atomic<unsigned> s_uiSpecialConditions;
    static void ForceNewModemThreadsToSpotLocationMode() { s_uiSpecialConditions = kSpotLocationMode; }
    static void ForceNewModemThreadsToNormalDataCallMode() { s_uiSpecialConditions = kNormalDataCalls; }

    // The serial ports the machine has a name for, ascending, their devices
    // there or not.
    static std::vector<unsigned> MachinePorts();
    // The thread the collection normally creates: the special-mode thread in
    // a special mode, else the GSM thread.
    static std::unique_ptr<CModemThread> CreateModemThread(const CBaseModemInfo& settings,
                                                           const ModemThreadPeers& peers, bool binaryTransfer,
                                                           unsigned specialMode);

    // Starts no thread: threads start when the document loads or on the
    // user's command. `ports` is the machine's port table (a port's row is
    // its index); ports outside 1 to 254 are left out.
    CModemCollection(const ModemThreadPeers& peers, bool asciiTransfer, bool spotLocationMode,
                     std::vector<unsigned> ports = MachinePorts(), ThreadFactory factory = CreateModemThread);
    ~CModemCollection();
    CModemCollection(const CModemCollection&) = delete;
    CModemCollection& operator=(const CModemCollection&) = delete;

    // ---- activation ----
    bool ActivateModem(const std::string& com, CBaseModemInfo settings);
    bool ActivateModem(int row);
    bool DeactivateModem(int row);
    bool DeactivateModem(const std::string& com);
    // Stops every thread's activity and asks the window to deactivate them.
    void DeactivateAllModems();
    void DeactivateAndResurrectAllModems();
    void SetActiveModems(const std::vector<unsigned>& ports);
    bool GetActiveModems(std::vector<unsigned>& ports) const;
    int AreAnyModemsActive() const;
    // Whether the port is to be active but waits for its device to return.
    bool IsAwaitingDevice(int port) const;
    int AreAnyOutgoingModemsActive() const;
    bool IsModemActive(const std::string& com) const;

    // ---- look-ups ----
    CModemThread* GetModem(int port) const;
    CModemThread* GetModem(const std::string& com) const;
    // The number of the port's thread (CModemThread::GetThreadNumber);
    // kThreadStarting while a thread is starting there, 0 when none.
    static constexpr std::uint64_t kThreadStarting = UINT64_MAX;
    std::uint64_t GetModemThreadNumber(int port) const;
    // The running thread's settings, or NoSettings() when the row has none.
    CBaseModemInfo GetModemInfo(int row) const;
    // The stored settings of a port, if any.
    bool GetStoredModemInfo(int port, CBaseModemInfo& settings) const;
    // The settings a modem on the port would start with: its stored ones,
    // else a new modem's.
    CBaseModemInfo GetPortSettings(int port) const;
    // Keeps edited settings of a port without a running thread for its next
    // start (whether it is to be active stays as it was).
    void StorePortSettings(const CBaseModemInfo& settings);
    std::string GetCommForRow(int row) const;
    int GetRowForComm(const std::string& com) const;
    int GetCommRowIndex(int port) const;
    const std::vector<unsigned>& GetPorts() const { return m_ports; }
    CModemThread* GetEmergencyModem() const;
    CModemThread* GetLowPriorityCallBackModem() const;
    void InformModemsAboutCallBackChannels();

    // ---- settings and problems ----
    // Warns (one box per conflict) and answers false when the edited
    // settings clash with another running thread's.
    bool CheckForGoodProperties(const CModemThread* thread, const CBaseModemInfo& settings) const;
    // Has the port's thread restarted with its stored settings when it is
    // idle; returns at once, the restart runs on the restarter's thread.
    // Called on the window's thread.
    void NotifyModemProblem(const std::string& com, bool raiseEvent);
    // The port's thread ended because its device was not there: the port
    // awaits its device. Returns at once; called on the window's thread.
    void NotifyDeviceGone(const std::string& com);
    void SetTransferModeToASCII(bool ascii);
    int IsTransferModeASCII() const { return m_bAsciiTransfer ? 1 : 0; }
    std::string GetTransferType() const;
    void SetLogMessageCacheSize(short records);

    void PreservePortProperties(const CBaseModemInfo& settings);
    void PreserveAllPortProperties();

    // Stores or loads the modem settings of the document.
    static void PersistModems(CArchive& ar, CModemCollection* collection);
    // Reads the document's modem block whole, applying nothing (so a
    // damaged document starts no modem); touches only the archive.
    static std::vector<std::unique_ptr<CBaseModemInfo>> ReadModemBlock(CArchive& ar);
    // Settings read by ReadModemBlock replace the stored ones; the active
    // ones start their modems.
    void LoadSettings(std::vector<std::unique_ptr<CBaseModemInfo>> read);

    // "COM<n>" → n, or -1 when the text is not a COM port name.
    static int PortNumberOf(const std::string& com);

private:
    CModemThread* ThreadOf(int port) const;
    std::unique_ptr<CModemThread>& SlotOf(int port);
    CBaseModemInfo StoredOrNewSettings(int port, int row) const;
    void AssignRoles(CBaseModemInfo& settings) const;
    // Under the lock: the settings a new thread on the port starts with, the
    // port reserved for it; false when the port has or is getting a thread.
    bool ReserveForStart(int port, CBaseModemInfo& settings);
    // Starts the reserved port's thread without the lock and puts it in the
    // table, or reports the failure (in the log only when quiet).
    bool StartReserved(const CBaseModemInfo& settings, bool quiet);
    void ReportStartFailure(const CBaseModemInfo& settings, bool quiet);
    // Without the lock: the reserved port, whose device is away, awaits it.
    void AwaitDevice(const CBaseModemInfo& settings);
    // The restarter's look for the awaited devices: starts the modem of
    // each port whose device is back.
    // True while a port still awaits its device.
    bool CheckAwaitedDevices();
    // The restarter's work: replaces the port's thread if it is still idle.
    void RestartModem(const std::string& com);
    // Tells the window that the port's restart left it without a thread.
    void ReportRestartFailed(int port) const;
    // Under the lock: the port's idle thread, asked to end and out of the
    // table, with the port reserved for its successor; null when it is gone
    // or busy.
    std::unique_ptr<CModemThread> TakeIdleThread(int port, CBaseModemInfo& successor);
    void Retire(std::unique_ptr<CModemThread> thread);
    // The retired threads the window has let go of, out of the collection.
    std::vector<std::unique_ptr<CModemThread>> TakeReleasedThreads();
    // Waits for the port's thread to end, pumping the caller's messages;
    // false when it did not end in time.
    bool WaitForThreadToEnd(int port, CModemThread* thread);
    CModemThread* FirstWithRole(bool CBaseModemInfo::*role) const;
    std::vector<CBaseModemInfo> StoredSettings() const;
    bool OnPortOpenedOrClosed(const int port, const bool opened);

    ModemThreadPeers m_peers;
    std::vector<unsigned> m_ports;
    ThreadFactory m_factory;
    std::array<std::unique_ptr<CModemThread>, kThreadSlots> m_threads;
    // Ports whose thread is starting, with its settings (their roles count).
    std::map<int, CBaseModemInfo> m_starting;
    // Ports awaiting their device.
    std::set<int> m_awaitingDevice;
    // Threads replaced by a restart; the window may still hold one it looked
    // up, until it next hands over a restart (then they are released).
    struct RetiredThread {
        std::unique_ptr<CModemThread> thread;
        bool released = false;
    };
    std::vector<RetiredThread> m_retired;
    mutable std::recursive_mutex m_lock;
    mutable std::mutex m_settingsLock;
    std::vector<CBaseModemInfo> m_settings;
    std::atomic<bool> m_bAsciiTransfer;
    CModemRestarter m_restarter {[this](const std::string& com) { RestartModem(com); },
                                 [this] { return CheckAwaitedDevices(); }, kDeviceCheckInterval};
    // Last, so that it is disconnected before anything it touches goes.
    CSlot2<CModemCollection, const int, const bool> m_portSlot{this, &CModemCollection::OnPortOpenedOrClosed};
};

}  // namespace drevant
