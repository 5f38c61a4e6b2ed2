/*
 * Turns radio records into text in two forms: a field-by-field listing and an NMEA target
 * sentence. Tables built at compile time describe the fields of a record by offset, width and
 * kind, and RadioRecordText::Write reads the raw bytes through such a table. The target sentences
 * share one formatter, filled with measured values for a remote unit with a fix and with zeros for
 * one without. The record classes are also registered here, when the static object is constructed.
 */
#include "comms/messages/RadioMessages.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "comms/messages/GeneralConversions.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/geo/OrbelMetrics.h"

namespace {

const CMessageClassRegistrations<CRadioBaseFix, CRadioBaseNoFix, CRadioRemoteFix, CRadioRemoteNoFix,
                                 COrbelStopLoggingMsg>
    s_registrations;

// --- text form ---

constexpr std::size_t kLabelWidth = 19;

using F = SRadioTextField;

// Concatenates the parts at compile time. The result size is the sum of the part sizes, and the
// comma fold copies the parts in argument order while i moves on by each N.
template <std::size_t... N>
constexpr auto Join(const std::array<F, N>&... parts) {
    std::array<F, (N + ...)> joined{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    return joined;
}

// Offsets 0-7 of every inbound record.
constexpr std::array<F, 4> kHead{{
    {"Sync Code", 0, 2, F::Hex},
    {"Msg Type", 2, 2, F::Unsigned, "Msg Type:\t\t\t\t\t "},
    {"Unit ID", 4, 2, F::Unsigned},
    {"Sequence Count", 6, 2, F::Signed},
}};

// Offsets 8-30 of both fixes.
constexpr auto kFixPosition = std::to_array<F>({
    {"Latitude", 8, 4, F::Signed},
    {"Longitude", 12, 4, F::Signed},
    {"Height", 16, 4, F::Signed},
    {"No. of Sats", 20, 1, F::Unsigned},
    {"Solution Validity", 21, 1, F::Bits},
    {"GPS Mask", 22, 4, F::Bits},
    {"PDOP", 26, 2, F::Signed},
    {"HDOP", 28, 2, F::Signed},
    {"Error Flags", 30, 1, F::Bits},
});

// The date and time of the report from `at`, then the checksum.
constexpr std::array<F, 8> DateAndChecksum(std::uint8_t at) {
    // The block takes ten bytes: starting at 48, the year lies at 50-51 and the checksum at 56-57,
    // which ends a record of 58 bytes.
    return {{
        {"Day", at, 1, F::Unsigned},
        {"Month", static_cast<std::uint8_t>(at + 1), 1, F::Unsigned},
        {"Year", static_cast<std::uint8_t>(at + 2), 2, F::Unsigned},
        {"Hours", static_cast<std::uint8_t>(at + 4), 1, F::Unsigned},
        {"Minutes", static_cast<std::uint8_t>(at + 5), 1, F::Unsigned},
        {"Seconds", static_cast<std::uint8_t>(at + 6), 1, F::Unsigned},
        {"Sec100th", static_cast<std::uint8_t>(at + 7), 1, F::Unsigned},
        {"Checksum", static_cast<std::uint8_t>(at + 8), 2, F::Hex},
    }};
}

constexpr auto kBaseFixText = Join(kHead, kFixPosition,
                                   std::to_array<F>({
                                       {"Msg Flags", 31, 1, F::Bits},
                                       {"SetTime", 32, 4, F::Signed},
                                       {"NanoSecs", 36, 4, F::Signed},
                                       {"Spare", 40, 4, F::Signed, "Spare:\t\t         "},
                                       {"Speed", 44, 2, F::Unsigned},
                                       {"Course", 46, 2, F::Unsigned},
                                   }),
                                   DateAndChecksum(48));

// Has the layout of the base fix up to offset 35. The fields after that differ and put speed at
// 46, course at 48 and the date at 50, two bytes later than in the base fix.
constexpr auto kRemoteFixText = Join(kHead, kFixPosition,
                                     std::to_array<F>({
                                         {"Message Flags", 31, 1, F::Bits},
                                         {"SetTime", 32, 4, F::Signed},
                                         {"DownComMask", 36, 2, F::Bits},
                                         {"Magnetic Variation", 38, 2, F::Signed},
                                         {"Reserved1", 40, 2, F::Signed},
                                         {"Reserved2", 42, 4, F::Signed},
                                         {"Speed", 46, 2, F::Unsigned},
                                         {"Course", 48, 2, F::Unsigned},
                                     }),
                                     DateAndChecksum(50));

// Offsets 8-11 of both no-fix records.
constexpr std::array<F, 4> kNoFixState{{
    {"Solution Validity", 8, 1, F::Bits},
    {"Reserved1", 9, 1, F::Unsigned},
    {"Error Flags", 10, 1, F::Bits},
    {"Message Flags", 11, 1, F::Bits},
}};

constexpr auto kBaseNoFixText = Join(kHead, kNoFixState,
                                     std::to_array<F>({
                                         {"Reserved2", 12, 2, F::Unsigned},
                                         {"Reserved3", 14, 2, F::Unsigned},
                                         {"Reserved4", 16, 4, F::Unsigned},
                                     }),
                                     DateAndChecksum(20));

// Same offsets as the base record without a fix, but bytes 12-15 hold two bit fields here.
constexpr auto kRemoteNoFixText = Join(kHead, kNoFixState,
                                       std::to_array<F>({
                                           {"DownComMask", 12, 2, F::Bits},
                                           {"UpCommAck", 14, 2, F::Bits},
                                           {"Spare", 16, 4, F::Unsigned},
                                       }),
                                       DateAndChecksum(20));

// Each table walks its record from the first byte to the last, field after
// field, so no byte is left out or shown twice.
constexpr bool CoversRecord(std::span<const F> fields, std::size_t size) {
    // next is the offset at which the coming field has to start, so a gap, an overlap or a wrong
    // order fails the test.
    std::size_t next = 0;
    for (const F& field : fields) {
        // Widths are limited to 1, 2 and 4 because ReadSigned and BitText treat anything but 1 and
        // 2 as four bytes.
        if (field.offset != next || (field.width != 1 && field.width != 2 && field.width != 4)) {
            return false;
        }
        next += field.width;
    }
    return next == size;
}
// These stop the build when a table and its struct no longer agree in size.
static_assert(CoversRecord(kBaseFixText, sizeof(RADIO_BASE_FIX)));
static_assert(CoversRecord(kRemoteFixText, sizeof(RADIO_REMOTE_FIX)));
static_assert(CoversRecord(kBaseNoFixText, sizeof(RADIO_BASE_NO_FIX)));
static_assert(CoversRecord(kRemoteNoFixText, sizeof(RADIO_REMOTE_NO_FIX)));

// Joins the bytes from the highest address down, so the lowest is the least significant: bytes 34
// 12 give 0x1234. Going byte by byte needs no alignment and does not depend on the host's byte
// order.
std::uint32_t ReadUnsigned(const std::uint8_t* p, std::uint8_t width) {
    std::uint32_t value = 0;
    for (std::uint8_t i = width; i > 0; --i) {
        value = (value << 8) | p[i - 1];
    }
    return value;
}

std::int32_t ReadSigned(const std::uint8_t* p, std::uint8_t width) {
    const std::uint32_t value = ReadUnsigned(p, width);
    // The narrowing cast brings the sign back: two bytes FF FF are read as 65535 and become -1 as
    // int16.
    switch (width) {
        case 1:
            return static_cast<std::int8_t>(value);
        case 2:
            return static_cast<std::int16_t>(value);
        default:
            return static_cast<std::int32_t>(value);
    }
}

std::string BitText(std::uint32_t value, std::uint8_t width) {
    // The narrower conversions take a pointer to their own integer type, so the value is first cut
    // down to a variable of that width.
    if (width == 1) {
        const auto byte = static_cast<std::uint8_t>(value);
        return NGeneralConversions::ByteToBitText(&byte);
    }
    if (width == 2) {
        const auto word = static_cast<std::uint16_t>(value);
        return NGeneralConversions::WordToBitText(&word);
    }
    return NGeneralConversions::DWordToBitText(&value);
}

std::string ValueText(const F& field, const std::uint8_t* record) {
    const std::uint8_t* at = record + field.offset;
    const std::uint32_t value = ReadUnsigned(at, field.width);
    switch (field.kind) {
        case F::Hex:
            return FormatMessageText("0x%X", value);
        case F::Bits:
            return BitText(value, field.width) + FormatMessageText(" = 0x%X", value);
        case F::Signed:
            return FormatMessageText("%d", ReadSigned(at, field.width));
        // Leaves the switch for the return below, which also gives the function a result for a
        // kind outside the enumeration.
        case F::Unsigned:
            break;
    }
    return FormatMessageText("%u", value);
}

// A label set in the table is used as it stands, with its own colon and spacing.
std::string LabelText(const F& field) {
    if (field.label != nullptr) {
        return field.label;
    }
    std::string label = std::string(field.name) + ":";
    // Without this test resize would cut a longer label. "Day:" is filled up to 19 characters,
    // while "Magnetic Variation:" has exactly 19 and gets no blank.
    if (label.size() < kLabelWidth) {
        label.resize(kLabelWidth, ' ');
    }
    return label;
}

// --- target sentences ---

// Statute miles to nautical miles.
constexpr double kNauticalMilesPerStatuteMile = 1.0 / 1.1507575757575759;

// Holds finished texts, so that one formatter serves both a measured target and a lost one. The
// bearing and course texts each supply two sentence fields, the angle and its T.
struct STrackTarget {
    std::uint16_t unitId;
    std::string distance;
    std::string bearing;  // with ",T"
    std::string speed;
    std::string course;   // with ",T"
    const char* status;   // "T" tracked, "L" lost
};

std::string FormatTrackTargetSentence(const STrackTarget& target) {
    // The thirteen entries make fifteen fields, as bearing and course bring a comma of their own.
    // Order here is order in the sentence, so the empty entry has to stay.
    const std::string fields[] = {
        FormatMessageText("%02hu", target.unitId),
        target.distance,
        target.bearing,
        target.speed,
        target.course,
        "0.0",        // distance of closest approach
        "0.0",        // time to closest approach
        "N",          // units
        "--",         // target name
        target.status,
        "",           // reference target
        "000000.00",  // time
        "A",          // acquisition
    };
    std::string sentence = "$--TTM";
    for (const std::string& field : fields) {
        sentence += ',';
        sentence += field;
    }
    // An NMEA checksum covers the text between '$' and '*', so the update comes only after the
    // last field is in.
    sentence += "*00\r\n";
    NOrbelMetrics::UpdateNMEAChecksum(sentence);
    return sentence;
}

}  // namespace

namespace RadioRecordText {

// Adds no line break after the title, so the title has to bring its own. The record must reach to
// the end of the last field in the table, as no length is passed.
void Write(std::ostream& out, const char* title, const std::uint8_t* record, std::span<const SRadioTextField> fields) {
    out << title;
    for (const SRadioTextField& field : fields) {
        out << LabelText(field) << ValueText(field, record) << "\n";
    }
}

std::string FormatDebugData(const char* name, std::uint16_t unitId, const COleDateTime& time) {
    // Nothing is put between the name and the unit id, so a separator has to be part of the name.
    return name + FormatMessageText("%d, %s", unitId, NOrbelGlobals::FormatDebugDateTime(time).c_str());
}

}  // namespace RadioRecordText

// The spans refer to tables with static storage, so they stay valid after the call.
std::span<const SRadioTextField> CRadioBaseFix::TextFields() { return kBaseFixText; }
std::span<const SRadioTextField> CRadioRemoteFix::TextFields() { return kRemoteFixText; }
std::span<const SRadioTextField> CRadioBaseNoFix::TextFields() { return kBaseNoFixText; }
std::span<const SRadioTextField> CRadioRemoteNoFix::TextFields() { return kRemoteNoFixText; }

std::string CRadioRemoteFix::FormatForTrackTargetMessageNMEA(const CRadioBaseFix& base) const {
    double bearing = 0.0;
    // GetDistance writes the bearing through its argument, so the call has to finish before the
    // fields are formatted.
    const double miles = NOrbelMetrics::GetDistance(base.GetLongitude(), base.GetLatitude(), GetLongitude(),
                                                    GetLatitude(), bearing, NOrbelMetrics::eDistanceHaversine, false);
    // The distance is converted to nautical miles to go with the speed in knots and the
    // formatter's unit field N. A course of 5 degrees becomes "005.0,T".
    return FormatTrackTargetSentence({
        GetUnitId(),
        FormatMessageText("%f", miles * kNauticalMilesPerStatuteMile),
        FormatMessageText("%f,T", bearing),
        FormatMessageText("%f", GetSpeedKnots()),
        GetCourseString(false) + ".0,T",
        "T",
    });
}

std::string CRadioRemoteNoFix::FormatForTrackTargetMessageNMEA() const {
    // With no position to measure from, zeros keep the later fields in their places and the status
    // marks the target as lost.
    return FormatTrackTargetSentence({GetUnitId(), "0.0", "0.0,T", "0.0", "0.0,T", "L"});
}
