// The modem thread's machine: idle, call set-up, dialling, hang-up and the
// data-call session.
#include "drevant/engine/modem/ModemThread.h"

#include "comms/messages/CallBackRecords.h"
#include "comms/messages/CallControlRecords.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/SessionRecords.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace drevant {
namespace {

// Completion codes of the calls.
enum ECompletion : int {
    // SetCompletion casts these values to NPhoneGlobals::E_OutboundCallCompletionType, so each
    // number has to agree with that enum. SendSynchro also passes rejection results of the sync
    // straight to Fail as completion codes, without going through a name from this list.
    kNotResponding = 0, kRemoteNotResponding = 1, kNoCarrier = 2, kBadConnect = 3, kSynchroNotReceived = 4,
    kHeaderNotReceived = 5, kHeaderInvalid = 6, kDownloadMsgInvalid = 7, kEndDownloadNotReceived = 8,
    kEndCommAckNotReceived = 9, kInvalidPhoneNumber = 10, kCallOk = 13, kCallWithDataLoss = 14,
    kStateCountNotReceived = 16, kCallBackInitNotReceived = 17, kOriginatorNotRecognised = 18,
    kIncomingEmergencyOk = 20, kIncomingOk = 21, kEmergencySpotOk = 22, kSpotOk = 23,
    kIncomingEmergencyDataLoss = 24, kIncomingDataLoss = 25, kSpotNotReceived = 26, kSpotInvalid = 27,
    kBusy = 28, kSmsLocationOk = 29, kSmsLocationFail = 30, kNoDialtone = 54, kSmsDownloadOk = 57,
    kSmsDownloadFail = 58, kCommunicationsError = 60,
};

// Means that no radix has been learned yet. While m_radix holds it, records are queued and shown
// with whatever radix they came with.
constexpr eSeqNumberRadix kUnknownRadix = static_cast<eSeqNumberRadix>(255);
constexpr std::uint16_t kRealTimeFixClass = 420;
constexpr std::uint16_t kSmsOverflowEvent = 0x2002;
constexpr const char* kEndDownloadAck = "!!!!!!!!!!";
constexpr const char* kNoCallRequestText = "ERROR - bad Call Request object";
constexpr int kMinimumValidYear = 1997;
// A shortened wait (tests scale every wait of the machine down) never drops
// below these. One that only listens and usually runs out stays short, so
// that a shortened machine stays quick; one for an answer keeps room for a
// peer on a busy machine, which may not run for a good part of a second:
// taking its late answer for none would end the thread or the call.
constexpr DWORD kMinimumScaledListenMs = 250;
constexpr DWORD kMinimumScaledAnswerMs = 1500;

// Atomic because SetWaitScale may be called on one thread while modem threads read the scale for
// their waits.
std::atomic<double> g_waitScale{1.0};

// One upload phase: its states, the stamp kind and the unit's count type.
struct UploadPhase {
    CModemThread::EState count, states, stamp;
    // Also the index into m_unitTimes, where ReceiveTimestamp leaves the unit's own time for this
    // list.
    std::uint16_t stampKind;
    CGsmStateCount::E_StateCountStateType countType;
};
// Indexed by the phase number that RunState works out from the state, so the rows must stand in
// the order of the upload states: phonebook 0, driver presets 1, geofences 2. PhaseRuns and
// BatchOf rely on the same numbers.
constexpr UploadPhase kPhases[] = {
    {CModemThread::eSendPhonebookStateCount, CModemThread::eSendPhonebookStates, CModemThread::eSendPhonebookTimestamp,
     CGsmTimeStamp::ePhonebook, CGsmStateCount::eUploadPhonebook},
    {CModemThread::eSendDriverPresetStateCount, CModemThread::eSendDriverPresetStates,
     CModemThread::eSendDriverPresetTimestamp, CGsmTimeStamp::eDriverPresets, CGsmStateCount::eUploadDriverPreset},
    {CModemThread::eSendGeofenceStateCount, CModemThread::eSendGeofenceStates, CModemThread::eSendGeofenceTimestamp,
     CGsmTimeStamp::eGeofences, CGsmStateCount::eUploadGeofence},
};
constexpr int kPhaseCount = 3;

// The time stamps the unit sends, in order.
struct TimestampRow {
    CModemThread::EState state;
    std::uint16_t kind;
    const char* name;
    const char* missing;  // the warning when no record came
};
// RunState passes the row number and ReceiveTimestamp moves on to the row below, so the order of
// the rows is the order in which the stamps are awaited.
constexpr TimestampRow kTimestamps[] = {
    {CModemThread::eReceivePhonebookTimestamp, CGsmTimeStamp::ePhonebook, "ReceivePhonebookTimestamp",
     "Error Receiving Message"},
    {CModemThread::eReceiveDriverPresetsTimestamp, CGsmTimeStamp::eDriverPresets, "ReceiveDriverPresetsTimestamp",
     "Error Receiving Message"},
    {CModemThread::eReceiveGeofenceTimestamp, CGsmTimeStamp::eGeofences, "ReceiveGeofenceTimestamp",
     "Error Receiving Message"},
};

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

// True when `a` is later than `b`; an unset `b` is earlier than any time.
bool Later(const COleDateTime& a, const COleDateTime& b)
{
    // An unset time is later than nothing, not even than another unset one, which makes two unset
    // times equal for Differ.
    if (!IsValid(a)) return false;
    // The allowance keeps two times that are apart merely by floating-point rounding from counting
    // as different.
    return !IsValid(b) || static_cast<DATE>(a) > static_cast<DATE>(b) + CClock::GetFloatingPointAllowance();
}

bool Differ(const COleDateTime& a, const COleDateTime& b) { return Later(a, b) || Later(b, a); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Format(const char* format, const std::string& a, long b = 0, long c = 0)
{
    char buffer[512];
    // Text beyond 511 characters is cut off, and the result still ends with a null.
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b, c);
    return buffer;
}

}  // namespace

static std::uint64_t NextThreadNumber()
{
    // Counts from 1. The number travels in each ModemStateContext, so that a receiver can tell two
    // thread objects apart that served the same port one after the other.
    static std::atomic<std::uint64_t> s_last {0};
    return ++s_last;
}

// Counts the redials, not the attempts: with 2 a call is dialled up to three times.
std::uint8_t CModemThread::s_bWaitForConnectMaxImmediateRedials = 2;
int CModemThread::s_iNumSessionCallFailedBeforeReset = 5;
int CModemThread::s_iNumSessionConnectFailedBeforeReset = 8;
bool CModemThread::s_bForceRetransmitOnAllMessages = false;

CModemThread::CModemThread(const CBaseModemInfo& info, ModemQueues queues, IModemBackEnd* backEnd,
                           CResourceCollection* resources, bool binaryTransfer)
    : m_info(info),
      m_threadNumber(NextThreadNumber()),
      m_strPortName(info.PortName()),
      m_queues(queues),
      m_backEnd(backEnd),
      m_resources(resources),
      m_bBinaryTransfer(binaryTransfer)
{
    const int installation = Services().settings.installationNumber;
    if (binaryTransfer)
        m_port = std::make_unique<CBinaryOrbelModem>(m_strPortName, installation);
    else
        m_port = std::make_unique<CASCIIOrbelModem>(m_strPortName, installation);
    // Points into the object that m_port owns, so it is valid just as long as m_port is not
    // replaced.
    m_layer = m_port.get();
    const std::uint32_t cache = Services().settings.logMessageCache;
    m_logThread = std::make_unique<CModemLogThread>(&m_logQueue, queues.realTime, cache);
    m_unsequencedLogThread = std::make_unique<CUnsequencedLogThread>(&m_logQueue, queues.realTime, cache);
    for (CRTLogThread* thread : {static_cast<CRTLogThread*>(m_logThread.get()),
                                 static_cast<CRTLogThread*>(m_unsequencedLogThread.get())}) {
        // Both log threads are running before the constructor returns, so the first record the
        // machine queues already has its reader.
        thread->ResumeThread();
        thread->WaitForThreadToStart();
    }
    m_watchdog.SetRules(kWatchdogLimit);
}

CModemThread::~CModemThread()
{
    // The modem's own thread is joined first because it still queues records for the log threads
    // and waits on them. They are ended after it, and the members go when all three threads are
    // done.
    TerminateThread();
    Join();
    for (CRTLogThread* thread : {static_cast<CRTLogThread*>(m_logThread.get()),
                                 static_cast<CRTLogThread*>(m_unsequencedLogThread.get())}) {
        thread->TerminateThread();
        thread->Join();
    }
}

void CModemThread::SetMaxNumOfImmediateRedials(int redials)
{
    // The member is one byte wide, so 300 becomes 255 and -1 becomes 0 instead of wrapping round.
    s_bWaitForConnectMaxImmediateRedials = static_cast<std::uint8_t>(std::clamp(redials, 0, 255));
}
void CModemThread::SetNumFailedCallSessionsBeforeReset(int sessions)
{
    // Zero turns this limit off, and so does a negative number through the clamp, because
    // WaitForCallRequest compares only when the limit is above zero.
    s_iNumSessionCallFailedBeforeReset = std::max(sessions, 0);
}
void CModemThread::SetNumFailedConnectSessionsBeforeReset(int sessions)
{
    // Zero or less turns the limit off, by the same test in WaitForCallRequest.
    s_iNumSessionConnectFailedBeforeReset = sessions;
}
// One scale serves all modem threads and is read anew for each wait. Zero or a negative value
// falls back to 1.0.
void CModemThread::SetWaitScale(double scale) { g_waitScale = scale > 0 ? scale : 1.0; }

// The wait scaled, but never below the floor (nor above the wait itself).
static DWORD ScaledWithFloor(DWORD milliseconds, DWORD floor)
{
    // This value is a marker and not a length of time, so it has to pass unscaled.
    if (milliseconds == kNoTimeout) return milliseconds;
    // At scale 0.01 a wait of 5000 ms with a floor of 250 ms becomes max(50, 250) = 250 ms, and a
    // wait of 100 ms stays at max(1, 100) = 100 ms. At scale 1.0 the result is the wait itself.
    return std::max<DWORD>(static_cast<DWORD>(milliseconds * g_waitScale.load()), std::min(milliseconds, floor));
}

