/*
 * Drives a serial port through termios, with a thread that moves received bytes into a CByteFifo
 * for the readers. Open locks and configures the device and then starts the thread, which polls
 * the port together with a wake pipe; Read empties the queue and writes to the pipe when a thread
 * parked on a full queue may go on. m_handleLock is held shared while descriptors are used and
 * exclusively while they change, and m_writerLock keeps writes, breaks and line changes apart. The
 * thread uses the descriptors without a lock, so closing has to join it first. Failures go out
 * through the error signal as well as the result.
 */
#include "shared/serial/SerialPortDevice.h"

#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"
#include "shared/serial/SystemErrors.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

using namespace serial_errors;

namespace {

constexpr CSerialPortDevice::DWORD kMinimumQueueSize = 1024;
constexpr std::size_t kReadChunk = 1024;
constexpr CSerialPortDevice::DWORD kEventMask = 0x1F9;   // character, CTS, DSR, RLSD, break, line error, ring
// The events that go out through the event signal: kEventMask without its bits 0x01 and 0x80.
constexpr CSerialPortDevice::DWORD kLineEventMask = 0x178;
constexpr int kSampleIntervalMs = 100;                   // modem lines and error counters
constexpr int kRetryPauseMs = 100;                       // after a failure of the receive thread

// Error texts of the error signal.
constexpr const char* kUnableToOpen = "Unable to open device";
constexpr const char* kUnableToGetDcb = "Unable to get DCB information";
constexpr const char* kUnableToSetDcb = "Unable to set DCB information";
constexpr const char* kUnableToCreateEvent = "Unable to create event";
constexpr const char* kUnableToStartThread = "Unable to start receive thread";
constexpr const char* kUnableToGetModemStatus = "Unable to obtain the modem status";
constexpr const char* kUnableToGetCommsStatus = "Unable to obtain the comms status";
constexpr const char* kErrorWaiting = "Error waiting for I/O completion";
constexpr const char* kUnableToRead = "Unable to read serial data";
constexpr const char* kWriteError = "Write error";
constexpr const char* kShortWrite = "Short write";
constexpr const char* kWriteTimeout = "Write timeout";
constexpr const char* kUnableToSetBreak = "Unable set line break condition";
constexpr const char* kUnableToClearBreak = "Unable clear line break condition";
constexpr const char* kUnableToSetDtr = "Unable to set DTR control line";
constexpr const char* kUnableToSetRts = "Unable to set RTS control line";

// termios takes speed codes, not numbers, so a rate must match an entry exactly; 14400, for
// example, is refused.
const struct {
    CSerialPortDevice::DWORD rate;
    speed_t speed;
} kRates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
    {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

const tcflag_t kDataBits[] = {CS5, CS6, CS7, CS8};   // 5 .. 8

// Parity flags by EParity; mark and space use the stick-parity bit.
const tcflag_t kParity[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR, PARENB | CMSPAR};

// A device without modem lines answers the line ioctls with one of these.
bool MeansNoModemLines(int error) { return error == ENOTTY || error == EINVAL; }

// Raw 8-bit settings with the given rate and framing; false for a rate or
// framing termios cannot express.
bool ApplyLineSettings(termios& tio, CSerialPortDevice::DWORD rate, int dataBits, int parity, int stopBits)
{
    const auto found = std::find_if(std::begin(kRates), std::end(kRates), [rate](const auto& r) { return r.rate == rate; });
    if (found == std::end(kRates) || dataBits < 5 || dataBits > 8 || parity < 0 || parity > 4 || stopBits < 0 ||
        stopBits > 2) {
        return false;
    }
    // Switches off whatever would change or swallow bytes on the way in, such as ICRNL turning a
    // carriage return into a line feed. IXON and IXOFF are left to SetHandshake.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    // CLOCAL makes the driver ignore the carrier line, so a device that never raises it can still
    // be used.
    tio.c_cflag |= CREAD | CLOCAL | kDataBits[dataBits - 5] | kParity[parity];
    if (stopBits != CSerialPortDevice::eStopBitsOne) {
        tio.c_cflag |= CSTOPB;   // one and a half is not available: two
    }
    if (parity != CSerialPortDevice::eParityNone) {
        tio.c_iflag |= INPCK;
    }
    // With VMIN 0 an empty port could answer a read with 0 bytes, which ReadIntoQueue takes for a
    // hang-up; with 1 it gives EAGAIN.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return cfsetispeed(&tio, found->speed) == 0 && cfsetospeed(&tio, found->speed) == 0;
}

CSerialPortDevice::DWORD Bit(bool on, CSerialPortDevice::DWORD bit) { return on ? bit : 0; }

int PollTimeout(std::chrono::steady_clock::time_point deadline)
{
    // Clamped at 0 because poll takes a negative time-out as "wait for ever", which a deadline
    // already past would otherwise become.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

}  // namespace

CSerialPortDevice::CSerialPortDevice() = default;

CSerialPortDevice::~CSerialPortDevice() { Close(); }

CSerialPortDevice::PortOpenSignal& CSerialPortDevice::PortOpen()
{
    // One signal for all ports, created on first use, so a handler hears of every device object
    // that opens or closes.
    static PortOpenSignal s_sigPortOpen;
    return s_sigPortOpen;
}

// ---------------------------------------------------------------------------
// Ports

CSerialPortDevice::EPort CSerialPortDevice::CheckPort(int port)
{
    if (port < 1) {
        return ePortNotPresent;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal of the process.
    const int fd = ::open(serial_ports::DevicePath(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (SystemErrorFromErrno(errno)) {
        case kFileNotFound:
            return ePortNotPresent;
        case kAccessDenied:
        case kGenFailure:
            return ePortInUse;
        default:
            return ePortError;
        }
    }
    // The same lock OpenPort takes. It belongs to the open descriptor, not the process, so a port
    // opened by another object in this process counts as in use too. Closing the descriptor gives
    // the lock back.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free ? ePortAvailable : ePortInUse;
}

std::vector<std::string> CSerialPortDevice::EnumeratePorts()
{
    std::vector<std::string> names;
    // Only ports named in the map are listed; a built-in port without an entry does not appear,
    // though Open would accept its number.
    for (int port : serial_ports::MappedPorts()) {
        names.push_back(serial_ports::PortName(port));
    }
    return names;
}

// ---------------------------------------------------------------------------
// Open and close

CSerialPortDevice::DWORD CSerialPortDevice::Open(int port, EBaudrate baudrate, EDataBits dataBits, EParity parity,
                                                 EStopBits stopBits, EHandshake handshake, DWORD bufferSize)
{
    if (port < 1) {
        return kBadUnit;
    }
    std::lock_guard openLock(m_openLock);
    if (OnReceiveThread()) {   // the open port would have to stop the thread running this
        CLog::AddToLog(CLog::Error, "CSerialPortDevice::Open() COM%d cannot be reopened from its receive thread",
                       m_iPort.load());
        return kBusy;
    }
    ClosePort();
    // Set after ClosePort, which resets it to 0, and before OpenPort, which takes the device path
    // and the number in its reports from it.
    m_iPort = port;
    m_bGone = false;
    const DWORD code = OpenPort(baudrate, dataBits, parity, stopBits, handshake, bufferSize);
    if (code != kSuccess) {
        // Undoes whatever OpenPort had reached. m_bOpen is still false, so no closing signal goes
        // out for a port that was never announced as open.
        ClosePort();
        return code;
    }
    m_bOpen = true;
    PortOpen().Send(port, true);
    return kSuccess;
}

CSerialPortDevice::DWORD CSerialPortDevice::OpenPort(EBaudrate baudrate, EDataBits dataBits, EParity parity,
                                                     EStopBits stopBits, EHandshake handshake, DWORD bufferSize)
{
    const int fd = ::open(serial_ports::DevicePath(m_iPort).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return ReportErrno(kUnableToOpen, errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {   // not shared: another device has it
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return ReportErrno(kUnableToOpen, error);
    }
    {
        // Held only while the descriptor is published: SetHandshake below takes the same lock
        // again and would block on it.
        std::unique_lock handle(m_handleLock);
        m_fd = fd;
    }
    {
        std::lock_guard lock(m_queueLock);
        // Every opening gets a new queue, since an interrupted one never waits again. A reader
        // still inside the old queue keeps that one alive.
        m_pQueue = std::make_shared<CByteFifo>(std::max(bufferSize, kMinimumQueueSize));
    }
    // The driver's own queues and time-outs need no setting here: the receive
    // thread drains the port as bytes arrive, and writes keep their own
    // deadline.

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return ReportErrno(kUnableToGetDcb, errno);
    }
    if (!ApplyLineSettings(tio, baudrate, dataBits, parity, stopBits)) {
        return Report(kUnableToSetDcb, kInvalidParameter);
    }
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        return ReportErrno(kUnableToSetDcb, errno);
    }
    // Comes before SetHandshake: while m_bModemLines is false, DriveModemLine reports success
    // without raising RTS or DTR.
    ProbeModemLines();
    if (const DWORD code = SetHandshake(handshake); code != kSuccess) {
        return code;
    }
    if (const DWORD code = SetEventMask(kEventMask); code != kSuccess) {
        return code;
    }
    {
        std::unique_lock handle(m_handleLock);
        // Both ends are non-blocking, so draining stops when the pipe is empty and a wake-up never
        // blocks its sender.
        if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            const int error = errno;
            // Leaves nothing for ClosePort to close.
            m_wakePipe[0] = m_wakePipe[1] = -1;
            handle.unlock();
            return ReportErrno(kUnableToCreateEvent, error);
        }
    }
    return StartReceiveThread();
}

void CSerialPortDevice::Close()
{
    std::lock_guard openLock(m_openLock);
    ClosePort();
}

bool CSerialPortDevice::OnReceiveThread() const
{
    return m_receiveThread.joinable() && m_receiveThread.get_id() == std::this_thread::get_id();
}

void CSerialPortDevice::ClosePort()
{
    // The receive thread cannot join itself, so the call is refused and the port stays open.
    if (OnReceiveThread()) {
        CLog::AddToLog(CLog::Error, "CSerialPortDevice::Close() COM%d cannot be closed from its receive thread",
                       m_iPort.load());
        return;
    }
    StopReceiveThread();
    {
        // Waits for every call that holds the lock shared, so closing can take as long as the
        // time-out of a running Write or the length of a running Break.
        std::unique_lock handle(m_handleLock);
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        for (int& end : m_wakePipe) {
            if (end >= 0) {
                ::close(end);
                end = -1;
            }
        }
    }
    {
        std::lock_guard lock(m_queueLock);
        // Drops only this object's reference. A reader waiting in GetByte is not woken by it and
        // runs to its time-out unless InterruptReads was called.
        m_pQueue.reset();
    }
    m_bModemLines = false;
    m_bNoLinesLogged = false;
    m_bErrorCounters = false;
    if (m_bOpen) {
        m_bOpen = false;
        // Sent before m_iPort is cleared, as the signal carries the number.
        PortOpen().Send(m_iPort, false);
    }
    m_iPort = 0;
}

// ---------------------------------------------------------------------------
// Reports

CSerialPortDevice::DWORD CSerialPortDevice::Report(const char* text, unsigned long code, EErrorLevel level)
{
    return Report(text, code, level, ReasonOfCode(code));
}

CSerialPortDevice::DWORD CSerialPortDevice::Report(const char* text, unsigned long code, EErrorLevel level,
                                                   const std::string& reason)
{
    m_sigError.Send(m_iPort, level, code, text, reason.c_str());
    // Hands the code back so that a caller can report and return in one statement.
    return static_cast<DWORD>(code);
}

CSerialPortDevice::DWORD CSerialPortDevice::ReportErrno(const char* text, int error, EErrorLevel level)
{
    if (MeansDeviceGone(error)) {
        // Stays set after the failed call; Open clears it for the next port.
        m_bGone = true;
    }
    return Report(text, SystemErrorFromErrno(error), level, SystemErrorReason(error));
}

void CSerialPortDevice::ConnectPortOpenHandler(CBaseSlot2<const int, const bool>& slot, BYTE priority)
{
    PortOpen().Connect(slot, priority);
}

void CSerialPortDevice::ConnectErrorHandler(ErrorSlot& slot, BYTE priority)
{
    m_sigError.Connect(slot, priority);
}

void CSerialPortDevice::ConnectEventHandler(CBaseSlot2<int, unsigned long>& slot, BYTE priority)
{
    m_sigEvent.Connect(slot, priority);
}

void CSerialPortDevice::ConnectLineErrorHandler(CBaseSlot2<int, EError>& slot, BYTE priority)
{
    m_sigLineError.Connect(slot, priority);
}

// ---------------------------------------------------------------------------
// Settings and lines

CSerialPortDevice::DWORD CSerialPortDevice::SetHandshake(EHandshake handshake)
{
    {
        std::shared_lock handle(m_handleLock);
        // Reading and rewriting the settings must not interleave with another change, or one of
        // the two would be lost.
        std::lock_guard writer(m_writerLock);
        termios tio{};
        if (m_fd < 0 || ::tcgetattr(m_fd, &tio) != 0) {
            // A closed port makes no system call, so errno would be stale; EBADF stands in for it.
            return ReportErrno(kUnableToGetDcb, m_fd < 0 ? EBADF : errno);
        }
        // Both kinds of flow control are cleared first, so that switching from hardware to
        // XON/XOFF does not leave the two active together.
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF);
        switch (handshake) {
        case eHandshakeHardware:
        case eHandshakeCtsOnly:
            tio.c_cflag |= CRTSCTS;
            break;
        case eHandshakeXonXoff:
            tio.c_iflag |= IXON | IXOFF;
            break;
        default:
            break;
        }
        if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
            return ReportErrno(kUnableToSetDcb, errno);
        }
    }
    if (handshake != eHandshakeCtsOnly) {
        return kSuccess;
    }
    // Reached only after the block above has released its locks, because DriveModemLine takes both
    // again. DTR is tried even when RTS failed, and the RTS error is the one returned.
    const DWORD rts = SetRTS(true);
    const DWORD dtr = SetDTR(true);
    return rts != kSuccess ? rts : dtr;
}

void CSerialPortDevice::ProbeModemLines()
{
    int status = 0;
    m_bModemLines = ::ioctl(m_fd, TIOCMGET, &status) == 0;
    if (m_bModemLines) {
        // The starting point for SampleModemLines: lines already raised at opening are not
        // reported as changes.
        m_iLastModemStatus = status;
    } else if (MeansNoModemLines(errno)) {
        NoModemLines("Open");
    }
    serial_icounter_struct counters{};
    // A driver without counters is no error; GetError then answers 0 without asking it.
    m_bErrorCounters = ::ioctl(m_fd, TIOCGICOUNT, &counters) == 0;
    m_lastCounters = {counters.frame, counters.parity, counters.overrun, counters.buf_overrun, counters.brk};
}

void CSerialPortDevice::NoModemLines(const char* operation)
{
    m_bModemLines = false;
    // The exchange lets only the first caller write the message, even when a writer and the
    // receive thread find out at the same time. ClosePort resets the flag for the next opening.
    if (!m_bNoLinesLogged.exchange(true)) {
        CLog::AddToLog(CLog::Info, "CSerialPortDevice::%s() COM%d has no modem lines; line changes are ignored",
                       operation, m_iPort.load());
    }
}

CSerialPortDevice::DWORD CSerialPortDevice::DriveModemLine(int bit, bool raise, const char* failureText)
{
    std::shared_lock handle(m_handleLock);
    std::lock_guard writer(m_writerLock);
    if (m_fd < 0) {
        return ReportErrno(failureText, EBADF);
    }
    // A port without modem lines, such as a pseudo-terminal, counts as success, so callers need
    // not treat it differently.
    if (!m_bModemLines) {
        return kSuccess;
    }
    // These requests change only the given bit and leave the other lines as they are, with no read
    // beforehand.
    if (::ioctl(m_fd, raise ? TIOCMBIS : TIOCMBIC, &bit) == 0) {
        return kSuccess;
    }
    if (MeansNoModemLines(errno)) {
        NoModemLines(bit == TIOCM_DTR ? "SetDTR" : "SetRTS");
        return kSuccess;
    }
    return ReportErrno(failureText, errno);
}

CSerialPortDevice::DWORD CSerialPortDevice::SetDTR(bool raise) { return DriveModemLine(TIOCM_DTR, raise, kUnableToSetDtr); }
CSerialPortDevice::DWORD CSerialPortDevice::SetRTS(bool raise) { return DriveModemLine(TIOCM_RTS, raise, kUnableToSetRts); }

CSerialPortDevice::DWORD CSerialPortDevice::GetModemLine(int bit, bool& on)
{
    std::shared_lock handle(m_handleLock);
    if (m_fd < 0) {
        return ReportErrno(kUnableToGetModemStatus, EBADF);
    }
    // A closed port returns above and leaves the caller's value untouched; from here on a failure
    // or a missing line reads as off.
    on = false;
    if (!m_bModemLines) {
        return kSuccess;
    }
    int status = 0;
    if (::ioctl(m_fd, TIOCMGET, &status) != 0) {
        if (MeansNoModemLines(errno)) {
            NoModemLines("GetModemStatus");
            return kSuccess;
        }
        return ReportErrno(kUnableToGetModemStatus, errno);
    }
    on = (status & bit) != 0;
    return kSuccess;
}

CSerialPortDevice::DWORD CSerialPortDevice::GetCTS(bool& on) { return GetModemLine(TIOCM_CTS, on); }
CSerialPortDevice::DWORD CSerialPortDevice::GetDSR(bool& on) { return GetModemLine(TIOCM_DSR, on); }
CSerialPortDevice::DWORD CSerialPortDevice::GetRing(bool& on) { return GetModemLine(TIOCM_RI, on); }
CSerialPortDevice::DWORD CSerialPortDevice::GetRLSD(bool& on) { return GetModemLine(TIOCM_CD, on); }

CSerialPortDevice::DWORD CSerialPortDevice::Break(DWORD durationMs)
{
    std::shared_lock handle(m_handleLock);
    std::lock_guard writer(m_writerLock);
    if (m_fd < 0 || ::ioctl(m_fd, TIOCSBRK) != 0) {
        return ReportErrno(kUnableToSetBreak, m_fd < 0 ? EBADF : errno);
    }
    // Both locks stay held through the pause so that no byte is written into the break. Break(250)
    // therefore holds up other writers, and a Close, for 250 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    if (::ioctl(m_fd, TIOCCBRK) != 0) {
        return ReportErrno(kUnableToClearBreak, errno);
    }
    return kSuccess;
}

