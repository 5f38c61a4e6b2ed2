// The worker that owns one modem: it initialises the modem, idles watching
// for RING and checking that the modem still answers, takes call requests,
// dials (with redials and modem resets after repeated failures), answers
// units that call in, runs the data-call session with the unit, hangs up
// and queues one notification per call for the scheduler. Between calls a
// modem that is not on a land line serves SMS: it empties the modem's SMS
// store and sends what waits in the outgoing SMS queue.
//
// The machine's states are numbered (the number is what the modem window
// shows); each state is a virtual member so that the GSM and special-mode
// threads can replace the modem-specific ones. Every state chooses the next
// state before it returns; a state that chooses none runs again.
//
// Invariants:
// - One notification per call: it is created when the call begins and
//   queued by CallerHangUp (or at once for a request that is not dialled);
//   a full notification queue is retried until it takes it.
// - No record is dropped: a full log queue holds the session back until the
//   log threads take the record; when they take none for the flush limit
//   the call ends, and the unit keeps what it was not acknowledged.
// - Every wait is bounded: a unit that keeps resending what never arrives
//   whole ends its call after kMaxAcksWithoutProgress acknowledgements.
// - A unit is acknowledged only for records already on the disk: the log
//   thread is flushed before every acknowledgement and the end of the call.
// - The unit's access code never reaches the diagnostics view or a log.
// - A received SMS leaves the modem's store only after it was processed:
//   its record queued for the log, shown and logged in the SMS history.
// - An outgoing SMS that fails goes back to the shared queue until
//   kMaxSmsSendAttempts failed; then it is given up with a failure event.
// - Termination is honoured only while initialising and while idle; a call
//   in progress runs to its end first. Stopped while it starts, the thread's
//   waits for the modem end at once (TerminateThreadNow).
// - A thread whose port cannot be opened, or whose device goes away, ends
//   by itself: with kDeviceAbsent when the device is not there (the
//   collection then waits for it to come back), else with kShutDownBySelf.
// - Waits are the named constants below, multiplied by one scale factor
//   (1 in the program; tests may shorten them).
#pragma once

#include "comms/messages/Message.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/logging/LogThread.h"
#include "drevant/engine/ports/MessageLayers.h"
#include "drevant/engine/modem/ModemBackEnd.h"
#include "drevant/engine/logging/ModemLogThread.h"
#include "drevant/engine/ports/ModemPort.h"
#include "drevant/engine/modem/ModemPayloads.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/engine/modem/OutgoingSms.h"
#include "platform/dispatch/AppMessages.h"
#include "drevant/engine/threads/PriorityQueue.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/downloads/UnitLogDownload.h"
#include "drevant/engine/threads/UserThread.h"
#include "comms/messages/GeofenceEventType.h"
#include "shared/ids/Cint64.h"
#include "shared/watchdog/SimpleWatchDog.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CResourceCollection;
class CSmsSubmitPDU;
class CVehicle;
class CVehiclePos;

