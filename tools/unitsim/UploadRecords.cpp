// The office's upload records read by their byte layout.
#include "tools/unitsim/UploadRecords.h"

#include <cstdio>
#include <cstring>

namespace unitsim {
namespace {

// Sizes are of the whole frame, from its first byte through the LF CR tail, and the field offsets
// below count from the same first byte.
constexpr std::size_t kPhonebookEntrySize = 52;
constexpr std::size_t kGeofenceHeaderSize = 68;
constexpr std::size_t kGeofenceVerticesSize = 76;
constexpr std::size_t kTimeStampSize = 24;
constexpr std::size_t kTailAndChecksum = 4;  // checksum word, LF, CR

// Phonebook entry: attributes, name (17), number (22).
constexpr std::size_t kEntryAttributes = 4, kEntryName = 5, kEntryNameSize = 17, kEntryNumber = 22,
                      kEntryNumberSize = 22;
// Geofence header.
constexpr std::size_t kFenceType = 4, kFenceId = 5, kFenceFlags = 6, kFenceThreshold = 7, kFenceDescription = 8,
                      kFenceDescriptionSize = 32, kFenceRadius = 40, kFenceLatitude = 42, kFenceLongitude = 46,
                      kFenceStart = 50, kFenceEnd = 52, kFenceDays = 54;
// Time stamp: kind, then day, month, year (2), hour, minute, second, reserved.
constexpr std::size_t kStampKind = 4;
// These count from the start of the eight copied date bytes, not from the frame: the day at 0 is
// byte 12 of the record.
constexpr std::size_t kStampDay = 0, kStampMonth = 1, kStampYear = 2, kStampHour = 4, kStampMinute = 5,
                      kStampSecond = 6;

// Indexed by the kind value, so the order must follow the numbering of the kinds.
constexpr const char* kStampKindNames[] = {"driver presets", "geofences", "phonebook"};

// Low byte first: 0x43 0x01 reads as 0x0143, or 323. The caller must make sure that both bytes
// exist.
std::uint16_t Word(const Bytes& frame, std::size_t at) {
    return static_cast<std::uint16_t>(frame[at] | frame[at + 1] << 8);
}

std::int32_t Long(const Bytes& frame, std::size_t at) {
    // Assembled unsigned so that a high top byte does not shift into a sign bit; the final cast
    // restores the sign, and four 0xFF bytes give -1.
    const std::uint32_t value = static_cast<std::uint32_t>(frame[at]) | static_cast<std::uint32_t>(frame[at + 1]) << 8 |
                                static_cast<std::uint32_t>(frame[at + 2]) << 16 |
                                static_cast<std::uint32_t>(frame[at + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

// A zero-ended text field; one without its zero byte ends with the field.
std::string Text(const Bytes& frame, std::size_t at, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(frame.data() + at);
    // The length is bounded by the field: a 17-byte name holding "Anna" and a zero gives 4
    // characters, and one with no zero gives all 17.
    return std::string(begin, strnlen(begin, size));
}

bool IsFrameOf(const Bytes& frame, std::uint16_t type, std::size_t size) {
    // The size is compared first, so a frame too short to hold the type word at offset 2 is
    // refused before that word is read.
    return frame.size() == size && Word(frame, 2) == type;
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

// The time stamp type is not among the cases, so it gives 0 like an unknown type.
std::uint16_t UploadOnlyFrameSize(std::uint16_t type) {
    switch (type) {
        case kPhonebookEntryType: return kPhonebookEntrySize;
        case kGeofenceHeaderType: return kGeofenceHeaderSize;
        case kGeofenceVerticesType: return kGeofenceVerticesSize;
        default: return 0;
    }
}

bool UploadChecksumOk(const Bytes& frame) {
    // Words are summed in pairs of bytes, so an odd size cannot be right, and the minimum keeps
    // the subtraction below from wrapping.
    if (frame.size() < kTailAndChecksum || frame.size() % 2 != 0) return false;
    const std::size_t at = frame.size() - kTailAndChecksum;
    std::uint16_t sum = 0;
    // The sum is kept to 16 bits: 0xFFFF plus 0x0002 gives 0x0001. A 52-byte frame sums the 24
    // words in bytes 0 to 47 and compares them with the word at 48.
    for (std::size_t i = 0; i < at; i += 2) sum = static_cast<std::uint16_t>(sum + Word(frame, i));
    return sum == Word(frame, at);
}

std::optional<UploadedPhonebookEntry> ReadPhonebookEntry(const Bytes& frame) {
    // The exact size match is what keeps the fixed offsets below inside the frame, so it has to
    // come before any field is read.
    if (!IsFrameOf(frame, kPhonebookEntryType, kPhonebookEntrySize)) return std::nullopt;
    return UploadedPhonebookEntry{frame[kEntryAttributes], Text(frame, kEntryName, kEntryNameSize),
                                  Text(frame, kEntryNumber, kEntryNumberSize)};
}

std::optional<UploadedGeofence> ReadGeofence(const Bytes& frame) {
    if (!IsFrameOf(frame, kGeofenceHeaderType, kGeofenceHeaderSize)) return std::nullopt;
    UploadedGeofence fence;
    fence.type = frame[kFenceType];
    fence.id = frame[kFenceId];
    fence.flags = frame[kFenceFlags];
    fence.threshold = frame[kFenceThreshold];
    // Takes at most bytes 8 to 39, so a description filling its field cannot run into the radius
    // at 40.
    fence.description = Text(frame, kFenceDescription, kFenceDescriptionSize);
    fence.radius = Word(frame, kFenceRadius);
    fence.latitude = Long(frame, kFenceLatitude);
    fence.longitude = Long(frame, kFenceLongitude);
    fence.startMinutes = Word(frame, kFenceStart);
    fence.endMinutes = Word(frame, kFenceEnd);
    fence.days = frame[kFenceDays];
    return fence;
}

std::optional<UploadedTimeStamp> ReadTimeStamp(const Bytes& frame) {
    if (!IsFrameOf(frame, kTimeStampType, kTimeStampSize)) return std::nullopt;
    UploadedTimeStamp stamp;
    stamp.kind = Word(frame, kStampKind);
    // Copies bytes 12 to 19 untouched, including the last one, which StampText does not show.
    std::memcpy(stamp.stamp.fields, frame.data() + kStampFieldsOffset, sizeof stamp.stamp.fields);
    return stamp;
}

// Formats the raw values without checking them as a date: year bytes 0xE8 0x07 give 2024, and all
// zeros give "0000-00-00 00:00:00". Even the largest values, with a five-digit year, fit the
// buffer.
std::string StampText(const UploadStamp& stamp) {
    const std::uint8_t* f = stamp.fields;
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u",
                  static_cast<unsigned>(f[kStampYear] | f[kStampYear + 1] << 8), f[kStampMonth], f[kStampDay],
                  f[kStampHour], f[kStampMinute], f[kStampSecond]);
    return text;
}

std::string StampKindName(std::uint16_t kind) {
    // The bound check guards the array, so kind 3 falls through to "kind 3".
    return kind < std::size(kStampKindNames) ? kStampKindNames[kind] : "kind " + std::to_string(kind);
}

std::string Describe(const UploadedPhonebookEntry& entry) {
    return "name=\"" + entry.name + "\" number=\"" + entry.number + "\" attributes=" + Hex(entry.attributes);
}

// Flags and days print in hexadecimal because they are bit sets; the other numbers, coordinates
// included, print as the raw integers from the frame, with no unit conversion.
std::string Describe(const UploadedGeofence& fence) {
    return "id=" + std::to_string(fence.id) + " type=" + std::to_string(fence.type) + " flags=" + Hex(fence.flags) +
           " threshold=" + std::to_string(fence.threshold) + " description=\"" + fence.description +
           "\" radius=" + std::to_string(fence.radius) + " latitude=" + std::to_string(fence.latitude) +
           " longitude=" + std::to_string(fence.longitude) + " start=" + std::to_string(fence.startMinutes) +
           " end=" + std::to_string(fence.endMinutes) + " days=" + Hex(fence.days);
}

}  // namespace unitsim