CSerialPortDevice::DWORD CSerialPortDevice::SetEventMask(DWORD mask)
{
    // Filters only what SampleModemLines sends; lines and counters are still sampled, so a bit
    // switched on later does not bring up old changes.
    m_dwEventMask = mask;
    return kSuccess;
}

// The line errors counted by the driver since the last look, as EError bits
// (0 where the driver keeps no counters).
CSerialPortDevice::DWORD CSerialPortDevice::GetError()
{
    if (!m_bErrorCounters) {
        return 0;
    }
    serial_icounter_struct now{};
    if (::ioctl(m_fd, TIOCGICOUNT, &now) != 0) {
        ReportErrno(kUnableToGetCommsStatus, errno);
        return 0;
    }
    // Compared for inequality, not size, so a counter that wraps round still shows. Framing errors
    // going from 3 to 5 set eErrorFraming once; the number is not passed on.
    const Counters counters{now.frame, now.parity, now.overrun, now.buf_overrun, now.brk};
    DWORD mask = 0;
    mask |= Bit(counters.frame != m_lastCounters.frame, eErrorFraming);
    mask |= Bit(counters.parity != m_lastCounters.parity, eErrorParity);
    mask |= Bit(counters.overrun != m_lastCounters.overrun, eErrorOverrun);
    mask |= Bit(counters.bufferOverrun != m_lastCounters.bufferOverrun, eErrorInputOverflow);
    mask |= Bit(counters.breaks != m_lastCounters.breaks, eErrorBreak);
    m_lastCounters = counters;
    return mask;
}

