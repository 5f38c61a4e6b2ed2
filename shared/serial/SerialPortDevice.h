// One serial port ("COMn") with a receive thread that drains it into a byte
// queue, so that the thread using the port reads bytes from memory with a
// time-out, writes whole buffers with a deadline, drives and reads the modem
// lines and sends breaks.
//
// The port is a termios device: COMn is looked up in the machine store's port
// map (default /dev/ttyS(n-1)), opened exclusively (flock) and set to raw
// mode with the given rate, framing and handshake.
//
// Invariants:
// - Problems are never thrown: every failing system call is reported through
//   the error signal (port number, level, system error code, fixed text, the
//   reason in words) and the operation returns that code (0 for success) or
//   false. Codes are the Windows system error codes callers know
//   (SystemErrors.h); the reason is the system's own (strerror), never the
//   code read back as an errno.
// - A failure meaning the device itself went away (unplugged, hung up)
//   marks the open device as gone until it is opened again (IsGone).
// - Open either opens the port, starts its receive thread and announces
//   (port, true) on the process-wide port-open signal, or leaves the device
//   closed with nothing announced. Close stops the thread, closes the port
//   and announces (port, false) exactly once per successful Open.
// - The receive thread blocks in poll on the port and a wake pipe. It moves
//   up to 1024 bytes at a time into the queue, never more than fits: while
//   the queue is full the bytes wait in the driver (whose flow control holds
//   the line back) and nothing is lost; the full queue is reported as 0x0002
//   on the line-error signal, once until the reader has emptied half of it
//   and woken the thread. While
//   the port has modem lines it samples them (and the driver's error
//   counters) every 100 ms and reports changes through the event signal. It
//   never ends on an error: it reports the first of a run of equal failures
//   and retries after a pause.
// - Writers are serialised by a writer lock and write directly; a write is a
//   success only when every byte was accepted by the driver before the
//   deadline.
// - A device without modem lines (a pseudo-terminal) drives and reads no
//   lines: DTR/RTS changes succeed without effect, CTS/DSR/RING/RLSD read as
//   low, and this is logged once per Open instead of being reported as errors.
// - The queue is read by one thread at a time (the port's owner).
#pragma once

#include "shared/serial/ByteFifo.h"
#include "shared/signals/SigSlot.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

class CSerialPortDevice {
public:
    using BYTE = std::uint8_t;
    using DWORD = std::uint32_t;

    enum EPort { ePortError = -1, ePortAvailable = 0, ePortNotPresent = 1, ePortInUse = 2 };

    // Rates in bits per second; any rate termios knows is accepted.
    enum EBaudrate : DWORD {
        eBaud1200 = 1200, eBaud2400 = 2400, eBaud4800 = 4800, eBaud9600 = 9600, eBaud19200 = 19200,
        eBaud38400 = 38400, eBaud57600 = 57600, eBaud115200 = 115200,
    };
    enum EDataBits { eDataBits5 = 5, eDataBits6 = 6, eDataBits7 = 7, eDataBits8 = 8 };
    enum EParity { eParityNone = 0, eParityOdd = 1, eParityEven = 2, eParityMark = 3, eParitySpace = 4 };
    enum EStopBits { eStopBitsOne = 0, eStopBitsOneAndHalf = 1, eStopBitsTwo = 2 };
    // Any other value acts as none.
    enum EHandshake { eHandshakeNone = 0, eHandshakeHardware = 1, eHandshakeXonXoff = 2, eHandshakeCtsOnly = 3 };
    enum EErrorLevel { eLevelError = 0, eLevelWarning = 1 };
    // Line-error bits.
    enum EError : DWORD {
        eErrorInputOverflow = 0x0001,
        eErrorOverrun = 0x0002,      // also: the receive queue was full
        eErrorParity = 0x0004,
        eErrorFraming = 0x0008,
        eErrorBreak = 0x0010,
        eErrorOutputFull = 0x0100,
    };
    // Event bits of the event signal.
    enum EEvent : DWORD {
        eEventCharacter = 0x001,
        eEventCTS = 0x008,
        eEventDSR = 0x010,
        eEventRLSD = 0x020,
        eEventBreak = 0x040,
        eEventLineError = 0x080,
        eEventRing = 0x100,
    };

    // Port, level, code, fixed text, reason.
    using ErrorSignal = CSignalN<int, EErrorLevel, unsigned long, const char*, const char*>;
    using ErrorSlot = CBaseSlotN<int, EErrorLevel, unsigned long, const char*, const char*>;
    using EventSignal = CSignal2<int, unsigned long>;
    using LineErrorSignal = CSignal2<int, EError>;
    using PortOpenSignal = CSignal2<const int, const bool>;

    CSerialPortDevice();
    virtual ~CSerialPortDevice();
    CSerialPortDevice(const CSerialPortDevice&) = delete;
    CSerialPortDevice& operator=(const CSerialPortDevice&) = delete;