DWORD CModemThread::Scaled(DWORD milliseconds) { return ScaledWithFloor(milliseconds, kMinimumScaledListenMs); }

DWORD CModemThread::ScaledAnswer(DWORD milliseconds) { return ScaledWithFloor(milliseconds, kMinimumScaledAnswerMs); }

void CModemThread::Pause(DWORD milliseconds) const
{
    // Waiting on the event instead of sleeping lets TerminateThreadNow cut the pause short. No
    // floor applies, since no answer is expected here: 1000 ms at scale 0.01 last 10 ms.
    m_startAbandoned.Wait(std::chrono::milliseconds(static_cast<DWORD>(milliseconds * g_waitScale.load())));
}

std::string CModemThread::GetCallRequestTarget() const
{
    // The answer comes from the label, a copy with a lock of its own, and not from m_request,
    // which the modem thread may be replacing at this moment.
    std::lock_guard lock(m_requestLabelLock);
    return m_requestLabel ? m_requestLabel->target : kNoCallRequestText;
}
std::string CModemThread::GetCallRequestVehicle() const
{
    std::lock_guard lock(m_requestLabelLock);
    return m_requestLabel ? m_requestLabel->vehicle : kNoCallRequestText;
}
void CModemThread::SetRequest(std::unique_ptr<CCallRequest> request)
{
    // The label is read before the move, which leaves request empty. The lock covers the label
    // alone; m_request is used without one, so it must be touched on the modem's own thread only.
    std::optional<CallRequestLabel> label;
    if (request)
        label = CallRequestLabel{request->GetDataPhoneNumber(), request->GetId()};
    m_request = std::move(request);
    std::lock_guard lock(m_requestLabelLock);
    m_requestLabel = std::move(label);
}
ModemStateContext CModemThread::GetStateContext() const
{
    // One copy of the settings serves both role flags, so a SetModemInfo in between cannot mix old
    // and new values.
    const CBaseModemInfo settings = GetModemInfo();
    ModemStateContext context;
    context.makesOutgoingCalls = settings.makesOutgoingCalls;
    context.takesIncomingCalls = settings.emergencyCallBack || settings.lowPriorityCallBack;
    context.callTarget = GetCallRequestTarget();
    context.callUnit = GetCallRequestVehicle();
    context.thread = m_threadNumber;
    return context;
}
CBaseModemInfo CModemThread::GetModemInfo() const
{
    std::lock_guard lock(m_infoLock);
    return m_info;
}
void CModemThread::SetModemInfo(const CBaseModemInfo& info)
{
    std::lock_guard lock(m_infoLock);
    m_info = info;
}
void CModemThread::SetLoggingMessageCacheSize(short records)
{
    // Raised to at least 1 before the cast, because a negative short would turn into a huge
    // unsigned number.
    m_logThread->SetMessageCacheSize(static_cast<std::uint32_t>(std::max<short>(records, 1)));
    m_unsequencedLogThread->SetMessageCacheSize(static_cast<std::uint32_t>(std::max<short>(records, 1)));
}
void CModemThread::SetEmergencyCallBackNumber(const std::string& number)
{
    std::lock_guard lock(m_numbersLock);
    m_strEmergencyNumber = number;
}
std::string CModemThread::GetEmergencyCallBackNumber() const
{
    std::lock_guard lock(m_numbersLock);
    return m_strEmergencyNumber;
}
void CModemThread::SetLowPriorityCallBackNumber(const std::string& number)
{
    std::lock_guard lock(m_numbersLock);
    m_strLowPriorityNumber = number;
}
std::string CModemThread::GetLowPriorityCallBackNumber() const
{
    std::lock_guard lock(m_numbersLock);
    return m_strLowPriorityNumber;
}

int CModemThread::GetStateNumber() const
{
    // Loaded once, so that the range check and the returned number belong to the same state. After
    // the machine has ended the number is the shutdown reason, and a value outside the enum's
    // range is reported as 49.
    const int state = m_state.load();
    if (state == eNoState) return m_nShutDownReason.load();
    return state >= 0 && state < kStateCount ? state : 49;
}

std::string CModemThread::MaskSynchroString(const std::string& synchro)
{
    // "fill#code#<mode><installation>#fill": the code lies between the first two '#'.
    const auto first = synchro.find('#');
    if (first == std::string::npos) return synchro;
    const auto second = synchro.find('#', first + 1);
    std::string masked = synchro;
    // In "ab#1234#x5#ab" the stars replace 1234 and the rest stays readable. Without a second '#'
    // all that follows the first is masked.
    const auto end = second == std::string::npos ? masked.size() : second;
    std::fill(masked.begin() + static_cast<std::ptrdiff_t>(first) + 1, masked.begin() + static_cast<std::ptrdiff_t>(end), '*');
    return masked;
}

// ---- machine driver ----

void CModemThread::Go()
{
    // Signalled before the port is opened, so that the start is reported whether or not the port
    // can be had.
    SetStartEvent();
    if (m_port->InitialiseCommPort(9600) == 0) {
        CLog::AddToLog(CLog::Error, "%s not available. Modem Thread Terminating.", m_strPortName.c_str());
        // The thread ends by itself, not by the user's choice: a device that
        // is not there is waited for, one that refused is left to the user.
        if (!serial_ports::DeviceExists(m_port->GetPortNumber())) {
            m_bDeviceLost = true;
            m_nShutDownReason = kDeviceAbsent;
        } else {
            m_nShutDownReason = kShutDownBySelf;
        }
        // The reason is stored before the state, because GetStateNumber returns it as soon as
        // m_state is eNoState.
        m_state = eNoState;
        SendStateInfo();
        return;
    }
    RunStateMachine();
    // The port goes with the thread that ran it, not with this object: a
    // thread that replaces this one on the port opens it while this object
    // may still be kept.
    m_port->ClosePort();
}

// Runs one handler after another. A handler names its successor through SetState; one that returns
// without doing so is run again, which is how ReceiveDownloadMsg reads record after record. The
// loop ends when a handler sets eNoState.
void CModemThread::RunStateMachine()
{
    m_next = eStartMachine;
    while (m_next != eNoState) {
        m_state = m_next;
        // ReceiveDownloadMsg clears this flag for four of every five good records, so that a long
        // download does not post a window message for each of them.
        if (m_bReportState) SendStateInfo();
        RunState(m_next);
    }
    // Has to be set before the last report, which then carries the shutdown reason instead of a
    // state.
    m_state = eNoState;
    SendStateInfo();
}

void CModemThread::RunState(EState state)
{
    // The nine upload states share three handlers. This needs them to be consecutive in the enum,
    // three per phase in the order count, states, stamp. For example eSendGeofenceStates lies at
    // offset 7: 7 / 3 gives phase 2 and 7 % 3 gives 1, so SendUploadStates(2) runs.
    if (state >= eSendPhonebookStateCount && state <= eSendGeofenceTimestamp) {
        const int phase = (state - eSendPhonebookStateCount) / 3;
        switch ((state - eSendPhonebookStateCount) % 3) {
            case 0: return SendUploadStateCount(phase);
            case 1: return SendUploadStates(phase);
            default: return SendUploadTimestamp(phase);
        }
    }
    switch (state) {
        case eStartMachine: return StartMachine();
        case eInitialiseModem: return InitialiseModem();
        case eWaitForCallRequest: return WaitForCallRequest();
        case eCallerFindModem: return CallerFindModem();
        case eSendPositionRequestSMS: return SendPositionRequestSMS();
        case eAnswerCall: return AnswerCall();
        case eDialNumber: return DialNumber();
        case eCallerWaitForConnect: return CallerWaitForConnect();
        case eTrackBoxDownload: return TrackBoxDownload();
        case eFalcomSteppDownload: return FalcomSteppDownload();
        case eSendSynchro: return SendSynchro();
        case eReceiveCallBackInit: return ReceiveCallBackInit();
        case eSendUploadInit: return SendUploadInit();
        case eReceiveSpotMessage: return ReceiveSpotMessage();
        case eReceiveDownloadHdr: return ReceiveDownloadHdr();
        case eSendTimePerFixStateCount: return SendTimePerFixStateCount();
        case eSendTimePerFixState: return SendTimePerFixState();
        case eReceiveStateCount: return ReceiveStateCount();
        case eReceivePhonebookTimestamp: return ReceiveTimestamp(0);
        case eReceiveDriverPresetsTimestamp: return ReceiveTimestamp(1);
        case eReceiveGeofenceTimestamp: return ReceiveTimestamp(2);
        case eSendTemperatureConfiguration: return SendTemperatureConfiguration();
        case eSendInCabMessagesStateCount: return SendInCabMessagesStateCount();
        case eSendInCabMessagesStates: return SendInCabMessagesStates();
        case eSendUploadStatesComplete: return SendUploadStatesComplete();
        case eReceiveDownloadMsg: return ReceiveDownloadMsg();
        case eSendUploadAck: return SendUploadAck();
        case eSendEndDownloadAck: return SendEndDownloadAck();
        case eSendEndComm: return SendEndComm();
        case eCallerTerminateDataConnection: return CallerTerminateDataConnection();
        case eCallerHangUp: return CallerHangUp();
        case eTerminateMachine: return TerminateMachine();
        // A state without a handler ends the machine; leaving m_next alone would repeat it without
        // end.
        default: m_next = eNoState; return;
    }
}

void CModemThread::SendStateInfo() { PostState(GetStateNumber()); }

platform::AppMessage CModemThread::StateMessage(int row, int state, ModemStateContext context)
{
    // The state fills the low 16 bits and the row lies above them: row 3 and state 7 give 3 *
    // 65536 + 7 = 196615. The state must stay between 0 and 65535, or it would spill into the row.
    const auto packed = static_cast<intptr_t>(state | (row << 16));
    return platform::MakeMessage<kMsgModemState>(std::move(context), 0, packed);
}

void CModemThread::PostState(int state) { PostWindowsMessage(StateMessage(GetModemInfo().row, state, GetStateContext())); }