// ---------------------------------------------------------------------------
// Receive queue

std::shared_ptr<CByteFifo> CSerialPortDevice::Queue() const
{
    // The copy keeps the queue alive for the caller even if ClosePort drops it in the meantime.
    std::lock_guard lock(m_queueLock);
    return m_pQueue;
}

bool CSerialPortDevice::Read(BYTE& out, DWORD timeoutMs)
{
    const auto queue = Queue();
    if (!queue || !queue->GetByte(out, timeoutMs)) {
        return false;
    }
    MadeRoom(*queue);
    return true;
}

CSerialPortDevice::DWORD CSerialPortDevice::Read(void* buffer, DWORD count, DWORD firstTimeoutMs,
                                                 DWORD nextTimeoutMs)
{
    const auto queue = Queue();
    auto* bytes = static_cast<BYTE*>(buffer);
    DWORD read = 0;
    // The time-outs apply to each byte, not to the whole call. With 500 and 20 ms, three bytes
    // followed by silence return 3 about 20 ms after the last, and ten slow bytes may take up to
    // 500 + 9 * 20 = 680 ms.
    while (queue && read < count && queue->GetByte(bytes[read], read == 0 ? firstTimeoutMs : nextTimeoutMs)) {
        ++read;
        MadeRoom(*queue);
    }
    return read;
}