    // Whether COMn can be opened now: 0 available, 1 not present, 2 in use
    // or access denied, -1 any other error.
    static EPort CheckPort(int port);
    // "COMn" names of the mapped ports whose devices exist, by number.
    static std::vector<std::string> EnumeratePorts();

    // Open and Close are refused from a slot running on the receive thread
    // (Open then returns 170, busy), as they would have to stop that thread.
    DWORD Open(int port, EBaudrate baudrate, EDataBits dataBits, EParity parity, EStopBits stopBits,
               EHandshake handshake, DWORD bufferSize);
    void Close();   // safe on a closed device
    bool IsOpen() const { return m_bOpen; }
    // True once an operation on the open port found its device gone.
    bool IsGone() const { return m_bGone; }
    int GetPort() const { return m_iPort; }

    DWORD SetHandshake(EHandshake handshake);
    DWORD SetDTR(bool raise);
    DWORD SetRTS(bool raise);
    DWORD Break(DWORD durationMs);
    DWORD GetCTS(bool& on);
    DWORD GetDSR(bool& on);
    DWORD GetRing(bool& on);
    DWORD GetRLSD(bool& on);

    bool Read(BYTE& out, DWORD timeoutMs);
    // Up to count bytes, the first within firstTimeoutMs and each further
    // one within nextTimeoutMs; stops at the first time-out. The number read.
    DWORD Read(void* buffer, DWORD count, DWORD firstTimeoutMs, DWORD nextTimeoutMs);
    // Puts bytes back in front of the queue, to be read again in their
    // order; false (and 0x0002 reported once) when a byte had to be dropped.
    bool Unread(BYTE byte);
    bool Unread(const void* bytes, DWORD count);
    bool Write(const void* data, DWORD length, DWORD timeoutMs);
    void PurgeInput();   // the receive queue and what the driver still holds
    // Reads of the open port wait no more until it is opened again (its
    // reader is ending).
    void InterruptReads();
    DWORD GetBytesReady() const;

    static void ConnectPortOpenHandler(CBaseSlot2<const int, const bool>& slot, BYTE priority);
    void ConnectErrorHandler(ErrorSlot& slot, BYTE priority);
    void ConnectEventHandler(CBaseSlot2<int, unsigned long>& slot, BYTE priority);
    void ConnectLineErrorHandler(CBaseSlot2<int, EError>& slot, BYTE priority);

private:
    static PortOpenSignal& PortOpen();

    DWORD OpenPort(EBaudrate baudrate, EDataBits dataBits, EParity parity, EStopBits stopBits,
                   EHandshake handshake, DWORD bufferSize);
    void ClosePort();
    bool OnReceiveThread() const;
    std::shared_ptr<CByteFifo> Queue() const;

    void ProbeModemLines();
    void NoModemLines(const char* operation);
    DWORD DriveModemLine(int bit, bool raise, const char* failureText);
    DWORD GetModemLine(int bit, bool& on);
    DWORD SetEventMask(DWORD mask);
    DWORD GetError();

    DWORD Report(const char* text, unsigned long code, EErrorLevel level = eLevelError);
    DWORD Report(const char* text, unsigned long code, EErrorLevel level, const std::string& reason);
    DWORD ReportErrno(const char* text, int error, EErrorLevel level = eLevelError);

    // Receive thread.
    DWORD StartReceiveThread();
    void StopReceiveThread();
    void ReceiveThreadProc();
    enum class ReadResult { Drained, QueueFull, Failed };
    static bool HasRoomToResume(const CByteFifo& queue);
    void MadeRoom(const CByteFifo& queue);
    void WakeReceiveThread();
    ReadResult ReadIntoQueue(CByteFifo& queue);
    void SampleModemLines();
    void ReportThreadFailure(const char* text, int error);
    void PauseAfterFailure();
    void DrainWakePipe();

    std::shared_ptr<CByteFifo> m_pQueue;
    mutable std::mutex m_queueLock;       // guards the pointer, not the queue
    std::atomic<bool> m_bOpen{false};
    std::atomic<bool> m_bGone{false};
    std::atomic<int> m_iPort{0};
    int m_fd = -1;
    DWORD m_dwEventMask = 0;
    std::thread m_receiveThread;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bWaitingForRoom{false};   // the receive thread waits for a reader

    std::recursive_mutex m_openLock;      // Open and Close (a port-open slot may close)
    std::mutex m_writerLock;              // writers and line operations, one at a time
    std::shared_mutex m_handleLock;       // the descriptor's lifetime (exclusive in Open/Close)

    // Modem lines and error counters, where the device has them.
    std::atomic<bool> m_bModemLines{false};
    std::atomic<bool> m_bNoLinesLogged{false};
    bool m_bErrorCounters = false;
    int m_iLastModemStatus = 0;
    struct Counters {
        int frame = 0, parity = 0, overrun = 0, bufferOverrun = 0, breaks = 0;
    };
    Counters m_lastCounters;
    const char* m_pLastThreadFailure = nullptr;   // suppresses runs of equal failures

    ErrorSignal m_sigError;
    EventSignal m_sigEvent;
    LineErrorSignal m_sigLineError;
};
