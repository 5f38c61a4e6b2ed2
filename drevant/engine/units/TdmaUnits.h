// TDMA base units: the port that reads their position reports and the
// thread that names each report's sender, hands it to the log arbitrator
// and raises an SOS event when a remote starts an emergency.
//
// Invariants:
// - Only a line of exactly 96 bytes (CR LF included) whose checksum, when
//   it carries one, is right becomes a report; anything else is dropped
//   with a diagnostics line.
// - A report's time is its UTC time of day on the UTC date of now, moved a
//   day back or on when that lies more than 12 hours from now (reports
//   near midnight keep their own day).
// - A source stays in the emergency set from its first emergency report to
//   its next normal one: each emergency raises one SOS event.
#pragma once

#include "comms/messages/TDMAPositionReport.h"
#include "drevant/engine/units/ArbitratorFeed.h"
#include "drevant/engine/ports/MessageLayers.h"
#include "drevant/engine/units/RemoteUnitNames.h"
#include "platform/threads/Event.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace drevant {

class CReadNMEAOrbelPort : public CRealTimeOrbelPort {
public:
    static constexpr std::size_t kReportLength = 96;
    static constexpr DWORD kLineCapacity = 127;
    static constexpr DWORD kByteTimeoutMs = 2000;

    using CRealTimeOrbelPort::CRealTimeOrbelPort;
    // The next report (the time-out and flag are not used: a line waits
    // 2000 ms for each byte).
    MessagePtr GetNextMessage(DWORD firstTimeoutMs, bool* timedOut = nullptr) override;

    // The report a line makes, dated against `utcNow`; null when the line
    // is not a report.
    static MessagePtr MakeReport(const std::string& line, const COleDateTime& utcNow);
    // The time of day on the UTC date of now, within 12 hours of now.
    static COleDateTime ReportDateTime(const COleDateTime& timeOfDay, const COleDateTime& utcNow);
};

class COrbelNMEAThread : public CUserThread {
public:
    static constexpr std::size_t kRemoteCount = 1000;
    static constexpr DWORD kBaudRate = 19200;
    static constexpr DWORD kReadTimeoutMs = 5000;

    COrbelNMEAThread(const std::string& portName, std::string baseId, CArbitratorQueue& output,
                     IBaseUnitEvents* events);
    ~COrbelNMEAThread() override;

    void RefreshRemoteUnits(std::vector<std::string> remoteIds) { m_names.Replace(std::move(remoteIds)); }
    void AllowToRun() { m_runEvent.Set(); }
    const std::string& GetPortName() const { return m_port.GetPortName(); }
    const std::string& GetBaseUnitId() const { return m_strBaseId; }

    // Names, logs and checks one report (the reading loop's step).
    void HandleReport(const CTDMAPositionReportOutputNMsg& report);

protected:
    void Go() override;

private:
    void TrackEmergency(const CTDMAPositionReportOutputNMsg& report, const std::string& name);

    std::string m_strBaseId;
    CReadNMEAOrbelPort m_port;
    CArbitratorQueue& m_output;
    IBaseUnitEvents* m_events;
    platform::Event m_runEvent{true, false};
    CRemoteUnitNames m_names{kRemoteCount};
    std::set<int> m_emergencies;
};

}  // namespace drevant