bool CSerialPortDevice::Unread(BYTE byte) { return Unread(&byte, 1); }

bool CSerialPortDevice::Unread(const void* bytes, DWORD count)
{
    const auto queue = Queue();
    if (!queue) {
        return false;
    }
    const auto* data = static_cast<const BYTE*>(bytes);
    bool kept = true;
    // Put back last byte first, since each goes in front of the one before: for "AB" first B, then
    // A, and the next reads give A, B.
    for (DWORD i = count; i > 0; --i) {
        // The call stands left of && so that it still runs for the remaining bytes after one has
        // failed.
        kept = queue->UngetByte(data[i - 1]) && kept;
    }
    if (!kept) {
        m_sigLineError.Send(m_iPort, eErrorOverrun);
    }
    return kept;
}

void CSerialPortDevice::InterruptReads()
{
    if (const auto queue = Queue()) {
        // Affects the present queue only; a later Open starts with one that waits normally.
        queue->Interrupt();
    }
}

void CSerialPortDevice::PurgeInput()
{
    {
        // Bytes left in the driver while the queue was full are forgotten too.
        std::shared_lock handle(m_handleLock);
        if (m_fd >= 0) {
            ::tcflush(m_fd, TCIFLUSH);
        }
    }
    // Emptied after the driver: the other way round, the receive thread could refill the queue
    // with old bytes before the flush.
    if (const auto queue = Queue()) {
        queue->Empty();
        // The receive thread may be parked on the full queue, and Empty does not wake it.
        MadeRoom(*queue);
    }
}