namespace drevant {

// The queues a modem thread shares with the rest of the engine (not owned).
struct ModemQueues {
    TPriorityQueue<CCallRequest>* requests = nullptr;
    TSafeQueue<CCallNotification>* notifications = nullptr;
    RealTimeQueue* realTime = nullptr;
    RealTimeQueue* arbitrator = nullptr;
    COutgoingSmsQueue* sms = nullptr;  // SMS to send, shared by all modem threads
};

// Window messages of the modem threads (numbers from the application table).
enum EModemMessage : std::uint32_t {
    kMsgModemState = platform::WM_APP_MODEM_STATE,               // payload: the thread's state context; lParam: state | row << 16
    kMsgModemCounts = platform::WM_APP_MODEM_MESSAGE_COUNT,      // wParam: row, lParam: good records
    kMsgWatchdogLimit = platform::WM_APP_REMOTE_SMS_OVERFLOW,    // payload: unit id; count, limit
    kMsgModemReset = platform::WM_APP_MODEM_NOT_RESPONDING,      // payload: port name
    kMsgCallProgress = platform::WM_APP_CALL_PROGRESS,           // payload: the call started or ended
    kMsgShowReceivedSms = platform::WM_APP_SMS_RECEIVED,         // payload: a copy of the received SMS
    kMsgLogSms = platform::WM_APP_LOG_SMS,                       // payload: a copy for the SMS history
};

class CModemThread : public CUserThread {
public:
    // The machine's states, numbered as the modem window shows them.
    enum EState : int {
        eStartMachine = 0, eInitialiseModem, eWaitForCallRequest, eCallerFindModem, eSendPositionRequestSMS,
        eAnswerCall, eDialNumber, eCallerWaitForConnect, eTrackBoxDownload, eFalcomSteppDownload, eSendSynchro,
        eReceiveCallBackInit, eSendUploadInit, eReceiveSpotMessage, eReceiveDownloadHdr, eSendTimePerFixStateCount,
        eSendTimePerFixState, eReceiveStateCount, eReceivePhonebookTimestamp, eReceiveDriverPresetsTimestamp,
        eReceiveGeofenceTimestamp, eSendTemperatureConfiguration, eSendPhonebookStateCount, eSendPhonebookStates,
        eSendPhonebookTimestamp, eSendDriverPresetStateCount, eSendDriverPresetStates, eSendDriverPresetTimestamp,
        eSendGeofenceStateCount, eSendGeofenceStates, eSendGeofenceTimestamp, eSendInCabMessagesStateCount,
        eSendInCabMessagesStates, eSendUploadStatesComplete, eReceiveDownloadMsg, eSendUploadAck,
        eSendEndDownloadAck, eSendEndComm, eCallerTerminateDataConnection, eCallerHangUp, eTerminateMachine,
        eNoState = -1,
    };
    static constexpr int kStateCount = 41;
    static constexpr int kShutDownBySelf = 43;
    static constexpr int kShutDownByUser = 44;
    static constexpr int kSendingSms = 45;
    // The port's device is not there (unplugged): the thread ended for it.
    static constexpr int kDeviceAbsent = 48;

    // Call purposes (the phone globals' four and the one of units served by SMS).
    enum ECallPurpose : int { eOutgoing = 0, eIncoming = 1, eIncomingEmergency = 2, eInvalid = 3, eServedBySms = 4 };

    // Waits, in milliseconds, before scaling.
    static constexpr DWORD kIdleReadFirstMs = 700, kIdleReadNextMs = 200;
    static constexpr DWORD kIdleAtFirstMs = 1000, kIdleAtNextMs = 50;
    static constexpr DWORD kTimeoutRecheckMs = 5000;
    static constexpr int kTimeoutRechecks = 24;
    static constexpr DWORD kIdlePauseMs = 300;
    static constexpr DWORD kStoppedPauseMs = 1000;
    static constexpr DWORD kFindModemFirstMs = 5000, kFindModemNextMs = 1000;
    static constexpr int kFindModemTries = 20;
    static constexpr DWORD kCommandFirstMs = 10000, kCommandNextMs = 50;
    static constexpr DWORD kAnswerFirstMs = 500, kAnswerNextMs = 200;
    static constexpr DWORD kConnectPollFirstMs = 2000, kConnectPollNextMs = 500;
    static constexpr int s_bWaitForConnectMaxWait = 40;
    static constexpr DWORD kRedialPauseMs = 5000;
    static constexpr DWORD kEscapeGuardMs = 1500, kEscapeGapMs = 500;
    static constexpr DWORD kDiscardFirstMs = 500, kDiscardNextMs = 500;
    static constexpr DWORD kHangupDiscardFirstMs = 100;
    static constexpr DWORD kSynchroPauseMs = 1000;
    static constexpr DWORD kSyncFirstMs = 2000, kSyncNextMs = 100;
    static constexpr DWORD kEndCommSyncFirstMs = 3000, kEndCommSyncNextMs = 500;
    static constexpr DWORD kRecordMs = 5000;
    static constexpr DWORD kSpotDiscardFirstMs = 500, kSpotDiscardNextMs = 100;
    static constexpr DWORD kQueueRetryMs = 1000;
    static constexpr DWORD kFlushLimitMs = 30000;  // also how long a full log or real-time queue is waited for
    static constexpr int kMaxAcksWithoutProgress = 10;
    static constexpr DWORD kLogQueuePollMs = 5;
    static constexpr int s_bSendSynchroMaxRetries = 3;
    static constexpr int s_bSendEndCommMaxRetries = 10;
    static constexpr int s_bSpotMessageReceiveMax = 5;
    static constexpr int kWatchdogLimit = 20;
    static constexpr std::uint32_t kLogQueueWaitMs = 1000, kLogQueueCapacity = 100;
    // Failed sends after which an outgoing SMS is given up.
    static constexpr int kMaxSmsSendAttempts = 3;
    static constexpr const char* s_strUnknownVehicle = "<Unknown Vehicle>";

