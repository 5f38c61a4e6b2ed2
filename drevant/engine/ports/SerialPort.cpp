/*
 * Wraps the serial device as a named port and adds the engine's own rules for opening, buffered
 * reading and error reporting. Reads, including those of ReadABuffer, go through ReadAByte, and
 * text goes out through WriteABuffer with its fixed time-out. Errors take a separate path:
 * InitialiseCommPort connects the error slot, after which PortErrorHandler logs each report and
 * decides whether the user sees it. The faults already shown are the state that needs a lock.
 */
#include "drevant/engine/ports/SerialPort.h"

#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace drevant {

namespace {

constexpr std::size_t kPortNumberOffset = 3;  // after "COM"

// "COM12" gives 12; a name of three characters or fewer, or one without digits after them, gives
// 0.
int ParsePortNumber(const std::string& name)
{
    return name.size() > kPortNumberOffset ? std::atoi(name.c_str() + kPortNumberOffset) : 0;
}

// Only levels 1 and 2 are milder; an unlisted value falls to Error, so it is logged at the most
// serious of the three.
int LogLevelOf(CSerialPortDevice::EErrorLevel level)
{
    switch (static_cast<int>(level)) {
    case 1: return CLog::Warning;
    case 2: return CLog::Info;
    default: return CLog::Error;
    }
}

}  // namespace

// The number is parsed from the member because the parameter has been moved from by then. This
// relies on m_strPortName being declared before m_nPortNumber.
CSerialPort::CSerialPort(std::string portName)
    : m_strPortName(std::move(portName)), m_nPortNumber(ParsePortNumber(m_strPortName))
{
}

CSerialPort::~CSerialPort() { ClosePort(); }

int CSerialPort::InitialiseCommPort(DWORD baudRate)
{
    // Connected before opening, so that an error raised by Open itself reaches the handler.
    m_device.ConnectErrorHandler(m_errorSlot, CBaseSignal::s_byDefaultPriority);
    const DWORD result = m_device.Open(m_nPortNumber, static_cast<CSerialPortDevice::EBaudrate>(baudRate),
                                       CSerialPortDevice::eDataBits8, CSerialPortDevice::eParityNone,
                                       CSerialPortDevice::eStopBitsOne, CSerialPortDevice::eHandshakeCtsOnly,
                                       kReceiveQueueSize);
    // The device reports success as 0, while callers of this method expect non-zero.
    return result == 0 ? 1 : 0;
}

void CSerialPort::ClosePort() { m_device.Close(); }

bool CSerialPort::ReadAByte(BYTE& byte, DWORD timeoutMs)
{
    byte = 0;
    return m_device.Read(byte, timeoutMs);
}

bool CSerialPort::WriteABuffer(const BYTE* bytes, DWORD length)
{
    return m_device.Write(bytes, length, kWriteTimeoutMs);
}

bool CSerialPort::WriteText(const std::string& text)
{
    // The length comes from the string's size, so zero bytes inside the text are sent too.
    return WriteABuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

bool CSerialPort::UnreadAByte(BYTE byte) { return m_device.Unread(byte); }

void CSerialPort::FlushCommPortRx() { m_device.PurgeInput(); }

// Blocks the calling thread for about one second, two waits of 500 ms. The flush comes last so
// that bytes received during the toggle are not taken for an answer.
void CSerialPort::PowerOnByDTRToggle()
{
    m_device.SetDTR(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(kDtrToggleMs));
    m_device.SetDTR(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(kDtrToggleMs));
    FlushCommPortRx();
}

void CSerialPort::EnableClearToSend(bool enable)
{
    m_device.SetHandshake(enable ? CSerialPortDevice::eHandshakeCtsOnly : CSerialPortDevice::eHandshakeNone);
}

bool CSerialPort::ReadABuffer(const char* terminator, int terminatorLength, DWORD capacity, DWORD& bytesRead,
                              E_ReadBufferInfo& outcome, DWORD& matched, BYTE* buffer, DWORD nextTimeoutMs,
                              DWORD firstTimeoutMs)
{
    bytesRead = 0;
    outcome = eReadNotSet;
    matched = 0;
    if (buffer == nullptr) return false;
    // Terminator and length must be given together or both left out; otherwise nothing is read and
    // the outcome stays eReadNotSet.
    if ((terminator == nullptr) != (terminatorLength == 0) || terminatorLength < 0) return false;
    const bool withTerminator = terminator != nullptr;

    DWORD count = 0;
    DWORD matchedCount = 0;
    for (;;) {
        BYTE byte = 0;
        if (!ReadAByte(byte, count == 0 ? firstTimeoutMs : nextTimeoutMs)) {
            outcome = eReadTimedOut;
            break;
        }
        if (count < capacity) buffer[count] = byte;
        ++count;
        // Tested before the capacity, so a terminator ending exactly in the last free place still
        // counts as matched. Its bytes are stored and counted like the others: "A\r\n" with
        // terminator "\r\n" gives bytesRead 3 and matched 2.
        if (withTerminator) {
            if (byte == static_cast<BYTE>(terminator[matchedCount])) {
                if (++matchedCount == static_cast<DWORD>(terminatorLength)) {
                    outcome = eReadTerminatorMatched;
                    break;
                }
            } else {
                matchedCount = 0;
            }
        }
        // A capacity of 0 stops at the first byte, which is not stored.
        if (count >= capacity) {
            // With terminator "\r\n" and capacity 4, "ABC\r" is partly matched (matched 1) and
            // "ABCD" is not matched.
            outcome = !withTerminator ? eReadFullNoTerminator
                                      : (matchedCount > 0 ? eReadFullPartlyMatched : eReadFullNotMatched);
            break;
        }
    }
    // The count exceeds the capacity only when that is 0: one byte was consumed, but 0 is
    // reported.
    bytesRead = count < capacity ? count : capacity;
    matched = matchedCount;
    return outcome == eReadTerminatorMatched || outcome == eReadFullNoTerminator;
}

void CSerialPort::EnumerateSerialPorts(std::vector<unsigned>& ports)
{
    ports.clear();
    for (const int port : serial_ports::MappedPorts()) ports.push_back(static_cast<unsigned>(port));
}

// The texts may be null and are then treated as empty.
bool CSerialPort::PortErrorHandler(int port, CSerialPortDevice::EErrorLevel level, unsigned long code,
                                   const char* text, const char* reason)
{
    const int logLevel = LogLevelOf(level);
    const std::string deviceText = text != nullptr ? text : "";
    const std::string systemText = reason != nullptr ? reason : "";
    CLog::AddToLog(logLevel, "Serial Port Error (COM%d): %s - %s (code %lu)", port, deviceText.c_str(),
                   systemText.c_str(), code);
    bool show = false;
    if (logLevel == CLog::Error) {
        std::lock_guard lock(m_shownLock);
        // The order matters: the fault that first reveals a lost device is judged before
        // m_goneShown is set, so it can still get its box. Faults are told apart by the device's
        // text alone; a different system reason does not open a second box.
        show = !m_goneShown && m_shownFaults.insert(deviceText).second;
        m_goneShown = m_goneShown || m_device.IsGone();
    }
    // Shown after the lock is released, so another thread reporting a fault does not wait for the
    // user to close the box.
    if (show) {
        platform::UserServices().MessageBox(
            "Serial Port Error",
            "Serial Port Error (COM" + std::to_string(port) + "): " + deviceText + "\r\n" + systemText,
            platform::MessageIcon::Error, platform::MessageButtons::Ok);
    }
    return false;
}

}  // namespace drevant
