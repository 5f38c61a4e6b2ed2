/*
 * Holds one position and derives its dates, times and texts from the single UTC stamp at each
 * call. Local getters convert the stamp first and then split or format it. Coordinates are taken
 * as given and judged only when IsPositionValid is asked, so an out-of-range fix can still be
 * held, copied and archived.
 */
#include "comms/fleet/VehiclePos.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <cmath>

IMPLEMENT_SERIAL(CVehiclePos, CObject, CVehiclePos::s_wSchema)

namespace {
constexpr const char* kDateFormat = "%x";
constexpr const char* kTimeFormat = "%X";
constexpr const char* kDateTimeFormat = "%x %X";
}  // namespace

CVehiclePos::CVehiclePos()
    : m_utcTimeStamp(CClock::GetSafeDateInPast()),
      m_dblLongitude(s_dblMissingCoordinate),
      m_dblLatitude(s_dblMissingCoordinate),
      m_dblSpeed(s_dblUnknownSpeed),
      m_wHeading(0),
      m_bInitialised(false)
{
}

// Being initialised says only that a fix was given: latitude 95 is stored and marked initialised,
// yet is not valid.
CVehiclePos::CVehiclePos(double longitude, double latitude, double speedMs, std::uint16_t heading,
                         const COleDateTime& utcTime)
    : m_utcTimeStamp(utcTime),
      m_dblLongitude(longitude),
      m_dblLatitude(latitude),
      m_dblSpeed(speedMs),
      m_wHeading(heading),
      m_bInitialised(true)
{
}

bool CVehiclePos::IsPositionValid() const
{
    // Comparisons with NaN are false, so a NaN coordinate fails without a test of its own.
    return m_bInitialised && std::fabs(m_dblLatitude) <= 90.0 && std::fabs(m_dblLongitude) <= 180.0;
}

COleDateTime CVehiclePos::GetLocalDateTimeStamp() const
{
    return CClock::ConvertSmartlyFromUTCToLocal(m_utcTimeStamp);
}

COleDateTime CVehiclePos::GetUTCDateOnly() const { return CClock::GetDateOnly(m_utcTimeStamp); }
COleDateTime CVehiclePos::GetUTCTimeOnly() const { return CClock::GetTimeOnly(m_utcTimeStamp); }
// Converts before cutting off the time, since the shift can cross midnight: 23:30 UTC is 01:30 on
// the next day in a zone two hours ahead.
COleDateTime CVehiclePos::GetLocalDateOnly() const { return CClock::GetDateOnly(GetLocalDateTimeStamp()); }
COleDateTime CVehiclePos::GetLocalTimeOnly() const { return CClock::GetTimeOnly(GetLocalDateTimeStamp()); }

std::string CVehiclePos::DateStampText(const COleDateTime& stamp) { return stamp.Format(kDateFormat); }
std::string CVehiclePos::TimeStampText(const COleDateTime& stamp) { return stamp.Format(kTimeFormat); }
std::string CVehiclePos::GetUTCDateStampString() const { return DateStampText(m_utcTimeStamp); }
std::string CVehiclePos::GetUTCTimeStampString() const { return TimeStampText(m_utcTimeStamp); }
std::string CVehiclePos::GetUTCDateTimeStampString() const { return m_utcTimeStamp.Format(kDateTimeFormat); }
std::string CVehiclePos::GetLocalDateStampString() const { return DateStampText(GetLocalDateTimeStamp()); }
std::string CVehiclePos::GetLocalTimeStampString() const { return TimeStampText(GetLocalDateTimeStamp()); }
std::string CVehiclePos::GetLocalDateTimeStampString() const
{
    return GetLocalDateTimeStamp().Format(kDateTimeFormat);
}

void CVehiclePos::Serialize(CArchive& ar)
{
    // The record carries no field names, so both branches must keep the same order and widths.
    // COrbelGeneralPurposeWarningEvent::Serialize writes this sequence by hand and has to change
    // with it.
    if (ar.IsStoring()) {
        ar << m_dblLongitude << m_dblLatitude << m_dblSpeed << m_wHeading << m_utcTimeStamp
           << static_cast<std::uint8_t>(m_bInitialised ? 1 : 0);
    } else {
        std::uint8_t initialised = 0;
        ar >> m_dblLongitude >> m_dblLatitude >> m_dblSpeed >> m_wHeading >> m_utcTimeStamp >> initialised;
        m_bInitialised = initialised != 0;
    }
}