    // A reference, not a copy: a copy made during static initialisation
    // could be taken before the port's string exists and hold "".
    static constexpr const std::string& s_strModemResponseTimeout = CModemPort::s_strModemResponseTimeout;

    CModemThread(const CBaseModemInfo& info, ModemQueues queues, IModemBackEnd* backEnd,
                 CResourceCollection* resources, bool binaryTransfer);
    ~CModemThread() override;

    // Settings of all modem threads.
    static void SetMaxNumOfImmediateRedials(int redials);
    static void SetNumFailedCallSessionsBeforeReset(int sessions);
    static void SetNumFailedConnectSessionsBeforeReset(int sessions);
    static void ForceRetransmitOnAllMessages(bool force) { s_bForceRetransmitOnAllMessages = force; }
    // Multiplies every wait of the machine (1 in the program).
    static void SetWaitScale(double scale);

    // The data number and unit of the request taken, copied: safe from any
    // thread.
    std::string GetCallRequestTarget() const;
    std::string GetCallRequestVehicle() const;
    // This thread as the modem window's state text describes it.
    ModemStateContext GetStateContext() const;
    // This thread's number, different from every other modem thread's of
    // the process (the first is 1).
    std::uint64_t GetThreadNumber() const { return m_threadNumber; }
    // The state report of a row's thread, as the modem window reads it.
    static platform::AppMessage StateMessage(int row, int state, ModemStateContext context);
    CBaseModemInfo GetModemInfo() const;
    void SetModemInfo(const CBaseModemInfo& info);
    bool IsModemWaitingForCallRequest() const { return m_state.load() == eWaitForCallRequest; }
    int IsModemConnectedToLandLine() const { return m_bLandLine ? 1 : 0; }
    void PreventAnyFurtherActivity() { m_bStopAllActivity = true; }
    // Asks the thread to end; while it is still starting, what it waits for
    // from the modem is given up at once, so it ends without its time-outs.
    void TerminateThreadNow();
    // True once the thread ended because its port's device was not there.
    bool HasLostDevice() const { return m_bDeviceLost; }
    void NotifySelfShutDownImminent() { m_nShutDownReason = kShutDownBySelf; }
    void NotifyIndirectUserShutDownImminent() { m_nShutDownReason = kShutDownBySelf; }
    void NotifyDirectUserShutDownImminent() { m_nShutDownReason = kShutDownByUser; }
    void SetLoggingMessageCacheSize(short records);
    void SetEmergencyCallBackNumber(const std::string& number);
    std::string GetEmergencyCallBackNumber() const;
    void SetLowPriorityCallBackNumber(const std::string& number);
    std::string GetLowPriorityCallBackNumber() const;

    // The number the modem window shows for the machine now.
    int GetStateNumber() const;
    // The synchronisation text with the access code hidden, as diagnostics
    // and logs show it.
    static std::string MaskSynchroString(const std::string& synchro);

    CModemPort& Port() { return *m_port; }

protected:
    void Go() override;
    void RunStateMachine();
    void SetState(EState state) { m_next = state; }
    // Runs one state.
    void RunState(EState state);

    // Supplied by the modem kinds.
    virtual bool SetUpModemForNewCall() = 0;
    virtual void InitialiseModem() = 0;

    // The states (numbered as EState).
    virtual void StartMachine();
    virtual void WaitForCallRequest();
    virtual void CallerFindModem();
    virtual void SendPositionRequestSMS();
    virtual void AnswerCall();
    virtual void DialNumber();
    virtual void CallerWaitForConnect();
    virtual void TrackBoxDownload();
    virtual void FalcomSteppDownload();
    virtual void SendSynchro();
    virtual void ReceiveCallBackInit();
    virtual void SendUploadInit();
    virtual void ReceiveSpotMessage();
    virtual void ReceiveDownloadHdr();
    virtual void SendTimePerFixStateCount();
    virtual void SendTimePerFixState();
    virtual void ReceiveStateCount();
    virtual void ReceiveTimestamp(int row);
    virtual void SendTemperatureConfiguration();
    virtual void SendUploadStateCount(int phase);
    virtual void SendUploadStates(int phase);
    virtual void SendUploadTimestamp(int phase);
    virtual void SendInCabMessagesStateCount();
    virtual void SendInCabMessagesStates();
    virtual void SendUploadStatesComplete();
    virtual void ReceiveDownloadMsg();
    virtual void SendUploadAck();
    virtual void SendEndDownloadAck();
    virtual void SendEndComm();
    virtual void CallerTerminateDataConnection();
    virtual void CallerHangUp();
    virtual void TerminateMachine();

