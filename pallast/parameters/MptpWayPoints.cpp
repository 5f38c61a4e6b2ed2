/*
 * Holds one waypoint's edits and turns them into message text. The setters parse or range-check
 * the page's input and record validity beside the values; position, name and radius share one
 * changed flag, while the ticks have another. The ticks reach the messages only through the
 * activity code, which UpdateActivity derives from them. Validate and the text methods then read
 * these flags without altering them, so ClearChanged has to come after the last text is taken.
 */
#include "pallast/parameters/MptpWayPoints.h"

#include "pallast/parameters/MptpCatalogue.h"
#include "pallast/parameters/MptpFields.h"
#include "shared/geo/OrbelMetrics.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CMptpTBIWayPoints, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)

using MptpText::Format;

namespace {

constexpr MptpField::Range<std::int32_t> kRadius{CMptpTBIWayPoints::kDefaultRadius, CMptpTBIWayPoints::kMaxRadius};
// The range also admits codes that no combination of ticks yields, such as 2 or 9;
// GetActivityFlags shows those as no tick set.
constexpr MptpField::Range<std::int32_t> kActivity{CMptpTBIWayPoints::kActivityNone,
                                                   CMptpTBIWayPoints::kLastActivity};

// Positions are shown and sent to a tenth of a second: two that agree
// within half of that are the same position (with room for the rounding of
// the text's arithmetic), so a shown position read back changes nothing.
constexpr double kSecondsPerDegree = 3600.0;
// About 0.0000139 degrees. A position held at 30.04" is shown as 30.0"; reading that back differs
// by 0.04", so the finer held value survives.
constexpr double kSamePositionDegrees = (0.05 + 1e-9) / kSecondsPerDegree;
constexpr double kTenthsPerDegree = 10 * kSecondsPerDegree;
// Far beyond any position; keeps a damaged stored value printable.
constexpr double kLargestShownDegrees = 1e6;

// Reads a coordinate text; on success stores degrees that differ (marking
// the waypoint changed) and sets the valid flag; on failure only clears it.
bool SetCoordinate(NOrbelMetrics::E_ParseLatLongResult (*parse)(const std::string&, double&), const std::string& text,
                   double& degrees, bool& valid, bool& changed)
{
    // Parsing into a local keeps a failed read from disturbing the held degrees.
    double read = 0.0;
    valid = parse(text, read) == NOrbelMetrics::ePLL_Success;
    // The negated comparison is also true when the held value is NaN, so a good reading replaces
    // it; a plain "greater than" would keep the NaN.
    if (valid && !(std::fabs(read - degrees) <= kSamePositionDegrees)) {
        degrees = read;
        changed = true;
    }
    return valid;
}

// A position to the nearest tenth of a second in a form the coordinate
// parser reads back: 051\xB0 30' 00.5" N (Windows-1252 degree sign).
std::string PositionText(double degrees, char positive, char negative)
{
    double magnitude = std::fabs(degrees);
    // A NaN fails the comparison too and is shown as zero; an infinity is cut to the limit, which
    // keeps llround within the range of long long.
    if (!(magnitude <= kLargestShownDegrees)) magnitude = std::isnan(magnitude) ? 0.0 : kLargestShownDegrees;
    // Rounding once, before splitting, lets carries reach minutes and degrees, so 59.97" becomes
    // the next minute and not 60.0". For example 51.50014 degrees gives 1854005 tenths: 51
    // degrees, 30 minutes, 00.5 seconds.
    const long long tenths = std::llround(magnitude * kTenthsPerDegree);
    const long long perMinute = 600;
    return Format("%03lld\xB0 %02lld' %02lld.%lld\" %c", tenths / static_cast<long long>(kTenthsPerDegree),
                  tenths / perMinute % 60, tenths % perMinute / 10, tenths % 10, degrees >= 0 ? positive : negative);
}

}  // namespace

CMptpTBIWayPoints::CMptpTBIWayPoints() = default;