std::string CModemThread::Command(const std::string& command, DWORD firstMs, DWORD nextMs)
{
    // A command expects an answer, so it gets the higher floor of ScaledAnswer; Response below
    // merely listens and gets the lower one. In both, nextMs goes to the port unscaled.
    return m_port->SendModemCommand(command, ScaledAnswer(firstMs), nextMs, CModemPort::eDiagAlways);
}

std::string CModemThread::Response(DWORD firstMs, DWORD nextMs)
{
    return m_port->GetResponse(Scaled(firstMs), nextMs, CModemPort::eDiagResponseWhenAny, CModemPort::eLineModeRaw);
}

void CModemThread::StartMachine() { SetState(eInitialiseModem); }

void CModemThread::TerminateMachine()
{
    // This state is also reached when the device went away, where nobody need have asked the
    // thread to end, so the request is made here.
    TerminateThread();
    SetState(eNoState);
}

void CModemThread::TerminateThreadNow()
{
    TerminateThread();
    const int state = m_state.load();
    // In these states the thread may sit in a pause or a read, and both are broken off. In later
    // states the wish to end is left to WaitForCallRequest, which checks it, so a call under way
    // still gets to its hang-up and its notification.
    if (state == eNoState || state == eStartMachine || state == eInitialiseModem) {
        m_startAbandoned.Set();
        m_port->InterruptReads();
    }
}

bool CModemThread::EndIfDeviceGone()
{
    // When this returns true the next state is already set, and the caller must return at once
    // without setting another.
    if (!m_port->IsDeviceGone()) return false;
    CLog::AddToLog(CLog::Warning, "CModemThread: the device of %s went away; the port is taken back when it returns",
                   m_strPortName.c_str());
    m_bDeviceLost = true;
    m_nShutDownReason = kDeviceAbsent;
    SetState(eTerminateMachine);
    return true;
}

// Does not end the thread. It announces the reset and sets m_bStopAllActivity, after which
// WaitForCallRequest just pauses and reports until the thread is told to end or the device goes
// away.
void CModemThread::ShutdownModemThread(const char* reason)
{
    CLog::AddToLog(CLog::Error, "CModemThread::WaitForCallRequest() Modem on %s resetting because %s",
                   m_strPortName.c_str(), reason);
    CLog::AddToLog(CLog::Error, "CModemThread::ShutdownModemThread() Modem on %s resetting because of error",
                   m_strPortName.c_str());
    m_nShutDownReason = kShutDownBySelf;
    PostWindowsMessage(platform::MakeMessage<kMsgModemReset>(m_strPortName, 0, 1));
    m_bStopAllActivity = true;
    SendStateInfo();
}

// ---- idle ----

void CModemThread::StartIdlePeriod()
{
    m_port->TakeRing();  // a ring of the call just ended, or of one already refused, is not a new caller
    // What the last call and its unit left behind is cleared in one place, before a new call can
    // be taken. Capabilities, time stamps or batches of one unit would otherwise steer the uploads
    // to the next.
    m_nCallPurpose = eInvalid;
    m_bFollowUpExpected = false;
    m_radix = kUnknownRadix;
    for (auto& time : m_unitTimes) time = InvalidDateTime();
    m_capPhonebook = m_capPresets = m_capInCab = m_capGeofences = m_capTimestamps = m_capTemperature = false;
    m_configurationChanges = 0;
    m_phonebook.reset();
    m_geofences.reset();
    m_presets = {};
    m_inCab.clear();
    m_sentInCab.clear();
    m_afterCount = eNoState;
    m_itemCount = 0;
    m_lastRealTimeFix.reset();
    m_lastLoggedFix.reset();
}

void CModemThread::WaitForCallRequest()
{
    // The failure counters go up once per attempt and not once per call, so the limits, which are
    // given in calls, are multiplied by the attempts of one call. With the defaults that is (2 +
    // 1) * 5 = 15 call failures and (2 + 1) * 8 = 24 connect failures.
    const int redials = s_bWaitForConnectMaxImmediateRedials + 1;
    const int callLimit = redials * s_iNumSessionCallFailedBeforeReset;
    const int connectLimit = redials * s_iNumSessionConnectFailedBeforeReset;
    StartIdlePeriod();
    for (;;) {
        std::unique_ptr<CCallRequest> request;
        if (IsTerminating()) {
            SetState(eTerminateMachine);
            return;
        }
        if (EndIfDeviceGone()) return;
        if (m_bStopAllActivity) {
            // Once a reset has been announced the loop comes back here on each turn: no health
            // check is made and no request taken.
            Pause(kStoppedPauseMs);
            SendStateInfo();
        } else if (callLimit > 0 && m_iSessionCallFailures >= callLimit) {
            ShutdownModemThread("Call failure count exceeded");
        } else if (connectLimit > 0 && m_iSessionConnectFailures >= connectLimit) {
            ShutdownModemThread("Connect failure count exceeded");
        } else {
            // The text itself is dropped; a ring in it is picked up through TakeRing just below.
            Response(kIdleReadFirstMs, kIdleReadNextMs);
            // Also a ring heard in the answer to the last health check or SMS listing.
            if (auto ring = m_port->TakeRing()) {
                TakeIncomingCall(*ring);
                return;
            }
            const std::string answer = Command("AT", kIdleAtFirstMs, kIdleAtNextMs);
            // The modem repeats the command when its echo is on. Each answer would then begin with
            // the command, and the exact comparison with OK in CallerFindModem would fail.
            if (Contains(answer, "AT")) {
                ShutdownModemThread("echo is on");
            } else if (answer == s_strModemResponseTimeout) {
                if (EndIfDeviceGone()) return;
                for (int i = 0; i < kTimeoutRechecks && !m_port->IsDeviceGone() && !IsTerminating(); ++i) {
                    if (Command("AT", kTimeoutRecheckMs, kIdleAtNextMs) != s_strModemResponseTimeout) break;
                }
                if (EndIfDeviceGone()) return;
                ShutdownModemThread("of modem timeout");
            } else {
                // Reached on any answer that is neither an echo nor a timeout; the text need not
                // be OK for the modem to count as alive.
                ServiceSms();
                // A modem without the outgoing role leaves the requests to the other modems and
                // pauses instead, so that this loop does not spin.
                if (GetModemInfo().makesOutgoingCalls && m_queues.requests != nullptr)
                    request = m_queues.requests->DeQueue();
                else
                    Pause(kIdlePauseMs);
                SendStateInfo();
            }
        }
        // Asked a second time because the wish to end may have come during the work above, when a
        // request was already taken from the queue. Such a request must not be dropped.
        if (IsTerminating()) {
            if (request) {
                // Not served: back to the queue, or back to its resource
                // through a notification when the queue has no room.
                CCallRequest* unserved = request.release();
                if (!m_queues.requests->Queue(unserved)) {
                    m_notification = std::make_unique<CCallNotification>(unserved, m_strPortName);
                    SetCompletion(kCommunicationsError);
                    QueueNotification();
                }
            }
            SetState(eTerminateMachine);
            return;
        }
        if (request) {
            TakeCallRequest(std::move(request));
            return;
        }
    }
}

void CModemThread::TakeCallRequest(std::unique_ptr<CCallRequest> request)
{
    // Read before the request is moved away, and kept for the whole call. SendEndComm reports this
    // value as sent, so changes that arise during the call are not counted among them.
    m_configurationChanges = m_resources ? m_resources->GetPendingConfigurationChanges(request->GetId()) : 0;
    const auto method = request->GetDataCommsMethod();
    // Units of these two kinds are reached by SMS: CallerFindModem sends their requests to
    // SendPositionRequestSMS and no number is dialled.
    m_nCallPurpose = method == CVehicle::eBenefonPhone || method == CVehicle::eTrackBox ? eServedBySms : eOutgoing;
    SetRequest(std::move(request));
    // The notification owns a copy of the request, because CallerHangUp drops m_request before it
    // hands the notification over.
    m_notification = std::make_unique<CCallNotification>(std::make_unique<CCallRequest>(*m_request), m_strPortName);
    m_logThread->ResetMissingFixes();
    m_bCallAttempts = 0;
    m_bConnectRedials = 0;
    if (SetUpModemForNewCall()) {
        SetState(eCallerFindModem);
        return;
    }
    // No call has been started, so there is nothing to hang up: the notification is queued from
    // here and the machine goes back to idle.
    SetCompletion(kInvalidPhoneNumber);
    SetRequest(nullptr);
    QueueNotification();
    SetState(eWaitForCallRequest);
}

// The number between the first two double quotes after "+CLIP:", or none.
static std::optional<std::string> ClipNumber(const std::string& text)
{
    // Keeps two cases apart. Without a +CLIP line the result is nullopt, and the caller may read
    // on. A line without a complete quoted number gives an empty string, which counts as an
    // answer. A line such as +CLIP: "555",129 gives 555.
    const auto clip = text.find("+CLIP:");
    if (clip == std::string::npos) return std::nullopt;
    const auto open = text.find('"', clip + 6);
    if (open == std::string::npos) return std::string{};
    const auto close = text.find('"', open + 1);
    return close == std::string::npos ? std::string{} : text.substr(open + 1, close - open - 1);
}

void CModemThread::TakeIncomingCall(const std::string& firstResponse)
{
    m_strCallerNumber.clear();
    auto number = ClipNumber(firstResponse);
    // The number can follow the ring in a separate line, so one more read is made when the first
    // text has none.
    if (!number) number = ClipNumber(Response(kIdleReadFirstMs, kIdleReadNextMs));
    // With m_bSupportsCli set, a ring without a +CLIP line is taken as an error of the modem. The
    // reset is announced and the call is left unanswered.
    if (!number && m_bSupportsCli) {
        ShutdownModemThread("CLI not present on incoming call");
        SetState(eWaitForCallRequest);
        return;
    }
    m_strCallerNumber = number.value_or("");
    // Holds an empty request, as the unit is not known yet. SendSynchro later takes this as the
    // sign that the unit has to name itself first.
    m_notification = std::make_unique<CCallNotification>(std::make_unique<CCallRequest>(), m_strPortName);
    m_logThread->ResetMissingFixes();
    m_nCallPurpose = eIncoming;
    m_bCallAttempts = 0;
    m_bConnectRedials = 0;
    SetState(eAnswerCall);
}

