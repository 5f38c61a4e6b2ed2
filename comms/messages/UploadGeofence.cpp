/*
 * Builds the geofence upload records and turns the header's packed fields back into degrees and
 * readable text. The constructor takes position, radius and label from a user place and the rules
 * from its arguments, scaling, clamping or cutting each value that might not fit its field. The
 * getters read those same packed fields, so they return what the unit is sent and not the place's
 * exact figures. The debug line is put together from these getters.
 */
#include "comms/messages/UploadGeofence.h"

#include "comms/messages/MessageText.h"
#include "comms/messages/RecordText.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/places/UserPlace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One step of the field is 1e-8 radian, about 6 cm on the ground. The largest longitude, 180
// degrees, becomes 314159265, well inside a signed 32-bit field.
constexpr double kRadiansScale = 1e8;
constexpr std::uint8_t kDefaultThreshold = 4;
constexpr std::uint8_t kEveryWeekday = 0x7F;

// The index is the bit number, so the order must follow EGeofenceFlag. Each name but the last
// brings its own comma: flags 0x05 read "LogEnter,LogLeave," and 0x81 reads
// "LogEnter,SMSOutsidePeriod".
constexpr const char* kFlagNames[8] = {"LogEnter,", "SMSEnter,",    "LogLeave,",           "SMSLeave,",
                                       "ScheduleInverted,", "SMSOnceADay,", "SMSToPhonebookEntry,", "SMSOutsidePeriod"};
constexpr const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// Degrees as radians x 10^8, truncated towards zero; a value the field cannot
// hold (not a number, or beyond the range) is stored as 0.
std::int32_t ToRadiansField(double degrees)
{
    // For example, 51.5 degrees is 0.898844564... radians and is stored as 89884456.
    const double value = std::trunc(NOrbelMetrics::DegreesToRadians(degrees) * kRadiansScale);
    // The check must come before the cast, because converting a double that the integer type
    // cannot hold is undefined. Not-a-number needs its own test, as both comparisons are false for
    // it.
    if (!std::isfinite(value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

double FromRadiansField(std::int32_t field) { return NOrbelMetrics::RadiansToDegrees(field / kRadiansScale); }

}  // namespace

std::uint16_t CGsmUploadGeofenceHeader::RadiusField(int metres)
{
    // The clamp works on the int, before narrowing: 70000 gives 65535, where a bare cast would
    // give 4464. A negative radius gives 0.
    return static_cast<std::uint16_t>(std::clamp<int>(metres, 0, kMaxRadius));
}

void CGsmUploadGeofenceHeader::SetTemplateFields(SGsmUploadGeofenceHeaderRaw& raw)
{
    // The constructor that takes a place sets both of these fields from its arguments, so these
    // values do not show in the records it builds.
    raw.threshold = kDefaultThreshold;
    raw.daysOfWeek = kEveryWeekday;
}

CGsmUploadGeofenceHeader::CGsmUploadGeofenceHeader(const CUserPlace& place, std::uint8_t geofenceId,
                                                   std::uint8_t flags, std::uint8_t threshold,
                                                   std::uint16_t startTime, std::uint16_t endTime,
                                                   std::uint8_t daysOfWeek)
    : m_placeId(place.GetId())
{
    m_raw.latitude = ToRadiansField(place.GetLatitude());
    m_raw.longitude = ToRadiansField(place.GetLongitude());
    m_raw.id = geofenceId;
    m_raw.flags = flags;
    m_raw.threshold = threshold;
    m_raw.startTime = startTime;
    m_raw.endTime = endTime;
    m_raw.daysOfWeek = daysOfWeek;
    // A place supplies one centre and one radius, so the type is fixed here; only SetGeofenceType
    // changes it afterwards.
    m_raw.type = eCircle;
    m_raw.radius = RadiusField(place.GetGeofenceRadius());
    RecordText::Store(m_raw.description, place.GetMapLabelText(), kMaxDescriptionChars);
}

double CGsmUploadGeofenceHeader::GetLatitude() const { return FromRadiansField(m_raw.latitude); }
double CGsmUploadGeofenceHeader::GetLongitude() const { return FromRadiansField(m_raw.longitude); }

std::string CGsmUploadGeofenceHeader::GetGeofenceTypeString() const
{
    switch (m_raw.type) {
    case eCircle: return "Circle";
    case ePolygon: return "Polygon";
    // Reachable, since SetGeofenceType stores whatever byte it is given.
    default: return "Invalid";
    }
}

std::string CGsmUploadGeofenceHeader::GetGeofenceFlagsString() const
{
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if ((m_raw.flags & (1u << bit)) != 0) text += kFlagNames[bit];
    }
    return text;
}

std::string CGsmUploadGeofenceHeader::GetGeofenceDescriptionString() const
{
    return RecordText::Read(m_raw.description);
}

std::string CGsmUploadGeofenceHeader::GetDaysOfWeekString() const
{
    std::string text;
    for (int day = 0; day < 7; ++day) {
        // The names are joined without a separator: 0x3E gives "MoTuWeThFr" and 0x41 gives "SuSa".
        // Bit 7 stands for no day and is passed over.
        if ((m_raw.daysOfWeek & (1u << day)) != 0) text += kDayNames[day];
    }
    return text;
}

std::string CGsmUploadGeofenceHeader::FormatDebugData() const
{
    // Position and radius are printed for a circle only; the shorter text below serves polygons
    // and unknown types alike.
    if (m_raw.type == eCircle) {
        return FormatMessageText("CGsmUploadGeofenceHeader: Id=%03d Desc=\"%s\" Type=%s Flags=%s Thres=%d Lat=%0.3f "
                                 "Long=%0.3f Radius=%d Days=%s StartTime=%d, EndTime=%d",
                                 GetGeofenceId(), GetGeofenceDescriptionString().c_str(),
                                 GetGeofenceTypeString().c_str(), GetGeofenceFlagsString().c_str(), GetThreshold(),
                                 GetLatitude(), GetLongitude(), GetRadius(), GetDaysOfWeekString().c_str(),
                                 GetStartTimeSecs(), GetEndTimeSecs());
    }
    return FormatMessageText(
        "CGsmUploadGeofenceHeader: Id=%03d Desc=\"%s\" Type=%s Flags=%s Thres=%d Days=%s StartTime=%d, EndTime=%d",
        GetGeofenceId(), GetGeofenceDescriptionString().c_str(), GetGeofenceTypeString().c_str(),
        GetGeofenceFlagsString().c_str(), GetThreshold(), GetDaysOfWeekString().c_str(), GetStartTimeSecs(),
        GetEndTimeSecs());
}

void CGsmUploadGeofenceVertices::SetTemplateFields(SGsmUploadGeofenceVerticesRaw& raw)
{
    std::memset(raw.vertices, 0xFF, sizeof raw.vertices);
}

std::string CGsmUploadGeofenceVertices::FormatDebugData() const
{
    // Only the byte at offset 4 is shown; the vertex data is left out of the text.
    return FormatMessageText("CGsmUploadGeofenceVertices: %d", m_raw.first);
}
