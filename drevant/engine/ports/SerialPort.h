// The engine's serial lines: every modem, radio base unit, NMEA source and
// echo output is reached through ISerialPort, whose CSerialPort is a named
// "COMn" port over the serial device (its receive thread fills a byte queue
// that the owning thread reads with a time-out).
//
// Invariants:
// - A port object belongs to one thread; the device serialises its writes
//   against its own receive thread.
// - Reads never block longer than the time-out they are given; a read that
//   times out gives false and the byte 0.
// - ReadABuffer never stores more than the capacity it is given and reports
//   how it stopped (E_ReadBufferInfo); with a terminator it compares each
//   byte only once (a mismatch resets the match without comparing the byte
//   with the terminator's first character again).
// - Device errors arrive through the device's error signal and are logged
//   with the system's reason; errors are also shown in a message box, once
//   per port object and fault: a fault met again (every write to a device
//   that went away) is logged only, and once the device is gone no further
//   box comes from it. The port is left as the device left it.
#pragma once

#include "shared/serial/SerialPortDevice.h"
#include "shared/signals/SigSlot.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace drevant {

using BYTE = std::uint8_t;
using DWORD = std::uint32_t;

// A time-out meaning "no answer is awaited" (commands) or "no limit".
inline constexpr DWORD kNoTimeout = 0xFFFFFFFF;

class ISerialPort {
public:
    virtual ~ISerialPort() = default;
    // Non-zero when the line opened at this rate.
    virtual int InitialiseCommPort(DWORD baudRate) = 0;
    // The byte (0 on a time-out) and true when one arrived in time.
    virtual bool ReadAByte(BYTE& byte, DWORD timeoutMs) = 0;
    virtual bool WriteABuffer(const BYTE* bytes, DWORD length) = 0;
    virtual const std::string& GetPortName() const = 0;
    // Pushes a byte back in front of what is waiting; the next read gives it.
    virtual bool UnreadAByte(BYTE byte) = 0;
};

class CSerialPort : public ISerialPort {
public:
    enum E_ReadBufferInfo : int {
        eReadNotSet = 0,
        eReadTimedOut = 2,
        eReadTerminatorMatched = 3,
        eReadFullPartlyMatched = 4,
        eReadFullNotMatched = 5,
        eReadFullNoTerminator = 7,
    };

    static constexpr DWORD kReceiveQueueSize = 2048;
    static constexpr DWORD kWriteTimeoutMs = 5000;
    static constexpr DWORD kDtrToggleMs = 500;

    // "COMn"; the number is read from the characters after the third.
    explicit CSerialPort(std::string portName);
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // 8 data bits, no parity, one stop bit, CTS flow control, a receive
    // queue of 2048 bytes.
    int InitialiseCommPort(DWORD baudRate) override;
    void ClosePort();
    bool IsOpen() const { return m_device.IsOpen(); }
    // True once the open port's device went away (unplugged, hung up).
    bool IsDeviceGone() const { return m_device.IsGone(); }
    bool ReadAByte(BYTE& byte, DWORD timeoutMs) override;
    bool WriteABuffer(const BYTE* bytes, DWORD length) override;
    bool WriteText(const std::string& text);
    const std::string& GetPortName() const override { return m_strPortName; }
    int GetPortNumber() const { return m_nPortNumber; }
    bool UnreadAByte(BYTE byte) override;
    virtual void FlushCommPortRx();
    // Reads wait no more (from any thread): the port's owner is ending.
    void InterruptReads() { m_device.InterruptReads(); }
    // Drops DTR, waits, raises it, waits, then discards what arrived.
    virtual void PowerOnByDTRToggle();
    void EnableClearToSend(bool enable);

    // True when the outcome is 3 (terminator matched) or 7 (no terminator
    // asked for and the buffer filled).
    bool ReadABuffer(const char* terminator, int terminatorLength, DWORD capacity, DWORD& bytesRead,
                     E_ReadBufferInfo& outcome, DWORD& matched, BYTE* buffer, DWORD nextTimeoutMs,
                     DWORD firstTimeoutMs);

    // The numbers of the mapped ports whose devices exist, ascending.
    static void EnumerateSerialPorts(std::vector<unsigned>& ports);

    // The device's error slot: logs, shows a box for errors (see above), and
    // answers false so that further slots are called too.
    bool PortErrorHandler(int port, CSerialPortDevice::EErrorLevel level, unsigned long code, const char* text,
                          const char* reason);

private:
    std::string m_strPortName;
    int m_nPortNumber;
    CSerialPortDevice m_device;
    // The faults already shown in a box, by their texts; any thread may
    // report one.
    std::mutex m_shownLock;
    std::set<std::string> m_shownFaults;
    bool m_goneShown = false;
    CSlotN<CSerialPort, int, CSerialPortDevice::EErrorLevel, unsigned long, const char*, const char*> m_errorSlot{
        this, &CSerialPort::PortErrorHandler};
};

}  // namespace drevant
