// The geofence records sent to a unit during the upload part of a data call.
//
// A unit watches its geofences itself and knows each by a short id. The
// office's geofences are circles around user places; one header per
// geofence carries the circle, the rules for logging and SMS, the daily
// window and the weekdays.
//
//   CGsmUploadGeofenceHeader   804, wire type 324, 68 bytes:
//     "$$", wire type; type (0 circle, 1 polygon) at 4; short id at 5; flags
//     at 6; threshold (s) at 7; description char[32] at 8 (31 characters
//     and a zero); radius (uint16, m; a larger one goes as 65535) at 40;
//     latitude and longitude (int32, radians x 10^8, truncated towards
//     zero) at 42 and 46; window start and end (uint16, minutes after
//     midnight) at 50 and 52; weekdays at 54 (bit 0 Sunday ... bit 6
//     Saturday); 9 reserved bytes; checksum at 64.
//     Template: threshold 4, every weekday.
//   CGsmUploadGeofenceVertices 805, wire type 325, 76 bytes: one byte at 4,
//     3 reserved, 64 bytes of vertex data (0xFF in the template); the office
//     never builds one.
//
// Both are only sent: never read from a frame nor stored; no sequence number
// and no radix byte. The header keeps the place's full id beside the record.
#pragma once

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"
#include "shared/geo/Location.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <string>

class CUserPlace;

#pragma pack(push, 1)
struct SGsmUploadGeofenceHeaderRaw {
    SGsmHead head;
    std::uint8_t type;
    std::uint8_t id;
    std::uint8_t flags;
    std::uint8_t threshold;
    char description[32];
    std::uint16_t radius;
    std::int32_t latitude;
    std::int32_t longitude;
    std::uint16_t startTime;
    std::uint16_t endTime;
    std::uint8_t daysOfWeek;
    std::uint8_t reserved[9];
    SGsmTail tail;
};

struct SGsmUploadGeofenceVerticesRaw {
    SGsmHead head;
    std::uint8_t first;
    std::uint8_t reserved[3];
    std::uint8_t vertices[64];
    SGsmTail tail;
};
#pragma pack(pop)

class CGsmUploadGeofenceHeader final
    : public CRecordImpl<CGsmUploadGeofenceHeader, CGSMMessage, SGsmUploadGeofenceHeaderRaw, 804> {
public:
    enum EGeofenceFlag : std::uint8_t {
        eLogEnter = 0x01,
        eSMSEnter = 0x02,
        eLogLeave = 0x04,
        eSMSLeave = 0x08,
        eScheduleInverted = 0x10,
        eSMSOnceADay = 0x20,
        eSMSToPhonebookEntry = 0x40,
        eSMSOutsidePeriod = 0x80,
    };
    enum EGeofenceType : std::uint8_t { eCircle = 0, ePolygon = 1 };
    static constexpr std::size_t kMaxDescriptionChars = 31;
    // The largest radius the 16-bit field holds, in metres.
    static constexpr int kMaxRadius = 0xFFFF;
    // A place's radius as the field holds it: a larger one as the largest,
    // so that the unit watches the widest circle it can, never a smaller
    // one cut from the low bits.
    static std::uint16_t RadiusField(int metres);

    CGsmUploadGeofenceHeader() = default;
    CGsmUploadGeofenceHeader(const CUserPlace& place, std::uint8_t geofenceId, std::uint8_t flags,
                             std::uint8_t threshold, std::uint16_t startTime, std::uint16_t endTime,
                             std::uint8_t daysOfWeek);
    CGsmUploadGeofenceHeader(const CGsmUploadGeofenceHeader&) = default;
    CGsmUploadGeofenceHeader& operator=(const CGsmUploadGeofenceHeader&) = default;

    // The type byte as a unit would be given it (the office builds circles).
    void SetGeofenceType(std::uint8_t type) { m_raw.type = type; }
    std::uint8_t GetGeofenceType() const { return m_raw.type; }
    std::uint8_t GetGeofenceId() const { return m_raw.id; }
    EGeofenceFlag GetGeofenceFlags() const { return static_cast<EGeofenceFlag>(m_raw.flags); }
    int GetThreshold() const { return m_raw.threshold; }
    int GetRadius() const { return m_raw.radius; }
    double GetLatitude() const;   // degrees
    double GetLongitude() const;  // degrees
    CLocation GetLocation() const { return CLocation(GetLatitude(), GetLongitude()); }
    std::uint8_t GetDaysOfWeek() const { return m_raw.daysOfWeek; }
    int GetStartTimeSecs() const { return m_raw.startTime; }
    int GetEndTimeSecs() const { return m_raw.endTime; }
    Cint64 GetUserPlaceId() const { return m_placeId; }

    std::string GetGeofenceTypeString() const;
    std::string GetGeofenceFlagsString() const;
    std::string GetGeofenceDescriptionString() const;
    std::string GetDaysOfWeekString() const;

    static void SetTemplateFields(SGsmUploadGeofenceHeaderRaw& raw);
    std::string FormatDebugData() const override;

private:
    Cint64 m_placeId;
};

class CGsmUploadGeofenceVertices final
    : public CRecordImpl<CGsmUploadGeofenceVertices, CGSMMessage, SGsmUploadGeofenceVerticesRaw, 805> {
public:
    static void SetTemplateFields(SGsmUploadGeofenceVerticesRaw& raw);
    std::string FormatDebugData() const override;
};