// The id and both changed flags are copied, so the target has the same edits pending as the
// source. The copy constructor differs in taking the two stored texts as well.
CMptpTBIWayPoints& CMptpTBIWayPoints::operator=(const CMptpTBIWayPoints& other)
{
    if (this == &other) return *this;
    // The stored position texts m_strLatitude and m_strLongitude stay: they
    // belong to the object, not to the waypoint's value.
    CObject::operator=(other);
    m_strId = other.m_strId;
    m_bArrival = other.m_bArrival;
    m_bDeparture = other.m_bDeparture;
    m_bDelete = other.m_bDelete;
    m_dLatitude = other.m_dLatitude;
    m_dLongitude = other.m_dLongitude;
    m_strName = other.m_strName;
    m_nRadius = other.m_nRadius;
    m_nActivity = other.m_nActivity;
    m_bLatitudeValid = other.m_bLatitudeValid;
    m_bLongitudeValid = other.m_bLongitudeValid;
    m_bNameValid = other.m_bNameValid;
    m_bRadiusValid = other.m_bRadiusValid;
    m_bActivityValid = other.m_bActivityValid;
    m_bChanged = other.m_bChanged;
    m_bActivityChanged = other.m_bActivityChanged;
    return *this;
}

void CMptpTBIWayPoints::SetIdNumber(int number) { m_strId = Format("%03d", number); }

void CMptpTBIWayPoints::Reset()
{
    // The assignment from a blank waypoint brings the id "001" with it, and it skips the stored
    // position texts; hence the id is saved here and the texts are set by hand.
    const std::string id = m_strId;
    *this = CMptpTBIWayPoints();
    m_strLatitude = s_strDefaultLatitude;
    m_strLongitude = s_strDefaultLongitude;
    m_strId = id;
}

void CMptpTBIWayPoints::Serialize(CArchive& ar)
{
    // The flags and the delete tick are not passed, so they keep their initial false in a freshly
    // loaded waypoint. The coordinate setters change only the degrees, never the two position
    // texts stored beside them.
    MptpStore::Fields(ar, m_strId, m_bArrival, m_bDeparture, m_strLatitude, m_strLongitude, m_strName, m_nRadius,
                      m_nActivity, m_dLatitude, m_dLongitude);
}

void CMptpTBIWayPoints::SetValues(const std::string& latitude, const std::string& longitude, const std::string& name,
                                  std::int32_t radius, std::int32_t arrival, std::int32_t departure, std::int32_t del)
{
    SetLatitude(latitude);
    SetLongitude(longitude);
    SetName(name);
    SetRadius(radius);
    SetArrival(arrival);
    SetDeparture(departure);
    SetDelete(del);
    // Must follow the three tick setters, which leave the activity code alone; otherwise
    // AppendActivityText would still match the old code.
    UpdateActivity();
}

bool CMptpTBIWayPoints::SetLatitude(const std::string& text)
{
    return SetCoordinate(&NOrbelMetrics::ParseLatitude, text, m_dLatitude, m_bLatitudeValid, m_bChanged);
}

bool CMptpTBIWayPoints::SetLongitude(const std::string& text)
{
    return SetCoordinate(&NOrbelMetrics::ParseLongitude, text, m_dLongitude, m_bLongitudeValid, m_bChanged);
}

bool CMptpTBIWayPoints::SetName(const std::string& name)
{
    return MptpField::SetText(m_strName, m_bNameValid, m_bChanged, name, true);
}

bool CMptpTBIWayPoints::SetRadius(std::int32_t metres)
{
    return MptpField::SetRanged(m_nRadius, m_bRadiusValid, m_bChanged, metres, kRadius);
}

void CMptpTBIWayPoints::SetArrival(std::int32_t tick) { MptpField::SetSwitch(m_bArrival, m_bActivityChanged, tick); }

void CMptpTBIWayPoints::SetDeparture(std::int32_t tick)
{
    MptpField::SetSwitch(m_bDeparture, m_bActivityChanged, tick);
}

void CMptpTBIWayPoints::SetDelete(std::int32_t tick)
{
    m_bDelete = tick == 1;
    // Unticking needs no mark of its own: a set delete tick implies that the flag is already set,
    // because ClearChanged drops both together.
    if (m_bDelete) m_bActivityChanged = true;
}

bool CMptpTBIWayPoints::SetActivity(std::int32_t code)
{
    // The code is stored even when out of range, and neither the ticks nor the changed flag
    // follows it.
    m_nActivity = code;
    m_bActivityValid = kActivity.Contains(code);
    return m_bActivityValid;
}

bool CMptpTBIWayPoints::UpdateActivity()
{
    std::int32_t code = kActivityNone;
    if (m_bDelete)
        code = kActivityDelete;
    else if (m_bArrival && m_bDeparture)
        code = kActivityBoth;
    else if (m_bArrival)
        code = kActivityArrival;
    else if (m_bDeparture)
        code = kActivityDeparture;
    return SetActivity(code);
}

