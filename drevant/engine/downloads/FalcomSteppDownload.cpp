/*
 * Downloads a unit's log over the modem port by exchanging NMEA sentences. Download sends the
 * configuration, asks for the log between two times and lets ReadLog take lines until m_completion
 * leaves kInProgress; the reading steps end the download by setting that field. HandleLogLine
 * passes each parsed line to ProcessPins or ProcessFix, which turn it into records, while the
 * ignition filter derives ignition records from the pins. Line order matters, because a pin line
 * is dated and placed with the fix that came before it.
 */
#include "drevant/engine/downloads/FalcomSteppDownload.h"

#include "comms/messages/FalcomSteppRecords.h"
#include "comms/sms/GeofenceUpload.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/ports/ModemPort.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/nmea/NmeaGPIOP.h"
#include "shared/nmea/NmeaGPLOG.h"
#include "shared/nmea/NmeaGPRMC.h"
#include "shared/time/Clock.h"
#include "comms/messages/MessageText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <thread>

namespace drevant {

namespace {

using Completion = NPhoneGlobals::E_OutboundCallCompletionType;

constexpr std::uint8_t kHeaderNotReceived = 5;
constexpr std::uint8_t kMessageInvalid = 7;
constexpr std::uint8_t kEndDownloadNotReceived = 8;
constexpr std::uint8_t kCallOk = NPhoneGlobals::eCallOk;
// Marks a download still running: ReadLog loops for as long as m_completion holds this value.
constexpr std::uint8_t kInProgress = 52;
constexpr std::uint8_t kCommunicationsError = NPhoneGlobals::eCommunicationsError;

constexpr std::uint8_t kIgnitionInput = 0x80;
constexpr int kGeofenceSlots = 100;        // 0 to 99
constexpr int kSlotsPerClearSentence = 16;
constexpr std::uint32_t kLogModeField = 4;
// Seconds: the logger dates fixes at most once a second, so a fix nearer
// than this to the window's start is the fix at the start.
constexpr double kSameSecond = 0.5;
constexpr std::uint32_t kLogDistanceField = 30;

const std::array<const char*, 8> kOutputSentences = {
    "$PSRF108,GSMCALL=1:GSMRESET:GPSRESET", "$PSRF103,00,00,00,01", "$PSRF103,01,00,00,01",
    "$PSRF103,02,00,00,01", "$PSRF103,03,00,00,01", "$PSRF103,04,00,01,01",
    "$PSRF103,07,00,01,01", "$PSRF103,08,00,00,01",
};

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Geofence mode from the SMS flags: enter only 1, leave only 0, both 2;
// -1 when the geofence raises no SMS.
int GeofenceMode(std::uint8_t flags)
{
    const bool enter = (flags & CGsmUploadGeofenceHeader::eSMSEnter) != 0;
    const bool leave = (flags & CGsmUploadGeofenceHeader::eSMSLeave) != 0;
    if (enter && leave)
        return 2;
    if (enter)
        return 1;
    if (leave)
        return 0;
    return -1;
}

// Turns centre and radius into a box. The first offset gives the north-west corner and the second
// the south-east one, so a radius of 200 makes a box 400 on each side. The id is written twice, as
// the two-digit slot and again after the place id.
std::string GeofenceSentence(const CGsmUploadGeofenceHeader& geofence, int mode)
{
    const double radius = geofence.GetRadius();
    double northLat = 0, westLon = 0, southLat = 0, eastLon = 0;
    NOrbelMetrics::OffsetPosition(geofence.GetLatitude(), geofence.GetLongitude(), radius, -radius, northLat,
                                  westLon);
    NOrbelMetrics::OffsetPosition(geofence.GetLatitude(), geofence.GetLongitude(), -radius, radius, southLat,
                                  eastLon);
    const int id = geofence.GetGeofenceId();
    return FormatMessageText("$PSRF108,GEO%02d=<%s>,%d,%s,%s,%s,%s,%d", id,
                        geofence.GetUserPlaceId().GetFormattedString().c_str(), id,
                        NOrbelMetrics::LatitudeToNMEAString(northLat).c_str(),
                        NOrbelMetrics::LongitudeToNMEAString(westLon).c_str(),
                        NOrbelMetrics::LatitudeToNMEAString(southLat).c_str(),
                        NOrbelMetrics::LongitudeToNMEAString(eastLon).c_str(), mode);
}

bool IsValid(const COleDateTime& time)
{
    return time.GetStatus() == COleDateTime::valid;
}

}  // namespace

std::vector<std::string> SteppConfigurationSentences(const CCallRequest& request, const std::string& unitId)
{
    std::vector<std::string> sentences(kOutputSentences.begin(), kOutputSentences.end());
    // In secondary mode only the fixed sentences are sent. SendConfiguration makes the same test
    // before the geofence sentences, so such a request leaves the unit's logging, name and
    // geofences untouched.
    if (request.GetMultipleBaseStationMode() != CVehicle::eSecondary) {
        sentences.push_back("$PSRF108,COORD=NMEA" +
                            FormatMessageText(":LOG=%u,%u,0,%u,0,0,0", kLogModeField,
                                         static_cast<unsigned>(request.GetLoggingInterval()), kLogDistanceField) +
                            FormatMessageText(":NAME=\"%s\"", unitId.c_str()));
    }
    return sentences;
}

std::vector<std::string> SteppGeofenceSentences(const CGeofenceUpload* upload, const std::string& callBackNumber,
                                                bool autoGeofence, std::int32_t autoGeofenceRadius)
{
    std::vector<std::string> sentences;
    std::array<bool, kGeofenceSlots> used {};
    // A number made only of spaces is empty after this. No geofence is uploaded then, and with no
    // slot marked as used, all of them go into the clearing sentences.
    const std::string number = WithoutBlanks(callBackNumber);
    if (upload != nullptr && !number.empty()) {
        sentences.push_back(FormatMessageText("$PSRF108,GEOMSG=S%s,3,0,0,0,0,0,0,RMC+IOP", number.c_str()));
        for (const CGsmUploadGeofenceHeader* geofence : upload->GetGeofenceMessagesCollection()) {
            const int mode = geofence != nullptr ? GeofenceMode(geofence->GetGeofenceFlags()) : -1;
            if (mode < 0)
                continue;
            sentences.push_back(GeofenceSentence(*geofence, mode));
            // Guards the index into used: a geofence with an id of 100 or more is still sent but
            // marks no slot.
            if (geofence->GetGeofenceId() < kGeofenceSlots)
                used[geofence->GetGeofenceId()] = true;
        }
    }
    std::string clear;
    int inSentence = 0;
    // Packs the unused slots 16 to a sentence, with a comma before the first and colons between
    // the rest, as in $PSRF108,GEO00:GEO01. With no slot used, 100 slots make six full sentences
    // and a last one of 4, which is pushed after the loop.
    for (int slot = 0; slot < kGeofenceSlots; ++slot) {
        // A slot filled above must be left out, or clearing would name a geofence that was just
        // sent.
        if (used[slot])
            continue;
        if (inSentence == 0)
            clear = "$PSRF108";
        clear += FormatMessageText("%cGEO%02d", inSentence == 0 ? ',' : ':', slot);
        if (++inSentence == kSlotsPerClearSentence) {
            sentences.push_back(clear);
            inSentence = 0;
        }
    }
    if (inSentence > 0)
        sentences.push_back(clear);
    // Sent in both cases, and bare when the automatic geofence is off, so the list always has at
    // least this sentence.
    sentences.push_back(autoGeofence ? FormatMessageText("$PSRF108,IGN=%d,%d,AUTO-GEO-ALARM", 0, autoGeofenceRadius)
                                     : std::string("$PSRF108,IGN"));
    return sentences;
}

// Each time becomes day, month and two-digit year, then the time of day: 5 March 2024 07:08:09 is
// written 050324,070809. The century is lost, which is why LogWindow also compares the years
// modulo 100.
std::string SteppLogRequestSentence(const COleDateTime& start, const COleDateTime& end)
{
    return FormatMessageText("$PSRF109,0,%02d%02d%02d,%02d%02d%02d,%02d%02d%02d,%02d%02d%02d", start.GetDay(),
                        start.GetMonth(), start.GetYear() % 100, start.GetHour(), start.GetMinute(),
                        start.GetSecond(), end.GetDay(), end.GetMonth(), end.GetYear() % 100, end.GetHour(),
                        end.GetMinute(), end.GetSecond());
}

// ---- ignition filter ----

void CFalcomSteppIgnitionFilter::Filter(const COleDateTime& time, const CVehiclePos* position, EIgnition ignition)
{
    // A repeated state does not restart the period, so m_currentSince stays at the moment of the
    // change. eNoInformation leaves the state alone and only lets time advance for the off test
    // below.
    if (ignition != eNoInformation && ignition != m_current) {
        m_current = ignition;
        m_currentSince = time;
    }
    // On is reported at once, off only after it has lasted kMinimumOffSeconds. When the ignition
    // goes off and comes back on sooner, m_lastReported is still eOn and neither change is
    // reported.
    if (m_current == eOn && m_lastReported != eOn) {
        ReportIgnition(true);
        if (position != nullptr && position->IsPositionValid()) {
            CVehiclePos at = *position;
            m_report(MakeMessage<CFalcomSteppDownloadFix>(at));
        } else {
            // Without a valid position the ignition record is still followed by a record, dated
            // with the change and carrying no fix.
            m_report(MakeMessage<CGsmDownloadNoFix>(CSeqNumber(0, eSeqNumberRadix0), m_currentSince));
        }
        m_lastReported = eOn;
    } else if (m_current == eOff && m_lastReported != eOff) {
        // Measured between times taken from the log, not by the clock, so the speed at which the
        // log is played back does not matter.
        const double seconds = (time - m_currentSince).GetTotalSeconds();
        if (seconds >= kMinimumOffSeconds) {
            ReportIgnition(false);
            m_lastReported = eOff;
        }
    }
}

void CFalcomSteppIgnitionFilter::Flush()
{
    // No later time will come to complete the wait, so a pending off is reported however short it
    // has been.
    if (m_current == eOff && m_lastReported != eOff) {
        ReportIgnition(false);
        m_lastReported = eOff;
    }
}

void CFalcomSteppIgnitionFilter::ReportIgnition(bool on)
{
    // Dated with the change and not with the call, so an off that had to wait still says when the
    // ignition went off.
    m_report(MakeMessage<CFalcomSteppDownloadIgnition>(m_currentSince, on ? 1 : 0));
}

// ---- download ----

CFalcomSteppDownload::CFalcomSteppDownload(const UnitLogDownloadContext& context, SteppTimings timings)
    : m_context(context),
      m_timings(timings),
      m_records(m_context),
      m_ignition([this](MessagePtr record) { ProcessDownloadedMessage(std::move(record)); }),
      m_completion(kInProgress)
{
}

CFalcomSteppDownload::~CFalcomSteppDownload() = default;

void CFalcomSteppDownload::Show(const std::string& text, int level) const
{
    DebugDumpToDiagnostics(text, level);
}

bool CFalcomSteppDownload::SendNmeaSentence(const std::string& text)
{
    const std::string sentence = CNmeaSentence::SetCheckSum(text.c_str());
    Show(FormatMessageText("%s SendNmeaSentence: %s", m_context.portName.c_str(), sentence.c_str()), 1);
    std::this_thread::sleep_for(m_timings.beforeSentence);
    // The line end is added after the checksum is set, so the checksum does not cover it and the
    // diagnostics line does not show it.
    return m_context.port->WriteText(sentence + "\r\n");
}

bool CFalcomSteppDownload::SendConfiguration()
{
    const CCallRequest& request = *m_context.notification->GetRequest();
    for (const std::string& sentence : SteppConfigurationSentences(request, m_context.unitId))
        if (!SendNmeaSentence(sentence))
            return false;
    if (request.GetMultipleBaseStationMode() != CVehicle::eSecondary) {
        // Null does not skip the geofence sentences: SteppGeofenceSentences then clears all the
        // slots, so a request with its upload disabled removes the geofences on the unit.
        const CGeofenceUpload* upload =
            request.IsGeofenceUploadEnabled() ? request.GetGeofenceUploadPointer() : nullptr;
        for (const std::string& sentence :
             SteppGeofenceSentences(upload, m_context.lowPriorityCallBackNumber, request.IsAutoGeofenceEnabled(),
                                    request.GetAutoGeofenceRadius()))
            if (!SendNmeaSentence(sentence))
                return false;
    }
    // One pause after the whole configuration, so that the log request Download sends next does
    // not follow at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_timings.configurationDelayMs));
    return true;
}

CFalcomSteppDownload::Window CFalcomSteppDownload::LogWindow() const
{
    Window window;
    window.end = CClock::ConvertSmartlyFromLocalToUTC(CClock::GetLocalDateTime());
    window.start = m_context.nextLogEntryTime;
    // An invalid start, one in the future, or one whose two-digit year is above the end's would
    // make a senseless request: 1999 against 2024 compares as 99 against 24. The window then
    // begins and ends now and asks for no past log.
    if (!IsValid(window.start) || window.start > window.end ||
        window.start.GetYear() % 100 > window.end.GetYear() % 100)
        window.start = window.end;
    return window;
}

// Blocks until the log ends, fails or falls silent, and returns the same code it stores in the
// notification. Both branches come to m_records.Stop(), so the logging period opened by Start is
// closed even when the configuration could not be sent.
std::uint8_t CFalcomSteppDownload::Download()
{
    std::this_thread::sleep_for(m_timings.beforeStart);
    m_records.Start();
    m_completion = kInProgress;
    if (!SendConfiguration()) {
        m_completion = kCommunicationsError;
    } else {
        const Window window = LogWindow();
        // If no fix is logged, this start is what SetNextLogEntryTime receives below. When the
        // configuration fails, that call is skipped and the notification's entry time is left as
        // it was.
        m_lastLoggedTime = window.start;
        m_requested = std::chrono::steady_clock::now();
        m_lastDatedFix = m_requested;
        if (!SendNmeaSentence(SteppLogRequestSentence(window.start, window.end)))
            m_completion = kCommunicationsError;
        else
            ReadLog(window);
        SendReset();
        // Must come before m_records.Stop(), because Flush can still produce an ignition record
        // that belongs in front of the stop record.
        m_ignition.Flush();
        m_records.SendLatestFix();
        m_context.notification->SetNextLogEntryTime(m_lastLoggedTime);
    }
    m_context.notification->SetCompletionState(static_cast<Completion>(m_completion));
    Show(FormatMessageText("%s SteppDownloadComplete: %u valid messages received", m_context.portName.c_str(),
                      static_cast<unsigned>(m_context.notification->GetReceivedGoodMsgCount())),
         0);
    m_records.Stop();
    return m_completion;
}

void CFalcomSteppDownload::ReadLog(const Window& window)
{
    while (m_completion == kInProgress) {
        const auto now = std::chrono::steady_clock::now();
        // Only dated fixes push this limit back; pin lines and unparsed text do not. The
        // completion code tells whether the silence fell inside the log or before its start mark.
        if (now - m_lastDatedFix >= m_timings.silenceLimit) {
            m_completion = m_logStarted ? kEndDownloadNotReceived : kHeaderNotReceived;
            break;
        }
        // A unit may go on sending dated fixes without ever starting its log, and these keep the
        // limit above from expiring. This one therefore counts from the request, until a start
        // mark lifts it.
        if (!m_logStarted && !m_startTimeoutLifted && now - m_requested >= m_timings.silenceLimit) {
            m_completion = kHeaderNotReceived;
            break;
        }
        std::string line = m_context.port->GetResponse(m_timings.lineWaitMs, m_timings.lineWaitMs,
                                                       CModemPort::eDiagNever, CModemPort::eLineModeOneLine);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        const std::size_t begin = line.find_first_not_of("\r\n ");
        line = begin == std::string::npos ? std::string() : line.substr(begin);
        // GetResponse reports a timeout as a text, so it is skipped like a blank line and the loop
        // tests its limits again.
        if (line.empty() || line == CModemPort::s_strModemResponseTimeout)
            continue;
        HandleLogLine(line, window);
    }
}

void CFalcomSteppDownload::HandleLogLine(const std::string& line, const Window& window)
{
    E_NMEAParseResult result = eNMEA_OK;
    std::unique_ptr<CNmeaSentence> sentence(CNmeaSentence::Create(line.c_str(), result));
    if (!sentence) {
        // Before the start mark, or for an unknown sentence type, an unreadable line is only
        // shown. Inside the log, any other parse failure ends the download; m_lastLoggedTime then
        // still names the last fix logged.
        if (!m_logStarted || result == eNMEA_UnknownSentence)
            Show(FormatMessageText("%s CFalcomSteppDownload: %s", m_context.portName.c_str(), line.c_str()), 4);
        else
            m_completion = kMessageInvalid;
        return;
    }
    switch (sentence->GetType()) {
    case eNMEA_GPLOG: {
        CNmeaGPLOG::E_State state = CNmeaGPLOG::eEndOfLog;
        if (!static_cast<const CNmeaGPLOG&>(*sentence).GetState(state)) {
            Show(FormatMessageText("%s CFalcomSteppDownload: %s", m_context.portName.c_str(), line.c_str()), 4);
            break;  // a mark that says neither start nor end changes nothing
        }
        // A start mark opens the log and lifts the start limit. An end mark completes the download
        // successfully, even if no start mark came before it.
        const bool start = state == CNmeaGPLOG::eStartOfLog;
        m_logStarted = start;
        if (start)
            m_startTimeoutLifted = true;
        else
            m_completion = kCallOk;
        Show(FormatMessageText("%s CFalcomSteppDownload: --- LOG %s ---", m_context.portName.c_str(),
                          start ? "START" : "END"),
             0);
        break;
    }
    case eNMEA_GPIOP:
        // Pin lines ahead of the start mark are dropped, while fixes go on to ProcessFix, which
        // treats early ones separately.
        if (m_logStarted)
            ProcessPins(static_cast<const CNmeaGPIOP&>(*sentence));
        break;
    case eNMEA_GPRMC:
        ProcessFix(static_cast<const CNmeaGPRMC&>(*sentence), window);
        break;
    }
}

void CFalcomSteppDownload::ProcessPins(const CNmeaGPIOP& iop)
{
    std::uint8_t inputs = 0, outputs = 0;
    double analogue1 = 0, analogue2 = 0, battery = 0;
    iop.GetActiveInputs(inputs);
    iop.GetActiveOutputs(outputs);
    iop.GetAnalogInput1(analogue1);
    iop.GetAnalogInput2(analogue2);
    iop.GetBatteryVoltage(battery);
    // After a fix without a position, m_lastTime has moved on while m_lastPosition still holds the
    // last known place, so the two can differ in age.
    ProcessDownloadedMessage(MakeMessage<CFalcomSteppDownloadIOPins>(m_lastPosition, m_lastTime, inputs, outputs,
                                                                     analogue1, analogue2, battery));
    // Only the top bit of the inputs decides: 0x81 is on, 0x01 is off. The time is that of the
    // last fix, so the filter's off period is counted in fix times.
    m_ignition.Filter(m_lastTime, &m_lastPosition,
                      (inputs & kIgnitionInput) != 0 ? CFalcomSteppIgnitionFilter::eOn
                                                     : CFalcomSteppIgnitionFilter::eOff);
}

void CFalcomSteppDownload::ProcessFix(const CNmeaGPRMC& rmc, const Window& window)
{
    COleDateTime time;
    // An undated fix is dropped before the silence limit is renewed, so a stream of them still
    // ends in a timeout.
    if (!rmc.GetTimeStamp(time))
        return;
    m_lastDatedFix = std::chrono::steady_clock::now();
    char status = 'V';
    rmc.GetStatusIndicator(status);
    MessagePtr record;
    // Both A and S give a positioned record; any other status gives one with the time alone and
    // leaves m_lastPosition as it was.
    if (status == 'A' || status == 'S') {
        double latitude = CVehiclePos::s_dblMissingCoordinate, longitude = CVehiclePos::s_dblMissingCoordinate;
        double knots = 0, course = 0;
        rmc.GetLatitude(latitude);
        rmc.GetLongitude(longitude);
        rmc.GetSpeedInKnots(knots);
        rmc.GetCourse(course);
        m_lastPosition = CVehiclePos(longitude, latitude, NOrbelMetrics::KnotsToMetresPerSecond(knots),
                                     static_cast<std::uint16_t>(course), time);
        record = MakeMessage<CFalcomSteppDownloadFix>(m_lastPosition);
    } else {
        record = MakeMessage<CGsmDownloadNoFix>(CSeqNumber(0, eSeqNumberRadix0), time);
    }
    m_lastTime = time;
    // Fixes ahead of the start mark are not logged and do not move m_lastLoggedTime. Those with
    // status A are shown and offered to the real-time queue, and a copy it refuses is freed.
    if (!m_logStarted) {
        if (status == 'A') {
            if (m_context.showRecord)
                m_context.showRecord(*record);
            if (m_context.realTime != nullptr) {
                auto* copy = new CTraceableMessage(record.get(), m_context.unitId);
                if (m_context.realTime->Queue(copy) == eQueueFull)
                    delete copy;
            }
        }
        return;
    }
    // A fix later than the requested end finishes the download as a success without waiting for
    // the end mark, and is not logged itself.
    if (time > window.end) {
        m_completion = kCallOk;
        return;
    }
    // The start is the last fix the call before logged, and the logger
    // plays its log from the start on: a fix at the start is that one again.
    if ((time - window.start).GetTotalSeconds() < kSameSecond)
        return;
    // Passing the time on may complete a pending ignition off, whose record then goes into the log
    // ahead of this fix.
    m_ignition.Filter(time, nullptr, CFalcomSteppIgnitionFilter::eNoInformation);
    ProcessDownloadedMessage(std::move(record));
    // Advanced only for fixes that were logged, because Download hands this time on as the next
    // entry time. If the next window starts there, the test above drops the repeated fix.
    m_lastLoggedTime = time;
}

}  // namespace drevant
