// The log of a TrackBox unit: fixed 32-byte entries (TRACKBOX_LOG_ENTRY)
// that the unit sends as a file over ZModem, their decoders, and the record
// made of each good entry.
//
// Entry (as the unit sends it; words little-endian):
//    0 '!'   1 battery %   2-5 latitude   6-9 longitude
//   10-15 position time   16-21 GSM time (hour, minute, second, day, month,
//                                         year - 2000)
//   22 speed km/h (uint16)   24-25 direction (9 bits, 0-511 degrees)
//   26 event type (bits 0-3), pin number (bits 4-7)   27-29 unused
//   30 pin state (bit 0)   31 '*'
// A coordinate is whole degrees, whole minutes (6 bits) and thousandths of
// a minute (14 bits); bit 7 of its fourth byte marks north or east.
//
// Entries are outside input: the download checks each with IsInvalid (first
// failing reason wins) and makes a record only of a good one. Every decoder
// reads within the entry's 32 bytes whatever they hold.
//
//   CTrackBoxDownloadMessage  1200, 54 bytes: the STEPP fix header (position
//                             and the entry's GSM time) followed by the entry
//                             as received. It counts as an ignition-off
//                             record: its journey distance (0) and GPS
//                             maximum speed (-1) are set by the log database.
//                             Its checksum word would fall on the entry's
//                             unused bytes 28-29; nothing sets or checks it.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/DeviceLogRecords.h"

#pragma pack(push, 1)
struct STrackBoxTime {
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::uint8_t day;
    std::uint8_t month;
    std::uint8_t year;  // - 2000
};

struct TRACKBOX_LOG_ENTRY {
    std::uint8_t header;  // '!'
    std::uint8_t battery;
    std::uint8_t latitude[4];
    std::uint8_t longitude[4];
    STrackBoxTime positionTime;
    STrackBoxTime gsmTime;
    std::uint16_t speed;  // km/h
    std::uint8_t direction[2];
    std::uint8_t eventAndPin;
    std::uint8_t unused[3];
    std::uint8_t pinState;
    std::uint8_t validity;  // '*'
};

struct STrackBoxDownloadRaw {
    SFalcomSteppFixRaw fix;
    TRACKBOX_LOG_ENTRY entry;
};
#pragma pack(pop)
static_assert(sizeof(TRACKBOX_LOG_ENTRY) == 32 && offsetof(TRACKBOX_LOG_ENTRY, speed) == 22 &&
              offsetof(TRACKBOX_LOG_ENTRY, pinState) == 30);
static_assert(offsetof(STrackBoxDownloadRaw, entry) == 22);

enum E_TRACKBOX_EVENT_TYPE : int {
    eTrackBoxEventUnknown = -1,
    eTrackBoxLogInterval = 0,
    eTrackBoxDigitalOutput = 1,
    eTrackBoxDigitalInput = 2,
    eTrackBoxAnalogInput = 3,
};

class CTrackBoxLogEntry {
public:
    static constexpr std::uint8_t s_byHeaderMarker = '!';
    static constexpr std::uint8_t s_byValidityMarker = '*';

    // The first failing check's reason; false (reason untouched) for a good
    // entry.
    static bool IsInvalid(const TRACKBOX_LOG_ENTRY& entry, std::string& reason);
    static double GetLatitude(const TRACKBOX_LOG_ENTRY& entry);   // signed degrees
    static double GetLongitude(const TRACKBOX_LOG_ENTRY& entry);  // signed degrees
    static std::uint16_t GetDirection(const TRACKBOX_LOG_ENTRY& entry);
    static double GetSpeed(const TRACKBOX_LOG_ENTRY& entry);  // m/s
    // Invalid when the six bytes make no date and time.
    static COleDateTime GetPosTime(const TRACKBOX_LOG_ENTRY& entry);
    static COleDateTime GetGsmTime(const TRACKBOX_LOG_ENTRY& entry);
    static unsigned GetBatteryStatus(const TRACKBOX_LOG_ENTRY& entry) { return entry.battery; }
    static bool GetPinState(const TRACKBOX_LOG_ENTRY& entry) { return (entry.pinState & 0x01) != 0; }
    static unsigned GetPinNumber(const TRACKBOX_LOG_ENTRY& entry) { return entry.eventAndPin >> 4; }
    static E_TRACKBOX_EVENT_TYPE GetEventType(const TRACKBOX_LOG_ENTRY& entry);
    static std::string GetEventTypeString(const TRACKBOX_LOG_ENTRY& entry);
};

class CTrackBoxDownloadMessage final
    : public CDeviceFixRecord<CTrackBoxDownloadMessage, CDeviceIgnition, STrackBoxDownloadRaw, 1200> {
public:
    static void SetTemplateFields(STrackBoxDownloadRaw& raw);

    CTrackBoxDownloadMessage() = default;
    // The entry and its position; the record's time is the entry's GSM time.
    explicit CTrackBoxDownloadMessage(const TRACKBOX_LOG_ENTRY& entry);

    const TRACKBOX_LOG_ENTRY& GetLogEntry() const { return m_raw.entry; }
    COleDateTime GetPosTime() const { return CTrackBoxLogEntry::GetPosTime(m_raw.entry); }
    unsigned GetBatteryStatus() const { return CTrackBoxLogEntry::GetBatteryStatus(m_raw.entry); }
    bool GetPinState() const { return CTrackBoxLogEntry::GetPinState(m_raw.entry); }
    unsigned GetPinNumber() const { return CTrackBoxLogEntry::GetPinNumber(m_raw.entry); }
    E_TRACKBOX_EVENT_TYPE GetEventType() const { return CTrackBoxLogEntry::GetEventType(m_raw.entry); }
    std::string GetEventTypeString() const { return CTrackBoxLogEntry::GetEventTypeString(m_raw.entry); }

    bool IsIgnitionOn() const override { return false; }
    bool IsIgnitionOff() const override { return true; }

    std::string FormatDebugData() const override;
};