void CMptpTBIWayPoints::GetValues(std::string& latitude, std::string& longitude, std::string& name,
                                  std::int32_t& radius) const
{
    latitude = GetLatitudeText();
    longitude = GetLongitudeText();
    name = m_strName;
    radius = m_nRadius;
}

std::string CMptpTBIWayPoints::GetLatitudeText() const { return PositionText(m_dLatitude, 'N', 'S'); }

std::string CMptpTBIWayPoints::GetLongitudeText() const { return PositionText(m_dLongitude, 'E', 'W'); }

void CMptpTBIWayPoints::GetActivityFlags(std::int32_t& arrival, std::int32_t& departure, std::int32_t& del) const
{
    // Read from the activity code and not from the ticks, so a loaded waypoint shows its stored
    // activity: 8 gives 1, 1, 0 and 4 gives 0, 0, 1.
    arrival = m_nActivity == kActivityArrival || m_nActivity == kActivityBoth;
    departure = m_nActivity == kActivityDeparture || m_nActivity == kActivityBoth;
    del = m_nActivity == kActivityDelete;
}

bool CMptpTBIWayPoints::Validate(int typeIndex, std::string& message) const
{
    // Edited ticks alone do not count here; only a changed position, name or radius is checked.
    if (!m_bChanged) return true;
    bool result = true;
    // A waypoint whose name and position are all unusable counts as blank.
    if (m_bNameValid || m_bLatitudeValid || m_bLongitudeValid) {
        // The first failure in the order name, latitude, longitude picks the message.
        const char* format = !m_bNameValid       ? "Invalid or missing value entered in 'Waypoint %s Name'"
                             : !m_bLatitudeValid ? "Invalid or missing value entered in 'Waypoint %s Latitude'"
                             : !m_bLongitudeValid ? "Invalid or missing value entered in 'Waypoint %s Longitude'"
                                                  : nullptr;
        if (format != nullptr) {
            message = Format(format, m_strId.c_str());
            result = false;
        } else {
            message.clear();
        }
    }
    // A blank waypoint still needs a valid radius on the other models. A radius failure replaces
    // any message set above, so a bad longitude with a bad radius reports the radius.
    if (typeIndex == kZirTypeIndex || m_bRadiusValid) return result;
    message = Format("Invalid or missing value entered in 'Waypoint %s Radius'", m_strId.c_str());
    return false;
}

std::string CMptpTBIWayPoints::GetCreationText(bool firstInMessage) const
{
    if (!m_bChanged || !IsPositionAndNameValid() || !m_bRadiusValid) return {};
    return Format("%s_%s_A3_%s_%s_%d_%s", firstInMessage ? "_2" : "", m_strName.c_str(),
                  NOrbelMetrics::LatitudeToBenefonString(m_dLatitude).c_str(),
                  NOrbelMetrics::LongitudeToBenefonString(m_dLongitude).c_str(), m_nRadius, m_strId.c_str());
}

void CMptpTBIWayPoints::AppendCreationText(std::string& text) const { text += GetCreationText(text.empty()); }

void CMptpTBIWayPoints::AppendSendingText(std::string& text) const
{
    // The radius is not part of this message, so its validity does not matter here, unlike in
    // GetCreationText.
    if (!m_bChanged || !IsPositionAndNameValid()) return;
    text += Format("_%s_%s_%s_A3", m_strName.c_str(), NOrbelMetrics::LatitudeToBenefonString(m_dLatitude).c_str(),
                   NOrbelMetrics::LongitudeToBenefonString(m_dLongitude).c_str());
}

void CMptpTBIWayPoints::AppendActivityText(std::string& text, std::int32_t activity) const
{
    // The caller asks once per activity code and the id joins a single list: with arrival and
    // departure both ticked, waypoint "007" adds "_007" for code 8 but nothing for 1 or 6.
    if (m_bActivityChanged && m_nActivity == activity) text += "_" + m_strId;
}

void CMptpTBIWayPoints::ClearChanged()
{
    m_bChanged = false;
    m_bActivityChanged = false;
    // Reset also drops the delete tick and its code, so the deletion is not requested again, and
    // the kept id leaves the slot ready for a new waypoint.
    if (m_bDelete) Reset();
}

std::string_view CMptpTBIWayPoints::GetPageCaption() { return MptpPage::kWaypoints; }