CSerialPortDevice::DWORD CSerialPortDevice::GetBytesReady() const
{
    const auto queue = Queue();
    return queue ? queue->GetBytesReady() : 0;
}

// ---------------------------------------------------------------------------
// Writing

bool CSerialPortDevice::Write(const void* data, DWORD length, DWORD timeoutMs)
{
    std::shared_lock handle(m_handleLock);
    std::lock_guard writer(m_writerLock);
    if (m_fd < 0) {
        ReportErrno(kWriteError, EBADF);
        return false;
    }
    // Counted from here, so time spent waiting for another writer's lock is not part of the
    // time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const BYTE*>(data);
    DWORD written = 0;
    while (written < length) {
        // The port is non-blocking and may take only a part. If it takes 4096 of 5000 bytes, the
        // next turn offers the remaining 904.
        const ssize_t n = ::write(m_fd, bytes + written, length - written);
        if (n > 0) {
            written += static_cast<DWORD>(n);
            continue;
        }
        if (n == 0) {
            Report(kShortWrite, kWriteFault);
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            ReportErrno(kWriteError, errno);
            return false;
        }
        pollfd writable{m_fd, POLLOUT, 0};
        // Waits only for what is left of the time-out. With a time-out of 0 the driver still gets
        // what it takes at once, and the write fails when it has no more room. A hang-up also ends
        // the wait, and the next write then gives its error.
        const int ready = ::poll(&writable, 1, PollTimeout(deadline));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            if (ready == 0) {
                Report(kWriteTimeout, kTimeout, eLevelWarning);
            } else {
                ReportErrno(kErrorWaiting, errno);
            }
            ::tcflush(m_fd, TCOFLUSH);   // the port stays usable for the next write
            return false;
        }
    }
    // The driver has accepted all bytes; they need not have left the port yet.
    return true;
}

