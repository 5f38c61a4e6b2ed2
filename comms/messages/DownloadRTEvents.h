// The real-time events record: up to six 16-bit event ids that a unit logged
// at one position and time (class id 400, wire type 400, 48 bytes), and the
// rules of the event-id numbering that reports, map views and event SMS
// share: categories, start/end pairs, pair and table indexes, texts.
//
// Layout (little-endian):
//    0 "$$", wire type      4 distance word (set by InitialiseFix only)
//    6 sequence number      8 latitude, 12 longitude (radians x 10^8)
//   16 time stamp (day, month, uint16 year, hour, minute, second)
//   23 event count         24 speed (m/s x 100), 26 course (radians x 1000)
//   28 fix time (seconds since 1970)            32 six event ids
//   44 checksum, 0x0A, radix byte
//
// Event-id categories: 0 single (alarms, warnings, system events), 1 start
// and 2 end of a paired event (even id starts, the next odd id ends), 3
// geofence entered, 4 geofence left (low byte: the geofence), -1 unknown.
//
// The event count comes from the unit (0-255) while the record holds six
// ids: every walk over "the first count events" stops at six.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/FixRecords.h"

#pragma pack(push, 1)
struct SGsmRTEventsRaw {
    SGsmHead head;
    std::uint16_t distance;
    std::uint16_t sequence;
    std::int32_t latitude;
    std::int32_t longitude;
    SFixTimeStamp time;
    std::uint8_t eventCount;
    std::uint16_t speed;
    std::uint16_t course;
    std::uint32_t fixTime;
    std::uint16_t eventIds[6];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(sizeof(SGsmRTEventsRaw) == 48 && offsetof(SGsmRTEventsRaw, eventCount) == 23 &&
              offsetof(SGsmRTEventsRaw, fixTime) == 28 && offsetof(SGsmRTEventsRaw, eventIds) == 32);

class CGsmDownloadRTEvents final
    : public CFixRecordBase<CGsmDownloadRTEvents, CGsmCoreMessage, SGsmRTEventsRaw, 400>,
      public CGPSFix {
public:
    static constexpr int s_nMaxEvents = 6;

    enum E_EventCategory : int {
        eCategoryUnknown = -1,
        eCategorySingle = 0,
        eCategoryStart = 1,
        eCategoryEnd = 2,
        eCategoryGeofenceEntered = 3,
        eCategoryGeofenceLeft = 4,
    };

    // The single event ids, in the order of the single-event table.
    enum E_FixedSingleEvents : int {
        eOilPressAlarm = 4096,
        eOilTempAlarm = 4097,
        eWaterTempAlarm = 4098,
        eFuelLowAlarm = 4099,
        eFuelLossAlarm = 4100,
        eHarshBrakingAlarm = 4101,
        eStillInShallowWater = 4102,
        eExcPeriod4AndAHalfHours = 4352,
        eExcDailyTotal9Hours = 4353,
        eExcDailyTotal10Hours = 4354,
        eExcWorkingDay13Hours = 4355,
        eExcWorkingDay15Hours = 4356,
        eSystemSuperReset = 8192,
        eSystemStartup = 8193,
        eSMSOverflow = 8194,
        eSystemShutdown = 8195,
        eModemResetNoCalls = 8441,
        eModemResetNoNetwork = 8443,
        eModemResetEchoOn = 8444,
        eModemResetNoResponse = 8446,
        eGpIn1Alarm = 12544,
        eGpIn2Alarm,
        eGpIn3Alarm,
        eGpIn4Alarm,
        eGpIn5Alarm,
        eGpIn6Alarm,
        eGpIn7Alarm,
        eGpIn8Alarm = 12551,
    };

    using CFixRecordBase::CFixRecordBase;

    std::string FormatDebugData() const override;

    // --- CGPSFix over the record: no dilutions and no distance; course and
    // speed are read but never set one by one ---
    std::int32_t GetRawLongitude() const override { return m_raw.longitude; }
    std::int32_t GetRawLatitude() const override { return m_raw.latitude; }
    std::int16_t GetRawPDOP() const override { return 0; }
    std::int16_t GetRawHDOP() const override { return 0; }
    std::uint16_t GetRawCourse() const override { return m_raw.course; }
    std::uint16_t GetRawSpeed() const override { return m_raw.speed; }
    std::uint16_t GetRawDistance() const override { return 0; }
    void SetRawLongitude(std::int32_t raw) override { m_raw.longitude = raw; }
    void SetRawLatitude(std::int32_t raw) override { m_raw.latitude = raw; }
    void SetRawPDOP(std::int16_t) override {}
    void SetRawHDOP(std::int16_t) override {}
    void SetRawCourse(std::uint16_t) override {}
    void SetRawSpeed(std::uint16_t) override {}
    // Position, course and speed of the other fix, its distance into the
    // word at 4.
    void InitialiseFix(const CGPSFix& other) override;
    // The fix time at 28.
    COleDateTime GetFixTimeStamp() const override;
    // Fills the record's time stamp (16), the one the log orders by.
    void SetFixTimeStamp(const COleDateTime& time) override { SetTimeStamp(time); }

    // --- the record's events ---
    int GetEventCount() const { return m_raw.eventCount; }
    // The id at position 0-5; -1 outside.
    int GetIndexedEvent(int n) const;
    int GetEventCategoryByIndex(int n) const;
    // How many of the first event-count events (at most six) are `id`.
    int GetNumSpecificFixedSingleEvent(E_FixedSingleEvents id) const;
    bool GetIsGeneralPurposePairedEvent(int n) const;
    bool GetIsTemperatureEvent(int n) const;

    // --- the event-id rules ---
    static int GetEventCategoryByEventId(int id);
    static bool IsGeofenceEvent(int id);
    // The geofence of a geofence event (low byte), else -1.
    static int GetGeofenceIDbyEventID(int id);
    // A paired id's partner; -2 for a single id; -1 otherwise.
    static int GetAssociatedEvent(int id);
    // Pair index (0-24) of a paired id, position in the single-event table
    // (0-27) of a single id, else -1.
    static int GetCategoryArrayIndex(int id);
    static std::string GetEventDescription(int id);
    static int GetNumberOfSingleEventTypes();
    static int GetNumberOfPairedEventTypes() { return 50; }
    static int GetNumberOfGeofenceEventIDs() { return 239; }
    // The single event ids, in table order.
    static const int s_arrEventID[28];

private:
    int EventsToWalk() const { return m_raw.eventCount < s_nMaxEvents ? m_raw.eventCount : s_nMaxEvents; }
};
