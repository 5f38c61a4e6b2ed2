/*
 * Stores one place in an archive, reads it back from older schemas, works out what the map shows
 * for it, and decides whether a geofence SMS is due at a given moment. Serialize runs one sequence
 * of exchanges for both directions, so the order of its calls is the file format. Colours, icon
 * and type text are computed from the fields on each call.
 */
#include "shared/places/UserPlace.h"

#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "shared/places/PlacePayloads.h"
#include "shared/time/Clock.h"

#include <algorithm>

IMPLEMENT_SERIAL(CUserPlace, CObject, CUserPlace::s_schema | VERSIONABLE_SCHEMA)

namespace {

// What a place read from an older schema has for the fields it lacks.
const COleDateTime kOldSchemaWindowTime(1999, 12, 31, 0, 0, 0);

// Red sits in the low byte, the layout LightenColoref unpacks: Rgb(0, 221, 0) is 0xDD00. Channels
// are not masked, so each must be at most 255.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Reads (loading) or writes (storing) one field.
template <class T>
void Exchange(CArchive& ar, T& field)
{
    if (ar.IsStoring()) ar << field;
    else ar >> field;
}

void ExchangeLong(CArchive& ar, long& field)
{
    // The width of long differs between platforms, so the value passes through an int32_t to keep
    // the stored field at 32 bits.
    int32_t value = static_cast<int32_t>(field);
    Exchange(ar, value);
    field = value;
}

}  // namespace

CUserPlace::CUserPlace()
    : m_creationTime(CClock::GetUTCCurrentDateTime()),
      m_deletionTime(CClock::ConvertSmartlyFromUTCToLocal(COleDateTime(1970, 1, 1, 0, 0, 0)))
{
}

// Fields in stored order, each read only when the schema of the record
// reaches the schema that added it. A place read without a class record has
// no schema and reads every field.
void CUserPlace::Serialize(CArchive& ar)
{
    uint32_t schema = s_schema;
    if (ar.IsLoading()) {
        schema = ar.GetObjectSchema();
        if (schema == CArchive::kNoObjectSchema) schema = s_schema;
    }

    ExchangeLong(ar, m_symbolId);
    Exchange(ar, m_symbolColour);
    Exchange(ar, m_latitude);
    Exchange(ar, m_longitude);
    Exchange(ar, m_mapLabelText);
    Exchange(ar, m_reportLabelText);
    Exchange(ar, m_symbolChar);
    Exchange(ar, m_addressRadius);
    Exchange(ar, m_showingAddressRadius);
    // There is no else here: an older record leaves these fields as they were, which in a new
    // place means a radius of 100, address use on and geofence use off.
    if (schema >= 2) {
        Exchange(ar, m_geofenceRadius);
        Exchange(ar, m_useAsAddress);
        Exchange(ar, m_useAsGeofence);
    }
    if (schema >= 3) Exchange(ar, m_geofenceEnterLeave);
    if (schema >= 4) Exchange(ar, m_showingGeofenceRadius);
    if (schema >= 5) {
        uint32_t high = m_id.GetHighPart();
        uint32_t low = m_id.GetLowPart();
        Exchange(ar, high);
        Exchange(ar, low);
        SetUserPlaceIdHigh(high);
        SetUserPlaceIdLow(low);
    } else {
        // A zero id tells CUserPlaceCollection::ReadPlaces to give the place a new one.
        m_id = Cint64();
    }
    if (schema >= 6) {
        Exchange(ar, m_geofenceStartTime);
        Exchange(ar, m_geofenceEndTime);
        for (int32_t& weekday : m_weekdays) Exchange(ar, weekday);
        Exchange(ar, m_sendSmsInsidePeriod);
        Exchange(ar, m_sendSmsOutsidePeriod);
        Exchange(ar, m_firstActivation);
        Exchange(ar, m_geofenceThreshold);
    } else {
        // Equal start and end times make IsGeofenceSMSSendRequired accept the whole day.
        m_geofenceStartTime = kOldSchemaWindowTime;
        m_geofenceEndTime = kOldSchemaWindowTime;
        std::fill(std::begin(m_weekdays), std::end(m_weekdays), 1);
        m_sendSmsInsidePeriod = 0;
        m_sendSmsOutsidePeriod = 0;
        m_firstActivation = 0;
        m_geofenceThreshold = 4;
    }
}

int CUserPlace::GetNumUploadBytes() const
{
    // The cap keeps the sum within int; a label of 5 bytes gives 23.
    return static_cast<int>(std::min<size_t>(m_mapLabelText.size(), 0x7FFF0000)) + 18;
}

void CUserPlace::SetItemId(const Cint64& id)
{
    m_id = id;
    m_idText = id.GetFormattedString();
}

std::string CUserPlace::GetUserPlaceId() const
{
    return m_idText.empty() ? m_id.GetFormattedString() : m_idText;
}

bool CUserPlace::GetGeofenceDoWeekday(int weekday) const
{
    return weekday >= 0 && weekday < 7 && m_weekdays[weekday] == 1;
}

