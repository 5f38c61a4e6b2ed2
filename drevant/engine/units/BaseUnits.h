// Radio base units: for each base on a serial port, a thread reads the radio
// frames, names the unit that sent each one and hands it to the log
// arbitrator; its write thread sends commands to the base (the host
// initialisation that enables the remotes), and its echo thread, when the
// base has an echo port, writes each remote's position there as an NMEA
// "$--TTM" target sentence.
//
// Invariants:
// - Radio unit number 0 is the base itself; 1 to 99 the remotes the fleet
//   places on the base's port; any other number, or one the fleet does not
//   name, is "Unknown Vehicle". Records that are not radio records have no
//   sender and are only shown.
// - The write thread blocks on its queue and sends commands in the order
//   they were queued.
// - A remote is echoed only while the base's last fix is younger than 12
//   seconds (UTC now against the fix's UTC time).
// - Each thread ends only when asked; its owner waits for it before
//   destroying it.
#pragma once

#include "comms/messages/RadioMessages.h"
#include "drevant/engine/units/ArbitratorFeed.h"
#include "drevant/engine/ports/MessageLayers.h"
#include "drevant/engine/units/RemoteUnitNames.h"
#include "platform/threads/Event.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace drevant {

class COrbelBaseWriteThread : public CUserThread {
public:
    static constexpr std::uint32_t kQueueCapacity = 250;
    static constexpr std::uint32_t kQueueWaitMs = 1000;

    explicit COrbelBaseWriteThread(CSerialPort& port) : m_port(port) {}
    ~COrbelBaseWriteThread() override;
    // Takes the command (the pointer is cleared) unless the queue is full.
    eQueueResult QueueCommand(CMessage*& command) { return m_queue.Queue(command); }

protected:
    void Go() override;

private:
    CSerialPort& m_port;
    TSafeQueue<CMessage> m_queue{kQueueWaitMs, kQueueCapacity};
    unsigned m_written = 0;
};

class COrbelBaseEchoNMEAThread : public CUserThread {
public:
    using Clock = std::function<COleDateTime()>;  // UTC now
    static constexpr DWORD kBaudRate = 4800;
    static constexpr std::uint32_t kQueueCapacity = 100;
    static constexpr std::uint32_t kQueueWaitMs = 1000;
    static constexpr double kMaxFixAgeSeconds = 12.0;

    explicit COrbelBaseEchoNMEAThread(const std::string& portName, Clock utcNow = {});
    ~COrbelBaseEchoNMEAThread() override;
    bool WaitForStart(std::chrono::milliseconds timeout);
    eQueueResult QueueRecord(CMessage*& record) { return m_queue.Queue(record); }
    const std::string& GetPortName() const { return m_port.GetPortName(); }

    // The sentence to echo for a record, given the base's last fix; empty
    // when nothing is to be echoed. Base records update the kept fix.
    std::string Echo(const CMessage& record);

protected:
    void Go() override;

private:
    platform::Event m_started{true, false};
    CEchoNMEAOrbelPort m_port;
    TSafeQueue<CMessage> m_queue{kQueueWaitMs, kQueueCapacity};
    std::optional<CRadioBaseFix> m_lastFix;
    Clock m_utcNow;
};

class COrbelBaseUnitThread : public CUserThread {
public:
    static constexpr std::size_t kRemoteCount = 100;
    static constexpr DWORD kBaudRate = 9600;
    static constexpr DWORD kReadTimeoutMs = 5000;
    static constexpr std::chrono::milliseconds kEchoStartTimeout{5000};
    // Opening the port, then starting the echo thread (bounded on its own).
    static constexpr std::chrono::milliseconds kStartTimeout{5000 + kEchoStartTimeout.count()};

    COrbelBaseUnitThread(const std::string& portName, std::string baseId, CArbitratorQueue& output,
                         std::string echoPortName);
    ~COrbelBaseUnitThread() override;

    // Waits for the thread to open its port and start its echo; false when
    // the port did not open.
    bool WaitForStart(std::chrono::milliseconds timeout = kStartTimeout);
    void AllowToRun() { m_runEvent.Set(); }
    void TerminateThread() override;
    // New remote names, then the host initialisation enabling every remote.
    void RefreshRemoteUnits(std::vector<std::string> remoteIds);
    void ChangeEchoPort(const std::string& portName);
    std::string GetEchoPortName() const;
    const std::string& GetPortName() const { return m_port.GetPortName(); }
    const std::string& GetBaseUnitId() const { return m_strBaseId; }

    // Forwards, names and logs one record (the reading loop's step).
    void HandleRecord(const CMessage& record);

protected:
    void Go() override;

private:
    void StartEcho();  // with m_echoLock held
    void StopEcho();   // with m_echoLock held

    std::string m_strBaseId;
    CRealTimeOrbelPort m_port;
    CArbitratorQueue& m_output;
    platform::Event m_started{true, false};
    platform::Event m_runEvent{true, false};
    COrbelBaseWriteThread m_writer{m_port};
    CRemoteUnitNames m_names{kRemoteCount};
    mutable std::mutex m_echoLock;
    std::string m_strEchoPort;
    std::unique_ptr<COrbelBaseEchoNMEAThread> m_echo;
};

}  // namespace drevant
