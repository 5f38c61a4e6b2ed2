/*
 * Decodes the packed 32-byte log entries of a TrackBox unit and turns an entry into a fix record.
 * The entry decoders are static and keep no state; they unpack bit fields into degrees, metres per
 * second and date-times. IsInvalid is meant to run before a record is built, because the record's
 * constructor does not validate the entry. The record keeps the raw entry beside the derived
 * position, and its getters decode from that copy on each call.
 */
#include "comms/messages/TrackBoxRecords.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"

namespace {

const CMessageClassRegistration<CTrackBoxDownloadMessage> s_registration;

constexpr int kBaseYear = 2000;
constexpr double kMinutesPerDegree = 60.0;
constexpr double kThousandthsPerDegree = 60000.0;
constexpr std::uint8_t kMinutesMask = 0x3F;
constexpr std::uint8_t kHemisphereBit = 0x80;  // north or east
constexpr std::uint8_t kEventTypeMask = 0x0F;
// 1000 metres divided by 3600 seconds.
constexpr double kMetresPerSecondPerKph = 0.2777777777777778;

// The event-type texts, by type 0-3.
constexpr const char* kEventTypeTexts[] = {"LogInterval", "DigitalOutput", "DigitalInput", "AnalogInput"};
constexpr const char kUnknownEventType[] = "Unknown";

// Whole degrees, 6-bit minutes, 14-bit thousandths of a minute, hemisphere.
double Coordinate(const std::uint8_t (&bytes)[4])
{
    // The upper six bits of the 14 come from the fourth byte, whose top bit is the hemisphere and
    // must be masked off. Bytes 52, 0x1E, 0xF4, 0x81 give 256 + 244 = 500 thousandths, so 52 +
    // 30/60 + 500/60000 = +52.508333 degrees.
    const int thousandths = ((bytes[3] & kMinutesMask) << 8) | bytes[2];
    const double value =
        bytes[0] + (bytes[1] & kMinutesMask) / kMinutesPerDegree + thousandths / kThousandthsPerDegree;
    return (bytes[3] & kHemisphereBit) != 0 ? value : -value;
}

COleDateTime Time(const STrackBoxTime& time)
{
    // The bytes are passed on unchecked; an impossible date shows up only in the status of the
    // result, which IsValid reads.
    return COleDateTime(kBaseYear + time.year, time.month, time.day, time.hour, time.minute, time.second);
}

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

}  // namespace

// CTrackBoxLogEntry ----------------------------------------------------------

bool CTrackBoxLogEntry::IsInvalid(const TRACKBOX_LOG_ENTRY& entry, std::string& reason)
{
    // Only the two markers and the two time stamps are tested. Coordinates, speed, direction and
    // event type can hold any bits in an entry that passes.
    if (entry.header != s_byHeaderMarker) {
        reason = "Invalid header marker byte";
    } else if (entry.validity != s_byValidityMarker) {
        reason = "Invalid log entry validity marker byte";
    } else if (!IsValid(GetPosTime(entry))) {
        reason = "Invalid position time stamp";
    } else if (!IsValid(GetGsmTime(entry))) {
        reason = "Invalid gsm time stamp";
    } else {
        return false;
    }
    return true;
}

double CTrackBoxLogEntry::GetLatitude(const TRACKBOX_LOG_ENTRY& entry) { return Coordinate(entry.latitude); }

double CTrackBoxLogEntry::GetLongitude(const TRACKBOX_LOG_ENTRY& entry) { return Coordinate(entry.longitude); }

std::uint16_t CTrackBoxLogEntry::GetDirection(const TRACKBOX_LOG_ENTRY& entry)
{
    // The low byte comes first and bit 0 of the second byte is bit 8: 0x0E, 0x01 gives 256 + 14 =
    // 270. The mask keeps the result within 0-511.
    return static_cast<std::uint16_t>(((entry.direction[1] & 0x01) << 8) | entry.direction[0]);
}

// An entry speed of 90 km/h gives 25 m/s.
double CTrackBoxLogEntry::GetSpeed(const TRACKBOX_LOG_ENTRY& entry) { return entry.speed * kMetresPerSecondPerKph; }

COleDateTime CTrackBoxLogEntry::GetPosTime(const TRACKBOX_LOG_ENTRY& entry) { return Time(entry.positionTime); }

COleDateTime CTrackBoxLogEntry::GetGsmTime(const TRACKBOX_LOG_ENTRY& entry) { return Time(entry.gsmTime); }

E_TRACKBOX_EVENT_TYPE CTrackBoxLogEntry::GetEventType(const TRACKBOX_LOG_ENTRY& entry)
{
    const int type = entry.eventAndPin & kEventTypeMask;
    // The masked value cannot be negative, so the upper bound is enough. For eventAndPin 0x52 the
    // type is 2, a digital input, and the pin is 5.
    return type <= eTrackBoxAnalogInput ? static_cast<E_TRACKBOX_EVENT_TYPE>(type) : eTrackBoxEventUnknown;
}

std::string CTrackBoxLogEntry::GetEventTypeString(const TRACKBOX_LOG_ENTRY& entry)
{
    const E_TRACKBOX_EVENT_TYPE type = GetEventType(entry);
    // Unknown is -1 and must be caught before it is used as an index; the text table has to stay
    // in enum order.
    return type == eTrackBoxEventUnknown ? kUnknownEventType : kEventTypeTexts[type];
}

// CTrackBoxDownloadMessage ---------------------------------------------------

void CTrackBoxDownloadMessage::SetTemplateFields(STrackBoxDownloadRaw& raw)
{
    raw.entry.header = CTrackBoxLogEntry::s_byHeaderMarker;
    raw.entry.validity = CTrackBoxLogEntry::s_byValidityMarker;
}

CTrackBoxDownloadMessage::CTrackBoxDownloadMessage(const TRACKBOX_LOG_ENTRY& entry)
{
    m_raw.entry = entry;
    // Longitude goes before latitude in this call. The position's own time stays available through
    // GetPosTime, from the entry copied above.
    SetVehiclePos(CVehiclePos(CTrackBoxLogEntry::GetLongitude(entry), CTrackBoxLogEntry::GetLatitude(entry),
                              CTrackBoxLogEntry::GetSpeed(entry), CTrackBoxLogEntry::GetDirection(entry),
                              CTrackBoxLogEntry::GetGsmTime(entry)));
}

std::string CTrackBoxDownloadMessage::FormatDebugData() const
{
    std::string text = FormatMessageText(
        "CTrackBoxDownloadMessage: %s LastFix=%s Speed=%s Course=%s Lat=%.6f Long=%.6f Battery=%u%% %s",
        FixRecordFields::FormatDebugTime(m_raw.fix.time).c_str(), NOrbelGlobals::FormatDebugDateTime(GetPosTime()).c_str(),
        GetSpeedKphString(true).c_str(), GetCourseString(false).c_str(), GetLatitude(), GetLongitude(),
        GetBatteryStatus(), GetEventTypeString().c_str());
    const E_TRACKBOX_EVENT_TYPE type = GetEventType();
    // Relies on the three pin events being consecutive in the enum; interval and unknown entries
    // get no pin text.
    if (type >= eTrackBoxDigitalOutput && type <= eTrackBoxAnalogInput) {
        text += FormatMessageText(" Pin %u:%s", GetPinNumber(), GetPinState() ? "Hi" : "Lo");
    }
    return text;
}