void CModemThread::SetCompletion(int completion)
{
    if (m_notification)
        m_notification->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(completion));
}

// Records the code and heads for the hang-up. It serves good endings too: ReceiveSpotMessage
// passes kSpotOk through it.
void CModemThread::Fail(int completion)
{
    SetCompletion(completion);
    SetState(eCallerTerminateDataConnection);
}

void CModemThread::QueueNotification()
{
    if (!m_notification) return;
    // Without a queue nobody can take the notification, so it is destroyed here.
    if (m_queues.notifications == nullptr) {
        m_notification.reset();
        return;
    }
    // Ownership is meant for the queue, so m_notification is already empty while the loop waits.
    // The loop has no time limit: whoever reads this queue must keep running until the modem
    // threads have ended.
    CCallNotification* item = m_notification.release();
    bool reported = false;
    while (m_queues.notifications->Queue(item) == eQueueFull) {
        if (!reported) {
            CLog::AddToLog(CLog::Warning, "Modem on %s: call notification queue full, retrying",
                           m_strPortName.c_str());
            reported = true;
        }
        m_queues.notifications->WaitForQueueToDieDown(kQueueRetryMs);
    }
}

// ---- call set-up ----

void CModemThread::CallerFindModem()
{
    if (m_backEnd) {
        // Fetched before the number is dialled, so the upload states work on batches that stay the
        // same for the whole call.
        m_presets = m_backEnd->GetDriverPresets();
        m_inCab = m_backEnd->GetPendingInCabTexts(m_request->GetId());
        if (m_request->IsEnabledPhonebookUpload()) m_phonebook = m_backEnd->GetPhonebookUpload(m_request->GetId());
        if (m_request->IsGeofenceUploadEnabled()) m_geofences = m_backEnd->GetGeofenceUpload(m_request->GetId());
    }
    m_request->SetServicingComPort(m_strPortName);
    // The notification holds a copy of the request, so the port has to be entered in both.
    m_notification->GetRequest()->SetServicingComPort(m_strPortName);
    SendWindowsMessage(CallStartedMessage(std::make_shared<const CCallRequest>(*m_request)));
    // Bytes left over from earlier traffic would stand in front of the answer and spoil the exact
    // comparison with OK below.
    m_port->FlushCommPortRx();
    bool ok = false;
    for (int i = 0; i < kFindModemTries && !ok; ++i) {
        const std::string answer = Command("AT", kFindModemFirstMs, kFindModemNextMs);
        // Silence ends the search at once; only a wrong answer is worth another try.
        if (answer == s_strModemResponseTimeout) break;
        ok = answer == "\r\nOK\r\n";
    }
    if (!ok) {
        SetCompletion(kNotResponding);
        m_nShutDownReason = kShutDownBySelf;
        // The hang-up state runs even though nothing was dialled, because it is the one that frees
        // the request and hands over the notification.
        SetState(eCallerHangUp);
        return;
    }
    SetState(m_nCallPurpose != eOutgoing ? eSendPositionRequestSMS : eDialNumber);
}

void CModemThread::SendPositionRequestSMS()
{
    const auto send = [this](ERequestSms kind) {
        // The result is false when there is no back end, when no message could be built and when
        // the modem's answer has no OK in it. The cases below turn each of these into the same
        // failure code.
        if (!m_backEnd) return false;
        const std::string name = m_backEnd->LookupVehicleFromDataNumber(m_request->GetDataPhoneNumber());
        auto sms = m_backEnd->BuildRequestSms(kind, *m_request, name, GetModemInfo().ownNumber);
        if (!sms) return false;
        PostState(kSendingSms);
        const std::string answer = m_port->SendPrepackagedSMS(*sms);
        DebugDumpToDiagnostics(m_strPortName + " SendingSMSMessage:   Send SMS response - " + answer, eDiagCommands);
        return Contains(answer, "OK");
    };
    switch (m_request->GetDataCommsMethod()) {
        case CVehicle::eBenefonPhone:
            SetCompletion(send(ERequestSms::BenefonLocation) ? kSmsLocationOk : kSmsLocationFail);
            break;
        case CVehicle::eTrackBox:
            // The configuration goes out before the download request and is optional. If it fails,
            // the changes are not marked as sent, but the download request is still tried, and
            // that one alone decides the completion code.
            if (m_configurationChanges != 0 && send(ERequestSms::TrackBoxConfigure))
                m_notification->SetSentConfigurationChanges(1);
            SetCompletion(send(ERequestSms::TrackBoxDownload) ? kSmsDownloadOk : kSmsDownloadFail);
            break;
        default: SetCompletion(kSmsLocationFail); break;
    }
    SetState(eCallerHangUp);
}

void CModemThread::AnswerCall()
{
    // The modem answers ATA with the CONNECT it sends once the carrier is
    // up, which the next state waits for, so this wait only listens. A
    // carrier raised within it puts the CONNECT in this answer: it is the
    // connection, not a stray line (waiting for another would lose the call).
    const std::string answer =
        m_port->SendModemCommand("ATA", Scaled(kAnswerFirstMs), kAnswerNextMs, CModemPort::eDiagAlways);
    if (Contains(answer, "CONNECT")) return EvaluateConnectResponse(answer);
    SetState(eCallerWaitForConnect);
}

void CModemThread::DialNumber()
{
    Command("AT^SBLK");
    Command("ATS18=1");
    PostWindowsMessage(platform::MakeMessage<kMsgModemCounts>(GetModemInfo().row, m_notification->GetReceivedGoodMsgCount()));
    const bool prefix = m_bLandLine && Services().settings.UseLandlinePrefix();
    // kNoTimeout passes through the scaling unchanged. The answer is not looked at here;
    // CallerWaitForConnect polls for the outcome of the dialling.
    Command("ATD" + std::string(prefix ? " 9 " : "") + m_request->GetDataPhoneNumber(), kNoTimeout, kCommandNextMs);
    SetState(eCallerWaitForConnect);
}

void CModemThread::CallerWaitForConnect()
{
    // An incoming call cannot be dialled again, so its first failure is final.
    const int limit = m_nCallPurpose == eIncoming ? 0 : s_bWaitForConnectMaxImmediateRedials;
    for (int poll = 0; poll < s_bWaitForConnectMaxWait; ++poll) {
        const std::string response = Response(kConnectPollFirstMs, kConnectPollNextMs);
        SendStateInfo();
        // The +CR line tells the kind of connection before the final result comes. It decides
        // nothing yet and just uses up one poll.
        if (response == s_strModemResponseTimeout || response == "\r\n+CR: ASYNC\r\n") continue;
        EvaluateConnectResponse(response);
        return;
    }
    // Reached when all polls passed without a result. With two redials allowed, attempts 1 and 2
    // dial again and attempt 3 fails the call; each of the three has raised the session counter.
    ++m_bCallAttempts;
    ++m_iSessionCallFailures;
    HangupModem();
    if (m_bCallAttempts > limit) {
        m_bCallAttempts = 0;
        Fail(kRemoteNotResponding);
        return;
    }
    Pause(kRedialPauseMs);
    DebugDumpToDiagnostics(Format("%s ModemFailure: Call Failure Redial Attempt %ld/%ld", m_strPortName,
                                  m_bCallAttempts, limit),
                           eDiagFailure);
    SetState(eDialNumber);
}

void CModemThread::EvaluateConnectResponse(std::string response)
{
    // Whatever the modem reported, it did answer, so the run of unanswered attempts is over.
    m_bCallAttempts = 0;
    while (!response.empty() && (response.back() == '\r' || response.back() == '\n')) response.pop_back();
    if (Contains(response, "CONNECT")) {
        // A connection shows that the modem works, so both counters that lead to a reset start
        // again from zero.
        m_iSessionCallFailures = 0;
        m_iSessionConnectFailures = 0;
        // "CONNECT 9600" gives 9600 and a bare "CONNECT" gives Unknown. Line ends were trimmed
        // above, or they would become part of the rate.
        const auto blank = response.rfind(' ');
        m_notification->SetBaudRateString(blank == std::string::npos ? "Unknown" : response.substr(blank + 1));
        m_bConnectRedials = 0;
        m_watchdog.Reset();
        m_notification->SetConnectTime(CClock::GetLocalDateTime());
        std::uint32_t method = 0;
        // On an incoming call m_request is still empty and must not be used, so the kind of unit
        // is looked up by the caller's number.
        if (m_nCallPurpose == eIncoming)
            method = m_backEnd ? m_backEnd->DataCommsMethodOfNumber(m_strCallerNumber) : 0;
        else
            method = m_request->GetDataCommsMethod();
        // A TrackBox unit delivers its log when it calls in, a FalcomStepp unit when it is called.
        // In the other cases the session starts with the synchro exchange.
        if (m_nCallPurpose == eIncoming && method == CVehicle::eTrackBox)
            SetState(eTrackBoxDownload);
        else if (m_nCallPurpose != eIncoming && method == CVehicle::eFalcomStepp)
            SetState(eFalcomSteppDownload);
        else
            SetState(eSendSynchro);
        return;
    }
    struct Failure {
        const char* text;
        int completion;
    };
    static constexpr Failure kFailures[] = {{"NO CARRIER", kNoCarrier}, {"BUSY", kBusy}, {"NO DIALTONE", kNoDialtone}};
    for (const auto& failure : kFailures) {
        if (Contains(response, failure.text)) return RedialOrHangup(failure.completion);
    }
    DebugDumpToDiagnostics(m_strPortName + " BadConnectResponse:  " + response, eDiagResponses);
    RedialOrHangup(kBadConnect);
}

