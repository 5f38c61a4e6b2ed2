// The position mixin over a raw layout whose fields carry the mixin's names.
//
// Radio fixes and TDMA reports keep their position in fields named
// latitude, longitude, pdop, hdop, speed, course, time (SFixTimeStamp) and a
// one-byte distance, each at its own offset; TRawFixFields gives CGPSFix's
// raw accessors over them once for every such record. The offsets of each
// class are one row, checked at compile time with FixOffsetsAre.
//
// The distance byte is narrower than the mixin's word: a larger distance is
// stored as 255, never wrapped round.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "comms/messages/LoggedRecord.h"
#include "comms/messages/PositionedMessage.h"

// Where a record keeps each mixin value, in bytes from its start.
struct SFixOffsets {
    std::size_t latitude;
    std::size_t longitude;
    std::size_t pdop;
    std::size_t hdop;
    std::size_t speed;
    std::size_t course;
    std::size_t time;
    std::size_t distance;
};

template <class Raw>
constexpr bool FixOffsetsAre(const SFixOffsets& row) {
    return offsetof(Raw, latitude) == row.latitude && offsetof(Raw, longitude) == row.longitude &&
           offsetof(Raw, pdop) == row.pdop && offsetof(Raw, hdop) == row.hdop && offsetof(Raw, speed) == row.speed &&
           offsetof(Raw, course) == row.course && offsetof(Raw, time) == row.time &&
           offsetof(Raw, distance) == row.distance;
}

// Derived is the record class: it has GetRaw(), GetTimeStamp() and
// SetTimeStamp(const COleDateTime&).
template <class Derived>
class TRawFixFields : public CGPSFix {
public:
    std::int32_t GetRawLongitude() const override { return Raw().longitude; }
    std::int32_t GetRawLatitude() const override { return Raw().latitude; }
    std::int16_t GetRawPDOP() const override { return Raw().pdop; }
    std::int16_t GetRawHDOP() const override { return Raw().hdop; }
    std::uint16_t GetRawCourse() const override { return Raw().course; }
    std::uint16_t GetRawSpeed() const override { return Raw().speed; }
    std::uint16_t GetRawDistance() const override { return Raw().distance; }
    void SetRawLongitude(std::int32_t raw) override { Raw().longitude = raw; }
    void SetRawLatitude(std::int32_t raw) override { Raw().latitude = raw; }
    void SetRawPDOP(std::int16_t raw) override { Raw().pdop = raw; }
    void SetRawHDOP(std::int16_t raw) override { Raw().hdop = raw; }
    void SetRawCourse(std::uint16_t raw) override { Raw().course = raw; }
    void SetRawSpeed(std::uint16_t raw) override { Raw().speed = raw; }
    void SetRawDistance(std::uint16_t raw) {
        Raw().distance = static_cast<std::uint8_t>(std::min<std::uint16_t>(raw, 0xFF));
    }

    // Copies the other fix's position values and its distance.
    void InitialiseFix(const CGPSFix& other) override {
        CGPSFix::InitialiseFix(other);
        SetRawDistance(other.GetRawDistance());
    }

    COleDateTime GetFixTimeStamp() const override { return Self().GetTimeStamp(); }
    void SetFixTimeStamp(const COleDateTime& time) override { Self().SetTimeStamp(time); }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    Derived& Self() { return static_cast<Derived&>(*this); }
    const auto& Raw() const { return Self().GetRaw(); }
    auto& Raw() { return Self().GetRaw(); }
};