// ---------------------------------------------------------------------------
// Receive thread

CSerialPortDevice::DWORD CSerialPortDevice::StartReceiveThread()
{
    // Still true from the last stop, which would end the new thread at once.
    m_bStop = false;
    m_pLastThreadFailure = nullptr;
    try {
        m_receiveThread = std::thread(&CSerialPortDevice::ReceiveThreadProc, this);
    } catch (const std::system_error& error) {
        return ReportErrno(kUnableToStartThread, error.code().value());
    }
    return kSuccess;
}

void CSerialPortDevice::StopReceiveThread()
{
    // An opening that failed before the thread started also comes through here.
    if (!m_receiveThread.joinable()) {
        return;
    }
    // Set before the wake-up, so that the woken thread finds it.
    m_bStop = true;
    WakeReceiveThread();
    m_receiveThread.join();
}

void CSerialPortDevice::DrainWakePipe()
{
    BYTE sink[16];
    // Reads until the pipe is empty, so several wake-ups count as one.
    while (::read(m_wakePipe[0], sink, sizeof sink) > 0) {
    }
}

void CSerialPortDevice::ReceiveThreadProc()
{
    const auto queue = Queue();
    bool waitingForRoom = false;
    bool overrunReported = false;
    while (!m_bStop) {
        // While the queue is full the port is left unread: its bytes wait in
        // the driver, whose flow control holds the line back. The reader
        // wakes this thread once it has emptied half of the queue.
        if (waitingForRoom) {
            // Raised before the room is checked. A reader that makes room just after the check
            // then sees the flag and wakes this thread; in the other order that wake-up could be
            // missed and the port left unread.
            m_bWaitingForRoom = true;
            if (HasRoomToResume(*queue)) {
                m_bWaitingForRoom = false;
                waitingForRoom = false;
                overrunReported = false;
            }
        }
        // Worked out anew on each turn, because NoModemLines can end the sampling. With nothing to
        // sample, poll waits without limit for bytes or a wake-up.
        const bool sampling = m_bModemLines || m_bErrorCounters;
        // A negative descriptor is left out of the poll (a hung-up port would
        // otherwise report itself at once, again and again).
        pollfd fds[2] = {{waitingForRoom ? -1 : m_fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, sampling ? kSampleIntervalMs : -1);
        if (ready < 0) {
            if (errno != EINTR) {
                ReportThreadFailure(kErrorWaiting, errno);
                PauseAfterFailure();
            }
            continue;
        }
        if (fds[1].revents != 0) {
            DrainWakePipe();
            continue;   // a stop, or room in the queue
        }
        if (sampling) {
            // Runs whenever poll returns without a wake-up, so also when bytes arrive, and before
            // they are read.
            SampleModemLines();
        }
        if (waitingForRoom || fds[0].revents == 0) {
            continue;
        }
        switch (ReadIntoQueue(*queue)) {
        case ReadResult::Drained:
            break;
        case ReadResult::QueueFull:
            waitingForRoom = true;
            // Reported once per spell of a full queue. The flag is cleared when reading resumes.
            if (!overrunReported) {
                overrunReported = true;
                m_sigLineError.Send(m_iPort, eErrorOverrun);
            }
            break;
        case ReadResult::Failed:
            PauseAfterFailure();
            break;
        }
    }
    m_bWaitingForRoom = false;
}

bool CSerialPortDevice::HasRoomToResume(const CByteFifo& queue)
{
    // Waiting for half the ring avoids a wake-up for each byte read. With a size of 4096 a full
    // queue holds 4095 bytes, and reading resumes once at least 2048 are free, that is at 2047
    // bytes or fewer.
    return queue.GetFreeSpace() >= queue.GetSize() / 2;
}

// Called by readers after they took bytes: wakes a receive thread that waits
// for room once there is enough.
void CSerialPortDevice::MadeRoom(const CByteFifo& queue)
{
    // The plain tests come first because this runs after each byte read; the exchange then lets
    // only one of several readers send the wake-up.
    if (m_bWaitingForRoom && HasRoomToResume(queue) && m_bWaitingForRoom.exchange(false)) {
        WakeReceiveThread();
    }
}

void CSerialPortDevice::WakeReceiveThread()
{
    std::shared_lock handle(m_handleLock);   // a reader may race Close
    if (m_wakePipe[1] >= 0) {
        const BYTE wake = 1;
        // The result does not matter: if the pipe is full, unread wake-ups are already in it.
        [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &wake, 1);
    }
}

// Moves what the port holds into the queue, never more than fits.
CSerialPortDevice::ReadResult CSerialPortDevice::ReadIntoQueue(CByteFifo& queue)
{
    BYTE chunk[kReadChunk];
    for (;;) {
        // Asks the driver for no more than the queue has free. With 300 slots left, 300 bytes are
        // read and the rest stay in the driver.
        const std::size_t room = std::min<std::size_t>(queue.GetFreeSpace(), sizeof chunk);
        if (room == 0) {
            return ReadResult::QueueFull;
        }
        const ssize_t n = ::read(m_fd, chunk, room);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                return ReadResult::Drained;
            }
            ReportThreadFailure(kUnableToRead, errno);
            return ReadResult::Failed;
        }
        if (n == 0) {   // end of file: the other side hung up
            // A read of 0 bytes sets no errno, so EIO is given as the reason.
            ReportThreadFailure(kUnableToRead, EIO);
            return ReadResult::Failed;
        }
        // Bytes came in, so the run of failures is over and the same failure would be reported
        // afresh.
        m_pLastThreadFailure = nullptr;
        for (ssize_t i = 0; i < n; ++i) {
            queue.PutByte(chunk[i]);   // fits: only this thread fills the queue
        }
    }
}

