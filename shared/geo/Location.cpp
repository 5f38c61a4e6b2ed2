#include "shared/geo/Location.h"

#include <cmath>

const double CLocation::s_dblOutOfWorld = 5555.1111;
const double CLocation::s_dblUnknown = 1111.1111;
const double CLocation::s_dblNA = 9999.9999;
const double CLocation::s_dblMaxLat = 90.0;
const double CLocation::s_dblMaxLong = 180.0;

CLocation::CLocation()
    : m_dblLatitude(s_dblUnknown), m_dblLongitude(s_dblUnknown), m_eStatus(eLocationUnknown)
{
}

CLocation::CLocation(const double& latitude, const double& longitude)
{
    SetLatLong(latitude, longitude);
}

void CLocation::SetLatLong(const double& latitude, const double& longitude)
{
    m_dblLatitude = latitude;
    m_dblLongitude = longitude;
    m_eStatus = eLocationValid;
    Rectify();
}

bool CLocation::IsOKLat(double latitude)
{
    return std::fabs(latitude) <= s_dblMaxLat;  // false for NaN
}

bool CLocation::IsOKLong(double longitude)
{
    return std::fabs(longitude) <= s_dblMaxLong;
}

bool CLocation::IsOKLocation(double latitude, double longitude)
{
    return IsOKLat(latitude) && IsOKLong(longitude);
}

void CLocation::Rectify()
{
    if (IsOKLocation(m_dblLatitude, m_dblLongitude)) {
        return;
    }
    struct Sentinel {
        double value;
        E_LocationStatus status;
    };
    // Order is precedence: not applicable, then unknown.
    static const Sentinel sentinels[] = {
        {s_dblNA, eLocationNotApplicable},
        {s_dblUnknown, eLocationUnknown},
    };
    for (const Sentinel& s : sentinels) {
        if (m_dblLatitude == s.value || m_dblLongitude == s.value) {
            m_dblLatitude = m_dblLongitude = s.value;
            m_eStatus = s.status;
            return;
        }
    }
    m_dblLatitude = m_dblLongitude = s_dblOutOfWorld;
    m_eStatus = eLocationOutOfWorld;
}

bool operator==(const CLocation& a, const CLocation& b)
{
    if (&a == &b) {
        return true;
    }
    if (a.GetStatus() != CLocation::eLocationValid) {
        return a.GetStatus() == b.GetStatus();
    }
    return b.GetStatus() == CLocation::eLocationValid && a.GetLat() == b.GetLat() &&
           a.GetLong() == b.GetLong();
}

bool operator!=(const CLocation& a, const CLocation& b)
{
    return !(a == b);
}

CPosition::CPosition() : m_timestamp(0.0), m_location() {}

CPosition::CPosition(const COleDateTime& timestamp, const CLocation& location)
    : m_timestamp(timestamp), m_location(location)
{
}

CPosition::E_PositionStatus CPosition::GetStatus() const
{
    return m_timestamp.GetStatus() == COleDateTime::valid &&
                   m_location.GetStatus() == CLocation::eLocationValid
               ? ePositionValid
               : ePositionInvalid;
}