void CModemThread::RedialOrHangup(int completion)
{
    // Counts a failed attempt and not a failed call, which is why WaitForCallRequest multiplies
    // its limit by the attempts of one call.
    ++m_iSessionConnectFailures;
    ++m_bConnectRedials;
    // With two redials allowed, the third failure in a row gives up. Landline modems and incoming
    // calls get no redial, so their first failure is final.
    if (m_bConnectRedials > s_bWaitForConnectMaxImmediateRedials || m_bLandLine || m_nCallPurpose == eIncoming ||
        m_nCallPurpose == eIncomingEmergency) {
        m_bConnectRedials = 0;
        SetCompletion(completion);
        SetState(eCallerHangUp);
        return;
    }
    // The line has to be free again before DialNumber can use it.
    HangupModem();
    Pause(kRedialPauseMs);
    DebugDumpToDiagnostics(Format("%s ModemFailure: Connect Failure Redial Attempt %ld/%ld", m_strPortName,
                                  m_bConnectRedials, s_bWaitForConnectMaxImmediateRedials),
                           eDiagFailure);
    SetState(eDialNumber);
}

void CModemThread::EnterModemCommandMode()
{
    const BYTE plus = '+';
    // The Hayes escape sequence: three plus signs with silence before and after them. Without the
    // silence the modem would send them on as data, and the ATH that follows would not be taken as
    // a command.
    Pause(kEscapeGuardMs);
    m_port->WriteABuffer(&plus, 1);
    Pause(kEscapeGapMs);
    m_port->WriteABuffer(&plus, 1);
    Pause(kEscapeGapMs);
    m_port->WriteABuffer(&plus, 1);
    Pause(kEscapeGuardMs);
    // Takes the modem's answer to the escape off the line; left there, it would be read as the
    // answer to the next command.
    Response(kDiscardFirstMs, kDiscardNextMs);
}

void CModemThread::HangupModem()
{
    EnterModemCommandMode();
    Command("ATH");
}

void CModemThread::CallerTerminateDataConnection()
{
    EnterModemCommandMode();
    SetState(eCallerHangUp);
}

void CModemThread::CallerHangUp()
{
    // Copied before SetRequest(nullptr) below, since the watchdog message at the end still needs
    // the unit's id.
    const std::string id = m_request ? m_request->GetId() : std::string{};
    HangupModem();
    Response(kHangupDiscardFirstMs, kDiscardNextMs);
    SetRequest(nullptr);
    if (m_notification) {
        m_notification->SetHangupTime(CClock::GetLocalDateTime());
        // Sent as a copy and before QueueNotification, which gives the notification away.
        SendWindowsMessage(CallEndedMessage(std::make_shared<const CCallNotification>(*m_notification)));
        QueueNotification();
    }
    // With an empty id no unit was bound to the call, so there is none to report the events for.
    if (m_watchdog.GetVerdict() == CSimpleWatchDog::eLimitReached && !id.empty()) {
        int limit = 0;
        m_watchdog.GetRules(limit);
        PostWindowsMessage(platform::MakeMessage<kMsgWatchdogLimit>(id, m_watchdog.GetNumHappenings(), limit));
    }
    SetState(eWaitForCallRequest);
}

void CModemThread::TrackBoxDownload()
{
    // A TrackBox unit called in: bind it by its number, then take its log file.
    if (m_backEnd) m_backEnd->BindIncomingCall(m_strCallerNumber, *m_notification);
    CCallRequest* bound = m_notification->GetRequest();
    // The binding works on the notification's own request. If that is still uninitialised, no unit
    // was found for the number and the call ends before any download.
    if (bound == nullptr || !bound->IsInitialised()) {
        CLog::AddToLog(CLog::Warning, "Modem on %s: no TrackBox unit has the calling number; the call is not taken",
                       m_strPortName.c_str());
        return Fail(kOriginatorNotRecognised);
    }
    // This path reads no download header, which is where the radix is learned otherwise, so it is
    // set here.
    m_radix = static_cast<eSeqNumberRadix>(0);
    bound->CallIsIncomingNonEmergency();
    SetRequest(std::make_unique<CCallRequest>(*bound));
    SendWindowsMessage(CallStartedMessage(std::make_shared<const CCallRequest>(*m_request)));
    RunUnitLogDownload(EUnitLogDownloadKind::TrackBox, m_request->GetId());
    SetState(eCallerTerminateDataConnection);
}

void CModemThread::FalcomSteppDownload()
{
    m_radix = static_cast<eSeqNumberRadix>(0);
    RunUnitLogDownload(EUnitLogDownloadKind::FalcomStepp, m_request->GetId());
    SetState(eCallerTerminateDataConnection);
}

void CModemThread::RunUnitLogDownload(EUnitLogDownloadKind kind, const std::string& unitId)
{
    UnitLogDownloadContext context;
    // These are bare pointers into this object. They hold because the download is made, run and
    // destroyed within this method.
    context.port = m_port.get();
    context.portName = m_strPortName;
    context.unitId = unitId;
    context.notification = m_notification.get();
    context.logThread = m_unsequencedLogThread.get();
    // Copies for display go straight to the real-time chain: the log
    // arbitrator would log them a second time.
    context.realTime = m_queues.realTime;
    context.lowPriorityCallBackNumber = GetLowPriorityCallBackNumber();
    context.nextLogEntryTime = m_resources ? m_resources->GetNextLogEntryTime(unitId) : InvalidDateTime();
    // The value is copied, so a later SetWaitScale does not change the context of a download
    // already running.
    context.waitScale = g_waitScale.load();
    context.showRecord = [this](const CMessage& record) { DebugDumpMessageToDiagnostics(record, eDiagRecordsReceived); };
    context.refreshWindows = [this] {
        SendStateInfo();
        PostWindowsMessage(platform::MakeMessage<kMsgModemCounts>(GetModemInfo().row, m_notification->GetReceivedGoodMsgCount()));
    };
    std::unique_ptr<IUnitLogDownload> download = MakeUnitLogDownload(kind, context);
    // Without a download for this kind of unit the call still needs a completion code for its
    // notification.
    if (!download) return SetCompletion(kCommunicationsError);
    // The whole transfer runs inside this call, on the modem's thread, and its result is used as
    // the completion code as it stands.
    SetCompletion(download->Download());
}

// ---- session helpers ----

MessagePtr CModemThread::ReceiveRecord(bool* timedOut, bool* corrupt)
{
    // A null record stands for a timeout as well as for an unreadable one; callers that treat the
    // two differently pass the flags.
    MessagePtr record = Layer().GetNextMessage(ScaledAnswer(kRecordMs), timedOut, corrupt);
    if (record) DebugDumpMessageToDiagnostics(*record, eDiagRecordsReceived);
    return record;
}

bool CModemThread::SendRecord(CMessage& record)
{
    DebugDumpMessageToDiagnostics(record, eDiagRecordsSent);
    return Layer().SendMessageData(record, false);
}

void CModemThread::DebugDumpMessageToDiagnostics(const CMessage& record, int level) const
{
    // The radix is set on a copy because the record is const here and goes on to other users. A
    // record without a radix byte, or one that comes before the radix is known, is shown as it is.
    if (record.GetSequencingRadixByte() != CMessage::kNoRadixByte && m_radix != kUnknownRadix) {
        MessagePtr copy = record.Clone();
        copy->SetSequencingRadix(m_radix);
        DebugDumpToDiagnostics(copy->FormatDebugData(), level);
        return;
    }
    DebugDumpToDiagnostics(record.FormatDebugData(), level);
}

// Queues the item, waiting while the queue is full, for at most the limit;
// false (the item still the caller's) when the queue never made room.
template <class Item>
static bool QueueWithin(TSafeQueue<Item>& queue, Item* item, std::chrono::milliseconds limit,
                        const std::function<void()>& onFirstWait)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool waited = false;
    // The item is offered before the clock is read, so there is at least one try even with a limit
    // of zero. The callback runs on the first wait only, which keeps a long wait to a single log
    // entry.
    while (queue.Queue(item) == eQueueFull) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!waited && onFirstWait) onFirstWait();
        waited = true;
        queue.WaitForQueueToDieDown(CModemThread::kQueueRetryMs);
    }
    return true;
}

bool CModemThread::SendMessageToLogThread(MessagePtr record)
{
    // Has to be done before queueing, because afterwards the record belongs to the log thread.
    if (m_radix != kUnknownRadix) record->SetSequencingRadix(m_radix);
    if (QueueWithin(m_logQueue, record.get(), std::chrono::milliseconds(kFlushLimitMs), [this] {
            CLog::AddToLog(CLog::Warning, "Modem on %s: log queue full, the download waits", m_strPortName.c_str());
        })) {
        // Released only after the queue has taken the record; on failure it is still owned here
        // and is destroyed on return. The log thread may already be using it, so nothing but the
        // pointer may be touched now.
        record.release();
        return true;
    }
    CLog::AddToLog(CLog::Error, "Modem on %s: the log threads took no record for %u ms", m_strPortName.c_str(),
                   static_cast<unsigned>(kFlushLimitMs));
    return false;
}

void CModemThread::EndCallUnlogged()
{
    // What was not logged is not acknowledged: the unit keeps it for the next call.
    CLog::AddToLog(CLog::Error, "Modem on %s: the log could not be written; the call ends unacknowledged",
                   m_strPortName.c_str());
    // Stopped directly and not by a queued end record, as StopLoggingDueToCommsError does it,
    // because the queue or the disk is the very thing that did not keep up.
    m_logThread->StopLogging();
    if (m_notification) m_logThread->UpdateCallNotification(*m_notification);
    Fail(kCommunicationsError);
}

