// The download of a Falcom STEPP logger over a data call the office made.
// The logger speaks NMEA-style text: the office configures it with "$PSRF"
// sentences (sentence output, logging interval, name, geofences, ignition
// alarm), asks for its log between the end of the previous download and
// now, and reads the logged "GPRMC" and "GPIOP" sentences between the
// "GPLOG" start and end marks. Each becomes a Falcom STEPP record; the
// ignition input (bit 7 of the inputs) becomes ignition records through the
// ignition filter.
//
// Invariants:
// - The call ends on the first of: "GPLOG" end or a fix dated after the
//   window (call ok), 20 s without a dated "GPRMC" (end-of-download missing
//   once the log started, header missing before), 20 s without the log
//   starting (header missing), a malformed line inside the log (invalid
//   message), a sentence that cannot be written (communications error).
// - Only fixes inside the window are logged, each once; the unit's next log
//   entry time moves to the last logged one, so no later download repeats it
//   and none skips a record.
// - An ignition off shorter than 10 s is never reported; one still pending
//   when the log ends is reported by Flush, dated when it went off.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "drevant/engine/downloads/DownloadedRecordSink.h"
#include "drevant/engine/downloads/UnitLogDownload.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CCallRequest;
class CGeofenceUpload;
class CNmeaGPIOP;
class CNmeaGPRMC;

namespace drevant {

// The waits of a STEPP download; tests shorten them.
struct SteppTimings {
    std::chrono::milliseconds beforeStart {3000};      // after the call connected
    std::chrono::milliseconds beforeSentence {250};    // before each sentence is written
    std::chrono::milliseconds silenceLimit {20000};    // without a dated fix, or before the log starts
    std::uint32_t lineWaitMs = 1000;                   // one read of a line
    std::uint32_t configurationDelayMs = 2000;         // for the unit to apply its configuration
};

// The sentences, before their checksums.
std::vector<std::string> SteppConfigurationSentences(const CCallRequest& request, const std::string& unitId);
std::vector<std::string> SteppGeofenceSentences(const CGeofenceUpload* upload, const std::string& callBackNumber,
                                                bool autoGeofence, std::int32_t autoGeofenceRadius);
std::string SteppLogRequestSentence(const COleDateTime& start, const COleDateTime& end);
inline constexpr const char* kSteppResetSentence = "$PSRF108,GSMRESET=1:GPSRESET=10,C";

// The ignition input turned into ignition records.
class CFalcomSteppIgnitionFilter {
public:
    enum EIgnition : int { eNoInformation = 0, eOn = 1, eOff = 2 };
    static constexpr double kMinimumOffSeconds = 10.0;

    using Report = std::function<void(MessagePtr)>;
    explicit CFalcomSteppIgnitionFilter(Report report) : m_report(std::move(report)) {}
    virtual ~CFalcomSteppIgnitionFilter() = default;

    // `position` may be null (no position known).
    void Filter(const COleDateTime& time, const CVehiclePos* position, EIgnition ignition);
    // Reports an ignition off that has not been reported yet.
    void Flush();

private:
    void ReportIgnition(bool on);

    EIgnition m_lastReported = eNoInformation;
    EIgnition m_current = eNoInformation;
    COleDateTime m_currentSince;
    Report m_report;
};

class CFalcomSteppDownload final : public IUnitLogDownload {
public:
    CFalcomSteppDownload(const UnitLogDownloadContext& context, SteppTimings timings);
    ~CFalcomSteppDownload() override;

    std::uint8_t Download() override;

    bool SendNmeaSentence(const std::string& text);
    bool SendConfiguration();
    bool SendReset() { return SendNmeaSentence(kSteppResetSentence); }

private:
    struct Window {
        COleDateTime start;
        COleDateTime end;
    };
    Window LogWindow() const;
    // Reads the log until the completion is no longer "in progress".
    void ReadLog(const Window& window);
    void HandleLogLine(const std::string& line, const Window& window);
    void ProcessFix(const CNmeaGPRMC& rmc, const Window& window);
    void ProcessPins(const CNmeaGPIOP& iop);
    void ProcessDownloadedMessage(MessagePtr record) { m_records.Process(std::move(record)); }
    void Show(const std::string& text, int level) const;

    UnitLogDownloadContext m_context;
    SteppTimings m_timings;
    CDownloadedRecordSink m_records;
    CFalcomSteppIgnitionFilter m_ignition;
    std::uint8_t m_completion;
    bool m_logStarted = false;
    bool m_startTimeoutLifted = false;
    std::chrono::steady_clock::time_point m_requested;
    std::chrono::steady_clock::time_point m_lastDatedFix;
    CVehiclePos m_lastPosition;
    COleDateTime m_lastTime;
    COleDateTime m_lastLoggedTime;
};

}  // namespace drevant