void CUserPlace::SetGeofenceDoWeekday(int weekday, bool on)
{
    if (weekday >= 0 && weekday < 7) m_weekdays[weekday] = on ? 1 : 0;
}

uint32_t CUserPlace::LightenColoref(uint32_t colour, long amount) const
{
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    // Dark colours gain more than light ones. With amount 200, black gets k = 200, pure red (sum
    // 255) gets 133 and becomes (255, 133, 133), and white (sum 765) gets 0.78, cut to 0, and
    // stays white.
    const long k = static_cast<long>(static_cast<double>(amount) * (1.0 - (r + g + b) / 768.0));
    const auto lighten = [k](uint32_t channel) {
        return static_cast<uint32_t>(std::clamp<long>(static_cast<long>(channel) + k, 0, 255));
    };
    return Rgb(lighten(r), lighten(g), lighten(b));
}

uint32_t CUserPlace::GetGeofenceAreaColour() const { return LightenColoref(m_symbolColour, 200); }

uint32_t CUserPlace::GetGeofenceBorderColour() const
{
    switch (m_geofenceEnterLeave) {
    case 0: return GetGeofenceAreaColour();
    case 1: return Rgb(0, 221, 0);
    case 2: return Rgb(221, 0, 0);
    case 3: return Rgb(0, 0, 221);
    default: return Rgb(192, 192, 192);
    }
}

int CUserPlace::GetGeofenceBorderWidth() const { return m_geofenceEnterLeave != 0 ? 3 : 1; }

std::string CUserPlace::GetGeofenceTypeString() const
{
    static const char* const kTypes[] = {"None", "Enter", "Leave", "Both"};
    if (m_geofenceEnterLeave < 0 || m_geofenceEnterLeave > 3) return {};
    return kTypes[m_geofenceEnterLeave];
}

// 0 stands for neither use, 1 for an address, 2 to 5 for an address that is also a geofence, 6 to
// 9 for a geofence alone. Enter/leave 2 gives 4 with address use and 8 without; a geofence with a
// value out of range gives 0.
int CUserPlace::GetIconIndex() const
{
    const bool validEnterLeave = m_geofenceEnterLeave >= 0 && m_geofenceEnterLeave <= 3;
    if (GetUseAsGeofence()) {
        if (!validEnterLeave) return 0;
        return (GetUseAsAddress() ? 2 : 6) + m_geofenceEnterLeave;
    }
    return GetUseAsAddress() ? 1 : 0;
}

bool CUserPlace::IsGeofenceSMSSendRequired(COleDateTime utcTime) const
{
    const COleDateTime local = CClock::ConvertSmartlyFromUTCToLocal(utcTime);
    int weekday = local.GetDayOfWeek() - 1;
    if (weekday < 0) return false;  // a date-time that is not valid
    // Times of day in whole seconds, so that 08:00 on any date equals 08:00.
    const uint32_t t = CClock::GetSecondsInTimePart(local);
    uint32_t s = CClock::GetSecondsInTimePart(m_geofenceStartTime);
    uint32_t e = CClock::GetSecondsInTimePart(m_geofenceEndTime);

    // A window that runs past midnight: its early part belongs to the day
    // before, and outside the swapped window counts as inside.
    const bool inverted = e < s;
    if (inverted) {
        // With 22:00 to 06:00, Tuesday 02:00 lies before the end, so Monday's flag decides: (2 +
        // 6) % 7 = 1. After the swap the window is 06:00 to 22:00, 02:00 is outside it, and the
        // result is true.
        if (t < e) weekday = (weekday + 6) % 7;
        std::swap(s, e);
    }
    if (!GetGeofenceDoWeekday(weekday)) return false;
    if (s == e) return true;
    // Both bounds are excluded, so 08:00 to 17:00 does not cover 08:00:00 itself; for an inverted
    // window the negation makes the bounds count as inside.
    const bool inside = t > s && t < e;
    return inverted ? !inside : inside;
}

void CUserPlace::CreateNewPlaceSymbol()
{
    places::SendPlaceToMap<platform::WM_APP_CREATE_NEW_PLACE_SYMBOL>(platform::MainWindowDispatcher(), *this);
}

void CUserPlace::DeletePlaceSymbol()
{
    places::SendPlaceToMap<platform::WM_APP_DELETE_PLACE_SYMBOL>(platform::MainWindowDispatcher(), *this);
}

void CUserPlace::ModifyPlaceSymbol()
{
    places::SendPlaceToMap<platform::WM_APP_MODIFY_PLACE_SYMBOL>(platform::MainWindowDispatcher(), *this);
}

// Only these five fields are taken over; other changes made to the copy are dropped.
void CUserPlace::TakeMapStateFrom(const CUserPlace& mapped)
{
    m_symbolId = mapped.m_symbolId;
    m_addressRegionId = mapped.m_addressRegionId;
    m_geofenceRegionId = mapped.m_geofenceRegionId;
    m_showingAddressRadius = mapped.m_showingAddressRadius;
    m_showingGeofenceRadius = mapped.m_showingGeofenceRadius;
}
