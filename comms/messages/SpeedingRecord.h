// The speeding record a unit logs when a speeding episode starts and when it
// ends: the position of the last GPS fix, the speed that set the event off
// and the time of that fix.
//
//   CGsmDownloadSpeeding  426, wire type 422, 48 bytes (core record)
//
// Layout (little-endian): "$$", wire type; 4 reserved; 6 sequence number;
// 8 latitude, 12 longitude (radians x 10^8); 16 PDOP, 18 HDOP (x 100);
// 20 speed (m/s x 100); 22 course (radians x 1000); 24 time of the last GPS
// fix (seconds since 1970); 28 time stamp (day, month, uint16 year, hour,
// minute, second); 35 distance (one byte, km x 100); 36 event speed (unit
// wire speed); 38 event type (1 start, 2 end); 44 checksum, 0x0A, radix.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/FixRecords.h"

#pragma pack(push, 1)
struct SGsmSpeedingRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    std::int32_t latitude;
    std::int32_t longitude;
    std::int16_t pdop;
    std::int16_t hdop;
    std::uint16_t speed;
    std::uint16_t course;
    std::uint32_t fixTime;
    SFixTimeStamp time;
    std::uint8_t distance;
    std::uint16_t eventSpeed;
    std::uint8_t eventType;
    std::uint8_t reserved39[5];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmSpeedingRaw, fixTime) == 24 && offsetof(SGsmSpeedingRaw, time) == 28 &&
              offsetof(SGsmSpeedingRaw, eventSpeed) == 36 && offsetof(SGsmSpeedingRaw, tail) == 44);

class CGsmDownloadSpeeding final
    : public CPositionedFixRecord<CGsmDownloadSpeeding, CGsmCoreMessage, SGsmSpeedingRaw, 426> {
public:
    enum E_SpeedingEventType : int { eSpeedingStart = 1, eSpeedingEnd = 2 };

    using CPositionedFixRecord::CPositionedFixRecord;

    // The distance is one byte: larger values are kept as 0xFF.
    void SetRawDistance(std::uint16_t raw) override;

    E_SpeedingEventType GetSpeedingEventType() const { return static_cast<E_SpeedingEventType>(m_raw.eventType); }
    std::string GetSpeedingEventTypeString() const;  // "Start", "End", "Error"
    double GetSpeedingEventMs() const;
    double GetSpeedingEventKph() const;
    double GetSpeedingEventMph() const;
    double GetSpeedingEventKnots() const;
    int GetSpeedingEventKphRounded() const;
    // The rounded km/h with at least three digits, "kph" behind on request.
    std::string GetSpeedingEventKphString(bool withUnit) const;
    std::uint32_t GetTimeOfLastGPSFixSecsSince1970() const { return m_raw.fixTime; }
    // Local time.
    COleDateTime GetTimeOfLastGPSFix() const;

    // The record has no export line of its own.
    std::string FormatDataForASCIIExport(int options) const override
    {
        return CMessage::FormatDataForASCIIExport(options);
    }
    std::string FormatDebugData() const override;
};
