// What the records of the units that are not the office's own GSM units
// share: Falcom STEPP units (NMEA sentences, alarm SMS) and TrackBox units
// (log file over ZModem). Their records never travel in a GSM frame: they
// are built here from what the unit sent and then logged like any other.
//
// - CDeviceRecordImpl: the record operations of CRecordImpl plus a UTC time
//   stamp (`time`, day, month, uint16 year, hour, minute, second) and no
//   sequence: every such record reports sequence number 0 with radix 0, and
//   has no radix byte (its last byte is data, never overwritten).
// - CDeviceFixRecord: adds the CGPSFix mixin over the raw fields `distance`
//   (10 m units), `latitude` and `longitude` (radians x 10^8), `speed`
//   (m/s x 100), `course` (radians x 1000); no dilutions of precision: they
//   read 0 and setting them does nothing. The fix time is the time stamp.
// - CDeviceIgnition: the ignition base of these units: no distance of its
//   own, average speed unknown, repeated states ignored, no ignition
//   sequence and no pad.
// - SFalcomSteppFixRaw: the 22-byte fix header that the STEPP fix and pin
//   records and the TrackBox record begin with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
struct SFalcomSteppFixRaw {
    std::uint16_t distance;  // 10 m units
    std::int32_t latitude;   // radians x 10^8
    std::int32_t longitude;
    std::uint16_t speed;   // m/s x 100
    std::uint16_t course;  // radians x 1000
    SFixTimeStamp time;
    std::uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(SFalcomSteppFixRaw) == 22 && offsetof(SFalcomSteppFixRaw, time) == 14);

// Checks at compile time that a raw layout begins with the fix header.
template <class Raw>
constexpr bool StartsWithSteppFixHeader()
{
    return offsetof(Raw, distance) == offsetof(SFalcomSteppFixRaw, distance) &&
           offsetof(Raw, latitude) == offsetof(SFalcomSteppFixRaw, latitude) &&
           offsetof(Raw, longitude) == offsetof(SFalcomSteppFixRaw, longitude) &&
           offsetof(Raw, speed) == offsetof(SFalcomSteppFixRaw, speed) &&
           offsetof(Raw, course) == offsetof(SFalcomSteppFixRaw, course) &&
           offsetof(Raw, time) == offsetof(SFalcomSteppFixRaw, time) && sizeof(Raw) >= sizeof(SFalcomSteppFixRaw);
}

namespace DeviceRecordFields {
// "<name>: <time> Speed=<kph> Course=<deg> Lat=%.6f Long=%.6f", the head of
// every positioned device record's debug text.
std::string FormatDebugFix(const char* className, const CGPSFix& fix, const SFixTimeStamp& time);
}  // namespace DeviceRecordFields

template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CDeviceRecordImpl : public CRecordImpl<Derived, Base, Raw, ClassId> {
public:
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(0, eSeqNumberRadix0); }
    std::uint8_t* GetPointerToSequencingRadixByte() override { return nullptr; }

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(this->m_raw.time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(this->m_raw.time, time); }
    void SetTimeStamp(const std::uint16_t& year, const std::uint8_t& month, const std::uint8_t& day,
                      const std::uint8_t& hour, const std::uint8_t& minute, const std::uint8_t& second)
    {
        FixRecordFields::SetFields(this->m_raw.time, year, month, day, hour, minute, second);
    }
};

template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CDeviceFixRecord : public CDeviceRecordImpl<Derived, Base, Raw, ClassId>, public CGPSFix {
public:
    std::int32_t GetRawLongitude() const override { return this->m_raw.longitude; }
    std::int32_t GetRawLatitude() const override { return this->m_raw.latitude; }
    std::int16_t GetRawPDOP() const override { return 0; }
    std::int16_t GetRawHDOP() const override { return 0; }
    std::uint16_t GetRawCourse() const override { return this->m_raw.course; }
    std::uint16_t GetRawSpeed() const override { return this->m_raw.speed; }
    std::uint16_t GetRawDistance() const override { return this->m_raw.distance; }
    void SetRawLongitude(std::int32_t raw) override { this->m_raw.longitude = raw; }
    void SetRawLatitude(std::int32_t raw) override { this->m_raw.latitude = raw; }
    void SetRawPDOP(std::int16_t) override {}
    void SetRawHDOP(std::int16_t) override {}
    void SetRawCourse(std::uint16_t raw) override { this->m_raw.course = raw; }
    void SetRawSpeed(std::uint16_t raw) override { this->m_raw.speed = raw; }

    // Position, course, speed and distance of the other fix.
    void InitialiseFix(const CGPSFix& other) override
    {
        CGPSFix::InitialiseFix(other);
        this->m_raw.distance = other.GetRawDistance();
    }
    COleDateTime GetFixTimeStamp() const override { return this->GetTimeStamp(); }
    void SetFixTimeStamp(const COleDateTime& time) override { this->SetTimeStamp(time); }

protected:
    std::string DebugFix(const char* className) const
    {
        return DeviceRecordFields::FormatDebugFix(className, *this, this->m_raw.time);
    }
};

class CDeviceIgnition : public CDownloadIgnition {
public:
    bool IsDistanceAvailiable() const override { return false; }
    double GetCalculatedAverageSpeedInKph() override { return kUnknown; }
    bool IgnoreDuplicateIgnitionMessages() override { return true; }
};