void CModemThread::ProcessInRealTime(const CMessage& record)
{
    if (m_queues.realTime == nullptr) return;
    // The caller keeps the original, which may still have to go to the log.
    MessagePtr copy = record.Clone();
    if (m_radix != kUnknownRadix) copy->SetSequencingRadix(m_radix);
    const std::string originator = m_request ? m_request->GetId() : std::string{};
    // An event can announce that a fix follows. The flag lets ReceiveDownloadMsg pass such a
    // record on although it is no event itself, and the first fix to come through clears it. The
    // fix is tested first, so one that is an event as well clears the flag and does not set it
    // again.
    if (m_bFollowUpExpected && dynamic_cast<const CGPSFix*>(copy.get()) != nullptr) {
        m_bFollowUpExpected = false;
    } else if (const auto* eventable = dynamic_cast<const IOrbelEventable*>(copy.get())) {
        m_bFollowUpExpected = eventable->IsFollowUpFixExpected();
    }
    auto wrapper = std::make_unique<CTraceableMessage>(copy.get(), originator);
    if (QueueWithin(*m_queues.realTime, wrapper.get(), std::chrono::milliseconds(kFlushLimitMs), {})) {
        wrapper.release();
        return;
    }
    // The record itself is logged; only its real-time reaction is lost.
    CLog::AddToLog(CLog::Error, "Modem on %s: real-time queue full for %u ms; a record of %s is not reacted to",
                   m_strPortName.c_str(), static_cast<unsigned>(kFlushLimitMs), originator.c_str());
}

CSeqNumber CModemThread::GetLastGoodMessageFromLog() const
{
    // If record 40 is the first bad one, 39 is returned, which leaves 40 and later unacknowledged.
    // If none is bad, the last logged number is returned. With forced retransmission it is the
    // first number of the log, whatever has arrived.
    const CSeqNumber firstBad = m_logThread->ReportFirstBadMessage();
    if (s_bForceRetransmitOnAllMessages) return m_logThread->ReportFirstSequenceNumber();
    if (firstBad.IsValid()) return firstBad.GetPrevSequenceNumber();
    return m_logThread->ReportLastSequenceNumber();
}

bool CModemThread::FlushLog()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    // The queue has to drain first, because FlushToDisk can write only what the log thread has
    // already taken. Each of the two steps has its own limit, so the whole can last up to twice
    // kFlushLimitMs.
    while (!m_logQueue.IsEmpty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLogQueuePollMs));
    }
    return m_logThread->FlushToDisk(std::chrono::milliseconds(kFlushLimitMs));
}

void CModemThread::StopLoggingDueToCommsError()
{
    // Ends the log the way a unit does, with an end-of-download record behind whatever is still
    // queued, so that earlier records are logged before logging stops. If even that record finds
    // no room, logging is stopped directly.
    if (SendMessageToLogThread(MakeMessage<CGsmEndDownload>()))
        m_logThread->WaitForLoggingToStop();
    else
        m_logThread->StopLogging();
    if (m_notification) m_logThread->UpdateCallNotification(*m_notification);
}

void CModemThread::KeepLoggedFix(const CMessage& record)
{
    if (dynamic_cast<const CGPSFix*>(&record) == nullptr) return;
    // A copy is needed because the caller moves the record into the log queue right afterwards.
    m_lastLoggedFix = record.Clone();
}

void CModemThread::TidyInCabMessagesOnTote()
{
    if (m_sentInCab.empty()) return;
    // This runs after ReceiveStateCount has let the texts pass. If the call fails before that,
    // StartIdlePeriod clears the list and the texts are not reported as delivered.
    if (m_backEnd && m_request) m_backEnd->InCabTextsDelivered(m_request->GetId(), m_sentInCab);
    m_sentInCab.clear();
}

// ---- session ----

void CModemThread::SendSynchro()
{
    Pause(kSynchroPauseMs);
    // A unit that is called gets the synchro text made for its request; a caller that has not
    // named itself yet gets the general one of the layer.
    const std::string synchro = IsOutgoing() && m_request
                                    ? m_request->GetSynchroString(m_bBinaryTransfer, Services().settings.installationNumber)
                                    : Layer().GetSynchroString();
    for (int attempt = 1; attempt <= s_bSendSynchroMaxRetries; ++attempt) {
        m_port->WriteText(synchro);
        // The text contains a code, so the diagnostics get the masked form.
        DebugDumpToDiagnostics(m_strPortName + " SendSynchro:         " + MaskSynchroString(synchro), eDiagCommands);
        const int result = Layer().WaitForSync(ScaledAnswer(kSyncFirstMs), kSyncNextMs);
        SendStateInfo();
        // Silence is the one result that leads to another try; a rejection is final.
        if (result == eSyncNotReceived) continue;
        // These results double as completion codes and are passed on unchanged, so both sets of
        // numbers must keep matching.
        if (result >= eSyncRejectedOther && result <= eSyncRejectedAccessFormat) return Fail(result);
        if (result == eSyncCompleted) {
            // The notification of an outgoing call holds a real request, that of an incoming call
            // still the empty one from TakeIncomingCall. In the second case the unit must first
            // say who it is.
            const bool outgoing = m_notification->GetRequest() && m_notification->GetRequest()->IsInitialised();
            SetState(outgoing ? eSendUploadInit : eReceiveCallBackInit);
            return;
        }
        CLog::AddToLog(CLog::Info, "CModemThread::SendSynchro() Invalid WaitResult=%d", result);
        return;  // the state starts again
    }
    Fail(kSynchroNotReceived);
}

void CModemThread::CheckCallerNumber(const std::string& claimed) const
{
    // Without a presented number there is nothing to compare, which is not the same as a mismatch.
    if (m_strCallerNumber.empty()) return;
    const std::string cli = NPhoneGlobals::CleanPhoneNumber(m_strCallerNumber);
    const std::string unit = NPhoneGlobals::CleanPhoneNumber(claimed);
    if (cli == unit) return;
    // Data numbers and presented numbers often differ: the call goes on,
    // and the operator sees both beside the unit.
    const std::string id = m_request ? m_request->GetId() : std::string("<unknown>");
    const std::string text = "Modem on " + m_strPortName + ": unit " + id + " called from " + m_strCallerNumber +
                             " but claims the data number " + claimed;
    CLog::AddToLog(CLog::Warning, "%s", text.c_str());
    DebugDumpToDiagnostics(text, eDiagFailure);
}

void CModemThread::ReceiveCallBackInit()
{
    MessagePtr record = ReceiveRecord();
    auto* init = dynamic_cast<CGsmCallBackInit*>(record.get());
    if (init == nullptr) return Fail(kCallBackInitNotReceived);
    // The purpose sent by the unit replaces the eIncoming set at the ring; this is how an
    // emergency call becomes known as one.
    m_nCallPurpose = init->GetCallPurpose();
    const std::string claimed = init->GetRemoteDataNumber();
    if (m_backEnd) m_backEnd->BindIncomingCall(claimed, *m_notification);
    CCallRequest* bound = m_notification->GetRequest();
    if (bound == nullptr || !bound->IsInitialised()) return Fail(kOriginatorNotRecognised);
    if (m_nCallPurpose == eIncoming) bound->CallIsIncomingNonEmergency();
    if (m_nCallPurpose == eIncomingEmergency) bound->CallIsIncomingEmergency();
    // Must come before the next steps: CheckCallerNumber and ProcessInRealTime both take the
    // unit's id from m_request.
    SetRequest(std::make_unique<CCallRequest>(*bound));
    CheckCallerNumber(claimed);
    SendWindowsMessage(CallStartedMessage(std::make_shared<const CCallRequest>(*m_request)));
    // Holds until ReceiveDownloadHdr learns the unit's own radix; until then the records of this
    // session are handled with 0.
    m_radix = static_cast<eSeqNumberRadix>(0);
    ProcessInRealTime(*init);
    SetState(eSendUploadInit);
}

void CModemThread::SendUploadInit()
{
    const EngineSettings& s = Services().settings;
    // A retry count of 0 goes out as 1. The packet size is sent in tens, so 240 becomes 24, and
    // one byte reaches up to 2550. The last two arguments announce lists that CallerFindModem
    // fetched; on an incoming call they are false, since that state was not passed.
    CGsmUploadInit init(m_request->GetUnitId(), m_request->GetLoggingInterval(), GetLowPriorityCallBackNumber(),
                        GetEmergencyCallBackNumber(), m_request->GetDataPhoneNumber(), s.callBackDownloadAll ? 1 : 0,
                        static_cast<std::uint8_t>(s.maxCallBackRetries == 0 ? 1 : s.maxCallBackRetries),
                        static_cast<std::uint8_t>(s.minsBetweenCallBackRetries),
                        static_cast<std::uint8_t>(s.packetSize / 10), s.AreDiagnosticsOn(),
                        s.downloadQuickFixMsgs ? 1 : 0, s.permitInCabReportsViaSMS ? 1 : 0,
                        s.permitInCabReportsViaDataCall ? 1 : 0, m_phonebook.has_value(), m_geofences.has_value());
    SendRecord(init);
    // A unit that called in sends a single spot fix unless the settings ask for everything; the
    // other calls go on to the full download.
    if (s.callBackDownloadAll || IsOutgoing()) {
        SetState(eReceiveDownloadHdr);
        return;
    }
    m_spotRereads = 0;
    SetState(eReceiveSpotMessage);
}

void CModemThread::ReceiveSpotMessage()
{
    bool timedOut = false;
    MessagePtr record = ReceiveRecord(&timedOut);
    int completion = kSpotNotReceived;
    if (!record) {
        // An unreadable record is read again until s_bSpotMessageReceiveMax reads have been made
        // in all. A timeout gets no second read, since the unit sends nothing.
        if (!timedOut && m_spotRereads < s_bSpotMessageReceiveMax - 1) {
            ++m_spotRereads;
            return;  // stay: read again
        }
    } else if (record->GetThisMessageType() == kRealTimeFixClass) {
        m_lastLoggedFix = record->Clone();
        ProcessInRealTime(*record);
        ProcessInRealTime(*record);
        completion = m_nCallPurpose == eIncomingEmergency ? kEmergencySpotOk : kSpotOk;
    } else {
        completion = kSpotInvalid;
    }
    // Takes off the line what the unit may still be sending, before the hang-up states talk to the
    // modem.
    Response(kSpotDiscardFirstMs, kSpotDiscardNextMs);
    m_spotRereads = 0;
    Fail(completion);
}

