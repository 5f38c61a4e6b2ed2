/*
 * Turns figures about units and SMS traffic into six kinds of warning event and words each of them
 * as RTF. A constructor hands source and times to the event base, four kinds doing so through
 * MakeUnitEventData, and keeps the figures of its kind; the variants that take a fix delegate to
 * the plain constructor and add the fix afterwards. Two kinds also keep finished text: the input
 * warning, whose Init must run again after a load, and the real-time warning, whose actual text
 * stays a copy of the original until Actualise looks the name up.
 */
#include "comms/fleet/WarningEvents.h"

#include "comms/messages/MessageText.h"
#include "comms/sms/TemperatureSensorData.h"
#include "platform/archive/Archive.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"

namespace {

// Nothing refers to these objects by name. They act by being constructed during static
// initialisation, so removing one that seems unused drops the registration of its type.
const NDynamicCreation::CFactoryRegistration<COrbelSimpleRealTimeWarningEvent> s_realTimeFactory;
const NDynamicCreation::CFactoryRegistration<COrbelGeneralPurposeWarningEvent> s_inputFactory;
const NDynamicCreation::CFactoryRegistration<COrbelGeofenceEvent> s_geofenceFactory;
const NDynamicCreation::CFactoryRegistration<COrbelTempalmEvent> s_tempalmFactory;
const NDynamicCreation::CFactoryRegistration<COrbelSmsHazardWarningEvent> s_hazardFactory;
const NDynamicCreation::CFactoryRegistration<COrbelNumberWarningEvent> s_numberFactory;

// RTF counts \fs in half-points: \fs48 sets the warning at 24 points and \fs24 goes back to 12 for
// what follows. The \f numbers rely on the font table of the RTF placed before this text.
constexpr std::string_view kLowOilPressureRtf = R"(\plain\f2\fs48\cf0 'Low Oil Pressure!'\plain\f5\fs24\cf0\par)";
constexpr std::string_view kHighWaterTemperatureRtf =
    R"(\plain\f2\fs48\cf0 'High Water Temperature!'\plain\f5\fs24\cf0\par)";
constexpr const char* kLowOilPressure = "Low Oil Pressure!";
constexpr const char* kHighWaterTemperature = "High Water Temperature!";

// Ends on the words that lead up to the time, so the raised time has to be appended directly after
// it. In the second piece the first parenthesis belongs to the raw string's delimiter and the next
// one to the text; a closing parenthesis ends the literal only when a quote follows it.
constexpr std::string_view kHazardAdvice =
    R"(\plain\f5\fs24\cf0 If there is no known reason for receiveing these messages,\par please contact KOVRA Service.\par )"
    R"((For contact number, see Help in main menu)\par This warning has also been automatically forwarded to Quorvane.\par\par )"
    R"(The event was detected at\par)";
constexpr std::string_view kTriggeredBy = R"(\plain\f4\fs24\cf0 Triggered by:\par)";
constexpr std::string_view kNumberAdvice =
    R"(\plain\f5\fs24\cf0 Please contact KOVRA Service,\par (For contact number, see Help in main menu)\par )"
    R"(This warning has also been automatically forwarded to Quorvane.\par\par The event was detected at\par)";

constexpr const char* kInternalError = "Internal Error";

// The pieces are views, so the strings behind them must last until the call returns. Temporaries
// made inside the caller's braces do, because they live to the end of the full expression.
std::string Concat(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// Description of a warning told in one line and received from a unit
// (geofence and temperature warnings).
std::string ReceivedFromDescription(const std::string& line, const std::string& sourceRtf,
                                    const std::string& raisedRtf)
{
    // The line is plain text and is wrapped here; the source and the raised time must already be
    // RTF, as they are inserted unchanged.
    return Concat({EventRtf::kHeader, COrbelWarningEvent::kHeading, EventRtf::kParagraphEnd,
                   COrbelEvent::WrapText2RTF(line, EventRtf::kHeadingTextStyle), EventRtf::kReceivedFrom,
                   EventRtf::kParagraphEnd, sourceRtf, EventRtf::kDetectedAt, raisedRtf});
}

}  // namespace

// Both times are expected in UTC. The raised time is passed on as UTC and as local time, the
// received time only as local, so a stamp that was already local would be shifted twice.
COrbelEventData MakeUnitEventData(const std::string& source, const COleDateTime& raisedUtc,
                                  const COleDateTime& receivedUtc)
{
    return COrbelEventData(source, raisedUtc, CClock::ConvertSmartlyFromUTCToLocal(raisedUtc),
                           CClock::ConvertSmartlyFromUTCToLocal(receivedUtc));
}

// --- real-time warning ---

COrbelSimpleRealTimeWarningEvent::COrbelSimpleRealTimeWarningEvent(const std::string& source,
                                                                   const COleDateTime& raisedUtc,
                                                                   const COleDateTime& receivedUtc, int eventId,
                                                                   const std::string& text, E_TextDisplayMode mode)
    : TOrbelEventImpl(MakeUnitEventData(source, raisedUtc, receivedUtc)),
      m_nEventId(eventId),
      m_strOriginalText(text),
      m_eDisplayMode(mode),
      m_strActualText(text)
{
}

COrbelSimpleRealTimeWarningEvent::COrbelSimpleRealTimeWarningEvent(const CGPSFix& fix, const std::string& source,
                                                                   const COleDateTime& raisedUtc,
                                                                   const COleDateTime& receivedUtc, int eventId,
                                                                   const std::string& text, E_TextDisplayMode mode)
    : COrbelSimpleRealTimeWarningEvent(source, raisedUtc, receivedUtc, eventId, text, mode)
{
    InitialiseGPSFix(fix);
}

std::string COrbelSimpleRealTimeWarningEvent::GetDisplayedText() const
{
    // A mode that is neither of the two values passes through the switch and gets the error text
    // below instead of an empty heading.
    switch (m_eDisplayMode) {
    case eOriginalText: return m_strOriginalText;
    case eActualText: return m_strActualText;
    }
    return "Internal Error.";
}

std::string COrbelSimpleRealTimeWarningEvent::GetMoreInfoText() const
{
    std::string prefix = "Error.";
    if (m_eDisplayMode == eOriginalText) {
        prefix = "Original is displayed.";
    } else if (m_eDisplayMode == eActualText) {
        prefix = "Actual is displayed.";
    }
    // With original text "Door", actual text "Door open", event id 12 and the actual text on
    // display this gives: Actual is displayed. Original: 'Door', Actual: 'Door open', Event Id:
    // 12.
    return FormatMessageText("%s Original: '%s', Actual: '%s', Event Id: %d", prefix.c_str(),
                             m_strOriginalText.c_str(), m_strActualText.c_str(), m_nEventId);
}

std::string COrbelSimpleRealTimeWarningEvent::GetRTFDescription() const
{
    return Concat({EventRtf::kHeader, kHeading, GetRTFSource(),
                   WrapText2RTF(GetDisplayedText(), EventRtf::kHeadingTextStyle), EventRtf::kParagraphEnd,
                   EventRtf::kDetectedAt, GetRTFForDateTime(GetEventRaisedTimestamp())});
}

// Replaces only the actual text and starts from the event id each time, so it can be called again
// when the names have changed; the original text is left as received. The name is copied, so later
// changes to the names do not show until the next call.
void COrbelSimpleRealTimeWarningEvent::Actualise(const IEventCallbacks* callbacks)
{
    if (callbacks == nullptr) {
        m_strActualText = "Error: Not yet implemented";
        return;
    }
    const std::string name = callbacks->GetEventName(m_nEventId);
    // An empty name counts as not found. The message then carries the id, so the event can still
    // be identified: id 12 gives "Error: Couldn't find Name for Event Id 12".
    m_strActualText =
        name.empty() ? FormatMessageText("Error: Couldn't find Name for Event Id %d", m_nEventId) : name;
}

// --- input warning ---

COrbelGeneralPurposeWarningEvent::COrbelGeneralPurposeWarningEvent(const std::string& source,
                                                                   const COleDateTime& raisedUtc,
                                                                   const COleDateTime& receivedUtc,
                                                                   unsigned inputFlags, const CVehiclePos& position)
    : TOrbelEventImpl(MakeUnitEventData(source, raisedUtc, receivedUtc)),
      m_dwInputFlags(inputFlags),
      m_position(position)
{
    Init();
}

// Appends to the string without clearing it, so the caller decides what stands before. Both flags
// give "Low Oil Pressure! / High Water Temperature!", one flag gives its text alone, and with
// neither the string is left as it was. Other bits are ignored.
void COrbelGeneralPurposeWarningEvent::CreateMoreInfoText(unsigned flags, std::string& out)
{
    const bool lowOil = (flags & s_dwLowOilPressureMask) != 0;
    if (lowOil) {
        out += kLowOilPressure;
    }
    if ((flags & s_dwHighWaterTemperatureMask) != 0) {
        // The separator depends on the oil text having been written just before, so a lone water
        // warning does not begin with a slash.
        out += lowOil ? " / " : "";
        out += kHighWaterTemperature;
    }
}

// Derives both texts from the flags and clears them first, so that a second run, as after a load,
// does not double them. With neither flag set both end up empty.
void COrbelGeneralPurposeWarningEvent::Init()
{
    m_strWarningText.clear();
    if ((m_dwInputFlags & s_dwLowOilPressureMask) != 0) {
        m_strWarningText.append(kLowOilPressureRtf).append(EventRtf::kParagraphEnd);
    }
    if ((m_dwInputFlags & s_dwHighWaterTemperatureMask) != 0) {
        m_strWarningText.append(kHighWaterTemperatureRtf).append(EventRtf::kParagraphEnd);
    }
    m_strMoreInfoText.clear();
    CreateMoreInfoText(m_dwInputFlags, m_strMoreInfoText);
}

std::string COrbelGeneralPurposeWarningEvent::GetRTFDescription() const
{
    return Concat({EventRtf::kHeader, kHeading, EventRtf::kParagraphEnd, m_strWarningText, EventRtf::kReceivedFrom,
                   EventRtf::kParagraphEnd, GetRTFSource(), EventRtf::kDetectedAt,
                   GetRTFForDateTime(GetEventRaisedTimestamp())});
}

// The event base goes first in both directions, so its part precedes the position in the store.
// Saving ends after the fields are written; loading goes on to rebuild the position and the texts.
CPersistent::eError COrbelGeneralPurposeWarningEvent::Serialize(CPersistentStore& store, eDirection direction)
{
    const eError result = TOrbelEventImpl::Serialize(store, direction);
    if (result != eSuccess) {
        return result;
    }
    // One set of locals serves both directions: when saving they hold the values to write, when
    // loading they are overwritten. m_position is therefore not touched until every field has been
    // read, and a failed read leaves it as it was.
    double latitude = m_position.GetLatitude();
    double longitude = m_position.GetLongitude();
    double speed = m_position.GetSpeed();
    std::uint16_t heading = m_position.GetHeading();
    COleDateTime time = m_position.GetUTCDateTimeStamp();
    std::uint8_t initialised = m_position.IsInitialised() ? 1 : 0;
    const eError fields =
        PersistentFields::Serialize(store, direction, latitude, longitude, speed, heading, time, initialised);
    if (fields != eSuccess || direction == eSave) {
        return fields;
    }
    // The position is restored exactly, its initialised flag included,
    // through its own archive form.
    CArchive position;
    // Order and types must match what CVehiclePos::Serialize reads: longitude comes first here
    // although the store has latitude first, and the flag is a single byte. The five-value
    // constructor would not do, because it marks every position as initialised.
    position << longitude << latitude << speed << heading << time << initialised;
    CArchive reader(position.GetBytes());
    m_position.Serialize(reader);
    // The warning texts are not among the fields read above, so they are derived again from the
    // flags.
    Init();
    return eSuccess;
}

// --- geofence warning ---

COrbelGeofenceEvent::COrbelGeofenceEvent(CGeofenceEventType::E_GeofenceType type, const std::string& source,
                                         const COleDateTime& raisedUtc, const COleDateTime& receivedUtc,
                                         const std::string& areaName, const std::int32_t& geofenceId)
    : TOrbelEventImpl(MakeUnitEventData(source, raisedUtc, receivedUtc)),
      m_strAreaName(areaName),
      m_eGeofenceType(type),
      m_lGeofenceId(geofenceId)
{
}

COrbelGeofenceEvent::COrbelGeofenceEvent(const CGPSFix& fix, CGeofenceEventType::E_GeofenceType type,
                                         const std::string& source, const COleDateTime& raisedUtc,
                                         const COleDateTime& receivedUtc, const std::string& areaName,
                                         const std::int32_t& geofenceId)
    : COrbelGeofenceEvent(type, source, raisedUtc, receivedUtc, areaName, geofenceId)
{
    // Runs after the delegated constructor has finished, when the event base and the geofence
    // fields are already set.
    InitialiseGPSFix(fix);
}

std::string COrbelGeofenceEvent::GetMoreInfoText() const
{
    const std::string name = m_strAreaName.empty() ? "Unknown" : m_strAreaName;
    const std::string type = CGeofenceEventType::GetDescription(m_eGeofenceType);
    // Relies on the order of the enum: the types from eInside to eCrossedOther get the "Unit ..."
    // wording. A type added outside that range falls into the general wording, and one added
    // between them is treated as known.
    const bool known = m_eGeofenceType >= CGeofenceEventType::eInside &&
                       m_eGeofenceType <= CGeofenceEventType::eCrossedOther;
    // Both formats take the same two strings in the same order, so one argument list serves
    // either. With type text T and area Depot the results are "Unit T Geofence Area: Depot" and "T
    // Geofence Event for Area: Depot".
    return FormatMessageText(known ? "Unit %s Geofence Area: %s" : "%s Geofence Event for Area: %s", type.c_str(),
                             name.c_str());
}

std::string COrbelGeofenceEvent::GetRTFDescription() const
{
    return ReceivedFromDescription(GetMoreInfoText(), GetRTFSource(), GetRTFForDateTime(GetEventRaisedTimestamp()));
}

// --- temperature alarm ---

COrbelTempalmEvent::COrbelTempalmEvent(const std::string& source, const COleDateTime& raisedUtc,
                                       const COleDateTime& receivedUtc, const double& alarmKelvin,
                                       const double& lowKelvin, const double& highKelvin, int sensor)
    : TOrbelEventImpl(MakeUnitEventData(source, raisedUtc, receivedUtc)),
      m_dblAlarmTemperature(alarmKelvin),
      m_dblRangeLow(lowKelvin),
      m_dblRangeHigh(highKelvin),
      m_nSensor(sensor)
{
}

COrbelTempalmEvent::COrbelTempalmEvent(const CGPSFix& fix, const std::string& source, const COleDateTime& raisedUtc,
                                       const COleDateTime& receivedUtc, const double& alarmKelvin,
                                       const double& lowKelvin, const double& highKelvin, int sensor)
    : COrbelTempalmEvent(source, raisedUtc, receivedUtc, alarmKelvin, lowKelvin, highKelvin, sensor)
{
    InitialiseGPSFix(fix);
}

namespace {
// These name the results of ClassifyTemperatureAlarm, so their numbers have to stay equal to what
// it returns.
enum { eAlarmUnder = 0, eAlarmOver = 1, eAlarmOutOfRange = 2 };
}  // namespace

std::string COrbelTempalmEvent::GetShortDescription() const
{
    // The kind of alarm is not stored but worked out at each call from the three Kelvin values, so
    // it does not depend on the display unit. GetMoreInfoText classifies the same values and so
    // agrees with this text.
    switch (ClassifyTemperatureAlarm(m_dblAlarmTemperature, m_dblRangeLow, m_dblRangeHigh)) {
    case eAlarmUnder: return "Under Temperature";
    case eAlarmOver: return "Over Temperature";
    case eAlarmOutOfRange: return "Temperature Out Of Range";
    default: return "Temperature Alarm Internal Error";
    }
}

std::string COrbelTempalmEvent::GetMoreInfoText() const
{
    const auto units = static_cast<NOrbelMetrics::E_TemperatureUnits>(m_nTemperatureUnit);
    // Stays "?" when the stored unit number matches none of the three cases, since the cast does
    // not check it.
    const char* unitText = "?";
    switch (units) {
    case NOrbelMetrics::eTemperatureKelvin: unitText = "Kelvin"; break;
    case NOrbelMetrics::eTemperatureCelsius: unitText = "Degrees Celsius"; break;
    case NOrbelMetrics::eTemperatureFahrenheit: unitText = "Degrees Fahrenheit"; break;
    }
    // Only the displayed figure is converted; the members stay in Kelvin. 278.15 K is shown as 5.0
    // in Celsius and as 41.0 in Fahrenheit.
    const double alarm = NOrbelMetrics::ConvertFromKelvin(m_dblAlarmTemperature, units);
    // Sensors are stored counting from zero and shown counting from one, so sensor 0 reads "No1".
    const int sensor = m_nSensor + 1;
    switch (ClassifyTemperatureAlarm(m_dblAlarmTemperature, m_dblRangeLow, m_dblRangeHigh)) {
    case eAlarmUnder:
        return FormatMessageText("Temperature measured by Sensor No%d has fallen to %.1f %s", sensor, alarm, unitText);
    case eAlarmOver:
        return FormatMessageText("Temperature measured by Sensor No%d has risen to %.1f %s", sensor, alarm, unitText);
    case eAlarmOutOfRange:
        return FormatMessageText("Temperature measured by Sensor No%d went out of Range (%.1f%s)", sensor, alarm,
                                 unitText);
    // For a result outside the three kinds the text also gives both range limits, converted to the
    // same unit as the alarm, so that the values behind the odd result can be seen.
    default:
        return FormatMessageText(
            "Sensor Nr%d, Alarm Temperature %.1f%s, Temperature Range: [%.1f%s, %.1f%s] !Internal Error", sensor,
            alarm, unitText, NOrbelMetrics::ConvertFromKelvin(m_dblRangeLow, units), unitText,
            NOrbelMetrics::ConvertFromKelvin(m_dblRangeHigh, units), unitText);
    }
}

std::string COrbelTempalmEvent::GetRTFDescription() const
{
    // The heading is the same sentence as the plain text, so it follows the temperature unit in
    // force when the description is asked for.
    return ReceivedFromDescription(GetMoreInfoText(), GetRTFSource(), GetRTFForDateTime(GetEventRaisedTimestamp()));
}

// --- SMS flood ---

COrbelSmsHazardWarningEvent::COrbelSmsHazardWarningEvent(E_HazardType type, const std::string& text,
                                                         std::int32_t count, std::int32_t minutes,
                                                         std::int32_t allowedCount, std::int32_t allowedMinutes,
                                                         const COleDateTime& utc)
    : TOrbelEventImpl(*COrbelEventData::CreateBaseStationEventData(utc)),
      m_eHazardType(type),
      m_strText(text),
      m_lCount(count),
      m_lMinutes(minutes),
      m_lAllowedCount(allowedCount),
      m_lAllowedMinutes(allowedMinutes)
{
}

std::string COrbelSmsHazardWarningEvent::GetMoreInfoText() const
{
    // 30 messages in 5 minutes against a limit of 20 in 10 give "Incoming Sneaky 30 SMS within 5
    // min (Request was max 20 within 10 min)". Another hazard type changes only the opening words;
    // the figures are still printed.
    return FormatMessageText("%s %d SMS within %d min (Request was max %d within %d min)",
                             m_eHazardType == eIncomingUnidentifiedSms ? "Incoming Sneaky" : kInternalError,
                             m_lCount, m_lMinutes, m_lAllowedCount, m_lAllowedMinutes);
}

std::string COrbelSmsHazardWarningEvent::GetRTFDescription() const
{
    // States the measured count and minutes only; the allowed limits appear in GetMoreInfoText.
    const std::string line =
        FormatMessageText("Received %d unidentified SMS messages within %d minutes", m_lCount, m_lMinutes);
    return Concat({EventRtf::kHeader, kHeading, WrapText2RTF(line, EventRtf::kHeadingTextStyle),
                   EventRtf::kParagraphEnd, kHazardAdvice, GetRTFForDateTime(GetEventRaisedTimestamp())});
}

// --- SMS overflow ---

COrbelNumberWarningEvent::COrbelNumberWarningEvent(E_ProblemType problem, E_CheckType check,
                                                   const std::string& source, std::int32_t count,
                                                   std::int32_t benchmark, const COleDateTime& utc)
    : TOrbelEventImpl(COrbelEventData(source, utc, utc)),
      m_eProblemType(problem),
      m_eCheckType(check),
      m_strUnitText(source),
      m_lCount(count),
      m_lBenchmark(benchmark)
{
}

std::string COrbelNumberWarningEvent::GetMoreInfoText() const
{
    // Looks at the problem type alone, so the count and the benchmark are shown for an unknown
    // type too, after "Internal Error".
    return FormatMessageText("%s %d during one download (Benchmark was max %d)",
                             m_eProblemType == eSmsOverflowEvents ? "Remote SMS Overflow" : kInternalError, m_lCount,
                             m_lBenchmark);
}

std::string COrbelNumberWarningEvent::GetRTFDescription() const
{
    // Here problem and check must both match, and otherwise the error text stands without the
    // count. The explicit std::string gives both branches of the conditional one type.
    const std::string line = m_eProblemType == eSmsOverflowEvents && m_eCheckType == eSmsOverflowCheck
                                 ? FormatMessageText("%d SMS Overflow Events in last download", m_lCount)
                                 : std::string(kInternalError);
    // kTriggeredBy introduces the source and kNumberAdvice ends by leading up to the time, so each
    // must stay directly before the piece it announces.
    return Concat({EventRtf::kHeader, kHeading, kTriggeredBy, GetRTFSource(),
                   WrapText2RTF(line, EventRtf::kHeadingTextStyle), EventRtf::kParagraphEnd, kNumberAdvice,
                   GetRTFForDateTime(GetEventRaisedTimestamp())});
}
