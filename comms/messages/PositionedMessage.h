// CGPSFix: the mixin of every record that carries a position.
//
// The mixin has no data. Each record class tells, through the raw accessors,
// where its fixed-point longitude, latitude, dilutions of precision, course,
// speed, distance and fix time lie in its own raw record; CGPSFix turns those
// into degrees, m/s, km/h, mph, knots, km and miles, into the texts the
// operator sees, into a CVehiclePos, and into the "$PDPSA" sentence of the
// NMEA export.
//
// Raw scales (as units send them):
//   longitude, latitude  int32   radians x 10^8, east and north positive
//   PDOP, HDOP           int16   value x 100
//   course               uint16  radians x 1000
//   speed                uint16  m/s x 100
//   distance             uint16  km x 100 from the previous fix
// Setters truncate toward zero and saturate at the raw type's limits, so an
// out-of-range value (an unknown speed of -1, say) never wraps into another.
//
// A record class that lacks a quantity answers a fixed value (0) from its raw
// accessor and ignores the setter.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

class CGPSFix {
public:
    // Status field of the "$PDPSA" sentence.
    static constexpr const char* s_szIgnitionUnknown = "102";
    static constexpr const char* s_szIgnitionOff = "101";
    static constexpr const char* s_szIgnitionOnStopped = "103";
    static constexpr const char* s_szIgnitionOnMoving = "105";
    static constexpr std::size_t s_nMaxNMEAUnitIdLength = 12;

    virtual std::int32_t GetRawLongitude() const = 0;
    virtual std::int32_t GetRawLatitude() const = 0;
    virtual std::int16_t GetRawPDOP() const = 0;
    virtual std::int16_t GetRawHDOP() const = 0;
    virtual std::uint16_t GetRawCourse() const = 0;
    virtual std::uint16_t GetRawSpeed() const = 0;
    virtual std::uint16_t GetRawDistance() const = 0;
    virtual void SetRawLongitude(std::int32_t raw) = 0;
    virtual void SetRawLatitude(std::int32_t raw) = 0;
    virtual void SetRawPDOP(std::int16_t raw) = 0;
    virtual void SetRawHDOP(std::int16_t raw) = 0;
    virtual void SetRawCourse(std::uint16_t raw) = 0;
    virtual void SetRawSpeed(std::uint16_t raw) = 0;
    virtual ~CGPSFix() = default;

    // Degrees, m/s, whole degrees of course and the fix time; initialised.
    virtual CVehiclePos GetVehiclePos() const;
    // The inverse: position, speed, course and fix time from a CVehiclePos.
    virtual void SetVehiclePos(const CVehiclePos& position);
    // Copies another fix's raw position values (longitude, latitude, PDOP,
    // HDOP, course, speed) through the raw accessors.
    virtual void InitialiseFix(const CGPSFix& other);
    virtual COleDateTime GetFixTimeStamp() const = 0;
    virtual void SetFixTimeStamp(const COleDateTime& time) = 0;
    virtual std::uint32_t GetDepthInMillimetres() const { return 0; }
    virtual double GetDepthInMetres() const { return -1.0; }

    // Conversions.
    double GetLongitude() const;
    double GetLatitude() const;
    void SetLongitude(double degrees);
    void SetLatitude(double degrees);
    double GetPDOP() const;
    double GetHDOP() const;
    int GetCourse() const;  // whole degrees, truncated
    void SetCourse(std::uint16_t degrees);
    double GetSpeedMs() const;
    void SetSpeedFromMs(double metresPerSecond);
    int GetSpeedMph() const;
    int GetSpeedKph() const;
    int GetSpeedMphRounded() const;
    int GetSpeedKphRounded() const;
    int GetSpeedKnotsRounded() const;
    double GetSpeedKnots() const;
    double GetKmFromPreviousFix() const;
    double GetMilesFromPreviousFix() const;

    // Texts.
    std::string GetCourseString(bool withCardinal) const;   // "005" or "005° N"
    std::string GetCourseCardinal() const;
    std::string GetSpeedMphString(bool withUnit) const;     // "062 mph"
    std::string GetSpeedKphString(bool withUnit) const;     // "100kph"
    std::string GetSpeedMsString(bool withUnit) const;      // "27.78 m/s"
    std::string GetMilesFromPreviousFixString() const;      // "1.0miles"
    std::string GetKmFromPreviousFixString() const;         // "1.61km"
    std::string GetLongitudeString() const;
    std::string GetLatitudeString() const;

    // The proprietary "$PDPSA" sentence of the NMEA export (no checksum).
    // ignitionKnown: the period holds ignition records; ignitionOn: the state
    // of the latest one before this fix.
    std::string GetNMEAForDPSInternational(const std::string& unitId, bool ignitionKnown, bool ignitionOn) const;
};