void CModemThread::ReceiveDownloadHdr()
{
    MessagePtr record = ReceiveRecord();
    // Starts the tally for this download; SendEndComm later chooses between the plain and the
    // data-loss codes by it.
    m_bBadRecordSeen = false;
    if (!record) {
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveDownloadHdr()  Checksum or Timeout error");
        return Fail(kHeaderNotReceived);
    }
    if (record->GetThisMessageType() == CGsmDebugDiagnostics::kClassId) {
        CLog::AddToLog(CLog::Error, "CModemThread::ReceiveDownloadHdr() Received CGsmDebugDiagnostic");
        return;  // wait for the header again
    }
    auto* header = dynamic_cast<CGsmDownloadHdr*>(record.get());
    if (header == nullptr) {
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveDownloadHdr()  Invalid MessageType=%d",
                       record->GetThisMessageType());
        return Fail(kHeaderInvalid);
    }
    const int radix = header->GetRemoteUnitRadix();
    // 255 is also kUnknownRadix. Taken over as it is, it would make the radix look as if none had
    // been learned, so it becomes 0.
    m_radix = static_cast<eSeqNumberRadix>(radix == 255 ? 0 : radix);
    // Set before the sequence number is read and checked below, so that the number is judged in
    // the unit's own radix.
    header->SetSequencingRadix(m_radix);
    CClock::NotifyCurrentUTCDateTime(header->GetLatestClockUpdate());
    const COleDateTime stamp = header->GetTimeStamp();
    if (!IsValid(stamp) || stamp.GetYear() < kMinimumValidYear) {
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveDownloadHdr() Invalid DateTimeStamp");
        return Fail(kHeaderInvalid);
    }
    if (!header->GetSequenceNumber().IsValid()) {
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveDownloadHdr() Invalid Sequence Number");
        return Fail(kHeaderInvalid);
    }
    m_capPhonebook = header->DoesRemoteSupportPhonebookUpload();
    m_capPresets = header->DoesRemoteSupportDriverPresetUpload();
    m_capInCab = header->DoesRemoteSupportInCabMessageUpload();
    m_capGeofences = header->DoesRemoteSupportGeofenceUpload();
    m_capTimestamps = header->DoesRemoteSupportTimestampUploadProtocol();
    m_capTemperature = header->DoesRemoteSupportTemperatureCfg();
    // Read now because the record is moved away below, after which header must not be used any
    // more.
    const bool reduced = header->DoesRemoteSupportReducedLogging();
    // Set before the record is queued: if the queue does not take it, EndCallUnlogged puts the
    // hang-up state in its place.
    SetState(eReceivePhonebookTimestamp);
    if (!SendMessageToLogThread(std::move(record))) return EndCallUnlogged();
    m_logThread->StartLogging(m_request->GetId(), reduced);
}

void CModemThread::ReceiveTimestamp(int row)
{
    const TimestampRow& stamp = kTimestamps[row];
    const EState next = row + 1 < 3 ? kTimestamps[row + 1].state : eSendTemperatureConfiguration;
    // A unit without phonebook support is not expected to send this stamp; waiting for it would
    // run into the timeout and end the call.
    if (row == 0 && !m_capPhonebook) {
        SetState(next);
        return;
    }
    MessagePtr record = ReceiveRecord();
    const auto* timeStamp = dynamic_cast<const CGsmTimeStamp*>(record.get());
    const char* warning = nullptr;
    if (!record)
        warning = stamp.missing;
    else if (timeStamp == nullptr)
        warning = "Received Invalid Message";
    else if (!((stamp.kind == CGsmTimeStamp::ePhonebook && timeStamp->IsPhonebookUpdateTime()) ||
               (stamp.kind == CGsmTimeStamp::eDriverPresets && timeStamp->IsDriverPresetsUpdateTime()) ||
               (stamp.kind == CGsmTimeStamp::eGeofences && timeStamp->IsGeofencesUpdateTime())))
        warning = "Received Wrong Timestamp Message";
    if (warning != nullptr) {
        CLog::AddToLog(CLog::Warning, "CModemThread::%s() %s", stamp.name, warning);
        // Logging began with the download header, so it has to be closed in an orderly way before
        // the call is given up.
        StopLoggingDueToCommsError();
        return Fail(kStateCountNotReceived);
    }
    // PhaseUploads later compares this with the date of the office's own list.
    m_unitTimes[stamp.kind] = timeStamp->GetTimeStamp();
    SetState(next);
}

void CModemThread::SendTemperatureConfiguration()
{
    if (m_capTemperature && m_backEnd) {
        // A null result means that there is nothing to send. No confirmation is awaited after this
        // record, unlike after the uploads that follow.
        if (MessagePtr config = m_backEnd->BuildTemperatureConfiguration(m_request->GetId())) SendRecord(*config);
    }
    SetState(eSendPhonebookStateCount);
}

bool CModemThread::PhaseRuns(int phase) const
{
    // The phonebook and the geofences are optional and missing unless the request asked for them.
    // The presets are a plain batch that always exists, so the unit's capability alone decides.
    switch (phase) {
        case 0: return m_capPhonebook && m_phonebook.has_value();
        case 1: return m_capPresets;
        default: return m_capGeofences && m_geofences.has_value();
    }
}

static const UploadBatch& BatchOf(int phase, const std::optional<UploadBatch>& phonebook, const UploadBatch& presets,
                                  const std::optional<UploadBatch>& geofences)
{
    // The optionals are read without a test, so a phase must have passed PhaseRuns before it gets
    // here.
    return phase == 0 ? *phonebook : phase == 1 ? presets : *geofences;
}

bool CModemThread::PhaseUploads(int phase) const
{
    const COleDateTime& office = BatchOf(phase, m_phonebook, m_presets, m_geofences).lastUpdated;
    const COleDateTime& unit = m_unitTimes[kPhases[phase].stampKind];
    // A unit that exchanges time stamps gets the list on any difference, even when its own is
    // newer: office 10:00 and unit 11:00 leads to an upload. For other units only a later office
    // time counts, and the same pair uploads nothing.
    return (m_capTimestamps && Differ(office, unit)) || Later(office, unit);
}

CModemThread::EState CModemThread::NextAfterPhase(int phase) const
{
    return phase + 1 < kPhaseCount ? kPhases[phase + 1].count : eSendInCabMessagesStateCount;
}

void CModemThread::SendUploadStateCount(int phase)
{
    // The order of the tests matters: PhaseUploads reads the batch, which is certain to exist only
    // when PhaseRuns is true.
    if (!PhaseRuns(phase) || !PhaseUploads(phase)) {
        SetState(NextAfterPhase(phase));
        return;
    }
    const UploadBatch& batch = BatchOf(phase, m_phonebook, m_presets, m_geofences);
    // Kept for ReceiveStateCount, which compares it with the number the unit reports back.
    m_itemCount = static_cast<std::uint16_t>(phase == 1 ? std::min<std::size_t>(batch.items.size(), 255)
                                                        : batch.items.size());
    CGsmStateCount count;
    switch (kPhases[phase].countType) {
        case CGsmStateCount::eUploadPhonebook: count.SetUploadPhonebookCount(m_itemCount); break;
        case CGsmStateCount::eUploadDriverPreset: count.SetDriverPresetsCount(m_itemCount); break;
        default: count.SetUploadGeofencesCount(m_itemCount); break;
    }
    SendRecord(count);
    SetState(kPhases[phase].states);
}

void CModemThread::SendUploadStates(int phase)
{
    const UploadBatch& batch = BatchOf(phase, m_phonebook, m_presets, m_geofences);
    for (const MessagePtr& item : batch.items) {
        SendRecord(*item);
        SendStateInfo();
    }
    // A unit with time stamps gets the stamp before it confirms the count; from the others the
    // confirmation is awaited right after the items.
    if (m_capTimestamps) {
        SetState(kPhases[phase].stamp);
        return;
    }
    // ReceiveStateCount serves several senders, so each of them leaves the state to go on with
    // here.
    m_afterCount = NextAfterPhase(phase);
    SetState(eReceiveStateCount);
}

void CModemThread::SendUploadTimestamp(int phase)
{
    CGsmTimeStamp stamp;
    switch (kPhases[phase].stampKind) {
        case CGsmTimeStamp::ePhonebook: stamp.SetToPhonebookTimeStamp(); break;
        case CGsmTimeStamp::eDriverPresets: stamp.SetToDriverPresetsTimeStamp(); break;
        default: stamp.SetToGeofencesTimeStamp(); break;
    }
    // The stamp carries the date of the batch itself, the same value that PhaseUploads compares
    // with the unit's time.
    stamp.SetTimeStamp(BatchOf(phase, m_phonebook, m_presets, m_geofences).lastUpdated);
    SendRecord(stamp);
    SendStateInfo();
    m_afterCount = NextAfterPhase(phase);
    SetState(eReceiveStateCount);
}

void CModemThread::SendInCabMessagesStateCount()
{
    if (m_inCab.empty()) {
        SetState(eSendUploadStatesComplete);
        return;
    }
    m_itemCount = static_cast<std::uint16_t>(m_inCab.size());
    CGsmStateCount count;
    count.SetUploadInCabMessagesCount(m_itemCount);
    SendRecord(count);
    SetState(eSendInCabMessagesStates);
}

void CModemThread::SendInCabMessagesStates()
{
    m_sentInCab.clear();
    for (const PendingInCabText& text : m_inCab) {
        // The ids are only noted at this point. They are reported as delivered in
        // TidyInCabMessagesOnTote, once the unit's count has come back.
        m_sentInCab.push_back(text.id);
        MessagePtr copy = text.message->Clone();
        SendRecord(*copy);
        SendStateInfo();
    }
    m_afterCount = eSendUploadStatesComplete;
    SetState(eReceiveStateCount);
}

void CModemThread::SendTimePerFixStateCount()
{
    m_itemCount = 1;
    CGsmStateCount count;
    SendRecord(count);
    SetState(eSendTimePerFixState);
}

void CModemThread::SendTimePerFixState()
{
    CGsmUploadIntegerState state;
    SendRecord(state);
    m_afterCount = eSendUploadStatesComplete;
    SetState(eReceiveStateCount);
}

