// A point on the earth (CLocation) and a time-stamped point (CPosition).
//
// A location is latitude and longitude in degrees (north and east positive)
// plus a status. Locations that are not real positions carry a sentinel in
// both coordinates, so that a location written into a table or a text still
// says what it is:
//   valid             coordinates as given, |lat| <= 90, |long| <= 180
//   outside the world both 5555.1111 (given outside the ranges, NaN included)
//   unknown           both 1111.1111
//   not applicable    both 9999.9999
// Invariant: every constructor and SetLatLong leave the location in exactly
// one of these four shapes (Rectify). Precedence when a pair is out of range:
// not applicable over unknown over outside the world.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <cstdint>

class CLocation {
public:
    enum E_LocationStatus : std::int32_t {
        eLocationValid = 0,
        eLocationOutOfWorld = 1,
        eLocationUnknown = 2,
        eLocationNotApplicable = 3,
    };

    static const double s_dblOutOfWorld;  // 5555.1111
    static const double s_dblUnknown;     // 1111.1111
    static const double s_dblNA;          // 9999.9999
    static const double s_dblMaxLat;      // 90.0
    static const double s_dblMaxLong;     // 180.0

    CLocation();  // unknown
    CLocation(const double& latitude, const double& longitude);
    CLocation(const CLocation& other) = default;
    CLocation& operator=(const CLocation& other) = default;
    virtual ~CLocation() = default;

    void SetLatLong(const double& latitude, const double& longitude);

    double GetLat() const { return m_dblLatitude; }
    double GetLong() const { return m_dblLongitude; }
    E_LocationStatus GetStatus() const { return m_eStatus; }

    static double Unknown() { return s_dblUnknown; }
    static double NotApplicable() { return s_dblNA; }

    static bool IsOKLat(double latitude);
    static bool IsOKLong(double longitude);
    static bool IsOKLocation(double latitude, double longitude);

protected:
    // Brings a freshly stored pair into one of the four shapes above.
    void Rectify();

private:
    double m_dblLatitude;
    double m_dblLongitude;
    E_LocationStatus m_eStatus;
};

// Invalid locations compare by status only; valid ones by exact coordinates.
bool operator==(const CLocation& a, const CLocation& b);
bool operator!=(const CLocation& a, const CLocation& b);

class CPosition {
public:
    enum E_PositionStatus { ePositionValid = 0, ePositionInvalid = 1 };

    CPosition();  // time stamp 0.0 (valid), location unknown
    CPosition(const COleDateTime& timestamp, const CLocation& location);
    CPosition(const CPosition& other) = default;
    CPosition& operator=(const CPosition& other) = default;
    ~CPosition() = default;

    double GetLat() const { return m_location.GetLat(); }
    double GetLong() const { return m_location.GetLong(); }
    COleDateTime GetTimestamp() const { return m_timestamp; }
    const CLocation& GetLocation() const { return m_location; }

    // Valid when the time stamp is valid and the location is a real position.
    E_PositionStatus GetStatus() const;

private:
    COleDateTime m_timestamp;
    CLocation m_location;
};