    // Helpers shared with the modem kinds. A scaled wait that only listens
    // (an idle read, a discard) and one for an answer the peer always gives
    // (a command's result, a record, a synchronisation); both are the wait
    // itself in the program (scale 1).
    static DWORD Scaled(DWORD milliseconds);
    static DWORD ScaledAnswer(DWORD milliseconds);
    void Pause(DWORD milliseconds) const;
    std::string Command(const std::string& command, DWORD firstMs = kCommandFirstMs, DWORD nextMs = kCommandNextMs);
    std::string Response(DWORD firstMs, DWORD nextMs);
    void SendStateInfo();
    // Posts `state` (a state number, or one of the codes past them) with a
    // copy of what the state text needs of this thread.
    void PostState(int state);
    void ShutdownModemThread(const char* reason);
    // Ends the machine when the port's device went away; false when it is
    // still there.
    bool EndIfDeviceGone();
    void EnterModemCommandMode();
    void HangupModem();
    void Fail(int completion);
    void SetCompletion(int completion);
    MessagePtr ReceiveRecord(bool* timedOut = nullptr, bool* corrupt = nullptr);
    bool SendRecord(CMessage& record);
    void DebugDumpMessageToDiagnostics(const CMessage& record, int level) const;
    bool IsOutgoing() const { return m_nCallPurpose == eOutgoing; }
    const std::string& PortName() const { return m_strPortName; }

    // Hands the record to the log threads, waiting while their queue is
    // full; false (the record dropped, never acknowledged) when they took
    // none within the flush limit.
    bool SendMessageToLogThread(MessagePtr record);
    // Ends the call when the log cannot take or write what came.
    void EndCallUnlogged();
    void ProcessInRealTime(const CMessage& record);
    CSeqNumber GetLastGoodMessageFromLog() const;
    void StopLoggingDueToCommsError();
    bool FlushLog();
    void QueueNotification();

    IOrbelModemMessageLayer& Layer() { return *m_layer; }

    // ---- SMS, between calls ----
    // The idle poll: the received SMS of the store, then the outgoing queue.
    void ServiceSms();
    // Processes every SMS of the list and deletes each from the modem's
    // store once it was processed; the list is empty afterwards, unless the
    // thread is terminating while the log queue is full (those SMS stay in
    // the store for the next listing).
    void ProcessReceivedSMSList(std::list<CReceivedSms>& received);
    // Sends the SMS. When the modem's answer contains "OK" the SMS is logged
    // in the SMS history, the pointer cleared and the result true; a failed
    // SMS stays with the caller.
    bool SendAndLogTextMessage(std::unique_ptr<CSmsSubmitPDU>& sms);
    // Sends the SMS without the SMS history and clears the pointer; a failed
    // SMS goes to the outgoing queue for another try.
    bool SendTextMessage(std::unique_ptr<CSmsSubmitPDU>& sms);
    // The unit name for a data telephone number, empty when none.
    std::string LookupVehicleFromDataNumber(const std::string& number);
    // Queues a geofence warning for each phonebook entry of the unit that
    // takes them.
    void SendGeofenceSMSMessages(const Cint64& geofence, const CVehicle& unit, const CVehiclePos& position,
                                 CGeofenceEventType::E_GeofenceType type);

    CBaseModemInfo m_info;
    const std::uint64_t m_threadNumber;
    mutable std::mutex m_infoLock;
    std::string m_strPortName;
    ModemQueues m_queues;
    IModemBackEnd* m_backEnd;
    CResourceCollection* m_resources;
    std::unique_ptr<COrbelModem> m_port;
    IOrbelModemMessageLayer* m_layer = nullptr;
    bool m_bBinaryTransfer;

