// What the records of the units that are not the office's own GSM units
// share: Falcom STEPP units (NMEA sentences, alarm SMS) and TrackBox units
// (log file over ZModem). Their records never travel in a GSM frame: they
// are built here from what the unit sent and then logged like any other.
//
// - CDeviceRecordImpl: the record operations of CRecordImpl plus a UTC time
//   stamp (`time`, day, month, uint16 year, hour, minute, second; in the
//   fix header `fix` where the layout begins with one) and no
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

// The fields a device record's position and time stamp live in: the fix
// header `fix` of the records that begin with it, else the raw layout's own
// fields of those names.
template <class Raw>
decltype(auto) FixFieldsOf(Raw& raw)
{
    if constexpr (requires { raw.fix; }) {
        static_assert(offsetof(Raw, fix) == 0, "the fix header begins the record");
        return (raw.fix);
    } else {
        return (raw);
    }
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

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(Fields().time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(Fields().time, time); }
    void SetTimeStamp(const std::uint16_t& year, const std::uint8_t& month, const std::uint8_t& day,
                      const std::uint8_t& hour, const std::uint8_t& minute, const std::uint8_t& second)
    {
        FixRecordFields::SetFields(Fields().time, year, month, day, hour, minute, second);
    }

protected:
    decltype(auto) Fields() { return FixFieldsOf(this->m_raw); }
    decltype(auto) Fields() const { return FixFieldsOf(this->m_raw); }
};

template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CDeviceFixRecord : public CDeviceRecordImpl<Derived, Base, Raw, ClassId>, public CGPSFix {
public:
    std::int32_t GetRawLongitude() const override { return this->Fields().longitude; }
    std::int32_t GetRawLatitude() const override { return this->Fields().latitude; }
    std::int16_t GetRawPDOP() const override { return 0; }
    std::int16_t GetRawHDOP() const override { return 0; }
    std::uint16_t GetRawCourse() const override { return this->Fields().course; }
    std::uint16_t GetRawSpeed() const override { return this->Fields().speed; }
    std::uint16_t GetRawDistance() const override { return this->Fields().distance; }
    void SetRawLongitude(std::int32_t raw) override { this->Fields().longitude = raw; }
    void SetRawLatitude(std::int32_t raw) override { this->Fields().latitude = raw; }
    void SetRawPDOP(std::int16_t) override {}
    void SetRawHDOP(std::int16_t) override {}
    void SetRawCourse(std::uint16_t raw) override { this->Fields().course = raw; }
    void SetRawSpeed(std::uint16_t raw) override { this->Fields().speed = raw; }
    void SetRawDistance(std::uint16_t raw) { this->Fields().distance = raw; }

    // Position, course, speed and distance of the other fix.
    void InitialiseFix(const CGPSFix& other) override
    {
        CGPSFix::InitialiseFix(other);
        SetRawDistance(other.GetRawDistance());
    }
    COleDateTime GetFixTimeStamp() const override { return this->GetTimeStamp(); }
    void SetFixTimeStamp(const COleDateTime& time) override { this->SetTimeStamp(time); }

protected:
    std::string DebugFix(const char* className) const
    {
        return DeviceRecordFields::FormatDebugFix(className, *this, this->Fields().time);
    }
};

class CDeviceIgnition : public CDownloadIgnition {
public:
    bool IsDistanceAvailiable() const override { return false; }
    double GetCalculatedAverageSpeedInKph() override { return kUnknown; }
    bool IgnoreDuplicateIgnitionMessages() override { return true; }
};
