// What a simulated unit makes of the office's upload records: a phonebook
// entry, a geofence header and the time stamp of the last update of one
// kind of uploaded data. The unit reads them by their byte layout, as a
// unit in a vehicle does, so that a test sees the values that reached the
// unit rather than what the office meant to send.
//
// Each reader takes a whole good frame (the caller checked its type word,
// tail and checksum). A frame of the wrong type or size reads as nothing;
// the caller reports it. A text field without its zero byte is cut at the
// field's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/unitsim/Records.h"

namespace unitsim {

inline constexpr std::uint16_t kPhonebookEntryType = 323;
inline constexpr std::uint16_t kGeofenceHeaderType = 324;
inline constexpr std::uint16_t kGeofenceVerticesType = 325;
inline constexpr std::uint16_t kTimeStampType = 320;
// Where a time stamp record carries its date fields.
inline constexpr std::size_t kStampFieldsOffset = 12;

struct UploadedPhonebookEntry {
    std::uint8_t attributes = 0;  // 0x01 voice, 0x02 spot, 0x04 track, 0x08 geofence, 0x10 SOS
    std::string name;
    std::string number;
};

struct UploadedGeofence {
    std::uint8_t type = 0;  // 0 circle, 1 polygon
    std::uint8_t id = 0;    // the short identifier the unit knows it by
    std::uint8_t flags = 0;
    std::uint8_t threshold = 0;  // seconds
    std::string description;
    std::uint16_t radius = 0;  // metres
    std::int32_t latitude = 0;   // radians x 10^8
    std::int32_t longitude = 0;  // radians x 10^8
    std::uint16_t startMinutes = 0;
    std::uint16_t endMinutes = 0;
    std::uint8_t days = 0;  // bit 0 Sunday ... bit 6 Saturday
};

// The date fields of a time stamp record (offsets 12 to 19), kept as the
// office sent them so that the unit can report them back unchanged.
struct UploadStamp {
    std::uint8_t fields[8] = {};
};

struct UploadedTimeStamp {
    std::uint16_t kind = 0;  // 0 driver presets, 1 geofences, 2 phonebook
    UploadStamp stamp;
};

// The size of a frame of an upload record the office only ever sends
// (phonebook entry 52, geofence header 68, geofence vertices 76 bytes),
// which the office's own frame reader does not know; 0 for any other type.
std::uint16_t UploadOnlyFrameSize(std::uint16_t type);
// True when such a frame's checksum word (before the LF CR tail) is the
// 16-bit sum of the little-endian words before it.
bool UploadChecksumOk(const Bytes& frame);

std::optional<UploadedPhonebookEntry> ReadPhonebookEntry(const Bytes& frame);
std::optional<UploadedGeofence> ReadGeofence(const Bytes& frame);
std::optional<UploadedTimeStamp> ReadTimeStamp(const Bytes& frame);

// The stamp's date and time as "YYYY-MM-DD HH:MM:SS".
std::string StampText(const UploadStamp& stamp);
// The name of a time-stamp kind: "driver presets", "geofences", "phonebook", or "kind <n>".
std::string StampKindName(std::uint16_t kind);

// The transcript's texts of what the unit took.
std::string Describe(const UploadedPhonebookEntry& entry);
std::string Describe(const UploadedGeofence& geofence);

}  // namespace unitsim