    MessageQueue m_logQueue{kLogQueueWaitMs, kLogQueueCapacity};
    std::unique_ptr<CModemLogThread> m_logThread;
    std::unique_ptr<CUnsequencedLogThread> m_unsequencedLogThread;

    std::atomic<int> m_state{eNoState};
    EState m_next = eNoState;
    bool m_bReportState = true;
    std::atomic<bool> m_bStopAllActivity{false};
    std::atomic<bool> m_bDeviceLost{false};
    // Set when the thread is stopped while it starts: its pauses end.
    mutable platform::Event m_startAbandoned{true, false};
    std::atomic<int> m_nShutDownReason{kShutDownByUser};
    bool m_bLandLine = false;
    bool m_bSupportsCli = false;

    // Replaces the request taken (or drops it) and the copy the windows read.
    void SetRequest(std::unique_ptr<CCallRequest> request);

    std::unique_ptr<CCallRequest> m_request;            // outgoing: the request taken; this thread's only
    // What the windows show of m_request, copied under its own lock whenever
    // it changes: they read it from their thread while this one replaces or
    // drops the request, so they never see the request itself.
    struct CallRequestLabel {
        std::string target;
        std::string vehicle;
    };
    mutable std::mutex m_requestLabelLock;
    std::optional<CallRequestLabel> m_requestLabel;
    std::unique_ptr<CCallNotification> m_notification;  // owned until queued
    int m_nCallPurpose = eInvalid;
    std::string m_strCallerNumber;
    std::uint32_t m_configurationChanges = 0;

    std::uint8_t m_bCallAttempts = 0;
    std::uint8_t m_bConnectRedials = 0;
    int m_iSessionCallFailures = 0;
    int m_iSessionConnectFailures = 0;

    // Session.
    eSeqNumberRadix m_radix = static_cast<eSeqNumberRadix>(255);
    bool m_capPhonebook = false, m_capPresets = false, m_capInCab = false, m_capGeofences = false;
    bool m_capTimestamps = false, m_capTemperature = false;
    COleDateTime m_unitTimes[3];  // by time-stamp kind: presets, geofences, phonebook
    std::optional<UploadBatch> m_phonebook, m_geofences;
    UploadBatch m_presets;
    std::vector<PendingInCabText> m_inCab;
    std::vector<std::string> m_sentInCab;
    std::uint16_t m_itemCount = 0;
    EState m_afterCount = eNoState;
    bool m_bBadRecordSeen = false;
    bool m_bFollowUpExpected = false;
    MessagePtr m_lastRealTimeFix;
    MessagePtr m_lastLoggedFix;
    int m_spotRereads = 0;
    CSeqNumber m_lastAcknowledged;   // in this download
    int m_acksWithoutProgress = 0;
    CSimpleWatchDog m_watchdog;

    mutable std::mutex m_numbersLock;
    std::string m_strEmergencyNumber;
    std::string m_strLowPriorityNumber;

    static std::uint8_t s_bWaitForConnectMaxImmediateRedials;
    static int s_iNumSessionCallFailedBeforeReset;
    static int s_iNumSessionConnectFailedBeforeReset;
    static bool s_bForceRetransmitOnAllMessages;

private:
    void TakeCallRequest(std::unique_ptr<CCallRequest> request);
    void TakeIncomingCall(const std::string& firstResponse);
    void StartIdlePeriod();
    void EvaluateConnectResponse(std::string response);
    void RedialOrHangup(int completion);
    bool PhaseRuns(int phase) const;
    bool PhaseUploads(int phase) const;
    void GoToPhase(int phase);
    EState NextAfterPhase(int phase) const;
    void CheckCallerNumber(const std::string& claimed) const;
    void KeepLoggedFix(const CMessage& record);
    void TidyInCabMessagesOnTote();
    // Runs the device download of the unit on the connected call and sets
    // the notification's completion from it.
    void RunUnitLogDownload(EUnitLogDownloadKind kind, const std::string& unitId);

    // SMS helpers (ModemThreadSms.cpp).
    bool ProcessReceivedSms(CReceivedSms& received);
    bool QueueSmsRecord(const CMessage& record, const std::string& unitName);
    std::string SubmitSms(CSmsSubmitPDU& sms, const std::string& firstLine);
    void SendOutgoingSms();
    void RetryOrGiveUp(std::unique_ptr<COutgoingSms> entry);
};

}  // namespace drevant