void CModemThread::ReceiveStateCount()
{
    MessagePtr record = ReceiveRecord();
    const auto* count = dynamic_cast<const CGsmStateCount*>(record.get());
    if (count != nullptr && count->GetStateCount() == m_itemCount) {
        SetState(m_afterCount);
        return;
    }
    // A differing count of geofences, and of phonebook entries below, does not end the call: the
    // notification is marked as incomplete and the session goes on. With a differing count of
    // another kind, a wrong record or none at all, the call fails.
    if (count != nullptr && count->GetStateCountStateType() == CGsmStateCount::eUploadGeofence) {
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveStateCount() Trovex only accepted %d out of %d Geofence entries",
                       count->GetStateCount(), m_itemCount);
        m_notification->SetIncompleteGeofences(true);
        SetState(m_afterCount);
        return;
    }
    if (count != nullptr && count->GetStateCountStateType() == CGsmStateCount::eUploadPhonebook) {
        CLog::AddToLog(CLog::Info,
                       "CModemThread::ReceiveStateCount() Trovex only accepted %d out of %d Phonebook entries",
                       count->GetStateCount(), m_itemCount);
        m_notification->SetIncompletePhonebook(true);
        SetState(m_afterCount);
        return;
    }
    if (record && count == nullptr)
        CLog::AddToLog(CLog::Info, "CModemThread::ReceiveStateCount()  Invalid MessageType=%d",
                       record->GetThisMessageType());
    // The log is open since the download header, so it is closed and its result entered in the
    // notification before the hang-up.
    StopLoggingDueToCommsError();
    Fail(kStateCountNotReceived);
}

void CModemThread::SendUploadStatesComplete()
{
    TidyInCabMessagesOnTote();
    CGsmUploadStatesComplete complete;
    SendRecord(complete);
    m_lastRealTimeFix.reset();
    m_lastLoggedFix.reset();
    // Together with the counter below this serves SendUploadAck, which watches for
    // acknowledgements that repeat the same number. Both must start afresh, or the last call's
    // number would count against this unit.
    m_lastAcknowledged = CSeqNumber();
    m_acksWithoutProgress = 0;
    m_logThread->SetTransmissionError(false);
    SetState(eReceiveDownloadMsg);
}

void CModemThread::ReceiveDownloadMsg()
{
    bool timedOut = false;
    bool corrupt = false;
    MessagePtr record = Layer().GetNextMessage(ScaledAnswer(kRecordMs), &timedOut, &corrupt);
    const auto reportCounts = [this] {
        m_bReportState = true;
        PostWindowsMessage(platform::MakeMessage<kMsgModemCounts>(GetModemInfo().row, m_notification->GetReceivedGoodMsgCount()));
    };
    // Silence closes the log and ends the call. An unreadable record, handled next, is different:
    // the state simply runs again, and the gap is left to the next acknowledgement, which goes
    // back to the last good record.
    if (!record && timedOut) {
        DebugDumpToDiagnostics("ReceiveDownloadMsg:       Timeout on reading message from modem", eDiagFailure);
        StopLoggingDueToCommsError();
        SetCompletion(kEndDownloadNotReceived);
        reportCounts();
        SetState(eCallerTerminateDataConnection);
        return;
    }
    if (!record) {
        if (corrupt) m_logThread->SetTransmissionError(true);
        DebugDumpToDiagnostics("ReceiveDownloadMsg:       Bad or Unknown message received", eDiagRecordsReceived);
        // Stays set until the next download header, and makes SendEndComm choose the data-loss
        // codes.
        m_bBadRecordSeen = true;
        return;
    }
    DebugDumpMessageToDiagnostics(*record, eDiagRecordsReceived);
    if (dynamic_cast<const IOrbelEventable*>(record.get()) != nullptr &&
        dynamic_cast<const CGsmDownloadCannedMessage*>(record.get()) == nullptr)
        ProcessInRealTime(*record);
    if (dynamic_cast<const CGsmCoreMessage*>(record.get()) != nullptr) {
        // The copy has to be taken before the record moves into the log queue; the end of the
        // download may need it for the real-time chain.
        KeepLoggedFix(*record);
        if (m_bFollowUpExpected) ProcessInRealTime(*record);
        // Adds up the overflow events of this call. CallerHangUp reports the unit if the limit was
        // reached.
        if (const auto* events = dynamic_cast<const CGsmDownloadRTEvents*>(record.get()))
            m_watchdog.HeyItHappend(events->GetNumSpecificFixedSingleEvent(
                static_cast<CGsmDownloadRTEvents::E_FixedSingleEvents>(kSmsOverflowEvent)));
        if (!SendMessageToLogThread(std::move(record))) return EndCallUnlogged();
        m_notification->IncrementGoodMsgCount();
        // Good records 5, 10, 15 and so on update the windows. For those in between, the flag is
        // cleared so that RunStateMachine does not post the same state again.
        if (m_notification->GetReceivedGoodMsgCount() % 5 == 0) {
            reportCounts();
        } else {
            m_bReportState = false;
        }
        return;
    }
    // The records handled from here on may lead to another state, so reporting is switched on
    // again first.
    reportCounts();
    switch (record->GetThisMessageType()) {
        case CGsmEndDownload::kClassId: {
            // The radix must be set before the sequence number is read two lines further on.
            record->SetSequencingRadix(m_radix);
            // Set early on purpose of order: if the end record cannot be queued, EndCallUnlogged
            // replaces this state with the hang-up.
            SetState(eSendEndDownloadAck);
            m_notification->SetRemoteStoredMsgCount(record->GetSequenceNumber().Extract());
            // If the last logged fix is newer than the last real-time one, or there was no
            // real-time one, it is passed on as the latest position. Logged 10:05 and real-time
            // 10:00 sends it; the other way round does not.
            if (m_lastLoggedFix &&
                (!m_lastRealTimeFix || Later(m_lastLoggedFix->GetTimeStamp(), m_lastRealTimeFix->GetTimeStamp()))) {
                CLog::AddToLog(CLog::Info, "CModemThread::ReceiveDownloadMsg() Sending last fix to RTReactionThread!");
                ProcessInRealTime(*m_lastLoggedFix);
            }
            // The end record travels behind the others in the log queue and tells the log thread
            // to finish; SendEndComm waits for exactly that.
            if (!SendMessageToLogThread(std::move(record))) return EndCallUnlogged();
            return;
        }
        case CGsmDownloadAckRequest::kClassId: SetState(eSendUploadAck); return;
        case kRealTimeFixClass:
            ProcessInRealTime(*record);
            // Kept for the comparison at the end of the download. Such a fix goes to the real-time
            // chain and not into the log queue.
            m_lastRealTimeFix = std::move(record);
            return;
        case CGsmDebugDiagnostics::kClassId: return;
        default:
            StopLoggingDueToCommsError();
            Fail(kDownloadMsgInvalid);
            return;
    }
}

void CModemThread::SendUploadAck()
{
    // Nothing may be acknowledged that is not on the disk.
    if (!FlushLog()) return EndCallUnlogged();
    const CSeqNumber lastGood = GetLastGoodMessageFromLog();
    // Acknowledging 120 three times in a row brings the counter to 0, 1 and 2; any other number
    // sets it back to 0.
    m_acksWithoutProgress = lastGood == m_lastAcknowledged ? m_acksWithoutProgress + 1 : 0;
    if (m_acksWithoutProgress >= kMaxAcksWithoutProgress) {
        // The unit keeps resending what never arrives whole: the call ends
        // rather than loop; the next call starts from here.
        CLog::AddToLog(CLog::Warning, "Modem on %s: %s sent nothing new after %d acknowledgements of %u",
                       m_strPortName.c_str(), m_request->GetId().c_str(), m_acksWithoutProgress,
                       static_cast<unsigned>(lastGood.Extract()));
        StopLoggingDueToCommsError();
        return Fail(kEndDownloadNotReceived);
    }
    m_lastAcknowledged = lastGood;
    CGsmUploadAck ack(lastGood);
    SendRecord(ack);
    SendStateInfo();
    SetState(eReceiveDownloadMsg);
}

void CModemThread::SendEndDownloadAck()
{
    // The unit's end record is answered with a fixed text and not with a record. The confirmation
    // that carries a sequence number follows in SendEndComm.
    m_port->WriteText(kEndDownloadAck);
    SetState(eSendEndComm);
}

void CModemThread::SendEndComm()
{
    // The log thread must have worked through the end record first. The last good number is read
    // below, and records still waiting in the queue would be missing from it.
    m_logThread->WaitForLoggingToStop();
    if (!FlushLog()) return EndCallUnlogged();
    CGsmEndComm end(GetLastGoodMessageFromLog());
    int result = eSyncNotReceived;
    // The comparison with <= allows one first sending plus s_bSendEndCommMaxRetries repeats.
    for (int attempt = 0; attempt <= s_bSendEndCommMaxRetries && result != eSyncCompleted; ++attempt) {
        SendRecord(end);
        result = Layer().WaitForSync(ScaledAnswer(kEndCommSyncFirstMs), kEndCommSyncNextMs);
    }
    if (result != eSyncCompleted) {
        // The records are on the disk by now; what is missing is the unit's answer to the end of
        // the session.
        SetCompletion(kEndCommAckNotReceived);
    } else {
        const bool loss = m_bBadRecordSeen;
        switch (m_nCallPurpose) {
            case eOutgoing:
                // For a dialled call the configuration changes are reported as sent only here,
                // after the unit has answered the end of the session. A call that failed earlier
                // does not mark them.
                m_notification->SetSentConfigurationChanges(m_configurationChanges);
                SetCompletion(loss ? kCallWithDataLoss : kCallOk);
                break;
            case eIncoming: SetCompletion(loss ? kIncomingDataLoss : kIncomingOk); break;
            case eIncomingEmergency: SetCompletion(loss ? kIncomingEmergencyDataLoss : kIncomingEmergencyOk); break;
            default: SetCompletion(loss ? kCallWithDataLoss : kCallOk); break;
        }
    }
    // Has to happen before the hang-up, where the notification is sent to the windows and handed
    // to its queue.
    m_logThread->UpdateCallNotification(*m_notification);
    SetState(eCallerTerminateDataConnection);
}

}  // namespace drevant