// Reports modem-line changes and line errors seen since the last sample.
void CSerialPortDevice::SampleModemLines()
{
    DWORD events = 0;
    if (m_bModemLines) {
        int status = 0;
        if (::ioctl(m_fd, TIOCMGET, &status) == 0) {
            // Bits that differ from the last sample. A line that goes on and off again between two
            // samples leaves no difference and is not reported.
            const int changed = status ^ m_iLastModemStatus;
            m_iLastModemStatus = status;
            events |= Bit(changed & TIOCM_CTS, eEventCTS);
            events |= Bit(changed & TIOCM_DSR, eEventDSR);
            events |= Bit(changed & TIOCM_CD, eEventRLSD);
            events |= Bit(changed & TIOCM_RI, eEventRing);
        } else if (MeansNoModemLines(errno)) {
            NoModemLines("ReceiveThread");
        } else {
            ReportThreadFailure(kUnableToGetModemStatus, errno);
        }
    }
    const DWORD lineErrors = GetError();
    // A break goes out as an event and the other errors through the line error signal. If a break
    // and a framing error come together, both can be sent, and the line error value then carries
    // both bits.
    if (lineErrors & eErrorBreak) {
        events |= eEventBreak;
    }
    if (lineErrors & ~eErrorBreak) {
        events |= eEventLineError;
    }
    events &= m_dwEventMask;
    if (events & kLineEventMask) {
        m_sigEvent.Send(m_iPort, events & kLineEventMask);
    }
    if (events & eEventLineError) {
        m_sigLineError.Send(m_iPort, static_cast<EError>(lineErrors));
    }
}

void CSerialPortDevice::ReportThreadFailure(const char* text, int error)
{
    // Compares the pointers, not the characters, so each kind of failure has to be passed in
    // through its own constant.
    if (m_pLastThreadFailure == text) {
        return;   // the same failure again: reported once per run
    }
    m_pLastThreadFailure = text;
    ReportErrno(text, error);
}

void CSerialPortDevice::PauseAfterFailure()
{
    // Waits on the pipe instead of sleeping, so a stop ends the pause early. The byte is left in
    // the pipe for the main loop to drain.
    pollfd wake{m_wakePipe[0], POLLIN, 0};
    ::poll(&wake, 1, kRetryPauseMs);
}
