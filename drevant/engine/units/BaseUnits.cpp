/*
 * Moves radio records from a base's serial port through HandleRecord, which copies each one to the
 * echo thread, if there is one, before naming it and passing it to the arbitrator. Commands go the
 * other way through the write thread, which uses the base thread's port. COrbelBaseUnitThread::Go
 * keeps the order: open the port, start the writer, start the echo, signal the start, wait for
 * AllowToRun, then read. It ends both helpers before it closes the port. m_echoLock guards the
 * echo thread and its port name against callers on other threads.
 */
#include "drevant/engine/units/BaseUnits.h"

#include "comms/messages/RadioCommands.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <cmath>

namespace drevant {

namespace {

constexpr int kRecordLevel = 4;
constexpr int kFailureLevel = 0;
constexpr const char* kPortPrefix = "COM";

bool NamesAPort(const std::string& name) { return name.find(kPortPrefix) != std::string::npos; }

void ShowPortError(const std::string& text)
{
    platform::UserServices().MessageBox("Serial Port Error", text, platform::MessageIcon::Error,
                                        platform::MessageButtons::Ok);
}

}  // namespace

// ---- write thread ----

COrbelBaseWriteThread::~COrbelBaseWriteThread()
{
    // The thread is ended here, not in the base class, because Go still uses m_queue and m_port,
    // and the members go as soon as this body returns.
    TerminateThread();
    Join();
}

void COrbelBaseWriteThread::Go()
{
    m_port.EnableClearToSend(false);
    while (!IsTerminating()) {
        // A null result leads back to the loop test, which is where a request to end is noticed.
        std::unique_ptr<CMessage> command = m_queue.DeQueue();
        if (!command) continue;
        CLog::AddToLog(CLog::Info, "WRITING MESSAGE TO COMM PORT........... %u", ++m_written);
        // The checksum is set before encoding, so that the encoded bytes carry it.
        command->UpdateCheckSum();
        const std::vector<std::uint8_t> bytes = command->EncodeMessageForCommOutput();
        // An empty encoding counts as a failed write. A failed command is logged and dropped, not
        // retried, and m_written has already counted it.
        if (bytes.empty() || !m_port.WriteABuffer(bytes.data(), static_cast<DWORD>(bytes.size()))) {
            CLog::AddToLog(CLog::Error, "%s: a command to the base unit could not be written",
                           m_port.GetPortName().c_str());
        }
    }
}

// ---- echo thread ----

COrbelBaseEchoNMEAThread::COrbelBaseEchoNMEAThread(const std::string& portName, Clock utcNow)
    : m_port(portName), m_utcNow(utcNow ? std::move(utcNow) : Clock(&CClock::GetUTCCurrentDateTime))
{
}

COrbelBaseEchoNMEAThread::~COrbelBaseEchoNMEAThread()
{
    TerminateThread();
    Join();
}

bool COrbelBaseEchoNMEAThread::WaitForStart(std::chrono::milliseconds timeout)
{
    return m_started.Wait(timeout) == platform::WaitResult::Signalled;
}

// Base records only change state: a fix is kept for later remotes and a no-fix clears it, so
// remotes stay silent until the next base fix.
std::string COrbelBaseEchoNMEAThread::Echo(const CMessage& record)
{
    if (const auto* fix = dynamic_cast<const CRadioBaseFix*>(&record)) {
        m_lastFix = *fix;
        return {};
    }
    if (dynamic_cast<const CRadioBaseNoFix*>(&record) != nullptr) {
        m_lastFix.reset();
        return {};
    }
    if (!m_lastFix) return {};
    const COleDateTime fixTime = m_lastFix->GetTimeStamp();
    if (fixTime.GetStatus() != COleDateTime::valid) return {};
    // Whole seconds are compared. The small addition keeps an age of exactly 12 seconds, which may
    // come out as 11.9999999, from passing as 11; an age of 11.9 floors to 11 and is still echoed.
    const double age = std::floor((m_utcNow() - fixTime).GetTotalSeconds() + 1e-6);
    // Written as a negated test so that a NaN age is refused too. A fix stamped ahead of now gives
    // a negative age and passes.
    if (!(age < kMaxFixAgeSeconds)) return {};
    if (const auto* remote = dynamic_cast<const CRadioRemoteFix*>(&record)) {
        return remote->FormatForTrackTargetMessageNMEA(*m_lastFix);
    }
    if (const auto* lost = dynamic_cast<const CRadioRemoteNoFix*>(&record)) {
        return lost->FormatForTrackTargetMessageNMEA();
    }
    return {};
}

void COrbelBaseEchoNMEAThread::Go()
{
    if (!m_port.InitialiseCommPort(kBaudRate)) {
        ShowPortError(m_port.GetPortName() + " not available. Orbel Base Echo NMEA Thread Terminating.\n"
                                             "Close ORBEL, close down any other application using the serial "
                                             "port and restart ORBEL.");
        // m_started stays unset, so StartEcho's wait runs out and it discards this thread.
        return;
    }
    m_started.Set();
    while (!IsTerminating()) {
        std::unique_ptr<CMessage> record = m_queue.DeQueue();
        if (record) {
            const std::string sentence = Echo(*record);
            if (!sentence.empty()) m_port.WriteText(sentence);
        }
        // Nothing in this loop reads the port, so received data is thrown away on each pass.
        m_port.FlushCommPortRx();
    }
    m_port.ClosePort();
}

// ---- base-unit thread ----

COrbelBaseUnitThread::COrbelBaseUnitThread(const std::string& portName, std::string baseId,
                                           CArbitratorQueue& output, std::string echoPortName)
    : m_strBaseId(std::move(baseId)), m_port(portName), m_output(output), m_strEchoPort(std::move(echoPortName))
{
}

COrbelBaseUnitThread::~COrbelBaseUnitThread()
{
    TerminateThread();
    Join();
}

bool COrbelBaseUnitThread::WaitForStart(std::chrono::milliseconds timeout)
{
    return m_started.Wait(timeout) == platform::WaitResult::Signalled;
}

void COrbelBaseUnitThread::TerminateThread()
{
    // Clearing the start signal first makes RefreshRemoteUnits stop queueing commands to a running
    // base that has been asked to end.
    m_started.Reset();
    CUserThread::TerminateThread();
}

void COrbelBaseUnitThread::RefreshRemoteUnits(std::vector<std::string> remoteIds)
{
    m_names.Replace(std::move(remoteIds));
    // Only a thread that has its port open (and is not ending) sends it.
    if (!WaitForStart(std::chrono::milliseconds(0))) return;
    CMessage* init = new CRadioHostInit();  // every remote enabled
    init->UpdateCheckSum();
    // Queue clears init when it takes the command. On a full queue the pointer is still ours and
    // must be deleted.
    if (m_writer.QueueCommand(init) == eQueueFull) {
        CLog::AddToLog(CLog::Error, "%s: the host initialisation could not be queued", m_port.GetPortName().c_str());
        delete init;
    }
}

void COrbelBaseUnitThread::ChangeEchoPort(const std::string& portName)
{
    std::lock_guard lock(m_echoLock);
    // Go stops the echo for the last time under this lock once the thread is ending; an echo
    // started after that would outlive the reading loop.
    if (IsTerminating()) return;
    // The same name with no live echo falls through, so asking again retries a port that failed to
    // open.
    if (m_echo && portName == m_strEchoPort) return;
    StopEcho();
    m_strEchoPort = portName;
    StartEcho();
}

std::string COrbelBaseUnitThread::GetEchoPortName() const
{
    std::lock_guard lock(m_echoLock);
    return m_echo && !IsTerminating() ? m_echo->GetPortName() : std::string();
}

// Waits up to 5 seconds for the new thread's port with m_echoLock held, so HandleRecord cannot
// forward a record to a half-started echo.
void COrbelBaseUnitThread::StartEcho()
{
    StopEcho();
    // A name without "COM" anywhere in it means that no echo runs.
    if (!NamesAPort(m_strEchoPort)) return;
    m_echo = std::make_unique<COrbelBaseEchoNMEAThread>(m_strEchoPort);
    m_echo->ResumeThread();
    if (!m_echo->WaitForStart(kEchoStartTimeout)) StopEcho();
}

void COrbelBaseUnitThread::StopEcho()
{
    if (!m_echo) return;
    // The request must come before Join, or Join would wait for a loop that nobody has told to
    // end.
    m_echo->TerminateThread();
    m_echo->Join();
    m_echo.reset();
}

void COrbelBaseUnitThread::Go()
{
    if (!m_port.InitialiseCommPort(kBaudRate)) {
        const std::string name = m_port.GetPortName();
        ShowPortError("Serial Port Error, " + name + "  not available. Base Unit Thread Terminating.\nClose " +
                      Services().applicationName +
                      ", close down any other application using the serial port and restart");
        // Leaving before m_started is set is what makes WaitForStart return false for the owner.
        return;
    }
    // The writer starts only now because it writes to the port just opened.
    m_writer.ResumeThread();
    {
        // The echo is up (or given up) before the base counts as started, so
        // whoever waited for the start sees the echo port it asked for.
        std::lock_guard lock(m_echoLock);
        StartEcho();
    }
    m_started.Set();
    // Waiting in slices of 5 seconds lets a request to end be noticed even if AllowToRun is never
    // called.
    while (!IsTerminating() && m_runEvent.Wait(std::chrono::milliseconds(kReadTimeoutMs)) != platform::WaitResult::Signalled) {
    }
    while (!IsTerminating()) {
        if (MessagePtr record = m_port.GetNextMessage(kReadTimeoutMs)) HandleRecord(*record);
    }
    {
        std::lock_guard lock(m_echoLock);
        StopEcho();
    }
    m_writer.TerminateThread();
    // The writer holds a reference to m_port, so it must have finished before the port closes.
    m_writer.Join();
    m_port.ClosePort();
}

void COrbelBaseUnitThread::HandleRecord(const CMessage& record)
{
    {
        std::lock_guard lock(m_echoLock);
        if (m_echo) {
            // The caller keeps its record, so the echo queue gets a copy of its own. When that
            // queue is full only the echo copy is lost; the record still goes on to the
            // arbitrator.
            MessagePtr copy = record.Clone();
            CMessage* raw = copy.release();
            if (raw != nullptr && m_echo->QueueRecord(raw) == eQueueFull) delete raw;
        }
    }
    const auto* radio = dynamic_cast<const CRadioInMs*>(&record);
    const std::string name = radio != nullptr ? m_names.Name(radio->GetUnitId(), m_strBaseId) : std::string();
    DebugDumpToDiagnostics(m_strBaseId + ": " + record.FormatDebugData() + " (" + name + ")", kRecordLevel);
    // A record that is not a radio record has no unit number to name, so it stops here and does
    // not reach the arbitrator.
    if (radio == nullptr) {
        DebugDumpToDiagnostics(m_strBaseId + ": Unrecognised unit id (-1)", kFailureLevel);
        return;
    }
    QueueToArbitrator(m_output, record, name, *this);
}

}  // namespace drevant
