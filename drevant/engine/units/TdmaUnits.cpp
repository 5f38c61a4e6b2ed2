/*
 * Turns text lines from a TDMA base's port into position records, names their senders and raises
 * new emergencies. GetNextMessage reads one line, and MakeReport checks, parses and dates it,
 * giving null for a line it refuses. The thread's Go passes each record to HandleReport, which
 * queues it to the arbitrator before TrackEmergency compares it with the sources already in
 * emergency. That set has no lock, so HandleReport must stay on one thread at a time.
 */
#include "drevant/engine/units/TdmaUnits.h"

#include "comms/fleet/VehiclePos.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/units/PositionReport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <cmath>

namespace drevant {

namespace {

constexpr int kReportLevel = 4;
constexpr int kFailureLevel = 0;
constexpr double kHalfDay = 0.5;
constexpr double kMaxHeading = 65535.0;
constexpr int kUnnamedSource = 0xFFFF;

std::uint16_t RoundedHeading(double degrees)
{
    // The upper limit keeps the rounded value within 16 bits. A heading of 87.6 becomes 88, and
    // 359.7 becomes 360, not 0.
    if (!(degrees >= 0.0 && degrees < kMaxHeading)) return 0;  // also NaN
    return static_cast<std::uint16_t>(degrees + 0.5);
}

}  // namespace

COleDateTime CReadNMEAOrbelPort::ReportDateTime(const COleDateTime& timeOfDay, const COleDateTime& utcNow)
{
    COleDateTime report = CClock::CombineDateAndTime(CClock::GetDateOnly(utcNow), timeOfDay);
    // The difference is in days and is taken once, so at most one of the two corrections applies.
    // With now at 00:05 on the 2nd, a report of 23:58 first lands about 0.995 days ahead and is
    // moved back to the 1st; with now at 23:58, a report of 00:05 moves on to the next day.
    const double ahead = static_cast<double>(report - utcNow);
    if (ahead > kHalfDay) report = CClock::SubtractOneDayFromDateTime(report);
    if (ahead < -kHalfDay) report = CClock::AddOneDayToDateTime(report);
    return report;
}

MessagePtr CReadNMEAOrbelPort::MakeReport(const std::string& line, const COleDateTime& utcNow)
{
    // Only the parser's 96-character layout gets past this test, so its other layouts are not used
    // by this port.
    if (line.size() != kReportLength) return nullptr;
    const CNMEAPositionReportOutput parsed(line);
    if (!parsed.IsOkChecksum()) {
        DebugDumpToDiagnostics("TDMA report dropped: bad checksum", kFailureLevel);
        return nullptr;
    }
    const CLocation location = parsed.GetLocation();
    // Longitude comes before latitude here, the reverse of SetLatLong in the parser.
    const CVehiclePos position(location.GetLong(), location.GetLat(), parsed.GetVelocityInMetersPerSeconds(),
                               RoundedHeading(parsed.GetHeadingDegrees()),
                               ReportDateTime(parsed.GetTimeOfReport(), utcNow));
    // A source the record cannot hold is kept as one no list names, never
    // as 0 (the base itself).
    int source = parsed.GetSourceID();
    // A source of 70000 or -5 becomes 65535. That lies beyond the thread's list of 1000 names, so
    // it is looked up as "Unknown Vehicle".
    if (source < 0 || source > kUnnamedSource) source = kUnnamedSource;
    return MakeMessage<CTDMAPositionReportOutputNMsg>(position, source, parsed.GetDifferentialFlag(),
                                                      parsed.GetMessageTypeCharacter());
}

MessagePtr CReadNMEAOrbelPort::GetNextMessage(DWORD, bool*)
{
    BYTE buffer[kLineCapacity];
    DWORD bytesRead = 0;
    DWORD matched = 0;
    E_ReadBufferInfo outcome = eReadNotSet;
    // The outcome is not examined: a line cut short by a time-out fails the length test in
    // MakeReport. The capacity of 127 leaves room for a full report of 96 bytes.
    ReadABuffer("\r\n", 2, kLineCapacity, bytesRead, outcome, matched, buffer, kByteTimeoutMs, kByteTimeoutMs);
    // Built from the byte count because the buffer is not expected to end in a null character;
    // with no bytes read the line is empty and gives no report.
    const std::string line(reinterpret_cast<const char*>(buffer), bytesRead);
    if (!line.empty()) DebugDumpToDiagnostics(line, kReportLevel);
    return MakeReport(line, CClock::GetUTCCurrentDateTime());
}

COrbelNMEAThread::COrbelNMEAThread(const std::string& portName, std::string baseId, CArbitratorQueue& output,
                                   IBaseUnitEvents* events)
    : m_strBaseId(std::move(baseId)), m_port(portName), m_output(output), m_events(events)
{
}

COrbelNMEAThread::~COrbelNMEAThread()
{
    // Go uses the port, the names and the emergency set, so the thread must have ended before
    // these members are destroyed.
    TerminateThread();
    Join();
}

void COrbelNMEAThread::Go()
{
    if (!m_port.InitialiseCommPort(kBaudRate)) {
        const std::string name = m_port.GetPortName();
        const std::string& program = Services().applicationName;
        platform::UserServices().MessageBox("Serial Port Error",
                                            name + "  not available. NMEA Thread Terminating.\nClose " + program +
                                                ", close down any other application using the serial port and "
                                                "restart " + program,
                                            platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return;
    }
    // Reading waits for AllowToRun. The wait is cut into slices of 5 seconds so that a request to
    // end is still noticed.
    while (!IsTerminating() && m_runEvent.Wait(std::chrono::milliseconds(kReadTimeoutMs)) != platform::WaitResult::Signalled) {
    }
    while (!IsTerminating()) {
        MessagePtr message = m_port.GetNextMessage(kReadTimeoutMs);
        // The cast of a null message is null as well, so this one test covers both a refused line
        // and a record of another type.
        if (const auto* report = dynamic_cast<const CTDMAPositionReportOutputNMsg*>(message.get())) {
            HandleReport(*report);
        }
    }
    m_port.ClosePort();
}

void COrbelNMEAThread::HandleReport(const CTDMAPositionReportOutputNMsg& report)
{
    const std::string name = m_names.Name(report.GetSourceID(), m_strBaseId);
    DebugDumpToDiagnostics(report.FormatDebugData() + ": Base=" + m_strBaseId + " Remote=" + name, kFailureLevel);
    // The report is queued first, so the arbitrator is offered it before any SOS event for it is
    // raised.
    QueueToArbitrator(m_output, report, name, *this);
    TrackEmergency(report, name);
}

void COrbelNMEAThread::TrackEmergency(const CTDMAPositionReportOutputNMsg& report, const std::string& name)
{
    const int source = report.GetSourceID();
    if (!report.IsTriggeredEmergency()) {
        // Forgetting the source is what lets its next emergency raise an event. Emergency,
        // emergency, normal, emergency from one source gives two events.
        m_emergencies.erase(source);
        return;
    }
    if (!m_emergencies.insert(source).second) return;  // already in emergency
    const COleDateTime reportTime = report.GetTimeStamp();
    COleDateTime eventTime = CClock::GetLocalDateTime();
    const COleDateTime reportLocal = CClock::ConvertSmartlyFromUTCToLocal(reportTime);
    // The event takes the later of local now and the report's time in local terms. With now at
    // 10:00:00, a report of 10:00:03 gives 10:00:03 and one of 09:59:58 gives 10:00:00. A
    // conversion that is not valid leaves local now.
    if (reportLocal.GetStatus() == COleDateTime::valid && reportLocal > eventTime) eventTime = reportLocal;
    CLog::AddToLog(CLog::Warning, "SOS from %s (source %d) at base %s", name.c_str(), source, m_strBaseId.c_str());
    // Without a listener the emergency is still logged and remembered, only not notified.
    if (m_events != nullptr) m_events->NotifyVehicleInSOS(name, reportTime, eventTime, report);
}

}  // namespace drevant
